// Replay goldens: what the painters are asked to do and what the callback
// receives for every record kind in the colour, gray and pseudo-gray replays.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "band_fixture.h"
#include "render/core/caches.h"

namespace render {
namespace {

using testing::BandFixture;
using testing::ListFixture;

// Records short lists, replays them on a small band and compares the painter calls and the
// callback's sends with golden text. A list is filled, closed and only then replayed by the
// colour, gray or pseudo-gray function; pseudo-gray also needs the band switched before the replay
// and switched back after it. Further tests check what the text cannot show, such as
// magnification, allocations and attributes left behind. The last ones skip the list and call the
// replay tables directly, so they have to prepare the band themselves.
constexpr int kColour = 0;
constexpr int kGray = 1;
constexpr int kPseudo = 2;

// One 32-bit word for each pixel, in two rows of two. The same words are passed under other data
// types too, where only the painter chosen or the answer counts.
const uint32_t kRgb2x2[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00000000};
const uint8_t kBits[8] = {0xA0, 0, 0, 0, 0x50, 0, 0, 0};
// Also serves as the index data of the index alpha image.
const uint8_t kGray2x2[4] = {0, 50, 100, 150};

// One replay with its settings. The mode and the page space go to both the band and the list,
// while flags, print mode and quant type concern the band only.
struct Case {
    const char* name;
    int form;
    uint32_t flags;
    int32_t mode;
    int32_t printMode;
    int32_t quant;
    std::function<void(ListFixture&)> fill;
    Result result;
    // Painter lines come first and callback lines last, because the two logs are joined after the
    // replay. The golden therefore does not show how paints and sends were interleaved.
    const char* golden;
};

// A failed ASSERT in this and the other helpers returns from the helper only, so the test that
// called it goes on.
void colour(ListFixture& l, uint8_t r, uint8_t g, uint8_t b)
{
    const IMRgbColor c{r, g, b, 0};
    ASSERT_EQ(l.manager.MakePcodePatternColor(&c, 0, 0), kOK);
}

// Two runs with an empty row between them: row 0 from column 1 for 3 pixels, and row 2 from column
// 5 for 2. The painter log writes them as 0:1+3 2:5+2.
void lset(ListFixture& l)
{
    ASSERT_EQ(l.manager.MakePcodeLset(2, testing::lineSet({{0, 1, 3}, {2, 5, 2}})), kOK);
}

// The 8 is the height of the bands these rectangles are replayed on. Flags stay 0, so no rectangle
// asks for the full-band form, not even one of 64 by 8.
void rect(ListFixture& l, uint8_t row, uint16_t x, uint16_t w, uint8_t h)
{
    const PcodeSetsBBA pos{row, x, {}};
    ASSERT_EQ(l.manager.MakePcodeRectangle(&pos, w, h, 8, 0), kOK);
    l.manager.RectClear();
}

// The place is fixed at row 1, column 4, which is why image lines in the goldens read 1,4.
void image(ListFixture& l, uint8_t type, uint16_t w, uint8_t h, const void* data)
{
    const PcodeSetsBBA pos{1, 4, {}};
    ASSERT_EQ(l.manager.MakePcodeImage(&pos, w, h, w, h, w, type, 0, data), kOK);
}

// A 2 by 2 source drawn as 4 by 4. Magnification is fixed point with 0x10000 as one, so 0x18000 is
// one and a half and 0x20000 is two; the vertical one stays at one.
void scaled(ListFixture& l, uint8_t type, int32_t xMagnify, const void* data)
{
    const PcodeSetsBBA pos{1, 4, {1, 2, 3, 4}};
    ASSERT_EQ(l.manager.MakePcodeScaledImage(&pos, 0, 0, 4, 4, 2, 2, 2, type, 0, xMagnify, 0x10000, data), kOK);
}

// A callback line gives a hexadecimal code, the band, the byte length and an inclusive box of top,
// left, bottom and right. A 64 by 8 band has 2048 bytes in colour, at 4 per pixel, and 512 in
// gray. With kFlagBandStatus a band holding one sort of content gets its own code, such as 700 for
// fills or 800 for images, and a mixed band gets 500.
const Case kCases[] = {
    {"a line set is painted and sent as fills", kColour, kFlagBandStatus, 8, 0, 0,
     [](ListFixture& l) {
         colour(l, 255, 0, 0);
         lset(l);
     },
     kOK, "imPolyRasterSpread 0:1+3 2:5+2\n700 band 0 len 2048 rect 0,0,7,63\n"},
    {"a white pattern copy first in the band is dropped", kColour, 0, 8, 0, 0,
     [](ListFixture& l) {
         // White under pattern copy on an untouched band changes nothing, so the replay succeeds
         // with neither a painter call nor a send.
         colour(l, 255, 255, 255);
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         lset(l);
     },
     kOK, ""},
    {"print mode 4 paints it, and a white band is not sent", kColour, 0, 8, 4, 0,
     [](ListFixture& l) {
         // The same records as in the case before. Print mode 4 lets the painter run, but the band
         // is still white afterwards, so no callback line follows.
         colour(l, 255, 255, 255);
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         lset(l);
     },
     kOK, "imPolyRasterSpread 0:1+3 2:5+2\n"},
    {"print mode does not count in gray", kGray, 0, 8, 4, 0,
     [](ListFixture& l) {
         colour(l, 255, 255, 255);
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         lset(l);
     },
     kOK, ""},
    {"white rectangles are painted only over what is drawn", kColour, 0, 8, 0, 0,
     [](ListFixture& l) {
         // This covers rows 0 to 1, columns 0 to 3. The white box at row 4, column 20 lies clear
         // of it and is dropped; the one at row 1, column 2 shares row 1, columns 2 and 3 with it
         // and is painted.
         rect(l, 0, 0, 4, 2);
         colour(l, 255, 255, 255);
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         rect(l, 4, 20, 4, 2);
         rect(l, 1, 2, 4, 2);
     },
     kOK, "imRectangleSpread 0,0-1,3\nimRectangleSpread 1,2-2,5\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"a line rectangle is sent as lines", kColour, kFlagBandStatus, 8, 0, 0,
     [](ListFixture& l) {
         // The type has to be set before the rectangle is recorded. The band then goes out under
         // a00, not under 700 like the fills above.
         l.target.SetTargetType(TARGET_LINE);
         rect(l, 0, 0, 64, 8);
     },
     kOK, "imRectangleSpread 0,0-7,63\na00 band 0 len 2048 rect 0,0,7,63\n"},
    {"gray data stops a colour band, which is not sent", kColour, 0, 8, 0, 0,
     [](ListFixture& l) {
         // Painted before the refused record is reached, so its line stays in the log although the
         // replay fails and sends nothing.
         rect(l, 0, 0, 4, 2);
         image(l, kDataGray, 2, 2, kGray2x2);
     },
     kBadArg, "imRectangleSpread 0,0-1,3\n"},
    {"images alone are sent as images", kColour, kFlagBandStatus, 8, 0, 0,
     [](ListFixture& l) { image(l, kDataRGB, 2, 2, kRgb2x2); }, kOK,
     "imImageSpread 1,4 2x2\n800 band 0 len 2048 rect 0,0,7,63\n"},
    {"a two-row image under source copy is smoothed", kColour, 0, 8, 0, 600,
     [](ListFixture& l) {
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xCC), kOK);
         image(l, kDataRGB, 2, 2, kRgb2x2);
     },
     kOK,
     "imImageSpread 1,4 2x2\nBR_Reduction4x4inBand 2x2 stride 64 threshold 4194304\n500 band 0 len 2048 rect "
     "0,0,7,63\n"},
    {"a one-row image is not smoothed", kColour, 0, 8, 0, 600,
     [](ListFixture& l) {
         // Only the height differs from the smoothed case above, so the single row alone keeps the
         // reduction from running.
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xCC), kOK);
         image(l, kDataRGB, 2, 1, kRgb2x2);
     },
     kOK, "imImageSpread 1,4 2x1\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"pattern copy is not smoothed", kColour, 0, 8, 0, 300,
     [](ListFixture& l) {
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         image(l, kDataRGB, 2, 2, kRgb2x2);
     },
     kOK, "imImageSpread 1,4 2x2\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"a scaled image at twice the width is not smoothed", kColour, 0, 8, 0, 300,
     [](ListFixture& l) {
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xCC), kOK);
         scaled(l, kDataRGB, 0x20000, kRgb2x2);
     },
     // The scaled piece is painted, so the band is sent.
     kOK, "imImageSpread 1,4 4x4\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"the scaled variant takes the high-quality painter", kColour, kFlagScaledVariant, 8, 0, 0,
     [](ListFixture& l) { scaled(l, kDataRGBPlain, 0x18000, kRgb2x2); }, kOK,
     "imHIImageSpread 1,4 4x4\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"an alpha image with alpha off paints nothing but counts", kColour, kFlagBandStatus, 2, 0, 0,
     [](ListFixture& l) {
         // Fixes the box that is sent: row 0, columns 0 to 1. The alpha image behind it adds no
         // painter line and does not widen the box.
         rect(l, 0, 0, 2, 1);
         image(l, kDataRGBAlpha, 2, 2, kRgb2x2);
     },
     kOK, "imRectangleSpread 0,0-0,1\n1000 band 0 len 2048 rect 0,0,0,1\n"},
    {"alpha blending takes the alpha painters", kColour, 0, 8, 0, 0,
     [](ListFixture& l) {
         // Must come first in the list: the state it sets sends the records after it to the
         // painters whose names end in _A.
         ASSERT_EQ(l.manager.MakePcodeAlphaBlend(1), kOK);
         colour(l, 0, 0, 0);
         lset(l);
         image(l, kDataRGBAlpha, 2, 2, kRgb2x2);
         image(l, kDataIndexAlpha, 2, 2, kGray2x2);
     },
     kOK,
     "imPolyRasterSpread_A 0:1+3 2:5+2\nimImageSpread_A 1,4 2x2\nimIndexImageSpread_A 1,4 2x2\n500 band 0 len 2048 "
     "rect 0,0,7,63\n"},
    {"bitmap records alone are sent as bitmaps", kColour, kFlagBandStatus, 8, 0, 0,
     [](ListFixture& l) {
         // A bitmap record goes to imFontSpread, while an image record holding bitmap data, as in
         // the next case, goes to imBitmapSpread.
         const PcodeSetsBBA pos{0, 0, {}};
         ASSERT_EQ(l.manager.MakePcodeBitmap(&pos, 4, 2, 4, 2, 1, 0, kBits), kOK);
     },
     kOK, "imFontSpread 0,0 4x2\n600 band 0 len 2048 rect 0,0,7,63\n"},
    {"images and fills together are sent plain", kColour, kFlagBandStatus, 8, 0, 0,
     [](ListFixture& l) {
         rect(l, 0, 0, 2, 1);
         image(l, kDataRGB, 2, 2, kRgb2x2);
         image(l, kDataBitmap, 4, 2, kBits);
     },
     kOK,
     "imRectangleSpread 0,0-0,1\nimImageSpread 1,4 2x2\nimBitmapSpread 1,4 4x2\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"page mode 2 sends directly with the drawn box", kColour, 0, 2, 0, 0, [](ListFixture& l) { rect(l, 2, 10, 5, 3); },
     kOK, "imRectangleSpread 2,10-4,14\n1000 band 0 len 2048 rect 2,10,4,14\n"},
    {"image boxes join the drawn box under flag 0x20000", kColour, kFlagImageBoxes, 3, 0, 0,
     [](ListFixture& l) {
         // The rectangle covers row 0, columns 0 to 1, and the image rows 1 to 2, columns 4 to 5.
         // Joined they give the box 0,0,2,5.
         rect(l, 0, 0, 2, 1);
         image(l, kDataRGB, 2, 2, kRgb2x2);
     },
     kOK, "imRectangleSpread 0,0-0,1\nimImageSpread 1,4 2x2\n1000 band 0 len 2048 rect 0,0,2,5\n"},
    {"without continuity marks a white band is found by the whole-band test", kColour,
     kFlagImageBoxes | kFlagWhiteTestWholeBand, 8, 4, 0,
     [](ListFixture& l) {
         // Print mode 4 is needed here: without it the white fill would be dropped before
         // painting, and the test for a white band would have nothing painted to judge.
         colour(l, 255, 255, 255);
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         lset(l);
     },
     kOK, "imPolyRasterSpread 0:1+3 2:5+2\n"},
    {"without continuity marks a painted band is sent", kColour, kFlagImageBoxes | kFlagNoContinuity, 8, 0, 0,
     [](ListFixture& l) { rect(l, 0, 0, 2, 1); }, kOK,
     "imRectangleSpread 0,0-0,1\n500 band 0 len 2048 rect 0,0,7,63\n"},
    {"with continuity marks a white band is found by the counter", kColour, kFlagImageBoxes, 8, 4, 0,
     [](ListFixture& l) {
         // The same fill and the same golden as with the whole-band test, so both ways of finding
         // a white band must agree.
         colour(l, 255, 255, 255);
         ASSERT_EQ(l.manager.MakePcodeLogicalFunc(0xF0), kOK);
         lset(l);
     },
     kOK, "imPolyRasterSpread 0:1+3 2:5+2\n"},
    {"RGB data stops a gray band", kGray, kFlagBandStatus, 8, 0, 0,
     [](ListFixture& l) {
         // The rectangle and the gray image are painted before the RGB record stops the replay.
         // Their lines remain, but the band is not sent.
         rect(l, 0, 0, 4, 2);
         image(l, kDataGray, 2, 2, kGray2x2);
         image(l, kDataRGB, 2, 2, kRgb2x2);
     },
     kBadArg, "imRectangleSpreadGray 0,0-1,3\nimImageSpreadGray 1,4 2x2\n"},
    {"a gray band is sent whole", kGray, 0, 2, 0, 0, [](ListFixture& l) { rect(l, 0, 0, 4, 2); }, kOK,
     "imRectangleSpreadGray 0,0-1,3\n500 band 0 len 512 rect 0,0,7,63\n"},
    {"pseudo-gray paints with the gray painters", kPseudo, 0, 8, 0, 0,
     [](ListFixture& l) {
         // The line set gives the only painter line; the RGB image after it is accepted without
         // one. The box sent ends at column 15, since 16 columns of 4 bytes over 8 rows make the
         // 512 bytes of gray.
         lset(l);
         image(l, kDataRGB, 2, 2, kRgb2x2);
     },
     kOK, "imPolyRasterSpreadGray 0:1+3 2:5+2\n900 band 0 len 512 rect 0,0,7,15\n"},
    {"pseudo-gray refuses alpha records", kPseudo, 0, 8, 0, 0,
     [](ListFixture& l) {
         // Recording the alpha state succeeds; the refusal comes at replay, after the line set has
         // been painted.
         lset(l);
         ASSERT_EQ(l.manager.MakePcodeAlphaBlend(1), kOK);
     },
     kBadArg, "imPolyRasterSpreadGray 0:1+3 2:5+2\n"},
};

TEST(Replay, GoldenLogOfEveryForm)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Nothing is handed this object, yet it receives the painter lines, so it has to be alive
        // while the replay runs.
        render_standin::PaintLog log;
        // Pseudo-gray starts from a colour band and a colour list; only the true gray form uses
        // the gray page space.
        BandFixture band(64, 8, c.flags, c.form == kGray ? kPageSpaceGray : kPageSpaceColour, c.mode, c.printMode);
        band.band.GetEnv()->SetQuantType(c.quant);
        ListFixture list(c.mode, c.form == kGray ? kPageSpaceGray : kPageSpaceColour);
        c.fill(list);
        list.close();
        Result result = kOK;
        if (c.form == kColour) {
            result = list.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr);
        } else if (c.form == kGray) {
            result = list.manager.SpreadCodeGray(&band.band, nullptr, nullptr, nullptr);
        } else {
            // Has to come before the replay, and the return to the colour environment after it,
            // while the band still exists.
            ASSERT_EQ(band.band.ChangeToPseudoGrayEnv(), kOK);
            result = list.manager.PseudoSpreadCode(&band.band, nullptr, nullptr, nullptr);
            band.band.RecoverToColorEnv();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.text() + band.callbacks.text(), c.golden);
    }
}

TEST(Replay, ScaledImagesLeaveUnitMagnification)
{
    BandFixture band(64, 8);
    ListFixture list;
    scaled(list, kDataRGB, 0x20000, kRgb2x2);
    list.close();
    ASSERT_EQ(list.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);
    // The record asked for twice the width. Unless the magnification goes back to one, it would
    // carry over to whatever is drawn next.
    EXPECT_EQ(band.band.GetEnv()->GetXMagnify(), 0x10000);
    EXPECT_EQ(band.band.GetEnv()->GetYMagnify(), 0x10000);
}

// The high-quality work buffer is made once for the band, at its first
// such record; when it cannot be made the record answers out of memory.
TEST(Replay, HighQualityRecordsShareOneWorkBufferPerBand)
{
    // Allocations counted during a replay of one and of two records. Equal counts show that the
    // second record made no buffer of its own.
    uint64_t made[2] = {};
    for (int records = 1; records <= 2; ++records) {
        BandFixture band(64, 8, kFlagScaledVariant);
        ListFixture list;
        for (int i = 0; i < records; ++i) {
            scaled(list, kDataRGBPlain, 0x18000, kRgb2x2);
        }
        list.close();
        // Restarts the count and lets allocations succeed. It comes after the list is filled and
        // closed, so that only the replay is counted.
        render_standin::failAllocation(0);
        ASSERT_EQ(list.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);
        made[records - 1] = render_standin::allocationCount();
    }
    EXPECT_EQ(made[0], made[1]);

    // A new band has no work buffer yet, so the allocation has to happen again and can be made to
    // fail.
    BandFixture band(64, 8, kFlagScaledVariant);
    ListFixture list;
    scaled(list, kDataRGBPlain, 0x18000, kRgb2x2);
    list.close();
    // The count from the single-record run serves as the number of the allocation to fail, which
    // makes it the last one of an identical replay.
    render_standin::failAllocation(made[0]);
    EXPECT_EQ(list.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kMemFull);
    // The setting outlives this test, so it is turned off for those that follow.
    render_standin::failAllocation(0);
}

TEST(Replay, LineRecordsRestoreTheGraphicsAttribute)
{
    BandFixture band(64, 8);
    ListFixture list;
    list.target.SetTargetType(TARGET_LINE);
    rect(list, 0, 0, 4, 2);
    list.close();
    ASSERT_EQ(list.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);
    // The attribute must hold this value once the replay is over, whereas the band status below
    // still reports the line class.
    EXPECT_EQ(band.band.GetColourEnv()->GetAttribute(kAttrSelected), 0x01000000u);
    EXPECT_EQ(band.band.GetBandStatus(), kStatusLine);
}

TEST(Replay, AStateOnlyBandDoesNotResendTheBandBeforeIt)
{
    BandFixture band(64, 8);
    ListFixture drawn;
    rect(drawn, 0, 0, 4, 2);
    drawn.close();
    ASSERT_EQ(drawn.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);
    // Holds a logical function and no drawing. It is replayed on the band used just before, so
    // marks left over from the first list would show up as a second send.
    ListFixture stateOnly(2, kPageSpaceColour, 1);
    ASSERT_EQ(stateOnly.manager.MakePcodeLogicalFunc(0xCC), kOK);
    stateOnly.close();
    ASSERT_EQ(stateOnly.manager.SpreadCode(&band.band, nullptr, nullptr, nullptr), kOK);
    EXPECT_EQ(band.callbacks.sent.size(), 1u);
}

// Which record kinds each form refuses.
TEST(Replay, KindsAModeCannotDrawAnswerBadArgument)
{
    struct Refusal {
        PcodeKind kind;
        // True means refused with kBadArg. The table of image types further down uses the opposite
        // sense, where true means accepted.
        bool colour, gray, pseudo;
    };
    const Refusal refusals[] = {
        {PcodeKind::PageSpace, true, false, false},       {PcodeKind::ClearImage, true, true, false},
        {PcodeKind::DeleteImage, true, true, true},       {PcodeKind::AlphaBlend, false, false, true},
        {PcodeKind::ConstAlphaBlend, false, false, true}, {PcodeKind::AlphaBlendTable, false, false, true},
        {PcodeKind::ClearPattern, false, false, false},   {PcodeKind::CodeSeparator, false, false, false},
    };
    const PcodeBehaviour& b = testing::behaviour();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(static_cast<int>(r.kind));
        BandFixture band(8, 2);
        // SpreadCode is not called here, so the band has to be prepared by hand before a replay
        // function gets it.
        band.band.PrepareSpread(nullptr, nullptr, nullptr);
        // One record type stands in for each kind in turn. The functions are picked by index from
        // the tables, and 0xBD is the opcode an alpha table record has for its first table.
        CPcodeAlphaBlendTable record{};
        record.kind = r.kind;
        record.opcode = 0xBD;
        const int i = static_cast<int>(r.kind);
        EXPECT_EQ(b.colour[i](&record, &band.band), r.colour ? kBadArg : kOK);
        // The colour function runs before the switch. The pseudo-gray and the gray functions both
        // run after it, on the same band.
        ASSERT_EQ(band.band.ChangeToPseudoGrayEnv(), kOK);
        EXPECT_EQ(b.pseudo[i](&record, &band.band), r.pseudo ? kBadArg : kOK);
        EXPECT_EQ(b.gray[i](&record, &band.band), r.gray ? kBadArg : kOK);
        band.band.RecoverToColorEnv();
    }
    // Image data types by form.
    struct Type {
        uint8_t type;
        bool colour, gray;
    };
    // Bitmap and index types pass in both forms, RGB types only in colour and gray types only in
    // gray. The value 0x60 is refused by both.
    const Type types[] = {{kDataBitmap, true, true},     {kDataGray, false, true},     {kDataGrayPlain, false, true},
                          {kDataRGB, true, false},       {kDataRGBPlain, true, false}, {kDataIndex, true, true},
                          {kDataIndexAlpha, true, true}, {kDataRGBAlpha, true, false}, {kDataGrayAlpha, false, true},
                          {0x60, false, false}};
    for (const Type& t : types) {
        SCOPED_TRACE(int(t.type));
        BandFixture colourBand(64, 8);
        colourBand.band.PrepareSpread(nullptr, nullptr, nullptr);
        CPcodeImage record{};
        const PcodeSetsBBA pos{0, 0, {}};
        // The same pixels serve for each type, because only the answer is checked and not what is
        // painted.
        initImage(record, &pos, 2, 2, 2, 2, 2, t.type, 0, kRgb2x2);
        EXPECT_EQ(b.colour[static_cast<int>(PcodeKind::Image)](&record, &colourBand.band), t.colour ? kOK : kBadArg);
        // Gray gets a band of its own in the gray page space, prepared by the gray call, instead
        // of a switched colour band.
        BandFixture grayBand(64, 8, 0, kPageSpaceGray);
        grayBand.band.PrepareGraySpread(nullptr, nullptr, nullptr);
        EXPECT_EQ(b.gray[static_cast<int>(PcodeKind::Image)](&record, &grayBand.band), t.gray ? kOK : kBadArg);
    }
}

}  // namespace
}  // namespace render

namespace render {
namespace {

class OnePattern : public CColorPattern {
public:
    // The base class is built before bits_, so the pointer it receives refers to bytes that are
    // zeroed only afterwards. At one bit per pixel, 64 by 8 pixels take exactly these 64 bytes.
    explicit OnePattern(uint8_t depth) : CColorPattern(bits_, 64, 8, 0, depth) {}
    int Compare(const vora::VORAImage*) const override { return 0; }

private:
    uint8_t bits_[64] = {};
};

class Patterns : public CPatternControl {
public:
    // Knows two numbers: 5 for the pattern of depth 1 and 0x4006 for the one of depth 254.
    // Anything else gives null, which the replay must take as an unknown pattern. The pointers
    // lead into this object, so it has to outlive the bands that use it.
    CColorPattern* GetPattern(uint16_t number) override
    {
        return number == 5 ? &bitmap_ : number == 0x4006 ? &image_ : nullptr;
    }
    uint16_t SearchPattern(vora::VORAImage*) override { return 0; }
    uint16_t SearchCacheNumber(const vora::VORAImage*) override { return kPatternNotFound; }
    Result DisposePattern(void*) override { return kOK; }
    int64_t GetTotalSize() override { return 0; }
    uint16_t SetPattern(vora::VORAImage*) override { return 0; }

private:
    OnePattern bitmap_{1};
    OnePattern image_{254};
};

// Three palettes registered: number 2 is the last.
struct Palettes : CIndexTableControl {
    Palettes()
    {
        // Two colours are given and the other 14 are zero.
        const vora::VORAColor colours[16] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
        for (int i = 0; i < 3; ++i) {
            // Numbers are handed out in order from 0, which the palette record further down relies
            // on when it asks for number 2.
            EXPECT_EQ(SetIndexTable(16, colours), i);
        }
    }
};

TEST(Replay, PatternsAndPalettesComeFromTheJobsCaches)
{
    Patterns patterns;
    Palettes palettes;
    const PcodeBehaviour& b = testing::behaviour();
    const int put = static_cast<int>(PcodeKind::PutPattern);
    const int index = static_cast<int>(PcodeKind::PutIndexColor);
    struct Case {
        int form;
        uint16_t number;
        int32_t rowLength;
    };
    // The row length depends on the form. A one-bit row of 64 pixels is 8 bytes, which counts as 2
    // in a colour band and as 8 in a gray one.
    const Case cases[] = {
        {kColour, 5, 2}, {kColour, 0x4006, 64}, {kGray, 5, 8}, {kGray, 0x4006, 128}, {kPseudo, 0x4006, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form * 100000 + c.number);
        BandFixture band(64, 8, 0, c.form == kGray ? kPageSpaceGray : kPageSpaceColour);
        if (c.form == kPseudo) {
            ASSERT_EQ(band.band.ChangeToPseudoGrayEnv(), kOK);
        }
        // Gives the band its patterns and palettes before any record looks them up by number.
        band.band.PrepareCaches(nullptr, &patterns, &palettes);
        PcodeBehaviour::Replay replay = c.form == kColour ? b.colour[put]
                                        : c.form == kGray ? b.gray[put]
                                                          : b.pseudo[put];
        CPcodePutPattern record{};
        record.kind = PcodeKind::PutPattern;
        record.patternNumber = c.number;
        record.patternOffset = 3;
        ASSERT_EQ(replay(&record, &band.band), kOK);
        EXPECT_EQ(band.band.GetEnv()->GetPattern()->rowLength, c.rowLength);
        EXPECT_EQ(band.band.GetEnv()->GetPatOffset(), 3);
        record.patternNumber = 9;  // unknown: the pattern stays
        ASSERT_EQ(replay(&record, &band.band), kOK);
        EXPECT_EQ(band.band.GetEnv()->GetPattern()->rowLength, c.rowLength);
        // Number 0 differs from an unknown number: it removes the pattern and resets the offset,
        // where 9 left the pattern in place.
        record.patternNumber = 0;
        ASSERT_EQ(replay(&record, &band.band), kOK);
        EXPECT_EQ(band.band.GetEnv()->GetPattern()->data, nullptr);
        EXPECT_EQ(band.band.GetEnv()->GetPatOffset(), 0);
        CPcodePalette palette{};
        palette.kind = PcodeKind::PutIndexColor;
        palette.paletteNumber = 2;
        // The pseudo-gray case goes through the gray function here, as only the colour form uses
        // the colour table.
        ASSERT_EQ((c.form == kColour ? b.colour[index] : b.gray[index])(&palette, &band.band), kOK);
        // A padded copy: entries past the table's 16 are black.
        const IMRgbColor* installed = band.band.GetEnv()->GetColorPalette();
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(std::memcmp(installed, palettes.GetIndexTable(2)->GetIndexTable(), 16 * sizeof(IMRgbColor)), 0);
        // Entries 20 and 255 lie beyond the 16 given. The bytes cannot be negative, so a sum of 0
        // means that each of them is 0.
        EXPECT_EQ(installed[20].red + installed[255].green + installed[255].extra, 0);
        if (c.form == kPseudo) {
            band.band.RecoverToColorEnv();
        }
    }
}

TEST(Replay, GrayColourRecordsTakeTheirAlphaAsTheFormsSay)
{
    BandFixture band(64, 8, 0, kPageSpaceGray);
    band.band.PrepareGraySpread(nullptr, nullptr, nullptr);
    const PcodeBehaviour& b = testing::behaviour();
    const IMRgbColor colour{40, 1, 2, 77};
    CPcodeColour fg{};
    initImageColor(fg, &colour, 0, 1);
    CPcodeColour bg{};
    // A background colour in the long form, which carries the fourth byte.
    initPatternColor(bg, &colour, 1, 1);
    ASSERT_EQ(b.gray[static_cast<int>(PcodeKind::ImageColor)](&fg, &band.band), kOK);
    ASSERT_EQ(b.gray[static_cast<int>(PcodeKind::PatternColor)](&bg, &band.band), kOK);
    CGrayEnvironment* env = band.band.GetGrayEnv();
    EXPECT_EQ(env->GetSrcFGColorA(), 40);
    // The image foreground becomes opaque although its record carries 77, while the pattern
    // background below does take the 77. Both use the first byte, 40, as their gray level.
    EXPECT_EQ(env->GetSrcFGColorAlpha(), 255);
    EXPECT_EQ(env->GetPatBGColorA(), 40);
    EXPECT_EQ(env->GetPatBGColorAlpha(), 77);
    EXPECT_EQ(b.pseudo[static_cast<int>(PcodeKind::ImageColor)](&fg, &band.band), kBadArg);
    // A plain colour record sets the colour band's fourth byte to 0.
    BandFixture colourBand(64, 8);
    colourBand.band.PrepareSpread(nullptr, nullptr, nullptr);
    CPcodeColour plain{};
    initPatternColor(plain, &colour, 0, 0);
    ASSERT_EQ(b.colour[static_cast<int>(PcodeKind::PatternColor)](&plain, &colourBand.band), kOK);
    // The first byte is lowest: 40 is 0x28, followed by 1 and 2. The top byte is 0 and not 77,
    // because the short form was asked for.
    EXPECT_EQ(colourBand.band.GetColourEnv()->GetPatFGColorPack(), 0x00020128u);
}

}  // namespace
}  // namespace render
