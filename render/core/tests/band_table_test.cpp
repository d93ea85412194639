// Band tables: the state records a band gets before its drawing, pattern
// phase, the pseudo-gray mark, set buffers and their flushes, vertical-set
// merging, rectangle-set analysis, the buffer list and the palette registry.

#include <gtest/gtest.h>

#include <functional>

#include "page_fixture.h"

namespace render {
namespace {

using testing::Page;
using testing::records;

// Draws small shapes on a page cut into bands and compares one band's records, printed as text,
// with the expected list. A Page supplies the device, whose fields hold the wanted drawing state,
// and table(n) gives the table of band n. Drawing calls compare the device with what the band
// remembers, write state records for the differences and then the drawing itself. Line and
// vertical sets collect in buffers first, so endPaint is needed to see what is still held there,
// while single rectangles show at once. A printed rect reads row,left widthxheight, with the row
// counted from the top of the band.
struct Case {
    const char* name;
    std::function<std::string(Page&)> run;
    const char* expected;
};

// Draws one span on row 0 with the given pattern state and returns the pseudo-gray mark of band 0
// as text, 1 or 0. The mark is read after endPaint, when the buffered span and its state have
// reached the table.
std::string pseudoAfter(Page& p, IMRgbColor fore, int32_t patternNo)
{
    device* dev = p.dev();
    dev->patForeColor = fore;
    dev->patternNo = patternNo;
    dev->patternHeight = 8;
    EXPECT_EQ(SetPCodeLset(0, 9, 0, dev), kOK);
    EXPECT_EQ(p.endPaint(), kOK);
    return std::to_string(p.table(0)->IsPSEUDO());
}

// The fields run left, right, first row, last row, with both ends included, so the same row twice
// gives a height of one.
PcodeRectsetData oneRow(uint8_t row, uint16_t left, uint16_t right)
{
    return PcodeRectsetData{left, right, row, row};
}

// Bypasses the drawing calls so that a case controls the exact entries the analysis sees.
// SecureRect must come first, since it provides the buffer the loop writes into. The result joins
// the records the analysis wrote with the number of entries it left behind.
std::string analyze(Page& p, std::initializer_list<PcodeRectsetData> entries)
{
    device* dev = p.dev();
    CColorBandTbl* t = p.table(0);
    EXPECT_EQ(t->NewPcodeManager(0, dev), kOK);
    EXPECT_EQ(t->SecureRect(dev), kOK);
    for (const PcodeRectsetData& e : entries) {
        // The count is both the number of entries and the index of the next free slot, so it has
        // to grow with each store.
        t->GetRectsetBuf()->entries()[t->GetRectsetBuf()->head.count++] = e;
    }
    EXPECT_EQ(t->AnalyzeRectset2(dev), kOK);
    return records(t) + " | kept " + std::to_string(t->GetRectsetBuf()->head.count);
}

// The lambdas check with EXPECT because gtest's ASSERT macros return without a value, which does
// not compile in a function returning a string.
TEST(BandTable, WorkedExamples)
{
    const vora::VORAColor red{255, 0, 0, 0};
    const Case cases[] = {
        {"default drawing gets no state record",
         [](Page& p) {
             // The device still holds the state the band assumes at its start, so nothing precedes
             // the rectangle. Columns 10 to 19 count both ends, which gives a width of 10.
             EXPECT_EQ(SetPCodeLset(10, 19, 5, p.dev()), kOK);
             EXPECT_EQ(p.endPaint(), kOK);
             return records(p.table(0));
         },
         "rect 5,10 10x1"},
        {"a second fill with another ROP gets one logical function",
         [](Page& p) {
             EXPECT_EQ(SetPCodeRectangle(10, 19, 0, 3, p.dev()), kOK);
             p.endPaint();
             // The first fill agreed with the ROP the band remembers and wrote no state. This
             // change is the one difference at the second fill, so one rop record comes before it.
             p.dev()->rop = 0xF0;
             EXPECT_EQ(SetPCodeRectangle(30, 39, 0, 3, p.dev()), kOK);
             p.endPaint();
             return records(p.table(0));
         },
         "rect 0,10 10x4; rop f0; rect 0,30 10x4"},
        {"image pattern on a transparent band: background only",
         [](Page& p) {
             device* dev = p.dev();
             // Mode 0 differs from the band's starting state, hence patbg 0 before the first
             // rectangle. The image pattern below writes patbg 1 although bgMode is still 0, and
             // the red foreground set with it leaves no patcolour record.
             dev->bgMode = 0;
             EXPECT_EQ(SetPCodeRectangle(0, 0, 0, 0, dev), kOK);
             dev->patternNo = 0x8003;
             dev->patForeColor = {255, 0, 0, 0};
             EXPECT_EQ(SetPCodeRectangle(5, 5, 0, 0, dev), kOK);
             return records(p.table(0));
         },
         "patbg 0; rect 0,0 1x1; pattern 8003@0; patbg 1; rect 0,5 1x1"},
        {"pattern phase cut to 8 bits",
         [](Page& p) {
             p.dev()->patternNo = 5;
             // The height must exceed 256 for the cut to show: page row 300 lies within 512 rows,
             // and its low 8 bits are 300 - 256 = 44.
             p.dev()->patternHeight = 512;
             EXPECT_EQ(SetPCodeRectangle(0, 0, 300, 300, p.dev()), kOK);
             return records(p.table(3));
         },
         "pattern 5@44; rect 0,0 1x1"},
        {"pattern phase of 16 bits with flag 4",
         [](Page& p) {
             // Same drawing as the case before. With the flag the phase keeps its full value, 300
             // instead of 44.
             p.dev()->flags |= kFlagNarrow;
             p.dev()->patternNo = 5;
             p.dev()->patternHeight = 512;
             EXPECT_EQ(SetPCodeRectangle(0, 0, 300, 300, p.dev()), kOK);
             return records(p.table(3));
         },
         "pattern 5@300; rect 0,0 1x1"},
        {"pattern of no rows has phase 0",
         [](Page& p) {
             p.dev()->patternNo = 5;
             // A pattern without rows has no row to start from, so the phase is 0 even though the
             // drawing is on page row 300.
             p.dev()->patternHeight = 0;
             EXPECT_EQ(SetPCodeRectangle(0, 0, 300, 300, p.dev()), kOK);
             return records(p.table(3));
         },
         "pattern 5@0; rect 0,0 1x1"},
        {"red pattern clears the pseudo mark",
         [](Page& p) {
             return pseudoAfter(p, {255, 0, 0, 0}, 0);
         },
         "0"},
        {"white pattern keeps it",
         [](Page& p) {
             return pseudoAfter(p, {255, 255, 255, 0}, 0);
         },
         "1"},
        {"black pattern of an ordinary number keeps it",
         [](Page& p) {
             return pseudoAfter(p, {0, 0, 0, 0}, 3);
         },
         "1"},
        {"image pattern clears it",
         [](Page& p) {
             // Black kept the mark under number 3, so here the pattern number alone is what clears
             // it.
             return pseudoAfter(p, {0, 0, 0, 0}, 0x4001);
         },
         "0"},
        {"vertical set 5, 6, 7 and 9",
         [](Page& p) {
             // Columns 5, 6 and 7 touch and share rows 0 to 9, so they merge into one rectangle 3
             // wide and 10 high. Column 9 has a gap before it and other rows, so it remains a
             // vertical set of one entry.
             for (int x : {5, 6, 7}) {
                 EXPECT_EQ(SetPCodeVset(x, 0, 9, p.dev()), kOK);
             }
             EXPECT_EQ(SetPCodeVset(9, 2, 4, p.dev()), kOK);
             EXPECT_EQ(p.endPaint(), kOK);
             return records(p.table(0));
         },
         "rect 0,5 3x10; vset 1 9"},
        {"one span flushes as a rectangle and the buffer stays",
         [](Page& p) {
             EXPECT_EQ(SetPCodeLset(3, 4, 1, p.dev()), kOK);
             EXPECT_EQ(p.endPaint(), kOK);
             // A set with a single entry is written as a plain rectangle. The flush empties the
             // buffer but does not release it, so later spans can use it again.
             return records(p.table(0)) + " | buffer " + (p.table(0)->GetLsetBuf() != nullptr ? "kept" : "gone");
         },
         "rect 1,3 2x1 | buffer kept"},
        {"the 65th span flushes the first 64",
         [](Page& p) {
             for (int i = 0; i < 65; ++i) {
                 // Each span is one pixel. For i = 64 the column is 128 and the row 64 % 50 = 14,
                 // which gives the final rect 14,128 1x1.
                 EXPECT_EQ(SetPCodeLset(2 * i, 2 * i, i % 50, p.dev()), kOK);
             }
             // Taken before endPaint to show that adding the 65th span caused the flush, and that
             // this span itself is still waiting in the buffer.
             const std::string before = records(p.table(0));
             EXPECT_EQ(p.endPaint(), kOK);
             return before + " | " + records(p.table(0));
         },
         "lset 64 | lset 64; rect 14,128 1x1"},
        {"four one-row entries on rows 3..6 become a narrow compressed line set",
         [](Page& p) {
             // The record names the first row, 3, and the number of rows, 4. The minus sign marks
             // the narrow form, possible here because the largest column, 255, still fits in 8
             // bits.
             return analyze(p, {oneRow(3, 0, 9), oneRow(4, 0, 9), oneRow(5, 1, 255), oneRow(6, 2, 9)});
         },
         "cmpl 3 -4 | kept 0"},
        {"two one-row entries stay",
         [](Page& p) {
             // A run of two is too short to convert, while the next case shows that three rows are
             // enough.
             return analyze(p, {oneRow(3, 0, 9), oneRow(4, 0, 9)});
         },
         " | kept 2"},
        {"a taller entry splits the runs",
         [](Page& p) {
             // Rows 0 to 2 form a run of three, and column 300 does not fit in 8 bits, so the
             // count stays positive: cmpl 0 3. The entry for rows 4 to 8 ends that run, and the
             // single row 9 after it is too short for another, so two entries are kept.
             return analyze(p, {oneRow(0, 0, 9), oneRow(1, 0, 9), oneRow(2, 0, 300), PcodeRectsetData{0, 9, 4, 8},
                                oneRow(9, 0, 9)});
         },
         "cmpl 0 3 | kept 2"},
        {"the seventeenth buffer starts a second block",
         [](Page& p) {
             CColorBandTbl* t = p.table(0);
             for (int i = 0; i < 17; ++i) {
                 // The list takes ownership of the buffers. The last call passes two, yet the
                 // counts add up to 17, so a block counts calls and not buffers.
                 EXPECT_EQ(t->ConstructList(VORAMem_Alloc(8, 0), i == 16 ? VORAMem_Alloc(8, 0) : nullptr), kOK);
             }
             const BufBlock* first = t->GetBufList();
             // The newest block is at the head: it holds the 17th call, and its next pointer leads
             // to the full block of 16.
             const std::string shape = std::to_string(first->count) + "+" + std::to_string(first->next->count);
             t->DisposeBuffers();
             return shape + (t->GetBufList() == nullptr ? " freed" : " kept");
         },
         "1+16 freed"},
        {"palettes are found again by their colours",
         [red](Page& p) {
             PcodeGlobal* g = p.job->pcodeGlobal;
             std::vector<vora::VORAColor> colours(16, vora::VORAColor{1, 2, 3, 0});
             for (uint16_t n = 0; n < 4; ++n) {
                 // The same vector is changed and registered four times, so the palettes differ in
                 // the first colour's red alone.
                 colours[0].red = static_cast<uint8_t>(n);
                 EXPECT_EQ(PcodeRegisterIndexColor(n, 15, colours.data(), g), kOK);
             }
             colours[0].red = 3;
             // The colours equal those registered last, so the answer is number 3.
             const int32_t same = PcodeCheckIndexColor(15, colours.data(), g);
             colours[0] = red;  // the registry keeps its own copy
             // If the registry pointed at this vector, the changed colours would match themselves.
             // The answer -1 means no palette matches.
             const int32_t changed = PcodeCheckIndexColor(15, colours.data(), g);
             return std::to_string(same) + "/" + std::to_string(changed) + "/" +
                    std::to_string(PcodeGetIndexColorNo(g));
         },
         "3/-1/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Page for each case keeps remembered state from reaching the next one. With bands
        // of 100 rows, page row 300 is row 0 of band 3.
        Page page(999, 999, 100);
        EXPECT_EQ(c.run(page), c.expected);
    }
}

// Checks the order of the state records while blending: alpha, colour, constant alpha and fill
// table all come before the drawing they apply to. The fourth byte of the colour, 9, does not
// appear in the printed text.
TEST(BandTable, StateControlFollowsTheDeviceAcrossAlphaBlending)
{
    Page p(999, 99, 100);
    device* dev = p.dev();
    dev->alphaBlend = 1;
    dev->constAlpha = 128;
    dev->fillTableAlpha = 7;
    dev->patBackColor = {255, 255, 255, 9};
    ASSERT_EQ(SetPCodeRectangle(0, 0, 0, 0, dev), kOK);
    // A second piece with the same state adds only its drawing.
    ASSERT_EQ(SetPCodeRectangle(4, 4, 0, 0, dev), kOK);
    EXPECT_EQ(records(p.table(0)),
              "alpha 1; patcolour 255,255,255; constalpha 128; filltable 7; rect 0,0 1x1; rect 0,4 1x1");
}

// Makes a later allocation fail in each round until a round passes with no failure. The band may
// take the new ROP as current only once its record is stored. Otherwise a retry would leave out
// rop f0, or a second copy would appear.
TEST(BandTable, FailingStateRecordIsTriedAgain)
{
    Page p(999, 99, 100);
    device* dev = p.dev();
    // Created before the loop so that the failures fall in the drawing call and not in this setup.
    ASSERT_EQ(p.table(0)->NewPcodeManager(0, dev), kOK);
    dev->rop = 0xF0;
    uint64_t n = 1;
    for (;; ++n) {
        render_standin::failAllocation(n);
        const Result r = SetPCodeRectangle(0, 0, 0, 0, dev);
        if (!render_standin::allocationFailed()) {
            ASSERT_EQ(r, kOK);
            break;
        }
        EXPECT_EQ(r, kMemFull);
    }
    render_standin::failAllocation(0);
    EXPECT_EQ(records(p.table(0)), "rop f0; rect 0,0 1x1");
}

// Forty calls at 16 to a block fill three blocks: 16, 16 and 8. The sets drawn afterwards get no
// endPaint, so their buffers are still in use when the Page is destroyed.
TEST(BandTable, DestructorFreesEveryBlockOfTheList)
{
    // Runs under the leak checker: the older blocks and their buffers go too.
    Page p(99, 99, 100);
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(p.table(0)->ConstructList(VORAMem_Alloc(16, 0), VORAMem_Alloc(4, 0)), kOK);
    }
    ASSERT_EQ(SetPCodeLset(0, 5, 0, p.dev()), kOK);
    ASSERT_EQ(SetPCodeVset(0, 0, 5, p.dev()), kOK);
    ASSERT_EQ(SetPCodeRectset(0, 5, 0, p.dev()), kOK);
    ASSERT_EQ(p.job->pcodeGlobal->InitBandTbl(1), kOK);
}

// InitBandTbl returns the remembered ROP and pattern colour to their starting values but leaves
// the records, the existence and pseudo marks and the set buffer alone.
TEST(BandTable, ResetOfTheDrawingStateKeepsTheRest)
{
    Page p(999, 99, 100);
    device* dev = p.dev();
    dev->rop = 0xF0;
    dev->patForeColor = {255, 0, 0, 0};
    ASSERT_EQ(SetPCodeLset(0, 5, 0, dev), kOK);
    ASSERT_EQ(p.endPaint(), kOK);
    CColorBandTbl* t = p.table(0);
    ASSERT_EQ(t->IsPSEUDO(), 0);
    t->InitBandTbl();
    EXPECT_EQ(t->GetCurRop(), 0xA8u);
    EXPECT_EQ(t->IsExisted(), 1);
    EXPECT_EQ(t->IsPSEUDO(), 0);
    EXPECT_NE(t->GetLsetBuf(), nullptr);
    // The device still has ROP F0 and red, which now differ from the reset state, so both records
    // are written a second time after the old ones.
    ASSERT_EQ(t->SetPcodeFunc(dev), kOK);
    ASSERT_EQ(t->SetPcodePattern(dev), kOK);
    EXPECT_EQ(records(t), "rop f0; patcolour 255,0,0; rect 0,0 6x1; rop f0; patcolour 255,0,0");
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// Calls the image controls directly on a new table and checks the state records and the pseudo
// mark. A mask of 0 or a colour the band already assumes leaves no record. The mask images are the
// exception: they write black and white even on a new table.
TEST(BandTable, ImageControls)
{
    struct Case {
        const char* name;
        std::function<Result(CColorBandTbl*, device*)> run;
        const char* records;
        int pseudo;
    };
    static uint8_t data[16] = {};
    // The lambdas hold this by reference, which works because they run before the function
    // returns.
    PcodeSetsBBA pos{0, 0, {}};
    const Case cases[] = {
        {"bitmap in black keeps the pseudo mark",
         [&](CColorBandTbl* t, device* dev) { return t->PcodeControlBitmap(3, &pos, data, 8, 2, 8, 2, 1, dev); },
         "bytemask 3; bitmap 8", 1},
        {"bitmap in red clears it",
         [&](CColorBandTbl* t, device* dev) {
             dev->srcForeColor = {255, 0, 0, 0};
             return t->PcodeControlBitmap(0, &pos, data, 8, 2, 8, 2, 1, dev);
         },
         "srccolour 255,0,0; bitmap 8", 0},
        {"mask image sends both source colours always",
         [&](CColorBandTbl* t, device* dev) {
             dev->maskControl = 0;
             return t->PcodeControlMaskImage(5, &pos, data, 8, 2, 8, 2, 1, dev);
         },
         "bytemask 5; srcbg 0; srccolour 0,0,0; srccolour 255,255,255; image 8", 0},
        {"scaled mask image sets the offset mask first",
         [&](CColorBandTbl* t, device* dev) {
             // The first two arguments are 1 and 2, and the record prints them the other way
             // round, as 2,1.
             return t->PcodeControlScaleMaskImage(1, 2, 0, &pos, 0, 0, 4, 4, data, 4, 4, 4, 0x10000, 0x10000, dev);
         },
         "offsetmask 2,1; srccolour 0,0,0; srccolour 255,255,255; scaled 4", 0},
        {"indexed image selects its palette once",
         [&](CColorBandTbl* t, device* dev) {
             dev->image.depth = 8;
             dev->indexColorNo = 4;
             const Result r = t->PcodeControlImage(dev);
             // The second call finds palette 4 already selected and adds nothing, so a single
             // record is left.
             return r == kOK ? t->PcodeControlImage(dev) : r;
         },
         "palette 4", 0},
        {"scaled image while blending: constant alpha and image table",
         [&](CColorBandTbl* t, device* dev) {
             dev->alphaBlend = 1;
             dev->constAlpha = 9;
             dev->imageTableAlpha = 70;
             return t->PcodeControlScaleImage(3, 3, dev);
         },
         "offsetmask 3,3; alpha 1; constalpha 9; imagetable 70", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Page p(99, 99, 64);
        CColorBandTbl* t = p.table(0);
        ASSERT_EQ(t->NewPcodeManager(0, p.dev()), kOK);
        EXPECT_EQ(c.run(t, p.dev()), kOK);
        EXPECT_EQ(testing::records(t), c.records);
        EXPECT_EQ(t->IsPSEUDO(), c.pseudo);
    }
}

// Three calls leave one record: the first ignores the fourth byte, the second sees 7 against the
// remembered value, and the third finds it already stored.
TEST(BandTable, SourceColoursAreComparedOnAllFourBytesWhileBlending)
{
    testing::Page p(99, 99, 64);
    CColorBandTbl* t = p.table(0);
    device* dev = p.dev();
    ASSERT_EQ(t->NewPcodeManager(0, dev), kOK);
    dev->srcForeColor = {0, 0, 0, 7};
    ASSERT_EQ(t->SetPcodeSrcColor(dev), kOK);  // R, G, B unchanged: nothing
    dev->alphaBlend = 1;
    ASSERT_EQ(t->SetPcodeSrcColor(dev), kOK);  // the fourth byte differs
    ASSERT_EQ(t->SetPcodeSrcColor(dev), kOK);
    EXPECT_EQ(testing::records(t), "srccolour 0,0,0");
}

}  // namespace
}  // namespace render
