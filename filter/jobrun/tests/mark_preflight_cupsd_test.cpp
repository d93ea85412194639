// The mark pre-flight on each of the four output devices, through the
// built filter run by itself for a queue of a private scheduler (which only
// serves the sample model's PPD) with the printer simulator as its device:
// a job asking for a mark the device cannot print ends with one "ERROR:"
// line naming the mark's option and exit status 1, and the printer gets
// nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter_alone_run.h"
#include "test_support/nibble_text.h"
#include "test_support/tint_block_test_support.h"

namespace {

using test_support::nibbleText;

struct Device {
    const char* name;
    int model;
    const char* printMode;
    bool prints;  // the sample prints there at all
};

// The page-language device, the rendering-library device and the bitmap
// path, each on a sample model that reaches it. All of them draw stamps and
// headers.
const Device kDevices[] = {
    {"page-language device", 189, "KlxpagePrintingMode=3", true},
    {"rendering-library device", 165, "KlxpagePrintingMode=2", true},
    {"bitmap path", 169, "KlxpagePrintingMode=4", true},
    {"bitmap path of a set 04 model", 384, "KlxpagePrintingMode=4", false},
};

struct Mark {
    const char* name;
    std::vector<std::string> options;
    const char* option;  // named on the "ERROR:" line
};

const std::vector<std::string> kTextStamp = {"KlxpageStampMarkSwitch=1", "KlxpageStampType=3",
                                             "KlxpageStampTextString=" + nibbleText("Entwurf"),
                                             "KlxpageStampTextFontName=LiberationSans"};
const std::vector<std::string> kHeaders = {"KlxpagePrintHeader=1", "KlxpageHeaderLeft=2", "KlxpageHeaderCenter=1",
                                           "KlxpageHeaderRight=5", "KlxpageFooterLeft=1", "KlxpageFooterCenter=6",
                                           "KlxpageFooterRight=1"};

const Mark kMarks[] = {
    {"a picture stamp without its file", {"KlxpageStampMarkSwitch=1", "KlxpageStampType=4"}, "(KlxpageStamp"},
    // No model has a French pattern table: where the device lays the trust
    // pattern, the table is what is missing.
    {"a trust mark",
     {"KlxpageTrustMarkSwitch=1", "KlxpageTrustMarkLocalizeName=" + nibbleText("French")},
     "(KlxpageTrustMark"},
};

class MarkPreflightRun : public filter_alone::FilterAloneRun {
protected:
    test_support::CommandResult printAlone(int model, const std::vector<std::string>& options)
    {
        return FilterAloneRun::printAlone("marks" + std::to_string(model), model, options);
    }
};

using filter_alone::count;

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
                                      "KlxpageStampTextString=" + nibbleText("Entwurf"), "KlxpagePrintingMode=4"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(count(run.err, "ERROR:"), 1u) << run.err;
    EXPECT_NE(run.err.find("(KlxpageStampMarkSwitch) cannot be printed: this printer does not print stamp marks"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(sim_.received(), "");
}

// Each device prints a text stamp and headers: the job goes to the printer
// whole.
TEST_F(MarkPreflightRun, EachDevicePrintsAStampAndHeaders)
{
    for (const Device& device : kDevices) {
        if (!device.prints) {
            continue;
        }
        SCOPED_TRACE(device.name);
        std::vector<std::string> options = kTextStamp;
        options.insert(options.end(), kHeaders.begin(), kHeaders.end());
        options.emplace_back(device.printMode);
        const auto run = printAlone(device.model, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(count(run.err, "ERROR:"), 0u) << run.err;
        EXPECT_NE(run.err.find("PAGE:"), std::string::npos) << run.err;
        if (device.model == 189) {
            // The stamp and the three header items each go as an image of
            // their own.
            const std::string& stream = sim_.received().empty() ? run.out : sim_.received();
            EXPECT_EQ(count(stream, "scrI"), 4u) << stream.size();
        }
    }
}

// A tiling text stamp as the print dialog of the tiling-mark sample sends
// it prints: placed once the page carries it as one image of its own, over
// the page as several tiles.
TEST_F(MarkPreflightRun, ATilingTextStampPrintsPlacedOnceOrOverThePage)
{
    const std::vector<std::string> stamp = {"KlxpageStampMarkSwitch=1",
                                            "KlxpageStampMarkNo=31",
                                            "KlxpageStampType=8",
                                            "KlxpageStampTextFontName=LiberationSans",
                                            "KlxpageStampTextFontSize=36",
                                            "KlxpageStampRotateAngle=45",
                                            "KlxpageStampMarkTextEncoding=134217984",
                                            "KlxpageStampMarkAlpha=0.5",
                                            "KlxpageStampStringCount=1",
                                            "KlxpageStampDrawStringNum1=1",
                                            "KlxpageStampDrawString1=" + nibbleText("Vertraulich")};
    const struct {
        const char* name;
        std::vector<std::string> place;
        size_t fewestImages, mostImages;
    } cases[] = {
        {"no stamp", {}, 0, 0},
        {"placed once",
         {"KlxpageStampPosition=0", "KlxpageStampOriginX=100", "KlxpageStampOriginY=300", "KlxpageStampSizeWidth=220",
          "KlxpageStampSizeHeight=60", "KlxpageStampUserTextRectX=4", "KlxpageStampUserTextRectY=4",
          "KlxpageStampUserTextRectW=200", "KlxpageStampUserTextRectH=50"},
         1,
         1},
        {"over the page",
         {"KlxpageStampPosition=1", "KlxpageStampOriginX=0", "KlxpageStampOriginY=0", "KlxpageStampSizeWidth=595",
          "KlxpageStampSizeHeight=842"},
         2,
         SIZE_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"KlxpagePrintingMode=3"};
        if (!c.place.empty()) {
            options.insert(options.end(), stamp.begin(), stamp.end());
            options.insert(options.end(), c.place.begin(), c.place.end());
        }
        const auto run = printAlone(179, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(count(run.err, "ERROR:"), 0u) << run.err;
        EXPECT_NE(run.err.find("PAGE:"), std::string::npos) << run.err;
        const std::string& stream = sim_.received().empty() ? run.out : sim_.received();
        const size_t images = count(stream, "scrI");
        EXPECT_GE(images, c.fewestImages);
        EXPECT_LE(images, c.mostImages);
    }
}

constexpr char kResources[] = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/";

// A trust pattern the pre-flight cannot lay: the host-based mono sample's
// table with a zero-wide entry (its tiles would never end a row), and the
// colour p-code sample given a support mode with no road for its colour
// jobs (the one-bit fill, which only the page language's set-up registers).
// Each job ends with one "ERROR:" line naming the trust mark's option and
// exit status 1, and the printer gets nothing.
TEST_F(MarkPreflightRun, AZeroWideTileOrARoadlessModeIsRefusedBeforeTheFirstByte)
{
    const std::string table = std::string(kResources) + "Printer169.bundle/Contents/Resources/VPPTB169.tbl";
    const std::string shippedTable = root_->readFile(table);
    tintblock_test::EntrySpec entry = tintblock_test::codedEntry(5, 8, 1, 32, 32, tintblock_test::Bytes(32 * 4, 0x11));
    entry.resolution = 300;
    entry.variant = 2;
    entry.palette = {255, 255, 255, 0, 0, 0, 0, 0};
    entry.width = 0;
    const tintblock_test::Bytes container = tintblock_test::ContainerBuilder().add(entry).build();

    const std::string model = std::string(kResources) + "Printer165.bundle/Contents/Resources/Printer165.xml";
    const std::string shippedModel = root_->readFile(model);
    const std::string mode = "<key>TrustMarkSupportMode</key>\n\t<integer>521</integer>";
    std::string roadless = shippedModel;
    const size_t at = roadless.find(mode);
    ASSERT_NE(at, std::string::npos);
    roadless.replace(at, mode.size(), "<key>TrustMarkSupportMode</key>\n\t<integer>265</integer>");
    // Nothing below stops the test before the shipped files are back.
    root_->writeFile(table, std::string(container.begin(), container.end()));
    root_->writeFile(model, roadless);

    const struct {
        const char* name;
        int model;
        std::vector<std::string> options;
        const char* reason;
    } cases[] = {
        // The common library does not unpack an entry without width.
        {"a zero-wide tile on the bitmap path",
         169,
         {"KlxpagePrintingMode=4", "KlxpageResolution=1"},
         "the printer's pattern table holds a damaged pattern"},
        {"no road for a colour job on the rendering-library device",
         165,
         {"KlxpagePrintingMode=2"},
         "this printer has no road for a 1-bit pattern in a job of this colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        options.emplace_back("KlxpageTrustMarkSwitch=1");
        const auto run = printAlone(c.model, options);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(count(run.err, "ERROR:"), 1u) << run.err;
        EXPECT_NE(run.err.find("ERROR: The trust mark (KlxpageTrustMark"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("PAGE:"), std::string::npos) << run.err;
        EXPECT_EQ(sim_.connections(), 0u);
        EXPECT_EQ(sim_.received(), "");
    }
    root_->writeFile(table, shippedTable);
    root_->writeFile(model, shippedModel);
}

}  // namespace
