// The gallery's smoke run: started on a private X server, it opens its
// window, paints it, and ends cleanly with exit 0.

#include <gtest/gtest.h>

#include "test_support/run_command.h"
#include "test_support/xvfb.h"

namespace {

// The sanitizer build starts slowly on a busy machine.
constexpr int kRunBoundMillis = 120000;

TEST(GallerySmoke, OpensPaintsAndEndsCleanlyUnderXvfb)
{
    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::RunOptions options{.environment = server.environment(), .boundMillis = kRunBoundMillis};
    options.environment.insert(options.environment.end(),
                               {"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME=", "VORNA_UI_SMOKE=1"});
    const test_support::CommandResult run = test_support::runCommand({VORNA_GALLERY_PROGRAM}, {}, options);
    EXPECT_FALSE(run.timedOut) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("first paint after"), std::string::npos) << run.err;
}

}  // namespace
