#pragma once
// Property-list values: dict (string keys), array, string, integer, real,
// bool, data and date. Integers, reals and bools stay distinct.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::cf {

class Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value, std::less<>>;
using Data = std::vector<uint8_t>;

// Seconds since 2001-01-01 00:00:00 UTC, as property lists count them.
struct Date {
    double seconds = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

enum class Type { String, Integer, Real, Bool, Data, Date, Array, Dict };

class Value {
public:
    Value() : v_(Dict{}) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(int64_t i) : v_(i) {}
    Value(int i) : v_(int64_t{i}) {}
    Value(double d) : v_(d) {}
    Value(bool b) : v_(b) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dict d) : v_(std::move(d)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is(Type t) const { return type() == t; }

    // Typed access: nullptr / nullopt when the value has another type.
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBool() const;
    const Data* asData() const { return std::get_if<Data>(&v_); }
    std::optional<Date> asDate() const;
    const Array* asArray() const { return std::get_if<Array>(&v_); }
    Array* asArray() { return std::get_if<Array>(&v_); }
    const Dict* asDict() const { return std::get_if<Dict>(&v_); }
    Dict* asDict() { return std::get_if<Dict>(&v_); }

    // Number of either kind (integer or real) as a double.
    std::optional<double> asNumber() const;

    // Dict lookup; nullptr when not a dict or the key is absent.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);

    // Sets a key of a dict; does nothing when the value is not a dict.
    void set(std::string key, Value value);

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::string, int64_t, double, bool, Data, Date, Array, Dict> v_;
};

}  // namespace platform::cf
