#pragma once
// Polling a condition on another process within a wait budget, for waits
// that cannot block on the thing itself (a log file, a scheduler's answer).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "test_support/wait_budget.h"

namespace test_support {

// Looks at done() every step until it holds (success) or the budget runs
// out (failure, with the budget's message: what, how long, and lastSeen()
// when given). done() is looked at once more at the deadline.
::testing::AssertionResult waitUntil(const WaitBudget& budget, std::string_view what, const std::function<bool()>& done,
                                     const std::function<std::string()>& lastSeen = {},
                                     std::chrono::milliseconds step = std::chrono::milliseconds(50));

inline ::testing::AssertionResult waitUntil(WaitKind kind, std::string_view what, const std::function<bool()>& done,
                                            const std::function<std::string()>& lastSeen = {},
                                            std::chrono::milliseconds step = std::chrono::milliseconds(50))
{
    return waitUntil(WaitBudget(kind), what, done, lastSeen, step);
}

}  // namespace test_support
