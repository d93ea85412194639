// TessaHB2's image emitters: the dots they paint against the sampler written
// from the placement, band by band, and their refusals.

#include "render/tessahb2/image_emitters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/tessahb2/job.h"
#include "render_standin/render_standin.h"
#include "writer_fixture.h"

namespace render::tessahb2 {
namespace {

using tessahb2_test::Bytes;
using tessahb2_test::Page;

// Four kinds of source, each plain and with a mask: gray pixels, palette indexes, one-bit images
// whose clear bits paint too, and one-bit images that paint their set bits alone. The kRop4 forms
// also read the device's mask image.
enum class Form { kGray, kIndex, kRop4Gray, kRop4Index, kOpaque, kMask, kRop4Opaque, kRop4Mask };

// The block emitter takes first and last column, then first and last row, all inclusive. The
// raster emitter takes one row.
struct Emitters {
    BlockEmitter block;
    RasterEmitter raster;
};

Emitters emittersOf(Form form)
{
    switch (form) {
    case Form::kGray:
        return {&SetPCodeImageBlock, &SetPCodeImageRaster};
    case Form::kIndex:
        return {&SetPCodeIndexImageBlock, &SetPCodeIndexImageRaster};
    case Form::kRop4Gray:
        return {&SetPCodeRop4ImageBlock, &SetPCodeRop4ImageRaster};
    case Form::kRop4Index:
        return {&SetPCodeRop4IndexImageBlock, &SetPCodeRop4IndexImageRaster};
    case Form::kOpaque:
        return {&SetPCodeOpaqueMaskBlock, &SetPCodeOpaqueMaskRaster};
    case Form::kMask:
        return {&SetPCodeMaskBlock, &SetPCodeMaskRaster};
    case Form::kRop4Opaque:
        return {&SetPCodeRop4OpaqueMaskBlock, &SetPCodeRop4OpaqueMaskRaster};
    case Form::kRop4Mask:
        return {&SetPCodeRop4MaskBlock, &SetPCodeRop4MaskRaster};
    }
    // Reached only by a value outside the enumeration. Both pointers are then null and must not be
    // called.
    return {};
}

int32_t held(double at, int32_t size)
{
    // Turns a 16.16 position into a pixel and holds it at the image's edge: in 30 columns, 1.5
    // gives 1, -0.2 gives 0 and 30.2 gives 29. The size must be at least 1, or the clamp's bounds
    // cross.
    return std::clamp(static_cast<int32_t>(std::floor(at / 65536.0)), 0, size - 1);
}

// The level (0..3, or 0/1 off PGI) of dot x of a row whose source point at
// column x0 is (sx, sy).
int expectedLevel(const device& dev, int64_t sx, int64_t sy, int32_t i, int32_t x, int32_t y, bool pgi)
{
    const GDMatrix& m = dev.imageMatrix;
    // Doubles keep these sums exact past 32 bits. The smallest scale steps 65536000 a column, so
    // column 120 lies at 7864320000.
    const double u = static_cast<double>(sx) + static_cast<double>(m.a) * i;
    const double v = static_cast<double>(sy) + static_cast<double>(m.b) * i;
    const vora::VORAImage& im = dev.image;
    const int32_t col = held(u, im.width);
    const int32_t row = held(v, im.height);
    int g = im.baseAddr[row * im.rowBytes + (im.depth == 1 ? col / 8 : col)];
    if (im.depth == 1) {
        const bool set = (g >> (7 - col % 8) & 1) != 0;
        // Without the opaque flag a set bit is full black and a clear bit paints nothing. Neither
        // goes through the gamma table or the halftone.
        if (!dev.opaque) {
            return set ? (pgi ? 3 : 1) : 0;
        }
        g = set ? dev.setBitGray : dev.clearBitGray;
    } else if (im.depth == 8) {
        g = dev.palette[g];
    }
    // Gamma comes after the palette or the two bit grays, so it corrects the gray to be printed
    // and not the index.
    if (dev.gammaTable != nullptr) {
        g = dev.gammaTable[g];
    }
    const Dither& d = *dev.dither;
    // The threshold row and column come from the page position, so neighbouring spans and bands
    // join without a seam in the halftone.
    const uint8_t* line = d.thresholds + (y % d.height) * d.width;
    if (!pgi) {
        // A dot is marked when its threshold reaches the gray: gray 100 is marked by threshold 100
        // but not by 99. White needs its own test, as a threshold of 255 would otherwise mark it.
        return g == 0 || (g != 255 && line[x % d.width] >= g) ? 1 : 0;
    }
    if (g == 0 || g == 255) {
        return g == 0 ? 3 : 0;
    }
    // A PGI dot reads three thresholds and its level is how many reach the gray. In a row of 18,
    // dot 7 uses columns 3, 4 and 5. With thresholds 40, 100 and 180, gray 100 gives level 2.
    int level = 0;
    for (int k = 0; k < 3; ++k) {
        level += line[(3 * x + k) % d.width] >= g ? 1 : 0;
    }
    return level;
}

// The mask is sampled from the same source point and steps as the image, but held within its own
// size. Its bit is used as it is, with no gamma or halftone.
bool maskBit(const device& dev, int64_t sx, int64_t sy, int32_t i)
{
    const GDMatrix& m = dev.imageMatrix;
    const vora::VORAImage& im = dev.maskImage;
    const int32_t col = held(static_cast<double>(sx) + static_cast<double>(m.a) * i, im.width);
    const int32_t row = held(static_cast<double>(sy) + static_cast<double>(m.b) * i, im.height);
    return (im.baseAddr[row * im.rowBytes + col / 8] >> (7 - col % 8) & 1) != 0;
}

// The span's first source point in 16.16: the translation is in 1/16 pixel.
void startOf(const GDMatrix& m, int32_t x, int32_t y, int64_t& sx, int64_t& sy)
{
    // A sixteenth of a pixel is 4096 in 16.16, so tx = 400 moves the source by 25 pixels. The
    // products are taken in 64 bits because two 32-bit factors can overflow.
    sx = int64_t{m.a} * x + int64_t{m.c} * y + int64_t{m.tx} * 4096;
    sy = int64_t{m.b} * x + int64_t{m.d} * y + int64_t{m.ty} * 4096;
}

GDMatrix turned(double degrees, double scale, int32_t tx, int32_t ty)
{
    // The matrix leads from page dots back to source pixels, hence the division by the scale. At
    // 90 degrees and scale 2, a and d are 0, b is -32768 and c is 32768, half a pixel a dot.
    const double r = degrees * M_PI / 180.0;
    const auto fx = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    return {
        fx(std::cos(r) / scale), fx(-std::sin(r) / scale), fx(std::sin(r) / scale), fx(std::cos(r) / scale), tx, ty};
}

TEST(Hb2ImageEmitters, BandsShowTheHalftonedSourceOfEveryDot)
{
    std::mt19937 rng(11605);
    // Turns, enlargements and reductions, with offsets in sixteenths. The last steps 1000 pixels a
    // dot, so nearly all its dots fall past the image and test the hold at the edge.
    const GDMatrix matrices[] = {turned(0, 1, 0, 0),         turned(90, 2, 400, 0),  turned(30, 1.5, 80, -40),
                                 turned(180, 0.5, 500, 300), turned(-30, 3, 0, 160), turned(0, 0.001, 0, 0)};
    Bytes palette(256);
    Bytes gamma(256);
    for (size_t i = 0; i < 256; ++i) {
        palette[i] = static_cast<uint8_t>(rng());
        // A square-root curve that lightens the middle grays, such as 64 to 127, so a gamma step
        // left out changes many dots.
        gamma[i] = static_cast<uint8_t>(std::sqrt(i / 255.0) * 255.0);
    }
    for (Form form : {Form::kGray, Form::kIndex, Form::kRop4Gray, Form::kRop4Index, Form::kOpaque, Form::kMask,
                      Form::kRop4Opaque, Form::kRop4Mask}) {
        for (int32_t printType : {0, 1}) {
            for (const GDMatrix& m : matrices) {
                SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ", print type " << printType
                                                << ", a " << m.a << " b " << m.b);
                const bool pgi = printType == 1;
                const bool index = form == Form::kIndex || form == Form::kRop4Index;
                const bool masked = form == Form::kRop4Gray || form == Form::kRop4Index || form == Form::kRop4Opaque ||
                                    form == Form::kRop4Mask;
                const bool oneBit = form == Form::kOpaque || form == Form::kMask || form == Form::kRop4Opaque ||
                                    form == Form::kRop4Mask;
                // Sixteen bytes a row make 128 dots, and six bands of seven rows make 42 rows.
                // Under PGI a dot takes two bits, so a row holds 64.
                Page page(16, 7, 6, printType);
                page.glyphs();
                // The mask picks the source (0xCC) over the page (0xAA) under an all-marks pattern.
                page.dev.logicalFunc2 = page.dev.requestedFunc2 = 0xAA;
                page.dev.patternTile = {page.ones.data(), 32, 1, 4, 1};
                Bytes pixels(static_cast<size_t>(30 * 20));
                for (uint8_t& p : pixels) {
                    // A quarter of the pixels are forced to 0 or 255, since full black and white
                    // are decided apart from the thresholds and would be rare in plain random
                    // bytes.
                    const uint32_t r = rng() % 8;
                    p = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
                }
                Bytes maskBits(static_cast<size_t>(4 * 20));
                for (uint8_t& b : maskBits) {
                    b = static_cast<uint8_t>(rng());
                }
                Bytes thresholds(static_cast<size_t>(pgi ? 18 * 6 : 8 * 5));
                for (uint8_t& t : thresholds) {
                    t = static_cast<uint8_t>(rng());
                }
                // The tile's height, 5 or 6, is not the band height of 7, so a halftone started
                // again at each band would not match.
                const Dither dither{static_cast<int16_t>(pgi ? 18 : 8), static_cast<int16_t>(pgi ? 6 : 5), 0,
                                    thresholds.data()};
                // Depth 8 sends the bytes through the palette. With depth 255 they are taken as
                // the grays themselves.
                page.dev.image = {pixels.data(), 30, 20, 30, static_cast<uint8_t>(index ? 8 : 255)};
                if (oneBit) {
                    // The pixels' bytes as a one-bit image; opaque ones in the defaults or two grays.
                    page.dev.image = {pixels.data(), 30, 20, 4, 1};
                    page.dev.opaque = form == Form::kOpaque || form == Form::kRop4Opaque ? 1 : 0;
                    const bool grays = rng() % 2 == 0;
                    page.dev.setBitGray = grays ? 128 : 0;
                    page.dev.clearBitGray = grays ? 200 : 255;
                }
                page.dev.maskImage = {maskBits.data(), 30, 20, 4, 1};
                page.dev.palette = index ? palette.data() : nullptr;
                // Index images have the gamma table, gray ones do not, and one-bit images get it
                // about half the time. For a transparent mask it must make no difference.
                page.dev.gammaTable = index || (oneBit && rng() % 2 == 0) ? gamma.data() : nullptr;
                page.dev.dither = &dither;
                page.dev.imageMatrix = m;
                // The origin is derived from the matrix, so it has to be set after it and again
                // for each new one.
                page.dev.imageOrigin = GDImageOriginOf(page.dev.imageMatrix);
                const Emitters e = emittersOf(form);
                // A block over bands 1..3 from a band's last row, and single rows above it.
                const int32_t x0 = 3;
                const int32_t x1 = pgi ? 60 : 120;
                // Row 6 ends the first band and row 20 the third, so the block has one single-row
                // piece and two whole bands.
                ASSERT_EQ(e.block(x0, x1, 6, 20, &page.dev), 0);
                ASSERT_EQ(e.raster(x0 + 5, x1, 2, &page.dev), 0);
                // A span whose two ends are the same column still paints one dot.
                ASSERT_EQ(e.raster(x0, x0, 4, &page.dev), 0);

                const auto painted = [&](int32_t x, int32_t y) {
                    if (!pgi) {
                        return page.dot(x, y) ? 1 : 0;
                    }
                    // The left bit of the pair is the high one, so level 2 sets 2x and leaves 2x +
                    // 1 clear.
                    return (page.dot(2 * x, y) ? 2 : 0) | (page.dot(2 * x + 1, y) ? 1 : 0);
                };
                for (int32_t y = 0; y < 42; ++y) {
                    const bool inBlock = y >= 6 && y <= 20;
                    // A first column of -1 marks a row that was not painted. Such rows are still
                    // compared, and must be blank.
                    const int32_t first = inBlock ? x0 : y == 2 ? x0 + 5 : y == 4 ? x0 : -1;
                    const int32_t last = inBlock || y == 2 ? x1 : x0;
                    int64_t sx = 0;
                    int64_t sy = 0;
                    // A block steps its band's start point by c and d a row.
                    const int32_t top = inBlock ? std::max(6, y / 7 * 7) : y;
                    startOf(m, first, top, sx, sy);
                    // Row 16 starts from row 14, its band's first, and adds c and d twice. In
                    // whole numbers that equals the start point worked out for row 16, so band
                    // edges do not shift the source.
                    sx += int64_t{m.c} * (y - top);
                    sy += int64_t{m.d} * (y - top);
                    for (int32_t x = 0; x < (pgi ? 64 : 128); ++x) {
                        int want = 0;
                        if (first >= 0 && x >= first && x <= last) {
                            want = expectedLevel(page.dev, sx, sy, x - first, x, y, pgi);
                            // Where the mask is clear the page stays as it was, and here it was
                            // blank.
                            if (masked && !maskBit(page.dev, sx, sy, x - first)) {
                                want = 0;
                            }
                        }
                        ASSERT_EQ(painted(x, y), want) << x << ", " << y;
                    }
                }
            }
        }
    }
}

TEST(Hb2ImageEmitters, SpansTheRecordsCannotCarryAndIndexesWithoutAPaletteAreRefused)
{
    Bytes pixels(4, 0);
    const Bytes thresholds(3, 128);
    const Dither dither{3, 1, 0, thresholds.data()};
    struct Case {
        const char* what;
        int32_t printType;
        bool index;
        int32_t x0, x1, y0, y1;
    };
    // A PGI column counts double, so 32768 becomes 65536, one past 16 bits. Two bands of seven
    // rows end at row 13, which puts row 14 off the page.
    const Case cases[] = {
        {"index image, no palette", 0, true, 0, 3, 0, 0},       {"PGI columns past 16 bits", 1, false, 0, 32768, 0, 0},
        {"columns past 16 bits", 0, false, 65530, 65536, 0, 0}, {"negative column", 0, false, -1, 3, 0, 0},
        {"rows past the page", 0, false, 0, 3, 14, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page(16, 7, 2, c.printType);
        page.glyphs();
        page.dev.image = {pixels.data(), 2, 2, 2, static_cast<uint8_t>(c.index ? 8 : 255)};
        page.dev.dither = &dither;
        const Emitters e = emittersOf(c.index ? Form::kIndex : Form::kGray);
        EXPECT_EQ(e.block(c.x0, c.x1, c.y0, c.y1, &page.dev), vora::kVoraBadArgument);
        EXPECT_EQ(e.raster(c.x0, c.x1, c.y0, &page.dev), vora::kVoraBadArgument);
        // The refusal must come before anything is recorded, so the first band's table still has
        // no block.
        EXPECT_EQ(page.tables[0].block, nullptr);
    }
}

TEST(Hb2ImageEmitters, AFailedAllocationIsAnsweredAndKeepsTheBandsBefore)
{
    Bytes pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i * 37);
    }
    const Bytes thresholds(8, 100);
    const Dither dither{8, 1, 0, thresholds.data()};
    Bytes palette(256, 0);
    for (Form form : {Form::kGray, Form::kIndex, Form::kRop4Gray, Form::kOpaque, Form::kMask}) {
        const auto paint = [&](Page& page) {
            page.glyphs();
            page.dev.logicalFunc2 = page.dev.requestedFunc2 = 0xAA;
            page.dev.patternTile = {page.ones.data(), 32, 1, 4, 1};
            const bool oneBit = form == Form::kOpaque || form == Form::kMask;
            page.dev.image = {pixels.data(), 8, 8, 8,
                              static_cast<uint8_t>(oneBit                 ? 1
                                                   : form == Form::kIndex ? 8
                                                                          : 255)};
            page.dev.maskImage = {pixels.data(), 8, 8, 8, 1};
            page.dev.palette = palette.data();
            page.dev.dither = &dither;
            page.dev.opaque = form == Form::kMask ? 0 : 1;
            // Half a pixel a dot, so the 8 by 8 source fills the page's 16 by 16 dots.
            page.dev.imageMatrix = {0x8000, 0, 0, 0x8000, 0, 0};
            page.dev.imageOrigin = GDImageOriginOf(page.dev.imageMatrix);
            return emittersOf(form).block(0, 15, 2, 13, &page.dev);
        };
        // Four bands of four rows. Rows 2 to 13 touch them all, the first and last in part. This
        // unfailing run gives the bands the others are compared with.
        Page whole(2, 4, 4);
        ASSERT_EQ(paint(whole), 0);
        // The n-th allocation fails in round n. The loop ends at the first round in which none
        // failed, so the number of allocations need not be known.
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ", allocation " << n);
            Page page(2, 4, 4);
            render_standin::failAllocation(n);
            const uint16_t result = paint(page);
            const bool failed = render_standin::allocationFailed();
            render_standin::failAllocation(0);
            // The index block's row cache (its second allocation) is only a saving.
            const bool cacheOnly = form == Form::kIndex && n == 2;
            // Without the row cache the index block still paints all its bands, so that failure
            // must answer 0 and match the whole page.
            EXPECT_EQ(result, failed && !cacheOnly ? vora::kVoraNoMemory : 0);
            // Bands are whole or untouched.
            for (int32_t b = 0; b < 4; ++b) {
                // After a failure, bands not reached may be empty, but a band that has records
                // must equal the unfailing run's. When the call answers 0, all four are compared.
                const bool painted = page.tables[static_cast<size_t>(b)].block != nullptr;
                if (painted || result == 0) {
                    EXPECT_EQ(page.band(b), whole.band(b)) << b;
                }
            }
            if (!failed) {
                break;
            }
        }
    }
}

}  // namespace
}  // namespace render::tessahb2
