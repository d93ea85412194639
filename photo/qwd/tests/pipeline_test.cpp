// The source unit's band store and lines, and the destination's delivery,
// through a chain with a pass-through unit between them.
#include "photo/qwd/pipeline.h"

#include <gtest/gtest.h>

#include <numeric>

#include "photo/qwd/interface_checks.h"
#include "qwd_test_units.h"

namespace {

using namespace photo::qwd;
using qwd_test::PassThrough;

// The low 16 bits of the format hold the pixel layout, and flags such as QWD_BOTTOM_UP lie above
// them, so they are masked off before the comparison. Rows are packed without padding: 13 pixels
// take 39 bytes at 24 bits and 52 at 32 bits.
_StrBitmapInfo bitmap(int32_t w, int32_t h, int32_t format = QWD_FORMAT_RGB)
{
    const int32_t bits = (format & 0xFFFF) >= QWD_FORMAT_XRGB ? 32 : 24;
    return _StrBitmapInfo{w, h, bits, format, w * bits / 8, {0, 0, 0}};
}

// Sets the byte position of each colour within a pixel. Plain RGB keeps the offsets ChainContext
// starts with. The luminance tables are referred to by pointer, so they must outlive whatever is
// built from the context.
ChainContext context(const _StrBitmapInfo& image, const LuminanceTables* luma = nullptr)
{
    ChainContext c;
    c.sourceInfo = image;
    switch (image.format & 0xFFFF) {
    case QWD_FORMAT_BGR:
        c.redOffset = 2, c.greenOffset = 1, c.blueOffset = 0;
        break;
    case QWD_FORMAT_XRGB:
        c.redOffset = 1, c.greenOffset = 2, c.blueOffset = 3;
        break;
    case QWD_FORMAT_BGRX:
        c.redOffset = 2, c.greenOffset = 1, c.blueOffset = 0;
        break;
    default:
        break;
    }
    c.luminance = luma;
    return c;
}

// Seeded pixels of a w × h image in the descriptor's layout.
std::vector<uint8_t> pixels(const _StrBitmapInfo& info, uint32_t seed)
{
    std::vector<uint8_t> p(static_cast<size_t>(info.rowBytes) * info.height);
    for (uint8_t& b : p) {
        // The generator relies on unsigned overflow, which wraps modulo 2^32 by definition, so a
        // seed gives the same bytes on every platform. Bits 16 to 23 are taken because the low
        // bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return p;
}

struct Chain {
    // Not an owner. The unit is handed down the chain during construction, and this pointer is
    // kept so that tests can add bands to it while the destination exists.
    CSUnit* source = nullptr;
    std::unique_ptr<CDestina> destination;

    Chain(const _StrBitmapInfo& image, const _StrBitmapInfo& delivered)
    {
        std::unique_ptr<CSUnit> s;
        EXPECT_EQ(CSUnit::NewCSUnit(context(image), 1, false, &s), 0u);
        source = s.get();
        // Ownership moves along the links: the source is released into the pass-through's link,
        // and the pass-through into the destination's. Nothing here deletes either of them
        // separately.
        auto* pass = new PassThrough{UnitLink{s.release(), CSUnit::functions()}};
        destination = std::make_unique<CDestina>(context(image), delivered, image, false,
                                                 UnitLink{pass, PassThrough::functions()});
    }
};

TEST(QwdPipeline, BandsAreClippedToTheImage)
{
    struct Case {
        const char* what;
        int32_t format, x, y, w, h;
        int32_t cx, cy, cw, ch;
        int64_t skippedRows, skippedPixels;
    };
    // In a top-down band, rows above the image come first in memory, so y = -3 skips 3 rows.
    // Bottom-up memory starts with the lowest row: a band at y = 30 with 4 rows in a 32-row image
    // loses its lowest 2, which are the first two in memory, while rows lost at the top lie at the
    // end and skip nothing.
    const Case cases[] = {
        {"left of the image", QWD_FORMAT_RGB, -10, 0, 20, 4, 0, 0, 10, 4, 0, 10},
        {"above the image", QWD_FORMAT_RGB, 5, -3, 4, 5, 5, 0, 4, 2, 3, 0},
        {"below, bottom-up", QWD_FORMAT_RGB | QWD_BOTTOM_UP, 0, 30, 4, 4, 0, 30, 4, 2, 2, 0},
        {"above, bottom-up", QWD_FORMAT_RGB | QWD_BOTTOM_UP, 0, -1, 4, 4, 0, 0, 4, 3, 0, 0},
        {"right edge", QWD_FORMAT_BGRX, 38, 10, 8, 1, 38, 10, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const _StrBitmapInfo image = bitmap(40, 32, c.format);
        std::unique_ptr<CSUnit> unit;
        ASSERT_EQ(CSUnit::NewCSUnit(context(image), 1, false, &unit), 0u);
        const _StrBitmapInfo band = bitmap(c.w, c.h, c.format);
        std::vector<uint8_t> data(static_cast<size_t>(band.rowBytes) * c.h);
        ASSERT_EQ(unit->CSUSrcAdd(c.x, c.y, band, data.data()), 0u);
        const tagUnitInfo& r = *unit->storedBand(0);
        EXPECT_EQ(r.inUse, 1);
        EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}), (std::array{c.cx, c.cy, c.cw, c.ch}));
        // The stored pointer is measured against the caller's buffer, so a band is a reference
        // into that buffer and not a copy. The caller has to keep the rows alive until the band is
        // released. For the first case the offset is 10 pixels of 3 bytes, 30.
        EXPECT_EQ(r.data - data.data(), c.skippedRows * band.rowBytes + c.skippedPixels * (band.bitsPerPixel / 8));
    }
    // Bands wholly outside are accepted and not stored.
    const _StrBitmapInfo image = bitmap(40, 32);
    std::unique_ptr<CSUnit> unit;
    ASSERT_EQ(CSUnit::NewCSUnit(context(image), 1, false, &unit), 0u);
    uint8_t byte = 0;
    // Each band just touches the image from outside: columns -4 to -1, columns from 40, rows from
    // 32, and rows -2 and -1. An off-by-one in the clipping would store one of them. A single byte
    // is enough as data because nothing may be read.
    for (auto [x, y] : {std::pair{-4, 0}, std::pair{40, 0}, std::pair{0, 32}, std::pair{0, -2}}) {
        EXPECT_EQ(unit->CSUSrcAdd(x, y, bitmap(4, 2), &byte), 0u);
    }
    EXPECT_EQ(unit->bandCount(), 0);
}

TEST(QwdPipeline, LinesAreWhereNoBandIsAndRepeatTheirLastPixel)
{
    const _StrBitmapInfo image = bitmap(10, 3);
    LuminanceTables luma;
    for (uint32_t i = 0; i < 256; ++i) {
        // The weights add up to 128, so the shift by 7 brings the sum back to the range 0 to 255:
        // white gives 255 * 128 >> 7 = 255.
        luma.r[i] = 38 * i, luma.g[i] = 76 * i, luma.b[i] = 14 * i;
    }
    std::unique_ptr<CSUnit> unit;
    ASSERT_EQ(CSUnit::NewCSUnit(context(image, &luma), 2, true, &unit), 0u);
    const _StrBitmapInfo row = bitmap(10, 1);
    const std::vector<uint8_t> first = pixels(row, 1);
    const std::vector<uint8_t> third = pixels(row, 3);
    unit->CSUSrcAdd(0, 0, row, first.data());
    unit->CSUSrcAdd(0, 2, row, third.data());
    // The corners are inclusive: columns 5 to 7 and rows 0 to 2. Row 1 has no band. A line then
    // begins at byte 5 * 3 = 15 of the row and holds three real pixels, up to byte 23.
    unit->notify(5, 0, 7, 2);
    uint8_t* line = nullptr;
    int32_t* y = nullptr;
    unit->startLine(&line, &y);
    EXPECT_EQ(std::vector<uint8_t>(line, line + 9), std::vector<uint8_t>(first.begin() + 15, first.begin() + 24));
    // Positions 3 and 4 lie beyond the requested area and must both repeat column 7, bytes 21 to
    // 23 of the row.
    for (int k : {3, 4}) {
        EXPECT_EQ(std::vector<uint8_t>(line + 3 * k, line + 3 * k + 3),
                  std::vector<uint8_t>(first.begin() + 21, first.begin() + 24));
    }
    const int32_t expectedY = (38 * line[0] + 76 * line[1] + 14 * line[2]) >> 7;
    // Three values per pixel: luminance, red minus luminance and blue minus luminance. For red
    // 200, green 100 and blue 50 the sum is 15900, which gives 124, 76 and -74. The differences
    // can be negative, hence the signed type.
    EXPECT_EQ((std::array{y[0], y[1], y[2]}), (std::array{expectedY, line[0] - expectedY, line[2] - expectedY}));
    // Row 1 is covered by no band, so all five pixels, the two repeated ones included, come out
    // white.
    unit->nextLine(&line, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(line, line + 15), std::vector<uint8_t>(15, 255));
    unit->nextLine(&line, nullptr);
    // The bytes are copied because line is set anew by the next call, and the comparison below
    // needs the content as it is now.
    const std::vector<uint8_t> last(line, line + 9);
    EXPECT_EQ(last, std::vector<uint8_t>(third.begin() + 15, third.begin() + 24));
    // Below the area the last line is served again.
    unit->nextLine(&line, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(line, line + 9), last);
}

TEST(QwdPipeline, ReleasesTakeOnlyWholeBandsAndNeverReadThemAgain)
{
    const _StrBitmapInfo image = bitmap(8, 8);
    std::unique_ptr<CSUnit> unit;
    ASSERT_EQ(CSUnit::NewCSUnit(context(image), 1, false, &unit), 0u);
    const _StrBitmapInfo band = bitmap(8, 4);
    // The pixels sit behind a unique_ptr so that the test can really free them later. A read after
    // that is then an access to freed memory, which a memory checker can report.
    auto data = std::make_unique<std::vector<uint8_t>>(pixels(band, 9));
    unit->CSUSrcAdd(0, 2, band, data->data());
    // The band covers rows 2 to 5. This rectangle ends at row 4, so it covers the band only in
    // part: the call succeeds and the band stays.
    EXPECT_EQ(unit->CSUSrcRelease(0, 0, 7, 4), 0u);
    EXPECT_EQ(unit->bandCount(), 1);
    EXPECT_EQ(unit->CSUSrcRelease(0, 2, 7, 5), 0u);
    EXPECT_EQ(unit->bandCount(), 0);
    // Releasing a rectangle that holds no band any more is accepted, so a caller may repeat a
    // release.
    EXPECT_EQ(unit->CSUSrcRelease(0, 2, 7, 5), 0u);
    EXPECT_EQ(unit->bandCount(), 0);
    data.reset();  // the caller may reuse released rows
    unit->notify(0, 0, 7, 7);
    uint8_t* line = nullptr;
    unit->startLine(&line, nullptr);
    // Stepping through all the rows asks for rows 2 to 5, where the released band lay, after its
    // memory is gone.
    for (int r = 1; r < 8; ++r) {
        unit->nextLine(&line, nullptr);
    }
    EXPECT_EQ(std::vector<uint8_t>(line, line + 24), std::vector<uint8_t>(24, 255));
}

TEST(QwdPipeline, BandRecordsComeFromPoolsUpToTheLimit)
{
    const _StrBitmapInfo image = bitmap(4, 4);
    std::unique_ptr<CSUnit> unit;
    ASSERT_EQ(CSUnit::NewCSUnit(context(image), 1, false, &unit), 0u);
    uint8_t data[12] = {};
    const _StrBitmapInfo band = bitmap(4, 1);
    // The same rectangle is added again and again. Bands are not merged or replaced when they
    // coincide, so each call takes a record of its own.
    for (int i = 0; i < kBandPoolSize; ++i) {
        ASSERT_EQ(unit->CSUSrcAdd(0, 0, band, data), 0u);
    }
    EXPECT_EQ(unit->poolCount(), 1u);
    ASSERT_EQ(unit->CSUSrcAdd(0, 0, band, data), 0u);
    EXPECT_EQ(unit->poolCount(), 2u);
    // Released records are used again before a pool is added.
    unit->CSUSrcRelease(0, 0, 3, 3);
    // After the release both pools are empty, and twice the pool size fills them exactly. Had the
    // records been lost, a third pool would appear.
    for (int i = 0; i < 2 * kBandPoolSize; ++i) {
        ASSERT_EQ(unit->CSUSrcAdd(0, 0, band, data), 0u);
    }
    EXPECT_EQ(unit->poolCount(), 2u);
    while (unit->bandCount() < kMaxStoredBands) {
        ASSERT_EQ(unit->CSUSrcAdd(0, 0, band, data), 0u);
    }
    // At the limit a further band is refused with status 7 and the count does not move, so the
    // bands already stored are unaffected.
    EXPECT_EQ(unit->CSUSrcAdd(0, 0, band, data), 7u);
    EXPECT_EQ(unit->bandCount(), kMaxStoredBands);
}

TEST(QwdPipeline, PassThroughChainDeliversTheSourceInEveryLayout)
{
    for (int32_t format : {QWD_FORMAT_RGB, QWD_FORMAT_BGR, QWD_FORMAT_XRGB | QWD_BOTTOM_UP, QWD_FORMAT_BGRX}) {
        SCOPED_TRACE(format);
        const _StrBitmapInfo image = bitmap(13, 9, format);
        const std::vector<uint8_t> source = pixels(image, 5);
        Chain chain(image, image);
        // Two bands of the source, in memory order.
        const _StrBitmapInfo top = bitmap(13, 5, format);
        const _StrBitmapInfo bottom = bitmap(13, 4, format);
        // Bottom-up memory begins with the lowest image row. The first 5 of the 9 rows in memory
        // are then image rows 4 to 8 and go in at y = 4, and the remaining 4 rows go in at y = 0.
        // Top-down, the positions are 0 and 5. The name top thus means first in memory.
        const bool upward = (format & QWD_BOTTOM_UP) != 0;
        const uint8_t* first = source.data();
        const uint8_t* second = source.data() + 5 * static_cast<size_t>(image.rowBytes);
        ASSERT_EQ(chain.source->CSUSrcAdd(0, upward ? 4 : 0, top, upward ? first : first), 0u);
        ASSERT_EQ(chain.source->CSUSrcAdd(0, upward ? 0 : 5, bottom, second), 0u);
        // The fourth byte of 32-bit pixels is left alone.
        std::vector<uint8_t> out(source.size(), 0xA5);
        ASSERT_EQ(chain.destination->CDSDestGet(image, out.data(), 0, 0), 0u);
        for (size_t i = 0; i < out.size(); ++i) {
            // The unused byte comes first in XRGB and last in BGRX, and it must keep the filler
            // 0xA5.
            const bool unused = image.bitsPerPixel == 32 && (i % 4) == ((format & 0xFFFF) == QWD_FORMAT_XRGB ? 0 : 3);
            ASSERT_EQ(out[i], unused ? 0xA5 : source[i]) << i;
        }
        // A piece at (4, 3) equals the same rectangle of the image.
        const _StrBitmapInfo piece = bitmap(5, 2, format);
        std::vector<uint8_t> part(static_cast<size_t>(piece.rowBytes) * 2, 0xA5);
        ASSERT_EQ(chain.destination->CDSDestGet(piece, part.data(), 4, 3), 0u);
        const int32_t bpp = image.bitsPerPixel / 8;
        for (int r = 0; r < 2; ++r) {
            const int line = 3 + r;
            // For bottom-up images both row numbers are mirrored, each within its own height:
            // image row 3 of 9 lies in memory row 5, and the first of the piece's 2 rows in its
            // memory row 1.
            const int memRow = upward ? 8 - line : line;
            const int partRow = upward ? 1 - r : r;
            for (int b = 0; b < 5 * bpp; ++b) {
                if (bpp == 4 && b % 4 == ((format & 0xFFFF) == QWD_FORMAT_XRGB ? 0 : 3)) {
                    continue;
                }
                ASSERT_EQ(part[partRow * piece.rowBytes + b], source[memRow * image.rowBytes + 4 * bpp + b]);
            }
        }
    }
}

TEST(QwdPipeline, ColumnsOutsideTheImageAreLeftAlone)
{
    const _StrBitmapInfo image = bitmap(6, 2);
    const std::vector<uint8_t> source = pixels(image, 11);
    Chain chain(image, image);
    chain.source->CSUSrcAdd(0, 0, image, source.data());
    const _StrBitmapInfo wide = bitmap(100, 2);
    std::vector<uint8_t> out(static_cast<size_t>(wide.rowBytes) * 2, 7);
    // Destination column 0 stands for image column -3. The first 3 pixels, bytes 0 to 8, therefore
    // keep their 7, the 6 image pixels fill bytes 9 to 26, and byte 27 is the first one untouched
    // again.
    ASSERT_EQ(chain.destination->CDSDestGet(wide, out.data(), -3, 0), 0u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 9), std::vector<uint8_t>(9, 7));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 9, out.begin() + 27),
              std::vector<uint8_t>(source.begin(), source.begin() + 18));
    EXPECT_EQ(out[27], 7);
}

TEST(QwdPipeline, RectanglesMapByTheSizeRatios)
{
    const _StrBitmapInfo image = bitmap(100, 50);
    {
        Chain chain(image, image);
        int32_t r[4] = {3, 4, 50, 40};
        EXPECT_EQ(chain.destination->CSDGetSrcSizeInfo(&r[0], &r[1], &r[2], &r[3]), 0);
        EXPECT_EQ((std::array{r[0], r[1], r[2], r[3]}), (std::array{3, 4, 50, 40}));
        EXPECT_EQ(chain.destination->CSDGetDstSizeInfo(&r[0], &r[1], &r[2], &r[3]), 0);
        EXPECT_EQ((std::array{r[0], r[1], r[2], r[3]}), (std::array{3, 4, 50, 40}));
    }
    // The destination is twice as wide and half as high as the source. Going to the source halves
    // x and doubles y, with 199 / 2 cut to 99. The way back starts from these results, so the
    // right edge returns as 198 and not 199: the two mappings are not exact inverses.
    Chain chain(image, bitmap(200, 25));
    int32_t r[4] = {10, 10, 199, 24};
    EXPECT_EQ(chain.destination->CSDGetSrcSizeInfo(&r[0], &r[1], &r[2], &r[3]), 0);
    EXPECT_EQ((std::array{r[0], r[1], r[2], r[3]}), (std::array{5, 20, 99, 48}));
    EXPECT_EQ(chain.destination->CSDGetDstSizeInfo(&r[0], &r[1], &r[2], &r[3]), 0);
    EXPECT_EQ((std::array{r[0], r[1], r[2], r[3]}), (std::array{10, 10, 198, 24}));
}

// What the chain builder asked of the makers, one entry per unit made.
struct Made {
    int kind;
    int32_t lineCount;
    bool wantLuma;
    bool operator==(const Made&) const = default;
};
// The makers carry no state of their own, so they log into this shared list. A test has to clear
// it before building a chain whose units it wants to compare.
std::vector<Made> gMade;
// Kinds run from 0 to 6, so -1 lets every maker succeed.
int gFailKind = -1;

template <int Kind>
uint32_t makePassThrough(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                         UnitLink** upstream)
{
    // The failure comes before the log entry and before the slot is touched, so a failing maker
    // leaves nothing behind.
    if (Kind == gFailKind) {
        return 7;
    }
    gMade.push_back({Kind, lineCount, wantLuma});
    return qwd_test::makePassThrough(context, lineCount, wantLuma, slot, upstream);
}

// A maker's place in the array is its kind, the same order as the enum in the next test. The
// differing line counts, such as 5, 9 and 7, make it visible which unit's demand was passed on.
UnitMakers passThroughMakers()
{
    return UnitMakers{{{makePassThrough<0>, 5, true},
                       {makePassThrough<1>, 9, true},
                       {makePassThrough<2>, 1, true},
                       {makePassThrough<3>, 4, false},
                       {makePassThrough<4>, 5, false},
                       {makePassThrough<5>, 1, true},
                       {makePassThrough<6>, 7, true}}};
}

TEST(QwdPipeline, ChainsHoldTheUnitsTheSettingsCallFor)
{
    enum { S, F, T, C, E, K, N };
    struct Case {
        const char* what;
        bool enhance;
        int32_t sharpness, noise, contrast, effect;
        uint32_t factor;
        std::vector<Made> made;
        int32_t sourceLines;
    };
    // Units are made from the destination towards the source, and each gets the line count that
    // the unit made before it needs. In the third row sharpness is made with 1, colour with the 5
    // of sharpness and noise with the 1 of colour. That row also sets effect 1, yet sharpness
    // takes the place of soft focus. The first row shows that without enhance the other settings
    // add no unit.
    const Case cases[] = {
        {"magnification only", false, 3, 2, 3, -1, 2, {{C, 1, false}}, 4},
        {"nothing between", false, 0, 0, 0, -1, 1, {}, 1},
        {"sharpness, colour, noise", true, 3, 2, 3, 1, 1, {{S, 1, false}, {K, 5, false}, {N, 1, false}}, 7},
        {"soft focus", true, 0, 0, 3, 1, 1, {{F, 1, false}, {K, 9, false}}, 1},
        {"texture", true, 0, 0, 0, 3, 1, {{T, 1, false}}, 1},
        {"tripling with colour", true, 0, 0, 2, -1, 3, {{E, 1, false}, {K, 5, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChainSettings s;
        s.enhance = c.enhance;
        s.sharpness = c.sharpness;
        s.noiseReduction = c.noise;
        s.contrast = c.contrast;
        s.effect = c.effect;
        s.factor = c.factor;
        s.sourceInfo = bitmap(8, 4);
        s.magnifiedInfo = s.middleInfo = c.factor == 1 ? s.sourceInfo : bitmap(8 * c.factor, 4 * c.factor);
        // The log is shared by all cases, so entries from the case before would spoil the
        // comparison.
        gMade.clear();
        std::unique_ptr<CDestina> destination;
        CSUnit* source = nullptr;
        ASSERT_EQ(NewCDestina(context(s.sourceInfo), s, passThroughMakers(), &destination, &source), 0u);
        EXPECT_EQ(gMade, c.made);
        ASSERT_NE(source, nullptr);
        // Pass-through units between: a type-A chain gives the source back.
        if (c.factor == 1) {
            const std::vector<uint8_t> image = pixels(s.sourceInfo, 3);
            ASSERT_EQ(source->CSUSrcAdd(0, 0, s.sourceInfo, image.data()), 0u);
            std::vector<uint8_t> out(image.size());
            ASSERT_EQ(destination->CDSDestGet(s.sourceInfo, out.data(), 0, 0), 0u);
            EXPECT_EQ(out, image);
        }
    }
}

TEST(QwdPipeline, AChainWhoseLaterUnitFailsIsDeletedWhole)
{
    ChainSettings s;
    s.enhance = true;
    s.sharpness = 3;
    s.contrast = 3;
    s.noiseReduction = 2;
    s.sourceInfo = s.magnifiedInfo = s.middleInfo = bitmap(8, 4);
    // The units are made in the order 0, 5, 6, so the failure falls on the first, the middle and
    // the last one, with none, one or two finished units to take down again.
    for (int failing : {0, 5, 6}) {
        SCOPED_TRACE(failing);
        gFailKind = failing;
        std::unique_ptr<CDestina> destination;
        CSUnit* source = nullptr;
        EXPECT_EQ(NewCDestina(context(s.sourceInfo), s, passThroughMakers(), &destination, &source), 7u);
        EXPECT_EQ(destination, nullptr);
        EXPECT_EQ(source, nullptr);
    }
    // The switch is global. Left at 6, it would make the noise maker fail in later chains too.
    gFailKind = -1;
    UnitMakers missing = passThroughMakers();
    // An absent maker ends with the same status 7 as one that fails, and is not called.
    missing[static_cast<size_t>(UnitKind::Noise)].make = nullptr;
    std::unique_ptr<CDestina> destination;
    CSUnit* source = nullptr;
    EXPECT_EQ(NewCDestina(context(s.sourceInfo), s, missing, &destination, &source), 7u);
}

}  // namespace
