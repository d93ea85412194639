/*
 * Turns loosely typed numbers into fixed-width integers and moves text in and out of
 * length-prefixed byte fields. Both conversions try the integer form first and the real form
 * second, and return an empty optional when the value offers neither. The two text functions share
 * one layout, a length byte followed by the text.
 */
#include "key_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace modeltables {

namespace {

// A real cut to its integer part, held within 64 bits; NaN reads as 0.
int64_t truncatedReal(double r)
{
    if (std::isnan(r)) {
        return 0;
    }
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // 2^63 is one past the largest int64_t, hence >= here; -2^63 still fits, so the lower test is
    // strict.
    if (r >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (r < -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(std::trunc(r));
}

}  // namespace

// Refuses no number: for int8_t, 2.9 becomes 2 and 300 becomes 44 (300 - 256).
template <typename T>
std::optional<T> convertLoose(const platform::cf::Value& value)
{
    std::optional<int64_t> n = value.asInteger();
    if (!n) {
        const std::optional<double> r = value.asReal();
        if (!r) {
            return std::nullopt;
        }
        n = truncatedReal(*r);
    }
    // Conversion to a narrower integer keeps the low bits.
    return static_cast<T>(*n);
}

// Refuses a number that would change: for int8_t, 3.0 gives 3, while 3.5 and 128 give nothing.
template <typename T>
std::optional<T> convertExact(const platform::cf::Value& value)
{
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    if (const std::optional<int64_t> n = value.asInteger()) {
        if (*n < lo || *n > hi) {
            return std::nullopt;
        }
        return static_cast<T>(*n);
    }
    if (const std::optional<double> r = value.asReal()) {
        if (!std::isfinite(*r) || std::trunc(*r) != *r || *r < lo || *r > hi) {
            return std::nullopt;
        }
        return static_cast<T>(*r);
    }
    return std::nullopt;
}

// The template bodies are in this source file, so a further width needs its own line here.
template std::optional<int8_t> convertLoose<int8_t>(const platform::cf::Value&);
template std::optional<int16_t> convertLoose<int16_t>(const platform::cf::Value&);
template std::optional<int32_t> convertLoose<int32_t>(const platform::cf::Value&);
template std::optional<int8_t> convertExact<int8_t>(const platform::cf::Value&);
template std::optional<int16_t> convertExact<int16_t>(const platform::cf::Value&);
template std::optional<int32_t> convertExact<int32_t>(const platform::cf::Value&);

// Limits count bytes: capacity 32 with maxChars 63 allows 31. The buffer is cleared before the
// length check, so refused text leaves an empty field.
bool copyLengthPrefixed(std::string_view text, uint8_t* buffer, size_t capacity, size_t maxChars)
{
    if (capacity == 0) {
        return false;
    }
    const size_t limit = std::min({maxChars, capacity - 1, size_t{255}});
    std::memset(buffer, 0, capacity);
    if (text.size() > limit) {
        return false;
    }
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    return true;
}

// The view points into buffer and must not outlive it. A length byte of 200 in a 32-byte field is
// cut to 31.
std::string_view lengthPrefixedText(const uint8_t* buffer, size_t capacity)
{
    if (capacity == 0) {
        return {};
    }
    const size_t length = std::min<size_t>(buffer[0], capacity - 1);
    return {reinterpret_cast<const char*>(buffer + 1), length};
}

}  // namespace modeltables
