// Stored marks come from files and ticket information that other users
// write, so every value is read by its kind and kept within what the
// record's fields can hold.

#include "mark_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "dialog/model/pde_util.h"

namespace dialog::security {

namespace {

bool fitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

}  // namespace

// A text's float value: blanks, then the longest number that reads; 0 when none.
double floatValue(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::optional<double> markNumber(const platform::cf::Value* value, NumberText text)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    std::optional<double> number;
    if (const std::string* string = value->asString()) {
        number = text == NumberText::Integer ? static_cast<double>(model::choiceInteger(*string))
                                             : std::trunc(floatValue(*string));
    } else if (value->is(platform::cf::Type::Bool)) {
        number = *value->asBool() ? 1 : 0;
    } else {
        number = value->asNumber();
    }
    return number && fitsFloat(*number) ? number : std::nullopt;
}

platform::cf::Value markNumberValue(double number)
{
    constexpr double kLimit = 9.0e15;
    if (std::trunc(number) == number && std::fabs(number) < kLimit) {
        return platform::cf::Value(static_cast<int64_t>(number));
    }
    return platform::cf::Value(number);
}

std::optional<std::string> markText(const platform::cf::Value* value)
{
    const std::string* text = value != nullptr ? value->asString() : nullptr;
    return text != nullptr ? std::optional(*text) : std::nullopt;
}

int markFlag(const platform::cf::Value* value)
{
    const std::optional<double> number = markNumber(value, NumberText::Integer);
    return number ? static_cast<int>(std::trunc(std::clamp(*number, -1e9, 1e9))) : 0;
}

}  // namespace dialog::security
