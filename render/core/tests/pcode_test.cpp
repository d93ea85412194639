// P-code records: opcodes, sizes, the line classes and the rectangle merge.

#include <gtest/gtest.h>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/core/pcode.h"
#include "render/core/pcode_manager.h"

namespace render {
namespace {

// Builds p-code records straight from their init functions, or through a list manager, and checks
// their opcodes, sizes and fields. The helper here makes the header from which set records choose
// their encoding: a first byte of 0xFF gives the narrow form, 0 the wide one. Across the tests the
// line class adds 0x40 to a record's opcode field, as 0x84 becomes 0xC4. The last two tests offer
// a second rectangle to CheckRectangle, which either grows the record in place or leaves it as it
// was.
PcodeSetHeader head(bool narrow)
{
    return PcodeSetHeader{static_cast<uint8_t>(narrow ? 0xFF : 0), 10};
}

TEST(Pcode, SetRecordsChooseTheirEncoding)
{
    PcodeSetHeader narrow = head(true);
    PcodeSetHeader wide = head(false);
    struct Case {
        const char* name;
        CPcodeSet record;
        uint8_t opcode;
        uint16_t count;
        uint32_t bytes;
        // The data bytes plus a four-byte head, rounded up to a multiple of four: 15 bytes of data
        // give 19 and so 20, and 18 give 22 and so 24.
        uint32_t size;
    };
    std::vector<Case> cases;
    CPcodeSet r{};
    initLset(r, false, 10, &narrow);
    // The case keeps a copy, so r can be initialised again for the next one.
    cases.push_back({"narrow line set", r, 0x8D, 10, 40, 44});
    initLset(r, false, 10, &wide);
    cases.push_back({"line set", r, 0x84, 10, 60, 64});
    initLset(r, true, 10, &wide);
    cases.push_back({"line-class line set", r, 0xC4, 10, 60, 64});
    // The sign of the count picks the form: -5 means five narrow entries of 3 bytes, 5 means five
    // wide ones of 4 bytes. Zero falls on the narrow side and leaves only the head.
    initCMPLset(r, false, 3, -5, nullptr);
    cases.push_back({"narrow compressed", r, 0x9D, 5, 15, 20});
    initCMPLset(r, false, 3, 5, nullptr);
    cases.push_back({"compressed", r, 0x94, 5, 20, 24});
    initCMPLset(r, false, 3, 0, nullptr);
    cases.push_back({"empty compressed", r, 0x9D, 0, 0, 4});
    initCMPLset(r, true, 3, 5, nullptr);
    cases.push_back({"line-class compressed", r, 0xD4, 5, 20, 24});
    initVset(r, true, 3, &wide);
    // GetOPcode answers 0x8B for a vertical set even in the line class, while the record's own
    // opcode field holds 0xCB, as the end of this test checks.
    cases.push_back({"line-class vertical set", r, 0x8B, 3, 12, 16});
    initRectset(r, false, 3, &wide);
    cases.push_back({"rectangle set", r, 0x8E, 3, 18, 24});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOPcode(&c.record), c.opcode);
        EXPECT_EQ(c.record.count, c.count);
        EXPECT_EQ(c.record.dataBytes, c.bytes);
        EXPECT_EQ(GetSize(&c.record), c.size);
    }
    // The line line set carries its own opcode byte and status.
    initLset(r, true, 10, &narrow);
    EXPECT_EQ(GetOPcode(&r), 0xCD);
    EXPECT_EQ(r.bandStatus, 16u);
    initVset(r, true, 3, &wide);
    EXPECT_EQ(r.opcode, 0xCB);
}

TEST(Pcode, RectanglesChooseTheFullBandForm)
{
    const PcodeSetsBBA pos{0, 100, {}};
    struct Case {
        uint16_t width;
        uint8_t height;
        uint32_t flags;
        bool line;
        uint8_t opcode;
        uint32_t size;
    };
    // The 4-byte form needs three things at once: a width of at most 255, the full band height of
    // 32 and flag 0x10. The second, third and fourth cases each break one of them and fall back to
    // 8 bytes.
    const Case cases[] = {
        {255, 32, 0x10, false, 0x95, 4}, {256, 32, 0x10, false, 0x85, 8}, {255, 32, 0, false, 0x85, 8},
        {255, 31, 0x10, false, 0x85, 8}, {255, 32, 0x10, true, 0xD5, 4},  {256, 32, 0x10, true, 0xC5, 8},
    };
    for (const Case& c : cases) {
        // Width and class in one number: 2551 is a line rectangle 255 wide.
        SCOPED_TRACE(c.width * 10 + c.line);
        CPcodeRectangle r{};
        initRectangle(r, c.line, &pos, c.width, c.height, 32, c.flags);
        EXPECT_EQ(GetOPcode(&r), c.opcode);
        EXPECT_EQ(GetSize(&r), c.size);
    }
}

TEST(Pcode, StateRecordOpcodesAndSizes)
{
    {
        // The host library's long form follows the phase, not the number.
        CTargetType target;
        CPcodeManager list(&target);
        ASSERT_EQ(list.InitPcodeManager(2, kPageSpaceColour, 0), kOK);
        ASSERT_EQ(list.MakePcodePutPattern(300, 255), kOK);
        EXPECT_EQ(list.GetPcodeSize(), 4u);
        // The total grows from 4 to 12, so this record takes 8 bytes. A phase of 255 still fits
        // the short form, 256 does not.
        ASSERT_EQ(list.MakePcodePutPattern(1, 256), kOK);
        EXPECT_EQ(list.GetPcodeSize(), 12u);
        const CPcode* last = list.GetBlockControl()->GetPcodeBlock()->GetPcode(1);
        EXPECT_EQ(GetOPcode(last), 0xA3);
    }

    const IMRgbColor colour{1, 2, 3, 4};
    CPcodeColour c{};
    // The third argument is 0 for foreground and 1 for background; a fourth argument of 1 asks for
    // the 8-byte form instead of the 4-byte one.
    initImageColor(c, &colour, 0, 1);
    EXPECT_EQ(GetOPcode(&c), 0xB7);
    EXPECT_EQ(GetSize(&c), 8u);
    initImageColor(c, &colour, 1, 0);
    EXPECT_EQ(GetOPcode(&c), 0xA7);
    EXPECT_EQ(GetSize(&c), 4u);
    initPatternColor(c, &colour, 1, 1);
    EXPECT_EQ(GetOPcode(&c), 0xBA);

    CTableAlpha table;
    CPcodeAlphaBlendTable t{};
    initAlphaBlendTable(t, 0, &table);
    EXPECT_EQ(GetOPcode(&t), 0xBD);
    initAlphaBlendTable(t, 1, &table);
    EXPECT_EQ(GetOPcode(&t), 0xBE);
    EXPECT_EQ(GetSize(&t), 8u);

    struct Simple {
        PcodeKind kind;
        uint8_t opcode;
        uint32_t size;
    };
    const Simple simple[] = {
        {PcodeKind::LogicalFunc, 0xA0, 4},     {PcodeKind::Mask1, 0xA1, 4},
        {PcodeKind::Mask2, 0xB1, 8},           {PcodeKind::OffsetMask, 0xB5, 12},
        {PcodeKind::ByteMask, 0xB4, 4},        {PcodeKind::ClearPattern, 0xA4, 4},
        {PcodeKind::Background, 0xA5, 4},      {PcodeKind::PutIndexColor, 0xAB, 4},
        {PcodeKind::ClearIndexColor, 0xAC, 4}, {PcodeKind::DeleteIndexColor, 0xAD, 4},
        {PcodeKind::PageSpace, 0xAE, 4},       {PcodeKind::DeleteImage, 0xB6, 4},
        {PcodeKind::AlphaBlend, 0xBB, 4},      {PcodeKind::ConstAlphaBlend, 0xBC, 4},
        {PcodeKind::ClearImage, 0xC2, 4},      {PcodeKind::CodeSeparator, 0xD0, 0},
        {PcodeKind::BandEnd, 0x87, 4},         {PcodeKind::Termination, 0xFF, 0},
    };
    for (const Simple& s : simple) {
        SCOPED_TRACE(static_cast<int>(s.kind));
        // Only the kind is set, so opcode and size must follow from it alone. The separator and
        // the termination record report size 0.
        const CPcode record{s.kind};
        EXPECT_EQ(GetOPcode(&record), s.opcode);
        EXPECT_EQ(GetSize(&record), s.size);
    }

    // Pieces replayed on the host carry no stream data.
    const PcodeSetsBBA pos{};
    CPcodeImage image{};
    initImage(image, &pos, 4, 4, 4, 4, 16, kDataRGB, 0, nullptr);
    EXPECT_EQ(GetOPcode(&image), 0x82);
    EXPECT_EQ(GetSize(&image), 8u);
    initBitmap(image, &pos, 4, 4, 4, 4, 1, 0, nullptr);
    EXPECT_EQ(GetOPcode(&image), 0x83);
    EXPECT_EQ(GetSize(&image), 8u);
    CPcodeScaledImage scaled{};
    initScaledImage(scaled, &pos, 0, 0, 4, 4, 2, 2, 8, kDataRGB, 0, 2, 2, nullptr);
    EXPECT_EQ(GetOPcode(&scaled), 0x92);
    EXPECT_EQ(GetSize(&scaled), 16u);
}

TEST(Pcode, RectangleMergeCases)
{
    struct Case {
        const char* name;
        uint8_t oy, oh;
        uint16_t ox, ow;
        uint8_t ny, nh;
        uint16_t nx, nw;
        bool merged;
        uint8_t ry, rh;
        uint16_t rx, rw;
    };
    // Boxes merge where together they fill one rectangle. Old rows 0 to 9 and new rows 10 to 14
    // over the same columns give height 15. Starting at row 11 would leave row 10 uncovered, and a
    // width of 21 against 20 would leave a corner uncovered, so both are refused.
    const Case cases[] = {
        {"rows right below", 0, 10, 5, 20, 10, 5, 5, 20, true, 0, 15, 5, 20},
        {"a row apart", 0, 10, 5, 20, 11, 4, 5, 20, false, 0, 10, 5, 20},
        {"inside", 0, 10, 5, 20, 2, 3, 8, 4, true, 0, 10, 5, 20},
        {"around", 2, 3, 8, 4, 0, 10, 5, 20, true, 0, 10, 5, 20},
        {"above and into", 5, 5, 5, 20, 1, 6, 5, 20, true, 1, 9, 5, 20},
        {"columns to the right", 0, 10, 5, 20, 0, 10, 25, 3, true, 0, 10, 5, 23},
        {"columns to the left", 0, 10, 5, 20, 0, 10, 1, 4, true, 0, 10, 1, 24},
        {"other width", 0, 10, 5, 20, 10, 5, 5, 21, false, 0, 10, 5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPcodeRectangle r{};
        const PcodeSetsBBA old{c.oy, c.ox, {}};
        // Flags of 0 keep the record in the long form, which can grow by rows as well as by
        // columns.
        initRectangle(r, false, &old, c.ow, c.oh, 64, 0);
        const PcodeSetsBBA add{c.ny, c.nx, {}};
        // 0xFFFF reports a merge and 0 a refusal. After a refusal the record must still hold the
        // old box.
        EXPECT_EQ(CheckRectangle(&r, &add, c.nw, c.nh, 64), c.merged ? 0xFFFF : 0);
        EXPECT_EQ(r.bandRow, c.ry);
        EXPECT_EQ(r.height, c.rh);
        EXPECT_EQ(r.x, c.rx);
        EXPECT_EQ(r.width, c.rw);
    }
}

TEST(Pcode, FullBandRectanglesMergeAlongXBelow256)
{
    CPcodeRectangle r{};
    const PcodeSetsBBA old{0, 100, {}};
    // Covers columns 100 to 249 at full band height, in the short form.
    initRectangle(r, false, &old, 150, 32, 32, 0x10);
    ASSERT_EQ(r.opcode, 0x95);
    const PcodeSetsBBA tooWide{0, 250, {}};
    // 150 + 110 = 260 columns would pass the form's limit of 255, so the record must stay as it
    // is.
    EXPECT_EQ(CheckRectangle(&r, &tooWide, 110, 32, 32), 0);
    EXPECT_EQ(r.width, 150);
    const PcodeSetsBBA inside{0, 120, {}};
    // Columns 120 to 129 are already covered, yet the answer is 0: unlike the long form, this one
    // does not absorb a box that lies inside it.
    EXPECT_EQ(CheckRectangle(&r, &inside, 10, 32, 32), 0);
    // With 31 rows the box is one short of the band, and this form stands for full-height boxes.
    EXPECT_EQ(CheckRectangle(&r, &tooWide, 5, 31, 32), 0);
    // Column 250 touches the old right edge, so the width becomes 150 + 5 = 155.
    EXPECT_EQ(CheckRectangle(&r, &tooWide, 5, 32, 32), 0xFFFF);
    EXPECT_EQ(r.width, 155);
}

}  // namespace
}  // namespace render
