// The span-list alpha dispatchers: seeded lists of every kind against the
// reference painting the same blocks one after the other (or the plain
// reference on a hand-over), the worked cases, the guard of compressed
// rows that would pass the band's last row, and the replay choosing these
// dispatchers by the execute-alpha flag.

#include "rect_alpha_reference.h"
#include "render/core/pcode_manager.h"

namespace render::painters::testing {
namespace {

// Runs the alpha dispatchers for four kinds of list on small bands and compares them with blocks
// painted one at a time by a reference. An AlphaState describes colours, pattern, constant and
// table alpha; it is applied to a band's environment before painting and also decides which
// reference worker is expected. Lists owns the elements and makes the short-lived records that the
// dispatchers read. Hand-worked cases, refused lists and a replay through the record manager
// complete the seeded comparison.
const PainterContext kContext{&bestRoutines(), false};

enum class ListKind { Rectangles, Runs, Compressed, Lines };
// The loops over kinds walk this array, so a new enumerator has to be added here as well as to the
// switches below.
constexpr ListKind kListKinds[] = {ListKind::Rectangles, ListKind::Runs, ListKind::Compressed, ListKind::Lines};

// Holds elements of all four kinds side by side, of which a paint call uses one. The records point
// into the vectors, so they must be made after the last change to a vector and used before the
// next one.
struct Lists {
    std::vector<PcodeRectsetData> rectangles;
    std::vector<PcodeLsetData> runs;
    std::vector<PcodeCMPLsetData> compressed;
    std::vector<PcodeVsetData> lines;
    // Row of the first compressed element. The others follow on consecutive rows, as they carry no
    // row of their own.
    uint8_t firstRow = 0;
    IMCPolyRectangle rectangleRecord() { return {0, static_cast<uint16_t>(rectangles.size()), rectangles.data()}; }
    IMCPolyRaster runRecord() { return {0, static_cast<uint16_t>(runs.size()), runs.data()}; }
    IMCCMPPolyRaster compressedRecord()
    {
        return {0, firstRow, static_cast<uint16_t>(compressed.size()), compressed.data()};
    }
    // The count is 8 bits wide here, against 16 in the other records, so a list may hold at most
    // 255 lines.
    IMCVerticalLine lineRecord() { return {0, static_cast<uint8_t>(lines.size()), lines.data()}; }
};

// Elements of at least one pixel (the plain dispatchers take no empty one).
Lists randomLists(std::mt19937& random, int32_t width, int32_t rows)
{
    Lists l;
    // Gives 0 to n - 1 and needs n above 0; the callers meet this because a start is always less
    // than the width or height it was drawn from.
    const auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    // The count is drawn once, from 0 to 7, so empty lists occur as well.
    for (int i = below(8); i > 0; --i) {
        const int32_t x0 = below(width), y0 = below(rows);
        // Right and bottom are inclusive. With width 10 and x0 9, below(1) is 0 and the rectangle
        // is one pixel wide, still inside the band.
        l.rectangles.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(x0 + below(width - x0)),
                                static_cast<uint8_t>(y0), static_cast<uint8_t>(y0 + below(rows - y0))});
    }
    for (int i = below(20); i > 0; --i) {
        const int32_t x0 = below(width);
        l.runs.push_back({static_cast<uint8_t>(below(rows)), static_cast<uint16_t>(x0),
                          static_cast<uint16_t>(1 + below(width - x0))});
    }
    l.firstRow = static_cast<uint8_t>(below(rows));
    // The extra 1 lets the list reach the last row exactly: with 16 rows and firstRow 13 there are
    // 0 to 3 elements, on rows 13 to 15 at most.
    for (int i = below(rows - l.firstRow + 1); i > 0; --i) {
        const int32_t x0 = below(width);
        l.compressed.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(1 + below(width - x0))});
    }
    for (int i = below(20); i > 0; --i) {
        const int32_t y0 = below(rows);
        l.lines.push_back({static_cast<uint8_t>(y0), static_cast<uint8_t>(1 + below(rows - y0)),
                           static_cast<uint16_t>(below(width))});
    }
    return l;
}

// The environment type selects the RGBX or the gray dispatcher at compile time. The branch not
// taken is discarded, so a dispatcher is never compiled against the wrong environment type.
template <class Env>
int32_t paintList(CGBand& band, Env* env, ListKind kind, Lists& l)
{
    switch (kind) {
    case ListKind::Rectangles: {
        IMCPolyRectangle r = l.rectangleRecord();
        if constexpr (std::is_same_v<Env, CRGBXEnvironment>) {
            return imPolyRectangleSpread_A(kContext, &band, env, &r);
        } else {
            return imPolyRectangleSpreadGray_A(kContext, &band, env, &r);
        }
    }
    case ListKind::Runs: {
        IMCPolyRaster r = l.runRecord();
        if constexpr (std::is_same_v<Env, CRGBXEnvironment>) {
            return imPolyRasterSpread_A(kContext, &band, env, &r);
        } else {
            return imPolyRasterSpreadGray_A(kContext, &band, env, &r);
        }
    }
    case ListKind::Compressed: {
        IMCCMPPolyRaster r = l.compressedRecord();
        if constexpr (std::is_same_v<Env, CRGBXEnvironment>) {
            return imCmpPolyRasterSpread_A(kContext, &band, env, &r);
        } else {
            return imCmpPolyRasterSpreadGray_A(kContext, &band, env, &r);
        }
    }
    case ListKind::Lines: {
        IMCVerticalLine r = l.lineRecord();
        if constexpr (std::is_same_v<Env, CRGBXEnvironment>) {
            return imVerticalSpread_A(kContext, &band, env, &r);
        } else {
            return imVerticalSpreadGray_A(kContext, &band, env, &r);
        }
    }
    }
    // Reached only by a value outside the enumerators, as each case returns on both of its
    // branches.
    return 0;
}

// Chooses the environment at run time. The inner calls pass a pointer, which could convert to
// bool, but the template is the exact match and is taken, so this does not call itself.
int32_t paintList(CGBand& band, bool colour, ListKind kind, Lists& l)
{
    return colour ? paintList(band, band.GetColourEnv(), kind, l) : paintList(band, band.GetGrayEnv(), kind, l);
}

// The plain reference of a list handed over.
template <class Env>
void plainReference(CGBand& band, Env* env, uint8_t code, ListKind kind, Lists& l)
{
    namespace ref = render_standin::reference;
    // The reference painters are given the operation code directly, since they do not look it up
    // from the environment.
    switch (kind) {
    case ListKind::Rectangles: {
        const IMCPolyRectangle r = l.rectangleRecord();
        ref::polyRectangle(&band, env, code, &r);
        break;
    }
    case ListKind::Runs: {
        const IMCPolyRaster r = l.runRecord();
        ref::polyRaster(&band, env, code, &r);
        break;
    }
    case ListKind::Compressed: {
        const IMCCMPPolyRaster r = l.compressedRecord();
        ref::cmpPolyRaster(&band, env, code, &r);
        break;
    }
    case ListKind::Lines: {
        const IMCVerticalLine r = l.lineRecord();
        ref::vertical(&band, env, code, &r);
        break;
    }
    }
}

// The alpha reference: the blocks of the list painted one after the other.
void blockReference(CGBand& band, const AlphaState& s, const reference::Choice& c, ListKind kind, const Lists& l)
{
    // The reference block takes inclusive corners in the order left, top, right, bottom, so
    // lengths have to be turned into last pixels. Pixels shared by two elements are blended twice,
    // which the dispatchers must match.
    switch (kind) {
    case ListKind::Rectangles:
        for (const PcodeRectsetData& e : l.rectangles) {
            reference::block(band, s, c, e.left, e.top, e.right, e.bottom);
        }
        break;
    case ListKind::Runs:
        for (const PcodeLsetData& e : l.runs) {
            // A run at x 5 of width 3 ends at 5 + 3 - 1 = 7.
            reference::block(band, s, c, e.x, e.row, e.x + e.width - 1, e.row);
        }
        break;
    case ListKind::Compressed:
        for (size_t i = 0; i < l.compressed.size(); ++i) {
            // Computed in 32 bits from the position in the list, so the sum cannot wrap as an
            // 8-bit row would.
            const int32_t row = l.firstRow + static_cast<int32_t>(i);
            reference::block(band, s, c, l.compressed[i].x, row, l.compressed[i].x + l.compressed[i].width - 1, row);
        }
        break;
    case ListKind::Lines:
        for (const PcodeVsetData& e : l.lines) {
            reference::block(band, s, c, e.x, e.row, e.x, e.row + e.rows - 1);
        }
        break;
    }
}

// Two colour forms, two plane settings, five kinds, five alphas and eight rounds give 800 states,
// each painted with four lists, so 3200 band pairs are compared.
TEST(SpanListAlpha, EqualsTheReferenceBlocksOverKindsAlphasTablesAndPlanes)
{
    std::mt19937 random(5611);
    // Both ends, their neighbours and a middle value, so that the shortcuts for nothing and for
    // full cover are tested next to the values that just miss them.
    const uint8_t alphas[] = {0, 1, 128, 254, 255};
    for (const bool colour : {true, false}) {
        for (const bool plane : {false, true}) {
            const int32_t kinds[] = {0, 1, imageKind(colour), maskKind(colour), 5};
            for (const int32_t kind : kinds) {
                for (const uint8_t k : alphas) {
                    for (int round = 0; round < 8; ++round) {
                        AlphaState s;
                        s.colour = colour;
                        s.kind = kind;
                        s.constant = k;
                        s.code = static_cast<uint8_t>(random());
                        s.attribute = static_cast<int>(random() % 5);
                        const auto pick = [&] { return alphas[random() % 5]; };
                        s.fg = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), pick()};
                        s.bg = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), pick()};
                        // Odd rounds add a colour table. Its alpha is drawn from the first four
                        // values, so it is never 255.
                        if (round % 2 == 1) {
                            s.tableAlpha = alphas[random() % 4];
                            for (ColorMask& m : s.ranges) {
                                const auto a = static_cast<uint8_t>(random());
                                const auto b = static_cast<uint8_t>(random());
                                // Rounds 1 and 5 accept all component values; rounds 3 and 7 use
                                // random ranges, ordered so that the lower bound does not exceed
                                // the upper.
                                m = round % 4 == 1 ? ColorMask{0, 255} : ColorMask{std::min(a, b), std::max(a, b)};
                            }
                        }
                        const int32_t width = 1 + static_cast<int32_t>(random() % 100);
                        // Round 0 uses 255 rows, so row numbers up to 254 are tried in their 8-bit
                        // fields.
                        const int32_t rows = round == 0 ? 255 : 1 + static_cast<int32_t>(random() % 16);
                        if (kind != 0) {
                            const int32_t unit = colour ? 32 : 8;
                            makePattern(s, random,
                                        kind == 1 ? unit * (1 + static_cast<int32_t>(random() % 3))
                                                  : 1 + static_cast<int32_t>(random() % 30),
                                        1 + static_cast<int32_t>(random() % 9), static_cast<int32_t>(random() % 3));
                            // The offset may be larger than the pattern, so wrapping around it is
                            // covered too.
                            s.patternOffset = static_cast<int32_t>(random() % 300);
                        }
                        Lists lists = randomLists(random, width, rows);
                        // The expected worker depends on the state and not on the list, so one
                        // choice serves all four kinds.
                        const reference::Choice choice = reference::choose(s, true);
                        for (const ListKind listKind : kListKinds) {
                            SCOPED_TRACE(::testing::Message() << (colour ? "RGBX" : "gray") << (plane ? " plane" : "")
                                                              << " kind " << kind << " k " << int(k) << " round "
                                                              << round << " list " << static_cast<int>(listKind));
                            std::mt19937 bandRandom(static_cast<uint32_t>(random()));
                            // Band 0 is painted by the dispatcher and band 1 by the reference,
                            // both with the same starting content.
                            Bands bands(2, width, rows, colour, bandRandom);
                            if (plane) {
                                randomPlanes(bands, bandRandom);
                            }
                            applyAlpha(bands[0], s);
                            applyAlpha(bands[1], s);
                            paintList(bands[0], colour, listKind, lists);
                            // The dispatcher hands such a list to the plain painters, so it is the
                            // operation code and the environment that decide the pixels here, not
                            // the blend.
                            if (choice.worker == reference::Worker::Plain) {
                                if (colour) {
                                    plainReference(bands[1], bands[1].GetColourEnv(), s.code, listKind, lists);
                                } else {
                                    plainReference(bands[1], bands[1].GetGrayEnv(), s.code, listKind, lists);
                                }
                            } else if (choice.worker != reference::Worker::Nothing) {
                                blockReference(bands[1], s, choice, listKind, lists);
                            }
                            bands.expectSame(1);
                            expectSamePlanes(bands, 1);
                            EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
                        }
                    }
                }
            }
        }
    }
}

// Reads one RGBX pixel as a 32-bit word and must not be used on gray bands, whose pixels are a
// single byte. The copy avoids reading the byte buffer through a pointer of another type.
uint32_t wordAt(CGBand& band, int32_t x, int32_t y)
{
    uint32_t w = 0;
    std::memcpy(&w, band.GetBuf() + int64_t{y} * band.GetRowBytes() + 4 * x, 4);
    return w;
}

// Returns an independent copy, so a snapshot taken before painting stays valid afterwards.
std::vector<uint8_t> contentOf(CGBand& band)
{
    return {band.GetBuf(), band.GetBuf() + band.GetLength()};
}

TEST(SpanListAlpha, WorkedCases)
{
    std::mt19937 random(5612);
    // Count 0: nothing painted, the box unchanged, every list kind.
    for (const bool colour : {true, false}) {
        for (const ListKind kind : kListKinds) {
            AlphaState s;
            s.colour = colour;
            s.constant = 128;
            Bands bands(1, 10, 4, colour, random);
            applyAlpha(bands[0], s);
            const auto before = contentOf(bands[0]);
            Lists none;
            EXPECT_EQ(paintList(bands[0], colour, kind, none), kListResult);
            EXPECT_EQ(contentOf(bands[0]), before);
            // A left edge beyond the right edge means the box is empty, that is, nothing has been
            // added to it.
            EXPECT_GT(bands[0].GetEnv()->GetBBox()->GetLx(), bands[0].GetEnv()->GetBBox()->GetRx());
        }
    }
    // Constant 1 with a solid colour inside a table of alpha 1: the product is
    // 0, the list paints nothing, a single rectangle is visited.
    {
        AlphaState s;
        s.fg = IMRgbColor{40, 40, 40, 255};
        s.constant = 1;
        s.tableAlpha = 1;
        s.attribute = 2;
        Bands bands(2, 6, 2, true, random);
        applyAlpha(bands[0], s);
        applyAlpha(bands[1], s);
        const auto before = contentOf(bands[0]);
        Lists l;
        l.rectangles.push_back({0, 5, 0, 1});
        paintList(bands[0], true, ListKind::Rectangles, l);
        EXPECT_EQ(contentOf(bands[0]), before);
        EXPECT_GT(bands[0].GetEnv()->GetBBox()->GetLx(), bands[0].GetEnv()->GetBBox()->GetRx());
        IMCRectangle r{0, 0, 0, 0, 1, 5};
        imRectangleSpread_A(kContext, &bands[1], bands[1].GetColourEnv(), &r);
        // The colour bits are unchanged but the top byte has been rewritten, which is how a visit
        // with alpha 0 shows.
        EXPECT_EQ(wordAt(bands[1], 3, 1) >> 24, 0x30u);
        EXPECT_EQ(wordAt(bands[1], 3, 1) & 0xFFFFFF, wordAt(bands[0], 3, 1) & 0xFFFFFF);
    }
    // A run of length 0 at (5, 7) paints nothing and moves the box.
    for (const bool colour : {true, false}) {
        AlphaState s;
        s.colour = colour;
        s.constant = 100;
        Bands bands(1, 12, 10, colour, random);
        applyAlpha(bands[0], s);
        // The order is left, right, top, bottom. The run's last pixel is 5 + 0 - 1 = 4, so the box
        // should take left 5 and bottom 7 and keep right 9 and top 2.
        bands[0].GetEnv()->GetBBox()->SetBBox(8, 9, 2, 3);
        const auto before = contentOf(bands[0]);
        Lists l;
        l.runs.push_back({7, 5, 0});
        paintList(bands[0], colour, ListKind::Runs, l);
        EXPECT_EQ(contentOf(bands[0]), before);
        const CBoundingBox* box = bands[0].GetEnv()->GetBBox();
        EXPECT_EQ(box->GetLx(), 5);
        EXPECT_EQ(box->GetRx(), 9);
        EXPECT_EQ(box->GetTy(), 2);
        EXPECT_EQ(box->GetDy(), 7);
        // Now the box lies left of and below the run, so the other two edges move: right grows
        // from 1 to 4 and top drops from 8 to 7.
        bands[0].GetEnv()->GetBBox()->SetBBox(0, 1, 8, 9);
        paintList(bands[0], colour, ListKind::Runs, l);
        EXPECT_EQ(box->GetRx(), 4);
        EXPECT_EQ(box->GetTy(), 7);
        EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
    }
    // Compressed list from row 10 of three runs: rows 10, 11 and 12.
    {
        AlphaState s;
        s.fg = IMRgbColor{0, 0, 0, 255};
        s.constant = 128;
        Bands bands(1, 20, 16, true, random);
        std::memset(bands[0].GetBuf(), 0xFF, static_cast<size_t>(bands[0].GetLength()));
        applyAlpha(bands[0], s);
        Lists l;
        l.firstRow = 10;
        l.compressed = {{2, 3}, {5, 1}, {0, 20}};
        paintList(bands[0], true, ListKind::Compressed, l);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const bool painted = (y == 10 && x >= 2 && x < 5) || (y == 11 && x == 5) || y == 12;
                // Black at alpha 128 over white leaves 255 * 127 / 255 = 127. A row blended twice
                // would show 63, so this also proves that each row is painted once.
                EXPECT_EQ(wordAt(bands[0], x, y) & 0xFF, painted ? 127u : 255u) << x << "," << y;
            }
        }
    }
    // Three vertical lines, image pattern without alpha, constant 128: each
    // line once at its own column with alpha 128.
    {
        AlphaState s;
        s.kind = imageKind(true);
        s.constant = 128;
        // Four pixels of four bytes, all 200, in a single row, so a pixel's value does not depend
        // on where the pattern starts.
        s.pattern.assign(4 * 4, 200);
        s.patternWidth = 4;
        s.patternHeight = 1;
        s.patternRowLength = 4;
        Bands bands(1, 10, 6, true, random);
        std::memset(bands[0].GetBuf(), 0, static_cast<size_t>(bands[0].GetLength()));
        applyAlpha(bands[0], s);
        Lists l;
        // The fields are first row, number of rows and column: column 1 on all six rows, column 4
        // on rows 2 and 3, column 9 on row 5.
        l.lines = {{0, 6, 1}, {2, 2, 4}, {5, 1, 9}};
        paintList(bands[0], true, ListKind::Lines, l);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                const bool on = x == 1 || (x == 4 && (y == 2 || y == 3)) || (x == 9 && y == 5);
                // Over black the blend gives 200 * 128 / 255, which is 100 after rounding.
                EXPECT_EQ(wordAt(bands[0], x, y) & 0xFF, on ? 100u : 0u) << x << "," << y;
            }
        }
    }
    // RGBX compressed list with an image pattern with alpha, no constant and
    // no table: the pixels' own alphas.
    {
        AlphaState s;
        s.kind = maskKind(true);
        // Two red pixels whose fourth byte is the alpha, 0 and then 255. Repeated over four
        // columns, the even ones keep the black band and the odd ones become 255.
        s.pattern = {255, 0, 0, 0, 255, 0, 0, 255};
        s.patternWidth = 2;
        s.patternHeight = 1;
        s.patternRowLength = 2;
        Bands bands(1, 4, 2, true, random);
        std::memset(bands[0].GetBuf(), 0, static_cast<size_t>(bands[0].GetLength()));
        applyAlpha(bands[0], s);
        Lists l;
        l.firstRow = 0;
        l.compressed = {{0, 4}, {0, 4}};
        paintList(bands[0], true, ListKind::Compressed, l);
        EXPECT_EQ(wordAt(bands[0], 0, 1) & 0xFF, 0u);
        EXPECT_EQ(wordAt(bands[0], 1, 1) & 0xFF, 255u);
        EXPECT_EQ(wordAt(bands[0], 2, 0) & 0xFF, 0u);
        EXPECT_EQ(wordAt(bands[0], 3, 0) & 0xFF, 255u);
    }
    // Two overlapping rectangles under constant alpha: the overlap twice.
    {
        AlphaState s;
        s.fg = IMRgbColor{0, 0, 0, 255};
        s.constant = 128;
        Bands bands(1, 8, 2, true, random);
        std::memset(bands[0].GetBuf(), 0xFF, static_cast<size_t>(bands[0].GetLength()));
        applyAlpha(bands[0], s);
        Lists l;
        l.rectangles = {{0, 4, 0, 1}, {3, 7, 0, 1}};
        paintList(bands[0], true, ListKind::Rectangles, l);
        EXPECT_EQ(wordAt(bands[0], 0, 0) & 0xFF, 127u);
        // Columns 3 and 4 belong to both rectangles: 255 becomes 127, and 127 * 127 / 255 gives
        // 63.
        EXPECT_EQ(wordAt(bands[0], 3, 1) & 0xFF, 63u);
        EXPECT_EQ(wordAt(bands[0], 7, 1) & 0xFF, 127u);
    }
}

// A list with one element outside the band is refused as a whole, before any pixel or the box
// changes, and adds one to the count however many elements it has.
TEST(SpanListAlpha, ListsLeavingTheBandAreRefusedAndCounted)
{
    std::mt19937 random(5613);
    for (const bool colour : {true, false}) {
        AlphaState s;
        s.colour = colour;
        s.constant = 77;
        Bands bands(1, 16, 8, colour, random);
        applyAlpha(bands[0], s);
        const auto before = contentOf(bands[0]);
        // Compressed rows: first row 6 with three runs reaches row 8.
        Lists compressed;
        compressed.firstRow = 6;
        compressed.compressed = {{0, 1}, {0, 1}, {0, 1}};
        paintList(bands[0], colour, ListKind::Compressed, compressed);
        // A long list from row 250 would pass the 8-bit row.
        compressed.firstRow = 250;
        // The last row would be 250 + 9 = 259, which held in 8 bits would be 3 and look valid.
        compressed.compressed.assign(10, PcodeCMPLsetData{0, 1});
        paintList(bands[0], colour, ListKind::Compressed, compressed);
        Lists runs;
        // The first run fits, but the second covers columns 10 to 16 of a band whose last column
        // is 15; the first must not be painted either.
        runs.runs = {{1, 0, 3}, {2, 10, 7}};
        paintList(bands[0], colour, ListKind::Runs, runs);
        Lists lines;
        lines.lines = {{6, 3, 0}};
        paintList(bands[0], colour, ListKind::Lines, lines);
        Lists rectangles;
        // The second rectangle lies wholly on column 16, one past the end, while the first is
        // valid.
        rectangles.rectangles = {{0, 3, 0, 1}, {16, 16, 0, 0}};
        paintList(bands[0], colour, ListKind::Rectangles, rectangles);
        // Two compressed lists and one each of runs, lines and rectangles.
        EXPECT_EQ(bands[0].GetRejectedRecords(), 5u);
        EXPECT_EQ(contentOf(bands[0]), before);
        EXPECT_GT(bands[0].GetEnv()->GetBBox()->GetLx(), bands[0].GetEnv()->GetBBox()->GetRx());
        // The last row exactly: painted.
        compressed.firstRow = 5;
        // Rows 5, 6 and 7 fill the band to its last row, so the count must stay at 5 and the box
        // must reach row 7. This guards against a check that refuses one row too early.
        compressed.compressed.assign(3, PcodeCMPLsetData{0, 1});
        paintList(bands[0], colour, ListKind::Compressed, compressed);
        EXPECT_EQ(bands[0].GetRejectedRecords(), 5u);
        EXPECT_EQ(bands[0].GetEnv()->GetBBox()->GetDy(), 7);
    }
}

// Rectangle and run records replayed into colour and gray bands under the
// execute-alpha flag f: 0 paints plainly, 1 and any other value blend.
TEST(SpanListAlpha, TheReplayChoosesTheAlphaDispatchersByTheExecuteAlphaFlag)
{
    for (const bool colour : {true, false}) {
        for (const uint8_t f : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
            SCOPED_TRACE(::testing::Message() << (colour ? "RGBX" : "gray") << " f " << int(f));
            const int32_t space = colour ? kPageSpaceColour : kPageSpaceGray;
            CTargetType target;
            CPcodeManager list(&target);
            ASSERT_EQ(list.InitPcodeManager(2, space, 0), kOK);
            // The state records precede the rectangle and the run, since the replay takes records
            // in order and both shapes must meet the flag, the constant and the colour.
            ASSERT_EQ(list.MakePcodeAlphaBlend(f), kOK);
            ASSERT_EQ(list.MakePcodeConstAlphaBlend(128), kOK);
            const IMRgbColor black{0, 0, 0, 255};
            ASSERT_EQ(list.MakePcodePatternColor(&black, 0, 0), kOK);
            ASSERT_EQ(list.MakePcodePatternColor(&black, 0, 1), kOK);
            // This operation copies the pattern, so without blending the shapes come out fully
            // black.
            ASSERT_EQ(list.MakePcodeLogicalFunc(0xF0), kOK);
            const PcodeSetsBBA at{1, 2, {}};
            ASSERT_EQ(list.MakePcodeRectangle(&at, 3, 2, 6, 0), kOK);
            auto* head = static_cast<PcodeSetHeader*>(
                VORAMem_Alloc(sizeof(PcodeSetHeader) + kLsetEntries * sizeof(PcodeLsetData), 0));
            head->narrow = 0;
            head->count = 1;
            // Row 4, column 6, length 2, so pixels 6 and 7 are painted and 8 stays white.
            reinterpret_cast<PcodeLsetData*>(head + 1)[0] = {4, 6, 2};
            ASSERT_EQ(list.MakePcodeLset(1, head), kOK);
            ASSERT_EQ(list.MakePcodeBandEnd(), kOK);
            ASSERT_EQ(list.MakePcodeTermination(), kOK);
            CGBand band(&paintersServices(), &behaviour());
            const uint8_t attributes[5] = {1, 2, 3, 4, 5};
            ASSERT_EQ(band.InitGBand(0, noOutput, 0, 0), kOK);
            ASSERT_EQ(band.AllocBuffer(10, 6, space, 8, attributes, 5), kOK);
            std::memset(band.GetBuf(), 0xFF, static_cast<size_t>(band.GetLength()));
            if (colour) {
                EXPECT_EQ(list.SpreadCode(&band, nullptr, nullptr, nullptr), kOK);
            } else {
                EXPECT_EQ(list.SpreadCodeGray(&band, nullptr, nullptr, nullptr), kOK);
            }
            const auto red = [&](int32_t x, int32_t y) {
                // Takes the first byte of a pixel, which is red in RGBX and the whole pixel in
                // gray, so one set of checks serves both forms.
                return band.GetBuf()[int64_t{y} * band.GetRowBytes() + x * (colour ? 4 : 1)];
            };
            // Plain painting gives black; alpha 128 over white gives 127. Flag 2 expects the same
            // as 1, so the replay must test for non-zero and not for equality with 1.
            const int expected = f == 0 ? 0 : 127;
            EXPECT_EQ(red(2, 1), expected);
            EXPECT_EQ(red(4, 2), expected);
            EXPECT_EQ(red(6, 4), expected);
            EXPECT_EQ(red(7, 4), expected);
            // Column 5 is just right of the rectangle, whose painted pixels include (2, 1) and (4,
            // 2), so a shape one pixel too wide is noticed.
            EXPECT_EQ(red(5, 1), 255);
            EXPECT_EQ(red(8, 4), 255);
            EXPECT_EQ(band.GetRejectedRecords(), 0u);
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
