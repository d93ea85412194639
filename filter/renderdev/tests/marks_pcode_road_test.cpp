// Security marks on the p-code samples' own road: the built filter run by
// itself for the mono and the colour p-code sample, through the installed
// TessaPC2m and TessaPC2, its stream read and replayed as the printer would,
// and each mark compared with the job's mark drawer painting it as the mark
// pass paints it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/drvdev/driver_graphics.h"
#include "filter/renderdev/vora_job.h"
#include "filter/security/mark_transfer.h"
#include "hb_pages.h"
#include "mark_pixels.h"
#include "mark_sheets.h"
#include "mono_stream/mono_stream.h"
#include "platform/core/wall_time.h"
#include "render/core/memory.h"
#include "render/mono/colour_state.h"
#include "test_support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;
using namespace mark_sheets;

class PcodeRoadMarks : public FilterRoad {};

constexpr int kMonoPcodeModel = 186;
constexpr int kBandHeight = 64;

// A6 is 419.53 points high: the job's 420-point pages are fitted to it, and
// the page's matrix carries that scale into the marks' font sizes.
constexpr double kA6Fit = 419.53 / 420;

// The library's page matrix moves all the filter draws by the drawing
// mode's shift.
int32_t libraryShift(int drawingMode)
{
    return drawingMode == 1 ? 10 : drawingMode == 2 ? 20 : 40;
}

std::vector<std::string> markOptions()
{
    return {"KlxpageResolution=1",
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
}

// The mono library's tone table for a page of the job as the device sets
// it: the halftone brightness adjustment's curve (the neutral row for none)
// over the job record's gamma table, built by the library's own rule.
std::vector<uint8_t> monoToneTable(filter::job::GlobalVPParams& job)
{
    using namespace filter::drvdev;
    const int r = filter::renderdev::voraResolutionClass(job);
    const filter::renderdev::VoraGammaChoice choice = filter::renderdev::voraGammaChoice(job, r, false);
    std::vector<uint8_t> gamma = job.dependEnv().getGammaDataTable();
    uint8_t* jobTable = nullptr;
    if (r != 1200 && choice.table != filter::renderdev::kNoGammaTable &&
        gamma.size() >= (size_t(choice.table) + 1) * 256) {
        jobTable = gamma.data() + size_t(choice.table) * 256;
    }
    int adjust = job.getPDEHalftoneBrightnessAdjust();
    if (adjust < 1 || adjust > kGammaRows) {
        adjust = kNeutralGammaAdjust;
    }
    const float* row = job.getGammaTable() + (adjust - 1) * kGammaRowLength;
    vora::VORAPoint points[4];
    for (int i = 0; i < 4; ++i) {
        points[i] = {int32_t(row[i] * 255.0), int32_t(row[i + 4] * 255.0)};
    }
    render::mono::gstate gs{};
    render::mono::device dev{};
    EXPECT_EQ(render::mono::SetColorCorrection(&gs, &dev, points, jobTable), render::kOK);
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) {
        table[size_t(i)] = gs.toneTable != nullptr ? gs.toneTable[i] : uint8_t(i);
    }
    if (gs.toneOwner == gs.level) {
        render::VORAMem_Free(gs.toneTable);
    }
    return table;
}

// Gray bytes (255 white) halftoned as the mono library halftones an image:
// a dot where the level is at most the screen's threshold at the dot's
// place on the page, thresholds held to 254. (x0, y0) is the grays' place.
BitPage halftoned(const std::vector<uint8_t>& grays, int width, int height, const std::vector<uint8_t>& tone,
                  const filter::params::DitherMatrix& screen, int x0, int y0)
{
    BitPage out{width, height, std::vector<uint8_t>(grays.size(), 0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = ((x + x0) % screen.width + screen.width) % screen.width;
            const int sy = ((y + y0) % screen.height + screen.height) % screen.height;
            const uint8_t t = std::min<uint8_t>(screen.cells[size_t(sy) * size_t(screen.width) + size_t(sx)], 254);
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            out.ink[i] = tone[grays[i]] <= t ? 1 : 0;
        }
    }
    return out;
}

std::vector<uint8_t> grayBytes(const std::vector<uint8_t>& rgba, int width, int height, float strength, bool threshold)
{
    std::vector<uint8_t> grays(size_t(width) * size_t(height));
    filter::security::toGrayBytes({rgba.data(), width, height}, grays.data(), strength, threshold);
    return grays;
}

// The dots of a gray picture whose neighbours within a dot are not all of
// its level: where the picture's edges lie.
bool onEdge(const std::vector<uint8_t>& grays, int width, int height, int x, int y)
{
    const uint8_t level = grays[size_t(y) * size_t(width) + size_t(x)];
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
            if (grays[size_t(ny) * size_t(width) + size_t(nx)] != level) {
                return true;
            }
        }
    }
    return false;
}

// A printed halftoned mark against the grays it was made of, placed with
// (x0, y0) on the page: the dots of the area (in the grays' own place)
// that differ from the grays halftoned there, and those of them that lie
// more than a dot from an edge of the grays.
mark_pixels::Difference halftoneDifference(const BitPage& printed, const std::vector<uint8_t>& grays, int width,
                                           int height, const std::vector<uint8_t>& tone,
                                           const filter::params::DitherMatrix& screen, int x0, int y0,
                                           const test_support::KLXPageSheet::Area& area)
{
    const BitPage want = halftoned(grays, width, height, tone, screen, x0, y0);
    mark_pixels::Difference d;
    for (int y = int(area.y); y < int(area.y) + area.height; ++y) {
        for (int x = int(area.x); x < int(area.x) + area.width; ++x) {
            if (printed.at(x + x0, y + y0) == want.at(x, y)) {
                continue;
            }
            ++d.differing;
            d.awayFromEdges += onEdge(grays, width, height, x, y) ? 0 : 1;
        }
    }
    return d;
}

// A user text stamp (48 points, upright, blue at density 3 of the model's
// 5) and the six header and footer items, one of each kind, on a page of
// the mono p-code sample in its default print mode, through TessaPC2m. The
// stream is read and replayed as the printer reads it; each mark prints as
// the pass paints it, as gray (the stamp's scaled by the density's
// strength), toned by the job's curve and halftoned through the model's
// screen at the dot's place on the page. The headers are compared in place
// (the library's page matrix moving them by the drawing mode's shift) and
// within the printable area, the stamp where it fits best: at most 0.1 %
// of a mark's dots differ, none more than a dot from an edge.
TEST_F(PcodeRoadMarks, TheMonoSamplePrintsEachMarkAsThePassPaintsIt)
{
    const int model = kMonoPcodeModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("mono", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
    const fs::path pdf = root_->dir() / "blank1.pdf";
    blankPages(1).write(pdf);
    const std::vector<std::string> options = markOptions();
    const test_support::CommandResult run = [&] {
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
        return standalone("mono", 1, pdf, options);
    }();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    mono_stream::PrintedStream printed = mono_stream::printStream(run.out, kBandHeight);
    ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
    BitPage page{printed.width, printed.height, std::move(printed.ink)};

    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    ASSERT_EQ(job->getCurrentPrintMode(), 2);
    const filter::params::DitherMatrix* screen = job->getDither();
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->width, 0);
    ASSERT_GT(screen->height, 0);
    const std::vector<uint8_t> tone = monoToneTable(*job);
    const std::unique_ptr<PassHeaders> headers =
        passHeaders(*job, kA6Fit, libraryShift(job->getPDEdrawingMode()), page.width, page.height);
    const std::vector<uint8_t> headerGrays = grayBytes(headers->sheet.rgba, page.width, page.height, 1.0f, false);
    for (const test_support::KLXPageSheet::Area& item : headers->items) {
        SCOPED_TRACE(::testing::Message()
                     << "item at " << item.x << "," << item.y << " " << item.width << "x" << item.height);
        const int64_t x0 = std::max<int64_t>(item.x, 0);
        const int64_t y0 = std::max<int64_t>(item.y, 0);
        const test_support::KLXPageSheet::Area inside{
            x0, y0, int32_t(std::min<int64_t>(item.x + item.width, std::min(headers->printableWidth, page.width)) - x0),
            int32_t(std::min<int64_t>(item.y + item.height, std::min(headers->printableHeight, page.height)) - y0)};
        ASSERT_GT(inside.width, item.width / 2);
        ASSERT_GT(inside.height, item.height / 2);
        const mark_pixels::Difference d =
            halftoneDifference(page, headerGrays, page.width, page.height, tone, *screen, 0, 0, inside);
        EXPECT_LE(d.differing * 1000, size_t(inside.width) * size_t(inside.height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u);
        // What is left of the page is the stamp.
        for (int y = int(y0); y < std::min<int64_t>(item.y + item.height, page.height); ++y) {
            for (int x = int(x0); x < std::min<int64_t>(item.x + item.width, page.width); ++x) {
                page.ink[size_t(y) * size_t(page.width) + size_t(x)] = 0;
            }
        }
    }

    DrawnSheet drawing = StampDrawer(model, options, 2, kA6Fit).draw();
    drawing.ctx.reset();
    const float strength = filter::security::markStrength(filter::security::kStampMarkKind, job->getPDEstampDensity(),
                                                          job->getDependStampMarkDensityMax());
    const std::vector<uint8_t> grays = grayBytes(drawing.rgba, drawing.width, drawing.height, strength, false);
    BitPage marked{drawing.width, drawing.height, std::vector<uint8_t>(grays.size())};
    for (size_t i = 0; i < grays.size(); ++i) {
        marked.ink[i] = grays[i] < 255 ? 1 : 0;
    }
    const Box drawn = inkBox(marked);
    const Box got = inkBox(page);
    ASSERT_GE(drawn.x1, drawn.x0) << "nothing drawn";
    ASSERT_GE(got.x1, got.x0) << "no stamp printed";
    // The stamp's place: its printed ink's box against the drawing's, then
    // the offset within a few dots that fits best (a light fringe prints no
    // dot, which can move the printed box).
    const test_support::KLXPageSheet::Area area{drawn.x0, drawn.y0, drawn.x1 - drawn.x0 + 1, drawn.y1 - drawn.y0 + 1};
    mark_pixels::Difference best{SIZE_MAX, SIZE_MAX};
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const mark_pixels::Difference d =
                halftoneDifference(page, grays, drawing.width, drawing.height, tone, *screen, got.x0 - drawn.x0 + dx,
                                   got.y0 - drawn.y0 + dy, area);
            if (d.differing < best.differing) {
                best = d;
            }
        }
    }
    EXPECT_LE(best.differing * 1000, size_t(area.width) * size_t(area.height)) << best.differing << " dots differ";
    EXPECT_EQ(best.awayFromEdges, 0u) << best.differing << " dots differ";
}

}  // namespace
