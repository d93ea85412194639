// The mark pre-flight on each of the four output devices, through the
// built filter run by itself for a queue of a private scheduler (which only
// serves the sample model's PPD) with the printer simulator as its device:
// a job asking for a mark the device cannot print ends with one "ERROR:"
// line naming the mark's option and exit status 1, and the printer gets
// nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "pdf_files.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

// Free texts travel as nibble text.
std::string nibbles(std::string text)
{
    text.resize(256);
    HexToChar(text.data());
    return text.c_str();
}

struct Device {
    const char* name;
    int model;
    const char* printMode;
};

// The page-language device, the rendering-library device and the bitmap
// path, each on a sample model that reaches it. No sample model prints
// bitmaps through the rendering library, whose page pass draws stamps and
// headers.
const Device kDevices[] = {
    {"page-language device", 189, "KlxpagePrintingMode=3"},
    {"rendering-library device", 165, "KlxpagePrintingMode=2"},
    {"bitmap path", 169, "KlxpagePrintingMode=4"},
    {"bitmap path of a set 04 model", 384, "KlxpagePrintingMode=4"},
};

struct Mark {
    const char* name;
    std::vector<std::string> options;
    const char* option;  // named on the "ERROR:" line
};

const Mark kMarks[] = {
    {"a text stamp",
     {"KlxpageStampMarkSwitch=1", "KlxpageStampType=3", "KlxpageStampTextString=" + nibbles("Entwurf"),
      "KlxpageStampTextFontName=LiberationSans"},
     "(KlxpageStamp"},
    {"headers and footers",
     {"KlxpagePrintHeader=1", "KlxpageHeaderLeft=2", "KlxpageHeaderCenter=1", "KlxpageHeaderRight=5",
      "KlxpageFooterLeft=1", "KlxpageFooterCenter=6", "KlxpageFooterRight=1"},
     "(KlxpagePrintHeader)"},
    // No model has a French pattern table: where the device lays the trust
    // pattern, the table is what is missing.
    {"a trust mark",
     {"KlxpageTrustMarkSwitch=1", "KlxpageTrustMarkLocalizeName=" + nibbles("French")},
     "(KlxpageTrustMark"},
};

class MarkPreflightRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        // The models that keep reserved jobs ask the printer's status
        // through the common framework before the job, by a command job the
        // private scheduler has no filter for; without the framework they
        // go on at once.
        fs::remove_all(root_->path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Kernova.framework"));
        scheduler_ = std::make_unique<road_scheduler::RoadScheduler>(*root_);
        pdf_ = root_->dir() / "page.pdf";
        pdf_files::onePage("0 g 72 72 200 100 re f").write(pdf_);
        ::chmod(pdf_.c_str(), 0644);
    }
    static void TearDownTestSuite()
    {
        scheduler_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!scheduler_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << scheduler_->cupsd().error());
        }
        ASSERT_TRUE(sim_.running()) << sim_.error();
    }

    // The filter run alone for the model's queue, with the simulator as its
    // device.
    test_support::CommandResult printAlone(int model, const std::vector<std::string>& options)
    {
        const std::string queue = "marks" + std::to_string(model);
        const std::string uri = "socket://127.0.0.1:" + std::to_string(sim_.port()) + "?iotype=4";
        std::string error;
        EXPECT_TRUE(scheduler_->addQueue(queue, model, "tcpipvorna://127.0.0.1:9/", &error)) << error;
        std::string joined;
        for (const std::string& o : options) {
            joined += (joined.empty() ? "" : " ") + o;
        }
        return test_support::runCommand({"bash", "-c",
                                         "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 DEVICE_URI=\"$4\" exec -a "
                                         "\"$1\" \"$0\" 1 tester job 1 \"$2\" \"$3\"",
                                         VORNA_FILTER, queue, joined, pdf_.string(), uri});
    }

    static std::unique_ptr<test_support::TempRoot> root_;
    static std::unique_ptr<road_scheduler::RoadScheduler> scheduler_;
    static fs::path pdf_;
    test_support::PrinterSim sim_;
};

std::unique_ptr<test_support::TempRoot> MarkPreflightRun::root_;
std::unique_ptr<road_scheduler::RoadScheduler> MarkPreflightRun::scheduler_;
fs::path MarkPreflightRun::pdf_;

size_t count(const std::string& text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(MarkPreflightRun, EachDeviceRefusesAMarkItCannotPrintBeforeItsFirstByte)
{
    for (const Device& device : kDevices) {
        for (const Mark& mark : kMarks) {
            SCOPED_TRACE(std::string(mark.name) + " on the " + device.name);
            std::vector<std::string> options = mark.options;
            options.emplace_back(device.printMode);
            const auto run = printAlone(device.model, options);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(count(run.err, "ERROR:"), 1u) << run.err;
            const size_t at = run.err.find("ERROR: ");
            ASSERT_NE(at, std::string::npos) << run.err;
            const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
            EXPECT_NE(line.find(mark.option), std::string::npos) << line;
            EXPECT_EQ(run.err.find("PAGE:"), std::string::npos) << run.err;
            EXPECT_EQ(sim_.connections(), 0u);
            EXPECT_EQ(sim_.received(), "");
        }
    }
}

TEST_F(MarkPreflightRun, AStampOnAModelWithoutMarksIsRefusedToo)
{
    // Sample 170 has no trust-mark support: no device prints its stamps.
    const auto run = printAlone(170, {"KlxpageStampMarkSwitch=1", "KlxpageStampType=3",
                                      "KlxpageStampTextString=" + nibbles("Entwurf"), "KlxpagePrintingMode=4"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(count(run.err, "ERROR:"), 1u) << run.err;
    EXPECT_NE(run.err.find("(KlxpageStampMarkSwitch) cannot be printed: this printer does not print stamp marks"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(sim_.received(), "");
}

}  // namespace
