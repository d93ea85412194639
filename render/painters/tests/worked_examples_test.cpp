// Worked examples: a bitmap split over two bands paints what it paints in
// one band, and a compressed poly-raster paints what its spans paint as
// one-row rectangles, the reference-span copy of code 0xF0 included.

#include <algorithm>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

// Copies rows first..first+count-1 of one band into another from row 0.
void copyRows(CGBand& from, int32_t first, int32_t count, CGBand& to)
{
    // A fatal assertion leaves only this helper, not the calling test. With unequal row lengths
    // the copy below would shift every row after the first.
    ASSERT_EQ(from.GetRowBytes(), to.GetRowBytes());
    const size_t rowBytes = static_cast<size_t>(from.GetRowBytes());
    std::memcpy(to.GetBuf(), from.GetBuf() + static_cast<size_t>(first) * rowBytes,
                static_cast<size_t>(count) * rowBytes);
}

// Row y of the part is compared with row first + y of the whole band, over the full row length in
// bytes, so changes outside the painted columns are caught too. The height of the part sets how
// many rows are compared.
void expectRowsEqual(CGBand& whole, int32_t first, CGBand& part)
{
    const size_t rowBytes = static_cast<size_t>(whole.GetRowBytes());
    for (int32_t y = 0; y < part.GetHeight(); ++y) {
        SCOPED_TRACE(::testing::Message() << "page row " << first + y);
        EXPECT_EQ(std::memcmp(whole.GetBuf() + static_cast<size_t>(first + y) * rowBytes,
                              part.GetBuf() + static_cast<size_t>(y) * rowBytes, rowBytes),
                  0);
    }
}

// One painter setup. The magnifications are fixed point with 16 fraction bits: 0x10000 is one to
// one, 0x28000 two and a half, 0x8000 one half.
struct SplitCase {
    const char* name;
    uint8_t code;
    PatternState pattern;
    int32_t srcMode;
    int32_t byteMask;
    int32_t xMagnify, yMagnify;
    int32_t srcHeightLess;  // source rows fewer than target rows (one to one: last row repeats)
};

// The whole band gets the bitmap in one call, the two parts get it in two, and the rows must match
// byte for byte. What depends on the page row has to be restated for the second band: the pattern
// offset, the image origin and the first source row.
TEST(WorkedExamples, BitmapSplitOverTwoBandsEqualsOneBand)
{
    const SplitCase cases[] = {
        {"one to one, copy", 0xCC, PatternState::None, 1, 0, 0x10000, 0x10000, 0},
        {"one to one, start bit 2", 0xCC, PatternState::None, 1, 5, 0x10000, 0x10000, 0},
        {"one to one, transparent XOR", 0x66, PatternState::None, 0, 3, 0x10000, 0x10000, 0},
        {"one to one, last row repeated", 0xCC, PatternState::OpaqueBits, 1, 1, 0x10000, 0x10000, 7},
        {"one to one, generic code, 1-bit pattern", 0xB8, PatternState::TransparentBits, 1, 6, 0x10000, 0x10000, 0},
        {"one to one, image pattern", 0xE2, PatternState::Image, 0, 0, 0x10000, 0x10000, 0},
        {"doubled columns", 0xCC, PatternState::None, 1, 0, 0x20000, 0x10000, 0},
        {"two and a half by one and a half", 0x88, PatternState::OpaqueBits, 1, 0, 0x28000, 0x18000, 0},
        {"half size", 0x66, PatternState::None, 0, 0, 0x8000, 0x8000, 0},
        {"eightfold, image pattern", 0xE2, PatternState::Image, 1, 0, 0x80000, 0x80000, 0},
    };
    constexpr int32_t kWidth = 77;
    constexpr int32_t kRows = 48;
    std::mt19937 random(5105);
    for (const PainterContext& context : contexts()) {
        for (const SplitCase& c : cases) {
            // The outer values leave a band of a single row: split 1 for the first band, split 47
            // for the second.
            for (const int32_t split : {1, 17, 30, kRows - 1}) {
                SCOPED_TRACE(::testing::Message()
                             << context.routines->name << ", " << c.name << ", split at " << split);
                State state = randomState(random, true, c.pattern, c.code);
                // Set after randomState so that the values of the case win over whatever it chose.
                state.srcMode = c.srcMode;
                state.byteMask = c.byteMask;
                state.xMagnify = c.xMagnify;
                state.yMagnify = c.yMagnify;
                Bands whole(1, kWidth, kRows, true, random);
                Bands first(1, kWidth, split, true, random);
                Bands second(1, kWidth, kRows - split, true, random);
                // Codes such as 0x66 and 0x88 combine the bitmap with what the band already holds,
                // so both parts must begin with the same pixels as the whole band.
                copyRows(whole[0], 0, split, first[0]);
                copyRows(whole[0], split, kRows - split, second[0]);
                whole.apply(state);
                first.apply(state);
                // The second band starts further down the page.
                if (state.patternHeight != 0) {
                    // Moves the pattern down by the rows of the first band. With height 16, offset
                    // 5 and split 30 the result is (5 + 16 + 30) % 16 = 3. Adding the height keeps
                    // a negative remainder from reaching the result. This must follow
                    // first.apply(), which needs the unshifted offset, and the test above avoids a
                    // remainder by zero.
                    state.patternOffset =
                        (state.patternOffset % state.patternHeight + state.patternHeight + split) % state.patternHeight;
                }
                second.apply(state);

                // A bitmap that starts in the first band and ends in the second.
                const bool magnified = c.xMagnify != 0x10000 || c.yMagnify != 0x10000;
                SPImage p{};
                p.x = 3;
                p.width = 61;
                // Starts up to nine rows above the split. Split 17 gives row 8 and height 31, so 9
                // rows fall in the first band and 22 in the second; split 47 gives row 38 and
                // height 10, so 9 and 1.
                p.row = split - std::min(split, 9);
                p.height = std::min(kRows - p.row, 31);
                p.srcWidth = magnified ? 40 : 55;
                p.srcHeight = magnified ? 40 : p.height - c.srcHeightLess;
                // Whole bytes for the skipped bits and the columns, plus one spare byte: byteMask
                // 5 and 55 columns give (5 + 55 + 7) / 8 + 1 = 9.
                p.srcPitch = (c.byteMask + p.srcWidth + 7) / 8 + 1;
                // All three records point into this buffer, so it has to outlive the calls below.
                std::vector<uint8_t> bits(static_cast<size_t>(p.srcPitch * p.srcHeight));
                for (uint8_t& b : bits) {
                    b = static_cast<uint8_t>(random());
                }
                p.data = bits.data();
                if (magnified) {
                    // The image origin lies five columns left of the target and four rows above
                    // it, so painting begins inside the image and not at its first pixel.
                    p.carried[0] = p.x - 5;    // image left
                    p.carried[1] = p.row - 4;  // image top, page rows
                    p.carried[2] = p.x;
                    p.carried[3] = p.row;
                }
                imBitmapSpread(context, &whole[0], whole[0].GetColourEnv(), &p);

                const int32_t above = split - p.row;  // target rows in the first band
                SPImage top = p;
                // Only the target height shrinks. The source keeps its full size, so it may hold
                // more rows than this band paints.
                top.height = above;
                imBitmapSpread(context, &first[0], first[0].GetColourEnv(), &top);

                SPImage bottom = p;
                // Rows count from the top of the band that is painted, and the continuation begins
                // at the second band's first row.
                bottom.row = 0;
                bottom.height = p.height - above;
                if (magnified) {
                    // The same image origin, seen from the second band's rows.
                    bottom.carried[1] = p.carried[1] - split;
                    // With split 17 the target row is 8 and the image top is 4. For the second
                    // band the top becomes 4 - 17 = -13, above the band, while the target starts
                    // at row 0.
                    bottom.carried[3] = 0;
                } else {
                    // One to one: start at the source row the first band stopped at.
                    const int32_t skip = std::min(above, p.srcHeight - 1);
                    // The skip stops at the last source row. In the case with seven rows fewer,
                    // split 47 gives 10 target and 3 source rows; 9 rows lie above the split, so
                    // skip is min(9, 2) = 2 and the second band repeats that last row.
                    bottom.data = bits.data() + static_cast<size_t>(skip * p.srcPitch);
                    bottom.srcHeight = p.srcHeight - skip;
                }
                if (bottom.height > 0) {
                    imBitmapSpread(context, &second[0], second[0].GetColourEnv(), &bottom);
                }

                expectRowsEqual(whole[0], 0, first[0]);
                expectRowsEqual(whole[0], split, second[0]);
                // Equal rows alone would not show that the pieces were accepted, so the counts of
                // refused records are checked as well.
                EXPECT_EQ(first[0].GetRejectedRecords() + second[0].GetRejectedRecords(), 0u);
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

// Paints each span of the record as a one-row rectangle, clipped to the row.
void plainFills(const PainterContext& context, CGBand& band, const IMCCMPPolyRaster& p)
{
    for (uint16_t i = 0; i < p.count; ++i) {
        const PcodeCMPLsetData& e = p.entries[i];
        IMCRectangle r{};
        // Entry i belongs to row firstRow + i. Top and bottom are both inclusive, so equal values
        // make a rectangle one row high.
        r.top = static_cast<uint8_t>(p.firstRow + i);
        r.bottom = r.top;
        r.left = e.x;
        // The right edge is inclusive: x 60 with width 30 ends at column 89, which a band 70 wide
        // clips to 69. Only the right end is clipped, so a span has to start inside the row.
        r.right = static_cast<uint16_t>(std::min<int32_t>(e.x + e.width - 1, band.GetWidth() - 1));
        imRectangleSpread(context, &band, band.GetColourEnv(), &r);
    }
}

// The spans are x and width pairs, one for each row from firstRow down.
struct SpanCase {
    const char* name;
    uint8_t code;
    PatternState pattern;
    uint8_t firstRow;
    std::vector<PcodeCMPLsetData> spans;
};

// Both bands start from the same contents and state. Band 0 receives the separate rectangles and
// serves as the reference; band 1 receives the compressed record.
TEST(WorkedExamples, CmpPolyRasterEqualsPlainFills)
{
    // The lists differ in how a row relates to those before it: each wider than the last from one
    // x, all within the first, or at changing places where neither holds. The narrow list ends on
    // column 69, the last of the band, and the final list has spans that run beyond it.
    const std::vector<PcodeCMPLsetData> growing = {{10, 5}, {10, 9}, {10, 20}, {10, 33}};
    const std::vector<PcodeCMPLsetData> shrinking = {{4, 40}, {4, 21}, {4, 3}, {4, 1}, {4, 38}};
    const std::vector<PcodeCMPLsetData> wandering = {{7, 12}, {30, 4}, {1, 25}, {2, 26}, {40, 9}, {0, 70}};
    const std::vector<PcodeCMPLsetData> narrow = {{5, 1}, {6, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {0, 1}, {69, 1}};
    const std::vector<PcodeCMPLsetData> pastRowEnd = {{60, 30}, {50, 5}, {65, 40}, {61, 2}};
    const SpanCase cases[] = {
        {"growing, copy", 0xF0, PatternState::None, 2, growing},
        {"shrinking, copy", 0xF0, PatternState::None, 0, shrinking},
        {"wandering, copy", 0xF0, PatternState::None, 5, wandering},
        {"one and two pixels, copy", 0xF0, PatternState::None, 1, narrow},
        {"past the row end, copy", 0xF0, PatternState::None, 20, pastRowEnd},
        {"wandering, XOR", 0x5A, PatternState::None, 3, wandering},
        {"narrow, XOR", 0x5A, PatternState::None, 3, narrow},
        {"growing, generic", 0xB8, PatternState::None, 0, growing},
        {"growing, transparent 1-bit copy", 0xF0, PatternState::TransparentBits, 9, growing},
        {"wandering, opaque 1-bit copy", 0xF0, PatternState::OpaqueBits, 4, wandering},
        {"shrinking, image copy", 0xF0, PatternState::Image, 11, shrinking},
        {"wandering, image generic", 0x1E, PatternState::Image, 11, wandering},
    };
    constexpr int32_t kWidth = 70;
    // The case that starts at row 20 has four spans, so it also reaches the last row, 23.
    constexpr int32_t kRows = 24;
    std::mt19937 random(5106);
    for (const PainterContext& context : contexts()) {
        for (const SpanCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << context.routines->name << ", " << c.name);
            const State state = randomState(random, true, c.pattern, c.code);
            Bands bands(2, kWidth, kRows, true, random);
            bands.apply(state);
            // The record takes a writable pointer. A copy gives it one and leaves the list of the
            // case unchanged for the next context.
            std::vector<PcodeCMPLsetData> spans = c.spans;
            IMCCMPPolyRaster record{0, c.firstRow, static_cast<uint16_t>(spans.size()), spans.data()};
            plainFills(context, bands[0], record);
            imCmpPolyRasterSpread(context, &bands[1], bands[1].GetColourEnv(), &record);
            bands.expectSame(1);
            EXPECT_EQ(bands[0].GetRejectedRecords() + bands[1].GetRejectedRecords(), 0u);
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
