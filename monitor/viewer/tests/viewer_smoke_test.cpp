// The manual viewer's smoke run: started on a private X server with the
// staged troubleshooting manual, as the monitor starts it, it opens its
// window on the asked page, paints it and ends cleanly with exit 0; a wrong
// command line ends it with 2.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/xvfb.h"

namespace {

TEST(ViewerSmoke, TheViewerOpensAManualsPagePaintsAndEndsCleanlyUnderXvfb)
{
    test_support::TempRoot root;
    const std::filesystem::path runtime = root.dir() / "run";
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    const test_support::WaitBudget budget(test_support::WaitKind::Window);
    test_support::RunOptions options{.environment = server.smokeEnvironment(), .boundMillis = budget.leftMillis()};
    options.environment.insert(options.environment.end(),
                               {"XDG_RUNTIME_DIR=" + runtime.string(), "VORNA_ROOT=" + root.dir().string()});
    const std::string manual =
        root.path("/Library/Printers/VORNA/ZavadEduzero/Guides/C6100/Troubleshooting.pdf").string();
    const test_support::CommandResult run =
        test_support::runCommand({VORNA_VIEWER_PROGRAM, manual, "ZE C6100", "ZE C6100 (MNU002)", "5"}, {}, options);
    EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("the viewer to open, paint and end") << "\n" << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("first paint after"), std::string::npos) << run.err;

    const test_support::CommandResult wrong = test_support::runCommand({VORNA_VIEWER_PROGRAM, manual}, {}, options);
    EXPECT_EQ(wrong.exitCode, 2) << wrong.err;
    EXPECT_NE(wrong.err.find("usage: VORNAPDFViewer file model-name title page"), std::string::npos) << wrong.err;
}

}  // namespace
