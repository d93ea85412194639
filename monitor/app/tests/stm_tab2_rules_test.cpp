// The consumables tab's rules: toners by colour model, levels, source
// pictures, direction marks, size numbers and shortening.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor/app/stm_tab2_rules.h"

namespace {

using statora::STM_TonerLook;

TEST(ConsumablesRules, ColourTonersFollowTheColourModel)
{
    struct Case {
        int16_t model;
        bool colourPrinter;
        bool s04;
        bool marks;
        std::string black;
        std::string cyanName;
        bool grey;
        std::string cyanIcon;
        bool shown;
        std::string cyanBar;
    };
    // Model 3 takes the 145 names whatever the marks flag says; otherwise marks choose 146 over
    // 144. Model 0 follows the colour-printer flag, while model 1 shows colour even with that flag
    // off. Model 2 keeps the colour names but greys them, except on s04, where they stay empty.
    // The unknown model 7 still gets names, but no icons and no bars.
    const Case cases[] = {
        {0, true, false, false, "STRN_144_1", "STRN_144_2", false, "TonerC", true, "Cyan"},
        {0, false, false, false, "STRN_144_1", "", false, "icon_none", false, ""},
        {1, false, false, true, "STRN_146_1", "STRN_146_2", false, "TonerC", true, "Cyan"},
        {2, true, true, false, "STRN_144_1", "", false, "icon_none", false, ""},
        {2, true, false, false, "STRN_144_1", "STRN_144_2", true, "icon_none", false, ""},
        {3, false, false, true, "STRN_145_1", "STRN_145_2", false, "TonerK", true, "Black"},
        {3, true, true, false, "STRN_145_1", "STRN_145_2", false, "TonerK", true, "Black"},
        {7, true, false, true, "STRN_146_1", "STRN_146_2", false, "icon_none", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " colour " << c.colourPrinter << " s04 " << c.s04);
        const STM_TonerLook look = statora::stm_TonerLook(c.model, c.colourPrinter, c.s04, c.marks);
        EXPECT_EQ(look.blackNameKey, c.black);
        EXPECT_EQ(look.colourNameKeys[0], c.cyanName);
        EXPECT_EQ(look.colourNamesGrey, c.grey);
        EXPECT_EQ(look.colourIcons[0], c.cyanIcon);
        EXPECT_EQ(look.colourBarsShown, c.shown);
        // Levels go with the bars: where the colour bars are not shown, no colour level may be set
        // either.
        EXPECT_EQ(look.colourLevels, c.shown);
        EXPECT_EQ(look.colourBarImages[0], c.cyanBar);
    }
    const STM_TonerLook colour = statora::stm_TonerLook(1, true, false, false);
    // The colour arrays leave black out and run cyan, magenta, yellow. Index 2 is therefore
    // yellow, whose key ends in 4 because black has 1.
    EXPECT_EQ(colour.colourNameKeys[2], "STRN_144_4");
    EXPECT_EQ(colour.colourIcons[1], "TonerM");
    EXPECT_EQ(colour.colourBarImages[2], "Yellow");
}

TEST(ConsumablesRules, MinusOneHidesTheBarOnlyWithTheGuard)
{
    const auto guarded = statora::stm_SupplyLevelLook(-1, true);
    EXPECT_TRUE(guarded.barHidden);
    EXPECT_TRUE(guarded.nameGrey);
    const auto shown = statora::stm_SupplyLevelLook(40, true);
    EXPECT_FALSE(shown.barHidden);
    EXPECT_FALSE(shown.nameGrey);
    EXPECT_EQ(shown.percent, 40);
    const auto unguarded = statora::stm_SupplyLevelLook(-1, false);
    EXPECT_FALSE(unguarded.barHidden);
    // Without the guard -1 passes through as the percentage, so a caller that turns the guard off
    // has to cope with a negative level.
    EXPECT_EQ(unguarded.percent, -1);
}

TEST(ConsumablesRules, SourcePictures)
{
    struct Case {
        int16_t source;
        std::string normal;
        std::string grey;
    };
    // Sources 0 and 6 share one picture. The grey name of source 7 is not its normal name with a
    // suffix, so it cannot be built from it. Numbers outside 0 to 7 give empty names.
    const Case cases[] = {{0, "Tray", "Tray_gray"},
                          {3, "cst3", "cst3_gray"},
                          {5, "cst5", "cst5_gray"},
                          {6, "Tray", "Tray_gray"},
                          {7, "MPcst", "mp_caset_gray"},
                          {8, "", ""},
                          {-1, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const auto pictures = statora::stm_SourcePictures(c.source);
        EXPECT_EQ(pictures.normal, c.normal);
        EXPECT_EQ(pictures.grey, c.grey);
    }
}

TEST(ConsumablesRules, DirectionMarks)
{
    struct Case {
        int16_t mode;
        int32_t direction;
        int16_t kind;
        std::string key;
    };
    // A mark needs a mode other than 0, a direction from 1 to 4 and a kind of 0 or 1; outside
    // these the key is empty. The direction alone does not settle the mark: with kind 0, direction
    // 1 gives landscape and direction 3 gives portrait.
    const Case cases[] = {
        {1, 1, 0, "P_DIRECTION_LAND"},
        {1, 2, 1, "P_DIRECTION_PORT"},
        {1, 2, 2, ""},
        {1, 3, 0, "P_DIRECTION_PORT"},
        {2, 4, 1, "P_DIRECTION_LAND"},
        {1, 4, -1, ""},
        {1, 5, 0, ""},
        {1, 0, 1, ""},
        {0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.direction << " " << c.kind);
        EXPECT_EQ(statora::stm_PaperDirectionMarkKey(c.mode, c.direction, c.kind), c.key);
    }
}

TEST(ConsumablesRules, PaperSizeNumbers)
{
    struct Case {
        int16_t code;
        int16_t hostBase;
        int32_t number;
    };
    // Codes from 0 up are the number itself. Negative codes depend on the host-based kind: -1 is 2
    // on kind 1 but 1 on kinds 0 and 4.
    const Case cases[] = {{0, 0, 0}, {5, 1, 5}, {-1, 1, 2}, {-3, 1, 1}, {-1, 0, 1}, {-1, 4, 1}, {-2, 0, 126}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " kind " << c.hostBase);
        EXPECT_EQ(statora::stm_PaperSizeNumber(c.code, c.hostBase), c.number);
    }
}

// Every byte is 5 points wide, so widths are easy to follow.
double fiveEach(std::string_view text)
{
    return 5.0 * static_cast<double>(text.size());
}

TEST(ConsumablesRules, ShorteningToTheField)
{
    struct Case {
        std::string text;
        double width;
        std::string shown;
    };
    // The text is compared with the width less 6. Once it is too wide, the three dots take 15
    // points as well. At 45 the 40 points miss the 39 available, and of the 24 left "A4/P" uses
    // 20. At 10 nothing is left for letters, and the dots are returned although they do not fit.
    // An empty text gets no dots.
    const Case cases[] = {
        {"A4/Plain", 46, "A4/Plain"},  // 40 fits in 46 - 6
        {"A4/Plain", 45, "A4/P..."},   // rest under 45 - 6 - 15 = 24 points
        {"Letter", 10, "..."},
        {"", 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(statora::stm_CheckandModifyStringWidth(c.text, c.width, fiveEach), c.shown);
    }
    // A character is cut whole: "é" is two bytes and half of it would fit.
    EXPECT_EQ(statora::stm_CheckandModifyStringWidth("Aé bcdef", 32, fiveEach), "A...");
}

statora::STM_SourceModel sources(std::initializer_list<int> has, bool newer, bool bars = true)
{
    statora::STM_SourceModel model;
    for (int source : has) {
        // Source numbers index the array directly, so the lists passed in must stay within its
        // size; 7 is the highest used here.
        model.has[static_cast<size_t>(source)] = true;
    }
    model.newArrangement = newer;
    model.barsDisplayed = bars;
    return model;
}

TEST(ConsumablesRules, SourceRowsAtSetUp)
{
    struct Case {
        statora::STM_SourceModel model;
        int16_t row;
        std::string icon;
        bool barHidden;
    };
    // Row 6 belongs to source 6 and row 0 to source 0, with source 7 standing in on row 0 when
    // there is no source 0; both 6 and 7 count in the newer arrangement alone. A row without a
    // source has no icon and a hidden bar. With source bars turned off the icon stays and just the
    // bar goes.
    const Case cases[] = {
        {sources({0, 6}, true), 6, "Tray", false},
        {sources({0}, true), 6, "", true},
        {sources({6}, false), 6, "", true},  // the older arrangement has no optional tray
        {sources({7}, true), 0, "MPcst", false},
        {sources({0, 7}, true), 0, "Tray", false},
        {sources({7}, false), 0, "", true},
        {sources({0}, false), 0, "Tray", false},
        {sources({0}, false, false), 0, "Tray", true},  // no source bars on the model
        {sources({3}, true), 3, "cst3", false},
        {sources({3}, true, false), 3, "cst3", true},
        {sources({1}, true), 2, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " newer " << c.model.newArrangement);
        EXPECT_EQ(statora::stm_SourceRowIcon(c.model, c.row), c.icon);
        EXPECT_EQ(statora::stm_SourceRowBarHidden(c.model, c.row), c.barHidden);
    }
    // Tray and cassettes 1 to 5 have their names at the source number plus 2; the optional tray
    // has none and gives -1.
    EXPECT_EQ(statora::stm_SourceNameIndex(0), 2);
    EXPECT_EQ(statora::stm_SourceNameIndex(5), 7);
    EXPECT_EQ(statora::stm_SourceNameIndex(6), -1);
}

TEST(ConsumablesRules, RefreshOrder)
{
    using V = std::vector<int16_t>;
    // The optional tray comes first, then source 0 or, failing that, source 7, so 7 drops out here
    // because 0 is present. Cassettes 1 to 5 follow even when the model lacks them. The older
    // arrangement ignores the model's list and gives 0 to 5.
    EXPECT_EQ(statora::stm_RefreshSources(sources({0, 6, 7, 1}, true)), (V{6, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(statora::stm_RefreshSources(sources({7}, true)), (V{7, 1, 2, 3, 4, 5}));
    EXPECT_EQ(statora::stm_RefreshSources(sources({}, true)), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(statora::stm_RefreshSources(sources({6, 7}, false)), (V{0, 1, 2, 3, 4, 5}));
}

std::vector<std::pair<int, int>> blinking(const statora::STM_SourceModel& model, std::initializer_list<int> grey)
{
    // One flag per source number, true where the icon is grey; sources not named stay false.
    std::array<bool, 8> flags{};
    for (int source : grey) {
        flags[static_cast<size_t>(source)] = true;
    }
    std::vector<std::pair<int, int>> asks;
    for (const statora::STM_BlinkSource& b : statora::stm_BlinkSources(model, flags)) {
        // The first number is the source whose icon blinks, the second the source whose level is
        // asked for. They differ for the optional tray, which gives {6, 0}.
        asks.emplace_back(b.source, b.asked);
    }
    return asks;
}

TEST(ConsumablesRules, BlinkingSources)
{
    using V = std::vector<std::pair<int, int>>;
    // The optional tray blinks with the multi-purpose tray's level.
    EXPECT_EQ(blinking(sources({0, 6, 1}, true), {}), (V{{6, 0}, {0, 0}, {1, 1}}));
    // A grey icon does not blink; a grey tray gives way to the cassette.
    EXPECT_EQ(blinking(sources({0, 6, 7, 3}, true), {6, 0, 3}), (V{{7, 7}}));
    // The older arrangement: the tray row always, grey flags aside.
    EXPECT_EQ(blinking(sources({2}, false), {2}), (V{{0, 0}, {2, 2}}));
}

}  // namespace
