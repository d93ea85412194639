// The bitmap encoders: the unit pair's in-place and copied rows, the
// turned pairs' columns and reversed rows, the arbitrary pairs against the
// per-pixel rule, rows and columns held inside the bitmap, and the coder.

#include <gtest/gtest.h>

#include "encode_fixture.h"
#include "render/pcode/encode/image_encoders.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;
using test_support::OracleForm;

bool bit(const vora::VORAImage& image, int64_t column, int64_t row)
{
    return ((image.baseAddr[row * image.rowBytes + column / 8] >> (7 - column % 8)) & 1) != 0;
}

// A replayed bitmap pixel: 1 where set, unpainted where clear.
int64_t bitValue(const vora::VORAImage& image, int64_t column, int64_t row)
{
    return bit(image, column, row) ? 1 : test_support::ReplayedImage::kUnpainted;
}

std::vector<test_support::PcodeRecord> bitmapRecords(StreamJob& job)
{
    std::vector<test_support::PcodeRecord> out;
    for (test_support::PcodeRecord& r : writtenRecords(job)) {
        if (r.opcode == 0x83) {
            out.push_back(std::move(r));
        }
    }
    return out;
}

constexpr Page kPage{.width = 64, .bandHeight = 8, .bands = 6, .mode = 9};

// A bitmap placed at (kLeft, kTop) by the unit mapping.
constexpr int32_t kLeft = 5;
constexpr int32_t kTop = 3;

struct Unit {
    StreamJob job;
    TestImage image;

    Unit(const Page& page, int32_t w, int32_t h, int32_t state) : job(page), image(w, h, (w + 7) / 8, 1, 28)
    {
        job.dev.image = image.image;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, -kLeft * 16, -kTop * 16};
        job.dev.imageDataState = state;
    }
};

TEST(BitmapEncoders, UnitSpansPointIntoWholeRowsWhenAllowedAndCopyPiecesLeftAligned)
{
    struct Case {
        const char* name;
        int32_t state;
        int32_t x0, x1, y0, y1;
        int32_t wantState;
    };
    const int32_t w = 21;
    const int32_t h = 12;
    const Case cases[] = {
        {"whole rows, library may keep them", 1, kLeft, kLeft + w - 1, kTop + 2, kTop + 9, 2},
        {"whole rows, caller keeps them", 0, kLeft, kLeft + w - 1, kTop + 2, kTop + 9, 0},
        {"a piece of the rows", 1, kLeft + 3, kLeft + 13, kTop, kTop + 6, 1},
        {"a raster piece", 1, kLeft + 9, kLeft + 11, kTop + 4, kTop + 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit u(kPage, w, h, c.state);
        const Result r = c.y0 == c.y1 ? SetPCodeBitmapRaster(c.x0, c.x1, c.y0, &u.job.dev)
                                      : SetPCodeBitmapBlock(c.x0, c.x1, c.y0, c.y1, &u.job.dev);
        ASSERT_EQ(r, kOK);
        EXPECT_EQ(u.job.dev.imageDataState, c.wantState);
        const auto records = bitmapRecords(u.job);
        ASSERT_FALSE(records.empty());
        for (const test_support::PcodeRecord& rec : records) {
            EXPECT_EQ(rec.number("width"), c.x1 - c.x0 + 1);
        }
        const auto painted = test_support::replayImages(records, 64, 48, 8);
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                const int64_t want = inside ? bitValue(u.image.image, x - kLeft, y - kTop)
                                            : test_support::ReplayedImage::kUnpainted;
                ASSERT_EQ(painted.at(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(BitmapEncoders, UnitRowsAndColumnsOffTheBitmapTakeItsEdges)
{
    const int32_t w = 10;
    const int32_t h = 6;
    // The bitmap rows are allocated exactly, so ASan sees a row read past them.
    Unit u(kPage, w, h, 1);
    const int32_t x0 = kLeft - 2;
    ASSERT_EQ(SetPCodeBitmapBlock(x0, kLeft + w + 3, kTop - 3, kTop + h + 4, &u.job.dev), kOK);
    EXPECT_EQ(u.job.dev.imageDataState, 1) << "rows off the bitmap are copies";
    // The first and last columns are each held to the bitmap, so the record
    // holds its w columns from x0.
    const auto painted = test_support::replayImages(bitmapRecords(u.job), 64, 48, 8);
    for (int32_t y = kTop - 3; y <= kTop + h + 4; ++y) {
        const int64_t row = std::clamp(y - kTop, 0, h - 1);
        for (int32_t x = x0; x < x0 + w; ++x) {
            ASSERT_EQ(painted.at(x, y), bitValue(u.image.image, x - x0, row)) << x << "," << y;
        }
        EXPECT_EQ(painted.at(x0 + w, y), test_support::ReplayedImage::kUnpainted);
    }
}

// The turned pairs: device (x, y) to bitmap (column, row) in whole pixels
// for a bitmap placed with its corner at the device origin of the turn.
struct TurnCase {
    const char* name;
    PcodeEmitters pair;
    GDMatrix m;
    std::function<std::pair<int64_t, int64_t>(int64_t, int64_t)> source;
};

std::vector<TurnCase> turnCases(int32_t tx, int32_t ty)
{
    return {
        {"90", {SetPCode90BitmapBlock, SetPCode90BitmapRaster}, {0, 0, 0, 0, tx * 16, ty * 16},
         [=](int64_t x, int64_t y) { return std::pair{tx - y, x + ty}; }},
        {"180", {SetPCode180BitmapBlock, SetPCode180BitmapRaster}, {0, 0, 0, 0, tx * 16, ty * 16},
         [=](int64_t x, int64_t y) { return std::pair{tx - x, ty - y}; }},
        {"270", {SetPCode270BitmapBlock, SetPCode270BitmapRaster}, {0, 0, 0, 0, tx * 16, ty * 16},
         [=](int64_t x, int64_t y) { return std::pair{y + tx, ty - x}; }},
    };
}

TEST(BitmapEncoders, TurnedPairsGatherColumnsAndReversedRowsHeldInsideTheBitmap)
{
    const TestImage image(13, 11, 2, 1, 90);
    for (const int32_t bandHeight : {1, 7, 64}) {
        for (const TurnCase& t : turnCases(14, -3)) {
            SCOPED_TRACE(::testing::Message() << t.name << " band " << bandHeight);
            const Page page{.width = 64, .bandHeight = bandHeight, .bands = std::max(2, 40 / bandHeight), .mode = 9};
            StreamJob job(page);
            job.dev.image = image.image;
            job.dev.scaleMatrix = t.m;
            // A 3 x 10 block, a block reaching past the bitmap on every side, a raster.
            ASSERT_EQ(t.pair.block(4, 13, 5, 7, &job.dev), kOK);
            ASSERT_EQ(t.pair.block(20, 45, 0, 30, &job.dev), kOK);
            ASSERT_EQ(t.pair.raster(50, 60, 33, &job.dev), kOK);
            const auto records = bitmapRecords(job);
            if (bandHeight == 64) {
                ASSERT_EQ(records.front().number("width"), 10);
                ASSERT_EQ(records.front().number("height"), 3);
            }
            const auto painted = test_support::replayImages(records, 64, page.bands * bandHeight, bandHeight);
            const auto check = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t shift) {
                for (int32_t y = y0; y <= y1; ++y) {
                    for (int32_t x = x0; x <= x1; ++x) {
                        const auto [c, r] = t.source(x - shift, y);
                        const int64_t want = bitValue(image.image, std::clamp<int64_t>(c, 0, 12),
                                                      std::clamp<int64_t>(r, 0, 10));
                        ASSERT_EQ(painted.at(x, y), want) << x << "," << y;
                    }
                }
            };
            check(4, 13, 5, 7, 0);
            check(20, 45, 0, 30, 0);
            check(50, 60, 33, 33, 0);
        }
    }
}

TEST(BitmapEncoders, ArbitraryPairsReplayToTheRuleInEveryFormAndBandHeight)
{
    std::mt19937 rng(103);
    const TestImage image(29, 19, 5, 1, rng());
    constexpr int32_t kSlot = 100;
    const GDMatrix half = {65536 * 2 / 3, 0, 0, 65536 * 2 / 3, 5, -7};  // 1.5 times
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << (wide ? " 64" : " plain"));
            const Page page{.width = kSlot * static_cast<int32_t>(replayMatrices().size() + 1),
                            .bandHeight = bandHeight,
                            .bands = std::max(2, 80 / bandHeight),
                            .mode = 9};
            std::vector<Scene> scenes = slotScenes({image.image}, kSlot, page.bands * bandHeight, rng);
            const int32_t left = kSlot * static_cast<int32_t>(scenes.size());
            GDMatrix m = half;
            m.tx -= static_cast<int32_t>((int64_t{m.a} * left) >> 12);
            scenes.push_back({image.image, m, {{left, left + kSlot - 1, 0, 40, true}}});
            const PcodeEmitters pair = wide ? PcodeEmitters{SetPCodeArbitraryBitmapBlock64,
                                                            SetPCodeArbitraryBitmapRaster64}
                                            : PcodeEmitters{SetPCodeArbitraryBitmapBlock, SetPCodeArbitraryBitmapRaster};
            replayAndCheck(page, 0, pair, wide ? OracleForm::kWide : OracleForm::kPlain, scenes, bitValue);
        }
    }
}

TEST(BitmapEncoders, BlockRecordsAreRunLengthCodedOnlyInModesZeroAndOneUnderFlag2)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t flags;
        bool block;
        bool coded;
    };
    const Case cases[] = {
        {"mode 0 with the flag", 0, 0x2, true, true},   {"mode 1 with the flag", 1, 0x2, true, true},
        {"mode 2 with the flag", 2, 0x2, true, false},  {"mode 0 without it", 0, 0, true, false},
        {"a raster with the flag", 0, 0x2, false, false},
    };
    // Wide white rows code well.
    std::vector<uint8_t> zeros(8 * 40, 0);
    const vora::VORAImage blank{zeros.data(), 64, 40, 8, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamJob job(Page{.width = 64, .bandHeight = 32, .bands = 2, .flags = c.flags, .mode = c.mode});
        job.dev.image = blank;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        const PcodeEmitters kinds[] = {
            {SetPCodeBitmapBlock, SetPCodeBitmapRaster},
            {SetPCode90BitmapBlock, SetPCode90BitmapRaster},
        };
        for (const PcodeEmitters& pair : kinds) {
            ASSERT_EQ(c.block ? pair.block(0, 63, 0, 20, &job.dev) : pair.raster(0, 63, 3, &job.dev), kOK);
        }
        for (int32_t band = 0; band < job.dev.bandCount; ++band) {
            EXPECT_EQ(job.endBand(static_cast<uint16_t>(band)), kOK);
        }
        int bitmaps = 0;
        for (const auto& r : test_support::replayRecords(job.capture, c.mode, false, c.mode >= 2)) {
            if (r.opcode == 0x83) {
                ++bitmaps;
                EXPECT_EQ(r.fields.count("compressed"), c.coded ? 1u : 0u);
            }
        }
        EXPECT_GE(bitmaps, 2);
    }
}

}  // namespace

namespace {

constexpr PcodeEmitters kMask{SetPCodeMaskImageBlock, SetPCodeMaskImageRaster};
constexpr PcodeEmitters kMask64{SetPCodeMaskImageBlock64, SetPCodeMaskImageRaster64};

TEST(MaskEncoders, ReplayToTheRuleWithItsRowRepeatInEveryFormAndBandHeight)
{
    std::mt19937 rng(110);
    const TestImage image(37, 23, 6, 1, rng());
    constexpr int32_t kSlot = 100;
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << (wide ? " 64" : " plain"));
            const Page page{.width = kSlot * static_cast<int32_t>(replayMatrices().size()),
                            .bandHeight = bandHeight,
                            .bands = std::max(2, 80 / bandHeight),
                            .mode = 9};
            const std::vector<Scene> scenes = slotScenes({image.image}, kSlot, page.bands * bandHeight, rng);
            replayAndCheck(page, 0, wide ? kMask64 : kMask, wide ? OracleForm::kWide : OracleForm::kPlain, scenes,
                           bitValue, !wide);
        }
    }
}

TEST(MaskEncoders, ImagesFrom32768PixelsHighWalkInTheFX4Form)
{
    const int32_t squeeze = static_cast<int32_t>(int64_t{40000} * 65536 / 600);
    const TestImage image(8, 40000, 1, 1, 44);
    const Page page{.width = 600, .bandHeight = 2, .bands = 2, .mode = 9};
    replayAndCheck(page, 0, kMask, OracleForm::kFX4,
                   {{image.image, {0, squeeze, 65536, 0, 0, 0}, {{0, 599, 0, 1, true}, {0, 599, 2, 2, false}}}},
                   bitValue, true);
}

TEST(MaskEncoders, TenPixelsGoAsTwoPlainBytesOfType0InEveryPageMode)
{
    const std::vector<uint8_t> bits = {0xA5, 0xFF};  // 10 pixels, padding bits set
    const vora::VORAImage image{const_cast<uint8_t*>(bits.data()), 10, 1, 2, 1};
    for (const int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 1, .flags = 0x2, .mode = mode});
        job.dev.image = image;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        ASSERT_EQ(SetPCodeMaskImageRaster(0, 9, 0, &job.dev), kOK);
        EXPECT_EQ(job.endBand(0), kOK);
        int images = 0;
        for (const auto& r : test_support::replayRecords(job.capture, mode, false, mode >= 2)) {
            if (r.opcode == 0x82) {
                ++images;
                EXPECT_EQ(r.fields.count("compressed"), 0u);
                EXPECT_EQ(r.data, (std::vector<uint8_t>{0xA5, 0xC0}));
            }
        }
        EXPECT_EQ(images, 1);
    }
}

}  // namespace
