// The wait scale a test program takes when it starts on a busy machine.

#include <cstdlib>
#include <string>

#include "test_support/wait_budget.h"

namespace {

// Set before main, unless the run set a scale of its own: the program's
// waits, its clock and the programs it runs (the private scheduler passes
// the variable on to its filters) then all allow for the machine's load.
[[maybe_unused]] const bool kScaleSet = [] {
    constexpr const char* kVariable = "VORNA_TEST_WAIT_SCALE";
    if (std::getenv(kVariable) == nullptr) {
        const double scale = test_support::machineLoadScale();
        if (scale > 1) {
            ::setenv(kVariable, std::to_string(static_cast<int>(scale)).c_str(), 0);
        }
    }
    return true;
}();

}  // namespace
