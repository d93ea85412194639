#pragma once
// Reading a queue's PPD as the scheduler holds it: its text and the values
// of its main keywords.

#include <optional>
#include <string>
#include <string_view>

namespace cmdaccess {

// The queue's PPD text; nullopt when the queue or its PPD cannot be had.
std::optional<std::string> queuePPD(const char* queue);

// The value of the first "*<keyword>:" line (the keyword compared exactly),
// blanks around it and one pair of enclosing quotes removed; nullopt when
// no line has it.
std::optional<std::string> ppdMainValue(std::string_view ppd, std::string_view keyword);

// A PPD value read as a number ("5.0" gives 5), the way a C library's
// decimal conversion reads its leading digits; nullopt without digits.
std::optional<long> ppdNumber(const std::string& value);

}  // namespace cmdaccess
