// The gallery's smoke run: started on a private X server, it opens its
// window, paints it, and ends cleanly with exit 0.

#include <gtest/gtest.h>

#include "test_support/run_command.h"
#include "test_support/wait_budget.h"
#include "test_support/xvfb.h"

namespace {

TEST(GallerySmoke, OpensPaintsAndEndsCleanlyUnderXvfb)
{
    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    const test_support::WaitBudget budget(test_support::WaitKind::Window);
    test_support::RunOptions options{.environment = server.smokeEnvironment(), .boundMillis = budget.leftMillis()};
    const test_support::CommandResult run = test_support::runCommand({VORNA_GALLERY_PROGRAM}, {}, options);
    EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("the gallery to open, paint and end") << "\n" << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("first paint after"), std::string::npos) << run.err;
}

}  // namespace
