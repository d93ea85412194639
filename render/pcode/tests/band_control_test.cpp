// The band state of the p-code writer: only the state records a band lacks,
// in the stream writer's forms, before fills, images and cache placements;
// closing a band's list.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "stream_fixture.h"

namespace render::pcode {
namespace {

using testing::Page;
using testing::StreamJob;

// The checker's record lines, without framing, one per line.
std::string recordLines(const std::string& dump)
{
    // Record lines are told from announcement and end lines by two leading spaces. The others are
    // dropped, so the expected texts hold no band lengths or checksums.
    std::istringstream in(dump);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        if (line.rfind("  ", 0) == 0) {
            out += line.substr(2) + "\n";
        }
    }
    return out;
}

// Draws one 4 by 2 rectangle at row 0, column x of band 0, running the state control first so that
// its records precede the rectangle. A failed control is returned and no rectangle is made.
// Repeated calls add to the same list, which lets a case see what a second fill leaves out.
Result fill(StreamJob& job, uint16_t x)
{
    CColorBandTbl* table = job.table(0);
    job.list(0);
    const Result result = table->PcodeControl(&job.dev);
    if (result != kOK) {
        return result;
    }
    const PcodeSetsBBA at{0, x, {}};
    return table->GetPcode()->MakePcodeRectangle(&at, 4, 2, static_cast<uint16_t>(job.dev.bandHeight), 0);
}

// What switching alpha blending on writes with the band's initial colours.
constexpr const char* kAlphaOn = "BB AlphaBlend on\n"
                                 "B7 ImageColor fore alpha 00000000\n"
                                 "B7 ImageColor back alpha FFFFFF00\n"
                                 "B7 PatternColor fore alpha 00000000\n"
                                 "B7 PatternColor back alpha FFFFFF00\n";

// Each case runs on a job built from its own page, and records is the whole text expected, so an
// empty one means that no record may be written.
struct Case {
    const char* name;
    Page page;
    std::function<void(StreamJob&)> run;
    std::string records;
};

TEST(BandControl, StateRecordsOnlyWhereTheBandLacksThem)
{
    const Case cases[] = {
        {"the same state twice goes once", Page{.mode = 2},
         [](StreamJob& j) {
             j.dev.rop = 0xCC;
             j.dev.patternNo = 3;
             j.dev.patternHeight = 8;
             j.dev.patForeColor = {255, 0, 0, 0};
             ASSERT_EQ(fill(j, 10), kOK);
             ASSERT_EQ(fill(j, 40), kOK);
         },
         "A0 LogicalFunc rop=CC\n"
         "A3 PutPattern pattern=3 phase=0\n"
         "A8 PatternColor fore FF0000\n"
         "85 Rectangle row=0 x=10 width=4 height=2\n"
         "85 Rectangle row=0 x=40 width=4 height=2\n"},
        {"switching alpha blending states the four colours in the new form", Page{.mode = 2},
         [](StreamJob& j) {
             // The colour values stay the same, but the alpha form is a different record with a
             // fourth byte, so all four go again. Switching back repeats them in the short A6 to
             // A9 forms.
             j.dev.alphaBlend = 1;
             ASSERT_EQ(fill(j, 0), kOK);
             j.dev.alphaBlend = 0;
             ASSERT_EQ(fill(j, 10), kOK);
         },
         std::string(kAlphaOn) + "85 Rectangle row=0 x=0 width=4 height=2\n"
                                 "BB AlphaBlend off\n"
                                 "A6 ImageColor fore 000000\n"
                                 "A7 ImageColor back FFFFFF\n"
                                 "A8 PatternColor fore 000000\n"
                                 "A9 PatternColor back FFFFFF\n"
                                 "85 Rectangle row=0 x=10 width=4 height=2\n"},
        {"only the changed pattern background, in the alpha form", Page{.mode = 2},
         [](StreamJob& j) {
             j.dev.alphaBlend = 1;
             ASSERT_EQ(fill(j, 0), kOK);
             // One of the four colours differs now, so a single B7 record goes out, with {0, 255,
             // 0, 0} written as 00FF0000.
             j.dev.patBackColor = {0, 255, 0, 0};
             ASSERT_EQ(fill(j, 10), kOK);
         },
         std::string(kAlphaOn) + "85 Rectangle row=0 x=0 width=4 height=2\n"
                                 "B7 PatternColor back alpha 00FF0000\n"
                                 "85 Rectangle row=0 x=10 width=4 height=2\n"},
        {"a colour pattern only makes the pattern background opaque", Page{.mode = 2},
         [](StreamJob& j) {
             j.dev.bgMode = 0;
             ASSERT_EQ(fill(j, 0), kOK);
             // With this pattern the background record changes to mode 1 though bgMode is still 0.
             // The new foreground is not sent, and neither is the background colour set before the
             // third fill.
             j.dev.patternNo = 0xC001;
             j.dev.patternHeight = 4;
             j.dev.patForeColor = {255, 0, 0, 0};
             ASSERT_EQ(fill(j, 10), kOK);
             j.dev.patBackColor = {0, 0, 255, 0};
             ASSERT_EQ(fill(j, 20), kOK);
         },
         "A5 Background pattern mode=0\n"
         "85 Rectangle row=0 x=0 width=4 height=2\n"
         "B3 PutPattern pattern=C001 phase=0\n"
         "A5 Background pattern mode=1\n"
         "85 Rectangle row=0 x=10 width=4 height=2\n"
         "85 Rectangle row=0 x=20 width=4 height=2\n"},
        {"a transparent pattern background sends its foreground alone", Page{.mode = 2},
         [](StreamJob& j) {
             j.dev.bgMode = 0;
             j.dev.patForeColor = {1, 2, 3, 0};
             j.dev.patBackColor = {4, 5, 6, 0};
             ASSERT_EQ(fill(j, 0), kOK);
         },
         "A5 Background pattern mode=0\n"
         "A8 PatternColor fore 010203\n"
         "85 Rectangle row=0 x=0 width=4 height=2\n"},
        {"any pattern background mode but 0 is opaque", Page{.mode = 2},
         [](StreamJob& j) {
             j.dev.bgMode = 2;
             j.dev.patBackColor = {4, 5, 6, 0};
             ASSERT_EQ(fill(j, 0), kOK);
         },
         "A5 Background pattern mode=1\n"
         "A9 PatternColor back 040506\n"
         "85 Rectangle row=0 x=0 width=4 height=2\n"},
        {"a pattern of no rows has phase 0", Page{.bandHeight = 16, .flags = kFlagNarrow, .mode = 2},
         [](StreamJob& j) {
             j.dev.patternNo = 300;
             // A height of 0 cannot serve as a divisor for the phase, so the expected phase is 0.
             j.dev.patternHeight = 0;
             CColorBandTbl* table = j.table(3);
             j.list(3);
             ASSERT_EQ(table->PcodeControl(&j.dev), kOK);
             j.dev.patternNo = 301;
             // Band 3 of 16-row bands starts at row 48, and 48 mod 20 gives the expected phase of
             // 8.
             j.dev.patternHeight = 20;
             ASSERT_EQ(table->PcodeControl(&j.dev), kOK);
             // The loop below ends band 0 alone, so a case that draws in another band has to end
             // it itself.
             ASSERT_EQ(j.endBand(3), kOK);
         },
         "B3 PutPattern pattern=012C phase=0\n"
         "B3 PutPattern pattern=012D phase=8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamJob job(c.page);
        c.run(job);
        // The case that draws in band 3 leaves band 0 without a list to end.
        if (job.table(0)->IsExisted() != 0) {
            ASSERT_EQ(job.endBand(0), kOK);
        }
        EXPECT_EQ(recordLines(job.dump()), c.records);
    }
}

TEST(BandControl, ImageControlsInTheStreamForms)
{
    // The two placement cases capture this by reference, which holds because they run before the
    // test returns. Row comes first, then column, hence row=1 x=20.
    const PcodeSetsBBA at{1, 20, {}};
    const Case cases[] = {
        {"an index image selects its palette in colour", Page{.mode = 2},
         [](StreamJob& j) {
             j.list(0);
             ASSERT_EQ(j.table(0)->PcodeControlIndexImage(0, 5, &j.dev), kOK);
             ASSERT_EQ(j.table(0)->PcodeControlIndexImage(0, 5, &j.dev), kOK);
         },
         "AB PutIndexColor palette=5\n"},
        {"and none in gray", Page{.mode = 2, .space = kPageSpaceGray},
         [](StreamJob& j) {
             j.list(0);
             ASSERT_EQ(j.table(0)->PcodeControlIndexImage(0, 5, &j.dev), kOK);
         },
         ""},
        {"a placement at column 5 moves the start offset an image resets", Page{.mode = 2},
         [&](StreamJob& j) {
             j.list(0);
             // The second number is the column offset. The placement leaves the band's start
             // offset at 5, so the plain image that follows has to write Mask1 with 0.
             const PcodeSetsNro offsets{0, 5};
             ASSERT_EQ(j.table(0)->PcodeControlImageCache(&at, 9, &offsets, 8, 4, &j.dev), kOK);
             ASSERT_EQ(j.table(0)->PcodeControlImage(0, &j.dev), kOK);
         },
         "C1 PutImage row=1 x=20 width=8 rows=4 offset=0,5 cell=9\n"
         "A1 Mask1 offset=0\n"},
        {"a placement at column 0 leaves it", Page{.mode = 2},
         [&](StreamJob& j) {
             j.list(0);
             // The row offset of 2 does not count here: the column offset is still 0, so the image
             // has nothing to reset.
             const PcodeSetsNro offsets{2, 0};
             ASSERT_EQ(j.table(0)->PcodeControlImageCache(&at, 9, &offsets, 8, 4, &j.dev), kOK);
             ASSERT_EQ(j.table(0)->PcodeControlImage(0, &j.dev), kOK);
         },
         "C1 PutImage row=1 x=20 width=8 rows=4 offset=2,0 cell=9\n"},
        {"a mask image states its source background and colours", Page{.mode = 2},
         [](StreamJob& j) {
             j.list(0);
             j.dev.maskControl = 0;
             j.dev.srcForeColor = {9, 8, 7, 0};
             ASSERT_EQ(j.table(0)->PcodeControlMaskImage(0, &j.dev), kOK);
         },
         "A5 Background source mode=0\n"
         "A6 ImageColor fore 090807\n"
         "A7 ImageColor back FFFFFF\n"},
        {"a scaled image's start offsets go as one Mask2", Page{.mode = 2},
         [](StreamJob& j) {
             j.list(0);
             // The left offset comes first in the call, and 0x18000 is 98304. The repeated call
             // writes nothing, while the third changes the top offset alone and still writes both,
             // since one Mask2 record carries the pair.
             ASSERT_EQ(j.table(0)->PcodeControlScaleImage(0x18000, 3, &j.dev), kOK);
             ASSERT_EQ(j.table(0)->PcodeControlScaleImage(0x18000, 3, &j.dev), kOK);
             ASSERT_EQ(j.table(0)->PcodeControlScaleImage(0x18000, 4, &j.dev), kOK);
         },
         "B1 Mask2 top=3 left=98304\n"
         "B1 Mask2 top=4 left=98304\n"},
        {"images under alpha blending state the constant alpha and the image table", Page{.mode = 2},
         [](StreamJob& j) {
             j.list(0);
             j.dev.alphaBlend = 1;
             j.dev.constAlpha = 0x80;
             j.dev.imageTableAlpha = 0x40;
             // Just the first of three mask pairs is set. It appears as 0A14, and the other two
             // follow as 00FF each. The second image call finds the state already in the band and
             // adds no record.
             j.dev.imageMasks[0] = {10, 20};
             ASSERT_EQ(j.table(0)->PcodeControlImage(0, &j.dev), kOK);
             ASSERT_EQ(j.table(0)->PcodeControlImage(0, &j.dev), kOK);
         },
         std::string(kAlphaOn) + "BC ConstAlphaBlend alpha=128\n"
                                 "BE AlphaBlendTable image alpha=64 masks=0A1400FF00FF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamJob job(c.page);
        c.run(job);
        ASSERT_EQ(job.endBand(0), kOK);
        EXPECT_EQ(recordLines(job.dump()), c.records);
    }
}

TEST(BandControl, BitmapsInColourClearThePseudoGrayMark)
{
    struct Colour {
        IMRgbColor fore;
        uint8_t pseudo;
    };
    // The mark stays 1 for white and black, and drops to 0 for red, a foreground whose components
    // differ.
    for (const Colour& c : {Colour{{255, 0, 0, 0}, 0}, Colour{{255, 255, 255, 0}, 1}, Colour{{0, 0, 0, 0}, 1}}) {
        SCOPED_TRACE(int(c.fore.red) * 1000 + c.fore.green);
        StreamJob job(Page{.mode = 2});
        job.list(0);
        job.dev.srcForeColor = c.fore;
        ASSERT_EQ(job.table(0)->PcodeControlBitmap(0, &job.dev), kOK);
        EXPECT_EQ(job.table(0)->IsPSEUDO(), c.pseudo);
    }
    // Images clear it whatever their colours.
    StreamJob job(Page{.mode = 2});
    job.list(0);
    ASSERT_EQ(job.table(0)->PcodeControlImage(0, &job.dev), kOK);
    EXPECT_EQ(job.table(0)->IsPSEUDO(), 0);
}

TEST(BandControl, ClosingFillsTheSeparatorOnlyInModesZeroAndOne)
{
    for (const int32_t mode : {0, 1, 2, 8}) {
        SCOPED_TRACE(mode);
        StreamJob job(Page{.mode = mode});
        CPcodeManager* list = job.list(0);
        // In mode 2 the test makes the separator itself, so that a size field is open in each mode
        // before the list is closed.
        if (mode == 2) {
            ASSERT_EQ(list->MakePcodeCodeSeparator(), kOK);
        }
        ASSERT_EQ(list->MakePcodeLogicalFunc(0xCC), kOK);
        ASSERT_NE(list->GetSubSize(), nullptr);
        // The address is taken before closing because GetSubSize answers null afterwards in modes
        // 0 and 1. The field itself can still be read through it, as the list has not been given
        // up.
        uint32_t* size = list->GetSubSize();
        job.table(0)->VORAPcodeTermination(mode);
        if (mode == 0 || mode == 1) {
            EXPECT_EQ(list->GetSubSize(), nullptr);
            // The one LogicalFunc record after the separator accounts for the 4 bytes.
            EXPECT_EQ(*size, 4u);
        } else {
            // In modes 2 and 8 the field stays open and keeps its 0, so closing must not touch it.
            EXPECT_EQ(list->GetSubSize(), size);
            EXPECT_EQ(*size, 0u);
        }
    }
}

TEST(BandControl, AGrayBandOpensWithItsPageSpaceRecord)
{
    StreamJob job(Page{.space = kPageSpaceGray});
    job.dev.rop = 0x33;
    ASSERT_EQ(fill(job, 0), kOK);
    ASSERT_EQ(job.endBand(0), kOK);
    // The page space record has to come before the state and drawing records, even though the test
    // asks just for a fill.
    EXPECT_EQ(recordLines(job.dump()),
              "AE PageSpace\nA0 LogicalFunc rop=33\n85 Rectangle row=0 x=0 width=4 height=2\n");
}

}  // namespace
}  // namespace render::pcode
