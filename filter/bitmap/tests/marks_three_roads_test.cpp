// Security marks on the three roads of the shipped samples: the colour
// page-language sample in print mode 3, the colour host-based sample on the
// bitmap path (print mode 4) and the mono p-code sample through its library
// (print mode 2). The built filter runs by itself for a private scheduler's
// queues; each stream is read back as the printer reads it (the page
// language's commands painted, the host-based bands and the p-code bands
// decoded) and the marks are found as ink where they belong. What the
// pre-flight cannot make ends the job with one "ERROR:" line before its
// first byte, on every road.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "filter/security/security.h"
#include "hb_pages.h"
#include "mark_sheets.h"
#include "mono_stream/mono_stream.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/klxpage_raster.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;
using namespace mark_sheets;

// Jobs print at 300 dpi, on A6 (1240 x 1748 dots of paper) unless they say.
struct Paper {
    int width;
    int height;
};
constexpr Paper kA6{1240, 1748};
// At 600 dpi.
constexpr Paper kA4At600{4961, 7016};
constexpr Paper kA6At600{2480, 3496};
constexpr int kBandHeight = 64;
constexpr char kMarks[] = "/tmp/VORNALaser/Stampmarks";

struct Road {
    const char* name;
    int model;
    const char* mode;
    bool marks = true;  // the model prints security marks
};
const Road kPageLanguage{"page language", 179, "KlxpagePrintingMode=3"};
const Road kBitmapPath{"bitmap path", 167, "KlxpagePrintingMode=4"};
const Road kPcode{"p-code", 186, "KlxpagePrintingMode=2"};
const Road kRoads[] = {kPageLanguage, kBitmapPath, kPcode};
// The colour host-based samples' own road: their rendering library (print
// mode 2), set 02 and set 00 bands. The set-00 sample prints no marks.
const Road kLibrary{"host-based library", 167, "KlxpagePrintingMode=2"};
const Road kSet00Library{"set-00 library", 160, "KlxpagePrintingMode=2", false};

std::string fileOption(const std::string& path)
{
    return "KlxpageStampMarkFile=" + platform::cf::fileURLFromPath(path);
}

class ThreeRoads : public FilterRoad {
protected:
    static void SetUpTestSuite()
    {
        FilterRoad::SetUpTestSuite();
        std::filesystem::create_directories(root_->path(kMarks));
        // A picture of solid black, and a PDF of the same whose page has no
        // box to fit, and a PDF past the largest stamp file (a hole).
        const std::vector<uint8_t> black(8 * 8 * 4, 0xFF);
        std::vector<uint8_t> px = black;
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = px[i + 1] = px[i + 2] = 0;
        }
        black_ = root_->path(std::string(kMarks) + "/black.png").string();
        ASSERT_TRUE(platform::gfx::writePNGFile(black_, px.data(), 8, 8, 32,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
        noBox_ = root_->path(std::string(kMarks) + "/nobox.pdf").string();
        pdf_files::onePage("0 g 0 0 10 10 re f", "0 0 0 0").write(noBox_);
        huge_ = root_->path(std::string(kMarks) + "/huge.pdf").string();
        pdf_files::onePage("0 g 0 0 10 10 re f").write(huge_);
        fs::resize_file(huge_, (uint64_t{3} << 30));
        hiddenText_ = stageHiddenText(*root_);
        blank_ = root_->dir() / "blank.pdf";
        blankPages(1).write(blank_);
        std::string error;
        for (const Road& road : {kPageLanguage, kBitmapPath, kPcode, kSet00Library}) {
            ASSERT_TRUE(scheduler_->addQueue(queueOf(road), road.model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error))
                << error;
        }
    }

    static std::string queueOf(const Road& road) { return "road" + std::to_string(road.model); }

    // The jobs on the road, four at a time, each on a blank A6 page with
    // the road's print mode, at 300 dpi and on A6 unless it says.
    static std::vector<test_support::CommandResult> print(const Road& road,
                                                          const std::vector<std::vector<std::string>>& jobs)
    {
        const auto says = [](const std::vector<std::string>& options, const std::string& key) {
            return std::any_of(options.begin(), options.end(),
                               [&](const std::string& o) { return o.rfind(key, 0) == 0; });
        };
        std::vector<Job> runs;
        for (const std::vector<std::string>& options : jobs) {
            std::vector<std::string> all = with({road.mode}, options);
            if (!says(options, "KlxpageResolution=")) {
                all.emplace_back("KlxpageResolution=1");
            }
            if (!says(options, "media=")) {
                all.emplace_back("media=A6");
            }
            runs.push_back({queueOf(road), runs.size() + 1, blank_, all});
        }
        return standaloneAll(runs);
    }

    // The first sheet as the printer puts ink on it.
    static BitPage sheetOf(const Road& road, const test_support::CommandResult& run, Paper paper = kA6)
    {
        std::string error;
        if (road.model == kPageLanguage.model) {
            const test_support::KLXPageDecoded d = test_support::decodeKLXPage(run.out);
            EXPECT_TRUE(d.ok) << d.error;
            const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(d, paper.width, paper.height);
            BitPage page{sheet.width, sheet.height, std::vector<uint8_t>(size_t(sheet.width) * sheet.height, 0)};
            for (size_t i = 0; i < page.ink.size(); ++i) {
                const uint8_t* p = &sheet.rgb[i * 3];
                page.ink[i] = std::min({p[0], p[1], p[2]}) < 128 ? 1 : 0;
            }
            return page;
        }
        if (road.model == kSet00Library.model) {
            const std::vector<ColourPage> pages = decodeColourPages00(run.out, &error);
            EXPECT_FALSE(pages.empty()) << error;
            return pages.empty() ? BitPage{} : pages[0].inked();
        }
        if (road.model == kBitmapPath.model) {
            const std::vector<ColourPage> pages = decodeColourPages(recordsOf(run.out), 'F', &error);
            EXPECT_FALSE(pages.empty()) << error;
            return pages.empty() ? BitPage{} : pages[0].inked();
        }
        mono_stream::PrintedStream printed = mono_stream::printStream(run.out, kBandHeight);
        EXPECT_TRUE(printed.errors.empty()) << printed.errors.front();
        return BitPage{printed.width, printed.height, std::move(printed.ink)};
    }

    static inline std::string black_;
    static inline std::string noBox_;
    static inline std::string huge_;
    static inline std::string hiddenText_;
    static inline fs::path blank_;
};

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

size_t inkIn(const BitPage& page, int x0, int y0, int x1, int y1)
{
    size_t n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, page.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, page.width); ++x) {
            n += page.at(x, y) ? 1 : 0;
        }
    }
    return n;
}

void expectPrinted(const test_support::CommandResult& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PAGE: 1"), std::string::npos) << run.err;
}

// A picture stamp two inches by one, a header and a footer, and the trust
// mark, each a job of its own, print on each road: the stamp as a solid
// box of its size in dots, the header's ink along the page's top left and
// the footer's along its bottom right, the trust pattern over every
// quarter of the sheet. On the page language the mark images travel coded.
// The mono p-code sample's library cannot lay the pattern its model names:
// that job ends before its first byte. The colour host-based samples print
// the same through their rendering libraries (a trust mark turns a job on
// the bitmap path into a colour one, which goes that way too); a model
// without marks refuses each job before its first byte.
TEST_F(ThreeRoads, AStampAHeaderAndATrustMarkPrintOnEachRoad)
{
    const std::vector<std::string> stamp = {
        "KlxpageStampMarkSwitch=1",  "KlxpageStampType=5",     "KlxpageStampMarkNo=40",     fileOption(black_),
        "KlxpageStampOriginX=36",    "KlxpageStampOriginY=72", "KlxpageStampSizeWidth=144", "KlxpageStampSizeHeight=72",
        "KlxpageStampRotateAngle=0", "KlxpageStampColor=1",    "KlxpageStampDensity=5"};
    const std::vector<std::string> headers = {"KlxpageUserName=" + nibbles("marks"),
                                              "KlxpagePrintHeader=1",
                                              "KlxpageHeaderLeft=2",
                                              "KlxpageHeaderCenter=1",
                                              "KlxpageHeaderRight=1",
                                              "KlxpageFooterLeft=1",
                                              "KlxpageFooterCenter=1",
                                              "KlxpageFooterRight=4"};
    const std::vector<std::string> trust = {"KlxpageTrustMarkSwitch=1",     "KlxpageTrustMarkPosition=2",
                                            "KlxpageTrustMarkTileSize=1",   "KlxpageTrustMarkBackPatternName=4",
                                            "KlxpageTrustMarkCopyResult=1", "KlxpageTrustMarkFile=" + hiddenText_};
    for (const Road& road : {kPageLanguage, kBitmapPath, kPcode, kLibrary, kSet00Library}) {
        SCOPED_TRACE(road.name);
        const std::vector<test_support::CommandResult> runs = print(road, {stamp, headers, trust});
        if (!road.marks) {
            const char* options[] = {"(KlxpageStampMarkSwitch)", "(KlxpagePrintHeader)", "(KlxpageTrustMarkSwitch)"};
            for (size_t i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(runs[i].exitCode, 1) << runs[i].err;
                EXPECT_EQ(count(runs[i].err, "ERROR:"), 1u) << runs[i].err;
                EXPECT_NE(runs[i].err.find(options[i]), std::string::npos) << runs[i].err;
                EXPECT_EQ(runs[i].out, "");
            }
            continue;
        }

        expectPrinted(runs[0]);
        const BitPage stamped = sheetOf(road, runs[0]);
        const Box box = inkBox(stamped);
        // 144 x 72 points at 300 dpi, whole dots; a picture's edge may
        // fall on a dot it half covers.
        EXPECT_NEAR(box.x1 - box.x0 + 1, 600, 2);
        EXPECT_NEAR(box.y1 - box.y0 + 1, 300, 2);
        const size_t area = size_t(box.x1 - box.x0 + 1) * size_t(box.y1 - box.y0 + 1);
        EXPECT_GE(inkIn(stamped, box.x0, box.y0, box.x1 + 1, box.y1 + 1), area * 98 / 100);
        // Half an inch and an inch in, the printable area's margin at most
        // off.
        EXPECT_NEAR(box.x0, 150, 60);
        EXPECT_NEAR(box.y0, 300, 60);
        if (road.model == kPageLanguage.model) {
            const test_support::KLXPageDecoded d = test_support::decodeKLXPage(runs[0].out);
            size_t coded = 0;
            for (const test_support::KLXPageBlock& b : d.blocks) {
                EXPECT_NE(b.mnemonic, "cu{I") << "a mark image sent uncoded";
                coded += b.mnemonic == "cr{I" && b.decoded ? 1 : 0;
            }
            EXPECT_GE(coded, 1u);
        }

        expectPrinted(runs[1]);
        const BitPage headed = sheetOf(road, runs[1]);
        const int w = headed.width;
        const int h = headed.height;
        EXPECT_GT(inkIn(headed, 0, 0, w / 2, h / 8), 100u) << "no header";
        EXPECT_GT(inkIn(headed, w / 2, h - h / 8, w, h), 100u) << "no footer";
        EXPECT_EQ(inkIn(headed, 0, h / 8, w, h - h / 8), 0u);

        if (road.model == kPcode.model) {
            EXPECT_EQ(runs[2].exitCode, 1);
            EXPECT_NE(runs[2].err.find("ERROR: The trust mark (KlxpageTrustMarkSwitch) cannot be printed"),
                      std::string::npos)
                << runs[2].err;
            EXPECT_EQ(runs[2].out, "");
            continue;
        }
        expectPrinted(runs[2]);
        const BitPage trusted = sheetOf(road, runs[2]);
        for (const auto& [qx, qy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            SCOPED_TRACE(::testing::Message() << "quarter " << qx << "," << qy);
            const int x0 = qx * trusted.width / 2;
            const int y0 = qy * trusted.height / 2;
            const size_t ink = inkIn(trusted, x0, y0, x0 + trusted.width / 2, y0 + trusted.height / 2);
            EXPECT_GT(ink, size_t(trusted.width) * size_t(trusted.height) / 400);
        }
    }
}

// A text stamp larger than the sheet at 600 dpi (three letters of 2000
// points on A4, far more than a mark image of its size may take, or a line
// of 600 characters, of which the stamp keeps 255, wider than a library
// image may be) prints the part of it the page holds, where and as large as
// the bitmap path draws it: the page language and the p-code library lay no
// less, and no page goes out without the stamp.
TEST_F(ThreeRoads, AStampLargerThanTheSheetPrintsThePartTheBitmapPathDraws)
{
    const std::vector<std::string> text = {"KlxpageResolution=2",       "KlxpageStampMarkSwitch=1",
                                           "KlxpageStampType=3",        "KlxpageStampTextFontName=LiberationSans",
                                           "KlxpageStampRotateAngle=0", "KlxpageStampColor=1",
                                           "KlxpageStampDensity=5",     "KlxpageStampOriginX=0",
                                           "KlxpageStampOriginY=0"};
    const struct {
        const char* name;
        std::vector<std::string> options;
        Paper paper;
    } stamps[] = {
        {"2000 points",
         with(text, {"KlxpageStampTextString=" + nibbles("HHH"), "KlxpageStampTextFontSize=2000", "media=A4"}),
         kA4At600},
        {"600 characters",
         with(text, {"KlxpageStampTextString=" + nibbles(std::string(600, 'M')), "KlxpageStampTextFontSize=48",
                     "KlxpageStampOriginY=200"}),
         kA6At600},
    };
    std::vector<std::vector<Box>> boxes;
    std::vector<std::vector<size_t>> inks;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        const std::vector<test_support::CommandResult> runs = print(road, {stamps[0].options, stamps[1].options});
        boxes.emplace_back();
        inks.emplace_back();
        for (size_t i = 0; i < runs.size(); ++i) {
            expectPrinted(runs[i]);
            const BitPage page = sheetOf(road, runs[i], stamps[i].paper);
            boxes.back().push_back(inkBox(page));
            inks.back().push_back(inkIn(page, 0, 0, page.width, page.height));
        }
    }
    // The roads' printable areas start up to 120 dots apart at 600 dpi.
    const size_t reference = 1;
    for (size_t r = 0; r < std::size(kRoads); ++r) {
        for (size_t i = 0; i < std::size(stamps); ++i) {
            SCOPED_TRACE(std::string(stamps[i].name) + " on the " + kRoads[r].name);
            const Box& got = boxes[r][i];
            const Box& want = boxes[reference][i];
            EXPECT_GT(inks[r][i], size_t(stamps[i].paper.width) * 20);
            EXPECT_NEAR(got.x0, want.x0, 120);
            EXPECT_NEAR(got.y0, want.y0, 120);
            EXPECT_NEAR(got.x1, want.x1, 120);
            EXPECT_NEAR(got.y1, want.y1, 120);
            EXPECT_NEAR(double(inks[r][i]), double(inks[reference][i]), 0.1 * double(inks[reference][i]));
        }
    }
}

// Each mark the pre-flight finds it cannot make ends the job on every road
// with one "ERROR:" line naming the option, and nothing reaches the
// printer: a header's user name that is not UTF-8, a footer's host name of
// characters no installed font has, a stamp of no size, one wholly off the
// paper, a PDF stamp whose page has no box, and a PDF stamp file of 3 GB,
// refused before it is read.
TEST_F(ThreeRoads, EveryMarkThatCannotBeMadeEndsTheJobBeforeItsFirstByte)
{
    const std::vector<std::string> headers = {"KlxpagePrintHeader=1", "KlxpageHeaderLeft=1", "KlxpageHeaderCenter=1",
                                              "KlxpageHeaderRight=1", "KlxpageFooterLeft=1", "KlxpageFooterCenter=1",
                                              "KlxpageFooterRight=1"};
    const std::vector<std::string> picture = {"KlxpageStampMarkSwitch=1", "KlxpageStampType=5", "KlxpageStampMarkNo=40",
                                              fileOption(black_), "KlxpageStampRotateAngle=0"};
    const std::vector<std::string> pdf = {
        "KlxpageStampMarkSwitch=1", "KlxpageStampType=7",        "KlxpageStampMarkNo=40",    "KlxpageStampOriginX=36",
        "KlxpageStampOriginY=72",   "KlxpageStampSizeWidth=144", "KlxpageStampSizeHeight=72"};
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* option;
    };
    const Case cases[] = {
        {"a header of a user name that is not UTF-8",
         with(headers, {"KlxpageUserName=" + nibbles("\xFF\xFEuser"), "KlxpageHeaderCenter=2"}),
         "(KlxpageHeaderCenter)"},
        {"a footer of a host name no font has",
         with(headers, {"KlxpageMachineName=" + nibbles("\uE000\uE001"), "KlxpageFooterLeft=3"}),
         "(KlxpageFooterLeft)"},
        {"a stamp of no size",
         with(picture, {"KlxpageStampOriginX=36", "KlxpageStampOriginY=72", "KlxpageStampSizeHeight=72"}),
         "(KlxpageStampSizeWidth)"},
        {"a stamp wholly below the paper",
         with(picture, {"KlxpageStampOriginX=36", "KlxpageStampOriginY=500", "KlxpageStampSizeWidth=144",
                        "KlxpageStampSizeHeight=72"}),
         "(KlxpageStampOriginY)"},
        {"a PDF stamp whose page has no box", with(pdf, {fileOption(noBox_)}), "(KlxpageStampMarkFile)"},
        {"a PDF stamp file of 3 GB", with(pdf, {fileOption(huge_)}), "(KlxpageStampMarkFile)"},
    };
    for (const Road& road : kRoads) {
        std::vector<std::vector<std::string>> jobs;
        for (const Case& c : cases) {
            jobs.push_back(c.options);
        }
        const std::vector<test_support::CommandResult> runs = print(road, jobs);
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " on the " + road.name);
            EXPECT_EQ(runs[i].exitCode, 1) << runs[i].err;
            EXPECT_EQ(count(runs[i].err, "ERROR:"), 1u) << runs[i].err;
            EXPECT_NE(runs[i].err.find(cases[i].option), std::string::npos) << runs[i].err;
            EXPECT_EQ(runs[i].err.find("PAGE:"), std::string::npos) << runs[i].err;
            EXPECT_EQ(runs[i].out, "");
        }
    }
}

}  // namespace
