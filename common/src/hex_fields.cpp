// Fixed-width hex fields of printer replies, chained along a reply: each
// decoder returns the text behind its field.

#include "common/hex_text.h"

namespace {

uint32_t digitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<uint32_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<uint32_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<uint32_t>(c - 'a' + 10);
    }
    return 0;
}

// A field starting with a control character, NUL or a byte of 0x80 and up
// is the end of the reply.
bool atEnd(const char* text)
{
    return static_cast<signed char>(*text) < 0x20;
}

struct Field {
    uint32_t value = 0;
    const char* next = nullptr;
};

// Reads digits digits, one every stride characters (the last of each group
// of stride). A NUL inside the field ends it: the missing digits count 0 and
// the field ends at the NUL.
Field readField(const char* text, int digits, int stride)
{
    Field field;
    const char* cursor = text;
    bool cut = false;
    for (int i = 0; i < digits; ++i) {
        char digit = '\0';
        for (int k = 0; k < stride && !cut; ++k) {
            if (*cursor == '\0') {
                cut = true;
            } else {
                digit = *cursor++;
            }
        }
        field.value = field.value << 4 | (cut ? 0 : digitValue(digit));
    }
    field.next = cursor;
    return field;
}

template <class T>
const char* decode(T* value, const char* text, int digits, int stride)
{
    if (text == nullptr) {
        return text;
    }
    if (atEnd(text)) {
        if (value != nullptr) {
            *value = 0;
        }
        return text;
    }
    const Field field = readField(text, digits, stride);
    if (value != nullptr) {
        *value = static_cast<T>(field.value);
    }
    return field.next;
}

}  // namespace

extern "C" const char* getCharFromHexstr(uint8_t* value, const char* text)
{
    return decode(value, text, 2, 1);
}

extern "C" const char* getShortFromHexstr(uint16_t* value, const char* text)
{
    return decode(value, text, 4, 1);
}

extern "C" const char* getLongFromHexstr(uint32_t* value, const char* text)
{
    return decode(value, text, 8, 1);
}

extern "C" const char* getFromHexstr(uint32_t* value, const char* text, int32_t width)
{
    switch (static_cast<int16_t>(width)) {
    case 3:
        return decode(value, text, 6, 1);
    case 4:
        return decode(value, text, 8, 1);
    case 6:
        return decode(value, text, 6, 2);
    case 8:
        return decode(value, text, 8, 2);
    default:
        return text;
    }
}

extern "C" int16_t getPrinterIDFromHexstr(int16_t* printerID, char* text)
{
    constexpr int kDigits = 4;
    if (text == nullptr) {
        return 0;
    }
    if (atEnd(text)) {
        if (printerID != nullptr) {
            *printerID = 0;
        }
        return 0;
    }
    int length = 0;
    while (length < kDigits && text[length] != '\0') {
        ++length;
    }
    if (length < kDigits) {
        // The caller's buffer has room for four digits and the terminator.
        const int pad = kDigits - length;
        for (int i = length; i >= 0; --i) {
            text[i + pad] = text[i];
        }
        for (int i = 0; i < pad; ++i) {
            text[i] = '0';
        }
    }
    uint16_t value = 0;
    decode(&value, text, kDigits, 1);
    const auto id = static_cast<int16_t>(value);
    if (printerID != nullptr) {
        *printerID = id;
    }
    return id;
}
