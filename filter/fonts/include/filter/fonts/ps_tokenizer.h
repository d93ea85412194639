#pragma once
// PSTokenizer: splits PostScript-like text (CMap files, ToUnicode streams) into tokens.

// A character source: the next byte (0 to 255) or -1 at the end.
using PSCharFunc = int (*)(void*);

class PSTokenizer {
public:
    // Owns neither the source nor its data.
    PSTokenizer(PSCharFunc getCharFunc, void* data);

    // The next token into buf (at most size - 1 bytes, terminated) and its
    // stored length; false with an empty buffer at the end of the text.
    bool getToken(char* buf, int size, int* length);

private:
    int lookChar();
    int getChar();

    PSCharFunc getCharFunc;
    void* data;
    int charBuf = -1;
};

// Byte sources: an open FILE*, and a position in a NUL-terminated text
// (a `const char**` that advances; the 0 byte ends the text).
int getCharFromFile(void* file);
int getCharFromString(void* p);
