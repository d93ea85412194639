// Terminated strings and raw memory.

#include <cctype>
#include <cstring>

#include "common/text_strings.h"

// Null-tolerant string and memory helpers for C callers. The appending functions find the end of
// the destination and pass the rest to the copying ones, which return a pointer to the new
// terminator so that further pieces can be added there. No function knows the destination's
// capacity, so the caller must provide enough room, terminator included.
extern "C" int32_t strLength(const char* text)
{
    return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text));
}

extern "C" char* strCopy(char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(source);
    // The extra byte carries the terminator along, and memmove allows source and destination to
    // overlap.
    std::memmove(destination, source, length + 1);
    return destination + length;
}

extern "C" char* strCat(char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    return strCopy(destination + std::strlen(destination), source);
}

extern "C" char* strnCopy(char* destination, const char* source, int32_t count)
{
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    // The count is narrowed to 16 bits: 40000 becomes negative and copies nothing, though the
    // terminator is still written.
    const auto limit = static_cast<int16_t>(count);
    // strnlen looks at no more than limit bytes, so the source may lack a terminator within that
    // range. The destination needs one byte beyond the limit.
    const size_t length = limit <= 0 ? 0 : ::strnlen(source, static_cast<size_t>(limit));
    std::memmove(destination, source, length);
    destination[length] = '\0';
    return destination + length;
}

extern "C" char* strnCat(char* destination, const char* source, int32_t count)
{
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    // The count limits the characters added, not the total length of the result.
    return strnCopy(destination + std::strlen(destination), source, count);
}

// Tells only equal (0) from different (1) and gives no ordering. Two null pointers are equal; a
// null pointer and an empty string are different.
extern "C" int32_t strCmp(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : 1;
    }
    return std::strcmp(a, b) == 0 ? 0 : 1;
}

extern "C" char* strRStr(const char* text, const char* set)
{
    if (text == nullptr || set == nullptr || *text == '\0') {
        return nullptr;
    }
    const size_t textLength = std::strlen(text);
    const size_t setLength = std::strlen(set);
    // An empty set yields the last character. The earlier check for empty text keeps this pointer
    // inside the string.
    if (setLength == 0) {
        return const_cast<char*>(text + textLength - 1);
    }
    size_t run = 0;
    for (size_t i = textLength; i-- > 0;) {
        // Scans backwards for as many neighbouring characters from the set as the set is long, in
        // any order. With the set "12", both "a12b" and "a21b" match at their second character; a
        // character outside the set restarts the run.
        run = std::strchr(set, text[i]) != nullptr ? run + 1 : 0;
        if (run == setLength) {
            return const_cast<char*>(text + i);
        }
    }
    return nullptr;
}

extern "C" char* strToLower(char* text)
{
    if (text != nullptr) {
        // The bytes are changed in place. The unsigned char cast is needed because std::tolower is
        // undefined for negative values other than EOF, which plain char can hold.
        for (char* c = text; *c != '\0'; ++c) {
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    return text;
}

extern "C" char* strToUpper(char* text)
{
    if (text != nullptr) {
        for (char* c = text; *c != '\0'; ++c) {
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
    }
    return text;
}

extern "C" void zeroMemory(void* buffer, long length)
{
    // A negative length would turn into a huge size_t, so it is ignored along with zero.
    if (buffer != nullptr && length > 0) {
        std::memset(buffer, 0, static_cast<size_t>(length));
    }
}

// The source comes first, the reverse of memmove's argument order. The two ranges may overlap.
extern "C" void BlockMove(const void* source, void* destination, long length)
{
    if (source != nullptr && destination != nullptr && length > 0) {
        std::memmove(destination, source, static_cast<size_t>(length));
    }
}
