// Security marks on the rendering library's own road: the built filter run
// by itself in print mode 2 for the host-based set 04 colour sample, the
// installed TessaHB4's bands decoded into planes and each mark compared with
// the job's mark drawer painting it into a sheet of its own, a table trust
// pattern with the pattern tiled.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filter/security/generate_tint_block.h"
#include "filter/security/mark_transfer.h"
#include "filter/security/security.h"
#include "filter/security/trust_roads.h"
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

class LibraryRoadMarks : public FilterRoad {
protected:
    // The jobs printed on the colour form of the sample, at the pinned
    // moment; the shipped model file is back before anything can stop the
    // test.
    static std::vector<test_support::CommandResult> printOnColourForm(const std::vector<Job>& jobs)
    {
        const int model = road_document::kLibraryRoadModel;
        const std::string shipped = root_->readFile(modelFile(model));
        const std::string colour = road_document::libraryRoadModel(shipped, true);
        root_->writeFile(modelFile(model), colour);
        std::vector<test_support::CommandResult> runs;
        {
            const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
            runs = standaloneAll(jobs);
        }
        root_->writeFile(modelFile(model), shipped);
        EXPECT_FALSE(colour.empty());
        return runs;
    }
};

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

// Whether a dot of p and one of q differ by more than 2 levels in a plane.
bool planesDiffer(const ColourPage& p, int px, int py, const ColourPage& q, int qx, int qy)
{
    for (int plane = 0; plane < 4; ++plane) {
        if (std::abs(p.at(plane, px, py) - q.at(plane, qx, qy)) > 2) {
            return true;
        }
    }
    return false;
}

// The job's header options: the items of kHeaderItems, with a user and a
// host to print.
const std::vector<std::string> kHeaderOptions = {"KlxpageUserName=" + nibbles("tester75"),
                                                 "KlxpageMachineName=" + nibbles("vorna-host"),
                                                 "KlxpagePrintHeader=1",
                                                 "KlxpageHeaderLeft=2",
                                                 "KlxpageHeaderCenter=3",
                                                 "KlxpageHeaderRight=4",
                                                 "KlxpageFooterLeft=5",
                                                 "KlxpageFooterCenter=6",
                                                 "KlxpageFooterRight=2"};

// The library smooths each image it copies with raster operation 0xCC into
// a band while the job quantises its images (the sample's luminosity
// conversion 25): in the image's piece of each band, from the piece's top
// left corner, the whole 4 x 4 blocks at 600 dpi (2 x 2 at 300) whose
// luminances lie near each other take their top left pixel. The header
// items travel as such copies; the stamp (0xB8) does not.
constexpr int kQuantisingLuminosity = 25;
// Luminance in 65536ths of a level: 64 levels.
constexpr int32_t kSmoothingThreshold = 64 << 16;

enum class Block { Differs, Flat, Near };

int32_t smoothingLuminance(const uint8_t* p)
{
    return 19595 * p[0] + 38470 * p[1] + 7471 * p[2];
}

// Four luminances, top left first: near when each differs from the top left
// one by at most the threshold and those three differences differ from
// each other by at most the threshold too.
Block blockOf(int32_t tl, int32_t tr, int32_t bl, int32_t br)
{
    if (tl == tr && tl == bl && tl == br) {
        return Block::Flat;
    }
    const int32_t a = std::abs(tr - tl);
    const int32_t b = std::abs(bl - tl);
    const int32_t c = std::abs(br - tl);
    const bool near = std::max({a, b, c, std::abs(a - b), std::abs(a - c), std::abs(b - c)}) <= kSmoothingThreshold;
    return near ? Block::Near : Block::Differs;
}

// Smooths the area of the sheet (rows from the top) as the library smooths
// an image's piece of a band, in blocks of side 2 or 4.
void smoothAsTheLibrary(mark_pixels::Sheet& sheet, int32_t x0, int32_t y0, int32_t w, int32_t h, int side)
{
    const auto px = [&](int32_t x, int32_t y) {
        return sheet.rgba.data() + (size_t(y) * size_t(sheet.width) + size_t(x)) * 4;
    };
    const auto check = [&](int32_t x, int32_t y) {
        return blockOf(smoothingLuminance(px(x, y)), smoothingLuminance(px(x + 1, y)), smoothingLuminance(px(x, y + 1)),
                       smoothingLuminance(px(x + 1, y + 1)));
    };
    const auto fill = [&](int32_t x, int32_t y, int n) {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                std::copy_n(px(x, y), 4, px(x + c, y + r));
            }
        }
    };
    for (int32_t y = y0; y + side <= y0 + h; y += side) {
        for (int32_t x = x0; x + side <= x0 + w; x += side) {
            if (side == 2) {
                if (check(x, y) != Block::Differs) {
                    fill(x, y, 2);
                }
                continue;
            }
            bool joinable = true;
            for (const auto& [sx, sy] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}}) {
                const Block b = check(x + sx, y + sy);
                if (b == Block::Near) {
                    fill(x + sx, y + sy, 2);
                }
                joinable = joinable && b != Block::Differs;
            }
            if (joinable &&
                blockOf(smoothingLuminance(px(x, y)), smoothingLuminance(px(x + 2, y)),
                        smoothingLuminance(px(x, y + 2)), smoothingLuminance(px(x + 2, y + 2))) == Block::Near) {
                fill(x, y, 4);
            }
        }
    }
}

// The header items of a sheet printed as the mark pass paints them: 9
// points of black text sized through the page's matrix as floats (74 dots
// at 600 dpi), framed, placed on the layout's frame inset by the gap, each
// painted into a bitmap of its own, moved by the library's page matrix and
// smoothed as the library smooths the copy. Each item is compared in place
// within the printable area: at most 0.1 % of its dots differ by more than
// 2 levels in a plane, and none of them lies more than a dot from an edge
// of the painting.
void expectHeadersAsThePassPaintsThem(const ColourPage& printed, int model, const std::vector<std::string>& options)
{
    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    const int dpi = job->getResolution();
    const std::unique_ptr<PassHeaders> headers =
        passHeaders(*job, passScale(*job), libraryShift(job->getPDEdrawingMode()), printed.width, printed.height);
    mark_pixels::Sheet& drawn = headers->sheet;
    const int printableWidth = headers->printableWidth;
    const int printableHeight = headers->printableHeight;
    const std::vector<test_support::KLXPageSheet::Area>& items = headers->items;

    // Each item where it lies within the printable area, which cuts the
    // right-hand and bottom ones.
    const auto inside = [&](const test_support::KLXPageSheet::Area& item) {
        const int64_t x0 = std::max<int64_t>(item.x, 0);
        const int64_t y0 = std::max<int64_t>(item.y, 0);
        return test_support::KLXPageSheet::Area{
            x0, y0, int32_t(std::min<int64_t>(item.x + item.width, std::min(printableWidth, printed.width)) - x0),
            int32_t(std::min<int64_t>(item.y + item.height, std::min(printableHeight, printed.height)) - y0)};
    };
    ASSERT_EQ(job->getPDEluminosityConv(), kQuantisingLuminosity);
    // The quantisation type is the job's resolution, 300 or 600 (else none).
    const int side = dpi == 600 ? 4 : dpi == 300 ? 2 : 0;
    for (const test_support::KLXPageSheet::Area& item : items) {
        const test_support::KLXPageSheet::Area a = inside(item);
        for (int32_t y = int32_t(a.y); side != 0 && y < a.y + a.height;) {
            const int32_t end = std::min<int32_t>((y / kBandLines + 1) * kBandLines, int32_t(a.y + a.height));
            smoothAsTheLibrary(drawn, int32_t(a.x), y, a.width, end - y, side);
            y = end;
        }
    }
    const ColourPage want = standInPage(sheet_render::Raster{drawn.width, drawn.height, drawn.rgba, 4});

    for (const test_support::KLXPageSheet::Area& item : items) {
        SCOPED_TRACE(::testing::Message()
                     << "item at " << item.x << "," << item.y << " " << item.width << "x" << item.height);
        const test_support::KLXPageSheet::Area a = inside(item);
        ASSERT_GT(a.width, item.width / 2);
        ASSERT_GT(a.height, item.height / 2);
        const mark_pixels::Difference d = mark_pixels::difference(printed, want, a, planesDiffer);
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
        EXPECT_LE(d.differing * 1000, size_t(a.width) * size_t(a.height)) << d.differing << " dots differ";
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
    ASSERT_TRUE(scheduler_->addQueue("library", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error,
                                     road_scheduler::kColourFormDefaults))
        << error;
    const fs::path pdf = root_->dir() / "blank2.pdf";
    blankPages(2).write(pdf);
    std::vector<std::string> options = {"KlxpagePrintingMode=2",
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
                                        "KlxpageStampDensity=3"};
    options.insert(options.end(), kHeaderOptions.begin(), kHeaderOptions.end());
    const test_support::CommandResult run = printOnColourForm({{"library", 1, pdf, options}})[0];
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<ColourPage> sheets = decodeColourPages(recordsOf(run.out), 'H', &error);
    ASSERT_EQ(sheets.size(), 2u) << error;

    DrawnSheet drawing = StampDrawer(model, options, 2, passScale(*drawerJob(model, options, 2))).draw();
    drawing.ctx.reset();
    filter::security::toStrengthPixels({drawing.rgba.data(), drawing.width, drawing.height}, drawing.rgba.data(), 0.6f,
                                       4);
    expectSameColourMark(inkOnlyIn(sheets[0], sheets[1]), drawing.planes());

    for (const ColourPage& sheet : sheets) {
        expectHeadersAsThePassPaintsThem(sheet, model, options);
    }
}

// The six header items at 600 dpi (drawing mode 2, 20 dots of shift, the
// library smoothing its copies in 4 x 4 blocks) print as the mark pass
// paints them.
TEST_F(LibraryRoadMarks, TheHeaderItemsAt600DpiPrintAsThePassPaintsThem)
{
    const int model = road_document::kLibraryRoadModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("headers", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error,
                                     road_scheduler::kColourFormDefaults))
        << error;
    const fs::path pdf = root_->dir() / "blank1.pdf";
    blankPages(1).write(pdf);
    std::vector<std::string> options = {"KlxpagePrintingMode=2", "KlxpageResolution=2", "media=A6"};
    options.insert(options.end(), kHeaderOptions.begin(), kHeaderOptions.end());
    const test_support::CommandResult run = printOnColourForm({{"headers", 1, pdf, options}})[0];
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<ColourPage> sheets = decodeColourPages(recordsOf(run.out), 'H', &error);
    ASSERT_EQ(sheets.size(), 1u) << error;
    ASSERT_EQ(drawerJob(model, options, 2)->getResolution(), 600);
    expectHeadersAsThePassPaintsThem(sheets[0], model, options);
}

// Each kind of stamp the drawer makes (the preset text stamp, the user
// text stamp upright and turned, the PDF, PNG and JPEG pictures, the PDF
// stamp and the second-generation text stamp, single and tiled over a
// rectangle of several strips' rows, and the preset watermark), blue at
// density 3 on a blank page of the sample's colour form, prints through
// the library's own road as the transfer without alpha hands it over
// (marked pixels scaled by the density's strength): a text stamp as the
// drawer paints it, the inks' boxes laid on each other; the preset
// watermark, a picture or a second-generation stamp as the pass lays it,
// in place, moved by the library's page matrix.
// At most 0.1 % of the mark's dots differ by more than 2 levels in a plane,
// none more than a dot from an edge, and nothing is inked beyond the mark.
TEST_F(LibraryRoadMarks, EveryStampKindPrintsAsTheDrawerPaintsIt)
{
    const int model = road_document::kLibraryRoadModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("kinds", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error,
                                     road_scheduler::kColourFormDefaults))
        << error;
    const fs::path pdf = root_->dir() / "blank1.pdf";
    blankPages(1).write(pdf);
    std::vector<StampKind> kinds = stampKinds(stageStampFiles(*root_));
    // The gray pictures check the mono bitmap road's halftone.
    std::erase_if(kinds, [](const StampKind& kind) { return kind.gray; });
    const std::vector<StampKind> laid = passLaidKinds();
    kinds.insert(kinds.end(), laid.begin(), laid.end());
    std::vector<Job> jobs;
    for (const StampKind& kind : kinds) {
        jobs.push_back({"kinds", jobs.size() + 1, pdf,
                        with(with({"KlxpagePrintingMode=2", "KlxpageResolution=1", "media=A6",
                                   "KlxpageStampMarkSwitch=1", "KlxpageStampType=" + std::to_string(kind.type)},
                                  kind.options),
                             {"KlxpageStampColor=2", "KlxpageStampDensity=3"})});
    }
    const std::vector<test_support::CommandResult> runs = printOnColourForm(jobs);

    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].err;
        const std::vector<ColourPage> sheets = decodeColourPages(recordsOf(runs[i].out), 'H', &error);
        ASSERT_EQ(sheets.size(), 1u) << error;
        const ColourPage& printed = sheets[0];
        const std::vector<std::string>& options = jobs[i].options;
        const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
        const float strength = filter::security::markStrength(
            filter::security::kStampMarkKind, job->getPDEstampDensity(), job->getDependStampMarkDensityMax());
        if (!laidAsPicture(kinds[i].type)) {
            StampDrawer drawer(model, options, 2, passScale(*job));
            int printableWidth = 0;
            int printableHeight = 0;
            job->getPageSize(&printableWidth, &printableHeight);
            drawer.fitPresetTo(platform::gfx::Rect::make(0, 0, printableWidth, printableHeight));
            DrawnSheet drawing = drawer.draw();
            drawing.ctx.reset();
            filter::security::toStrengthPixels({drawing.rgba.data(), drawing.width, drawing.height},
                                               drawing.rgba.data(), strength, 4);
            expectSameColourMark(printed, drawing.planes());
            continue;
        }
        LaidMark laid = pictureAsLaid(model, options, 2, floatDotsPerPoint(job->getResolution()));
        filter::security::toStrengthPixels({laid.rgba.data(), laid.area.width, laid.area.height}, laid.rgba.data(),
                                           strength, 4);
        // The laid bitmap on a white sheet of the printed one's size, cut
        // where the library's page ends, on the printable area's last
        // column and row (the tiled stamp's page-wide strips reach it).
        const int32_t shift = libraryShift(job->getPDEdrawingMode());
        const test_support::KLXPageSheet::Area area{laid.area.x + shift, laid.area.y + shift, laid.area.width,
                                                    laid.area.height};
        int printableWidth = 0;
        int printableHeight = 0;
        job->getPageSize(&printableWidth, &printableHeight);
        const int right = std::min(printed.width, printableWidth + 1);
        const int bottom = std::min(printed.height, printableHeight + 1);
        sheet_render::Raster sheet{printed.width, printed.height,
                                   std::vector<uint8_t>(size_t(printed.width) * size_t(printed.height) * 4, 0xFF), 4};
        for (int32_t y = 0; y < area.height; ++y) {
            for (int32_t x = 0; x < area.width; ++x) {
                const int64_t px = area.x + x;
                const int64_t py = area.y + y;
                if (px >= 0 && py >= 0 && px < right && py < bottom) {
                    std::copy_n(laid.rgba.data() + (size_t(y) * size_t(area.width) + size_t(x)) * 4, 4,
                                sheet.pixels.data() + (size_t(py) * size_t(printed.width) + size_t(px)) * 4);
                }
            }
        }
        const ColourPage want = standInPage(sheet);
        const Box box = inkBox(printed.inked());
        EXPECT_GE(box.x0, area.x);
        EXPECT_GE(box.y0, area.y);
        EXPECT_LT(box.x1, area.x + area.width);
        EXPECT_LT(box.y1, area.y + area.height);
        const mark_pixels::Difference d = mark_pixels::difference(printed, want, area, planesDiffer);
        EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing << " dots differ";
    }
}

// A trust pattern through its palette, R, G, B a dot.
struct Tile {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// The pattern a job of the model with these options loads from its table;
// empty when it finds none.
Tile tableTile(int model, const std::vector<std::string>& options)
{
    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    filter::security::Security security(*job);
    unsigned char* record = nullptr;
    if (security.getTrustPattern(&record, 0) != 0) {
        return {};
    }
    const auto& r = *reinterpret_cast<const TintBlockDataImage*>(record);
    std::optional<std::vector<uint8_t>> rgb = filter::security::expandedTile(r, true);
    Tile tile = rgb ? Tile{int32_t(r.width), int32_t(r.height), std::move(*rgb)} : Tile{};
    security.releaseTrustPattern(record);
    return tile;
}

// The dots of the area that are not the tile's (through the stand-in colour
// module's formula) tiled from the area's corner, the dots of ink beyond
// the area, and the dots of ink.
struct Tiled {
    size_t wrong = 0;
    size_t strays = 0;
    size_t ink = 0;
};

Tiled compareTiled(const ColourPage& sheet, const Tile& tile, const test_support::KLXPageSheet::Area& area)
{
    std::vector<std::array<uint8_t, 4>> inks(size_t(tile.width) * size_t(tile.height));
    for (size_t i = 0; i < inks.size(); ++i) {
        inks[i] = hb_pages::standInInk(tile.rgb.data() + i * 3);
    }
    Tiled out;
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const bool inside = x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
            std::array<uint8_t, 4> want{};
            if (inside) {
                want = inks[size_t(y - area.y) % size_t(tile.height) * size_t(tile.width) +
                            size_t(x - area.x) % size_t(tile.width)];
            }
            const size_t i = size_t(y) * size_t(sheet.width) + size_t(x);
            bool same = true;
            bool inked = false;
            for (size_t p = 0; p < 4; ++p) {
                same = same && sheet.ink[p][i] == want[p];
                inked = inked || sheet.ink[p][i] != 0;
            }
            out.wrong += inside && !same ? 1 : 0;
            out.strays += !inside && inked ? 1 : 0;
            out.ink += inked ? 1 : 0;
        }
    }
    return out;
}

// A table trust pattern (the sample's own, in black) on a blank page of the
// sample's colour form, its band layer (0x200) taken away and the pattern
// let under a side's content (0x1), so that the page pass tiles it as
// index-colour images, under the page (alignment 0, copied) and
// over it (1, and-ed with the page): every dot of the printable area is the
// pattern's, tiled from the corner where the library's page matrix moves
// the sheet's origin, exactly; no ink lies beyond it.
TEST_F(LibraryRoadMarks, ATableTrustPatternPrintsAsThePatternTiled)
{
    const int model = road_document::kLibraryRoadModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("trust", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error,
                                     road_scheduler::kColourFormDefaults))
        << error;
    const fs::path pdf = root_->dir() / "blank1.pdf";
    blankPages(1).write(pdf);
    const std::string shipped = root_->readFile(modelFile(model));
    std::string colour = road_document::libraryRoadModel(shipped, true);
    const std::string bandLayer = "<key>TrustMarkSupportMode</key>\n\t<integer>520</integer>";
    const size_t at = colour.find(bandLayer);
    ASSERT_NE(at, std::string::npos);
    colour.replace(at, bandLayer.size(), "<key>TrustMarkSupportMode</key>\n\t<integer>9</integer>");
    for (const int alignment : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "alignment " << alignment);
        const std::vector<std::string> options = {"KlxpagePrintingMode=2",
                                                  "KlxpageResolution=1",
                                                  "media=A6",
                                                  "KlxpageTrustMarkSwitch=1",
                                                  "KlxpageTrustMarkColor=0",
                                                  "KlxpageTrustMarkAlignment=" + std::to_string(alignment)};
        // The shipped model file is back before anything can stop the test.
        root_->writeFile(modelFile(model), colour);
        const Tile tile = tableTile(model, options);
        const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
        const test_support::CommandResult run = standalone("trust", size_t(alignment) + 1, pdf, options);
        root_->writeFile(modelFile(model), shipped);
        ASSERT_GT(tile.width, 0);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<ColourPage> sheets = decodeColourPages(recordsOf(run.out), 'H', &error);
        ASSERT_EQ(sheets.size(), 1u) << error;
        int printableWidth = 0;
        int printableHeight = 0;
        job->getPageSize(&printableWidth, &printableHeight);
        const int32_t shift = libraryShift(job->getPDEdrawingMode());
        // The area ends with the library page's last column and row, at the
        // printable width and height.
        const Tiled tiled =
            compareTiled(sheets[0], tile, {shift, shift, printableWidth - shift + 1, printableHeight - shift + 1});
        EXPECT_EQ(tiled.wrong, 0u);
        EXPECT_EQ(tiled.strays, 0u);
        EXPECT_GT(tiled.ink, size_t(printableWidth) * size_t(printableHeight) / 8);
    }
}

// The colour page-language sample, whose tint-block ticket is the colour
// samples' one.
constexpr int kTicketModel = 189;

// A tint block of 2048-dot tiles (the sample's support mode with the
// generator's bit, 0x10, beside its band layer, 0x200; the colour form's
// ticket written for the sample's model name) under a blank A6 page at 600
// dpi (alignment 0, the job's default), in black and in trust-mark colour
// 2: the library lays it through its band layer into every band, over its
// whole page and from the page's corner, where no page matrix moves it.
// The sample's colour module gives images the blank paper's attribute, and
// the layer still goes onto the paper. Every dot of the page is the tile
// the job's generator makes, tiled, exactly, in the colours of the layer's
// table (the record's entries taken as blue, green, red, so that colour
// 2's 255, 255, 0 lays cyan), and no ink lies beyond the page.
TEST_F(LibraryRoadMarks, TheTintBlockPrintsAsItsTileTiled)
{
    const int model = road_document::kLibraryRoadModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("tint", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error,
                                     road_scheduler::kColourFormDefaults))
        << error;
    const fs::path pdf = root_->dir() / "blank1.pdf";
    blankPages(1).write(pdf);
    const std::string hidden = stageHiddenText(*root_);
    const std::string shipped = root_->readFile(modelFile(model));
    std::string colour = road_document::libraryRoadModel(shipped, true);
    const std::string bandLayer = "<key>TrustMarkSupportMode</key>\n\t<integer>520</integer>";
    const size_t at = colour.find(bandLayer);
    ASSERT_NE(at, std::string::npos);
    colour.replace(at, bandLayer.size(), "<key>TrustMarkSupportMode</key>\n\t<integer>536</integer>");
    // The colour sample's ticket under this model's name.
    const std::optional<filter::security::_TintBlockParam> sample =
        filter::security::tintBlockParamOf(*drawerJob(kTicketModel, {}, 2));
    ASSERT_TRUE(sample);
    struct Row {
        const char* name;
        int colour;                   // KlxpageTrustMarkColor
        std::array<uint8_t, 3> laid;  // R, G, B of a set bit
    };
    const Row rows[] = {
        {"black", 0, {0, 0, 0}},
        {"colour 2", 2, {0, 255, 255}},
    };
    std::vector<Job> jobs;
    std::vector<Tile> tiles;
    std::vector<test_support::KLXPageSheet::Area> pages;
    // The shipped model file is back before anything can stop the test.
    root_->writeFile(modelFile(model), colour);
    std::string ticket;
    for (const Row& row : rows) {
        jobs.push_back({"tint",
                        jobs.size() + 1,
                        pdf,
                        {"KlxpagePrintingMode=2", "KlxpageResolution=2", "media=A6", "KlxpageTrustMarkSwitch=1",
                         "KlxpageTrustMarkPosition=2", "KlxpageTrustMarkTileSize=1",
                         "KlxpageTrustMarkBackPatternName=4", "KlxpageTrustMarkCopyResult=1",
                         "KlxpageTrustMarkFile=" + hidden, "KlxpageTrustMarkColor=" + std::to_string(row.colour)}});
        const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, jobs.back().options, 2);
        const std::optional<filter::security::_TintBlockParam> param = filter::security::tintBlockParamOf(*job);
        if (param && ticket.empty()) {
            ticket = param->ticketPath;
            fs::copy_file(sample->ticketPath, ticket, fs::copy_options::overwrite_existing);
        }
        // The library's page (the decoded rows are padded beyond it): from 0
        // to the printable width and height, both included.
        int printableWidth = 0;
        int printableHeight = 0;
        job->getPageSize(&printableWidth, &printableHeight);
        pages.push_back({0, 0, printableWidth + 1, printableHeight + 1});
        PatternTile tile = tintBlockTile(*job, true);
        tiles.push_back({int32_t(tile.width), int32_t(tile.height), std::move(tile.dots)});
    }
    const std::vector<test_support::CommandResult> runs = standaloneAll(jobs);
    root_->writeFile(modelFile(model), shipped);
    if (!ticket.empty()) {
        fs::remove(ticket);
    }
    ASSERT_FALSE(ticket.empty());
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const Tile& tile = tiles[i];
        ASSERT_EQ(tile.width, 2048);
        ASSERT_EQ(tile.height, 2048);
        ASSERT_NE(std::search(tile.rgb.begin(), tile.rgb.end(), rows[i].laid.begin(), rows[i].laid.end()),
                  tile.rgb.end());
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].err;
        const std::vector<ColourPage> sheets = decodeColourPages(recordsOf(runs[i].out), 'H', &error);
        ASSERT_EQ(sheets.size(), 1u) << error;
        const ColourPage& sheet = sheets[0];
        const test_support::KLXPageSheet::Area& page = pages[i];
        ASSERT_EQ(page.height, sheet.height);
        // Larger than a tile both ways, so that the tiling shows.
        ASSERT_GT(page.width, tile.width);
        ASSERT_GT(page.height, tile.height);
        const Tiled tiled = compareTiled(sheet, tile, page);
        EXPECT_EQ(tiled.wrong, 0u);
        EXPECT_EQ(tiled.strays, 0u);
        EXPECT_GT(tiled.ink, size_t(sheet.width) * size_t(sheet.height) / 100);
    }
}

}  // namespace
