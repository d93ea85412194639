// The launcher's smoke run: the staged program starts in a private root,
// takes its event socket and ends cleanly on a quit event.

#include <gtest/gtest.h>

#include <thread>

#include "common/launch_event.h"
#include "platform/events/launch.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/wait_until.h"

namespace {

namespace ev = platform::events;

TEST(LanzerSmoke, StartsAndEndsOnAQuitEvent)
{
    test_support::TempRoot root;
    const test_support::WaitBudget budget(test_support::WaitKind::Child);
    test_support::CommandResult run;
    std::thread program([&] {
        run = test_support::runCommand(
            {root.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app/Contents/MacOS/Lanzer")
                 .string()},
            {}, {.boundMillis = budget.leftMillis()});
    });
    const auto quitTaken = test_support::waitUntil(budget, "the launcher to take its socket", [] {
        return ev::sendEvent(kernova::launch::kLanzerSocketSignature, ev::quitApplicationEvent()) == 0;
    });
    program.join();
    ASSERT_TRUE(quitTaken);
    EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("the launcher to end");
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
