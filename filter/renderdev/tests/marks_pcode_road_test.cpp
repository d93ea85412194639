// Security marks on the p-code samples' own road: the built filter run by
// itself for the mono and the colour p-code sample, through the installed
// TessaPC2m and TessaPC2, its stream read and replayed as the printer would,
// and each mark compared with the job's mark drawer painting it as the mark
// pass paints it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter/drvdev/driver_graphics.h"
#include "filter/renderdev/vora_job.h"
#include "filter/security/mark_transfer.h"
#include "filter/security/trust_roads.h"
#include "hb_pages.h"
#include "mark_pixels.h"
#include "mark_sheets.h"
#include "mono_stream/mono_stream.h"
#include "platform/core/wall_time.h"
#include "render/core/memory.h"
#include "render/mono/colour_state.h"
#include "test_support/image_records.h"
#include "test_support/pcode_capture.h"
#include "test_support/pcode_replay.h"
#include "test_support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;
using namespace mark_sheets;

class PcodeRoadMarks : public FilterRoad {
protected:
    // The filter run by itself for a queue of the model, on a blank A6
    // page with the options, at the pinned moment.
    static test_support::CommandResult printMarks(const std::string& queue, int model,
                                                  const std::vector<std::string>& options)
    {
        std::string error;
        EXPECT_TRUE(scheduler_->addQueue(queue, model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
        const fs::path pdf = root_->dir() / (queue + ".pdf");
        blankPages(1).write(pdf);
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
        return standalone(queue, 1, pdf, options);
    }
};

constexpr int kMonoPcodeModel = 186;
constexpr int kColourPcodeModel = 165;
// The page mode the device opens colour p-code pages in.
constexpr int32_t kColourPageMode = 0;
constexpr int kBandHeight = 64;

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

// The trust pattern a job loads, one luminance byte a dot; the one-bit
// tiles set every dot that is not white (the colour sample's is gray).
struct TrustTile {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dots;
    bool inked(int64_t x, int64_t y) const
    {
        const int64_t tx = (x % width + width) % width;
        const int64_t ty = (y % height + height) % height;
        return dots[size_t(ty) * size_t(width) + size_t(tx)] != 0xFF;
    }
};

TrustTile trustTileOf(filter::job::GlobalVPParams& job)
{
    filter::security::Security security(job);
    unsigned char* record = nullptr;
    if (security.getTrustPattern(&record, 0) != 0) {
        return {};
    }
    const auto& pattern = *reinterpret_cast<const TintBlockDataImage*>(record);
    TrustTile tile{int(pattern.width), int(pattern.height), {}};
    tile.dots = filter::security::expandedTile(pattern, false).value_or(std::vector<uint8_t>{});
    security.releaseTrustPattern(record);
    return tile.dots.empty() ? TrustTile{} : tile;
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

// A header item's area within the printable area, which cuts the
// right-hand and bottom items.
test_support::KLXPageSheet::Area printableArea(const test_support::KLXPageSheet::Area& item, const PassHeaders& headers,
                                               int width, int height)
{
    const int64_t x0 = std::max<int64_t>(item.x, 0);
    const int64_t y0 = std::max<int64_t>(item.y, 0);
    const test_support::KLXPageSheet::Area inside{
        x0, y0, int32_t(std::min<int64_t>(item.x + item.width, std::min(headers.printableWidth, width)) - x0),
        int32_t(std::min<int64_t>(item.y + item.height, std::min(headers.printableHeight, height)) - y0)};
    EXPECT_GT(inside.width, item.width / 2);
    EXPECT_GT(inside.height, item.height / 2);
    return inside;
}

// Calls clear with the index of every dot of the area on a width x height
// page: what is left of the page once the header items are gone is the
// stamp.
void clearArea(const test_support::KLXPageSheet::Area& area, int width, int height,
               const std::function<void(size_t)>& clear)
{
    for (int64_t y = std::max<int64_t>(area.y, 0); y < std::min<int64_t>(area.y + area.height, height); ++y) {
        for (int64_t x = std::max<int64_t>(area.x, 0); x < std::min<int64_t>(area.x + area.width, width); ++x) {
            clear(size_t(y) * size_t(width) + size_t(x));
        }
    }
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

// The printable area of the job's page in dots, where the devices fit the
// preset text stamp.
platform::gfx::Rect printableRect(filter::job::GlobalVPParams& job)
{
    int width = 0;
    int height = 0;
    job.getPageSize(&width, &height);
    return platform::gfx::Rect::make(0, 0, width, height);
}

// The stamp of a job of the model with the options (the type's), the only
// ink left on a page of the mono p-code sample, printed as the pass paints it: as gray
// scaled by the density's strength, toned by the job's curve and
// halftoned through the model's screen at the dot's place on the page. A
// text stamp as the drawer paints it, where it fits best within a few
// dots of its ink's box (a light fringe prints no dot, which can move the
// printed box); the preset watermark, a picture or a second-generation
// stamp as the pass lays it, in place, moved by the library's page matrix,
// no ink beyond it. At most 0.1 % of the mark's dots differ, none more than
// a dot from an edge.
void expectMonoStampAsPainted(const BitPage& page, int model, const std::vector<std::string>& options, int type)
{
    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    const filter::params::DitherMatrix* screen = job->getDither();
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->width, 0);
    ASSERT_GT(screen->height, 0);
    const std::vector<uint8_t> tone = monoToneTable(*job);
    const float strength = filter::security::markStrength(filter::security::kStampMarkKind, job->getPDEstampDensity(),
                                                          job->getDependStampMarkDensityMax());
    const Box got = inkBox(page);
    ASSERT_GE(got.x1, got.x0) << "no stamp printed";
    if (laidAsPicture(type)) {
        const LaidMark laid = pictureAsLaid(model, options, 2, floatDotsPerPoint(job->getResolution()));
        const std::vector<uint8_t> grays = grayBytes(laid.rgba, laid.area.width, laid.area.height, strength, false);
        const int32_t shift = libraryShift(job->getPDEdrawingMode());
        const int64_t x0 = laid.area.x + shift;
        const int64_t y0 = laid.area.y + shift;
        EXPECT_GE(got.x0, x0);
        EXPECT_GE(got.y0, y0);
        EXPECT_LT(got.x1, x0 + laid.area.width);
        EXPECT_LT(got.y1, y0 + laid.area.height);
        // The part of the bitmap on the page.
        const test_support::KLXPageSheet::Area area{0, 0, int32_t(std::min<int64_t>(laid.area.width, page.width - x0)),
                                                    int32_t(std::min<int64_t>(laid.area.height, page.height - y0))};
        const mark_pixels::Difference d =
            halftoneDifference(page, grays, laid.area.width, laid.area.height, tone, *screen, int(x0), int(y0), area);
        EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
        return;
    }
    StampDrawer drawer(model, options, 2, passScale(*job));
    drawer.fitPresetTo(printableRect(*job));
    DrawnSheet drawing = drawer.draw();
    drawing.ctx.reset();
    const std::vector<uint8_t> grays = grayBytes(drawing.rgba, drawing.width, drawing.height, strength, false);
    BitPage marked{drawing.width, drawing.height, std::vector<uint8_t>(grays.size())};
    for (size_t i = 0; i < grays.size(); ++i) {
        marked.ink[i] = grays[i] < 255 ? 1 : 0;
    }
    const Box drawn = inkBox(marked);
    ASSERT_GE(drawn.x1, drawn.x0) << "nothing drawn";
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
    const std::vector<std::string> options = markOptions();
    const test_support::CommandResult run = printMarks("mono", model, options);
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
        passHeaders(*job, passScale(*job), libraryShift(job->getPDEdrawingMode()), page.width, page.height);
    const std::vector<uint8_t> headerGrays = grayBytes(headers->sheet.rgba, page.width, page.height, 1.0f, false);
    for (const test_support::KLXPageSheet::Area& item : headers->items) {
        SCOPED_TRACE(::testing::Message()
                     << "item at " << item.x << "," << item.y << " " << item.width << "x" << item.height);
        const test_support::KLXPageSheet::Area inside = printableArea(item, *headers, page.width, page.height);
        const mark_pixels::Difference d =
            halftoneDifference(page, headerGrays, page.width, page.height, tone, *screen, 0, 0, inside);
        EXPECT_LE(d.differing * 1000, size_t(inside.width) * size_t(inside.height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u);
        clearArea(item, page.width, page.height, [&](size_t i) { page.ink[i] = 0; });
    }

    expectMonoStampAsPainted(page, model, options, 3);
}

// The page a colour p-code stream prints, as R, G, B: its records checked
// and read, compressed image data decoded, the image records painted (R,
// G, B and a zero byte a pixel) over white.
mark_pixels::Dots colourPageOf(const std::string& out)
{
    std::string error;
    const std::optional<test_support::ColourPcodePage> read =
        test_support::readColourPcodePage(out, kColourPageMode, &error);
    if (!read) {
        ADD_FAILURE() << error;
        return {};
    }
    const test_support::ReplayedImage painted =
        test_support::replayImages(read->records, read->width, read->bands * kBandHeight, kBandHeight);
    mark_pixels::Dots page{painted.width, painted.height, std::vector<uint8_t>(painted.values.size() * 3, 0xFF)};
    for (size_t i = 0; i < painted.values.size(); ++i) {
        const int64_t v = painted.values[i];
        if (v != test_support::ReplayedImage::kUnpainted) {
            page.rgb[i * 3] = uint8_t(v >> 24);
            page.rgb[i * 3 + 1] = uint8_t(v >> 16);
            page.rgb[i * 3 + 2] = uint8_t(v >> 8);
        }
    }
    return page;
}

// A mark's RGBA painting as the transfer without alpha hands it to the
// library: unmarked pixels white, the others scaled by strength.
mark_pixels::Dots strengthDots(const std::vector<uint8_t>& rgba, int width, int height, float strength)
{
    std::vector<uint8_t> pixels(rgba.size());
    filter::security::toStrengthPixels({rgba.data(), width, height}, pixels.data(), strength, 4);
    mark_pixels::Dots dots{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        std::copy_n(pixels.begin() + ptrdiff_t(i * 4), 3, dots.rgb.begin() + ptrdiff_t(i * 3));
    }
    return dots;
}

Box inkBoxOf(const mark_pixels::Dots& dots)
{
    Box box{dots.width, dots.height, -1, -1};
    for (int y = 0; y < dots.height; ++y) {
        for (int x = 0; x < dots.width; ++x) {
            if (dots.inked(x, y)) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
            }
        }
    }
    return box;
}

// The stamp of a job of the model with the options (the type's), the only
// ink left on a page of the colour p-code sample, printed as the transfer
// without alpha makes it (marked pixels scaled by the density's strength):
// a text stamp as the drawer paints it, its ink's box the drawing's and
// laid on it; the preset watermark, a picture or a second-generation stamp
// as the pass lays it, in place, moved by the library's page matrix, no ink
// beyond it. At most 0.1 % of the mark's dots differ by more than 2 levels,
// none more than a dot from an edge.
void expectColourStampAsPainted(const mark_pixels::Dots& page, int model, const std::vector<std::string>& options,
                                int type)
{
    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    const float strength = filter::security::markStrength(filter::security::kStampMarkKind, job->getPDEstampDensity(),
                                                          job->getDependStampMarkDensityMax());
    const Box got = inkBoxOf(page);
    ASSERT_GE(got.x1, got.x0) << "no stamp printed";
    if (laidAsPicture(type)) {
        const LaidMark laid = pictureAsLaid(model, options, 2, floatDotsPerPoint(job->getResolution()));
        const int32_t shift = libraryShift(job->getPDEdrawingMode());
        const int64_t x0 = laid.area.x + shift;
        const int64_t y0 = laid.area.y + shift;
        EXPECT_GE(got.x0, x0);
        EXPECT_GE(got.y0, y0);
        EXPECT_LT(got.x1, x0 + laid.area.width);
        EXPECT_LT(got.y1, y0 + laid.area.height);
        // The part of the bitmap within the printable area, as for the
        // headers (the tiled stamp's page-wide strips reach its edge).
        const platform::gfx::Rect printable = printableRect(*job);
        const int64_t right = std::min<int64_t>(page.width, int64_t(printable.size.width));
        const int64_t bottom = std::min<int64_t>(page.height, int64_t(printable.size.height));
        const test_support::KLXPageSheet::Area area{x0, y0, int32_t(std::min<int64_t>(laid.area.width, right - x0)),
                                                    int32_t(std::min<int64_t>(laid.area.height, bottom - y0))};
        const mark_pixels::Difference d = mark_pixels::markDifference(
            page, area, strengthDots(laid.rgba, laid.area.width, laid.area.height, strength));
        EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
        return;
    }
    StampDrawer drawer(model, options, 2, passScale(*job));
    drawer.fitPresetTo(printableRect(*job));
    DrawnSheet drawing = drawer.draw();
    drawing.ctx.reset();
    const mark_pixels::Dots stamp = strengthDots(drawing.rgba, drawing.width, drawing.height, strength);
    const Box drawn = inkBoxOf(stamp);
    ASSERT_GE(drawn.x1, drawn.x0) << "nothing drawn";
    EXPECT_EQ(got.x1 - got.x0, drawn.x1 - drawn.x0);
    EXPECT_EQ(got.y1 - got.y0, drawn.y1 - drawn.y0);
    // The drawing laid on the page with the boxes' corners on each other.
    mark_pixels::Dots placed{page.width, page.height, std::vector<uint8_t>(page.rgb.size(), 0xFF)};
    for (int y = drawn.y0; y <= drawn.y1; ++y) {
        for (int x = drawn.x0; x <= drawn.x1; ++x) {
            const int px = x - drawn.x0 + got.x0;
            const int py = y - drawn.y0 + got.y0;
            if (px >= 0 && py >= 0 && px < page.width && py < page.height) {
                std::copy_n(stamp.at(x, y), 3, placed.rgb.begin() + (ptrdiff_t(py) * page.width + px) * 3);
            }
        }
    }
    const test_support::KLXPageSheet::Area area{got.x0, got.y0, std::min(drawn.x1 - drawn.x0 + 1, page.width - got.x0),
                                                std::min(drawn.y1 - drawn.y0 + 1, page.height - got.y0)};
    const mark_pixels::Difference d = mark_pixels::difference(page, placed, area);
    EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
    EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
}

// The same stamp and header items on a page of the colour p-code sample
// in colour, through TessaPC2: the stream's image records, decoded and
// painted, hold each mark's R, G and B as the transfer without alpha makes
// them (the stamp's scaled by the density's strength). The headers are
// compared in place, the stamp with its ink's box on the drawing's: at most
// 0.1 % of a mark's dots differ by more than 2 levels, none more than a dot
// from an edge.
TEST_F(PcodeRoadMarks, TheColourSamplePrintsEachMarkAsThePassPaintsIt)
{
    const int model = kColourPcodeModel;
    std::vector<std::string> options = markOptions();
    options.push_back("KlxpageColorMode=1");
    const test_support::CommandResult run = printMarks("colour", model, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    mark_pixels::Dots page = colourPageOf(run.out);
    ASSERT_GT(page.width, 0);

    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    ASSERT_EQ(job->getCurrentPrintMode(), 2);
    ASSERT_NE(job->iscurPageColor(), 0);
    const std::unique_ptr<PassHeaders> headers =
        passHeaders(*job, passScale(*job), libraryShift(job->getPDEdrawingMode()), page.width, page.height);
    const mark_pixels::Dots want = strengthDots(headers->sheet.rgba, page.width, page.height, 1.0f);
    for (const test_support::KLXPageSheet::Area& item : headers->items) {
        SCOPED_TRACE(::testing::Message()
                     << "item at " << item.x << "," << item.y << " " << item.width << "x" << item.height);
        const test_support::KLXPageSheet::Area inside = printableArea(item, *headers, page.width, page.height);
        const mark_pixels::Difference d = mark_pixels::difference(page, want, inside);
        EXPECT_LE(d.differing * 1000, size_t(inside.width) * size_t(inside.height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
        clearArea(item, page.width, page.height,
                  [&](size_t i) { std::fill_n(page.rgb.begin() + ptrdiff_t(i * 3), 3, uint8_t{0xFF}); });
    }

    expectColourStampAsPainted(page, model, options, 3);
}

// The p-code samples' table trust pattern (their shipped mode lays a
// tint block into the library's bands, which TessaPC2m cannot take: that
// job is refused) on a blank page, as one-bit image tiles on both samples
// (the colour one in colour, its image records replayed) and as a fill
// pattern on the mono one: the printed page is the pattern tiled, exactly,
// over the printable area moved by the library's page matrix (and so cut
// by as much at the library page's right and bottom edges, whose last dots
// lie at the printable width and height), and white beyond it.
// The tiles start at the area's corner; the fill pattern is the library's
// screen, in phase with its own sheet, whose origin lies half the drawing
// mode's page margin before the printed page's first dot.
TEST_F(PcodeRoadMarks, ATableTrustPatternPrintsAsThePatternTiled)
{
    struct Row {
        const char* name;
        int model;
        int32_t supportMode;  // the sample's 521 without the tint block
        bool screen;          // a fill pattern, else image tiles
    };
    const Row rows[] = {{"one-bit tiles", kMonoPcodeModel, 0x009, false},
                        {"fill pattern", kMonoPcodeModel, 0x109, true},
                        {"colour one-bit tiles", kColourPcodeModel, 0x009, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int model = row.model;
        const bool colour = model == kColourPcodeModel;
        std::vector<std::string> options = {"KlxpageResolution=1", "media=A6", "KlxpageTrustMarkSwitch=1"};
        if (colour) {
            options.push_back("KlxpageColorMode=1");
        }
        const std::string shipped = root_->readFile(modelFile(model));
        std::string edited = shipped;
        const std::string from = "<key>TrustMarkSupportMode</key>\n\t<integer>521</integer>";
        const size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, from.size(),
                       "<key>TrustMarkSupportMode</key>\n\t<integer>" + std::to_string(row.supportMode) + "</integer>");
        root_->writeFile(modelFile(model), edited);
        const test_support::CommandResult run =
            printMarks(std::string("trust") + (row.screen ? "fill" : "tiles") + std::to_string(model), model, options);
        const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
        const TrustTile tile = trustTileOf(*job);
        root_->writeFile(modelFile(model), shipped);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_GT(tile.width, 0);
        BitPage page;
        if (colour) {
            // Set bits of the one-bit records replay as black.
            const mark_pixels::Dots dots = colourPageOf(run.out);
            ASSERT_GT(dots.width, 0);
            page = {dots.width, dots.height, std::vector<uint8_t>(dots.rgb.size() / 3)};
            for (size_t i = 0; i < page.ink.size(); ++i) {
                page.ink[i] = std::max({dots.rgb[i * 3], dots.rgb[i * 3 + 1], dots.rgb[i * 3 + 2]}) < 128 ? 1 : 0;
            }
        } else {
            const mono_stream::PrintedStream printed = mono_stream::printStream(run.out, kBandHeight);
            ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
            page = {printed.width, printed.height, printed.ink};
        }

        int printableWidth = 0;
        int printableHeight = 0;
        job->getPageSize(&printableWidth, &printableHeight);
        const int32_t shift = libraryShift(job->getPDEdrawingMode());
        const int32_t origin = row.screen ? -filter::renderdev::voraPageMargin(*job) / 2 : shift;
        // The library's page ends with its last column and row at the
        // printable width and height; the tiles reach them on both roads.
        size_t wrong = 0;
        size_t ink = 0;
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                const bool inside = x >= shift && y >= shift && x <= printableWidth && y <= printableHeight;
                wrong += page.at(x, y) != (inside && tile.inked(x - origin, y - origin)) ? 1 : 0;
                ink += page.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_GT(ink, size_t(page.width) * size_t(page.height) / 8);
    }
}

// Each kind of stamp the drawer makes (the preset text stamp, the user
// text stamp upright and turned, the PDF, PNG and JPEG pictures, the PDF
// stamp and the second-generation text stamp, single and tiled over a
// rectangle of several strips' rows, and the preset watermark), blue at
// density 3, alone on a blank page of the mono p-code sample (its gray
// halftoned) and of the colour one in colour, prints as the pass paints
// it. The jobs of a sample run a few at a time.
class PcodeStampKinds : public PcodeRoadMarks, public ::testing::WithParamInterface<int> {};

TEST_P(PcodeStampKinds, EveryStampKindPrintsAsThePassPaintsIt)
{
    const int model = GetParam();
    const std::string queue = "kinds" + std::to_string(model);
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue(queue, model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
    const fs::path pdf = root_->dir() / (queue + ".pdf");
    blankPages(1).write(pdf);
    std::vector<StampKind> kinds = stampKinds(stageStampFiles(*root_));
    // The gray pictures check the mono bitmap road's halftone.
    std::erase_if(kinds, [](const StampKind& kind) { return kind.gray; });
    const std::vector<StampKind> laid = passLaidKinds();
    kinds.insert(kinds.end(), laid.begin(), laid.end());
    std::vector<Job> jobs;
    for (const StampKind& kind : kinds) {
        std::vector<std::string> colour = {"KlxpageStampColor=2", "KlxpageStampDensity=3"};
        if (model == kColourPcodeModel) {
            colour.push_back("KlxpageColorMode=1");
        }
        jobs.push_back({queue, jobs.size() + 1, pdf,
                        with(with({"KlxpageResolution=1", "media=A6", "KlxpageStampMarkSwitch=1",
                                   "KlxpageStampType=" + std::to_string(kind.type)},
                                  kind.options),
                             colour)});
    }
    const std::vector<test_support::CommandResult> runs = standaloneAll(jobs);
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].err;
        if (model == kMonoPcodeModel) {
            mono_stream::PrintedStream printed = mono_stream::printStream(runs[i].out, kBandHeight);
            ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
            expectMonoStampAsPainted(BitPage{printed.width, printed.height, std::move(printed.ink)}, model,
                                     jobs[i].options, kinds[i].type);
        } else {
            const mark_pixels::Dots page = colourPageOf(runs[i].out);
            ASSERT_GT(page.width, 0);
            expectColourStampAsPainted(page, model, jobs[i].options, kinds[i].type);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MonoAndColour, PcodeStampKinds, ::testing::Values(kMonoPcodeModel, kColourPcodeModel));

}  // namespace
