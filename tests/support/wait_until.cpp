// Polling within a wait budget.

#include "test_support/wait_until.h"

#include <poll.h>

#include <algorithm>

namespace test_support {

::testing::AssertionResult waitUntil(const WaitBudget& budget, std::string_view what, const std::function<bool()>& done,
                                     const std::function<std::string()>& lastSeen, std::chrono::milliseconds step)
{
    for (;;) {
        // Read before the check, so one more check runs after the deadline and a condition that
        // came true during the last sleep still passes.
        const bool passed = budget.ranOut();
        if (done()) {
            return ::testing::AssertionSuccess();
        }
        if (passed) {
            // The last state is asked for on failure only, and the function may be empty.
            return ::testing::AssertionFailure() << budget.ranOutMessage(what, lastSeen ? lastSeen() : std::string());
        }
        ::poll(nullptr, 0, static_cast<int>(std::min(step, budget.left()).count()));
    }
}

}  // namespace test_support
