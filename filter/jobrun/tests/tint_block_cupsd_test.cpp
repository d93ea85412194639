// The tint block through the built filter, run by itself for a queue of a
// private scheduler (which only serves the sample model's PPD) with the
// printer simulator as its device: whatever keeps the tint block from being
// made (no generator, a generator without an entry point, no ticket, no
// camouflage entry or image, no hidden text) ends the job with one "ERROR:"
// line naming it, exit status 1 and nothing at the printer; so does a tint
// block no device of this build can print.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "filter_alone_run.h"
#include "test_support/klxpage_decoder.h"
#include "tindrel_stub/stage_tindrel_stub.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarks = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
// The colour page-language sample with tint blocks.
constexpr int kModel = 189;

class TintBlockRun : public filter_alone::FilterAloneRun {
protected:
    static void SetUpTestSuite()
    {
        FilterAloneRun::SetUpTestSuite();
        // The dialog's hidden text: a 2048-point square, as for tiles of
        // size 1.
        pdf_files::PdfBuilder hidden = pdf_files::onePage("0 g 200 900 1600 300 re f");
        hidden.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2048 2048] /Contents 4 0 R >>");
        root_->writeFile(std::string(kMarks) + "/hidden.pdf", hidden.bytes());
    }

    // The filter run alone for the model's queue, asking for a tint block of
    // 2048-dot tiles aligned as the expectations say (the queue's default
    // alignment is another).
    test_support::CommandResult printAlone(const std::vector<std::string>& extra)
    {
        std::vector<std::string> options = {
            "KlxpagePrintingMode=3",           "KlxpageTrustMarkSwitch=1",          "KlxpageTrustMarkPosition=2",
            "KlxpageTrustMarkTileSize=1",      "KlxpageTrustMarkBackPatternName=4", "KlxpageTrustMarkCopyResult=1",
            "KlxpageTrustMarkFile=hidden.pdf", "KlxpageTrustMarkAlignment=0"};
        options.insert(options.end(), extra.begin(), extra.end());
        return FilterAloneRun::printAlone("tint" + std::to_string(kModel), kModel, options);
    }
};

using filter_alone::count;

// The page-language device prints the tint block it was given (first: the
// runs below spoil the generator for good).
TEST_F(TintBlockRun, ThePageLanguageDevicePrintsTheTintBlock)
{
    const auto run = printAlone({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(count(run.err, "ERROR:"), 0u) << run.err;
    EXPECT_NE(run.err.find("PAGE:"), std::string::npos) << run.err;
    const std::string& stream = sim_.received().empty() ? run.out : sim_.received();
    const auto d = test_support::decodeKLXPage(stream);
    ASSERT_TRUE(d.ok) << d.error;
    // A colour job: the page set-up registers the 2048-dot one-bit tile for
    // every page, with the tint-block form's nine parameters.
    std::vector<std::string> patterns;
    std::vector<std::string> watermarks;
    for (const std::string& line : d.lines) {
        if (line.rfind("sp{E ", 0) == 0) {
            patterns.push_back(line);
        } else if (line.rfind("awmG ", 0) == 0) {
            watermarks.push_back(line);
        }
    }
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_NE(patterns[0].find(";0;0;2048;2048;5 ["), std::string::npos) << patterns[0];
    ASSERT_EQ(watermarks.size(), 1u);
    EXPECT_EQ(watermarks[0].rfind("awmG 1;3;0;0;", 0), 0u) << watermarks[0];
    EXPECT_EQ(count(watermarks[0], ";"), 8u) << watermarks[0];
    const auto block = std::find_if(d.blocks.begin(), d.blocks.end(),
                                    [](const test_support::KLXPageBlock& b) { return b.mnemonic == "sp{E"; });
    ASSERT_NE(block, d.blocks.end());
    ASSERT_TRUE(block->decoded);
    EXPECT_EQ(block->data.size(), 2048u / 8 * 2048);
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
