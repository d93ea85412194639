#pragma once
// One entry of a test model's "PopupWarningList": a warning number, whether
// it pops up by default, and whether it may be left mixed.

#include "platform/cf/value.h"

namespace statora3_test {

inline platform::cf::Value popupWarning(int number, int byDefault, int restrict)
{
    using platform::cf::Dict;
    using platform::cf::Value;
    return Value(Dict{{"WarningNumber", Value(number)},
                      {"StatusWorningNumber", Value(3000 + number)},
                      {"WarningNumberDefault", Value(byDefault)},
                      {"IncludingRestrict", Value(restrict)}});
}

}  // namespace statora3_test
