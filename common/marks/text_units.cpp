// Byte texts of the mark records as UTF-16 units, and the multi-byte check.

#include "common/text_units.h"

#include <cstring>

#include "common/mark_text.h"
#include "platform/core/encoding.h"

namespace kernova::marks {
namespace {

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

// Reads up to the first NUL or the field's full size, so a completely filled field needs no
// terminator. The view points into the field and must not outlive it.
std::string_view fieldText(const char* field, size_t size)
{
    if (field == nullptr) {
        return {};
    }
    return {field, ::strnlen(field, size)};
}

// Joins big-endian byte pairs, so the result does not depend on the machine's byte order: 0x30,
// 0x42 become 0x3042. A failed conversion or an odd byte count gives no value.
std::optional<std::u16string> toUTF16(std::string_view bytes, uint32_t encoding)
{
    const auto big = platform::core::convertText(bytes, encoding, platform::core::kEncodingUTF16BE);
    if (!big || big->size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string units(big->size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const auto high = static_cast<uint8_t>((*big)[2 * i]);
        const auto low = static_cast<uint8_t>((*big)[2 * i + 1]);
        units[i] = static_cast<char16_t>(high << 8 | low);
    }
    return units;
}

// A surrogate pair counts as one character of two units; an unpaired half counts as one unit.
size_t firstCharacterLength(std::u16string_view text)
{
    if (text.empty()) {
        return 0;
    }
    return text.size() >= 2 && isHigh(text[0]) && isLow(text[1]) ? 2 : 1;
}

size_t lastCharacterLength(std::u16string_view text)
{
    if (text.empty()) {
        return 0;
    }
    const size_t n = text.size();
    return n >= 2 && isLow(text[n - 1]) && isHigh(text[n - 2]) ? 2 : 1;
}

}  // namespace kernova::marks

extern "C" {

// All or nothing: when the units do not fit, count is 0 and out stays untouched. No terminator is
// written, so callers must go by count.
void SJISToUnicode(const char* text, uint16_t* out, size_t outCapacity, uint32_t encoding, int32_t* count)
{
    if (count == nullptr) {
        return;
    }
    *count = 0;
    if (text == nullptr) {
        return;
    }
    const auto units = kernova::marks::toUTF16(text, encoding);
    if (!units || units->size() > outCapacity || units->size() > INT32_MAX || (out == nullptr && !units->empty())) {
        return;
    }
    for (size_t i = 0; i < units->size(); ++i) {
        out[i] = (*units)[i];
    }
    *count = static_cast<int32_t>(units->size());
}

// Compares UTF-16 units with UTF-8 bytes: "é" has two bytes but one unit, so it gives true, while
// plain ASCII gives equal numbers and false. Nonempty bytes that cannot be converted count as 0
// units and also give true.
bool check2ByteString(const char* text, size_t textSize)
{
    const std::string_view bytes = kernova::marks::fieldText(text, textSize);
    const auto units = kernova::marks::toUTF16(bytes, platform::core::kEncodingUTF8);
    const size_t count = units ? units->size() : 0;
    return count < bytes.size();
}
}
