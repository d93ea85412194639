// The stamp pane's rules over plain values, in tables of cases.

#include "dialog/markpanes/stamp_pane_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialog::markpanes {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Case does not matter: pdf gives 4, png 5 and jpg 6. The other paths in the table give 0: the
// spelling jpeg, a dot that belongs to a directory as in /x.png/name, a missing extension and an
// empty path.
TEST(StampPaneRules, PictureTypesComeFromTheLowerCasedExtension)
{
    struct Case {
        const char* path;
        int32_t type;
    };
    for (const Case c : {Case{"/tmp/Logo.PNG", 5}, Case{"a.pdf", 4}, Case{"/x/y.JpG", 6}, Case{"/x/y.jpeg", 0},
                         Case{"/x.png/name", 0}, Case{"noextension", 0}, Case{"", 0}, Case{"/a/b.tiff", 0}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(getStampMarkType(c.path), c.type);
    }
}

// The style is a decimal string of added-up bits, and a choice flips its own bit: 3 with 1 chosen
// leaves 2, and 385 (256 + 128 + 1) with 256 chosen leaves 129. The value tells whether the bit is
// now on. Choosing 0 drops the bits and answers 1, since plain is then the style in force.
TEST(StampPaneRules, StylesToggleTheirBitsAndPlainClearsThemAll)
{
    struct Case {
        int32_t old;
        int32_t chosen;
        const char* style;
        const char* keyword;
        const char* value;
        bool reset;
    };
    // In these rows the rectangles are reset exactly when some style is left: 1 to 129 resets, 4
    // to 0 does not.
    for (const Case c : {
             Case{0, 1, "1", "_StampTextStyleBoldy", "1", true},     // bold on a plain text
             Case{1, 1, "0", "_StampTextStyleBoldy", "0", false},    // bold again when bold is all
             Case{3, 1, "2", "_StampTextStyleBoldy", "0", true},     // bold off beside italic
             Case{1, 128, "129", "_StampTextStyleRect", "1", true},  // a frame added
             Case{385, 256, "129", "_StampTextStyleRRect", "0", true},
             Case{4, 4, "0", "_StampTextStyleUnderliney", "0", false},
             Case{2, 2, "0", "_StampTextStyleItaric", "0", false},
             Case{5, 0, "0", "_StampTextStylePlain", "1", false},  // plain never resets
         }) {
        SCOPED_TRACE(std::to_string(c.old) + " " + std::to_string(c.chosen));
        const auto change = textStyleChange(c.old, c.chosen);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(change->style, c.style);
        EXPECT_EQ(change->keyword, c.keyword);
        EXPECT_EQ(change->value, c.value);
        EXPECT_EQ(change->resetRects, c.reset);
        // Plain writes a flag for each of the five styles it clears; a toggle writes its own flag
        // alone.
        EXPECT_EQ(change->flags.size(), c.chosen == 0 ? 5u : 1u);
    }
    EXPECT_EQ(textStyleChange(1, 1)->flags, (Pairs{{"boldFlag", "0"}}));
    EXPECT_EQ(textStyleChange(0, 256)->flags, (Pairs{{"circleFlag", "1"}}));
    // 8 and -1 are none of the style bits 1, 2, 4, 128 and 256, so there is no change to apply.
    EXPECT_FALSE(textStyleChange(0, 8).has_value());
    EXPECT_FALSE(textStyleChange(0, -1).has_value());
}

TEST(StampPaneRules, StyleTicks)
{
    EXPECT_TRUE(textStyleTicked(0, 0));
    EXPECT_FALSE(textStyleTicked(1, 0));
    EXPECT_TRUE(textStyleTicked(129, 128));
    EXPECT_FALSE(textStyleTicked(129, 2));
}

TEST(StampPaneRules, UserStampsFollowASeparator)
{
    const auto entries =
        stampMenuEntries({{"2", "Confidential"}, {"3", "Copy"}}, {{"31", "user_stamp"}, {"32", "Logo"}});
    // Two presets, the separator and two user stamps make five, so the first user stamp sits at
    // index 3, not 2.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].title, "Copy");
    EXPECT_TRUE(entries[2].separator);
    EXPECT_EQ(entries[2].title, "separator");
    EXPECT_EQ(entries[3].number, "31");
    EXPECT_EQ(entries[4].title, "Logo");

    SCOPED_TRACE("no user stamps: no separator");
    const auto presets = stampMenuEntries({{"2", "Confidential"}}, {});
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_FALSE(presets[0].separator);
}

TEST(StampPaneRules, TheRowAfterADeletedOne)
{
    // The arguments are the deleted row and the row count before the deletion. The answer uses the
    // old numbering too: deleting row 1 of 3 gives 2, an index that is gone once two rows are
    // left.
    EXPECT_EQ(rowAfterDelete(0, 1), std::nullopt);  // the only stamp: the default follows
    EXPECT_EQ(rowAfterDelete(2, 3), 1);             // the last of three: the one before
    EXPECT_EQ(rowAfterDelete(0, 3), 1);
    EXPECT_EQ(rowAfterDelete(1, 3), 2);
    EXPECT_EQ(rowAfterDelete(-1, 3), 0);  // no row selected
}

// Taken means the name was accepted; a clash with either list is InUse. Thirty-two letters still
// pass, 33 do not.
TEST(StampPaneRules, NamesAreCheckedAgainstStampsAndPresets)
{
    const std::vector<std::string> others = {"user_stamp", "Logo"};
    const std::vector<std::string> presets = {"Confidential", "Copy"};
    struct Case {
        std::string name;
        RenameResult result;
    };
    for (const Case& c :
         {Case{"Mine", RenameResult::Taken}, Case{"", RenameResult::Empty}, Case{"Logo", RenameResult::InUse},
          Case{"Copy", RenameResult::InUse}, Case{std::string(32, 'a'), RenameResult::Taken},
          Case{std::string(33, 'a'), RenameResult::TooLong}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStampName(c.name, others, presets), c.result);
    }
}

TEST(StampPaneRules, EnablingFollowsTheSwitchAndTheStampType)
{
    const StampPaneEnabling off = stampPaneEnabling(false, kStampUserText, 31, true, false);
    EXPECT_FALSE(off.angleAndDensity || off.textControls || off.colour || off.listAndButtons || off.pictureRadio ||
                 off.deleteButton || off.listRowSelected);
    // The switch disables the colour control but does not hide it.
    EXPECT_TRUE(off.colourShown);

    struct Case {
        int32_t type;
        bool angle, text, colour;
    };
    // Types 4 to 6, the picture types, keep the angle but have no text or colour to set. Type 3
    // enables the colour while colourShown is false, so neither flag can stand in for the other.
    for (const Case c : {Case{2, false, false, false}, Case{3, true, true, true}, Case{4, true, false, false},
                         Case{5, true, false, false}, Case{6, true, false, false}, Case{1, true, false, true}}) {
        SCOPED_TRACE(c.type);
        const StampPaneEnabling e = stampPaneEnabling(true, c.type, 2, false, false);
        EXPECT_EQ(e.angleAndDensity, c.angle);
        EXPECT_EQ(e.textControls, c.text);
        EXPECT_EQ(e.colour, c.colour);
        EXPECT_TRUE(e.listAndButtons);
        EXPECT_FALSE(e.colourShown);
        EXPECT_FALSE(e.deleteButton);  // a preset
        EXPECT_FALSE(e.listRowSelected);
    }
    EXPECT_TRUE(stampPaneEnabling(true, 3, 31, true, false).deleteButton);
    EXPECT_TRUE(stampPaneEnabling(true, 3, 31, true, false).listRowSelected);
    EXPECT_TRUE(stampPaneEnabling(true, 3, 2, true, false).pictureRadio);
    EXPECT_FALSE(stampPaneEnabling(true, 3, 2, true, true).pictureRadio);  // from 10.7
}

}  // namespace
}  // namespace dialog::markpanes
