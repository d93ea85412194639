// Security marks on the rendering library's own road: the built filter run
// by itself in print mode 2 for the host-based set 04 colour sample, the
// installed TessaHB4's bands decoded into planes and each mark compared with
// the job's mark drawer painting it into a sheet of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/security/mark_transfer.h"
#include "filter/security/security.h"
#include "hb_pages.h"
#include "mark_pixels.h"
#include "mark_sheets.h"
#include "platform/core/wall_time.h"
#include "road_document.h"
#include "sheet_render.h"
#include "test_support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;
using namespace mark_sheets;

class LibraryRoadMarks : public FilterRoad {};

// The planes of a where its ink differs from b's, blank elsewhere.
ColourPage inkOnlyIn(const ColourPage& a, const ColourPage& b)
{
    ColourPage out{a.width, a.height, {}};
    for (size_t p = 0; p < 4; ++p) {
        out.ink[p].assign(a.ink[p].size(), 0);
    }
    for (size_t i = 0; i < a.ink[0].size(); ++i) {
        bool differs = i >= b.ink[0].size();
        for (size_t p = 0; p < 4 && !differs; ++p) {
            differs = a.ink[p][i] != b.ink[p][i];
        }
        for (size_t p = 0; p < 4 && differs; ++p) {
            out.ink[p][i] = a.ink[p][i];
        }
    }
    return out;
}

// A printed mark's planes against the drawing's, their inks' boxes laid on
// each other: at most 0.1 % of the drawing's ink box differs by more than
// two levels in a plane, and no such dot lies farther than one dot from an
// edge of the drawing.
void expectSameColourMark(const ColourPage& printed, const ColourPage& drawn)
{
    const Box box = inkBox(drawn.inked());
    ASSERT_GE(box.x1, box.x0) << "nothing drawn";
    const Box got = inkBox(printed.inked());
    ASSERT_GE(got.x1, got.x0) << "nothing printed";
    const Comparison c = compareColour(printed, drawn, 0);
    const double area = double(box.x1 - box.x0 + 1) * double(box.y1 - box.y0 + 1);
    EXPECT_LE(c.differing * double(drawn.width) * double(drawn.height), 0.001 * area)
        << "printed box " << got.x0 << "," << got.y0 << "-" << got.x1 << "," << got.y1 << ", drawn " << box.x0 << ","
        << box.y0 << "-" << box.x1 << "," << box.y1;
    EXPECT_EQ(c.farFromEdge, 0);
}

// A6 is 419.53 points high: the job's 420-point pages are fitted to it, and
// the page's matrix carries that scale into the mark's font size.
constexpr double kA6Fit = 419.53 / 420;

// The library's page matrix moves all the filter draws by the drawing
// mode's shift: 10 dots in the sample's drawing mode 1.
constexpr int kDrawingMode = 1;
constexpr int32_t kLibraryShift = 10;

// The header items of a sheet printed as the mark pass paints them: 9
// points of black text sized through the page's matrix as floats (74 dots
// at 600 dpi), framed, placed on the layout's frame inset by the gap, each
// painted into a bitmap of its own, moved by the library's page matrix.
// Each item is compared in place within the printable area, which cuts
// the right-hand and bottom ones: no dot differing by more than 2 levels
// in a plane lies more than a dot from an edge of the painting, and at
// most 0.1 % of the dots differ by more than a quarter of full ink. (The
// library's copy of the bitmap leaves 2 to 6 % of the dots, all on the
// glyphs' fringes, up to a quarter off.)
void expectHeadersAsThePassPaintsThem(const ColourPage& printed, int model, const std::vector<std::string>& options)
{
    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    ASSERT_EQ(job->getPDEdrawingMode(), kDrawingMode);
    const std::unique_ptr<PassHeaders> headers =
        passHeaders(*job, kA6Fit, kLibraryShift, printed.width, printed.height);
    const mark_pixels::Sheet& drawn = headers->sheet;
    const int printableWidth = headers->printableWidth;
    const int printableHeight = headers->printableHeight;
    const std::vector<test_support::KLXPageSheet::Area>& items = headers->items;
    const ColourPage want = standInPage(sheet_render::Raster{drawn.width, drawn.height, drawn.rgba, 4});

    const auto differsBy = [](int levels) {
        return [levels](const ColourPage& a, int ax, int ay, const ColourPage& b, int bx, int by) {
            for (int p = 0; p < 4; ++p) {
                if (std::abs(a.at(p, ax, ay) - b.at(p, bx, by)) > levels) {
                    return true;
                }
            }
            return false;
        };
    };
    for (const test_support::KLXPageSheet::Area& item : items) {
        SCOPED_TRACE(::testing::Message()
                     << "item at " << item.x << "," << item.y << " " << item.width << "x" << item.height);
        const int64_t x0 = std::max<int64_t>(item.x, 0);
        const int64_t y0 = std::max<int64_t>(item.y, 0);
        const test_support::KLXPageSheet::Area inside{
            x0, y0, int32_t(std::min<int64_t>(item.x + item.width, std::min(printableWidth, printed.width)) - x0),
            int32_t(std::min<int64_t>(item.y + item.height, std::min(printableHeight, printed.height)) - y0)};
        ASSERT_GT(inside.width, item.width / 2);
        ASSERT_GT(inside.height, item.height / 2);
        const size_t dots = size_t(inside.width) * size_t(inside.height);
        const mark_pixels::Difference d = mark_pixels::difference(printed, want, inside, differsBy(2));
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
        const mark_pixels::Difference far = mark_pixels::difference(printed, want, inside, differsBy(64));
        EXPECT_LE(far.differing * 1000, dots) << far.differing << " dots differ by more than a quarter of full ink";
    }
}

// A user text stamp on the first of two blank pages (48 points, upright,
// blue at density 3) prints, through the library's own road and its bands,
// as the drawer paints it: the first sheet's planes where they differ from
// the second's are the stand-in colour module's planes of the drawing. The
// sample blends without a per-pixel alpha, so the transfer scales the
// drawing's marked pixels by the density's strength, 3 of the model's 5.
// The six header and footer items, one of each kind, print on both sheets
// as the mark pass paints them.
TEST_F(LibraryRoadMarks, TheUserTextStampPrintsAsTheDrawerPaintsIt)
{
    const int model = road_document::kLibraryRoadModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("library", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
    const fs::path pdf = root_->dir() / "blank2.pdf";
    blankPages(2).write(pdf);
    const std::vector<std::string> options = {"KlxpagePrintingMode=2",
                                              "KlxpageResolution=1",
                                              "media=A6",
                                              "KlxpageStampMarkSwitch=1",
                                              "KlxpageStampType=3",
                                              "KlxpageStampTextString=" + nibbles("Vorna 75"),
                                              "KlxpageStampTextFontName=LiberationSans",
                                              "KlxpageStampTextFontSize=48",
                                              "KlxpageStampOriginX=36",
                                              "KlxpageStampOriginY=150",
                                              "KlxpageStampRotateAngle=0",
                                              "KlxpageStampOnlyOne=1",
                                              "KlxpageStampColor=2",
                                              "KlxpageStampDensity=3",
                                              "KlxpageUserName=" + nibbles("tester75"),
                                              "KlxpageMachineName=" + nibbles("vorna-host"),
                                              "KlxpagePrintHeader=1",
                                              "KlxpageHeaderLeft=2",
                                              "KlxpageHeaderCenter=3",
                                              "KlxpageHeaderRight=4",
                                              "KlxpageFooterLeft=5",
                                              "KlxpageFooterCenter=6",
                                              "KlxpageFooterRight=2"};
    // The colour form of the sample; the shipped model file is back before
    // anything can stop the test.
    const std::string shipped = root_->readFile(modelFile(model));
    const std::string colour = road_document::libraryRoadModel(shipped, true);
    root_->writeFile(modelFile(model), colour);
    const test_support::CommandResult run = [&] {
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
        return standalone("library", 1, pdf, options);
    }();
    root_->writeFile(modelFile(model), shipped);
    ASSERT_FALSE(colour.empty());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<ColourPage> sheets = decodeColourPages(recordsOf(run.out), 'H', &error);
    ASSERT_EQ(sheets.size(), 2u) << error;

    DrawnSheet drawing = StampDrawer(model, options, 2, kA6Fit).draw();
    drawing.ctx.reset();
    filter::security::toStrengthPixels({drawing.rgba.data(), drawing.width, drawing.height}, drawing.rgba.data(), 0.6f,
                                       4);
    expectSameColourMark(inkOnlyIn(sheets[0], sheets[1]), drawing.planes());

    for (const ColourPage& sheet : sheets) {
        expectHeadersAsThePassPaintsThem(sheet, model, options);
    }
}

}  // namespace
