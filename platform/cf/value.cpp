/*
 * Gives typed access to the variant inside a Value, without converting except in asNumber(). The
 * scalar getters share held(), and find() and set() go through asDict(), so they do nothing on
 * other types.
 */
#include "platform/cf/value.h"

namespace platform::cf {

namespace {

template <typename T>
std::optional<T> held(const auto& variant)
{
    if (const T* p = std::get_if<T>(&variant)) {
        return *p;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> Value::asInteger() const
{
    return held<int64_t>(v_);
}

std::optional<double> Value::asReal() const
{
    return held<double>(v_);
}

std::optional<bool> Value::asBool() const
{
    return held<bool>(v_);
}

std::optional<Date> Value::asDate() const
{
    return held<Date>(v_);
}

// Integers beyond 2^53 in size may be rounded, as a double has 53 bits of precision.
std::optional<double> Value::asNumber() const
{
    if (const auto* i = std::get_if<int64_t>(&v_)) {
        return static_cast<double>(*i);
    }
    return asReal();
}

// The pointer refers to the entry inside the dict, not to a copy.
const Value* Value::find(std::string_view key) const
{
    const Dict* dict = asDict();
    if (!dict) {
        return nullptr;
    }
    const auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

Value* Value::find(std::string_view key)
{
    Dict* dict = asDict();
    if (!dict) {
        return nullptr;
    }
    const auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

// Replaces the value of an existing key.
void Value::set(std::string key, Value value)
{
    if (Dict* dict = asDict()) {
        dict->insert_or_assign(std::move(key), std::move(value));
    }
}

}  // namespace platform::cf
