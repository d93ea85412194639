// The queue launcher of an installed tree on a private X server: asked for
// a queue of a private scheduler, Lanzer2 starts the model's status monitor
// from the same tree, which opens and paints its window (the smoke hook
// ends it then and reports the paint in a file, as it runs detached).

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_run.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/wait_budget.h"
#include "test_support/wait_until.h"
#include "test_support/xvfb.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLanzer2 = "Library/Printers/VORNA/ZavadEduzero/Utilities/Lanzer2.app/Contents/MacOS/Lanzer2";

TEST(LauncherInstall, Lanzer2OpensTheQueuesMonitorFromTheInstalledTree)
{
    const fs::path destdir = test_support::makeTempFolder("vorna-launcher-install");
    ASSERT_FALSE(destdir.empty());
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{destdir};
    ASSERT_EQ(install_run::installInto(destdir), "");
    const fs::path root = destdir / fs::path(VORNA_INSTALL_ROOT).relative_path();

    test_support::Cupsd cupsd;
    if (!cupsd.running()) {
        VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd.error());
    }
    const fs::path ppd = destdir / fs::path(VORNA_PPD_DIR).relative_path() / "Printer179.ppd";
    ASSERT_TRUE(cupsd.addQueue("V179", "file:///dev/null", ppd)) << cupsd.error();
    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    const fs::path runtime = destdir / "run";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const fs::path report = destdir / "painted";

    const test_support::WaitBudget budget(test_support::WaitKind::Window);
    test_support::RunOptions options{.environment = server.smokeEnvironment(), .boundMillis = budget.leftMillis()};
    options.environment.insert(options.environment.end(),
                               {"VORNA_ROOT=" + root.string(), "CUPS_SERVER=" + cupsd.server(),
                                "XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + destdir.string(),
                                "VORNA_UI_SMOKE_REPORT=" + report.string()});
    const test_support::CommandResult run =
        test_support::runCommand({(root / kLanzer2).string(), "-P", "V179"}, {}, options);
    ASSERT_FALSE(run.timedOut) << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(test_support::waitUntil(
        budget, "the installed status monitor to paint its window",
        [&] { return test_support::readTextFile(report).find("first paint after") != std::string::npos; },
        [&] { return "report: \"" + test_support::readTextFile(report) + "\""; }));
}

}  // namespace
