// Lexer: content-stream tokens.

#include "filter/interp/lexer.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "filter/core/gstring.h"
#include "filter/pdf/pdf_stream.h"

namespace {

constexpr std::array<LexCharClass, 256> makeClassTable()
{
    // Bytes not listed below, including those from 128 up, keep the class whose value is zero.
    std::array<LexCharClass, 256> table{};
    for (const int c : {0, 9, 10, 12, 13, 32}) {
        table[c] = lexSpace;
    }
    for (const char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) {
        table[static_cast<unsigned char>(c)] = lexDelimiter;
    }
    return table;
}

constexpr std::array<LexCharClass, 256> charClass = makeClassTable();

// The bytes a literal string treats apart; runs of the others are copied whole.
constexpr std::array<bool, 256> makeStringStops()
{
    std::array<bool, 256> table{};
    table['('] = true;
    table[')'] = true;
    table['\\'] = true;
    return table;
}

constexpr std::array<bool, 256> stringStops = makeStringStops();

// The end of the stream counts as white space for token ends.
bool isRegular(int c)
{
    // The sign test must come first: the negative end-of-stream value would index before the
    // table.
    return c >= 0 && charClass[c] == lexRegular;
}

constexpr int notHexDigit = -1;

// The digit's value, or notHexDigit.
int hexValue(int c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return notHexDigit;
}

}  // namespace

LexCharClass lexCharClass(int c)
{
    // The cast keeps the index inside the table for any int, but -1 is looked up as byte 255, so a
    // caller has to test for the end of the data beforehand.
    return charClass[static_cast<unsigned char>(c)];
}

Lexer::Lexer(PDFStream* stream) : str(stream)
{
    // The lexer rewinds the stream here and closes it in the destructor but does not delete it;
    // the stream must outlive the lexer.
    str->reset();
}

Lexer::~Lexer()
{
    str->close();
}

int Lexer::getChar()
{
    return str->getChar();
}

int Lexer::lookChar()
{
    return str->lookChar();
}

void Lexer::skipToNextLine()
{
    for (;;) {
        const int c = getChar();
        if (c < 0 || c == '\n') {
            return;
        }
        // CR, LF and CR LF each count as one line end, so the LF of a pair is taken along with its
        // CR.
        if (c == '\r') {
            if (lookChar() == '\n') {
                getChar();
            }
            return;
        }
    }
}

// Returns one token per call and builds no arrays or dictionaries: their brackets come back as
// commands for the caller to assemble. The first byte has been consumed by the time the switch is
// reached, so getNumber and getKeyword receive it as c.
Object* Lexer::getObj(Object* obj)
{
    int c;
    // White space and comments.
    for (;;) {
        c = getChar();
        if (c < 0) {
            return obj->initEOF();
        }
        if (c == '%') {
            // The loop stops at either line-end byte; the LF of a CR LF pair is then skipped as
            // white space.
            do {
                c = getChar();
            } while (c >= 0 && c != '\r' && c != '\n');
            if (c < 0) {
                return obj->initEOF();
            }
            continue;
        }
        if (charClass[c] != lexSpace) {
            break;
        }
    }

    switch (c) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '-':
    case '+':
    case '.':
        return getNumber(obj, c);
    case '(':
        return getLiteralString(obj);
    case '/':
        return getName(obj);
    case '[':
        return obj->initCmd("[");
    case ']':
        return obj->initCmd("]");
    case '<':
        // One byte of lookahead tells a dictionary from a hex string; it is consumed only if it
        // belongs to the token.
        if (lookChar() == '<') {
            getChar();
            return obj->initCmd("<<");
        }
        return getHexString(obj);
    case '>':
        if (lookChar() == '>') {
            getChar();
            return obj->initCmd(">>");
        }
        // The offending byte has been consumed, so the next call moves on instead of meeting it
        // again.
        return obj->initError();
    case ')':
    case '{':
    case '}':
        return obj->initError();
    default:
        return getKeyword(obj, c);
    }
}

// The integer part is kept in 64 bits: a value beyond the int range becomes
// a real instead of overflowing.
Object* Lexer::getNumber(Object* obj, int c)
{
    const bool neg = c == '-';
    bool real = false;
    bool big = false;
    int64_t xi = 0;
    double xf = 0;
    // A sign leaves xi at 0 and the digits follow in the loop, so a sign alone reads as the
    // integer 0.
    if (c >= '0' && c <= '9') {
        xi = c - '0';
    } else if (c == '.') {
        real = true;
    }
    if (!real) {
        for (;;) {
            c = lookChar();
            if (c >= '0' && c <= '9') {
                getChar();
                if (big) {
                    xf = xf * 10 + (c - '0');
                } else {
                    xi = xi * 10 + (c - '0');
                    // The limit is one above INT_MAX because -2147483648 is still an int.
                    // Switching to xf just past it also keeps xi far from the 64-bit limit, since
                    // at most one more digit is added to a value within the limit.
                    if (xi > int64_t{INT_MAX} + 1) {
                        big = true;
                        xf = static_cast<double>(xi);
                    }
                }
            } else if (c == '.') {
                getChar();
                real = true;
                break;
            } else {
                break;
            }
        }
    }
    if (!big) {
        // The fraction is added to xf, so the integer part moves there first; a big value is
        // already in it.
        xf = static_cast<double>(xi);
    }
    if (real) {
        double scale = 0.1;
        for (;;) {
            c = lookChar();
            if (c < '0' || c > '9') {
                break;
            }
            getChar();
            // For 12.34, xf goes from 12 to 12.3 to 12.34. A second point ends the number, so
            // 1.2.3 reads as 1.2 and then .3.
            xf += scale * (c - '0');
            scale *= 0.1;
        }
        return obj->initReal(neg ? -xf : xf);
    }
    // 2147483648 did not set big, but without a minus sign it does not fit an int and becomes a
    // real.
    if (big || (!neg && xi > INT_MAX)) {
        return obj->initReal(neg ? -xf : xf);
    }
    return obj->initInt(static_cast<int>(neg ? -xi : xi));
}

Object* Lexer::getLiteralString(Object* obj)
{
    std::string s;
    int depth = 1;
    for (;;) {
        std::array<unsigned char, 256> run;
        // Copies up to the next parenthesis or backslash; a run longer than the buffer takes
        // several rounds. When nothing more is copied, the next byte is one of those stops or the
        // end of the stream.
        for (size_t got; (got = str->getCharsUntil(run.data(), run.size(), stringStops)) > 0;) {
            s.append(reinterpret_cast<const char*>(run.data()), got);
        }
        int c = getChar();
        // A string cut off by the end of the stream is returned with what was gathered so far.
        if (c < 0) {
            break;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Balanced inner parentheses belong to the string and the closing outer one does not:
            // (a(b)c) gives a(b)c.
            if (--depth == 0) {
                break;
            }
        } else if (c == '\\') {
            c = getChar();
            switch (c) {
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            case '\n':
                // A backslash before a line end joins the lines; continue goes on with the outer
                // loop and skips the push_back below.
                continue;
            case '\r':
                if (lookChar() == '\n') {
                    getChar();
                }
                continue;
            default:
                // Up to three octal digits form one byte: \101 is 64 + 1 = 65, and \400 is 256,
                // which the mask turns into 0. Any other escaped byte stands for itself, so \(
                // adds a parenthesis without changing depth.
                if (c >= '0' && c <= '7') {
                    int v = c - '0';
                    for (int i = 0; i < 2; ++i) {
                        const int d = lookChar();
                        if (d < '0' || d > '7') {
                            break;
                        }
                        getChar();
                        v = (v << 3) + (d - '0');
                    }
                    c = v & 0xff;
                }
                break;
            }
            // The stream ended right after a backslash; leaving here keeps the end marker from
            // being stored as a byte.
            if (c < 0) {
                break;
            }
        }
        s.push_back(static_cast<char>(c));
    }
    return obj->initString(new GString(s.data(), static_cast<int>(s.size())));
}

Object* Lexer::getHexString(Object* obj)
{
    std::string s;
    int high = -1;
    for (;;) {
        const int c = getChar();
        if (c < 0 || c == '>') {
            break;
        }
        if (charClass[c] == lexSpace) {
            continue;
        }
        int v = hexValue(c);
        // A byte that is no hex digit counts as 0 and still takes a place, so <4G> gives 0x40.
        if (v < 0) {
            v = 0;
        }
        if (high < 0) {
            high = v;
        } else {
            s.push_back(static_cast<char>((high << 4) | v));
            high = -1;
        }
    }
    // An odd last digit is completed with 0: <414> gives the bytes 0x41 and 0x40.
    if (high >= 0) {
        s.push_back(static_cast<char>(high << 4));
    }
    return obj->initString(new GString(s.data(), static_cast<int>(s.size())));
}

Object* Lexer::getName(Object* obj)
{
    int n = 0;
    while (isRegular(lookChar())) {
        int c = getChar();
        if (c == '#') {
            // #41 becomes (4 << 4) | 1 = 0x41, the letter A. A '#' with no hex digit after it
            // stays in the name as it is.
            const int h1 = hexValue(lookChar());
            if (h1 >= 0) {
                getChar();
                const int h2 = hexValue(getChar());
                c = h2 >= 0 ? (h1 << 4) | h2 : h1 << 4;
            }
        }
        if (n == tokBufSize - 1) {
            break;  // the byte just read is dropped with the rest of the name
        }
        tokBuf[n++] = static_cast<char>(c);
    }
    tokBuf[n] = '\0';
    return obj->initName(tokBuf);
}

Object* Lexer::getKeyword(Object* obj, int c)
{
    int n = 0;
    tokBuf[n++] = static_cast<char>(c);
    while (isRegular(lookChar())) {
        c = getChar();
        // The last place in tokBuf is kept for the terminating zero written after the loop.
        if (n == tokBufSize - 1) {
            break;
        }
        tokBuf[n++] = static_cast<char>(c);
    }
    tokBuf[n] = '\0';
    // Comparing the length as well means that only the whole word matches; trueX stays a command.
    if (n == 4 && std::memcmp(tokBuf, "true", 4) == 0) {
        return obj->initBool(1);
    }
    if (n == 5 && std::memcmp(tokBuf, "false", 5) == 0) {
        return obj->initBool(0);
    }
    if (n == 4 && std::memcmp(tokBuf, "null", 4) == 0) {
        return obj->initNull();
    }
    return obj->initCmd(tokBuf);
}
