// The panels' smoke runs: each started on a private X server with no
// printing system to ask, it opens its window (the remote panel its
// no-printer alert), paints it and ends cleanly with exit 0.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/xvfb.h"

namespace {

TEST(PanelSmoke, EachPanelOpensPaintsAndEndsCleanlyUnderXvfb)
{
    for (const char* program : {VORNA_PANELIX_PROGRAM, VORNA_PANELIX_LITE_PROGRAM}) {
        SCOPED_TRACE(program);
        test_support::TempRoot root;
        const std::filesystem::path runtime = root.dir() / "run";
        std::filesystem::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        test_support::Xvfb server;
        ASSERT_TRUE(server.ok()) << server.error();
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        test_support::RunOptions options{.environment = server.smokeEnvironment(), .boundMillis = budget.leftMillis()};
        options.environment.insert(options.environment.end(),
                                   {"XDG_RUNTIME_DIR=" + runtime.string(),
                                    "CUPS_SERVER=" + (root.dir() / "no-scheduler").string(),
                                    // Panelix links both common libraries, as the filter does.
                                    "ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0"});
        const test_support::CommandResult run = test_support::runCommand({program}, {}, options);
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("the panel to open, paint and end") << "\n" << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("first paint after"), std::string::npos) << run.err;
    }
}

}  // namespace
