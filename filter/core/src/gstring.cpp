// GString: growable byte string whose buffer follows its length in fixed steps.
#include "filter/core/gstring.h"

#include <cctype>
#include <cstring>

int GString::capacityFor(int n)
{
    // Small strings step by 8 bytes, larger ones by 256, to bound reallocations.
    if (n < 256)
        return (n + 1 + 7) & ~7;
    return (n + 1 + 255) & ~255;
}

void GString::resize(int newLength)
{
    if (!buf || capacityFor(newLength) != capacityFor(length)) {
        auto fresh = std::make_unique<char[]>(capacityFor(newLength));
        if (buf) {
            int keep = newLength < length ? newLength : length;
            std::memcpy(fresh.get(), buf.get(), keep);
        }
        buf = std::move(fresh);
    }
    length = newLength;
    buf[length] = '\0';
}

GString::GString()
{
    resize(0);
}

GString::GString(const char* s) : GString(s, static_cast<int>(std::strlen(s)))
{}

GString::GString(const char* s, int n)
{
    resize(n);
    std::memcpy(buf.get(), s, n);
}

GString::GString(const GString& other) : GString(other.buf.get(), other.length)
{}

GString::GString(GString* str, int i, int n) : GString(str->buf.get() + i, n)
{}

GString::GString(GString* a, GString* b)
{
    resize(a->length + b->length);
    std::memcpy(buf.get(), a->buf.get(), a->length);
    std::memcpy(buf.get() + a->length, b->buf.get(), b->length);
}

GString::~GString() = default;

GString* GString::fromInt(int x)
{
    char digits[16];
    int pos = sizeof(digits);
    // Work on the unsigned magnitude so that INT_MIN has a value to print.
    unsigned v = x < 0 ? 0u - static_cast<unsigned>(x) : static_cast<unsigned>(x);
    do {
        digits[--pos] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (x < 0)
        digits[--pos] = '-';
    return new GString(digits + pos, static_cast<int>(sizeof(digits)) - pos);
}

GString* GString::clear()
{
    resize(0);
    return this;
}

GString* GString::append(char c)
{
    return append(&c, 1);
}
GString* GString::append(GString* str)
{
    return append(str->buf.get(), str->length);
}
GString* GString::append(const char* s)
{
    return append(s, static_cast<int>(std::strlen(s)));
}

GString* GString::append(const char* s, int n)
{
    int old = length;
    resize(length + n);
    std::memcpy(buf.get() + old, s, n);
    return this;
}

GString* GString::insert(int i, char c)
{
    return insert(i, &c, 1);
}
GString* GString::insert(int i, GString* str)
{
    return insert(i, str->buf.get(), str->length);
}
GString* GString::insert(int i, const char* s)
{
    return insert(i, s, static_cast<int>(std::strlen(s)));
}

GString* GString::insert(int i, const char* s, int n)
{
    int old = length;
    resize(length + n);
    std::memmove(buf.get() + i + n, buf.get() + i, old - i + 1);
    std::memcpy(buf.get() + i, s, n);
    return this;
}

GString* GString::del(int i, int n)
{
    if (n <= 0)
        return this;
    if (i + n > length)
        n = length - i;
    std::memmove(buf.get() + i, buf.get() + i + n, length - i - n + 1);
    resize(length - n);
    return this;
}

GString* GString::upperCase()
{
    for (int i = 0; i < length; ++i)
        if (std::islower(static_cast<unsigned char>(buf[i])))
            buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[i])));
    return this;
}

GString* GString::lowerCase()
{
    for (int i = 0; i < length; ++i)
        if (std::isupper(static_cast<unsigned char>(buf[i])))
            buf[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(buf[i])));
    return this;
}

int GString::cmp(GString* str) const
{
    return std::strcmp(buf.get(), str->buf.get());
}
int GString::cmp(const char* s) const
{
    return std::strcmp(buf.get(), s);
}
