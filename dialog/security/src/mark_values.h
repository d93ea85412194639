#pragma once
// Numbers and texts of the mark dictionaries as the mark objects take and
// give them.

#include <optional>
#include <string>
#include <string_view>

#include "platform/cf/value.h"

namespace dialog::security {

enum class NumberText {
    Integer,        // a text gives its integer value
    TruncatedFloat  // a text gives its float value truncated toward zero
};

// A text's float value: blanks, then the longest number that reads; 0 when none.
double floatValue(std::string_view text);

// A number or boolean as it is, a text as the kind says; none for any
// other kind, for null, and for values that are not finite as floats.
std::optional<double> markNumber(const platform::cf::Value* value, NumberText text);

// The number as a dictionary holds it: an integer when it is whole, else a real.
platform::cf::Value markNumberValue(double number);

// A text value; none for any other kind.
std::optional<std::string> markText(const platform::cf::Value* value);

// Integer value of a flag entry (numbers, booleans and decimal texts); 0
// for anything else.
int markFlag(const platform::cf::Value* value);

}  // namespace dialog::security
