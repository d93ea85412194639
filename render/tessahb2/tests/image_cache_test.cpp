// TessaHB2's glyph cache through the entry points: cells turned to the
// page and numbered per slot, the refusals, the page-end release, and the
// glyphs on the sent bands under rectangular and other clips.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "page_capture.h"
#include "render/mono/bit_doubling.h"
#include "render/tessahb2/image_cache.h"

namespace {

using hb2test::CapturedJob;
using hb2test::Job;
using hb2test::kSide;
using namespace render::tessahb2;

constexpr uint16_t kBadArgument = 0xFF02;
constexpr uint16_t kNoMemory = 0xFF01;

struct Glyph {
    int16_t width;
    int16_t height;
    std::vector<uint8_t> rows;

    // Random dots, but for white columns and rows at each side (left, top,
    // right, bottom), as a glyph in its font's box.
    Glyph(int16_t w, int16_t h, uint32_t seed, std::array<int32_t, 4> white = {})
        : width(w), height(h), rows(static_cast<size_t>((w + 7) / 8 * h))
    {
        std::mt19937 random(seed);
        for (uint8_t& b : rows) {
            b = static_cast<uint8_t>(random());
        }
        // The spare bits of each row stay clear, as a caller's glyph.
        const int32_t rowBytes = (w + 7) / 8;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < rowBytes * 8; ++x) {
                if (x >= w || x < white[0] || y < white[1] || x >= w - white[2] || y >= h - white[3]) {
                    rows[static_cast<size_t>(y * rowBytes + x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
                }
            }
        }
    }
    bool dot(int32_t x, int32_t y) const { return ((rows[y * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1) != 0; }
};

bool cellDot(const _IMGCell* cell, int32_t x, int32_t y)
{
    return ((cellBits(cell)[y * ((cell->width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1) != 0;
}

uint16_t store(const Glyph& g, uint16_t slot, uint64_t h, uint16_t code = 0)
{
    return VORASetImageCache(code, g.width, g.height, 0, const_cast<uint8_t*>(g.rows.data()), slot, h);
}

// Where glyph dot (x, y) of a w x h glyph lands in the cell, by turn.
struct Turn {
    const char* name;
    vora::VORAMatrix matrix;
    bool swaps;
    float originX, originY;  // in units of w (1) or h (2)
    int32_t (*column)(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t (*row)(int32_t x, int32_t y, int32_t w, int32_t h);
};

const Turn kTurns[] = {
    {"unit",
     {1, 0, 0, 1, 0, 0},
     false,
     0,
     0,
     [](int32_t x, int32_t, int32_t, int32_t) { return x; },
     [](int32_t, int32_t y, int32_t, int32_t) { return y; }},
    {"90",
     {0, 1, -1, 0, 90, 0},
     true,
     2,
     0,
     [](int32_t, int32_t y, int32_t, int32_t h) { return h - 1 - y; },
     [](int32_t x, int32_t, int32_t, int32_t) { return x; }},
    {"180",
     {-1, 0, 0, -1, 90, 90},
     false,
     1,
     2,
     [](int32_t x, int32_t, int32_t w, int32_t) { return w - 1 - x; },
     [](int32_t, int32_t y, int32_t, int32_t h) { return h - 1 - y; }},
    {"270",
     {0, -1, 1, 0, 0, 90},
     true,
     0,
     1,
     [](int32_t, int32_t y, int32_t, int32_t) { return y; },
     [](int32_t x, int32_t, int32_t w, int32_t) { return w - 1 - x; }},
    // Any other linear part keeps the glyph as it is.
    {"scale",
     {2, 0, 0, 2, 0, 0},
     false,
     0,
     0,
     [](int32_t x, int32_t, int32_t, int32_t) { return x; },
     [](int32_t, int32_t y, int32_t, int32_t) { return y; }},
};

float originOf(float which, int16_t w, int16_t h)
{
    return which == 1 ? static_cast<float>(w) : which == 2 ? static_cast<float>(h) : 0.0f;
}

TEST(Hb2ImageCache, GlyphsAreStoredAsTheyLandOnThePage)
{
    const Glyph glyph(10, 20, 30104);
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        Job j;
        ASSERT_TRUE(j.openUnitPage());
        vora::VORAMatrix m = turn.matrix;
        ASSERT_EQ(VORASetMatrix(&m, j.handle), 0);
        ASSERT_EQ(store(glyph, 3, j.handle, 0x41), 0);
        const _IMGCell* cell = j.job()->imageCache.slots[3].cell;
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->width, turn.swaps ? 20 : 10);
        EXPECT_EQ(cell->height, turn.swaps ? 10 : 20);
        EXPECT_EQ(cell->originX, originOf(turn.originX, 10, 20));
        EXPECT_EQ(cell->originY, originOf(turn.originY, 10, 20));
        EXPECT_EQ(cell->code, 0x41u);
        int wrong = 0;
        int set = 0;
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                wrong += cellDot(cell, turn.column(x, y, 10, 20), turn.row(x, y, 10, 20)) != glyph.dot(x, y) ? 1 : 0;
                set += glyph.dot(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Nothing but the glyph's dots: the spare bits are clear.
        int cellSet = 0;
        for (int32_t y = 0; y < cell->height; ++y) {
            for (int32_t x = 0; x < (cell->width + 7) / 8 * 8; ++x) {
                cellSet += cellDot(cell, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(cellSet, set);
    }
}

// The white columns and rows around a glyph's dots, as they land on the
// page under each turn; a white glyph is blank across its width.
TEST(Hb2ImageCache, CellsKnowTheirBlankSides)
{
    // 3 white columns left, 2 rows on top, 9 columns right, 1 row below.
    Glyph glyph(20, 12, 30105, {3, 2, 9, 1});
    // Dots on every side of the rest.
    const auto set = [&](int32_t x, int32_t y) { glyph.rows[y * 3 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); };
    set(3, 5);
    set(10, 5);
    set(6, 2);
    set(6, 10);
    struct Want {
        const char* turn;
        std::array<int16_t, 4> blank;  // left, top, right, bottom
    };
    const Want wants[] = {{"unit", {3, 2, 9, 1}}, {"90", {1, 3, 2, 9}}, {"180", {9, 1, 3, 2}}, {"270", {2, 9, 1, 3}}};
    for (const Want& want : wants) {
        SCOPED_TRACE(want.turn);
        const Turn* turn = nullptr;
        for (const Turn& t : kTurns) {
            turn = std::string(t.name) == want.turn ? &t : turn;
        }
        Job j;
        ASSERT_TRUE(j.openUnitPage());
        vora::VORAMatrix m = turn->matrix;
        ASSERT_EQ(VORASetMatrix(&m, j.handle), 0);
        ASSERT_EQ(store(glyph, 3, j.handle), 0);
        const _IMGCell* cell = j.job()->imageCache.slots[3].cell;
        EXPECT_EQ((std::array<int16_t, 4>{cell->blankLeft, cell->blankTop, cell->blankRight, cell->blankBottom}),
                  want.blank);
    }
    Job j;
    ASSERT_TRUE(j.openUnitPage());
    ASSERT_EQ(store(Glyph(20, 12, 1, {20, 0, 0, 0}), 0, j.handle), 0);
    EXPECT_EQ(j.job()->imageCache.slots[0].cell->blankLeft, 20);
}

TEST(Hb2ImageCache, CellsAreNumberedPerSlotAndReleasedAtPageEnd)
{
    const Glyph glyph(9, 4, 7);
    Job j;
    ASSERT_TRUE(j.openUnitPage());
    const uint64_t h = j.handle;
    const IMGhead& head = j.job()->imageCache;
    for (const uint16_t want : {5, 37, 69}) {
        ASSERT_EQ(store(glyph, 5, h), 0);
        EXPECT_EQ(head.slots[5].cell->number, want);
    }
    EXPECT_EQ(head.slots[5].cell->next->number, 37);
    ASSERT_EQ(store(glyph, 6, h), 0);
    ASSERT_EQ(VORAClearImageCache(6, h), 0);
    // Replaced and cleared cells stay readable until the page ends.
    ASSERT_NE(head.slots[6].cell, nullptr);
    ASSERT_EQ(VORAClosePage(h), 0);
    EXPECT_EQ(head.slots[5].cell->next, nullptr);
    EXPECT_EQ(head.slots[6].cell, nullptr);
    // The slot count is fixed once the table exists.
    EXPECT_EQ(VORASetImageCacheInfo(100, h), 0);
    EXPECT_EQ(head.slotCount, 32);
    ASSERT_EQ(VORANewPage(0, h), 0);
    ASSERT_EQ(VORAPutImageCache(10, 10, 5, h), 0);
    ASSERT_EQ(store(glyph, 5, h), 0);
    EXPECT_EQ(head.slots[5].cell->number, 101);

    Job wide;
    ASSERT_NE(wide.init(), 0u);
    ASSERT_EQ(VORASetImageCacheInfo(40000, wide.handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_TRUE(VORANewPage(0, wide.handle) == 0 && VORASetMatrix(&unit, wide.handle) == 0);
    // 30000 + 40000 passes 16 bits: the number starts again at the slot.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(store(glyph, 30000, wide.handle), 0);
        EXPECT_EQ(wide.job()->imageCache.slots[30000].cell->number, 30000);
    }
}

TEST(Hb2ImageCache, BadSizesSlotsAndEmptySlotsAreRefused)
{
    const Glyph glyph(9, 4, 7);
    Job j;
    ASSERT_NE(j.init(), 0u);
    const uint64_t h = j.handle;
    EXPECT_EQ(VORASetImageCacheInfo(0, h), kBadArgument);
    EXPECT_EQ(VORAClearImageCache(3, h), 0);  // no table yet
    EXPECT_EQ(VORAClearImageCache(32, h), kBadArgument);
    EXPECT_EQ(store(glyph, 3, h), kBadArgument);  // no page
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_TRUE(VORANewPage(0, h) == 0 && VORASetMatrix(&unit, h) == 0);
    EXPECT_EQ(VORAPutImageCache(10, 10, 3, h), kBadArgument);  // no table
    uint8_t* rows = const_cast<uint8_t*>(glyph.rows.data());
    struct Bad {
        int16_t w, h;
        uint16_t slot;
        uint8_t* src;
    };
    for (const Bad bad : {Bad{-1, 4, 3, rows}, Bad{9, -4, 3, rows}, Bad{249, 4, 3, rows}, Bad{9, 249, 3, rows},
                          Bad{9, 4, 32, rows}, Bad{9, 4, 0xFFFF, rows}, Bad{9, 4, 3, nullptr}}) {
        SCOPED_TRACE(testing::Message() << bad.w << " x " << bad.h << " slot " << bad.slot);
        EXPECT_EQ(VORASetImageCache(0, bad.w, bad.h, 0, bad.src, bad.slot, h), kBadArgument);
    }
    EXPECT_EQ(j.job()->imageCache.slots, nullptr);
    std::vector<uint8_t> large(31 * 248, 0xFF);
    EXPECT_EQ(VORASetImageCache(0, 248, 248, 0, large.data(), 3, h), 0);
    // Far off the page the glyph's box saturates and misses every clip.
    EXPECT_EQ(VORAPutImageCache(INT32_MAX, INT32_MIN, 3, h), 0);
    EXPECT_EQ(VORAPutImageCache(10, 10, 4, h), kBadArgument);  // empty slot
    EXPECT_EQ(VORAPutImageCache(10, 10, 32, h), kBadArgument);
    EXPECT_EQ(VORAClearImageCache(3, h), 0);
    EXPECT_EQ(VORAPutImageCache(10, 10, 3, h), kBadArgument);
    // An empty glyph is kept and paints nothing.
    EXPECT_EQ(VORASetImageCache(0, 0, 4, 0, nullptr, 7, h), 0);
    EXPECT_EQ(VORAPutImageCache(10, 10, 7, h), 0);
    EXPECT_EQ(VORAPutImageCache(10, 10, 3, 0), kBadArgument);
}

TEST(Hb2ImageCache, PgiCellsHoldTheWidenedRows)
{
    const Glyph glyph(13, 5, 99);
    Job j;
    j.info.pgiType = 1;
    ASSERT_TRUE(j.openUnitPage());
    ASSERT_EQ(store(glyph, 2, j.handle), 0);
    const _IMGCell* cell = j.job()->imageCache.slots[2].cell;
    EXPECT_EQ(cell->width, 13);
    EXPECT_EQ(cell->height, 5);
    std::vector<uint8_t> widened(2 * glyph.rows.size());
    render::mono::doubleBits(glyph.rows.data(), glyph.rows.size(), widened.data());
    EXPECT_EQ(std::vector<uint8_t>(cellBits(cell), cellBits(cell) + widened.size()), widened);
    EXPECT_EQ(VORAPutImageCache(20, 20, 2, j.handle), 0);

    // A failed widening disables the cache and leaves nothing behind.
    hb2test::eachAllocationFailing([&] {
        Job pgi;
        pgi.info.pgiType = 1;
        if (pgi.openUnitPage()) {
            const uint16_t stored = store(glyph, 2, pgi.handle);
            EXPECT_TRUE(stored == 0 || stored == kNoMemory) << stored;
            EXPECT_EQ(pgi.job()->imageCache.enable, stored == 0 ? 1 : 0);
        }
    });
}

// The dots where the pages differ, as "x,y+" (only ours) or "x,y-".
std::string differing(const std::vector<std::vector<bool>>& ours, const std::vector<std::vector<bool>>& want)
{
    std::string out;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            if (ours[y][x] != want[y][x]) {
                out += std::to_string(x) + "," + std::to_string(y) + (ours[y][x] ? "+ " : "- ");
            }
        }
    }
    return out;
}

// Every glyph dot lands on the device dot its centre maps to, whether the
// clip is the page, a rectangle cutting the glyph or another shape.
// Whole glyphs, glyphs with white sides (painted within them) and a white
// glyph (nothing painted) land where the matrix takes them, under a
// rectangular clip cutting them or another clip.
TEST(Hb2ImageCache, PlacedGlyphsLandWhereTheMatrixTakesThem)
{
    const Glyph glyphs[] = {Glyph(11, 7, 30120), Glyph(23, 9, 30121, {5, 2, 9, 3}), Glyph(12, 6, 1, {12, 0, 0, 0})};
    const int32_t at[2] = {10, 20};
    // Through the glyphs turned by 180 and 270 degrees.
    constexpr int32_t kCut = 66;
    enum class Clip { kPage, kCuttingRectangle, kTriangle };
    for (const Turn& turn : kTurns) {
        if (std::string(turn.name) == "scale") {
            continue;
        }
        for (const auto& [clip, glyph] :
             {std::pair{Clip::kPage, glyphs[0]}, std::pair{Clip::kCuttingRectangle, glyphs[0]},
              std::pair{Clip::kTriangle, glyphs[0]}, std::pair{Clip::kPage, glyphs[1]},
              std::pair{Clip::kCuttingRectangle, glyphs[1]}, std::pair{Clip::kPage, glyphs[2]}}) {
            SCOPED_TRACE(testing::Message()
                         << turn.name << " clip " << static_cast<int>(clip) << " glyph " << glyph.width);
            CapturedJob page;
            ASSERT_TRUE(page.open());
            const uint64_t h = page.job.handle;
            vora::VORAMatrix m = turn.matrix;
            ASSERT_EQ(VORASetMatrix(&m, h), 0);
            ASSERT_EQ(store(glyph, 1, h), 0);
            vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
            ASSERT_EQ(VORASetMatrix(&unit, h), 0);
            if (clip == Clip::kCuttingRectangle) {
                ASSERT_EQ(VORARectPath(0, 0, 100, kCut, h), 0);
                ASSERT_EQ(VORAClip(0, 0, h), 0);
            } else if (clip == Clip::kTriangle) {
                // Cuts the page's far corner only, away from every glyph.
                std::vector<vora::VORAPoint> rest = {{190, 0}, {0, 190}};
                ASSERT_EQ(VORAMoveTo(0, 0, h), 0);
                ASSERT_EQ(VORALinesTo(rest.data(), 2, h), 0);
                ASSERT_EQ(VORAClip(0, 0, h), 0);
            }
            ASSERT_EQ(page.job.state()->clip.isRect, clip == Clip::kTriangle ? 0 : 1);
            ASSERT_EQ(VORASetMatrix(&m, h), 0);
            ASSERT_EQ(VORAPutImageCache(at[0], at[1], 1, h), 0);
            const auto ours = page.close();
            std::vector<std::vector<bool>> want(kSide, std::vector<bool>(kSide, false));
            for (int32_t j = 0; j < glyph.height; ++j) {
                for (int32_t i = 0; i < glyph.width; ++i) {
                    const double u = at[0] + i + 0.5;
                    const double v = at[1] + j + 0.5;
                    const auto x = static_cast<int32_t>(std::floor(m.a * u + m.c * v + m.tx));
                    const auto y = static_cast<int32_t>(std::floor(m.b * u + m.d * v + m.ty));
                    const bool kept = clip != Clip::kCuttingRectangle || y < kCut;
                    want[y][x] = glyph.dot(i, j) && kept;
                }
            }
            EXPECT_EQ(differing(ours, want), "");
        }
    }
}

TEST(Hb2ImageCache, EveryAllocationFailureIsAnsweredAndTheCacheRecovers)
{
    const Glyph glyph(11, 7, 5);
    hb2test::eachAllocationFailing([&] {
        CapturedJob page;
        if (!page.open()) {
            return;
        }
        const uint64_t h = page.job.handle;
        const uint16_t stored = store(glyph, 4, h);
        EXPECT_TRUE(stored == 0 || stored == kNoMemory) << stored;
        const uint16_t placed = VORAPutImageCache(20, 20, 4, h);
        EXPECT_TRUE(stored == 0 ? placed == 0 || placed == kNoMemory : placed == kBadArgument) << placed;
        std::vector<vora::VORAPoint> rest = {{99, 0}, {0, 99}};
        VORAMoveTo(0, 0, h);
        VORALinesTo(rest.data(), 2, h);
        if (VORAClip(0, 0, h) == 0) {
            const uint16_t drawn = VORAPutImageCache(20, 20, 4, h);
            EXPECT_TRUE(drawn == 0 || drawn == kNoMemory || (stored != 0 && drawn == kBadArgument)) << drawn;
        }
        if (VORAClosePage(h) == 0) {
            // The page's end enables a cache a failure disabled.
            EXPECT_EQ(page.job.job()->imageCache.enable, 1);
        }
    });
}

}  // namespace
