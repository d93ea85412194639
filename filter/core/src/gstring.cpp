// GString: growable byte string whose buffer follows its length in fixed steps.
#include "filter/core/gstring.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

// Stores bytes with a terminator, either inside the object or in a heap buffer, and length alone
// decides which. Changes of length go through resize, which moves the bytes when this function
// gives another capacity; append, insert and del shift bytes around that call. The result includes
// the terminator: 7 gives 8, 8 gives 16, 16 gives 24, 255 gives 256 and 256 gives 512.
int GString::capacityFor(int n)
{
    // Small strings step by 8 bytes, larger ones by 256, to bound reallocations.
    if (n < 256)
        return (n + 1 + 7) & ~7;
    return (n + 1 + 255) & ~255;
}

void GString::resize(int newLength)
{
    if (capacityFor(newLength) != capacityFor(length)) {
        // Growing keeps the terminator too: insert moves it up afterwards.
        const int keep = newLength < length ? newLength : length + 1;
        // chars and onHeap depend on length, so the old place must be read before length changes.
        // Capacity moves from 16 to 24 exactly where length reaches 16, so a switch between local
        // and heap storage always enters this branch.
        char* old = chars();
        const bool oldOnHeap = onHeap();
        if (newLength >= kLocalCapacity) {
            char* fresh = new char[capacityFor(newLength)];
            std::memcpy(fresh, old, keep);
            if (oldOnHeap)
                delete[] old;
            // Assigned after the copy, because the pointer overlays the local bytes that old may
            // refer to.
            store.heap = fresh;
        } else if (oldOnHeap) {
            // The local bytes overlay the pointer, which is held in old.
            std::memcpy(store.local, old, keep);
            delete[] old;
        }
    }
    length = newLength;
    // chars now follows the new length and so finds the new place.
    chars()[length] = '\0';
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
    std::memcpy(chars(), s, n);
}

// Passes the length on instead of measuring the text, so embedded 0 bytes are copied too.
GString::GString(const GString& other) : GString(other.chars(), other.length)
{}

GString::GString(GString* str, int i, int n) : GString(str->chars() + i, n)
{}

GString::GString(GString* a, GString* b)
{
    resize(a->length + b->length);
    std::memcpy(chars(), a->chars(), a->length);
    std::memcpy(chars() + a->length, b->chars(), b->length);
}

GString::~GString()
{
    // Below 16 bytes the union holds text, which must not be taken for a pointer.
    if (onHeap())
        delete[] store.heap;
}

GString* GString::fromInt(int x)
{
    char digits[16];
    int pos = sizeof(digits);
    // Work on the unsigned magnitude so that INT_MIN has a value to print.
    unsigned v = x < 0 ? 0u - static_cast<unsigned>(x) : static_cast<unsigned>(x);
    // Digits fill the array from its end, lowest first. The body runs once even for 0, giving "0";
    // the longest result, "-2147483648", takes 11 of the 16 places.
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
    return append(str->chars(), str->length);
}
GString* GString::append(const char* s)
{
    return append(s, static_cast<int>(std::strlen(s)));
}

// std::less orders unrelated pointers too, which the plain operators do not guarantee. The
// terminator counts as part of the string.
bool GString::holds(const char* s) const
{
    const char* p = chars();
    return std::less_equal<const char*>()(p, s) && std::less<const char*>()(s, p + length + 1);
}

GString* GString::append(const char* s, int n)
{
    // resize may free or move the bytes s points to, as when a string is appended to itself. The
    // copy lies outside this string, so the second call takes the direct path.
    if (holds(s)) {
        const std::string copy(s, n);
        return append(copy.data(), n);
    }
    int old = length;
    resize(length + n);
    std::memcpy(chars() + old, s, n);
    return this;
}

GString* GString::insert(int i, char c)
{
    return insert(i, &c, 1);
}
GString* GString::insert(int i, GString* str)
{
    return insert(i, str->chars(), str->length);
}
GString* GString::insert(int i, const char* s)
{
    return insert(i, s, static_cast<int>(std::strlen(s)));
}

GString* GString::insert(int i, const char* s, int n)
{
    if (holds(s)) {
        const std::string copy(s, n);
        return insert(i, copy.data(), n);
    }
    int old = length;
    resize(length + n);
    // Taken after resize, which may have changed the buffer. The tail moves with its terminator:
    // inserting 5 bytes at 0 into "/x" moves 3 bytes to offset 5.
    char* p = chars();
    std::memmove(p + i + n, p + i, old - i + 1);
    std::memcpy(p + i, s, n);
    return this;
}

GString* GString::del(int i, int n)
{
    if (n <= 0)
        return this;
    // Removing 5 bytes at 4 from "abcdef" is cut to 2.
    if (i + n > length)
        n = length - i;
    char* p = chars();
    // The tail must close the gap before resize, which keeps only the first bytes when it shrinks
    // the buffer.
    std::memmove(p + i, p + i + n, length - i - n + 1);
    resize(length - n);
    return this;
}

GString* GString::upperCase()
{
    char* p = chars();
    for (int i = 0; i < length; ++i)
        if (std::islower(static_cast<unsigned char>(p[i])))
            p[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[i])));
    return this;
}

GString* GString::lowerCase()
{
    char* p = chars();
    for (int i = 0; i < length; ++i)
        if (std::isupper(static_cast<unsigned char>(p[i])))
            p[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
    return this;
}

int GString::cmp(GString* str) const
{
    // The comparison stops at the first 0 byte, so strings that differ only behind one compare
    // equal.
    return std::strcmp(chars(), str->chars());
}
int GString::cmp(const char* s) const
{
    return std::strcmp(chars(), s);
}
