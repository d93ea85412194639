// Tests of the private cupsd harness.

#include "test_support/cupsd.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "test_support/harness_rule.h"
#include "test_support/run_command.h"

namespace {

using test_support::Cupsd;
using test_support::runCommand;

// Returns a copy, because the pointer from getenv may go stale once the environment changes. An
// unset variable gives nullopt, so it stays distinct from one left set but empty when the two
// readings are compared at the end.
std::optional<std::string> clientServer()
{
    const char* server = std::getenv("CUPS_SERVER");
    return server != nullptr ? std::optional<std::string>(server) : std::nullopt;
}

TEST(CupsdHarness, RunsOnLoopbackAddsQueuesAndStopsByPid)
{
    const std::optional<std::string> serverBefore = clientServer();
    pid_t pid = -1;
    // Copied out of the inner block, since the checks after it run once the destructor has ended
    // the scheduler.
    std::string dir;
    {
        Cupsd cupsd;
        if (!cupsd.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd.error());
        }
        pid = cupsd.pid();
        dir = cupsd.dir().string();
        EXPECT_EQ(clientServer(), cupsd.server());

        ASSERT_TRUE(cupsd.addQueue("Office")) << cupsd.error();
        const auto listed = runCommand({"lpstat", "-h", cupsd.server(), "-v", "Office"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_NE(listed.out.find("/dev/null"), std::string::npos) << listed.out;
        const auto state = runCommand({"lpstat", "-h", cupsd.server(), "-p", "Office"});
        EXPECT_NE(state.out.find("enabled"), std::string::npos) << state.out;

        EXPECT_FALSE(cupsd.addQueue("no/slash")) << "lpadmin accepted a queue name with a slash";
        EXPECT_NE(cupsd.error().find("lpadmin"), std::string::npos);
    }
    // Signal 0 delivers nothing and only tests that the pid exists. An unreaped zombie would still
    // be found, so ESRCH also shows that the process was waited for.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(clientServer(), serverBefore);
}

}  // namespace
