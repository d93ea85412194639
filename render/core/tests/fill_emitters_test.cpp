// Fill emitters: pieces cut at band boundaries, set buffers and their forms,
// rectangle-set growth, the XOR span lists, pieces outside the page,
// seeded span sets painted by the reference painters against a bitset, and
// rows handed over in batches.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "page_fixture.h"
#include "render/core/line_rows.h"

namespace render {
namespace {

using testing::Page;
using testing::records;

TEST(FillEmitters, RectangleIsCutAtTheBandBoundary)
{
    // The arguments are the last column, the last row and the band height, so this page has 1000
    // columns and 200 rows, cut into bands of 64.
    Page p(999, 199, 64);
    ASSERT_EQ(SetPCodeRectangle(10, 19, 60, 70, p.dev()), kOK);
    // A record reads row, column, then width x height, with the row counted from the band's top.
    // Rows 60 to 70 split at row 64: four rows, 60 to 63, stay in band 0, and seven, 64 to 70,
    // start at row 0 of band 1.
    EXPECT_EQ(records(p.table(0)), "rect 60,10 10x4");
    EXPECT_EQ(records(p.table(1)), "rect 0,10 10x7");
    EXPECT_EQ(p.dev()->lsetBandMin, kNoBandMin);  // rectangles join no range
}

TEST(FillEmitters, OnePixelRectangleBecomesAVerticalRunWithFlag2)
{
    Page p(999, 199, 64, kFlagSpaceAndVset);
    ASSERT_EQ(SetPCodeRectangle(5, 5, 0, 9, p.dev()), kOK);
    const VsetBuffer* buffer = p.table(0)->GetVsetBuf();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->head.count, 1);
    const PcodeVsetData e = const_cast<VsetBuffer*>(buffer)->entries()[0];
    EXPECT_EQ(e.row, 0);
    EXPECT_EQ(e.rows, 10);
    EXPECT_EQ(e.x, 5);
    // The run still waits in the band's set buffer, and records() lists what has been written to
    // the band, so the text is empty here.
    EXPECT_EQ(records(p.table(0)), "");
}

TEST(FillEmitters, WhitePaintOnlyReachesBandsWithAList)
{
    Page p(999, 199, 64);
    device* dev = p.dev();
    // With createBands at 0 a piece does not make the list of a band it falls in. Band 1 gets its
    // list by hand below, so pieces or parts of pieces in band 0 are dropped and the calls still
    // return kOK.
    dev->createBands = 0;
    ASSERT_EQ(p.table(1)->NewPcodeManager(1, dev), kOK);
    EXPECT_EQ(SetPCodeLset(0, 9, 5, dev), kOK);
    EXPECT_EQ(SetPCodeLset(20, 29, 70, dev), kOK);
    EXPECT_EQ(SetPCodeRectangle(0, 9, 5, 70, dev), kOK);
    EXPECT_EQ(SetPCodeVset(50, 5, 70, dev), kOK);
    ASSERT_EQ(p.endPaint(), kOK);
    EXPECT_EQ(records(p.table(0)), "-");
    // The rectangle comes first although the line was set before it, because line and vertical
    // pieces wait in buffers until endPaint(). A buffer with a single entry is written as a
    // rectangle: the line at row 70 becomes 10x1 at row 6, the column 1x7.
    EXPECT_EQ(records(p.table(1)), "rect 0,0 10x7; rect 6,20 10x1; rect 0,50 1x7");
}

TEST(FillEmitters, NarrowFormOnlyWhileEverySpanIsNarrow)
{
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<int> widths;
        uint8_t narrow;
    };
    // The widest narrow span is 255 pixels. A single span of 256 clears the mark for the whole
    // buffer, whether it comes first or after narrow ones, and without the flag the mark stays 0
    // for spans of 10.
    const Case cases[] = {
        {"wide first span", kFlagNarrow, {300, 10}, 0},
        {"all narrow", kFlagNarrow, {255, 10, 1}, 0xFF},
        {"a wide span later", kFlagNarrow, {10, 256}, 0},
        {"narrow spans without flag 4", 0, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(999, 99, 64, c.flags);
        for (size_t i = 0; i < c.widths.size(); ++i) {
            ASSERT_EQ(SetPCodeLset(0, c.widths[i] - 1, static_cast<int32_t>(i), p.dev()), kOK);
        }
        EXPECT_EQ(p.table(0)->GetLsetBuf()->head.narrow, c.narrow);
    }
}

TEST(FillEmitters, RectangleSetsGrowDownwards)
{
    Page p(999, 99, 64);
    device* dev = p.dev();
    // Rows 5, 6 and 7 extend one entry downwards, and the second row 6 lies inside it already, so
    // the count stays 1. Row 9 leaves row 8 open and therefore needs an entry of its own.
    for (int y : {5, 6, 7, 6}) {
        ASSERT_EQ(SetPCodeRectset(3, 8, y, dev), kOK);
    }
    RectsetBuffer* buffer = p.table(0)->GetRectsetBuf();
    ASSERT_EQ(buffer->head.count, 1);
    EXPECT_EQ(buffer->entries()[0].top, 5);
    EXPECT_EQ(buffer->entries()[0].bottom, 7);
    ASSERT_EQ(SetPCodeRectset(3, 8, 9, dev), kOK);
    EXPECT_EQ(buffer->head.count, 2);

    Page q(999, 99, 64);
    ASSERT_EQ(SetPCodeRectsetBlock(0, 99, 0, 9, 0, q.dev()), kOK);
    // A block joins like a row when its columns match and it starts right below: rows 0 to 9 and
    // row 10 become one entry of 11 rows. The fifth argument is the band, and the rows are counted
    // inside it.
    ASSERT_EQ(SetPCodeRectsetBlock(0, 99, 10, 10, 0, q.dev()), kOK);
    RectsetBuffer* block = q.table(0)->GetRectsetBuf();
    ASSERT_EQ(block->head.count, 1);
    EXPECT_EQ(block->entries()[0].top, 0);
    EXPECT_EQ(block->entries()[0].bottom, 10);
    ASSERT_EQ(q.endPaint(), kOK);
    EXPECT_EQ(records(q.table(0)), "rect 0,0 100x11");
}

// Writes the pending XOR lists as text, one "row: left..right" group per row in list order, so
// that a test can compare the whole structure at once.
std::string spansOf(const device* dev)
{
    std::string out;
    for (const _xorlset* r = dev->xorLines; r != nullptr; r = r->next) {
        out += std::to_string(r->y) + ":";
        int count = 0;
        for (const _xorspan* s = r->spans; s != nullptr; s = s->next, ++count) {
            out += " " + std::to_string(s->left) + ".." + std::to_string(s->right);
        }
        // The count stored with a row must match the spans linked to it, which the text alone
        // would not show.
        EXPECT_EQ(count, r->count);
        out += ";";
    }
    return out;
}

// A pixel painted twice by XOR is back at its old colour, so spans that overlap have to become one
// before they are written.
TEST(FillEmitters, XorSpansMergeSoNoPixelIsInTwo)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> spans;
        const char* expected;
    };
    // Joining is not symmetric. A new span that starts right after an old one extends it, 10..20
    // and 21..25 giving 10..25, while a new span that ends right before an old one stays separate.
    // Either way no pixel is in two spans.
    const Case cases[] = {
        {"overlap", {{10, 20}, {15, 30}}, "0: 10..30;"},
        {"right after", {{10, 20}, {21, 25}}, "0: 10..25;"},
        {"right before stays apart", {{21, 25}, {10, 20}}, "0: 10..20 21..25;"},
        {"covering two", {{10, 20}, {40, 50}, {5, 60}}, "0: 5..60;"},
        {"in the gap", {{10, 20}, {40, 50}, {25, 30}}, "0: 10..20 25..30 40..50;"},
        {"inside", {{10, 20}, {12, 14}}, "0: 10..20;"},
        {"appended", {{10, 20}, {30, 31}}, "0: 10..20 30..31;"},
        {"from a gap into a span", {{10, 20}, {40, 50}, {30, 45}}, "0: 10..20 30..50;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(999, 99, 64);
        for (const auto& [a, b] : c.spans) {
            ASSERT_EQ(SetPCodeXORLset(a, b, 0, p.dev()), kOK);
        }
        EXPECT_EQ(spansOf(p.dev()), c.expected);
    }
}

TEST(FillEmitters, XorRowsStayInRowOrder)
{
    Page p(999, 99, 64);
    // The order covers each place a row can go: before the first (3, then 0), after the last (9)
    // and between two (4). The second 9 must find the existing row and not add another.
    for (int y : {5, 3, 9, 4, 9, 0}) {
        ASSERT_EQ(SetPCodeXORLset(y, y, y, p.dev()), kOK);
    }
    EXPECT_EQ(spansOf(p.dev()), "0: 0..0;3: 3..3;4: 4..4;5: 5..5;9: 9..9;");
}

// A row's spans kept as a plain sorted vector: a span joins every span it
// overlaps and one that ends right before it.
void modelPut(std::vector<std::pair<int, int>>& row, int a, int b)
{
    // The + 1 lets a span that ends right before a count as touched. With 10..20 and 40..50 in the
    // row, adding 30..45 skips the first, as 21 < 30, and stops at the second.
    auto it = std::find_if(row.begin(), row.end(), [a](const auto& s) { return s.second + 1 >= a; });
    // The span found starts beyond b, or there is none, so the new span fits in the gap before it
    // and the row stays sorted.
    if (it == row.end() || it->first > b) {
        row.insert(it, {a, b});
        return;
    }
    it->first = std::min(it->first, a);
    it->second = std::max(it->second, b);
    // The spans were sorted and apart, so only the new end b can reach the following ones. The
    // test is <= b without + 1, which keeps a span starting at b + 1 separate, as the emitter
    // does.
    while (it + 1 != row.end() && (it + 1)->first <= b) {
        it->second = std::max(it->second, (it + 1)->second);
        row.erase(it + 1);
    }
}

// Gives the same text form as spansOf(), and the map supplies the rows in ascending order, so the
// two strings can be compared directly.
std::string modelSpans(const std::map<int, std::vector<std::pair<int, int>>>& rows)
{
    std::string out;
    for (const auto& [y, spans] : rows) {
        out += std::to_string(y) + ":";
        for (const auto& [a, b] : spans) {
            out += " " + std::to_string(a) + ".." + std::to_string(b);
        }
        out += ";";
    }
    return out;
}

TEST(FillEmitters, XorSpansInAnyOrderMatchTheSortedModel)
{
    // Rows visited up and down and spans left and right of the last merge,
    // as strokes do; the second round runs on the memory the first freed.
    std::mt19937 rng(4404);
    Page p(999, 299, 64);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::map<int, std::vector<std::pair<int, int>>> model;
        int y = 150;
        for (int i = 0; i < 4000; ++i) {
            // The row moves by at most 10 up or down from the last one and is held within rows 0
            // to 299, so that no call is refused for its row.
            y = std::clamp(y + static_cast<int>(rng() % 21) - 10, 0, 299);
            const int a = static_cast<int>(rng() % 990);
            // Every third span is up to 40 pixels wide and the others up to 6, which mixes spans
            // that swallow several neighbours with short ones that fall into gaps.
            const int b = a + static_cast<int>(rng() % (i % 3 == 0 ? 40 : 6));
            ASSERT_EQ(SetPCodeXORLset(a, b, y, p.dev()), kOK);
            // The emitter cuts spans at the raster's right edge, so the model has to do the same:
            // a span may start at 989 and end at 1028, past the last column.
            modelPut(model[y], a, std::min(b, dRasterWidth(p.dev()) - 1));
        }
        EXPECT_EQ(spansOf(p.dev()), modelSpans(model));
        ASSERT_EQ(dFlushXORLset(p.dev()), kOK);
        EXPECT_EQ(p.dev()->xorLines, nullptr);
    }
}

TEST(FillEmitters, SeventyXorSpansMakeTwoWideLineSets)
{
    Page p(999, 99, 64, kFlagNarrow);
    for (int i = 0; i < 70; ++i) {
        // The spans sharing a row are 90 columns apart, such as columns 0, 90 and 180 in row 0, so
        // nothing merges and all 70 remain separate entries.
        ASSERT_EQ(SetPCodeXORLset(3 * i, 3 * i, i % 30, p.dev()), kOK);
    }
    ASSERT_EQ(SetPCodeXORLset(0, 0, 70, p.dev()), kOK);
    ASSERT_EQ(dFlushXORLset(p.dev()), kOK);
    EXPECT_EQ(p.dev()->xorLines, nullptr);
    // One set takes 64 entries, so the 70 spans of band 0 are written as 64 and 6. Row 70 lies in
    // band 1 and does not share a set with them.
    EXPECT_EQ(records(p.table(0)), "lset 64; lset 6");
    EXPECT_EQ(records(p.table(1)), "lset 1");  // a lone XOR span is still a line set
    const CPcodeBlock* block = p.table(0)->GetPcode()->GetBlockControl()->GetPcodeBlock();
    // The page allows narrow spans and these are one pixel wide, yet both sets must carry mark 0:
    // the XOR flush writes the wide form.
    for (uint16_t i = 0; i < 2; ++i) {
        const auto* set = static_cast<const CPcodeSet*>(block->GetPcode(i));
        EXPECT_EQ(static_cast<const PcodeSetHeader*>(set->data)->narrow, 0);
    }
}

TEST(FillEmitters, XorFlushReportsAMissingBuffer)
{
    Page p(999, 199, 64);
    for (int y = 0; y < 130; ++y) {
        ASSERT_EQ(SetPCodeXORLset(0, 5, y, p.dev()), kOK);
    }
    // Every allocation of the flush failing in turn: a failure is reported,
    // the lists are gone, and nothing leaks.
    for (uint64_t n = 1;; ++n) {
        // Each round needs a new page, because a failed flush also gives up the lists and could
        // not be tried again.
        Page q(999, 199, 64);
        for (int y = 0; y < 130; ++y) {
            ASSERT_EQ(SetPCodeXORLset(0, 5, y, q.dev()), kOK);
        }
        // The failure is armed after the spans are in place, so n counts the flush's own
        // allocations. Once n is larger than their number nothing fails, the flush must return kOK
        // and the loop ends.
        render_standin::failAllocation(n);
        const Result r = dFlushXORLset(q.dev());
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        EXPECT_EQ(q.dev()->xorLines, nullptr);
        if (!failed) {
            EXPECT_EQ(r, kOK);
            break;
        }
        SCOPED_TRACE(n);
        EXPECT_EQ(r, kMemFull);
    }
}

TEST(FillEmitters, PiecesOutsideThePageBandsAreRefused)
{
    Page p(99, 99, 64);  // bands 0 and 1: rows 0..127
    device* dev = p.dev();
    EXPECT_EQ(SetPCodeLset(0, 5, 128, dev), kBadArg);
    EXPECT_EQ(SetPCodeLset(0, 5, -1, dev), kBadArg);
    // A piece that starts inside and ends one row too far, here rows 100 to 128, is refused as a
    // whole and not cut.
    EXPECT_EQ(SetPCodeVset(0, 100, 128, dev), kBadArg);
    EXPECT_EQ(SetPCodeRectangle(0, 5, 120, 200, dev), kBadArg);
    EXPECT_EQ(SetPCodeRectset(0, 5, 1000, dev), kBadArg);
    EXPECT_EQ(SetPCodeRectsetBlock(0, 5, 0, 3, 2, dev), kBadArg);
    EXPECT_EQ(SetPCodeXORLset(0, 5, 128, dev), kBadArg);
    // The limit is the last row of the last band, 127, and not the page's own last row, 99.
    EXPECT_EQ(SetPCodeLset(0, 5, 127, dev), kOK);
}

TEST(FillEmitters, ColumnsStayInsideTheBandRaster)
{
    struct Case {
        uint32_t mode;
        int32_t lastColumn;
    };
    // The band-window modes have a raster one column narrower than the page.
    for (const Case c : {Case{2, 98}, Case{4, 98}, Case{7, 98}, Case{8, 99}, Case{0, 99}}) {
        SCOPED_TRACE(c.mode);
        Page p(99, 99, 64, 0, c.mode);
        device* dev = p.dev();
        ASSERT_EQ(SetPCodeLset(90, 99, 0, dev), kOK);
        ASSERT_EQ(SetPCodeLset(-5, 3, 1, dev), kOK);
        ASSERT_EQ(SetPCodeLset(120, 130, 2, dev), kOK);  // wholly outside: dropped
        LsetBuffer* buffer = p.table(0)->GetLsetBuf();
        ASSERT_EQ(buffer->head.count, 2);
        // The first line asked for 90..99, so on a raster that ends at column 98 it keeps x 90 and
        // a width of 9.
        EXPECT_EQ(buffer->entries()[0].x + buffer->entries()[0].width - 1, c.lastColumn);
        EXPECT_EQ(buffer->entries()[1].x, 0);
        // XOR spans are cut when they enter the list, so its right end is already the last column
        // before any flush.
        ASSERT_EQ(SetPCodeXORLset(0, 200, 0, dev), kOK);
        EXPECT_EQ(dev->xorLines->spans->right, c.lastColumn);
        dFreeXORLset(dev);
    }
}

TEST(FillEmitters, CompressedLineSetAreaCoversTallBands)
{
    Page p(99, 999, 255);
    device* dev = p.dev();
    ASSERT_EQ(CMPLsetInitArea(dev), kOK);
    // The area has one entry for each row of a band, here 255, so a compressed set can describe a
    // full band.
    EXPECT_EQ(CMPLsetAreaEntries(dev), 255);
    EXPECT_EQ(dev->cmplsetUsed, 0);
    for (int i = 0; i < 255; ++i) {
        dev->cmplsetArea[i] = PcodeCMPLsetData{static_cast<uint16_t>(i % 50), 10};
    }
    ASSERT_EQ(SetPCodeCMPLset(1, 0, dev->cmplsetArea, 255, dev), kOK);
    EXPECT_EQ(records(p.table(1)), "cmpl 0 255");
    PcodeCMPLsetData few[2] = {{0, 1}, {0, 1}};
    // The arguments are the band, the first row in it, the entries and their count. Two entries
    // from row 254 would need row 255, and the last row of this band is 254.
    EXPECT_EQ(SetPCodeCMPLset(1, 254, few, 2, dev), kBadArg);  // past the band's last row
    // Rows 0 to 999 in bands of 255 fill bands 0 to 3, so band 4 does not exist.
    EXPECT_EQ(SetPCodeCMPLset(4, 0, few, 2, dev), kBadArg);
}

TEST(FillEmitters, ClearWithoutBandsDoesNothing)
{
    Page p(99, 99, 64);
    dClearPCodeRect(p.dev());
    EXPECT_EQ(p.dev()->pcodeBandMin, kNoBandMin);
}

// The page's pixels as painted (true) or not, from the bands sent.
std::vector<bool> painted(const Page& p, int32_t width, int32_t height, int32_t bandHeight)
{
    std::vector<bool> out(static_cast<size_t>(width) * height, false);
    std::set<uint32_t> values;
    uint32_t white = 0;
    bool whiteKnown = false;
    for (const testing::SentBand& s : p.sent) {
        for (int32_t row = 0; row < bandHeight; ++row) {
            const int32_t y = s.band * bandHeight + row;
            // The last band may reach below the page; the test on y leaves those rows out.
            for (int32_t x = 0; x < width && y < height; ++x) {
                values.insert(s.words[static_cast<size_t>(row) * s.rowWords + x]);
            }
        }
        // The band's last word lies past the page's columns when the raster is
        // wider, else the last pixel: the page sizes below leave it white.
        if (!whiteKnown) {
            white = s.words[static_cast<size_t>(s.rowWords) - 1];
            whiteKnown = true;
        }
    }
    // One paint colour on white paper gives at most two different words. A third would mean a
    // damaged pixel that the comparison with white alone could take for painted.
    EXPECT_LE(values.size(), 2u);
    for (const testing::SentBand& s : p.sent) {
        for (int32_t row = 0; row < bandHeight; ++row) {
            const int32_t y = s.band * bandHeight + row;
            for (int32_t x = 0; x < width && y < height; ++x) {
                out[static_cast<size_t>(y) * width + x] = s.words[static_cast<size_t>(row) * s.rowWords + x] != white;
            }
        }
    }
    return out;
}

void seededSpans(int32_t bandHeight, bool xorStroke)
{
    constexpr int32_t kWidth = 200;  // the last column is never painted
    // Three and a half bands and one more row: with bands of 7 rows that is 21 + 3 + 1 = 25 rows,
    // so the last band is only partly on the page.
    const int32_t height = bandHeight * 3 + bandHeight / 2 + 1;
    Page p(kWidth - 1, height - 1, bandHeight, 0, 8);
    device* dev = p.dev();
    std::vector<bool> expected(static_cast<size_t>(kWidth) * height, false);
    // Sets pixels and never clears them, for XOR too: the XOR pieces are merged in the lists
    // before they are painted, so the result is the union and not a pattern of holes.
    const auto mark = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                expected[static_cast<size_t>(y) * kWidth + x] = true;
            }
        }
    };
    // The seed depends on the band height and the mode but is otherwise fixed, so a failing
    // combination fails the same way on the next run.
    std::mt19937 random(static_cast<uint32_t>(bandHeight) * 7919u + (xorStroke ? 1 : 0));
    // XOR-type: white pattern XOR white paper is black, twice is white again.
    dev->rop = xorStroke ? 0x5A : 0xF0;
    dev->patForeColor = xorStroke ? IMRgbColor{255, 255, 255, 0} : IMRgbColor{0, 0, 0, 0};
    for (int i = 0; i < 400; ++i) {
        const int32_t x0 = static_cast<int32_t>(random() % (kWidth - 1));
        const int32_t x1 = std::min<int32_t>(kWidth - 2, x0 + static_cast<int32_t>(random() % 40));
        const int32_t y0 = static_cast<int32_t>(random() % height);
        // A piece can be up to 2 * bandHeight + 2 rows tall, enough to cross more than one band
        // boundary.
        const int32_t y1 = std::min<int32_t>(height - 1, y0 + static_cast<int32_t>(random() % (2 * bandHeight + 2)));
        // Kinds 0 and 3 cover only row y0, kind 2 only column x0, and kind 1 the full rectangle.
        // mark() must be given the same shape as the emitter called below.
        const uint32_t kind = random() % 4;
        mark(x0, kind == 0 || kind == 3 ? x1 : (kind == 2 ? x0 : x1), y0, kind == 0 || kind == 3 ? y0 : y1);
        if (xorStroke) {
            ASSERT_EQ(kind == 0 || kind == 3 ? SetPCodeXORLset(x0, x1, y0, dev)
                                             : SetPCodeXORRectangle(x0, kind == 2 ? x0 : x1, y0, y1, dev),
                      kOK);
            continue;
        }
        switch (kind) {
        case 0:
            ASSERT_EQ(SetPCodeLset(x0, x1, y0, dev), kOK);
            break;
        case 1:
            ASSERT_EQ(SetPCodeRectangle(x0, x1, y0, y1, dev), kOK);
            break;
        case 2:
            ASSERT_EQ(SetPCodeVset(x0, y0, y1, dev), kOK);
            break;
        default:
            ASSERT_EQ(SetPCodeRectset(x0, x1, y0, dev), kOK);
        }
    }
    // Waiting pieces must be written to the bands before the page closes: XOR spans through their
    // own flush, the others through endPaint(). Closing the page then sends the bands that
    // painted() reads.
    ASSERT_EQ(xorStroke ? dFlushXORLset(dev) : p.endPaint(), kOK);
    ASSERT_EQ(jobClosePage(p.job), kOK);
    EXPECT_EQ(painted(p, kWidth, height, bandHeight), expected);
}

TEST(FillEmitters, SeededSpansPaintTheirUnion)
{
    // With a height of 1 each row is its own band, so a tall piece is cut at every row.
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        SCOPED_TRACE(bandHeight);
        seededSpans(bandHeight, false);
        seededSpans(bandHeight, true);
    }
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// One paint of every kind of piece, its flushes and the page's output.
Result paintEverything(testing::Page& p)
{
    device* dev = p.dev();
    Result first = kOK;
    // Keeps the first error but lets the later steps run, so the flushes and the closing of the
    // page are also exercised after a failed allocation.
    const auto keep = [&first](Result r) {
        if (first == kOK) {
            first = r;
        }
    };
    dev->rop = 0xF0;
    for (int i = 0; i < 70; ++i) {
        keep(SetPCodeLset(i, i + 3, i % 100, dev));
    }
    keep(SetPCodeVset(5, 0, 99, dev));
    keep(SetPCodeVset(6, 0, 99, dev));
    keep(SetPCodeVset(9, 3, 40, dev));
    keep(SetPCodeRectangle(10, 19, 60, 70, dev));
    keep(SetPCodeRectset(3, 8, 5, dev));
    keep(SetPCodeRectset(3, 8, 90, dev));
    keep(p.endPaint());
    keep(SetPCodeXORRectangle(0, 9, 0, 99, dev));
    keep(SetPCodeXORLset(5, 20, 50, dev));
    keep(dFlushXORLset(dev));
    keep(jobClosePage(p.job));
    return first;
}

TEST(FillEmitters, EveryAllocationOfAPaintFailingInTurn)
{
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        testing::Page p(99, 99, 32);
        // Armed after the page is built, so n counts the allocations of the paint, its flushes and
        // the output. The loop ends at the first n that nothing reaches, and that run must succeed
        // and send bands.
        render_standin::failAllocation(n);
        const Result r = paintEverything(p);
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_EQ(r, kOK);
            EXPECT_FALSE(p.sent.empty());
            break;
        }
        EXPECT_EQ(r, kMemFull);
    }
}

// One row's span, x0 > x1 when empty.
struct LineSpan {
    int32_t x0;
    int32_t x1;
};

// The band's line sets entry by entry, after their narrow mark: what
// records() gives only the count of.
std::string lineSetEntries(const CColorBandTbl* table)
{
    std::string out;
    // The walk reports whether the band has a list at all: "-" means none, while an empty text
    // means a list without line sets.
    const bool listed = testing::forEachRecord(table, [&](const CPcode* p) {
        if (p->kind != PcodeKind::Lset && p->kind != PcodeKind::Lset_L) {
            return;
        }
        const auto* set = static_cast<const CPcodeSet*>(p);
        const auto* head = static_cast<const PcodeSetHeader*>(set->data);
        // The entries follow the set's header directly in its data; each is printed as
        // row:x+width.
        const auto* e = reinterpret_cast<const PcodeLsetData*>(head + 1);
        out += " [" + std::to_string(set->opcode) + " " + std::to_string(head->narrow) + "]";
        for (uint16_t k = 0; k < set->count; ++k) {
            out += " " + std::to_string(e[k].row) + ":" + std::to_string(e[k].x) + "+" + std::to_string(e[k].width);
        }
    });
    return listed ? out : "-";
}

// Spans of consecutive rows through LineRows (a row at a time, in runs, and
// in runs known to lie on the page) and one call a row: the same results,
// the same pending bands and the same records, also when any one
// allocation fails.
TEST(FillEmitters, RowBatchesLeaveWhatOneCallARowLeaves)
{
    std::mt19937 random(4343);
    auto spans = [&](int count, int lo, int hi, int widest = 300) {
        std::vector<LineSpan> out;
        for (int i = 0; i < count; ++i) {
            const int a = std::uniform_int_distribution<int>(lo, hi)(random);
            // An offset of -3 to -1 puts x1 left of x0, which makes an empty row, and 0 gives a
            // single pixel.
            const int w = std::uniform_int_distribution<int>(-3, widest)(random);
            out.push_back(LineSpan{a, a + w});
        }
        return out;
    };
    struct Case {
        const char* name;
        int32_t bandHeight;
        int32_t y0;
        std::vector<LineSpan> spans;
        bool createBands;
        bool onPage;          // every span within the page's columns
        bool narrow = false;  // a job that allows narrow spans
    };
    // The cases marked on the page start at column 600 at most and add no more than 300, so they
    // end within column 999. An offset of up to 262 gives widths on both sides of the narrow limit
    // of 255, while 200 keeps each span narrow.
    const Case cases[] = {
        {"across bands", 32, 50, spans(100, 0, 900), true, false},
        {"more rows than a buffer holds", 255, 0, spans(200, 0, 900), true, false},
        {"empty and clamped spans", 16, 3, spans(60, -400, 1300), true, false},
        {"rows past the page", 32, 170, spans(40, 0, 900), true, false},
        {"rows above the page", 32, -6, spans(20, 0, 900), true, false},
        {"only bands with a list", 32, 10, spans(90, 0, 900), false, false},
        {"on the page across bands", 7, 4, spans(150, 0, 600), true, true},
        {"on the page, buffers filled", 255, 0, spans(200, 0, 600), true, true},
        {"on the page, only bands with a list", 32, 10, spans(90, 0, 600), false, true},
        {"narrow spans allowed", 16, 3, spans(60, -400, 1300), true, false, true},
        {"narrow spans allowed, on the page", 64, 0, spans(200, 0, 600, 262), true, true, true},
        {"narrow spans allowed, all narrow", 64, 0, spans(200, 0, 600, 200), true, true, true},
    };
    const LineEmitter emitters[] = {&SetPCodeLset, &SetPCodeRectset};
    enum Route { kOneCallARow, kLineRows, kRuns, kRunsOnPage };
    auto run = [](const Case& c, LineEmitter emitter, Route route, uint64_t failing, bool* failed,
                  std::vector<std::string>* out) {
        testing::Page p(999, 199, c.bandHeight);
        device* dev = p.dev();
        dev->lineEmitter = emitter;
        dev->createBands = c.createBands ? 1 : 0;
        if (c.narrow) {
            dev->flags |= kFlagNarrow;
        }
        if (p.job->pcodeGlobal->GetBandCount() > 1) {
            // Band 1 gets a list before the rows come, so the cases that create no bands still
            // have one band that accepts pieces. This happens before the failure is armed and so
            // is not counted.
            EXPECT_EQ(p.table(1)->NewPcodeManager(1, dev), kOK);
        }
        render_standin::failAllocation(failing);
        Result r = kOK;
        if (route == kLineRows) {
            LineRows rows(dev);
            for (size_t i = 0; i < c.spans.size(); ++i) {
                rows.add(c.spans[i].x0, c.spans[i].x1, c.y0 + static_cast<int32_t>(i));
            }
            r = rows.result();
        } else if (route == kRuns || route == kRunsOnPage) {
            LineRows rows(dev);
            size_t next = 0;
            // Gives out the spans one after another, so it relies on being called once per row in
            // row order; the check on next below shows that no row was skipped or asked for twice.
            auto span = [&](int32_t& x0, int32_t& x1) {
                x0 = c.spans[next].x0;
                x1 = c.spans[next].x1;
                ++next;
            };
            // In two runs, split where a band would not split them.
            const auto half = static_cast<int32_t>(c.spans.size() / 3);
            const int32_t last = c.y0 + static_cast<int32_t>(c.spans.size()) - 1;
            if (route == kRuns) {
                rows.addRows<false>(c.y0, c.y0 + half - 1, span);
                rows.addRows<false>(c.y0 + half, last, span);
            } else {
                // The true form is for spans known to lie within the page's columns, which is why
                // this route is run only for the cases marked onPage.
                rows.addRows<true>(c.y0, c.y0 + half - 1, span);
                rows.addRows<true>(c.y0 + half, last, span);
            }
            EXPECT_EQ(next, c.spans.size());
            r = rows.result();
        } else {
            for (size_t i = 0; i < c.spans.size(); ++i) {
                // LineRows accepts empty rows, but for the direct calls the loop has to leave them
                // out itself.
                if (c.spans[i].x0 <= c.spans[i].x1) {
                    const Result one = emitter(c.spans[i].x0, c.spans[i].x1, c.y0 + static_cast<int32_t>(i), dev);
                    r = r == kOK ? one : r;
                }
            }
        }
        *failed = render_standin::allocationFailed();
        // Switched off before endPaint(), so what is already waiting can be written and compared
        // even after a failure.
        render_standin::failAllocation(0);
        // The range of bands with pending line sets is compared as well, since it could differ
        // while the records still agree.
        out->push_back("result " + std::to_string(r) + " lset bands " + std::to_string(dev->lsetBandMin) + ".." +
                       std::to_string(dev->lsetBandMax));
        out->push_back("end " + std::to_string(p.endPaint()));
        for (uint16_t band = 0; band < p.job->pcodeGlobal->GetBandCount(); ++band) {
            out->push_back(records(p.table(band)));
            out->push_back(lineSetEntries(p.table(band)));
        }
    };
    for (const Case& c : cases) {
        for (LineEmitter emitter : emitters) {
            // With n = 0 nothing fails and the plain results are compared. Each later n makes one
            // allocation fail, until a run has fewer than n.
            for (uint64_t n = 0;; ++n) {
                SCOPED_TRACE(::testing::Message() << c.name << (emitter == &SetPCodeLset ? " line sets" : " rect sets")
                                                  << " failing allocation " << n);
                std::vector<std::string> single;
                bool failedSingle = false;
                run(c, emitter, kOneCallARow, n, &failedSingle, &single);
                for (Route route : {kLineRows, kRuns, kRunsOnPage}) {
                    if (route == kRunsOnPage && !c.onPage) {
                        continue;
                    }
                    SCOPED_TRACE(route);
                    std::vector<std::string> direct;
                    bool failedDirect = false;
                    run(c, emitter, route, n, &failedDirect, &direct);
                    // The batched routes must hit the failure at the same n as the single calls,
                    // so they may not save or add an allocation without this showing.
                    EXPECT_EQ(failedSingle, failedDirect);
                    EXPECT_EQ(direct, single);
                }
                if (n > 0 && !failedSingle) {
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace render
