// The tab view's pane table, selection bits and help anchors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/panes/tab_view_rules.h"

namespace dialog::panes {
namespace {

// Pins the rules behind the tab view: which panes a model gets, how the stored selection number
// changes when a pane is shown, how it is read and written as text, and which help anchors go with
// it. The selection is a set of bits in which some name a pane and the rest are carried along. The
// helper here lists the bits of the panes present in kPaneOrder, so the expected lists fix the
// order as well as the content.
std::vector<uint64_t> presentBits(const PaneModelTraits& traits)
{
    std::vector<uint64_t> bits;
    for (PaneKind kind : kPaneOrder) {
        if (panePresent(kind, traits)) {
            bits.push_back(paneSelectionBit(kind));
        }
    }
    return bits;
}

TEST(TabViewRules, ModelTraitsChooseThePanes)
{
    struct Case {
        PaneModelTraits traits;
        std::vector<uint64_t> bits;
    };
    // The values are told apart, not just tested for nonzero: a second trait of 1 or 2 brings bit
    // 16 but 3 does not, and a third of 1 brings bit 32 but 2 does not.
    const Case cases[] = {
        {{1, 0, 0}, {1, 1024}},     {{0, 0, 0}, {1, 1024, 8}}, {{0, 1, 1}, {1, 1024, 8, 16, 32}},
        {{1, 2, 0}, {1, 1024, 16}}, {{0, 3, 2}, {1, 1024, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("S04 " + std::to_string(c.traits.s04Printer) + " security " +
                     std::to_string(c.traits.securityMode) + " reserve " + std::to_string(c.traits.reserveJobSupport));
        EXPECT_EQ(presentBits(c.traits), c.bits);
    }
}

TEST(TabViewRules, ShowingAPaneKeepsOnlyTheSubSelectionBits)
{
    const std::vector<uint64_t> all{1, 1024, 8, 16, 32};
    const std::vector<uint64_t> s04{1, 1024};
    struct Case {
        uint64_t stored;
        const std::vector<uint64_t>* panes;
        uint64_t paneBit;
        uint64_t result;
    };
    // In the first row 80 is 64 + 16: the pane bit 16 is cleared, 64 stays and 1 is added, giving
    // 65. Only bits in the row's own pane list are cleared.
    const Case cases[] = {
        {80, &all, 1, 65},        // security with trust mark, then basic on building
        {65, &all, 16, 80},       // security chosen again
        {144, &all, 1024, 1152},  // colour over security with stamp mark
        {0, &all, 8, 8},         {1, &s04, 1024, 1024}, {1024 + 256, &s04, 1, 257},
        {5, &all, 1, 5},    // bit 4 is no pane's and stays
        {9, &all, 16, 16},  // every pane bit leaves, even two of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + pane " + std::to_string(c.paneBit));
        EXPECT_EQ(menuSelectWithPane(c.stored, *c.panes, c.paneBit), c.result);
    }
    SCOPED_TRACE("no panes: the bit is added to the stored value");
    EXPECT_EQ(menuSelectWithPane(16, {}, 1), 17u);
}

TEST(TabViewRules, MenuSelectReadsAsASigned32BitNumber)
{
    EXPECT_EQ(menuSelectValue(std::nullopt), 0u);
    EXPECT_EQ(menuSelectValue(std::string("1152")), 1152u);
    // The value is held unsigned in 64 bits, so this round trip fails if the sign is lost on the
    // way in or out.
    EXPECT_EQ(menuSelectText(menuSelectValue(std::string("-1"))), "-1");
    EXPECT_EQ(menuSelectText(1152), "1152");
}

TEST(TabViewRules, HelpAnchorsFollowThePaneShown)
{
    struct Case {
        uint64_t selection;
        int32_t securityMode;
        int32_t trustMode;
        int32_t overseas;
        std::string anchor;
        std::string anchor2;
    };
    // The trust mode affects only the first anchor and the overseas flag only the second, and in
    // these rows only for selection 16. With security mode 1 both stay at SecuritySetting. A
    // selection with no pane bit, such as 64, falls back to BasicSetting.
    const Case cases[] = {
        {1 + 16, 1, 0, 0, "BasicSetting", "BasicSetting"},
        {1024 + 128, 1, 0, 0, "ColorGraphicSetting", "ColorGraphicSetting"},
        {8, 1, 0, 0, "ExtensionSetting", "ExtensionSetting"},
        {16, 1, 0, 0, "SecuritySetting", "SecuritySetting"},
        {16, 1, 0, 1, "SecuritySetting", "SecuritySetting"},
        {16, 2, 0x20, 0, "SecuritySetting", "SecuritySetting"},
        {16, 2, 0x10, 0, "StampmarkFunction", "SecuritySetting"},
        {16, 2, 0x20, 1, "SecuritySetting", "StampmarkFunction"},
        {16, 0, 0x20, 1, "StampmarkFunction", "StampmarkFunction"},
        {32, 1, 0, 0, "ReserveJob", "ReserveJob"},
        {64, 1, 0, 0, "BasicSetting", "BasicSetting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selection) + " mode " + std::to_string(c.securityMode) + " trust " +
                     std::to_string(c.trustMode) + " overseas " + std::to_string(c.overseas));
        EXPECT_EQ(helpFileAnchor(c.selection, c.securityMode, c.trustMode), c.anchor);
        EXPECT_EQ(helpFileAnchor2(c.selection, c.securityMode, c.overseas), c.anchor2);
    }
}

TEST(TabViewRules, SupportedKeysLeaveOutTheUnderscoreKeywords)
{
    EXPECT_EQ(supportedKeys({"KlxpageResolution", "_PrintStart", "KlxpageMenuSelect", "_CurrentSheet"}),
              (std::vector<std::string>{"KlxpageResolution", "KlxpageMenuSelect"}));
}

}  // namespace
}  // namespace dialog::panes
