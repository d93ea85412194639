// Gray bitmap painters: the worked examples and every painter against a
// plain per-pixel loop on seeded inputs.

#include <algorithm>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

namespace reference = render_standin::reference;

const PainterContext kPlain{&sse2Routines(), false};

// Looks up the pattern value for one pixel. The result says whether the pixel is painted at all;
// out is written on each path, even when the answer is false. The caller chooses x, which is not
// necessarily the band column because a pattern may step more slowly than the band.
bool patternBit(const CEnvironment* env, int32_t x, int32_t y, uint8_t fg, uint8_t bg, uint8_t& out)
{
    const IMImage* p = env->GetPattern();
    // Depth 0 is a solid pattern: the foreground is used everywhere and the coordinates do not
    // matter.
    if (p->depth == 0) {
        out = fg;
        return true;
    }
    // The second remainder keeps the row in range when the offset is negative: offset -3, y 1 and
    // height 4 give -2, then 2. The sum is taken in 64 bits so that a large offset cannot
    // overflow.
    const int64_t row = ((int64_t{env->GetPatOffset()} + y) % p->height + p->height) % p->height;
    // A single remainder is enough here as long as x is not negative, which holds for the records
    // these tests build.
    const int32_t column = x % p->width;
    const auto* data = static_cast<const uint8_t*>(p->data);
    if (p->depth == 1) {
        // Bits run from the most significant end: column 10 is in byte 1, shifted down by 5.
        const bool set = ((data[row * p->rowLength + column / 8] >> (7 - column % 8)) & 1) != 0;
        out = set ? fg : bg;
        // A clear bit paints the background, except in pattern mode 0, where the pixel is left as
        // it was.
        return set || env->GetPatMode() != 0;
    }
    out = data[row * p->rowLength + column];
    return true;
}

// The rows below a one-to-one source that a path paints again.
bool repaintsRows(bool opaqueSource, bool solid, uint8_t code)
{
    // A non-solid pattern keeps painting down to the piece's full height, whatever the code or
    // source mode.
    if (!solid) {
        return true;
    }
    return opaqueSource ? (code == 0xCC || code == 0x66 || code == 0x88) : code == 0xCC;
}

// Paints the record into the band one pixel at a time, straight from the environment's settings.
// It changes both the buffer and the bounding box, so it needs a band of its own, set up like the
// one the painter gets.
void referencePaint(CGBand& band, uint8_t code, const SPImage& p)
{
    CGrayEnvironment* env = band.GetGrayEnv();
    // The box takes the whole piece before any row is skipped: a height of 5 over 3 source rows
    // still grows it by 5 rows. Its corners are inclusive, hence the -1.
    env->GetBBox()->Grow(p.x, p.x + p.width - 1, p.row, p.row + p.height - 1);
    // Magnifications are 16.16 fixed point, so 0x10000 is 1.0. One scaled axis is enough to put
    // both axes on the magnified mapping.
    const bool magnified = env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000;
    const bool opaque = env->GetSrcMode() == 1;
    const bool solid = env->GetPattern()->depth == 0;
    const auto* bits = static_cast<const uint8_t*>(p.data);
    // The low three bits of the byte mask shift the source to a start bit, but a magnified source
    // starts at bit 0 whatever the mask holds.
    const int32_t startBit = magnified ? 0 : env->GetByteMask() & 7;
    for (int32_t i = 0; i < p.height; ++i) {
        // One to one, the rows below the source are either painted again from the last source row
        // or left alone. A magnified piece has no such cut.
        if (!magnified && i >= p.srcHeight && !repaintsRows(opaque, solid, code)) {
            break;
        }
        // The magnified row is measured from the image's own top, carried[1], and not from the
        // piece's top, carried[3], so a piece cut from the middle of an image continues its
        // mapping.
        const int32_t r = magnified ? reference::magnifiedSource(int64_t{i} + p.carried[3] - p.carried[1],
                                                                 env->GetYMagnify(), p.srcHeight)
                                    : std::min(i, p.srcHeight - 1);
        // Counts pattern columns separately from band columns and starts again at the piece's left
        // edge on each row.
        int32_t steps = 0;
        for (int32_t j = 0; j < p.width; ++j) {
            // The column mapping mirrors the rows, with carried[0] as the image's left edge. One
            // to one, columns past the source repeat its last column.
            const int32_t c = magnified ? reference::magnifiedSource(int64_t{j} + p.carried[2] - p.carried[0],
                                                                     env->GetXMagnify(), p.srcWidth)
                                        : std::min({j, p.srcWidth - 1, p.width - 1});
            const int32_t bit = startBit + c;
            const bool set = ((bits[r * p.srcPitch + bit / 8] >> (7 - bit % 8)) & 1) != 0;
            uint8_t pattern;
            const int32_t y = p.row + i;
            // The order of the tests matters: a clear bit of a transparent source never reaches
            // the pattern lookup, so pattern stays unset and must not be read.
            if ((opaque || set) &&
                patternBit(env, p.x + steps, y, env->GetPatFGColor(), env->GetPatBGColor(), pattern)) {
                // The destination follows j while the pattern followed steps; the two part company
                // once a clear bit has been skipped.
                uint8_t& d = band.GetBuf()[y * band.GetRowBytes() + p.x + j];
                d = reference::grayRop(code, opaque && !set ? env->GetSrcBGColor() : env->GetSrcFGColor(), pattern, d);
            }
            // The pattern moves on for each pixel except in one case: a magnified, transparent
            // source under a non-solid pattern moves it on set bits alone. Bits 1, 0, 1 then use
            // pattern columns 0, 1, 1, with the middle one not painted.
            if (!(magnified && !opaque && !solid) || set) {
                ++steps;
            }
        }
    }
}

// Builds a record over the caller's bits. It keeps a bare pointer, so the vector must outlive the
// paint call.
SPImage bitRecord(const std::vector<uint8_t>& bits, int32_t pitch, int32_t srcWidth, int32_t srcHeight, int32_t x,
                  int32_t y, int32_t width, int32_t height)
{
    SPImage p{};
    p.row = y;
    p.x = x;
    p.data = bits.data();
    p.width = width;
    p.height = height;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = pitch;
    // Image origin and piece origin start out equal, so a magnified piece begins at the first
    // source pixel until a test moves the origin.
    p.carried[0] = p.carried[2] = x;
    p.carried[1] = p.carried[3] = y;
    return p;
}

TEST(GrayBitmapPainters, EqualTheReferenceOnSeededInputs)
{
    // These are 1.0, 0.5, 0.75, 1.25, 1.5, 2, 2.5, 3 and 4, then the extremes: 3/65536, just under
    // a half, just over one, and 32767.
    const int32_t magnifications[] = {0x10000, 0x8000,  0xC000, 0x14000, 0x18000, 0x20000,   0x28000,
                                      0x30000, 0x40000, 0x3,    0x7FFF,  0x10001, 0x7FFF0000};
    constexpr int32_t kWidth = 70;
    std::mt19937 random(5521);
    for (const PatternState pattern : kPatternStates) {
        // The last code is drawn once per pattern state, when the list is built, so all
        // magnifications below it share that code.
        for (const uint8_t code : {uint8_t{0xCC}, uint8_t{0x66}, uint8_t{0x88}, uint8_t{0xC0}, uint8_t(random())}) {
            for (const int32_t mx : magnifications) {
                for (const int32_t srcMode : {0, 1}) {
                    const int32_t my = magnifications[random() % std::size(magnifications)];
                    const int32_t rows = 1 + static_cast<int32_t>(random() % 64);
                    SCOPED_TRACE(::testing::Message()
                                 << "pattern " << int(pattern) << " code " << int(code) << " magnify " << mx << " x "
                                 << my << " rows " << rows << " source mode " << srcMode);
                    State state = randomState(random, false, pattern, code);
                    if (pattern == PatternState::Image) {
                        state.patternRowLength = state.patternWidth;
                    }
                    state.srcMode = srcMode;
                    state.xMagnify = mx;
                    // A horizontal scale of 1.0 forces the vertical one to 1.0 too, which
                    // guarantees that the one-to-one path is covered. Other cases can still draw
                    // 1.0 for the vertical scale.
                    state.yMagnify = mx == 0x10000 ? 0x10000 : my;
                    // Band 0 is for the painter and band 1 for the reference; both get the same
                    // state.
                    Bands bands(2, kWidth, rows, false, random);
                    bands.apply(state);
                    const int32_t srcWidth = 1 + static_cast<int32_t>(random() % 30);
                    const int32_t srcHeight = 1 + static_cast<int32_t>(random() % 20);
                    // Leaves room for a start bit of up to 7: 30 columns from bit 7 need 37 bits,
                    // and (30 + 14) / 8 gives 5 bytes. Some rows get one spare byte as well.
                    const int32_t pitch = (srcWidth + 7 + 7) / 8 + static_cast<int32_t>(random() % 2);
                    std::vector<uint8_t> bits(static_cast<size_t>(pitch * srcHeight));
                    for (uint8_t& b : bits) {
                        b = static_cast<uint8_t>(random());
                    }
                    const int32_t x = static_cast<int32_t>(random() % 40);
                    const int32_t y = static_cast<int32_t>(random() % static_cast<uint32_t>(rows));
                    SPImage p = bitRecord(bits, pitch, srcWidth, srcHeight, x, y,
                                          1 + static_cast<int32_t>(random() % (kWidth - x)),
                                          1 + static_cast<int32_t>(random() % static_cast<uint32_t>(rows - y)));
                    // The image starts 0 to 29 pixels before the piece on each axis. A piece
                    // before its image would be refused, and the rejection check below would fail.
                    p.carried[0] = x - static_cast<int32_t>(random() % 30);
                    p.carried[1] = y - static_cast<int32_t>(random() % 30);
                    EXPECT_EQ(imBitmapSpreadGray(kPlain, &bands[0], bands[0].GetGrayEnv(), &p), kImageResult);
                    referencePaint(bands[1], code, p);
                    EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
                    bands.expectSame(1);
                }
            }
        }
    }
}

// A small band with known contents: 0x10 marks a set source bit, 0xE0 a clear one and 0x77 an
// untouched pixel, so a copied result shows which case applied.
struct GrayBand {
    Bands bands;
    GrayBand(uint8_t code, int32_t srcMode, std::mt19937& random) : bands(1, 24, 8, false, random)
    {
        State s;
        s.colour = false;
        s.code = code;
        s.srcMode = srcMode;
        s.colours[0].red = 0x10;  // source foreground
        s.colours[1].red = 0xE0;  // source background
        bands.apply(s);
        // Replaces whatever the band started with, so the expected bytes do not depend on the
        // seed.
        std::memset(bands[0].GetBuf(), 0x77, static_cast<size_t>(bands[0].GetLength()));
    }
    CGBand& band() { return bands[0]; }
    uint8_t at(int32_t x, int32_t y) { return bands[0].GetBuf()[y * bands[0].GetRowBytes() + x]; }
};

TEST(GrayBitmapPainters, ByteMaskPicksTheStartBit)
{
    std::mt19937 random(1);
    GrayBand g(0xCC, 1, random);
    g.band().GetEnv()->SetByteMask(3);
    // From bit 3 on, the seven columns read 1, 0, 1, 0, 1 from the first byte and 0, 1 from the
    // second, so the case also crosses a byte boundary.
    const std::vector<uint8_t> bits = {0b00010101, 0b01000000};
    SPImage p = bitRecord(bits, 2, 7, 1, 0, 0, 7, 1);
    imBitmapSpreadGray(kPlain, &g.band(), g.band().GetGrayEnv(), &p);
    const uint8_t expected[] = {0x10, 0xE0, 0x10, 0xE0, 0x10, 0xE0, 0x10};
    for (int32_t j = 0; j < 7; ++j) {
        EXPECT_EQ(g.at(j, 0), expected[j]) << "column " << j;
    }
}

// Height 5 over a 3-row source: which paths paint rows 3 and 4 again.
TEST(GrayBitmapPainters, RowsBelowTheSourceFollowThePath)
{
    struct Case {
        uint8_t code;
        int32_t srcMode;
        bool repainted;
    };
    const Case cases[] = {{0xCC, 1, true}, {0x66, 1, true},  {0x88, 1, true},  {0xA8, 1, false},
                          {0xCC, 0, true}, {0x66, 0, false}, {0x88, 0, false}, {0xA8, 0, false}};
    std::mt19937 random(2);
    // All source bits are set, so opaque and transparent sources paint the same pixels and differ
    // just in the path taken.
    const std::vector<uint8_t> bits = {0xFF, 0xFF, 0xFF};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << int(c.code) << " source mode " << c.srcMode);
        GrayBand g(c.code, c.srcMode, random);
        SPImage p = bitRecord(bits, 1, 8, 3, 0, 0, 8, 5);
        imBitmapSpreadGray(kPlain, &g.band(), g.band().GetGrayEnv(), &p);
        // Rows 2 and 4 share a start value, so they match when row 4 was painted like row 2. With
        // 0xCC, for instance, a repainted row reads 0x10 and a skipped one 0x77.
        EXPECT_EQ(g.at(0, 4) == g.at(0, 2), c.repainted);
        EXPECT_EQ(g.at(0, 5), 0x77);
    }
}

// Sampled bits 1, 0, 1 under a transparent pattern: a transparent source
// tests its third column against the second pattern bit, an opaque one
// against the third.
TEST(GrayBitmapPainters, MagnifiedTransparentSourceStepsThePatternOnSetBits)
{
    std::mt19937 random(3);
    const std::vector<uint8_t> pattern = {0b11000000};  // 8 wide, row length 1
    for (const int32_t srcMode : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "source mode " << srcMode);
        GrayBand g(0xCC, srcMode, random);
        IMImage view{pattern.data(), 8, 1, 1, 1, 0, 0};
        g.band().GetEnv()->SetPattern(&view);
        g.band().GetEnv()->SetPatMode(0);
        // Columns stay one to one; the vertical scale alone selects the magnified path.
        g.band().GetEnv()->SetXMagnify(0x10000);
        g.band().GetEnv()->SetYMagnify(0x20000);
        const std::vector<uint8_t> bits = {0b10100000};
        SPImage p = bitRecord(bits, 1, 3, 1, 0, 0, 3, 1);
        imBitmapSpreadGray(kPlain, &g.band(), g.band().GetGrayEnv(), &p);
        EXPECT_EQ(g.at(0, 0), 0x10);
        // The transparent source has stepped once by the third column and meets pattern bit 1,
        // which is set. The opaque source has stepped twice and meets bit 2, which is clear, so
        // mode 0 leaves 0x77.
        EXPECT_EQ(g.at(2, 0), srcMode == 0 ? 0x10 : 0x77);
    }
}

// A piece 40000 rows below the image's top at 1.0 across: the 64-bit
// product keeps the index at the last row instead of wrapping (UBSan).
TEST(GrayBitmapPainters, FarRowsClampToTheLastSourceRow)
{
    std::mt19937 random(4);
    GrayBand g(0xCC, 1, random);
    g.band().GetEnv()->SetXMagnify(0x10000);
    g.band().GetEnv()->SetYMagnify(0x8000);
    const std::vector<uint8_t> bits = {0x00, 0xFF};
    SPImage p = bitRecord(bits, 1, 8, 2, 0, 0, 8, 1);
    // The offset is 40000 rows, or 2621440000 in 16.16, more than a signed 32-bit value holds. At
    // 0.5 it lies far beyond the two source rows. Row 1 is all set bits, so 0x10 proves the clamp;
    // row 0 would give 0xE0.
    p.carried[1] = -40000;
    imBitmapSpreadGray(kPlain, &g.band(), g.band().GetGrayEnv(), &p);
    EXPECT_EQ(g.at(0, 0), 0x10);
}

// Magnified bitmaps, gray and colour, that would map before their source
// are refused and counted.
TEST(GrayBitmapPainters, MagnifiedRecordsBeforeTheirSourceAreRefused)
{
    struct Case {
        const char* name;
        int32_t mx, my, originX, originY;
    };
    // Each case spoils one axis and leaves the other valid, so both axes have to be checked.
    const Case cases[] = {
        {"negative magnification", -0x20000, 0x10000, 0, 0},
        {"zero magnification", 0x20000, 0, 0, 0},
        {"piece left of the image", 0x20000, 0x20000, 1, 0},
        {"piece above the image", 0x8000, 0x20000, 0, 1},
    };
    std::mt19937 random(5);
    const std::vector<uint8_t> bits = {0xFF, 0xFF};
    for (const Case& c : cases) {
        for (const bool colour : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (colour ? ", colour" : ", gray"));
            Bands bands(1, 16, 4, colour, random);
            State s;
            s.colour = colour;
            s.code = 0xCC;
            s.xMagnify = c.mx;
            s.yMagnify = c.my;
            bands.apply(s);
            std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
            SPImage p = bitRecord(bits, 1, 8, 2, 2, 1, 4, 2);
            // Moving the image's origin one pixel past the piece makes the offset into the image
            // -1.
            p.carried[0] += c.originX;
            p.carried[1] += c.originY;
            if (colour) {
                imBitmapSpread(kPlain, &bands[0], bands[0].GetColourEnv(), &p);
            } else {
                imBitmapSpreadGray(kPlain, &bands[0], bands[0].GetGrayEnv(), &p);
            }
            EXPECT_EQ(bands[0].GetRejectedRecords(), 1u);
            EXPECT_EQ(std::memcmp(before.data(), bands[0].GetBuf(), before.size()), 0);
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
