// Worked examples of the list and gray glyph painters, the records their
// guards refuse, and a compressed run list that paints the same on a second
// replay.

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

// Each example paints with the SSE2 routines, so the values written out below don't depend on
// which processor runs the tests. The random tests in list_painters_test.cpp are the ones that go
// through several contexts.
const PainterContext kContext{&sse2Routines(), false};

// A band of the given size and space, every pixel of one value, its
// environment at the band start with the code given.
struct OneBand {
    // Has to stand before bands: members are built in declaration order, and the constructor of
    // bands already draws its content from this generator. That content is then overwritten with
    // the fill, so the seed has no effect on what the examples expect.
    std::mt19937 random{5407};
    Bands bands;
    OneBand(int32_t width, int32_t rows, bool colour, uint8_t code, uint32_t fill)
        : bands(1, width, rows, colour, random)
    {
        State s;
        s.colour = colour;
        s.code = code;
        // The only attribute that isn't zero. It supplies the top byte 0x05 that the solid copy
        // example expects in its painted words.
        s.attributes[1] = 5;
        bands.apply(s);
        if (colour) {
            // A colour band is filled by whole 32-bit words, hence the length divided by 4. A gray
            // band takes just the low byte of the fill.
            auto* w = reinterpret_cast<uint32_t*>(band().GetBuf());
            std::fill(w, w + band().GetLength() / 4, fill);
        } else {
            std::memset(band().GetBuf(), static_cast<int>(fill & 0xFF), static_cast<size_t>(band().GetLength()));
        }
    }
    CGBand& band() { return bands[0]; }
    // Red is the lowest byte of the word and the attribute the highest: red 1, green 2, blue 3
    // with attribute 5 reads as 0x05030201.
    uint32_t word(int32_t x, int32_t y)
    {
        return reinterpret_cast<uint32_t*>(band().GetBuf())[y * band().GetRowWords() + x];
    }
    uint8_t byte(int32_t x, int32_t y) { return band().GetBuf()[y * band().GetRowBytes() + x]; }
    CBoundingBox box() { return *band().GetEnv()->GetBBox(); }
    // Call this after construction, because apply() in the constructor sets an empty pattern,
    // offset 0 and mode 1. Mode 0 leaves the destination alone under clear pattern bits, mode 1
    // paints them with the background. For one-bit patterns rowLength counts 32-bit words in a
    // colour band and bytes in a gray one, so 1 stands for 32 columns or for 8.
    void pattern(const void* data, int32_t width, int32_t height, int32_t rowLength, int32_t kind, int32_t mode,
                 int32_t offset)
    {
        const IMImage p{data, width, height, rowLength, kind, 0, 0};
        band().GetEnv()->SetPattern(&p);
        band().GetEnv()->SetPatMode(mode);
        band().GetEnv()->SetPatternOffset(offset);
    }
};

// Every edge is inclusive: a run over columns 0 to 12 of row 0 gives 0, 12, 0, 0.
void expectBox(const CBoundingBox& b, int32_t lx, int32_t rx, int32_t ty, int32_t dy)
{
    EXPECT_EQ(b.GetLx(), lx);
    EXPECT_EQ(b.GetRx(), rx);
    EXPECT_EQ(b.GetTy(), ty);
    EXPECT_EQ(b.GetDy(), dy);
}

TEST(ListExamples, BlueXorTurnsWhiteYellowKeepingTheAttributeAndTwiceRestores)
{
    OneBand b(20, 4, true, 0x5A, 0x05FFFFFFu);
    b.band().GetColourEnv()->SetPatFGColor(0, 0, 255, 0x77);
    // An entry is row, first column, width, so this one covers columns 3 to 8 of row 1 and column
    // 9 must stay white. Blue is 0x00FF0000 in a word, and 0xFFFFFF ^ 0xFF0000 leaves 0x00FFFF.
    // The top byte stays 5, so the 0x77 given with the pattern colour must not be mixed in.
    const PcodeLsetData run{1, 3, 6};
    IMCPolyRaster p{0, 1, &run};
    imPolyRasterSpread(kContext, &b.band(), b.band().GetColourEnv(), &p);
    EXPECT_EQ(b.word(3, 1), 0x0500FFFFu);  // red and green 0xFF, blue 0, attribute 5
    EXPECT_EQ(b.word(8, 1), 0x0500FFFFu);
    EXPECT_EQ(b.word(9, 1), 0x05FFFFFFu);
    // XOR with the same colour a second time cancels the first: 0x00FFFF ^ 0xFF0000 is 0xFFFFFF
    // again.
    imPolyRasterSpread(kContext, &b.band(), b.band().GetColourEnv(), &p);
    EXPECT_EQ(b.word(3, 1), 0x05FFFFFFu);
}

TEST(ListExamples, SolidCopyTakesTheAttributeNotThePatternsFourthByte)
{
    // The fill's top byte 0x12 differs both from the attribute 5 and from the pattern colour's
    // 0x99, so the expected word tells the three possible sources apart.
    OneBand b(20, 4, true, 0xF0, 0x12345678u);
    b.band().GetColourEnv()->SetPatFGColor(1, 2, 3, 0x99);
    b.band().GetColourEnv()->SelectAttribute(kAttrGraphics);
    // The runs cover columns 0 to 6, 5 to 6 and 2 to 12, together 0 to 12, which is why the check
    // below uses x < 13 and the box ends at 12. A copy gives the same result however often a pixel
    // is painted; an XOR would not.
    const PcodeLsetData runs[] = {{0, 0, 7}, {0, 5, 2}, {0, 2, 11}};  // overlapping runs
    IMCPolyRaster p{0, 3, runs};
    imPolyRasterSpread(kContext, &b.band(), b.band().GetColourEnv(), &p);
    for (int32_t x = 0; x < 20; ++x) {
        EXPECT_EQ(b.word(x, 0), x < 13 ? 0x05030201u : 0x12345678u) << x;
    }
    expectBox(b.box(), 0, 12, 0, 0);
}

TEST(ListExamples, RunFromColumn40StartsAtPatternBit8AndWraps)
{
    OneBand b(120, 2, true, 0xF0, 0);
    // Bits count from the most significant one of each byte, so 0x80 in the second byte is pattern
    // column 8. Since 40 % 32 is 8, the run's first pixel meets it.
    const uint8_t row[4] = {0x00, 0x80, 0x00, 0x00};  // only bit 8 set
    b.pattern(row, 32, 1, 1, 1, 0, 0);
    b.band().GetColourEnv()->SetPatFGColor(9, 9, 9, 0);
    // The run covers columns 40 to 109. The set bit returns every 32 columns, at 72 and 104, and
    // the next hit at 136 is past its end.
    const PcodeLsetData run{0, 40, 70};
    IMCPolyRaster p{0, 1, &run};
    imPolyRasterSpread(kContext, &b.band(), b.band().GetColourEnv(), &p);
    for (int32_t x = 0; x < 120; ++x) {
        EXPECT_EQ(b.word(x, 0) != 0, x == 40 || x == 72 || x == 104) << x;
    }
}

TEST(ListExamples, PatternOffset3OfHeight8GivesRow6PatternRow1)
{
    OneBand b(16, 8, false, 0xF0, 0);
    uint8_t rows[8] = {};
    // With offset 3, band row 6 takes pattern row (6 + 3) % 8 = 1, the only one that is set, while
    // band row 5 takes row 8 % 8 = 0 and stays clear.
    rows[1] = 0xFF;
    b.pattern(rows, 8, 8, 1, 1, 0, 3);
    b.band().GetGrayEnv()->SetPatFGColor(200);
    // Row 6 comes before row 5 on purpose of the check: the pattern row must follow from each
    // run's own row, not from stepping down from the previous run.
    const PcodeLsetData runs[] = {{6, 0, 8}, {5, 0, 8}};
    IMCPolyRaster p{0, 2, runs};
    imPolyRasterSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
    EXPECT_EQ(b.byte(0, 6), 200);
    EXPECT_EQ(b.byte(7, 6), 200);
    EXPECT_EQ(b.byte(0, 5), 0);
}

TEST(ListExamples, Height5LineFromRow2PaintsItsColumnAndGrowsTheBox)
{
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        OneBand b(16, 10, colour, 0xF0, 0);
        b.band().GetColourEnv();
        if (colour) {
            b.band().GetColourEnv()->SetPatFGColor(1, 1, 1, 0);
        } else {
            b.band().GetGrayEnv()->SetPatFGColor(1);
        }
        // A vertical entry is first row, number of rows, column. Rows 2 to 6 of column 10 are
        // painted, as 2 + 5 - 1 = 6, and the box gets the same edges.
        const PcodeVsetData line{2, 5, 10};
        IMCVerticalLine p{0, 1, &line};
        if (colour) {
            imVerticalSpread(kContext, &b.band(), b.band().GetColourEnv(), &p);
        } else {
            imVerticalSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
        }
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const bool on = x == 10 && y >= 2 && y <= 6;
                EXPECT_EQ((colour ? b.word(x, y) : b.byte(x, y)) != 0, on) << x << "," << y;
            }
        }
        expectBox(b.box(), 10, 10, 2, 6);
    }
}

TEST(ListExamples, AllClearTransparentPatternLeavesTheBandButGrowsTheBox)
{
    OneBand b(40, 4, true, 0xF0, 0xABCDEF01u);
    // No bit is set, and mode 0 skips clear bits, so neither list may change a pixel. The box
    // still grows, because it follows the extent of the records and not the pixels written.
    const uint8_t clear[8] = {};
    b.pattern(clear, 32, 2, 1, 1, 0, 0);
    const PcodeLsetData run{3, 4, 30};
    IMCPolyRaster p{0, 1, &run};
    imPolyRasterSpread(kContext, &b.band(), b.band().GetColourEnv(), &p);
    // The run spans columns 4 to 33 of row 3, this line rows 0 and 1 of column 39. Joined they
    // give the box 4, 39, 0, 3.
    const PcodeVsetData line{0, 2, 39};
    IMCVerticalLine v{0, 1, &line};
    imVerticalSpread(kContext, &b.band(), b.band().GetColourEnv(), &v);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(b.word(x, y), 0xABCDEF01u);
        }
    }
    expectBox(b.box(), 4, 39, 0, 3);
}

TEST(ListExamples, GrayOpaqueBitmapUnderPatternAndDestinationAndsTheSelectedGray)
{
    // Here 0xA0 is the raster code for destination AND pattern. The pattern row below happens to
    // have the same value but is read as bits, 1010 0000.
    OneBand b(16, 2, false, 0xA0, 0xF6);
    const uint8_t row[1] = {0xA0};  // columns 0 and 2 set
    b.pattern(row, 8, 1, 1, 1, 1, 0);
    b.band().GetGrayEnv()->SetPatFGColor(0x3C);
    b.band().GetGrayEnv()->SetPatBGColor(0x0F);
    const PcodeLsetData run{0, 0, 4};
    IMCPolyRaster p{0, 1, &run};
    imPolyRasterSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
    // Set bits take the foreground, 0xF6 & 0x3C = 0x34, and clear bits the background, 0xF6 & 0x0F
    // = 0x06. Column 4 lies just past the run of four and keeps 0xF6.
    EXPECT_EQ(b.byte(0, 0), 0xF6 & 0x3C);
    EXPECT_EQ(b.byte(1, 0), 0xF6 & 0x0F);
    EXPECT_EQ(b.byte(2, 0), 0xF6 & 0x3C);
    EXPECT_EQ(b.byte(4, 0), 0xF6);
}

TEST(GrayExamples, SolidCopyRunsEndWithExactlyTheirColumns)
{
    // Lengths 10, 6 and 12 in consecutive rows: the later rows copy from the
    // earlier ones and still end where they should. Then 4 and 5 bytes from
    // column 3, under the fill and under XOR.
    for (const uint8_t code : {uint8_t{0xF0}, uint8_t{0x5A}}) {
        SCOPED_TRACE(int(code));
        OneBand b(32, 6, false, code, 0x11);
        b.band().GetGrayEnv()->SetPatFGColor(0xE0);
        // Compressed entries hold only a first column and a width; the row is implied. The first
        // goes to row 1, given in the record below, and each next one to the row under it, so
        // entry i is checked in row 1 + i.
        PcodeCMPLsetData runs[] = {{2, 10}, {4, 6}, {1, 12}, {3, 4}, {3, 5}};
        IMCCMPPolyRaster p{0, 1, 5, runs};
        imCmpPolyRasterSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
        // Under XOR the painted byte is 0xE0 ^ 0x11 = 0xF1. A row copied from an already painted
        // one must still give this value and not apply the XOR twice.
        const uint8_t on = code == 0xF0 ? 0xE0 : 0xE0 ^ 0x11;
        for (int32_t i = 0; i < 5; ++i) {
            for (int32_t x = 0; x < 32; ++x) {
                const bool in = x >= runs[i].x && x < runs[i].x + runs[i].width;
                EXPECT_EQ(b.byte(x, 1 + i), in ? on : 0x11) << "run " << i << " column " << x;
            }
        }
        EXPECT_EQ(b.byte(5, 0), 0x11);
        EXPECT_EQ(runs[1].width, 6);  // the caller's list is left as it was
        // The smallest first column is 1 and the largest last column is 1 + 12 - 1 = 12, both from
        // the third run, in rows 1 to 5.
        expectBox(b.box(), 1, 12, 1, 5);
    }
}

TEST(GrayExamples, NoRunsMoveTheBoxBottomToTheRowAboveTheFirst)
{
    OneBand b(32, 16, false, 0xF0, 0);
    CBoundingBox* box = b.band().GetEnv()->GetBBox();
    // An inverted box, left 31 and right 0, which no paint has reached yet. With no runs the
    // columns stay so, but the rows are still joined: the top becomes min(15, 9) = 9 and the
    // bottom max(-5, 9 + 0 - 1) = 8. An empty list isn't a rejected record.
    box->SetBBox(31, 0, 15, -5);
    IMCCMPPolyRaster p{0, 9, 0, nullptr};
    imCmpPolyRasterSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
    expectBox(b.box(), 31, 0, 9, 8);
    EXPECT_EQ(b.band().GetRejectedRecords(), 0u);
}

TEST(GrayExamples, Pattern12WideFromColumn13UsesColumn1AndThenRepeatsEvery16)
{
    OneBand b(64, 1, false, 0xF0, 0);
    const uint8_t row[2] = {0x40, 0x00};  // pattern column 1 only
    b.pattern(row, 12, 1, 2, 1, 0, 0);
    b.band().GetGrayEnv()->SetPatFGColor(7);
    // The run covers columns 13 to 62. Its start is taken modulo the pattern width, 13 % 12 = 1,
    // but the walk from there wraps at the row's 16 bits. Repeating every 12 columns would instead
    // light 13, 25, 37, 49 and 61.
    PcodeCMPLsetData run{13, 50};
    IMCCMPPolyRaster p{0, 0, 1, &run};
    imCmpPolyRasterSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
    for (int32_t x = 0; x < 64; ++x) {
        // Column 13 takes bit 1; the walk wraps after bit 15 (two bytes), so
        // bit 1 comes back at columns 29, 45 and 61.
        EXPECT_EQ(b.byte(x, 0) != 0, x == 13 || x == 29 || x == 45 || x == 61) << x;
    }
}

// The record only points at the bits, so the caller's array has to outlive the paint. Fields that
// aren't named here stay zero through the braces below; pitch is the number of bytes from one
// source row to the next.
SPImage glyphRecord(const uint8_t* bits, int32_t x, int32_t row, int32_t width, int32_t height, int32_t srcWidth,
                    int32_t srcHeight, int32_t pitch)
{
    SPImage p{};
    p.data = bits;
    p.x = x;
    p.row = row;
    p.width = width;
    p.height = height;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = pitch;
    return p;
}

TEST(GrayExamples, ThreePixelGlyphFromBit6TakesTwoBitsAndOneOfTheNextByte)
{
    OneBand b(16, 1, false, 0xF0, 0);
    // The byte mask is the bit at which each source row starts. Reading from bit 6 gives bits 6, 7
    // and 8, which are 0, 1, 1, for columns 4, 5 and 6.
    b.band().GetEnv()->SetByteMask(6);
    b.band().GetGrayEnv()->SetSrcFGColor(9);
    const uint8_t bits[2] = {0x01, 0x80};  // bit 7 of byte 0, bit 0 of byte 1
    SPImage p = glyphRecord(bits, 4, 0, 3, 1, 3, 1, 2);
    EXPECT_EQ(imFontSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p), 24);
    EXPECT_EQ(b.byte(4, 0), 0);
    EXPECT_EQ(b.byte(5, 0), 9);
    EXPECT_EQ(b.byte(6, 0), 9);
    EXPECT_EQ(b.byte(7, 0), 0);
    expectBox(b.box(), 4, 6, 0, 0);
}

TEST(GrayExamples, GlyphsExtendTheirLastSetBitAndRepeatTheirLastRow)
{
    OneBand b(24, 5, false, 0xF0, 0);
    b.band().GetGrayEnv()->SetSrcFGColor(3);
    const uint8_t bits[2] = {0xA0, 0x40};  // row 0 ends set (bit 2), row 1 ends clear
    // The source is 3 by 2 and the target 8 by 4. Row 0 reads 101, and its last set bit is carried
    // on over columns 3 to 7. Row 1 reads 010 and ends clear, so nothing is added, and rows 2 and
    // 3 repeat it.
    SPImage p = glyphRecord(bits, 0, 0, 8, 4, 3, 2, 1);
    imFontSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
    const char* expected[] = {"X.XXXXXX", ".X......", ".X......", ".X......", "........"};
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(b.byte(x, y) != 0, expected[y][x] == 'X') << x << "," << y;
        }
    }
}

TEST(GrayExamples, TallGlyphUnderTransparentPatternKeepsMovingThePatternRows)
{
    OneBand b(8, 4, false, 0xF0, 0);
    b.band().GetGrayEnv()->SetSrcFGColor(5);
    const uint8_t rows[2] = {0xF0, 0x0F};
    b.pattern(rows, 8, 2, 1, 1, 0, 0);
    const uint8_t bits[1] = {0xFF};
    // One source row is stretched over four target rows. The repeated rows can't be copied from
    // the first, because the pattern beneath alternates: even rows show the left four columns, odd
    // rows the right four.
    SPImage p = glyphRecord(bits, 0, 0, 8, 4, 8, 1, 1);
    imFontSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(b.byte(x, y) != 0, (y % 2 == 0) == (x < 4)) << x << "," << y;
        }
    }
}

TEST(GrayExamples, GlyphsUnderOpaqueOrImagePatternsPaintTheSourceGrayWhateverTheCode)
{
    const uint8_t bits[1] = {0x5A};
    const uint8_t patternBytes[8] = {0x0F, 1, 2, 3, 4, 5, 6, 7};
    for (const int32_t kind : {1, 8}) {
        // The code 0x5A would XOR if it were obeyed, giving 0x80 ^ 0x21 = 0xA1 at the set bits.
        // The expected 0x21 shows that the source gray is stored as it is.
        OneBand b(8, 1, false, 0x5A, 0x80);
        b.pattern(patternBytes, 8, 1, kind == 1 ? 1 : 8, kind, 1, 0);
        b.band().GetGrayEnv()->SetSrcFGColor(0x21);
        SPImage p = glyphRecord(bits, 0, 0, 8, 1, 8, 1, 1);
        imFontSpreadGray(kContext, &b.band(), b.band().GetGrayEnv(), &p);
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(b.byte(x, 0), ((0x5A >> (7 - x)) & 1) ? 0x21 : 0x80) << kind << " " << x;
        }
    }
}

TEST(GrayExamples, NibbleTables)
{
    const struct {
        int n;
        uint8_t gray[4];
        uint8_t mask[4];
    } rows[] = {{8, {1, 0, 0, 0}, {0x00, 0xFF, 0xFF, 0xFF}},
                {5, {0, 1, 0, 1}, {0xFF, 0x00, 0xFF, 0x00}},
                {15, {1, 1, 1, 1}, {0, 0, 0, 0}},
                {0, {0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(std::memcmp(SPBP_Gray[r.n], r.gray, 4), 0);
        EXPECT_EQ(std::memcmp(SPBP_MASK[r.n], r.mask, 4), 0);
    }
    for (int n = 0; n < 16; ++n) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(SPBP_Gray[n][k] == 1, SPBP_MASK[n][k] == 0);
        }
    }
}

TEST(GrayExamples, ARunListPaintsTheSameOnASecondReplay)
{
    std::mt19937 random(5408);
    Bands bands(2, 48, 20, false, random);
    State s;
    s.colour = false;
    s.code = 0xF0;
    s.colours[2] = IMRgbColor{0x44, 0, 0, 0};
    bands.apply(s);
    PcodeCMPLsetData runs[] = {{5, 20}, {6, 18}, {5, 25}, {3, 9}, {3, 30}, {10, 2}};
    IMCCMPPolyRaster p{0, 4, 6, runs};
    // Both bands are painted from the same array. If the first paint left a changed column or
    // width behind, the second would paint something else and the comparison with band 0 would
    // show it.
    imCmpPolyRasterSpreadGray(kContext, &bands[0], bands[0].GetGrayEnv(), &p);
    imCmpPolyRasterSpreadGray(kContext, &bands[1], bands[1].GetGrayEnv(), &p);
    bands.expectSame(1);
}

TEST(Guards, BadListRecordsPaintNothingAndAreCounted)
{
    std::mt19937 random(5409);
    Bands bands(2, 40, 16, true, random);
    State s = randomState(random, true, PatternState::None, 0xF0);
    bands.apply(s);
    // Only band 1 gets the bad records. Band 0 has the same content and state and is never
    // painted, so the comparison at the end proves that neither a byte nor the box has moved.
    CGBand& band = bands[1];
    CRGBXEnvironment* env = band.GetColourEnv();
    uint64_t expected = 0;

    // The band is 40 wide and 16 high. This run would end at 35 + 6 = 41, the next lies in row 16
    // while the last row is 15, and the third has no width.
    const PcodeLsetData pastEnd{3, 35, 6};
    const PcodeLsetData pastBottom{16, 0, 1};
    const PcodeLsetData empty{0, 3, 0};
    for (const PcodeLsetData* e : {&pastEnd, &pastBottom, &empty}) {
        IMCPolyRaster p{0, 1, e};
        imPolyRasterSpread(kContext, &band, env, &p);
        ++expected;
    }
    // One entry over the limit. The entries themselves fit the band, so the count alone gets the
    // record refused; the vertical list below does the same with 129 lines against 128.
    std::vector<PcodeLsetData> many(65, PcodeLsetData{0, 0, 1});
    IMCPolyRaster tooMany{0, 65, many.data()};
    imPolyRasterSpread(kContext, &band, env, &tooMany);
    IMCPolyRaster noList{0, 2, nullptr};
    imPolyRasterSpread(kContext, &band, env, &noList);
    expected += 2;
    std::vector<PcodeVsetData> lines(129, PcodeVsetData{0, 1, 0});
    IMCVerticalLine tooManyLines{0, 129, lines.data()};
    imVerticalSpread(kContext, &band, env, &tooManyLines);
    // Starts inside the band, but 10 + 7 = 17 passes its 16 rows.
    const PcodeVsetData tooLong{10, 7, 0};
    IMCVerticalLine longLine{0, 1, &tooLong};
    imVerticalSpread(kContext, &band, env, &longLine);
    expected += 2;

    // Patterns with no row length (narrower than a unit) and with no rows.
    const uint8_t bits[64] = {};
    const PcodeLsetData good{0, 0, 8};
    IMCPolyRaster p{0, 1, &good};
    // The run is good in all four cases and only the pattern is at fault: no row length, no rows,
    // no width, and a 32-bit image whose rows hold 8 pixels for a width of 9.
    for (const IMImage& bad : {IMImage{bits, 4, 2, 0, 1, 0, 0}, IMImage{bits, 32, 0, 1, 1, 0, 0},
                               IMImage{bits, 0, 2, 1, 1, 0, 0}, IMImage{bits, 9, 2, 8, 32, 0, 0}}) {
        env->SetPattern(&bad);
        imPolyRasterSpread(kContext, &band, env, &p);
        ++expected;
    }
    // Each refused record counts once: three runs, two bad run lists, two vertical lists and four
    // patterns make 11.
    EXPECT_EQ(band.GetRejectedRecords(), expected);
    EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
    bands.expectSame(1);
}

TEST(Guards, BadGrayRecordsPaintNothingAndAreCounted)
{
    std::mt19937 random(5410);
    Bands bands(2, 40, 16, false, random);
    State s = randomState(random, false, PatternState::None, 0xF0);
    bands.apply(s);
    CGBand& band = bands[1];
    CGrayEnvironment* env = band.GetGrayEnv();
    PcodeCMPLsetData runs[] = {{30, 11}, {0, 4}};
    IMCCMPPolyRaster pastEnd{0, 3, 1, runs};
    IMCCMPPolyRaster pastBottom{0, 15, 2, runs + 1};
    PcodeCMPLsetData zero{0, 0};
    IMCCMPPolyRaster empty{0, 0, 1, &zero};
    for (IMCCMPPolyRaster* p : {&pastEnd, &pastBottom, &empty}) {
        imCmpPolyRasterSpreadGray(kContext, &band, env, p);
    }
    const uint8_t bits[8] = {0xFF};
    // Columns 38 to 41 would be needed and the band ends at 39.
    SPImage past = glyphRecord(bits, 38, 0, 4, 1, 4, 1, 1);
    imFontSpreadGray(kContext, &band, env, &past);
    const IMImage noRows{bits, 8, 0, 1, 1, 0, 0};
    // The pattern stays set for the rest of the test. The three lists that follow fit the band, so
    // the missing rows are the only ground for refusing them.
    env->SetPattern(&noRows);
    PcodeCMPLsetData good{0, 4};
    IMCCMPPolyRaster goodRun{0, 0, 1, &good};
    imCmpPolyRasterSpreadGray(kContext, &band, env, &goodRun);
    const PcodeVsetData line{0, 1, 0};
    IMCVerticalLine v{0, 1, &line};
    imVerticalSpreadGray(kContext, &band, env, &v);
    const PcodeLsetData run{0, 0, 1};
    IMCPolyRaster pr{0, 1, &run};
    imPolyRasterSpreadGray(kContext, &band, env, &pr);
    // Three compressed lists, one glyph and the three lists under the pattern without rows.
    EXPECT_EQ(band.GetRejectedRecords(), 7u);
    bands.expectSame(1);
}

}  // namespace
}  // namespace render::painters::testing
