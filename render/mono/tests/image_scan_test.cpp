// TessaPC2m's image emitters and samplers: records against the per-pixel
// rule (64-bit walk, clamped sample, page-anchored screen) in both page
// forms and at several band heights, and the edge cases of the samplers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "page_device_fixture.h"
#include "render/core/image_walk.h"
#include "render/mono/emitters.h"
#include "render/mono/halftone.h"
#include "render/mono/image_scan.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

using mono_stream::Record;

// Compares the mono image emitters and samplers with a model that works out one pixel at a time.
// Images opens a page device with the emitters under test, and its laid() turns the recorded bands
// back into one page of levels, which are checked against expectedLevel. The sampler tests skip
// the device and call the scan functions on single rows with their own matrix and screen row; the
// Diagonal forms also need a position table, filled beforehand by dGetImagePosition or its FX4
// twin. Where a screen is used, level 0 sets each dot, 255 sets none, and other levels set a dot
// when the threshold reaches them.
struct Images {
    Images(int32_t bandHeight, int32_t bandCount, bool pgi) : page(bandHeight, bandCount, 8)
    {
        page.job.emitters = &pc2mEmitters();
        dev = page.open();
        dev->pgiMode = pgi ? 1 : 0;
        // The device keeps the address of a member that is still empty here, so a test must fill
        // screen before it draws. This pointer is also why the struct cannot be copied.
        dev->dither = &screen;
        dev->effectiveRop = 0xCC;
    }
    ~Images()
    {
        dev->imageTable = nullptr;  // the test's
        GDDisposeGDevice(dev);
    }
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    std::vector<Record> drawn(int band) { return page.drawn(band); }
    // Every band's records laid on the page: bit 0 from the low plane (or
    // the only one), bit 1 from the high plane; 4 where nothing was written.
    std::vector<uint8_t> laid()
    {
        const int32_t width = dev->pageWidth;
        // Levels go from 0 to 3, so a pixel that still holds 4 can match no expected level.
        std::vector<uint8_t> out(size_t(width) * size_t(dev->bandHeight * dev->bandCount), 4);
        for (int band = 0; band < dev->bandCount; ++band) {
            for (const Record& r : drawn(band)) {
                const bool two = !r.rows2.empty();
                // Both ends of a record are inclusive: y0 = 95 and y1 = 99 make five rows.
                for (int32_t row = 0; row <= r.y1 - r.y0; ++row) {
                    for (int32_t i = 0; i <= r.x1 - r.x0; ++i) {
                        // Bits are counted from the record's own left edge, not from the page:
                        // with x0 = 3, page column 3 is the top bit of byte 0.
                        const size_t at = size_t(row) * r.rowBytes + size_t(i / 8);
                        const int shift = 7 - i % 8;
                        const int first = (r.rows[at] >> shift) & 1;
                        // With two planes, rows supplies the upper bit and rows2 the lower one, so
                        // a 1 in rows and a 0 in rows2 is level 2.
                        const int level = two ? ((r.rows2[at] >> shift) & 1) | (first << 1) : first;
                        // Record rows are relative to their band: row 4 of band 1 at a band height
                        // of 100 is page row 104.
                        out[size_t((band * dev->bandHeight + r.y0 + row) * width + r.x0 + i)] = uint8_t(level);
                    }
                }
            }
        }
        return out;
    }

    MonoPage page;
    VORADither screen{};
    device* dev = nullptr;
};

// The level of device pixel (x, y) by the per-pixel rule, the walk started
// at (x0, ys).
int expectedLevel(const device& dev, int kind, int32_t x0, int32_t ys, int32_t x, int32_t y)
{
    const vora::VORAImage& img = dev.image;
    const ImageCoordForm form = GDImageCoordForm(img.width, img.height);
    // The start is fixed for (x0, ys) and the rest is reached by whole steps, so a walk begun on
    // another row can round to another source pixel. The caller must pass the row on which the
    // emitter really began.
    const ImageWalk w = GDImageWalk(dev.imageMatrix, dev.imageOrigin, x0, ys, form);
    const int64_t u = w.u + (x - x0) * w.stepU + (y - ys) * w.rowU;
    const int64_t v = w.v + (x - x0) * w.stepV + (y - ys) * w.rowV;
    // The shift rounds down, also below zero, and the clamp then holds positions off the image at
    // its edge. A position just left of the image gives -1 and reads column 0.
    const int64_t c = std::clamp<int64_t>(u >> w.shift, 0, img.width - 1);
    const int64_t r = std::clamp<int64_t>(v >> w.shift, 0, img.height - 1);
    const uint8_t* row = img.baseAddr + r * img.rowBytes;
    int gray = 0;
    switch (kind) {
    case 255:
        gray = row[c];
        break;
    case 8:
        gray = dev.imageTable[row[c]];
        break;
    case 4:
        // The high nibble is the even column: column 5 is the low nibble of byte 2.
        gray = dev.imageTable[c % 2 == 0 ? row[c / 2] >> 4 : row[c / 2] & 15];
        break;
    case 1:
        gray = (row[c / 8] >> (7 - c % 8)) & 1 ? dev.maskOneGray : dev.maskZeroGray;
        break;
    case 0:  // the transparent mask: the bit itself
        // Returns early because a transparent mask passes through neither the tone table nor the
        // screen.
        return (row[c / 8] >> (7 - c % 8)) & 1;
    }
    // Toning comes after the index table or the mask grays, so black and white are judged on the
    // toned value.
    if (dev.toneTable != nullptr) {
        gray = dev.toneTable[gray];
    }
    const VORADither& s = *dev.dither;
    const bool pgi = dev.pgiMode == 1;
    // The screen is anchored to page coordinates, not to the image. On a 12-wide PGI screen x = 5
    // starts at threshold 15 % 12 = 3 and uses 3, 4 and 5; the width must be a multiple of 3, or
    // t[2] could leave the row.
    const uint8_t* t = s.thresholds + (y % s.height) * s.width + (pgi ? (3 * x) % s.width : x % s.width);
    auto dot = [&](uint8_t threshold) { return gray == 0 || (gray != 255 && threshold >= gray); };
    return pgi ? int{dot(t[0])} + int{dot(t[1])} + int{dot(t[2])} : int{dot(t[0])};
}

// Ties a block and a raster emitter to the case number expectedLevel switches on. The number is
// also the image depth, except that 0 stands for the transparent mask, whose depth is 1.
struct Pair {
    int kind;
    BlockEmitter block;
    RasterEmitter raster;
};

const Pair kPairs[] = {{255, &SetPCodeImageBlock, &SetPCodeImageRaster},
                       {8, &SetPCodeIndexImageBlock, &SetPCodeIndexImageRaster},
                       {4, &SetPCodeIndexImageBlock, &SetPCodeIndexImageRaster},
                       {1, &SetPCodeOpaqueMaskBlock, &SetPCodeOpaqueMaskRaster},
                       {0, &SetPCodeMaskBlock, &SetPCodeMaskRaster}};

TEST(MonoImageEmitters, SeededImagesEqualThePerPixelRule)
{
    std::mt19937 rng(106);
    // The same bytes serve each depth: 19 rows of 64 bytes, of which a 23-pixel row uses only the
    // front. The rest is random padding that a wrong row step would pick up.
    std::vector<uint8_t> pixels(64 * 19);
    for (uint8_t& p : pixels) {
        p = static_cast<uint8_t>(rng());
    }
    std::vector<uint8_t> grays(256);
    for (uint8_t& g : grays) {
        g = static_cast<uint8_t>(rng());
    }
    // Puts black and white at indexes below 16, so that 4-bit images can reach them as well.
    grays[3] = 0;
    grays[5] = 255;
    std::vector<uint8_t> tone(256);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<uint8_t>(255 - i / 2);
    }
    std::vector<uint8_t> thresholds(12 * 5);
    for (uint8_t& t : thresholds) {
        t = static_cast<uint8_t>(rng());
    }
    // Scaled (Diagonal), turned (REVDiagonal), slanted (general).
    const GDMatrix matrices[] = {{0x9000, 0, 0, 0x7800, 37, -21},
                                 {0, 0x8800, -0x9400, 0, 16 * 22 + 3, 5},
                                 {0xDDB3, 0x8000, -0x8000, 0xDDB3, -40, 9}};
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        // Yields at least 49 rows for each height: 49 bands of 1, 7 bands of 7, or one band of 64
        // or 255. The last row drawn, y1, is therefore 44 each time, and only the band borders
        // move.
        const int32_t bandCount = std::max(1, 48 / bandHeight + 1);
        for (const bool pgi : {false, true}) {
            for (const Pair& pair : kPairs) {
                for (size_t mi = 0; mi < std::size(matrices); ++mi) {
                    for (const bool block : {true, false}) {
                        SCOPED_TRACE(::testing::Message() << "band height " << bandHeight << " pgi " << pgi << " kind "
                                                          << pair.kind << " matrix " << mi << " block " << block);
                        Images t(bandHeight, bandCount, pgi);
                        // The PGI form needs a width divisible by 3; the 1-bit form reads the same
                        // bytes as rows of 8.
                        t.screen = VORADither{uint16_t(pgi ? 12 : 8), 5, thresholds.data()};
                        const uint8_t depth = pair.kind == 0 ? 1 : uint8_t(pair.kind);
                        t.dev->image = vora::VORAImage{pixels.data(), 23, 19, 64, depth};
                        t.dev->imageMatrix = matrices[mi];
                        t.dev->imageOrigin = GDImageOriginOf(t.dev->imageMatrix);
                        t.dev->imageTable = grays.data();
                        // Only the second matrix is toned, so runs with and without a tone table
                        // are both covered.
                        t.dev->toneTable = mi == 1 ? tone.data() : nullptr;
                        // Neither gray is 0 or 255, so the thresholds decide the dots of opaque
                        // masks.
                        t.dev->maskOneGray = 40;
                        t.dev->maskZeroGray = 200;
                        const int32_t x0 = 3;
                        const int32_t x1 = 41;
                        const int32_t y0 = 2;
                        const int32_t y1 = std::min(44, bandHeight * bandCount - 1);
                        if (block) {
                            ASSERT_EQ(pair.block(x0, x1, y0, y1, t.dev), kOK);
                        } else {
                            for (int32_t y = y0; y <= y1; ++y) {
                                ASSERT_EQ(pair.raster(x0, x1, y, t.dev), kOK);
                            }
                        }
                        const std::vector<uint8_t> got = t.laid();
                        // With bands of 7 rows, page row 10 is expected from a walk begun at row
                        // 10 for Raster calls, at row 7 for transparent mask blocks and at row 2
                        // for the other blocks.
                        for (int32_t y = y0; y <= y1; ++y) {
                            // Blocks walk on from their first row; masks and Raster calls start each band or row
                            // afresh.
                            const int32_t ys = !block           ? y
                                               : pair.kind == 0 ? std::max(y0, y / bandHeight * bandHeight)
                                                                : y0;
                            for (int32_t x = x0; x <= x1; ++x) {
                                // On a PGI page the dots counted are the level.
                                const int want = expectedLevel(*t.dev, pair.kind, x0, ys, x, y);
                                ASSERT_EQ(got[size_t(y * t.dev->pageWidth + x)], want) << x << "," << y;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(MonoImageSamplers, LevelsAgainstThresholds)
{
    const GDMatrix step{0x10000, 0, 0, 0x10000, 0, 0};
    // Level 0 dots even against 0, 255 never even against 255.
    std::vector<uint8_t> grays = {0, 255, 128, 128};
    const vora::VORAImage image{grays.data(), 4, 1, 4, 255};
    // Dot by dot this gives: 0 against 0 on, 255 against 255 off, 128 against 128 on, 128 against
    // 127 off. That is 1010, so 0xA0.
    const std::vector<uint8_t> screen = {0, 255, 128, 127};
    uint8_t out[4] = {};
    EXPECT_EQ(
        dScanImage(out, 4, 4, &image, 0, 0, &step, screen.data(), screen.data(), screen.data() + 4, nullptr, nullptr),
        out + 4);
    EXPECT_EQ(out[0], 0xA0);  // 0 and 128 against 128
    // 128 against 100, 150 and 200: level 2, the high plane only.
    const std::vector<uint8_t> cell = {100, 150, 200};
    uint8_t low = 0;
    uint8_t high = 0;
    // The start of 2 << 16 is column 2, whose gray is 128. Threshold 100 is below it while 150 and
    // 200 reach it, so the count is 2.
    dScanImagePGI(&low, &high, 1, &image, 2 << 16, 0, &step, cell.data(), cell.data(), cell.data() + 3, nullptr,
                  nullptr);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0x80);
    // A 4-bit index image: the high nibble for column 0, the low one for column 1.
    std::vector<uint8_t> nibbles = {0x3C};
    const vora::VORAImage index{nibbles.data(), 2, 1, 1, 4};
    std::vector<uint8_t> table(16, 128);
    // Index 3 is black and index 0xC white. The other entries are 128, which the threshold of 254
    // would dot, so a wrong index for column 1 shows up, and swapped nibbles would give 0x40.
    table[3] = 0;
    table[0xC] = 255;
    const std::vector<uint8_t> white = {254};
    uint8_t indexOut = 0;
    dScanIndexImage(&indexOut, 2, 4, &index, table.data(), 0, 0, &step, white.data(), white.data(), white.data() + 1,
                    nullptr, nullptr);
    EXPECT_EQ(indexOut, 0x80);
}

TEST(MonoImageSamplers, DiagonalGrayRowsEqualThePerPixelRule)
{
    // One image pixel a dot in 16.16 and 28.4 (whole rows, rows that start
    // or end held at an edge), a half-pixel step, and a tone table; screen
    // rows shorter and longer than sixteen, entered at any phase.
    std::mt19937 rng(94);
    constexpr int32_t kImageWidth = 300;
    std::vector<uint8_t> pixels(kImageWidth);
    for (uint8_t& p : pixels) {
        p = static_cast<uint8_t>(rng());
    }
    // Places black, white and the level next to white side by side. Rows that start at column 33
    // meet them at dots 7, 8 and 9.
    pixels[40] = 0;
    pixels[41] = 255;
    pixels[42] = 254;
    const vora::VORAImage image{pixels.data(), kImageWidth, 1, kImageWidth, 255};
    std::vector<uint8_t> tone(256);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<uint8_t>(255 - i);
    }
    struct Case {
        int32_t n;
        int64_t firstColumn;
        int32_t stepA;
        bool fx4;
        bool toned;
    };
    // From column -7 the first dots are held at column 0; from column 250 the dots after the
    // fiftieth are held at column 299.
    for (const Case& c :
         {Case{16, 0, 0x10000, false, false}, Case{17, 5, 0x10000, false, false}, Case{250, 33, 0x10000, false, false},
          Case{250, 33, 0x10000, true, false}, Case{300, 0, 0x10000, false, false},
          Case{100, -7, 0x10000, false, false}, Case{100, 250, 0x10000, false, false},
          Case{200, 10, 0x8000, false, false}, Case{250, 33, 0x10000, false, true}}) {
        for (const int32_t period : {1, 5, 12, 16, 17, 40}) {
            std::vector<uint8_t> screen(static_cast<size_t>(period));
            for (uint8_t& t : screen) {
                t = static_cast<uint8_t>(rng());
            }
            // Both extreme thresholds are forced in: white must stay blank even under 255, and a
            // threshold of 0 lets only black set a dot.
            screen[0] = 255;
            if (period > 1) {
                screen[1] = 0;
            }
            // Enters the screen row in the middle: period 5 starts at threshold 2, runs 2, 3, 4
            // and then wraps to 0. The three screen pointers passed below are the row's start,
            // this entry point and its end.
            const int32_t phase = period / 2;
            SCOPED_TRACE(::testing::Message() << "n " << c.n << " from " << c.firstColumn << " step " << c.stepA
                                              << " fx4 " << c.fx4 << " period " << period);
            const GDMatrix m{c.stepA, 0, 0, 0x10000, 0, 0};
            const int shift = c.fx4 ? 4 : 16;
            const int64_t u = c.firstColumn << shift;
            // One entry per dot, filled by the function that matches the number form before the
            // scan reads it. Mixing the 16.16 and 28.4 forms would misplace the columns.
            std::vector<ptrdiff_t> table(size_t(c.n));
            (c.fx4 ? dGetImagePositionFX4 : dGetImagePosition)(&image, c.n, u, 0, &m, table.data());
            std::vector<uint8_t> out(size_t(c.n + 7) / 8 + 1, 0);
            const uint8_t* toneTable = c.toned ? tone.data() : nullptr;
            (c.fx4 ? dScanImageDiagonalFX4 : dScanImageDiagonal)(out.data(), c.n, 0, &image, u, 0, &m, screen.data(),
                                                                 screen.data() + phase, screen.data() + period,
                                                                 toneTable, table.data());
            for (int32_t i = 0; i < c.n; ++i) {
                // The matrix stays in 16.16, so the 28.4 form shifts the step down by 12: 0x10000
                // becomes 16 sixteenths, one pixel.
                const int64_t column =
                    std::clamp<int64_t>((u + i * (int64_t{c.stepA} >> (16 - shift))) >> shift, 0, kImageWidth - 1);
                const int level = toneTable != nullptr ? tone[pixels[size_t(column)]] : pixels[size_t(column)];
                const int t = screen[size_t((phase + i) % period)];
                const bool dot = level == 0 || (level != 255 && t >= level);
                ASSERT_EQ((out[size_t(i / 8)] >> (7 - i % 8)) & 1, dot ? 1 : 0) << "dot " << i;
            }
            // Nothing written past the row's last byte.
            ASSERT_EQ(out.back(), 0);
        }
    }
}

TEST(MonoImageSamplers, OneRowWalksOfEveryKindEqualThePerPixelRule)
{
    // Rows that keep one image row (no b step), through the general walk
    // and the Diagonal table: steps up, down and flat, from inside and off
    // both edges, rows shorter and longer than a run of levels, screens of
    // every length class (1024 the longest held, 1025 taken pixel by pixel).
    std::mt19937 rng(99);
    constexpr int32_t kImageWidth = 700;
    std::vector<uint8_t> pixels(kImageWidth);
    for (uint8_t& p : pixels) {
        // Makes at least a quarter of the bytes black or white, so these levels turn up at many
        // places within a row.
        const uint32_t r = rng() % 8;
        p = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    std::vector<uint8_t> grays(256);
    for (uint8_t& g : grays) {
        g = static_cast<uint8_t>(rng());
    }
    grays[0] = 0;
    grays[7] = 255;
    std::vector<uint8_t> tone(256);
    for (size_t i = 0; i < tone.size(); ++i) {
        // This table exchanges the ends: 0 becomes 255 and 255 becomes 0. A sampler that tested
        // for black or white before toning would set the wrong dots.
        tone[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 - i : i / 2);
    }
    enum class Kind { kGray, kGrayToned, kIndex8, kIndex4, kOpaque };
    struct Row {
        int32_t n;
        double firstColumn;
        double step;
    };
    // Each row is a dot count, a first column and a step. {600, 750, 1} starts past the right edge
    // and reads column 699 throughout; {40, 0, 1000} leaves the image at its second dot; a step of
    // 0 repeats one column for the whole row.
    const Row rows[] = {{1, 3, 1},       {7, -2, 1},      {16, 0, 1},         {100, 5.5, 1},    {1100, -40, 1},
                        {1100, 20, 0.5}, {600, 0, 1.008}, {900, -150, 1.008}, {300, 699.5, -1}, {1000, 800, -0.7},
                        {70, 10, 2.5},   {40, 0, 1000},   {530, 350.25, 0.0}, {530, -3, 0.0},   {600, 750, 1}};
    for (const bool fx4 : {false, true}) {
        const int shift = fx4 ? 4 : 16;
        for (const Kind kind : {Kind::kGray, Kind::kGrayToned, Kind::kIndex8, Kind::kIndex4, Kind::kOpaque}) {
            for (const Row& r : rows) {
                for (const int32_t period : {1, 5, 16, 17, 40, 1024, 1025}) {
                    for (const bool diagonal : {false, true}) {
                        if (diagonal && r.step == 0) {
                            continue;  // no a step: the table would hold row offsets
                        }
                        SCOPED_TRACE(::testing::Message() << "fx4 " << fx4 << " kind " << int(kind) << " n " << r.n
                                                          << " from " << r.firstColumn << " step " << r.step
                                                          << " period " << period << " diagonal " << diagonal);
                        std::vector<uint8_t> screen(static_cast<size_t>(period));
                        for (uint8_t& t : screen) {
                            t = static_cast<uint8_t>(rng());
                        }
                        const int32_t phase = static_cast<int32_t>(rng() % static_cast<uint32_t>(period));
                        // The same bytes are read as 8, 4 or 1 bit a pixel. 700 columns need 700,
                        // 350 or 88 bytes, so the buffer is long enough for each kind.
                        const uint8_t depth = kind == Kind::kIndex8   ? 8
                                              : kind == Kind::kIndex4 ? 4
                                              : kind == Kind::kOpaque ? 1
                                                                      : 255;
                        const vora::VORAImage image{pixels.data(), kImageWidth, 1, kImageWidth, depth};
                        const GDMatrix m{static_cast<int32_t>(std::lround(r.step * 65536)), 0, 0, 0x10000, 0, 0};
                        // The start is rounded in the number form under test: 5.5 is 360448 in
                        // 16.16 and 88 in 28.4.
                        const int64_t u = std::llround(r.firstColumn * (int64_t{1} << shift));
                        // The expected walk has to use this reduced step, not the one in the
                        // table. 1.008 is 66060 in 16.16 but 16 in 28.4, exactly one pixel; -0.7
                        // is rounded down to -12 sixteenths.
                        const int64_t du = fx4 ? m.a >> 12 : m.a;
                        const uint8_t* toneTable =
                            kind == Kind::kGrayToned || kind == Kind::kIndex8 ? tone.data() : nullptr;
                        std::vector<ptrdiff_t> table(static_cast<size_t>(r.n));
                        if (diagonal) {
                            (fx4 ? dGetImagePositionFX4 : dGetImagePosition)(&image, r.n, u, 0, &m, table.data());
                        }
                        const ptrdiff_t* columns = diagonal ? table.data() : nullptr;
                        const uint8_t* s0 = screen.data();
                        const uint8_t* s1 = s0 + phase;
                        const uint8_t* s2 = s0 + period;
                        // A guard byte past the row: nothing is written there.
                        std::vector<uint8_t> out(static_cast<size_t>(r.n + 7) / 8 + 1, 0);
                        // Leaves out the guard byte, so the returned pointer should land right on
                        // it.
                        const int32_t rowBytes = static_cast<int32_t>(out.size()) - 1;
                        uint8_t* next = nullptr;
                        if (kind == Kind::kGray || kind == Kind::kGrayToned) {
                            next = (diagonal ? (fx4 ? dScanImageDiagonalFX4 : dScanImageDiagonal)
                                             : (fx4 ? dScanImageFX4 : dScanImage))(
                                out.data(), r.n, rowBytes, &image, u, 0, &m, s0, s1, s2, toneTable, columns);
                        } else if (kind == Kind::kOpaque) {
                            // 30 is the gray of set bits and 220 that of clear ones, in that
                            // order.
                            next = (diagonal ? (fx4 ? dScanOpaqueMaskDiagonalFX4 : dScanOpaqueMaskDiagonal)
                                             : (fx4 ? dScanOpaqueMaskFX4 : dScanOpaqueMask))(
                                out.data(), r.n, rowBytes, &image, u, 0, &m, s0, s1, s2, 30, 220, columns);
                        } else {
                            next = (diagonal ? (fx4 ? dScanIndexImageDiagonalFX4 : dScanIndexImageDiagonal)
                                             : (fx4 ? dScanIndexImageFX4 : dScanIndexImage))(
                                out.data(), r.n, rowBytes, &image, grays.data(), u, 0, &m, s0, s1, s2, toneTable,
                                columns);
                        }
                        ASSERT_EQ(next, out.data() + rowBytes);
                        for (int32_t i = 0; i < r.n; ++i) {
                            // Clamps after the shift, so a walk may start or end far outside the
                            // image and still read its nearest edge column.
                            const int64_t column = std::clamp<int64_t>((u + i * du) >> shift, 0, kImageWidth - 1);
                            const uint8_t byte = pixels[size_t(column)];
                            int level = byte;
                            if (kind == Kind::kIndex8) {
                                level = grays[byte];
                            } else if (kind == Kind::kIndex4) {
                                level = grays[column % 2 == 0 ? pixels[size_t(column / 2)] >> 4
                                                              : pixels[size_t(column / 2)] & 15];
                            } else if (kind == Kind::kOpaque) {
                                level = (pixels[size_t(column / 8)] >> (7 - column % 8)) & 1 ? 30 : 220;
                            }
                            if (toneTable != nullptr) {
                                // Applied to the gray from the index table, not to the index; for
                                // 8-bit images both tables take part.
                                level = toneTable[level];
                            }
                            const int t = screen[size_t((phase + i) % period)];
                            const bool dot = level == 0 || (level != 255 && t >= level);
                            ASSERT_EQ((out[size_t(i / 8)] >> (7 - i % 8)) & 1, dot ? 1 : 0) << "dot " << i;
                        }
                        ASSERT_EQ(out.back(), 0);
                    }
                }
            }
        }
    }
}

TEST(MonoImageSamplers, MasksPackWholeBytesAndHoldColumnsToTheImage)
{
    std::vector<uint8_t> bits = {0x90};  // 4 pixels: 1 0 0 1
    const vora::VORAImage mask{bits.data(), 4, 1, 1, 1};
    const GDMatrix step{0x10000, 0, 0, 0x10000, 0, 0};
    // From column -3: columns 0 0 0 0 1 2 3 3 3 3.
    uint8_t out[2] = {};
    // Ten dots read 1 1 1 1 0 0 1 1 and then 1 1, so 0xF3 and 0xC0. The last byte is padded with
    // zeros, and the returned pointer is past both bytes.
    EXPECT_EQ(dScanMaskImage(out, 10, &mask, int64_t{-3} << 16, 0, &step), out + 2);
    EXPECT_EQ(out[0], 0xF3);
    EXPECT_EQ(out[1], 0xC0);
    uint8_t two[2] = {};
    // Here each mask bit fills two neighbouring output bits, so five pixels need ten bits. 1 0 0 1
    // becomes 11 00 00 11, which is 0xC3.
    EXPECT_EQ(dScanMaskImagePGI(two, 5, 2, &mask, 0, 0, &step), two + 2);
    EXPECT_EQ(two[0], 0xC3);  // 1 0 0 1
    EXPECT_EQ(two[1], 0xC0);  // the fifth pixel reads column 3
}

TEST(MonoImageSamplers, PositionTablesByMatrix)
{
    std::vector<uint8_t> row(8);
    // A tall image: row offsets pass 32 bits.
    const vora::VORAImage tall{row.data(), 8, 40000, 100000, 255};
    ptrdiff_t table[3] = {};
    // A step along the device row moves down the image here, so the table holds row offsets
    // instead of columns. Row 30000 starts at byte 3000000000, beyond a signed 32-bit value.
    const GDMatrix turned{0, 0x10000, -0x10000, 0, 0, 0};
    dGetImagePosition(&tall, 3, 0, int64_t{30000} << 16, &turned, table);
    EXPECT_EQ(table[0], ptrdiff_t{30000} * 100000);
    EXPECT_EQ(table[2], ptrdiff_t{30002} * 100000);
    const GDMatrix scaled{0x8000, 0, 0, 0x10000, 0, 0};
    // Half a pixel a step from -1 gives -1, -0.5 and 0. The first two round down to -1 and are
    // held at 0, and the third reaches 0 by itself.
    dGetImagePosition(&tall, 3, int64_t{-1} << 16, 0, &scaled, table);
    EXPECT_EQ(table[0], 0);  // column -1 held to 0
    EXPECT_EQ(table[2], 0);
    // 112 sixteenths is column 7; one step adds 8, and 120 still rounds down to 7.
    dGetImagePositionFX4(&tall, 3, 16 * 7, 0, &scaled, table);
    EXPECT_EQ(table[0], 7);
    EXPECT_EQ(table[1], 7);  // half a pixel a step, in sixteenths
}

TEST(MonoImageEmitters, RecordsPerBandAndTheirRows)
{
    std::vector<uint8_t> grays(64, 0);
    const std::vector<uint8_t> thresholds(8, 128);
    // Turns the black image fully white. The records must still be written, with the same bounds
    // but blank rows.
    std::vector<uint8_t> allWhite(256, 255);
    struct Case {
        const char* name;
        int32_t bandHeight, x0, x1, y0, y1;
        bool toneWhite;
        std::vector<std::array<int, 3>> records;  // band, first row, last row
    };
    const Case cases[] = {
        {"one pixel", 64, 5, 5, 3, 3, false, {{0, 3, 3}}},
        {"across a band border", 100, 0, 9, 95, 104, false, {{0, 95, 99}, {1, 0, 4}}},
        {"all toned white", 100, 0, 9, 95, 104, true, {{0, 95, 99}, {1, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Images t(c.bandHeight, 2, false);
        // The cast is needed because VORADither takes a non-const pointer, while the test keeps
        // its thresholds const.
        t.screen = VORADither{8, 1, const_cast<uint8_t*>(thresholds.data())};
        t.dev->image = vora::VORAImage{grays.data(), 8, 8, 8, 255};
        t.dev->imageMatrix = GDMatrix{0x10000, 0, 0, 0x10000, 0, 0};
        t.dev->imageOrigin = GDImageOriginOf(t.dev->imageMatrix);
        t.dev->toneTable = c.toneWhite ? allWhite.data() : nullptr;
        ASSERT_EQ(SetPCodeImageBlock(c.x0, c.x1, c.y0, c.y1, t.dev), kOK);
        std::vector<std::array<int, 3>> got;
        for (int band = 0; band < 2; ++band) {
            for (const Record& r : t.drawn(band)) {
                got.push_back({band, r.y0, r.y1});
                EXPECT_EQ(r.x0, c.x0);
                EXPECT_EQ(r.x1, c.x1);
                const bool anyInk = std::any_of(r.rows.begin(), r.rows.end(), [](uint8_t b) { return b != 0; });
                EXPECT_EQ(anyInk, !c.toneWhite);
            }
        }
        // Comparing the whole list also catches a missing, extra or misplaced record, which the
        // checks inside the loop would pass over.
        EXPECT_EQ(got, c.records);
    }
}

TEST(MonoImageEmitters, WideImagesStartAtTheirFlooredColumnWhenFlipped)
{
    // 40 000 columns: the 28.4 form. Flipped, device column 2 reads the
    // last column, 3 the one before; a start taken as unsigned would land
    // on the other edge.
    std::vector<uint8_t> grays(40000, 255);
    // Only the two edge columns are black. A walk held at the right edge would dot the three
    // device columns alike, and so would one held at the left edge, whereas the right walk dots
    // only the first.
    grays[39999] = 0;
    grays[0] = 0;
    const std::vector<uint8_t> thresholds(8, 200);
    Images t(16, 1, false);
    t.screen = VORADither{8, 1, const_cast<uint8_t*>(thresholds.data())};
    t.dev->image = vora::VORAImage{grays.data(), 40000, 1, 40000, 255};
    // The shift is in sixteenths and comes to 40001.5 pixels, so with a step of -1 device column 4
    // reads image column 39997.
    t.dev->imageMatrix = GDMatrix{-0x10000, 0, 0, 0x10000, 16 * (39999 + 2) + 8, 0};
    t.dev->imageOrigin = GDImageOriginOf(t.dev->imageMatrix);
    // Row 0 comes from the Raster form and rows 1 and 2 from the Block form, so both are checked
    // for where they start. The image has one row, and the lower page rows are held to it.
    ASSERT_EQ(SetPCodeImageRaster(2, 4, 0, t.dev), kOK);
    ASSERT_EQ(SetPCodeImageBlock(2, 4, 1, 2, t.dev), kOK);
    const std::vector<uint8_t> page = t.laid();
    for (int32_t y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(page[size_t(y * t.dev->pageWidth + 2)], 1);
        EXPECT_EQ(page[size_t(y * t.dev->pageWidth + 3)], 0);
        EXPECT_EQ(page[size_t(y * t.dev->pageWidth + 4)], 0);
    }
}

TEST(MonoImageEmitters, MemoryFailuresAnswerAndLeakNothing)
{
    std::vector<uint8_t> grays(64, 100);
    const std::vector<uint8_t> thresholds(12, 128);
    for (const bool pgi : {false, true}) {
        // Fails a different allocation on each pass. If the call makes fewer than n, nothing fails
        // and only kOK is accepted.
        for (uint64_t n = 1; n <= 12; ++n) {
            SCOPED_TRACE(::testing::Message() << "pgi " << pgi << " failing allocation " << n);
            // The device is opened before the failure is set, so the allocations of the set-up do
            // not use up the count.
            Images t(4, 4, pgi);
            t.screen = VORADither{12, 1, const_cast<uint8_t*>(thresholds.data())};
            t.dev->image = vora::VORAImage{grays.data(), 8, 8, 8, 255};
            t.dev->imageMatrix = GDMatrix{0x10000, 0, 0, 0x10000, 0, 0};
            t.dev->imageOrigin = GDImageOriginOf(t.dev->imageMatrix);
            render_standin::failAllocation(n);
            // With bands of 4 rows, rows 1 to 9 touch three bands, so a failure can also strike
            // after earlier bands were recorded.
            const Result r = SetPCodeImageBlock(0, 20, 1, 9, t.dev);
            // Read before the failures are switched off, so the answer belongs to the call just
            // made.
            const bool failed = render_standin::allocationFailed();
            render_standin::failAllocation(0);
            // A failed position table only changes the walk.
            EXPECT_TRUE(r == kOK || (failed && r == kMemFull)) << r;
        }
    }
}

}  // namespace
}  // namespace render::mono
