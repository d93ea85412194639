// The CI switch of the harness rule.

#include "test_support/harness_rule.h"

#include <cstdlib>
#include <string_view>

namespace test_support {

bool harnessMustStart()
{
    const char* ci = std::getenv("CI");
    if (ci == nullptr) {
        return false;
    }
    const std::string_view value(ci);
    return value == "true" || value == "TRUE" || value == "True" || value == "1";
}

}  // namespace test_support
