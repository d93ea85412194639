// The default paper and imageable area a queue's PPD gives.

#include "platform/printcore/queue_paper.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/printcore/fake_print_core.h"

namespace {

using platform::printcore::defaultPaper;
using platform::printcore::QueuePaper;

// Checks how the default page size of a PPD becomes a paper name, its dimensions and its imageable
// area. The builder below varies only DefaultPageSize and describes A4 and Letter in full, so a
// test picks a size by name. defaultPaper is called both with PPD text and with printers of a
// FakePrintCore.
std::string ppdWithDefault(const std::string& pageSize)
{
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"P.PPD\"\n"
           "*Manufacturer: \"Vorna\"\n"
           "*Product: \"(P)\"\n"
           "*ModelName: \"Vorna P\"\n"
           "*ShortNickName: \"Vorna P\"\n"
           "*NickName: \"Vorna P\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*OpenUI *PageSize: PickOne\n"
           "*DefaultPageSize: " +
           pageSize +
           "\n"
           "*PageSize A4/A4: \"\"\n"
           "*PageSize Letter/US Letter: \"\"\n"
           "*CloseUI: *PageSize\n"
           "*DefaultImageableArea: A4\n"
           "*ImageableArea A4/A4: \"14.4 14.4 580.8 827.76\"\n"
           "*ImageableArea Letter/US Letter: \"12 12 600 780\"\n"
           "*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595.2 842.16\"\n"
           "*PaperDimension Letter/US Letter: \"612 792\"\n";
}

TEST(QueuePaper, DefaultPageSizeGivesItsPaperAndImageableArea)
{
    const auto a4 = defaultPaper(ppdWithDefault("A4"));
    ASSERT_TRUE(a4.has_value());
    EXPECT_EQ(a4->name, "A4");
    EXPECT_FLOAT_EQ(a4->width, 595.2f);
    EXPECT_FLOAT_EQ(a4->length, 842.16f);
    EXPECT_FLOAT_EQ(a4->left, 14.4f);
    EXPECT_FLOAT_EQ(a4->bottom, 14.4f);
    EXPECT_FLOAT_EQ(a4->right, 580.8f);
    EXPECT_FLOAT_EQ(a4->top, 827.76f);

    const auto letter = defaultPaper(ppdWithDefault("Letter"));
    ASSERT_TRUE(letter.has_value());
    // DefaultImageableArea and DefaultPaperDimension still say A4 in this PPD, so the Letter
    // numbers show that DefaultPageSize alone decides. The area follows the PPD's order: left 12,
    // bottom 12, right 600, top 780.
    EXPECT_EQ(*letter, (QueuePaper{"Letter", 612, 792, 12, 12, 600, 780}));
}

TEST(QueuePaper, NoPaperWithoutAPPDOrASizeForItsDefault)
{
    EXPECT_EQ(defaultPaper(std::string("not a PPD")), std::nullopt);
    // The PPD has no size called Tabloid. The answer is no paper, not a fallback to A4 or Letter.
    EXPECT_EQ(defaultPaper(ppdWithDefault("Tabloid")), std::nullopt);

    platform::printcore::FakePrintCore core;
    // A queue with default settings has no PPD data, which must give no paper either.
    core.addQueue("raw", {});
    platform::printcore::FakeQueue office;
    office.ppdData = ppdWithDefault("Letter");
    core.addQueue("office", office);
    EXPECT_EQ(defaultPaper(*core.createPrinter("raw")), std::nullopt);
    const auto paper = defaultPaper(*core.createPrinter("office"));
    ASSERT_TRUE(paper.has_value());
    EXPECT_EQ(paper->name, "Letter");
}

}  // namespace
