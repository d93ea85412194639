#pragma once
// Lexer: the tokens of a content stream (numbers, strings, names, keywords
// and delimiters) read one at a time out of a PDFStream.

#include "filter/pdf/object.h"

class PDFStream;

// Character classes of content-stream bytes.
enum LexCharClass : unsigned char {
    lexRegular = 0,
    lexSpace = 1,
    lexDelimiter = 2,
};

// Class of byte c (0 to 255).
LexCharClass lexCharClass(int c);

class Lexer {
public:
    // Token text (names, keywords) holds at most this many bytes.
    static constexpr int tokBufSize = 128;

    // Resets str, which stays owned by the caller and must outlive the lexer.
    explicit Lexer(PDFStream* str);
    // Closes the stream (it is not deleted).
    ~Lexer();
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    // The next token into obj: integer, real, string, name, boolean, null,
    // command, error, or end of data. Returns obj.
    Object* getObj(Object* obj);

    // Reads up to and including the next LF, or the next CR with an LF that
    // directly follows it, or to the end.
    void skipToNextLine();
    void skipChar() { getChar(); }

    // The stream's next byte (0 to 255) or -1 at the end.
    int getChar();
    int lookChar();
    PDFStream* getStream() { return str; }

private:
    Object* getNumber(Object* obj, int c);
    Object* getLiteralString(Object* obj);
    Object* getHexString(Object* obj);
    Object* getName(Object* obj);
    Object* getKeyword(Object* obj, int c);

    PDFStream* str;
    char tokBuf[tokBufSize];
};
