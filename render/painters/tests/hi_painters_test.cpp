// High-quality scaled-image painters: the worked ramps, masks and end
// rules, the XOR and general paths, and the refused pieces.

#include <algorithm>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

const PainterContext kPlain{&sse2Routines(), false};

// A one-band fixture with its scratch buffer. Pixels start as 0xEE bytes, so anything a painter
// leaves alone is recognisable.
struct HiBand {
    Bands bands;
    std::vector<uint8_t> work;
    // The scratch buffer holds eight bytes per pixel for each band row and for two rows more: 1280
    // bytes for the default 16 by 8 band.
    HiBand(bool colour, uint8_t code, std::mt19937& random, int32_t width = 16, int32_t rows = 8)
        : bands(1, width, rows, colour, random), work(static_cast<size_t>((rows + 2) * width * 8))
    {
        State s;
        s.colour = colour;
        s.code = code;
        // This becomes the top byte of the colour words painted with 0xCC, which is why the tests
        // expect 0x5C there.
        s.attributes[0] = 0x5C;
        bands.apply(s);
        std::memset(bands[0].GetBuf(), 0xEE, static_cast<size_t>(bands[0].GetLength()));
    }
    CGBand& band() { return bands[0]; }
    // Reads a whole pixel of a colour band, so rows are counted in words; byte() does the same for
    // gray bands with the row length in bytes.
    uint32_t word(int32_t x, int32_t y)
    {
        return reinterpret_cast<uint32_t*>(band().GetBuf())[y * band().GetRowWords() + x];
    }
    uint8_t byte(int32_t x, int32_t y) { return band().GetBuf()[y * band().GetRowBytes() + x]; }
    void magnify(int32_t mx, int32_t my, int32_t left = 0, int32_t top = 0)
    {
        band().GetEnv()->SetXMagnify(mx);
        band().GetEnv()->SetYMagnify(my);
        // The environment takes the top mask first, the reverse of this helper's own parameters.
        band().GetEnv()->SetMask2(top, left);
    }
};

// Builds a piece at the band's origin that starts at source pixel 0, 0; tests move it afterwards.
// The pitch counts pixels, not bytes, so colour and gray sources pass the same number. The data
// pointer is borrowed from the caller.
SPImage piece(const void* data, int32_t srcWidth, int32_t srcHeight, int32_t pitch, int32_t width, int32_t height)
{
    SPImage p{};
    p.data = data;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = pitch;
    p.width = width;
    p.height = height;
    return p;
}

// Spreads one level over the three colour channels and leaves the top byte zero for the attribute.
uint32_t neutral(uint8_t v)
{
    return uint32_t{v} * 0x010101u;
}

// One source row across: colour and gray give the same levels.
TEST(HighQualityPainters, RowsRampOrReplicateAcross)
{
    struct Case {
        const char* name;
        int32_t mx, left;
        std::vector<uint8_t> source, expected;
    };
    // A source pixel ramps towards its right neighbour over its own span, and the last one has no
    // neighbour and repeats. At 3 the first span gives 0, 85, 170; a left mask of 1 shortens it to
    // two pixels, so the ramp becomes 0, 127 instead of starting part way.
    const Case cases[] = {
        {"black to white at 2", 0x20000, 0, {0, 255}, {0, 127, 255, 255}},
        {"25 levels apart replicate", 0x20000, 0, {100, 125}, {100, 100, 125, 125}},
        {"26 levels apart ramp", 0x20000, 0, {100, 126}, {100, 113, 126, 126}},
        {"left mask 1 at 3", 0x30000, 1, {0, 255}, {0, 127, 255, 255, 255}},
        {"from the image edge at 3", 0x30000, 0, {0, 255}, {0, 85, 170, 255, 255, 255}},
    };
    std::mt19937 random(1);
    for (const Case& c : cases) {
        for (const bool colour : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (colour ? ", colour" : ", gray"));
            HiBand h(colour, 0xCC, random);
            h.magnify(c.mx, 0x10000, c.left);
            std::vector<uint32_t> words;
            for (const uint8_t v : c.source) {
                // The source's top byte differs from the attribute, so a painter that copied it
                // through would fail the comparison.
                words.push_back(0x11000000u | neutral(v));
            }
            const auto n = static_cast<int32_t>(c.source.size());
            const auto w = static_cast<int32_t>(c.expected.size());
            SPImage p = colour ? piece(words.data(), n, 1, n, w, 1) : piece(c.source.data(), n, 1, n, w, 1);
            if (colour) {
                imHIImageSpread(kPlain, &h.band(), h.band().GetColourEnv(), &p, h.work.data(), 0);
            } else {
                imHIImageSpreadGray(kPlain, &h.band(), h.band().GetGrayEnv(), &p, h.work.data(), 0);
            }
            for (int32_t j = 0; j < w; ++j) {
                if (colour) {
                    EXPECT_EQ(h.word(j, 0), 0x5C000000u | neutral(c.expected[static_cast<size_t>(j)])) << j;
                } else {
                    EXPECT_EQ(h.byte(j, 0), c.expected[static_cast<size_t>(j)]) << j;
                }
            }
            // The pixel just right of the piece must still hold the fill.
            EXPECT_EQ(colour ? h.word(w, 0) : h.byte(w, 0), colour ? 0xEEEEEEEEu : 0xEEu);
        }
    }
}

TEST(HighQualityPainters, RowsRampDownAndTheLastRowsRepeat)
{
    struct Case {
        const char* name;
        int32_t my, top, height;
        std::vector<uint8_t> source, expected;
    };
    // The vertical rule matches the horizontal one. In the third case each row spans one band row,
    // so nothing ramps and the last source row fills what is left. In the fourth, source row 0 has
    // an empty span at 0.5 and is dropped, so painting starts with 90.
    const Case cases[] = {
        {"black over white at 2", 0x20000, 0, 4, {0, 255}, {0, 127, 255, 255}},
        {"top mask 1 at 3", 0x30000, 1, 5, {0, 255}, {0, 127, 255, 255, 255}},
        {"past the source", 0x10000, 0, 5, {10, 200}, {10, 200, 200, 200, 200}},
        // At 0.5 the last row's span is empty, but the one band row left takes it.
        {"last row, no span", 0x8000, 0, 2, {0, 90, 180}, {90, 180}},
    };
    std::mt19937 random(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiBand h(false, 0xCC, random);
        h.magnify(0x10000, c.my, 0, c.top);
        const auto rows = static_cast<int32_t>(c.source.size());
        SPImage p = piece(c.source.data(), 1, rows, 1, 1, c.height);
        imHIImageSpreadGray(kPlain, &h.band(), h.band().GetGrayEnv(), &p, h.work.data(), 0);
        for (int32_t i = 0; i < c.height; ++i) {
            EXPECT_EQ(h.byte(0, i), c.expected[static_cast<size_t>(i)]) << "row " << i;
        }
    }
}

TEST(HighQualityPainters, XorTwiceRestoresTheBand)
{
    std::mt19937 random(3);
    HiBand h(true, 0x66, random);
    // At 2.5 by 1.5 the 5 by 4 source scales to 12 by 6, exactly the size of the piece.
    h.magnify(0x28000, 0x18000);
    std::vector<uint32_t> source(20);
    for (uint32_t& v : source) {
        v = static_cast<uint32_t>(random());
    }
    std::vector<uint8_t> before(h.band().GetBuf(), h.band().GetBuf() + h.band().GetLength());
    SPImage p = piece(source.data(), 5, 4, 5, 12, 6);
    p.x = 2;
    p.row = 1;
    imHIImageSpread(kPlain, &h.band(), h.band().GetColourEnv(), &p, h.work.data(), 0x20000);
    // Without this check a painter that did nothing would pass the restore test.
    EXPECT_NE(std::memcmp(before.data(), h.band().GetBuf(), before.size()), 0);
    imHIImageSpread(kPlain, &h.band(), h.band().GetColourEnv(), &p, h.work.data(), 0x20000);
    EXPECT_EQ(std::memcmp(before.data(), h.band().GetBuf(), before.size()), 0);
    // The piece covers columns 2 to 13. The nonzero last argument sends the extent to the image
    // bounding box.
    EXPECT_EQ(h.band().GetEnv()->GetImageBBox()->GetRx(), 13);
}

// The general path combines the same scaled values the copy path stores.
TEST(HighQualityPainters, GeneralPathCombinesTheCopysValues)
{
    std::mt19937 random(4);
    std::vector<uint8_t> source(30);
    for (uint8_t& v : source) {
        v = static_cast<uint8_t>(random());
    }
    HiBand copy(false, 0xCC, random);
    HiBand general(false, 0xC0, random);  // pattern AND source
    // The pattern is solid, so each expected byte is the copied value masked with 0x3C.
    general.band().GetGrayEnv()->SetPatFGColor(0x3C);
    for (HiBand* h : {&copy, &general}) {
        // Starting at source pixel 1, 1 with both masks set, the source yields 10 columns and 6
        // rows. The other 4 columns and 2 rows of the piece repeat the last values, so the
        // comparison covers those too.
        h->magnify(0x24000, 0x1C000, 1, 1);
        SPImage p = piece(source.data(), 6, 5, 6, 14, 8);
        p.srcX = 1;
        p.srcY = 1;
        imHIImageSpreadGray(kPlain, &h->band(), h->band().GetGrayEnv(), &p, h->work.data(), 0);
    }
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 14; ++x) {
            EXPECT_EQ(general.byte(x, y), copy.byte(x, y) & 0x3C) << x << ", " << y;
        }
    }
}

// Index forms: the entry's colour, or its red byte, takes the pixel's place.
TEST(HighQualityPainters, IndexFormsPaintThroughThePalette)
{
    std::mt19937 random(5);
    std::vector<IMRgbColor> palette(256, IMRgbColor{});
    // The 9 in the fourth byte must not reach the band: colour pixels are expected to carry the
    // attribute there.
    palette[1] = IMRgbColor{0, 0, 0, 9};
    palette[2] = IMRgbColor{255, 255, 255, 9};
    const std::vector<uint8_t> source = {1, 2, 7, 7};  // bytes past the columns are not read
    HiBand colour(true, 0xCC, random);
    HiBand gray(false, 0xCC, random);
    for (HiBand* h : {&colour, &gray}) {
        h->magnify(0x20000, 0x10000);
        h->band().GetEnv()->SetColorPalette(palette.data());
    }
    // Two columns in a row of four bytes: index 7 maps to zero, so reading past the columns would
    // turn the trailing 255s into a ramp or into black.
    SPImage p = piece(source.data(), 2, 1, 4, 4, 1);
    imIndexImageHISpread(kPlain, &colour.band(), colour.band().GetColourEnv(), &p, colour.work.data());
    imIndexImageHISpreadGray(kPlain, &gray.band(), gray.band().GetGrayEnv(), &p, gray.work.data());
    const uint8_t expected[] = {0, 127, 255, 255};
    for (int32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(colour.word(j, 0), 0x5C000000u | neutral(expected[j])) << j;
        EXPECT_EQ(gray.byte(j, 0), expected[j]) << j;
    }
    // The index forms take no capability argument and grow the image bounding box, here to column
    // 3.
    EXPECT_EQ(colour.band().GetEnv()->GetImageBBox()->GetRx(), 3);
}

// Pieces the painter cannot place are refused, not painted above or left
// of themselves.
TEST(HighQualityPainters, RefusedPiecesPaintNothing)
{
    struct Case {
        const char* name;
        int32_t mx, left, top, srcX;
        bool work;
    };
    // At 2.0 a source pixel spans two band pixels, so a mask of 3 asks for more than the first
    // span has. Start column 4 is one past the last of four columns.
    const Case cases[] = {
        {"left mask past the first span", 0x20000, 3, 0, 0, true},
        {"top mask past the first span", 0x20000, 0, 3, 0, true},
        {"start column past the source", 0x20000, 0, 0, 4, true},
        {"no work buffer", 0x20000, 0, 0, 0, false},
        {"negative magnification", -0x20000, 0, 0, 0, true},
    };
    std::mt19937 random(6);
    const std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiBand h(false, 0xCC, random);
        h.magnify(c.mx, 0x20000, c.left, c.top);
        SPImage p = piece(source.data(), 4, 2, 4, 6, 3);
        p.srcX = c.srcX;
        imHIImageSpreadGray(kPlain, &h.band(), h.band().GetGrayEnv(), &p, c.work ? h.work.data() : nullptr, 0);
        // The band is new for each case, so exactly one rejection belongs to this call.
        EXPECT_EQ(h.band().GetRejectedRecords(), 1u);
        // The piece starts at the band's origin, so this is the first pixel it would have painted.
        EXPECT_EQ(h.byte(0, 0), 0xEE);
    }
}

// A piece 70000 columns right of the image's left edge: the edges are 64
// bits wide, so the piece continues the mapping instead of wrapping.
TEST(HighQualityPainters, FarPiecesStayInsideTheirExtent)
{
    std::mt19937 random(7);
    HiBand h(false, 0xCC, random, 24, 4);
    std::vector<uint8_t> source(40000);
    for (size_t i = 0; i < source.size(); ++i) {
        // Neighbours are 250 apart, so each span ramps and a wrong start column shows up in the
        // values.
        source[i] = static_cast<uint8_t>(i % 2 == 0 ? 0 : 250);
    }
    h.magnify(0x20000, 0x10000);
    SPImage p = piece(source.data(), 40000, 1, 40000, 4, 2);
    p.x = 10;
    p.row = 1;
    // 35000 times 0x20000 is 4587520000, more than 32 bits hold. Column 35000 is even, so the
    // piece starts at 0, reaches 125 half way and then 250.
    p.srcX = 35000;  // band offset 70000 from the image's left edge
    imHIImageSpreadGray(kPlain, &h.band(), h.band().GetGrayEnv(), &p, h.work.data(), 0);
    EXPECT_EQ(h.byte(10, 1), 0);
    EXPECT_EQ(h.byte(11, 1), 125);
    EXPECT_EQ(h.byte(12, 1), 250);
    // The rest checks the pixels around the piece, which covers columns 10 to 13 and rows 1 and 2.
    EXPECT_EQ(h.byte(9, 1), 0xEE);
    EXPECT_EQ(h.byte(14, 1), 0xEE);
    EXPECT_EQ(h.byte(10, 0), 0xEE);
    EXPECT_EQ(h.byte(10, 3), 0xEE);
}

}  // namespace
}  // namespace render::painters::testing
