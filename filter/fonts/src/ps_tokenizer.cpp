// PSTokenizer: the small tokenizer of CMap and ToUnicode text.
#include "filter/fonts/ps_tokenizer.h"

#include <cstdio>

namespace {

// 0 regular, 1 whitespace, 2 delimiter.
int charClass(int c)
{
    switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x20:
        return 1;
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
        return 2;
    default:
        return 0;
    }
}

}  // namespace

PSTokenizer::PSTokenizer(PSCharFunc getCharFuncA, void* dataA) : getCharFunc(getCharFuncA), data(dataA)
{}

// Leaves the character in charBuf for the next getChar. A negative charBuf means that nothing is
// held.
int PSTokenizer::lookChar()
{
    if (charBuf < 0)
        charBuf = getCharFunc(data);
    return charBuf;
}

int PSTokenizer::getChar()
{
    int c = charBuf < 0 ? getCharFunc(data) : charBuf;
    charBuf = -1;
    return c;
}

// Returns false with an empty token only when the input ends before a token starts. *length is the
// number of characters kept, without the closing zero.
bool PSTokenizer::getToken(char* buf, int size, int* length)
{
    int c;
    // Skip whitespace and comments.
    for (;;) {
        c = getChar();
        if (c < 0) {
            if (size > 0)
                buf[0] = '\0';
            *length = 0;
            return false;
        }
        if (c == '%') {
            while (c >= 0 && c != '\n' && c != '\r')
                c = getChar();
            if (c < 0) {
                if (size > 0)
                    buf[0] = '\0';
                *length = 0;
                return false;
            }
            continue;
        }
        if (charClass(c) != 1)
            break;
    }
    int i = 0;
    // Characters that do not fit are dropped but still read, so a long token is cut and the next
    // one starts in the right place.
    auto store = [&](int ch) {
        if (i < size - 1)
            buf[i++] = static_cast<char>(ch);
    };
    store(c);
    if (c == '(') {
        bool backslash = false;
        while ((c = getChar()) >= 0) {
            store(c);
            if (!backslash && c == ')')
                break;
            // A backslash that is itself escaped does not protect the next character, so in (a\\)
            // the bracket closes the string.
            backslash = !backslash && c == '\\';
        }
    } else if (c == '<') {
        while ((c = getChar()) >= 0) {
            store(c);
            if (c == '>')
                break;
        }
    } else if (c != '[' && c != ']') {
        // Only looks at the next character, so a delimiter stays for the next token: /A[ gives /A
        // and then [.
        while ((c = lookChar()) >= 0 && charClass(c) == 0) {
            getChar();
            store(c);
        }
    }
    if (size > 0)
        buf[i] = '\0';
    *length = i;
    return true;
}

int getCharFromFile(void* file)
{
    int c = std::fgetc(static_cast<FILE*>(file));
    return c == EOF ? -1 : c;
}

int getCharFromString(void* p)
{
    auto** s = static_cast<const char**>(p);
    unsigned char c = static_cast<unsigned char>(**s);
    // The pointer stays on the closing zero, so further calls keep reporting the end.
    if (c == 0)
        return -1;
    ++*s;
    return c;
}
