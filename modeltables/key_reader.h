#pragma once
// Reads the values of a model file's dictionary into record fields with the
// model files' number conversions. An absent key, or a value of another kind
// than the field needs (a boolean or a string where a number is read), leaves
// the field as it is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/cf/value.h"

namespace modeltables {

// The number a value holds, cut to its integer part and kept to its low
// bits when it does not fit T; nullopt when the value is not a number.
template <typename T>
std::optional<T> convertLoose(const platform::cf::Value& value);

// The number a value holds when it converts to T without loss; else nullopt.
template <typename T>
std::optional<T> convertExact(const platform::cf::Value& value);

// Copies text into a length-prefixed buffer of `capacity` bytes, keeping at
// most maxChars characters. Text that does not fit leaves the buffer empty:
// a cut name would name another file. Returns whether the text was stored.
bool copyLengthPrefixed(std::string_view text, uint8_t* buffer, size_t capacity, size_t maxChars);

// The text of a length-prefixed buffer, its length bounded by the buffer.
std::string_view lengthPrefixedText(const uint8_t* buffer, size_t capacity);

template <size_t N>
std::string_view lengthPrefixedText(const uint8_t (&buffer)[N])
{
    return lengthPrefixedText(buffer, N);
}

class KeyReader {
public:
    // dict may be null or not a dictionary: every key then reads as absent.
    explicit KeyReader(const platform::cf::Value* dict) : dict_(dict) {}

    const platform::cf::Value* find(std::string_view key) const { return dict_ ? dict_->find(key) : nullptr; }
    // The array under key, or null.
    const platform::cf::Array* array(std::string_view key) const
    {
        const platform::cf::Value* v = find(key);
        return v ? v->asArray() : nullptr;
    }

    // Converted to 8, 16 or 32 bits and stored even when not exact.
    template <typename F>
    void i8(std::string_view key, F& field) const
    {
        loose<int8_t>(key, field);
    }
    template <typename F>
    void i16(std::string_view key, F& field) const
    {
        loose<int16_t>(key, field);
    }
    template <typename F>
    void i32(std::string_view key, F& field) const
    {
        loose<int32_t>(key, field);
    }

    // The low 8 (16) bits of an exact 32-bit conversion; nothing otherwise.
    template <typename F>
    void low8(std::string_view key, F& field) const
    {
        lowBits<int32_t, uint8_t>(key, field);
    }
    template <typename F>
    void low16(std::string_view key, F& field) const
    {
        lowBits<int32_t, uint16_t>(key, field);
    }
    // The low 8 bits of an exact 16-bit conversion; nothing otherwise.
    template <typename F>
    void low8Of16(std::string_view key, F& field) const
    {
        lowBits<int16_t, uint8_t>(key, field);
    }

    // A list of numbers: element k at index k + 1 when its conversion is
    // exact. The count is the array's element count, clamped to the list's
    // N - 1 places so that readers of indices 1..count stay inside it.
    template <typename E, size_t N, typename C>
    void list(std::string_view key, E (&list)[N], C& count) const
    {
        const platform::cf::Array* items = array(key);
        if (!items) {
            return;
        }
        const size_t stored = items->size() < N - 1 ? items->size() : N - 1;
        for (size_t k = 0; k < stored; ++k) {
            if (const auto v = convertExact<E>((*items)[k])) {
                list[k + 1] = *v;
            }
        }
        count = static_cast<C>(stored);
    }

    // A string as a length-prefixed text of at most N - 1 characters.
    template <size_t N>
    bool text(std::string_view key, uint8_t (&buffer)[N], size_t maxChars = N - 1) const
    {
        const platform::cf::Value* v = find(key);
        const std::string* s = v ? v->asString() : nullptr;
        return s && copyLengthPrefixed(*s, buffer, N, maxChars);
    }

    std::optional<int32_t> exactI32(std::string_view key) const
    {
        const platform::cf::Value* v = find(key);
        return v ? convertExact<int32_t>(*v) : std::nullopt;
    }

private:
    template <typename W, typename F>
    void loose(std::string_view key, F& field) const
    {
        if (const platform::cf::Value* v = find(key)) {
            if (const auto n = convertLoose<W>(*v)) {
                field = static_cast<F>(*n);
            }
        }
    }

    template <typename W, typename Low, typename F>
    void lowBits(std::string_view key, F& field) const
    {
        if (const platform::cf::Value* v = find(key)) {
            if (const auto n = convertExact<W>(*v)) {
                field = static_cast<F>(static_cast<Low>(*n));
            }
        }
    }

    const platform::cf::Value* dict_;
};

}  // namespace modeltables
