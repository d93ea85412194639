// vornaprint started on a private X server over a private scheduler: it
// opens on the driver's queue, paints and ends cleanly; a queue that is
// not the driver's gets a message and exit 1.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/cupsd.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/xvfb.h"

namespace {

// Runs the program from a temporary root as a child process, against a scheduler and an X server
// that live only as long as the test, and judges it by its exit code and what it writes to stderr.
// Both cases share the root, which also serves as the home folder, and the two queues set up
// before them.
constexpr const char* kProgram = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/vornaprint";

TEST(VornaprintSmoke, OpensOnTheDriversQueuePaintsAndEndsUnderXvfb)
{
    test_support::TempRoot root;
    root.setOSVersion("10.15.7");
    root.writeFile("/doc.pdf", "%PDF-1.4\n");
    const std::filesystem::path runtime = root.dir() / "run";
    // The XDG rules want the runtime folder open to its owner alone, so the mode is set outright
    // and does not depend on the umask.
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    test_support::Cupsd cupsd;
    ASSERT_TRUE(cupsd.running()) << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("q", "file:///dev/null", std::string(VORNA_PPD_BUILD_DIR) + "/Printer179.ppd"))
        << cupsd.error();
    // Unlike q, this queue is added without a PPD; the refused case runs on it.
    ASSERT_TRUE(cupsd.addQueue("raw")) << cupsd.error();
    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();

    struct Case {
        const char* queue;
        int exitCode;
        const char* says;
    };
    for (const Case& c :
         {Case{"q", 0, "first paint after"}, Case{"raw", 1, "The queue \"raw\" is not a printer of this driver"}}) {
        SCOPED_TRACE(c.queue);
        // Made afresh for each case, so a slow first start takes no time from the second.
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        test_support::RunOptions options{.environment = server.smokeEnvironment(), .boundMillis = budget.leftMillis()};
        options.environment.insert(
            options.environment.end(),
            {"XDG_RUNTIME_DIR=" + runtime.string(), "CUPS_SERVER=" + cupsd.server(), "HOME=" + root.dir().string()});
        const test_support::CommandResult run = test_support::runCommand(
            {root.path(kProgram).string(), "-P", c.queue, root.path("/doc.pdf").string()}, {}, options);
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("vornaprint to open, paint and end") << "\n" << run.err;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Nothing was printed.
    EXPECT_EQ(cupsd.jobCount("q"), 0);
}

}  // namespace
