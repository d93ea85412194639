// The tint block through the built filter, run by itself for a queue of a
// private scheduler (which only serves the sample model's PPD) with the
// printer simulator as its device: whatever keeps the tint block from being
// made (no generator, a generator without an entry point, no ticket, no
// camouflage entry or image, no hidden text) ends the job with one "ERROR:"
// line naming it, exit status 1 and nothing at the printer; so does a tint
// block no device of this build can print.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "tindrel_stub/stage_tindrel_stub.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
constexpr const char* kMarks = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
// The colour page-language sample with tint blocks.
constexpr int kModel = 189;

class TintBlockRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        // The models that keep reserved jobs ask the printer's status
        // through the common framework before the job; without it they go
        // on at once.
        fs::remove_all(root_->path(std::string(kPageLibraries) + "/Kernova.framework"));
        scheduler_ = std::make_unique<road_scheduler::RoadScheduler>(*root_);
        pdf_ = root_->dir() / "page.pdf";
        pdf_files::onePage("0 g 72 72 200 100 re f").write(pdf_);
        ::chmod(pdf_.c_str(), 0644);
        // The dialog's hidden text: a 2048-point square, as for tiles of
        // size 1.
        pdf_files::PdfBuilder hidden = pdf_files::onePage("0 g 200 900 1600 300 re f");
        hidden.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2048 2048] /Contents 4 0 R >>");
        root_->writeFile(std::string(kMarks) + "/hidden.pdf", hidden.bytes());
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
    // device, asking for a tint block of 2048-dot tiles.
    test_support::CommandResult printAlone(const std::vector<std::string>& extra)
    {
        const std::string queue = "tint" + std::to_string(kModel);
        const std::string uri = "socket://127.0.0.1:" + std::to_string(sim_.port()) + "?iotype=4";
        std::string error;
        EXPECT_TRUE(scheduler_->addQueue(queue, kModel, "tcpipvorna://127.0.0.1:9/", &error)) << error;
        std::vector<std::string> options = {
            "KlxpagePrintingMode=3",          "KlxpageTrustMarkSwitch=1",          "KlxpageTrustMarkPosition=2",
            "KlxpageTrustMarkTileSize=1",     "KlxpageTrustMarkBackPatternName=4", "KlxpageTrustMarkCopyResult=1",
            "KlxpageTrustMarkFile=hidden.pdf"};
        options.insert(options.end(), extra.begin(), extra.end());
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

std::unique_ptr<test_support::TempRoot> TintBlockRun::root_;
std::unique_ptr<road_scheduler::RoadScheduler> TintBlockRun::scheduler_;
fs::path TintBlockRun::pdf_;

size_t count(const std::string& text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(TintBlockRun, WhatKeepsTheTintBlockFromTheJobEndsItBeforeItsFirstByte)
{
    const std::string resources = std::string(kPageLibraries) + "/Resources/";
    const std::string ticket = resources + "Printer189.bundle/Contents/Resources/ZE C8900_Ticket.plist";
    const std::string image = resources + "TintBlockData.bundle/Contents/Resources/Clouds.raw";
    const std::string keptTicket = root_->readFile(ticket);
    const std::string keptImage = root_->readFile(image);
    ASSERT_FALSE(keptTicket.empty());
    ASSERT_FALSE(keptImage.empty());
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* expected;  // on the "ERROR:" line
    };
    const auto nothing = [] {};
    // Each row's spoil is undone by its mend; the last two are not.
    const Row rows[] = {
        {"a tint block no device prints",
         {},
         nothing,
         nothing,
         "(KlxpageTrustMarkSwitch) cannot be printed: this print mode cannot print its tint block"},
        {"no hidden text",
         {"KlxpageTrustMarkFile=gone.pdf"},
         nothing,
         nothing,
         "(KlxpageTrustMarkFile) cannot be printed: the hidden-text PDF"},
        {"a pattern the camouflage list lacks",
         {"KlxpageTrustMarkBackPatternName=9"},
         nothing,
         nothing,
         "(KlxpageTrustMarkBackPatternName) cannot be printed: the tint-block data has no usable camouflage entry"},
        {"a short camouflage image",
         {},
         [&] { root_->writeFile(image, keptImage.substr(1)); },
         [&] { root_->writeFile(image, keptImage); },
         "(KlxpageTrustMarkBackPatternName) cannot be printed: the "
         "camouflage image of background pattern 4"},
        {"no ticket",
         {},
         [&] { fs::remove(root_->path(ticket)); },
         [&] { root_->writeFile(ticket, keptTicket); },
         "(KlxpageTrustMarkSwitch) cannot be printed: the printer's tint-block ticket cannot be read"},
        {"a generator without an entry point",
         {},
         [&] { tindrel_stub::stageTindrelStub(*root_, "tindrel_stub_without_image_size"); },
         nothing,
         "(KlxpageTrustMarkSwitch) cannot be printed: the tint-block generator lacks one of its entry points "
         "(-2802)"},
        {"no generator",
         {},
         [&] { fs::remove_all(root_->path(std::string(kPageLibraries) + "/Tindrel.framework")); },
         nothing,
         "(KlxpageTrustMarkSwitch) cannot be printed: the tint-block generator Tindrel.framework cannot be "
         "loaded (-4960)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil();
        const auto run = printAlone(row.options);
        row.mend();
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(count(run.err, "ERROR:"), 1u) << run.err;
        EXPECT_NE(run.err.find(std::string("ERROR: The trust mark ") + row.expected), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("PAGE:"), std::string::npos) << run.err;
        EXPECT_EQ(sim_.connections(), 0u);
        EXPECT_EQ(sim_.received(), "");
        // The job's working folder went with it; the dialog's file stays.
        for (const auto& entry : fs::directory_iterator(root_->path(kMarks))) {
            EXPECT_EQ(entry.path().filename(), "hidden.pdf");
        }
    }
}

}  // namespace
