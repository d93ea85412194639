#pragma once
// Property-list values shared by the plist tests.

#include <cstdint>
#include <limits>
#include <ostream>

#include "platform/cf/plist.h"
#include "platform/cf/value.h"

namespace platform::cf {

// Failing comparisons show values as XML rather than raw bytes.
inline void PrintTo(const Value& value, std::ostream* os)
{
    *os << writeXmlPlist(value);
}

}  // namespace platform::cf

namespace cf_test {

using namespace platform::cf;

// One value of every type, nested, with the edge cases both formats must
// carry: integer limits, negative zero, non-ASCII text, markup characters,
// empty containers and a date before the 2001 epoch.
inline Value sampleValue()
{
    Data bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<uint8_t>(i));
    }
    Dict nested;
    nested["empty array"] = Array{};
    nested["empty dict"] = Dict{};
    nested["empty string"] = "";
    nested["empty data"] = Data{};
    Dict root;
    root["int"] = 42;
    root["negative"] = -7;
    root["max"] = std::numeric_limits<int64_t>::max();
    root["min"] = std::numeric_limits<int64_t>::min();
    root["boundaries"] = Array{255, 256, 65535, 65536, int64_t{4294967295}, int64_t{4294967296}};
    root["real"] = 1.5;
    root["negative zero"] = -0.0;
    root["huge"] = 1e300;
    root["true"] = true;
    root["false"] = false;
    root["data"] = bytes;
    root["date"] = Date{636527167};       // 2021-03-04T05:06:07Z
    root["old date"] = Date{-978307200};  // 1970-01-01T00:00:00Z
    root["text"] = "Gr\xC3\xBC\xC3\x9F"
                   "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    root["markup"] = "a < b && c > d \"q\" 'a'";
    root["white space"] = "  \t\n  ";
    root["nested"] = Array{Value(nested), Array{Array{1, "two", 3.0}}};
    root["K\xC3\xA9y"] = "non-ASCII key";
    return root;
}

}  // namespace cf_test
