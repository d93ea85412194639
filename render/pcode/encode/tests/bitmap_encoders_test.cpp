// The 1-bit encoders and the pre-rotated road: the unit bitmap pair's
// in-place and copied rows, the turned pairs' columns and reversed rows, the
// arbitrary and mask pairs against the per-pixel rule, rows and columns held
// inside the bitmap, the coder; every walk of the placed mask and colour
// pairs across bands, their named cases, codes and refusals.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "encode_fixture.h"
#include "render/pcode/encode/image_encoders.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"
#include "test_support/run_command.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;
using test_support::OracleForm;

bool bit(const vora::VORAImage& image, int64_t column, int64_t row)
{
    // Bits are packed with the leftmost pixel in the highest bit, and rows are rowBytes apart
    // rather than width / 8. Column 10 is in byte 1 of its row, shifted down by 7 - 2 = 5. There
    // is no range check, so callers must hold column and row inside the buffer first.
    return ((image.baseAddr[row * image.rowBytes + column / 8] >> (7 - column % 8)) & 1) != 0;
}

// A replayed bitmap pixel: 1 where set, unpainted where clear.
int64_t bitValue(const vora::VORAImage& image, int64_t column, int64_t row)
{
    // A clear bit paints nothing, so it reads back exactly like a pixel no record touched. Tests
    // that need to see the extent of a record must therefore check its width or height as well.
    return bit(image, column, row) ? 1 : test_support::ReplayedImage::kUnpainted;
}

std::vector<test_support::PcodeRecord> bitmapRecords(StreamJob& job)
{
    // Keeps the 0x83 records in the order writtenRecords gives them and drops the rest, so the
    // replays below see the 1-bit records alone. Each kept record is moved out, not copied.
    std::vector<test_support::PcodeRecord> out;
    for (test_support::PcodeRecord& r : writtenRecords(job)) {
        if (r.opcode == 0x83) {
            out.push_back(std::move(r));
        }
    }
    return out;
}

// Bands of 8 rows times 6 give a page 64 wide and 48 high. The replay calls in the tests that use
// this page repeat 64, 48 and 8 as plain numbers, so a change here must be made there too.
constexpr Page kPage{.width = 64, .bandHeight = 8, .bands = 6, .mode = 9};

// A bitmap placed at (kLeft, kTop) by the unit mapping.
constexpr int32_t kLeft = 5;
constexpr int32_t kTop = 3;

// The job reads its pixels through the pointer in dev.image, so both live in one object and the
// bitmap lasts as long as the job that points into it.
struct Unit {
    StreamJob job;
    TestImage image;

    // Rows take the fewest whole bytes: 21 pixels need 3 and 10 need 2.
    Unit(const Page& page, int32_t w, int32_t h, int32_t state) : job(page), image(w, h, (w + 7) / 8, 1, 28)
    {
        job.dev.image = image.image;
        // The matrix maps device to bitmap, with factors where 65536 is 1 and offsets in
        // sixteenths of a pixel. The x offset is -80, so device column 5 gives 5 * 16 - 80 = 0,
        // the first bitmap column. Row 3 gives the first bitmap row in the same way.
        job.dev.scaleMatrix = {65536, 0, 0, 65536, -kLeft * 16, -kTop * 16};
        job.dev.imageDataState = state;
    }
};

// imageDataState is both a request and a reply. State 1 comes back as 2 only when the span covers
// whole bitmap rows, so that the record can point into the bitmap; for a narrower piece it stays 1
// because the rows were copied. State 0 comes back unchanged. Pixels must be right in every case.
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
    // The bitmap covers device columns 5 to 25 and rows 3 to 14. The whole-row spans take rows 5
    // to 12 and so cross from band 0 into band 1. The piece starts at bitmap column 3, so its 11
    // pixels have to be shifted left by 3 bits to begin at a byte's top bit.
    const Case cases[] = {
        {"whole rows, library may keep them", 1, kLeft, kLeft + w - 1, kTop + 2, kTop + 9, 2},
        {"whole rows, caller keeps them", 0, kLeft, kLeft + w - 1, kTop + 2, kTop + 9, 0},
        {"a piece of the rows", 1, kLeft + 3, kLeft + 13, kTop, kTop + 6, 1},
        {"a raster piece", 1, kLeft + 9, kLeft + 11, kTop + 4, kTop + 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit u(kPage, w, h, c.state);
        // A one-row case goes through the raster entry, which takes a single row instead of a
        // first and last one.
        const Result r = c.y0 == c.y1 ? SetPCodeBitmapRaster(c.x0, c.x1, c.y0, &u.job.dev)
                                      : SetPCodeBitmapBlock(c.x0, c.x1, c.y0, c.y1, &u.job.dev);
        ASSERT_EQ(r, kOK);
        EXPECT_EQ(u.job.dev.imageDataState, c.wantState);
        const auto records = bitmapRecords(u.job);
        ASSERT_FALSE(records.empty());
        for (const test_support::PcodeRecord& rec : records) {
            // The width must be the span's pixel count, not a count rounded up to whole bytes: 11
            // for the piece and 3 for the raster, in each band's record.
            EXPECT_EQ(rec.number("width"), c.x1 - c.x0 + 1);
        }
        const auto painted = test_support::replayImages(records, 64, 48, 8);
        // The whole page is compared, so paint outside the span fails too. The inside test also
        // guards bitValue, which would read outside the bitmap for the other pixels.
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                const int64_t want =
                    inside ? bitValue(u.image.image, x - kLeft, y - kTop) : test_support::ReplayedImage::kUnpainted;
                ASSERT_EQ(painted.at(x, y), want) << x << "," << y;
            }
        }
    }
}

// The block asks for device columns 3 to 18 and rows 0 to 13, more than the 10 x 6 bitmap on every
// side. Rows are repeated from the nearest edge, while columns are cut down to those that exist.
TEST(BitmapEncoders, UnitRowsAndColumnsOffTheBitmapTakeItsEdges)
{
    const int32_t w = 10;
    const int32_t h = 6;
    // The bitmap rows are allocated exactly, so ASan sees a row read past them.
    Unit u(kPage, w, h, 1);
    const int32_t x0 = kLeft - 2;
    ASSERT_EQ(SetPCodeBitmapBlock(x0, kLeft + w + 3, kTop - 3, kTop + h + 4, &u.job.dev), kOK);
    // The held span is the full width of the bitmap, yet the rows cannot be pointed at: an edge
    // row repeated over several device rows does not lie that way in the bitmap's memory.
    EXPECT_EQ(u.job.dev.imageDataState, 1) << "rows off the bitmap are copies";
    // The first and last columns are each held to the bitmap, so the record
    // holds its w columns from x0.
    const auto painted = test_support::replayImages(bitmapRecords(u.job), 64, 48, 8);
    for (int32_t y = kTop - 3; y <= kTop + h + 4; ++y) {
        // Rows 0 to 3 all show bitmap row 0, and rows 8 to 13 all show row 5.
        const int64_t row = std::clamp(y - kTop, 0, h - 1);
        for (int32_t x = x0; x < x0 + w; ++x) {
            // The column is counted from x0, not from kLeft. Column 0 therefore lands on device
            // column 3, two pixels left of where the mapping alone would put it.
            ASSERT_EQ(painted.at(x, y), bitValue(u.image.image, x - x0, row)) << x << "," << y;
        }
        // One pixel past the tenth column nothing is painted, although the call asked for 16
        // columns.
        EXPECT_EQ(painted.at(x0 + w, y), test_support::ReplayedImage::kUnpainted);
    }
}

// The turned pairs: device (x, y) to bitmap (column, row) in whole pixels
// for a bitmap placed with its corner at the device origin of the turn.
struct TurnCase {
    const char* name;
    PcodeEmitters pair;
    // Only the two offsets are set. The turn itself comes from which encoder pair is called, not
    // from the matrix factors, which stay zero.
    GDMatrix m;
    // Gives (column, row), which may lie outside the bitmap. The caller either clamps the result
    // or chooses spans that stay inside.
    std::function<std::pair<int64_t, int64_t>(int64_t, int64_t)> source;
};

// The offsets arrive in whole pixels and go into the matrix in sixteenths. The lambdas capture
// them by value, since the cases outlive this call.
std::vector<TurnCase> turnCases(int32_t tx, int32_t ty)
{
    return {
        {"90",
         {SetPCode90BitmapBlock, SetPCode90BitmapRaster},
         {0, 0, 0, 0, tx * 16, ty * 16},
         [=](int64_t x, int64_t y) {
             // Moving right goes down the bitmap rows and moving down goes left through the
             // columns. With offsets 14 and -3, device (4, 5) reads column 9, row 1.
             return std::pair{tx - y, x + ty};
         }},
        {"180",
         {SetPCode180BitmapBlock, SetPCode180BitmapRaster},
         {0, 0, 0, 0, tx * 16, ty * 16},
         [=](int64_t x, int64_t y) {
             // Both axes run backwards but are not swapped, so each device row is a bitmap row
             // read from right to left.
             return std::pair{tx - x, ty - y};
         }},
        {"270",
         {SetPCode270BitmapBlock, SetPCode270BitmapRaster},
         {0, 0, 0, 0, tx * 16, ty * 16},
         [=](int64_t x, int64_t y) {
             // The opposite quarter turn: moving down goes right through the columns, and moving
             // right goes up the rows.
             return std::pair{y + tx, ty - x};
         }},
    };
}

TEST(BitmapEncoders, TurnedPairsGatherColumnsAndReversedRowsHeldInsideTheBitmap)
{
    const TestImage image(13, 11, 2, 1, 90);
    for (const int32_t bandHeight : {1, 7, 64}) {
        for (const TurnCase& t : turnCases(14, -3)) {
            SCOPED_TRACE(::testing::Message() << t.name << " band " << bandHeight);
            // The page has to reach device row 33, where the raster lies. Band heights 1, 7 and 64
            // give 40, 35 and 128 rows.
            const Page page{.width = 64, .bandHeight = bandHeight, .bands = std::max(2, 40 / bandHeight), .mode = 9};
            StreamJob job(page);
            job.dev.image = image.image;
            job.dev.scaleMatrix = t.m;
            // A 3 x 10 block, a block reaching past the bitmap on every side, a raster.
            ASSERT_EQ(t.pair.block(4, 13, 5, 7, &job.dev), kOK);
            ASSERT_EQ(t.pair.block(20, 45, 0, 30, &job.dev), kOK);
            ASSERT_EQ(t.pair.raster(50, 60, 33, &job.dev), kOK);
            const auto records = bitmapRecords(job);
            // Only the 64-row band holds the first block in one piece. With 7-row bands its rows 5
            // to 7 are split between two bands, and with 1-row bands among three, so the height of
            // the first record says nothing there.
            if (bandHeight == 64) {
                ASSERT_EQ(records.front().number("width"), 10);
                ASSERT_EQ(records.front().number("height"), 3);
            }
            const auto painted = test_support::replayImages(records, 64, page.bands * bandHeight, bandHeight);
            // Compares one call's rectangle with the turn's source held to columns 0 to 12 and
            // rows 0 to 10. For the 90 turn, device column 20 asks for row 17 and gets row 10.
            const auto check = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t shift) {
                for (int32_t y = y0; y <= y1; ++y) {
                    for (int32_t x = x0; x <= x1; ++x) {
                        const auto [c, r] = t.source(x - shift, y);
                        const int64_t want =
                            bitValue(image.image, std::clamp<int64_t>(c, 0, 12), std::clamp<int64_t>(r, 0, 10));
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

// With no clamping in play, a wrong offset or a skipped bit cannot hide behind a repeated edge
// pixel. The 60-pixel spans cross many byte limits, in contrast to the small bitmap of the test
// before.
TEST(BitmapEncoders, TurnedPairsInsideTheBitmapFollowTheSameRule)
{
    // Padded rows of 83 bits; every call's source lies inside the bitmap.
    const TestImage image(83, 77, 12, 1, 91);
    // Each turn has its own offsets and is picked by its place in turnCases: 0 is 90, 1 is 180, 2
    // is 270. Over device 0 to 60, the 90 turn reads columns 10 to 70 and rows 5 to 65, all within
    // 83 x 77. Reordering turnCases would break this choice.
    const TurnCase turns[] = {turnCases(70, 5)[0], turnCases(75, 70)[1], turnCases(5, 70)[2]};
    // The calls overlap on purpose without conflict, as a device pixel maps to the same source bit
    // whichever call paints it. The shapes range from a large square through a single column and a
    // pair of rows to one raster.
    const Call calls[] = {
        {0, 60, 0, 60, true},  {3, 11, 5, 17, true},   {13, 13, 9, 30, true},
        {7, 51, 40, 41, true}, {5, 44, 50, 50, false},
    };
    for (const int32_t bandHeight : {1, 7, 64}) {
        for (const TurnCase& t : turns) {
            SCOPED_TRACE(::testing::Message() << t.name << " band " << bandHeight);
            // This is one more than 63 / bandHeight, enough bands to reach device row 63: 64 bands
            // of 1, 10 of 7 or 1 of 64.
            const Page page{.width = 64, .bandHeight = bandHeight, .bands = (63 + bandHeight) / bandHeight, .mode = 9};
            StreamJob job(page);
            job.dev.image = image.image;
            job.dev.scaleMatrix = t.m;
            for (const Call& c : calls) {
                // Call holds a flag that selects the block or the raster entry. The raster entry
                // takes only the first row, so a raster's y0 and y1 must be equal for the check
                // below to cover what was painted.
                ASSERT_EQ(c.block ? t.pair.block(c.x0, c.x1, c.y0, c.y1, &job.dev)
                                  : t.pair.raster(c.x0, c.x1, c.y0, &job.dev),
                          kOK);
            }
            const auto painted =
                test_support::replayImages(bitmapRecords(job), 64, page.bands * bandHeight, bandHeight);
            for (const Call& c : calls) {
                for (int32_t y = c.y0; y <= c.y1; ++y) {
                    for (int32_t x = c.x0; x <= c.x1; ++x) {
                        const auto [column, row] = t.source(x, y);
                        ASSERT_EQ(painted.at(x, y), bitValue(image.image, column, row)) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(BitmapEncoders, ArbitraryPairsReplayToTheRuleInEveryFormAndBandHeight)
{
    // The fixed seed makes the bitmap and the scenes the same on each run, so a failure can be
    // repeated. The generator is carried through the loops, so adding or reordering cases changes
    // the scenes of the later ones.
    std::mt19937 rng(103);
    const TestImage image(29, 19, 5, 1, rng());
    constexpr int32_t kSlot = 100;
    // The matrix goes from device to bitmap, so a step of two thirds (43690 of 65536) enlarges by
    // 1.5. The small offsets 5 and -7 start the walk off the pixel grid.
    const GDMatrix half = {65536 * 2 / 3, 0, 0, 65536 * 2 / 3, 5, -7};  // 1.5 times
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << (wide ? " 64" : " plain"));
            // One slot more than there are replay matrices, to hold the enlarging scene added
            // below. Slots are 100 columns wide and side by side, so scenes do not paint over each
            // other.
            const Page page{.width = kSlot * static_cast<int32_t>(replayMatrices().size() + 1),
                            .bandHeight = bandHeight,
                            .bands = std::max(2, 80 / bandHeight),
                            .mode = 9};
            std::vector<Scene> scenes = slotScenes({image.image}, kSlot, page.bands * bandHeight, rng);
            const int32_t left = kSlot * static_cast<int32_t>(scenes.size());
            GDMatrix m = half;
            // Moves the mapping so that the slot's left column takes the place of column 0. The
            // factor counts 65536ths and the offset sixteenths, hence a shift of 12. For left =
            // 100, 43690 * 100 >> 12 is 1066 sixteenths, about 66.6 bitmap pixels. The product is
            // formed in 64 bits so that a wide page cannot overflow it.
            m.tx -= static_cast<int32_t>((int64_t{m.a} * left) >> 12);
            scenes.push_back({image.image, m, {{left, left + kSlot - 1, 0, 40, true}}});
            const PcodeEmitters pair =
                wide ? PcodeEmitters{SetPCodeArbitraryBitmapBlock64, SetPCodeArbitraryBitmapRaster64}
                     : PcodeEmitters{SetPCodeArbitraryBitmapBlock, SetPCodeArbitraryBitmapRaster};
            replayAndCheck(page, 0, pair, OracleForm::kExact, scenes, bitValue);
        }
    }
}

// Three conditions must hold together for a coded record: a block call, page mode 0 or 1, and the
// 0x2 job flag. Each of the last three cases changes just one of them from the first.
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
        {"mode 0 with the flag", 0, 0x2, true, true},     {"mode 1 with the flag", 1, 0x2, true, true},
        {"mode 2 with the flag", 2, 0x2, true, false},    {"mode 0 without it", 0, 0, true, false},
        {"a raster with the flag", 0, 0x2, false, false},
    };
    // Wide white rows code well.
    std::vector<uint8_t> zeros(8 * 40, 0);
    // The image points into zeros, which must stay alive while the jobs run. All pixels are equal,
    // so the turned pair below may read anywhere, or be held at an edge, and still gives rows that
    // code equally well.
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
        // All bands are ended, the empty second one included, before the capture is read back.
        for (int32_t band = 0; band < job.dev.bandCount; ++band) {
            EXPECT_EQ(job.endBand(static_cast<uint16_t>(band)), kOK);
        }
        int bitmaps = 0;
        for (const auto& r : test_support::replayRecords(job.capture, c.mode, false, c.mode >= 2)) {
            if (r.opcode == 0x83) {
                ++bitmaps;
                // The field is there only when the record was coded, so its count serves as the
                // yes or no. It has to agree for each bitmap record, of the unit pair and the
                // turned pair alike.
                EXPECT_EQ(r.fields.count("compressed"), c.coded ? 1u : 0u);
            }
        }
        // One record at least from each of the two pairs; without this the loop could pass by
        // finding no bitmap records.
        EXPECT_GE(bitmaps, 2);
    }
}

}  // namespace

namespace {

constexpr PcodeEmitters kMask{SetPCodeMaskImageBlock, SetPCodeMaskImageRaster};
constexpr PcodeEmitters kMask64{SetPCodeMaskImageBlock64, SetPCodeMaskImageRaster64};

// Unlike the bitmap pairs, which write opcode 0x83, the mask pairs go through the shared replay
// check without a filter on bitmap records. The same slots and band heights are used for the plain
// and the 64 forms.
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
            // The last argument is true for the plain pair and false for the 64 pair: the two
            // forms are not held to the same expectation, so do not swap or drop it when adding a
            // form.
            replayAndCheck(page, 0, wide ? kMask64 : kMask, OracleForm::kExact, scenes, bitValue, !wide);
        }
    }
}

TEST(MaskEncoders, UnitRowsInsideTheImageReplayToTheRule)
{
    // Column 0 lies under device column 40 (a fraction of a pixel right);
    // every span stays inside the image's 37 columns and 23 rows.
    const TestImage image(37, 23, 6, 1, 111);
    // Device column 40 maps to 640 - 637 = 3 sixteenths, which is still column 0, and row 0 maps
    // to 37 sixteenths, which is row 2. The fractions never reach a whole pixel at unit scale, so
    // each device step moves exactly one source pixel.
    const GDMatrix unit{65536, 0, 0, 65536, -40 * 16 + 3, 2 * 16 + 5};
    // The spans touch the limits without passing them: device column 76 is source column 36, the
    // last of 37, and device row 20 is source row 22, the last of 23.
    const std::vector<Call> calls = {
        {40, 76, 0, 12, true}, {45, 52, 3, 9, true}, {49, 49, 14, 20, true}, {43, 70, 16, 16, false}};
    for (const int32_t bandHeight : {1, 7, 64}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << (wide ? " 64" : " plain"));
            // The spans need rows 0 to 20. The formula gives 21 bands of 1 row, 3 of 7 or 1 of 64,
            // so with the two smaller heights the page ends exactly at the last row used.
            const Page page{.width = 80, .bandHeight = bandHeight, .bands = (20 + bandHeight) / bandHeight, .mode = 9};
            replayAndCheck(page, 0, wide ? kMask64 : kMask, OracleForm::kExact, {{image.image, unit, calls}}, bitValue,
                           !wide);
        }
    }
}

TEST(MaskEncoders, ImagesFrom32768PixelsHighWalkInTheFX4Form)
{
    // The step per device pixel that spreads 40000 rows over 600 pixels, about 66.7 rows. 40000 *
    // 65536 is above the largest 32-bit signed value, hence the 64-bit product before the
    // division.
    const int32_t squeeze = static_cast<int32_t>(int64_t{40000} * 65536 / 600);
    // 40000 rows do not fit the integer part of a signed 16.16 number, which ends at 32767. The
    // check therefore asks for the kFX4 form of the rule instead of the exact one.
    const TestImage image(8, 40000, 1, 1, 44);
    const Page page{.width = 600, .bandHeight = 2, .bands = 2, .mode = 9};
    // The factors sit off the diagonal, so device x walks the rows of the image and device y its
    // columns. Three device rows are enough to cover a block in one band and a raster in the next.
    replayAndCheck(page, 0, kMask, OracleForm::kFX4,
                   {{image.image, {0, squeeze, 65536, 0, 0, 0}, {{0, 599, 0, 1, true}, {0, 599, 2, 2, false}}}},
                   bitValue, true);
}

// The job carries the flag that lets bitmap blocks be coded in modes 0 and 1, yet this short mask
// row has to stay plain in each mode.
TEST(MaskEncoders, TenPixelsGoAsTwoPlainBytesOfType0InEveryPageMode)
{
    const std::vector<uint8_t> bits = {0xA5, 0xFF};  // 10 pixels, padding bits set
    // VORAImage holds a non-const pointer, so the const has to be cast away here.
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
                // The second byte carries only two pixels. Its other six bits are set in the
                // source and must be cleared in the record, so 0xFF becomes 0xC0.
                EXPECT_EQ(r.data, (std::vector<uint8_t>{0xA5, 0xC0}));
            }
        }
        EXPECT_EQ(images, 1);
    }
}

}  // namespace

namespace {

constexpr PcodeEmitters kMaskPlaced{SetPCodeMaskImageBlock_I, SetPCodeMaskImageRaster_I};

// A placement by whole-number repeats instead of a matrix. xScale repeats source columns and
// yScale source rows, whichever device axis they fall on. The rule tells apart walks that share
// orientation 1 or -1; elsewhere the tests pass -1.
struct Placed {
    int32_t xScale, yScale, orientation, rule;
};

// The placement in the image matrix slot, its origin at (kOriginX, kOriginY).
constexpr int32_t kOriginX = 6;
constexpr int32_t kOriginY = 4;

void place(device& dev, const Placed& p)
{
    // The matrix slot is reused with other meanings: its first three entries hold the two scales
    // and the orientation, and its last two the origin in whole device pixels, not sixteenths. A
    // matrix built for the other encoders cannot be passed to the _I ones.
    dev.scaleMatrix = {p.xScale, p.yScale, p.orientation, 0, kOriginX, kOriginY};
    dev.gdiRule = p.rule;
}

// The source pixel a walk shows at device (x, y) of a call starting at
// (x0, y0): the walk table's axes, the run state's truncating division and
// its first run, held at the edges (columns going right at the row's last bit).
std::pair<int64_t, int64_t> placedSource(const vora::VORAImage& image, const Placed& p, int32_t x0, int32_t y0,
                                         int32_t x, int32_t y, int64_t columnLast)
{
    // xColumns says that device x walks source columns; otherwise it walks rows and device y walks
    // columns. The Rev flags say that an axis starts at the far end of the source.
    struct Row {
        bool xColumns, xRev, yRev;
    };
    Row t{};
    switch (p.orientation) {
    case 3:
        t = {true, false, false};
        break;
    case -3:
        t = {false, true, false};
        break;
    case 2:
        t = {true, true, true};
        break;
    case -2:
        t = {false, false, true};
        break;
    case 1:
        // With orientation 1, rule 1 mirrors left to right and rule 3 top to bottom. Neither swaps
        // the axes.
        t = {true, p.rule == 1, p.rule == 3};
        break;
    default:
        // Reached by orientation -1, which swaps the axes: rule 0 is the plain transposition and
        // rule 2 reverses both axes as well. Other orientations would land here too, so only
        // placements the encoders accept may be passed in.
        t = {false, p.rule == 2, p.rule == 2};
        break;
    }
    // Works out one axis: which source index is shown at device position at, for a call that began
    // at start. The start matters because run and phase are fixed there once and then counted
    // forward.
    const auto along = [&](int64_t at, int64_t start, int64_t origin, int64_t rep, bool rev, bool columns) {
        // A reversed axis counts from one pixel past the origin. Starting at the origin itself
        // thus gives -1, and C++ division truncates towards zero: with rep 3, run is 0 and phase
        // is -1, so positions 0 to 3 all fall in run 0. The first run is 4 pixels long instead of
        // 3.
        const int64_t off = start - origin - (rev ? 1 : 0);
        const int64_t run = off / rep;
        const int64_t phase = off % rep;
        const int64_t q = at - start + phase;
        const int64_t k = run + (q < 0 ? 0 : q / rep);
        const int64_t count = columns ? image.width : image.height;
        // A walk to the right through columns may pass the image width up to columnLast. For masks
        // that is the last bit of the row's bytes; word and gray images pass width - 1. Reversed
        // walks and walks over rows are held to the image's real size.
        const int64_t last = columns && !rev ? columnLast : count - 1;
        const int64_t held = std::clamp<int64_t>(k, 0, last);
        // Holding comes before the reversal, so a reversed walk that runs off the end stays on
        // source index 0.
        return rev ? count - 1 - held : held;
    };
    // Scales follow the source axis and not the device axis. When device x walks rows, it is
    // yScale that sets the length of its runs.
    const int64_t xRep = t.xColumns ? p.xScale : p.yScale;
    const int64_t yRep = t.xColumns ? p.yScale : p.xScale;
    const int64_t a = along(x, x0, kOriginX, xRep, t.xRev, t.xColumns);
    const int64_t b = along(y, y0, kOriginY, yRep, t.yRev, !t.xColumns);
    // The two results are put back in (column, row) order whichever axis produced them.
    return t.xColumns ? std::pair{a, b} : std::pair{b, a};
}

// The eight accepted combinations of orientation and rule. The placed tests for masks, colour and
// gray share this table, so a walk added here also needs its case in placedSource.
const Placed kWalks[] = {{1, 1, 3, -1}, {1, 1, -3, -1}, {1, 1, 2, -1}, {1, 1, -2, -1},
                         {1, 1, 1, 1},  {1, 1, 1, 3},   {1, 1, -1, 0}, {1, 1, -1, 2}};

TEST(PlacedMaskEncoders, EveryWalkAndScaleRepeatsWholeSourcePixelsAcrossBands)
{
    std::mt19937 rng(112);
    const TestImage image(11, 7, 2, 1, rng());
    // Heights are dealt out in turn instead of crossed with everything. There are four scales per
    // walk and three heights, so each walk begins its scales at a different height from the walk
    // before.
    const int32_t bandHeights[] = {1, 7, 64};
    int32_t turn = 0;
    for (const Placed& walk : kWalks) {
        for (const int32_t scale : {1, 2, 3, 4}) {
            const int32_t bandHeight = bandHeights[turn++ % 3];
            // The two scales always differ, (1, 2), (2, 3), (3, 4) and (4, 1), so a walk that
            // applied them to the wrong axes would show.
            const Placed p{scale, scale == 4 ? 1 : scale + 1, walk.orientation, walk.rule};
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << " orientation " << p.orientation << " rule "
                                              << p.rule << " scales " << p.xScale << "," << p.yScale);
            const Page page{.width = 96, .bandHeight = bandHeight, .bands = std::max(2, 72 / bandHeight), .mode = 9};
            StreamJob job(page);
            job.dev.image = image.image;
            place(job.dev, p);
            // Starting 0 to 2 pixels past the origin begins a call in the middle of a run, or on
            // the long first run of a reversed axis.
            const int32_t x0 = kOriginX + static_cast<int32_t>(rng() % 3);
            const int32_t y0 = kOriginY + static_cast<int32_t>(rng() % 3);
            const int32_t y1 = y0 + 20 + static_cast<int32_t>(rng() % 30);
            ASSERT_EQ(kMaskPlaced.block(x0, 90, y0, y1, &job.dev), kOK);
            // The raster lies directly under the block but is a call of its own. Its run state is
            // worked out afresh from its own start, so its first row need not continue the block's
            // pattern.
            ASSERT_EQ(kMaskPlaced.raster(kOriginX, 60, y1 + 1, &job.dev), kOK);
            const auto painted =
                test_support::replayImages(writtenRecords(job), page.width, page.bands * bandHeight, bandHeight);
            const auto check = [&](int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1) {
                for (int32_t y = cy0; y <= cy1; ++y) {
                    for (int32_t x = cx0; x <= cx1; ++x) {
                        // The image is 11 pixels wide in 2-byte rows, so a walk to the right may
                        // show columns 11 to 15 before it is held at 15. Both call corners are
                        // passed on because the runs depend on them.
                        const auto [c, r] = placedSource(image.image, p, cx0, cy0, x, y, 8 * image.image.rowBytes - 1);
                        ASSERT_EQ(painted.at(x, y), bitValue(image.image, c, r)) << x << "," << y;
                    }
                }
            };
            check(x0, 90, y0, y1);
            check(kOriginX, 60, y1 + 1, y1 + 1);
        }
    }
}

TEST(PlacedMaskEncoders, TheWalksNamedCases)
{
    // 2 x 2 source bits 1 0 / 0 1, rows of one byte.
    std::vector<uint8_t> bits = {0x80, 0x40};
    const vora::VORAImage image{bits.data(), 2, 2, 1, 1};
    // Runs one block on a 32 x 32 page and returns the replayed pixels. The band height must
    // divide 32 for the page to have all its rows.
    const auto run = [&](const Placed& p, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t bandHeight) {
        StreamJob job(Page{.width = 32, .bandHeight = bandHeight, .bands = 32 / bandHeight, .mode = 9});
        job.dev.image = image;
        place(job.dev, p);
        EXPECT_EQ(kMaskPlaced.block(x0, x1, y0, y1, &job.dev), kOK);
        return test_support::replayImages(writtenRecords(job), 32, 32, bandHeight);
    };
    const int64_t set = 1;
    const int64_t clear = test_support::ReplayedImage::kUnpainted;
    {
        SCOPED_TRACE("3 x 3 squares upright");
        const auto painted = run({3, 3, 3, -1}, kOriginX, kOriginX + 5, kOriginY, kOriginY + 5, 8);
        for (int32_t j = 0; j < 6; ++j) {
            for (int32_t i = 0; i < 6; ++i) {
                // Source bits are set only on the diagonal, so a pixel is painted when its column
                // run and its row run have the same number.
                EXPECT_EQ(painted.at(kOriginX + i, kOriginY + j), (i / 3 == j / 3) ? set : clear) << i << "," << j;
            }
        }
    }
    for (const int32_t start : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "quarter turn from originX + " << start);
        // The first row reads source column 0 from the bottom row up: (0, 1)
        // is clear, (0, 0) set; from originX itself the bottom row gets 4.
        const auto painted = run({3, 3, -3, -1}, kOriginX + start, kOriginX + start + 5, kOriginY, kOriginY, 8);
        // This axis is reversed. From the origin the first run is 3 + 1 = 4 pixels; from one pixel
        // further it has the plain 3. The remaining pixels of the six show the upper source row.
        const int32_t bottom = start == 0 ? 4 : 3;
        for (int32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(painted.at(kOriginX + start + i, kOriginY), i < bottom ? clear : set) << i;
        }
    }
    {
        SCOPED_TRACE("transposed at -1, rule 0");
        // A source that is not square, so that swapped width and height cannot go unnoticed: 2
        // columns by 3 rows become 3 device columns by 2 rows.
        std::vector<uint8_t> tall = {0x80, 0x00, 0xC0};  // 2 x 3: (0,0), (0,2), (1,2) set
        const vora::VORAImage t{tall.data(), 2, 3, 1, 1};
        StreamJob job(Page{.width = 32, .bandHeight = 8, .bands = 4, .mode = 9});
        job.dev.image = t;
        place(job.dev, {1, 1, -1, 0});
        ASSERT_EQ(kMaskPlaced.block(kOriginX, kOriginX + 2, kOriginY, kOriginY + 1, &job.dev), kOK);
        const auto painted = test_support::replayImages(writtenRecords(job), 32, 32, 8);
        for (int32_t j = 0; j < 2; ++j) {
            for (int32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(painted.at(kOriginX + i, kOriginY + j), bitValue(t, j, i)) << i << "," << j;
            }
        }
    }
    {
        SCOPED_TRACE("half turn at scale 2 from the origin: first runs of 3");
        // Both axes are reversed and begin at the origin, so each needs 3 + 2 = 5 pixels to show
        // its two source pixels, one more than 2 x 2 would take.
        const auto painted = run({2, 2, 2, -1}, kOriginX, kOriginX + 4, kOriginY, kOriginY + 4, 8);
        // Source (1, 1) set covers 3 x 3, then (0, 0) set covers 2 x 2.
        for (int32_t j = 0; j < 5; ++j) {
            for (int32_t i = 0; i < 5; ++i) {
                // Painted where both axes are in their first run or both in their second, which
                // makes a 3 x 3 square and a 2 x 2 one touching at a corner.
                EXPECT_EQ(painted.at(kOriginX + i, kOriginY + j), (i < 3) == (j < 3) ? set : clear) << i << "," << j;
            }
        }
    }
}

TEST(PlacedMaskEncoders, ColumnWalksGoingRightShowThePaddingBitsThenHoldTheLast)
{
    // 10 pixels a row in 2 bytes; the padding bits 10..15 are 1 0 1 0 0 1.
    std::vector<uint8_t> bits = {0x00, 0x29};
    const vora::VORAImage image{bits.data(), 10, 1, 2, 1};
    StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 1, .mode = 9});
    job.dev.image = image;
    place(job.dev, {1, 1, 1, 3});  // R180: columns left to right
    ASSERT_EQ(SetPCodeMaskImageRaster_I(kOriginX, kOriginX + 25, kOriginY, &job.dev), kOK);
    const auto painted = test_support::replayImages(writtenRecords(job), 64, 8, 8);
    // The first ten entries are the image's own clear pixels and the next six the padding bits.
    // The last of these, bit 15, is set and is repeated from pixel 16 to the end.
    const int want[26] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int32_t i = 0; i < 26; ++i) {
        EXPECT_EQ(painted.at(kOriginX + i, kOriginY), want[i] != 0 ? 1 : test_support::ReplayedImage::kUnpainted) << i;
    }
}

TEST(PlacedMaskEncoders, RefusalsMakeNoRecord)
{
    const TestImage image(9, 5, 2, 1, 3);
    // The placements that have no walk: orientation 0 or 4, and orientation 1 or -1 with a rule
    // that belongs to the other. The rest have a walk, but a scale that is zero, negative or far
    // too large.
    const Placed cases[] = {
        {1, 1, 0, -1}, {1, 1, 1, 0},  {1, 1, 1, 2},  {1, 1, -1, 1},  {1, 1, -1, 3},
        {1, 1, 4, -1}, {0, 1, 3, -1}, {1, 0, 3, -1}, {-2, 1, 3, -1}, {INT32_MAX / 4, 1, 3, -1},
    };
    for (const Placed& p : cases) {
        SCOPED_TRACE(::testing::Message()
                     << p.xScale << "," << p.yScale << " orientation " << p.orientation << " rule " << p.rule);
        StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 2, .mode = 9});
        job.dev.image = image.image;
        place(job.dev, p);
        EXPECT_EQ(kMaskPlaced.block(kOriginX, 30, kOriginY, 12, &job.dev), kBadArg);
        EXPECT_EQ(kMaskPlaced.raster(kOriginX, 30, kOriginY, &job.dev), kBadArg);
        // The return code alone would not show that work had begun. A refused call must leave the
        // band's table without a list, so the arguments have to be judged before any record is
        // started.
        EXPECT_EQ(job.table(0)->GetPcode(), nullptr) << "no list was made";
    }
}

}  // namespace

namespace {

constexpr PcodeEmitters kColourPlaced{SetPCodeImageBlock_I, SetPCodeImageRaster_I};

TEST(PlacedColourEncoders, EveryWalkAndFormRepeatsWholeSourceWordsAcrossBands)
{
    std::mt19937 rng(104);
    // Nine words of 4 bytes fill the 36-byte row, with no padding for a walk to run into.
    const TestImage image(9, 6, 36, 24, rng());
    struct Form {
        int32_t space;
        uint8_t depth;
    };
    const Form forms[] = {{kPageSpaceColour, 24}, {kPageSpaceGray, 24}, {kPageSpaceGray, 124}};
    const int32_t bandHeights[] = {1, 7, 64, 255};
    int32_t turn = 0;
    for (const Placed& walk : kWalks) {
        for (const int32_t scale : {1, 3}) {
            // The form is chosen before the counter moves and the height with the same count.
            // Sixteen rounds over 3 forms and 4 heights meet all 12 pairings.
            const Form& f = forms[turn % 3];
            const int32_t bandHeight = bandHeights[turn++ % 4];
            const Placed p{scale, scale + 1, walk.orientation, walk.rule};
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << " orientation " << p.orientation << " rule "
                                              << p.rule << " scale " << scale << " depth " << int{f.depth});
            const Page page{.width = 80,
                            .bandHeight = bandHeight,
                            .bands = std::max(2, 60 / bandHeight),
                            .mode = 9,
                            .space = f.space};
            StreamJob job(page);
            job.dev.image = image.image;
            // Only the job's own header is changed. The test image keeps depth 24, and both read
            // the same words.
            job.dev.image.depth = f.depth;
            place(job.dev, p);
            const int32_t y1 = kOriginY + 30 + static_cast<int32_t>(rng() % 20);
            ASSERT_EQ(kColourPlaced.block(kOriginX, 70, kOriginY, y1, &job.dev), kOK);
            ASSERT_EQ(kColourPlaced.raster(kOriginX + 1, 50, y1 + 1, &job.dev), kOK);
            const auto painted =
                test_support::replayImages(writtenRecords(job), page.width, page.bands * bandHeight, bandHeight);
            // What a replayed pixel should hold for source (c, r). A colour page keeps all four
            // bytes, first byte highest. A gray page keeps the first byte, and for depth 124 the
            // fourth byte follows it: bytes 10, 20, 30, 40 in hex give 1040.
            const auto value = [&](int64_t c, int64_t r) -> int64_t {
                const uint8_t* w = image.image.baseAddr + (r * image.image.width + c) * 4;
                if (f.space == kPageSpaceColour) {
                    return int64_t{w[0]} << 24 | int64_t{w[1]} << 16 | int64_t{w[2]} << 8 | w[3];
                }
                return f.depth == 124 ? (int64_t{w[0]} << 8 | w[3]) : w[0];
            };
            const auto check = [&](int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1) {
                for (int32_t y = cy0; y <= cy1; ++y) {
                    for (int32_t x = cx0; x <= cx1; ++x) {
                        // The last column for a walk to the right is width - 1 here, since word
                        // rows have no padding bits to show.
                        const auto [c, r] = placedSource(image.image, p, cx0, cy0, x, y, image.image.width - 1);
                        ASSERT_EQ(painted.at(x, y), value(c, r)) << x << "," << y;
                    }
                }
            };
            check(kOriginX, 70, kOriginY, y1);
            check(kOriginX + 1, 50, y1 + 1, y1 + 1);
        }
    }
}

TEST(PlacedColourEncoders, CodesByPageSpaceDepthScaleAndCall)
{
    struct Case {
        int32_t space;
        uint8_t depth;
        int32_t scale;
        bool block;
        const char* type;
    };
    // In page mode 9 nothing is coded: the type byte is the data type (the
    // not-enlarged flag of unit scales does not travel).
    const Case cases[] = {
        {kPageSpaceColour, 24, 1, true, "40"},  {kPageSpaceColour, 24, 2, true, "40"},
        {kPageSpaceColour, 24, 1, false, "40"}, {kPageSpaceGray, 24, 1, true, "20"},
        {kPageSpaceGray, 24, 2, true, "20"},    {kPageSpaceGray, 24, 1, false, "20"},
        {kPageSpaceColour, 124, 1, true, "B0"}, {kPageSpaceGray, 124, 1, false, "D0"},
    };
    // The pixel values do not matter here, only the type byte of the record does.
    std::vector<uint32_t> pixels(4 * 4, 0x80402010u);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "space " << c.space << " depth " << int{c.depth} << " scale " << c.scale
                                          << (c.block ? " block" : " raster"));
        StreamJob job(Page{.width = 64, .bandHeight = 16, .bands = 1, .mode = 9, .space = c.space});
        job.dev.image = vora::VORAImage{reinterpret_cast<uint8_t*>(pixels.data()), 4, 4, 16, c.depth};
        place(job.dev, {c.scale, c.scale, -2, -1});
        // Eight columns by four rows from row 4 stay inside the single 16-row band, so each call
        // must give exactly one record.
        const Result r = c.block ? SetPCodeImageBlock_I(kOriginX, kOriginX + 7, kOriginY, kOriginY + 3, &job.dev)
                                 : SetPCodeImageRaster_I(kOriginX, kOriginX + 7, kOriginY, &job.dev);
        ASSERT_EQ(r, kOK);
        const auto records = imageRecords(job);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fields.at("type"), c.type);
    }
}

TEST(PlacedColourEncoders, RefusalsComeBeforeAnyAllocation)
{
    std::vector<uint32_t> pixels(4 * 4, 0);
    for (const Placed& p : {Placed{1, 1, 0, -1}, Placed{1, 1, 1, 0}, Placed{0, 2, 3, -1}}) {
        StreamJob job(Page{.width = 64, .bandHeight = 16, .bands = 1, .mode = 9});
        job.dev.image = vora::VORAImage{reinterpret_cast<uint8_t*>(pixels.data()), 4, 4, 16, 24};
        place(job.dev, p);
        // Counting starts after the job and its image are in place, so that their own allocations
        // are left out. Moved above the job, it would count those and the zero below could not
        // hold.
        render_standin::TrackedHeap heap;
        EXPECT_EQ(SetPCodeImageBlock_I(kOriginX, 20, kOriginY, 10, &job.dev), kBadArg);
        EXPECT_EQ(SetPCodeImageRaster_I(kOriginX, 20, kOriginY, &job.dev), kBadArg);
        EXPECT_EQ(heap.allocations(), 0u);
    }
}

}  // namespace

namespace {

TEST(PlacedGrayEncoders, EveryWalkRepeatsWholePixelsOfPaddedRowsAcrossBands)
{
    std::mt19937 rng(106);
    // Both images have 3 spare bytes at the end of a row: 9 one-byte pixels in 12 bytes, and 9
    // two-byte pixels in 21. An encoder that stepped by width instead of rowBytes would drift from
    // the second row on.
    const TestImage gray(9, 6, 12, 255, rng());
    const TestImage plus(9, 6, 21, 254, rng());
    const PcodeEmitters kGrayPlaced{SetPCodeGrayImageBlock_I, SetPCodeGrayImageRaster_I};
    const PcodeEmitters kPlusPlaced{SetPCodeGrayImage2Block_I, SetPCodeGrayImage2Raster_I};
    const int32_t bandHeights[] = {1, 7, 64, 255};
    int32_t turn = 0;
    for (const Placed& walk : kWalks) {
        for (const bool twoBytes : {false, true}) {
            const int32_t bandHeight = bandHeights[turn++ % 4];
            // The counter has already moved on in the line above, so the first case has scales 2
            // and 2.
            const Placed p{1 + turn % 3, 1 + turn % 2, walk.orientation, walk.rule};
            SCOPED_TRACE(::testing::Message() << "band " << bandHeight << " orientation " << p.orientation << " rule "
                                              << p.rule << (twoBytes ? " gray-plus" : " gray"));
            const Page page{.width = 80,
                            .bandHeight = bandHeight,
                            .bands = std::max(2, 60 / bandHeight),
                            .mode = 9,
                            .space = kPageSpaceGray};
            const vora::VORAImage& image = (twoBytes ? plus : gray).image;
            StreamJob job(page);
            job.dev.image = image;
            place(job.dev, p);
            const PcodeEmitters& pair = twoBytes ? kPlusPlaced : kGrayPlaced;
            const int32_t y1 = kOriginY + 30;
            ASSERT_EQ(pair.block(kOriginX + 1, 70, kOriginY, y1, &job.dev), kOK);
            ASSERT_EQ(pair.raster(kOriginX, 50, y1 + 1, &job.dev), kOK);
            const auto painted =
                test_support::replayImages(writtenRecords(job), page.width, page.bands * bandHeight, bandHeight);
            const auto check = [&](int32_t cx0, int32_t cx1, int32_t cy0, int32_t cy1) {
                for (int32_t y = cy0; y <= cy1; ++y) {
                    for (int32_t x = cx0; x <= cx1; ++x) {
                        const auto [c, r] = placedSource(image, p, cx0, cy0, x, y, image.width - 1);
                        // Rows are stepped by rowBytes and columns by the pixel size, 2 bytes for
                        // depth 254 and 1 for depth 255.
                        const uint8_t* px = image.baseAddr + r * image.rowBytes + c * (twoBytes ? 2 : 1);
                        ASSERT_EQ(painted.at(x, y), twoBytes ? (int64_t{px[0]} << 8 | px[1]) : px[0]) << x << "," << y;
                    }
                }
            };
            check(kOriginX + 1, 70, kOriginY, y1);
            check(kOriginX, 50, y1 + 1, y1 + 1);
        }
    }
}

TEST(PlacedGrayEncoders, GrayRecordsKeepTheirFixedCodersWhateverCompressTypeSays)
{
    struct Case {
        uint8_t depth;
        bool block;
        const char* type;
    };
    const Case cases[] = {{255, true, "21"}, {255, false, "21"}, {254, true, "DA"}, {254, false, "DA"}};
    // Large enough for both layouts: 16 rows of 128 bytes for two-byte pixels. The one-byte images
    // use the first half.
    std::vector<uint8_t> pixels(64 * 16 * 2, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << int{c.depth} << (c.block ? " block" : " raster"));
        StreamJob job(Page{.width = 2000, .bandHeight = 16, .bands = 1, .mode = 0, .space = kPageSpaceGray});
        job.dev.image = vora::VORAImage{pixels.data(), 64, 16, c.depth == 254 ? 128 : 64, c.depth};
        // A compressType is set in page mode 0, where coding is possible, and the expected type
        // codes must still depend on the depth alone.
        job.dev.compressType = 2;
        // Repeating 64 columns 4 times gives exactly the 256 device pixels of the calls below, so
        // no edge is repeated.
        place(job.dev, {4, 1, 3, -1});
        const Result r = c.block ? SetPCodeGrayImageBlock_I(kOriginX, kOriginX + 255, kOriginY, kOriginY + 7, &job.dev)
                                 : SetPCodeGrayImageRaster_I(kOriginX, kOriginX + 255, kOriginY, &job.dev);
        ASSERT_EQ(r, kOK);
        const auto records = imageRecords(job);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fields.at("type"), c.type);
    }
}

}  // namespace

namespace {

using IndexMaker = void (*)(uint8_t*, int32_t, int32_t, const vora::VORAImage*, const int32_t*, int32_t*,
                            const int32_t*, int32_t*, int32_t, int32_t, const vora::VORAColor*);

// The position of a walk along both axes: which source pixel it is on and how far into its repeats
// it is. The makers take the fields by address and move them on, so one call can continue where
// the last one ended.
struct RunState {
    int32_t xRun, yRun, xPhase, yPhase;
};

// An 8-bit image 5 x 4 whose pixel at row r, column c holds 16r + c.
struct Indexed {
    std::vector<uint8_t> bytes;
    vora::VORAImage image{};
    Indexed() : bytes(20)
    {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c) {
                // The high hex digit is the row and the low one the column, so expected bytes can
                // be read as positions: 0x31 is row 3, column 1.
                bytes[static_cast<size_t>(r * 5 + c)] = static_cast<uint8_t>(16 * r + c);
            }
        }
        // The image points into this object's own bytes. A copied Indexed would still point at the
        // original's buffer, so use it in place.
        image = vora::VORAImage{bytes.data(), 5, 4, 5, 8};
    }
};

// Runs one maker into a fresh buffer. runs is changed by the call, which lets a test check where
// the walk stopped. bytes is the size of an output pixel and must match the maker, since it alone
// sets how much room there is to write.
std::vector<uint8_t> made(IndexMaker maker, const vora::VORAImage& image, int32_t width, int32_t rows, RunState& runs,
                          int32_t xRep, int32_t yRep, const vora::VORAColor* palette = nullptr, int bytes = 1)
{
    std::vector<uint8_t> out(static_cast<size_t>(width * rows * bytes), 0);
    maker(out.data(), width, rows, &image, &runs.xRun, &runs.yRun, &runs.xPhase, &runs.yPhase, xRep, yRep, palette);
    return out;
}

TEST(PlacedIndexMakers, EveryWalkReadsItsAxesInItsDirections)
{
    const Indexed ix;
    struct Case {
        const char* name;
        IndexMaker maker;
        int32_t width;
        std::vector<uint8_t> rows;
    };
    // Two output rows at scale 1 for each walk. Width is 4 where the output row follows the
    // source's 4 rows, and 5 where it follows its 5 columns. The second row then shows the
    // direction of the other axis: for 90 it moves from column 0 to column 1.
    const Case cases[] = {
        {"90", dMakeIndexImage90, 4, {0x30, 0x20, 0x10, 0x00, 0x31, 0x21, 0x11, 0x01}},
        {"270", dMakeIndexImage270, 4, {0x04, 0x14, 0x24, 0x34, 0x03, 0x13, 0x23, 0x33}},
        {"R90", dMakeIndexImageR90, 4, {0x00, 0x10, 0x20, 0x30, 0x01, 0x11, 0x21, 0x31}},
        {"R270", dMakeIndexImageR270, 4, {0x34, 0x24, 0x14, 0x04, 0x33, 0x23, 0x13, 0x03}},
        {"180", dMakeIndexImage180, 5, {0x34, 0x33, 0x32, 0x31, 0x30, 0x24, 0x23, 0x22, 0x21, 0x20}},
        {"R0", dMakeIndexImageR0, 5, {0x04, 0x03, 0x02, 0x01, 0x00, 0x14, 0x13, 0x12, 0x11, 0x10}},
        {"R180", dMakeIndexImageR180, 5, {0x30, 0x31, 0x32, 0x33, 0x34, 0x20, 0x21, 0x22, 0x23, 0x24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunState runs{0, 0, 0, 0};
        EXPECT_EQ(made(c.maker, ix.image, c.width, 2, runs, 1, 1), c.rows);
        // The row run has advanced by one for each output row, ready for the next band.
        EXPECT_EQ(runs.yRun, 2);
    }
    {
        SCOPED_TRACE("90 from originX: the first run one longer");
        // A phase of -1 stands one pixel before the run begins, so row 3 is shown twice and five
        // output pixels cover four source rows.
        RunState runs{0, 0, -1, 0};
        EXPECT_EQ(made(dMakeIndexImage90, ix.image, 5, 1, runs, 1, 1),
                  (std::vector<uint8_t>{0x30, 0x30, 0x20, 0x10, 0x00}));
    }
    {
        SCOPED_TRACE("0 at scale 2, then 3 rows from yPhase 1");
        RunState runs{0, 0, 0, 0};
        // Seven pixels at scale 2 end halfway through source column 3, so the last value appears
        // once.
        EXPECT_EQ(made(dMakeIndexImage0, ix.image, 7, 1, runs, 2, 2), (std::vector<uint8_t>{0, 0, 1, 1, 2, 2, 3}));
        // Row phase 1 of 2 means that source row 0 has one repeat left. The three output rows are
        // thus row 0 once and row 1 twice, which leaves the state exactly at the start of row 2.
        runs = {0, 0, 0, 1};
        EXPECT_EQ(made(dMakeIndexImage0, ix.image, 7, 3, runs, 2, 2),
                  (std::vector<uint8_t>{0,    0,    1,    1,    2,    2,    3,    0x10, 0x10, 0x11, 0x11,
                                        0x12, 0x12, 0x13, 0x10, 0x10, 0x11, 0x11, 0x12, 0x12, 0x13}));
        EXPECT_EQ(runs.yRun, 2);
        EXPECT_EQ(runs.yPhase, 0);
    }
}

TEST(PlacedIndexMakers, NibblesHoldTheLastColumnAndGrayFormsReadThePalette)
{
    std::vector<uint8_t> nibbles = {0x01, 0x2F};  // columns 0, 1, 2 and a low nibble that never shows
    vora::VORAImage four{nibbles.data(), 3, 1, 2, 4};
    RunState runs{0, 0, 0, 0};
    // Three columns at scale 2 fill six pixels, and the last two repeat column 2. The unused low
    // nibble of the second byte must not appear.
    EXPECT_EQ(made(dMakeIndexImage0, four, 8, 1, runs, 2, 1), (std::vector<uint8_t>{0, 0, 1, 1, 2, 2, 2, 2}));
    runs = {0, 0, 0, 0};
    // The reversed walk begins at column 2, the last real column and not the last nibble, and
    // holds column 0 at its end.
    EXPECT_EQ(made(dMakeIndexImageR0, four, 8, 1, runs, 2, 1), (std::vector<uint8_t>{2, 2, 1, 1, 0, 0, 0, 0}));
    std::vector<vora::VORAColor> palette(16);
    for (int i = 0; i < 16; ++i) {
        // Each entry has a first and a fourth component that identify it, and the same 7 in
        // between. A 7 in the output would mean that the wrong component was read.
        palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(16 * i), 7, 7, static_cast<uint8_t>(0xA0 + i)};
    }
    runs = {0, 0, 0, 0};
    // The 8-bit form gives one byte a pixel, the entry's first component: index 1 becomes 0x10.
    EXPECT_EQ(made(dMakeIndexImage0_8, four, 6, 1, runs, 2, 1, palette.data()),
              (std::vector<uint8_t>{0x00, 0x00, 0x10, 0x10, 0x20, 0x20}));
    four.depth = 104;
    runs = {0, 0, 0, 0};
    // The 16-bit form writes the entry's first and then its fourth component, so index 1 becomes
    // 0x10, 0xA1. Six pixels need 12 bytes, hence the 2. The nibbles are read the same way under
    // depth 104.
    EXPECT_EQ(made(dMakeIndexImage0_16, four, 6, 1, runs, 2, 1, palette.data(), 2),
              (std::vector<uint8_t>{0x00, 0xA0, 0x00, 0xA0, 0x10, 0xA1, 0x10, 0xA1, 0x20, 0xA2, 0x20, 0xA2}));
}

TEST(PlacedIndexEncoders, CodedInModesZeroAndOneWithoutTheJobFlagAndRefusedWithoutAWalk)
{
    std::vector<uint8_t> flat(64 * 8, 3);
    for (const int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        // The flags are zero, unlike in the bitmap block test, where coding needs 0x2. The index
        // block is expected to be coded without it.
        StreamJob job(Page{.width = 2000, .bandHeight = 8, .bands = 1, .flags = 0, .mode = mode});
        job.dev.image = vora::VORAImage{flat.data(), 64, 8, 64, 108};
        place(job.dev, {4, 1, 3, -1});
        ASSERT_EQ(SetPCodeIndexImageBlock_I(kOriginX, kOriginX + 255, 0, 7, &job.dev), kOK);
        for (int32_t band = 0; band < job.dev.bandCount; ++band) {
            EXPECT_EQ(job.endBand(static_cast<uint16_t>(band)), kOK);
        }
        int images = 0;
        for (const auto& r : test_support::replayRecords(job.capture, mode, false, mode >= 2)) {
            if (r.opcode == 0x82) {
                ++images;
                // Modes 0 and 1 give 96, mode 2 gives 90: the same data with another low digit for
                // the coded form.
                EXPECT_EQ(r.fields.at("type"), mode == 2 ? "90" : "96");
            }
        }
        EXPECT_EQ(images, 1);
    }
    StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 1, .mode = 9});
    job.dev.image = vora::VORAImage{flat.data(), 64, 8, 64, 8};
    // Orientation 0 has no walk at all, and orientation 1 has one only with rule 1 or 3, so -1 is
    // refused.
    for (const Placed& p : {Placed{1, 1, 0, -1}, Placed{1, 1, 1, -1}}) {
        place(job.dev, p);
        EXPECT_EQ(SetPCodeIndexImageRaster_I(kOriginX, 20, 0, &job.dev), kBadArg);
    }
    EXPECT_EQ(job.table(0)->GetPcode(), nullptr);
}

}  // namespace

namespace {

// For each encoder the first allocation is made to fail, then the second, and so on, until a call
// gets through with none failing. Each step in which memory can run out is thus visited once.
TEST(OneBitAndPlacedEncoders, MemoryShortAtEveryAllocationLeaksNothing)
{
    const TestImage bits(24, 24, 3, 1, 5);
    const TestImage colour(6, 6, 24, 24, 6);
    const TestImage gray(6, 6, 8, 255, 7);
    const TestImage index(6, 6, 6, 8, 8);
    const GDMatrix unit{65536, 0, 0, 65536, 0, 0};
    // For the _I encoders the entries mean scales 2 and 3, orientation -3 and an origin at (0, 0).
    const GDMatrix placed{2, 3, -3, 0, 0, 0};
    struct Case {
        const char* name;
        PcodeEmitters pair;
        const vora::VORAImage* image;
        GDMatrix m;
    };
    const Case cases[] = {
        {"unit bitmap", {SetPCodeBitmapBlock, SetPCodeBitmapRaster}, &bits.image, unit},
        {"90 bitmap", {SetPCode90BitmapBlock, SetPCode90BitmapRaster}, &bits.image, {0, 0, 0, 0, 23 * 16, 0}},
        {"arbitrary bitmap",
         {SetPCodeArbitraryBitmapBlock, SetPCodeArbitraryBitmapRaster},
         &bits.image,
         {40000, 0, 0, 40000, 0, 0}},
        {"mask", kMask, &bits.image, unit},
        {"placed mask", kMaskPlaced, &bits.image, placed},
        {"placed colour", kColourPlaced, &colour.image, placed},
        {"placed gray", {SetPCodeGrayImageBlock_I, SetPCodeGrayImageRaster_I}, &gray.image, placed},
        {"placed index", {SetPCodeIndexImageBlock_I, SetPCodeIndexImageRaster_I}, &index.image, placed},
    };
    for (const Case& c : cases) {
        uint64_t n = 1;
        for (;; ++n) {
            SCOPED_TRACE(::testing::Message() << c.name << " allocation " << n);
            // Made before the job and checked after the job's block has closed, so what the job
            // itself holds must be given back too.
            render_standin::TrackedHeap heap;
            bool failed = false;
            {
                // Flag 0x2 and mode 0 allow coded records, so the allocations made for coding are
                // among those that fail.
                StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 4, .flags = 0x2, .mode = 0});
                job.dev.image = *c.image;
                job.dev.scaleMatrix = c.m;
                job.dev.compressType = 2;
                // Armed only once the job is ready, so that n counts the allocations of the
                // encoder call alone. Zero disarms it again before the checks and the job's
                // clean-up allocate anything.
                render_standin::failAllocation(n);
                const Result r = c.pair.block(0, 23, 0, 23, &job.dev);
                failed = render_standin::allocationFailed();
                render_standin::failAllocation(0);
                // kMemFull is accepted only if an allocation really failed. kOK is accepted in
                // both cases, so an encoder may also recover from a failure and finish.
                EXPECT_TRUE(r == kOK || (failed && r == kMemFull)) << r;
            }
            EXPECT_EQ(heap.liveCount(), 0u);
            // A run without a failed allocation means that n has passed the last one. Leaving on a
            // test failure as well keeps a broken case from repeating its messages for each
            // further n.
            if (!failed || ::testing::Test::HasFailure()) {
                break;
            }
        }
        // The loop ends at the first n that is not reached, so a call with k allocations ends at k
        // + 1; a value above 2 means at least two.
        EXPECT_GT(n, 2u) << c.name << ": the call allocates more than once";
    }
}

}  // namespace

namespace {

// An image as netpbm's PAM carries it: width x height tuples of depth bytes.
struct Pam {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    std::vector<uint8_t> pixels;

    const uint8_t* at(int32_t x, int32_t y) const
    {
        // Tuples are stored row after row with no padding, depth bytes each. The sum is widened to
        // size_t before it is multiplied.
        return pixels.data() + (static_cast<size_t>(y) * width + x) * static_cast<size_t>(depth);
    }
};

std::string toPAM(const Pam& p)
{
    // MAXVAL 255 makes each sample one byte. The pixels are added by range, so zero bytes among
    // them do not end the string.
    return "P7\nWIDTH " + std::to_string(p.width) + "\nHEIGHT " + std::to_string(p.height) + "\nDEPTH " +
           std::to_string(p.depth) + "\nMAXVAL 255\nENDHDR\n" + std::string(p.pixels.begin(), p.pixels.end());
}

// A PAM as the peer writes it: header lines up to ENDHDR, then the tuples.
Pam fromPAM(const std::string& text)
{
    Pam p;
    std::istringstream in(text);
    std::string line;
    EXPECT_TRUE(std::getline(in, line) && line == "P7") << line;
    // Header lines may come in any order. For a line such as a tuple type the number does not
    // parse, but its key matches none of the branches, so it is passed over.
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        int value = 0;
        words >> key >> value;
        if (key == "WIDTH") {
            p.width = value;
        } else if (key == "HEIGHT") {
            p.height = value;
        } else if (key == "DEPTH") {
            p.depth = value;
        } else if (key == "MAXVAL") {
            EXPECT_EQ(value, 255);
        }
    }
    p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * static_cast<size_t>(p.depth));
    // getline has taken the line end after ENDHDR, so the stream now stands at the first tuple
    // byte. The sizes from the header decide how much is read.
    in.read(reinterpret_cast<char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size()));
    return p;
}

// Sends the picture through one netpbm program by its standard input and output. These programs
// must be installed where the tests run. A failing exit code is reported with the program's error
// text, but the test goes on with whatever was written.
Pam peer(const std::vector<std::string>& argv, const Pam& in)
{
    const test_support::CommandResult r = test_support::runCommand(argv, toPAM(in));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return fromPAM(r.out);
}

// The other placed tests compare with placedSource, which is written in this file. This one takes
// its expected pictures from separate programs, so a mistake shared by encoder and rule would show
// here.
TEST(PlacedEncoders, WholeImagesEqualThePeersEnlargementThenFlip)
{
    // One 7 x 5 source as gray bytes, colour words (4 x width rows) and
    // bits (set where the gray byte is odd), each as the peer's tuples.
    std::mt19937 rng(92);
    std::vector<uint8_t> gray(35);
    std::vector<uint8_t> words(35 * 4);
    std::vector<uint8_t> bits(5, 0);
    for (uint8_t& b : words) {
        b = static_cast<uint8_t>(rng());
    }
    for (int32_t i = 0; i < 35; ++i) {
        // The gray byte is the first byte of the colour word, and the bit is that byte's lowest
        // one, so all three kinds show the same underlying picture.
        gray[static_cast<size_t>(i)] = words[static_cast<size_t>(4 * i)];
        if (gray[static_cast<size_t>(i)] % 2 == 1) {
            // Seven pixels fit one byte a row: pixel i goes to row i / 7 at bit 0x80 >> (i % 7),
            // and the lowest bit stays clear as padding.
            bits[static_cast<size_t>(i / 7)] |= static_cast<uint8_t>(0x80 >> (i % 7));
        }
    }
    struct Kind {
        const char* name;
        PcodeEmitters pair;
        vora::VORAImage image;
        int32_t space;
        Pam source;
        // The replayed value of a peer's tuple.
        std::function<int64_t(const uint8_t*)> value;
    };
    Pam bitTuples{7, 5, 1, {}};
    for (const uint8_t g : gray) {
        bitTuples.pixels.push_back(g % 2 == 1 ? 255 : 0);
    }
    // The images point into the vectors above, which must neither grow nor go away while the kinds
    // are in use.
    const Kind kinds[] = {
        {"gray",
         {SetPCodeGrayImageBlock_I, SetPCodeGrayImageRaster_I},
         {gray.data(), 7, 5, 7, 255},
         kPageSpaceGray,
         {7, 5, 1, gray},
         [](const uint8_t* t) { return int64_t{t[0]}; }},
        {"colour",
         kColourPlaced,
         {words.data(), 7, 5, 28, 24},
         kPageSpaceColour,
         {7, 5, 4, words},
         [](const uint8_t* t) { return int64_t{t[0]} << 24 | int64_t{t[1]} << 16 | int64_t{t[2]} << 8 | t[3]; }},
        {"mask",
         kMaskPlaced,
         {bits.data(), 7, 5, 1, 1},
         kPageSpaceColour,
         bitTuples,
         [](const uint8_t* t) { return t[0] == 255 ? int64_t{1} : test_support::ReplayedImage::kUnpainted; }},
    };
    // Each walk with its reversed axes (a run on one starts a pixel past
    // the origin) and the peer's flips.
    struct Walk {
        Placed placed;
        bool xReversed, yReversed;
        // The commands are applied in order, each to the result of the one before. The last walk
        // needs two, a transposition and then a half turn.
        std::vector<std::vector<std::string>> flips;
    };
    const Walk walks[] = {
        {{1, 1, 3, -1}, false, false, {}},
        {{1, 1, -3, -1}, true, false, {{"pamflip", "-r270"}}},
        {{1, 1, 2, -1}, true, true, {{"pamflip", "-r180"}}},
        {{1, 1, -2, -1}, false, true, {{"pamflip", "-r90"}}},
        {{1, 1, 1, 1}, true, false, {{"pamflip", "-lr"}}},
        {{1, 1, 1, 3}, false, true, {{"pamflip", "-tb"}}},
        {{1, 1, -1, 0}, false, false, {{"pamflip", "-xy"}}},
        {{1, 1, -1, 2}, true, true, {{"pamflip", "-xy"}, {"pamflip", "-r180"}}},
    };
    // The largest picture side is 7 * 4 = 28 pixels. Even when turned and moved by the origin, it
    // fits the 64 x 42 page.
    const std::pair<int32_t, int32_t> scales[] = {{1, 1}, {2, 3}, {4, 2}, {3, 4}};
    for (const Kind& kind : kinds) {
        for (const Walk& walk : walks) {
            for (const auto& [xs, ys] : scales) {
                const Placed p{xs, ys, walk.placed.orientation, walk.placed.rule};
                SCOPED_TRACE(::testing::Message() << kind.name << " orientation " << p.orientation << " rule " << p.rule
                                                  << " scales " << xs << "," << ys);
                // Enlarging comes before flipping, so that xs belongs to source columns and ys to
                // source rows, as in the placement. After a quarter turn, the other order would
                // put the repeats on the wrong axes.
                Pam want =
                    peer({"pamenlarge", "-xscale", std::to_string(xs), "-yscale", std::to_string(ys)}, kind.source);
                for (const std::vector<std::string>& flip : walk.flips) {
                    want = peer(flip, want);
                }
                StreamJob job(Page{.width = 64, .bandHeight = 7, .bands = 6, .mode = 9, .space = kind.space});
                job.dev.image = kind.image;
                place(job.dev, p);
                // A reversed axis is started one pixel past the origin to give its first run the
                // plain length. From the origin that run would be one pixel longer, and the
                // picture would no longer match the enlargement.
                const int32_t x0 = kOriginX + (walk.xReversed ? 1 : 0);
                const int32_t y0 = kOriginY + (walk.yReversed ? 1 : 0);
                ASSERT_EQ(kind.pair.block(x0, x0 + want.width - 1, y0, y0 + want.height - 1, &job.dev), kOK);
                const auto painted = test_support::replayImages(writtenRecords(job), 64, 42, 7);
                for (int32_t y = 0; y < want.height; ++y) {
                    for (int32_t x = 0; x < want.width; ++x) {
                        ASSERT_EQ(painted.at(x0 + x, y0 + y), kind.value(want.at(x, y))) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(BitmapEncoders, TurnedWholeBitmapsEqualThePeersRotations)
{
    // 13 x 11 bits, set bits as 255 for the peer.
    const TestImage bits(13, 11, 2, 1, 95);
    // The peer needs a byte for each pixel, so the packed bits are spread out: 143 tuples of one
    // byte, with the padding bits of each row left behind.
    Pam source{13, 11, 1, std::vector<uint8_t>(13 * 11)};
    for (int32_t y = 0; y < 11; ++y) {
        for (int32_t x = 0; x < 13; ++x) {
            source.pixels[static_cast<size_t>(y * 13 + x)] = bit(bits.image, x, y) ? 255 : 0;
        }
    }
    struct Turn {
        PcodeEmitters pair;
        int32_t tx, ty;  // whole pixels: the image falls on device (0, 0)
        const char* flip;
    };
    // The offsets bring the turned picture's corner to device (0, 0). For 90 the column is 12 - y
    // and the row is x, so device (0, 0) shows the top right source pixel, as in a
    // counterclockwise turn.
    const Turn turns[] = {
        {{SetPCode90BitmapBlock, SetPCode90BitmapRaster}, 12, 0, "-r90"},
        {{SetPCode180BitmapBlock, SetPCode180BitmapRaster}, 12, 10, "-r180"},
        {{SetPCode270BitmapBlock, SetPCode270BitmapRaster}, 0, 10, "-r270"},
    };
    for (const int32_t bandHeight : {1, 5, 64}) {
        for (const Turn& t : turns) {
            SCOPED_TRACE(::testing::Message() << t.flip << " band " << bandHeight);
            const Pam want = peer({"pamflip", t.flip}, source);
            // A quarter turn makes the picture 13 rows high. The formula gives 14, 15 or 64 page
            // rows for the three band heights.
            const Page page{.width = 64, .bandHeight = bandHeight, .bands = (13 + bandHeight) / bandHeight, .mode = 9};
            StreamJob job(page);
            job.dev.image = bits.image;
            job.dev.scaleMatrix = {0, 0, 0, 0, t.tx * 16, t.ty * 16};
            // The size comes from the peer's picture, as quarter turns swap 13 x 11 into 11 x 13.
            // The block covers the whole bitmap and nothing beyond it, so no edge is held.
            ASSERT_EQ(t.pair.block(0, want.width - 1, 0, want.height - 1, &job.dev), kOK);
            const auto painted =
                test_support::replayImages(bitmapRecords(job), 64, page.bands * bandHeight, bandHeight);
            for (int32_t y = 0; y < want.height; ++y) {
                for (int32_t x = 0; x < want.width; ++x) {
                    const bool set = want.at(x, y)[0] == 255;
                    ASSERT_EQ(painted.at(x, y), set ? 1 : test_support::ReplayedImage::kUnpainted) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
