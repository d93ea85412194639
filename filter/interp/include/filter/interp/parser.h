#pragma once
// Parser: the operand and operator objects of a content stream, built from
// the lexer's tokens with arrays, dictionaries and references assembled.

#include <atomic>
#include <cstdint>

#include "filter/pdf/object.h"

class Lexer;
class PDFStream;

class Parser {
public:
    // Arrays and dictionaries nested deeper than this parse as one error
    // object (their tokens are consumed up to the matching end).
    static constexpr int maxNesting = 64;
    // Arrays and dictionaries keep at most this many entries: the rest are
    // read and dropped, so that one operand cannot hold the page's memory
    // or time (one "DEBUG:" line a parser).
    static constexpr int maxEntries = 1 << 17;

    // Takes the lexer and reads the first two tokens.
    explicit Parser(Lexer* lexer);
    // Frees the look-ahead and deletes the lexer.
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The next operand or operator into obj; end of data at the end of the
    // stream. Returns obj.
    Object* getObj(Object* obj);

    // The stream the lexer reads; inline image data is read from it directly
    // right after the ID operator.
    PDFStream* getStream();

    // A flag that, once set, ends a long array or dictionary where it
    // stands (read every few thousand entries); none by default.
    void setCancelFlag(const std::atomic<int32_t>* flag) { cancel = flag; }

private:
    Object* getObj(Object* obj, int depth);
    // Consumes a container whose opening token is in the look-ahead,
    // up to its matching end or the end of the stream.
    void skipContainer();
    void shift();

    // Drops an entry past maxEntries; says so once.
    void dropEntry(Object* entry);

    bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0; }

    Lexer* lexer;
    const std::atomic<int32_t>* cancel = nullptr;
    bool entriesDropped = false;
    Object buf1;
    Object buf2;
    int inlineImg = 0;  // 0 normal, 1 just after ID, 2 inside the image data
};
