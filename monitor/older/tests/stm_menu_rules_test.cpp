// The older monitor's printer rule, menu titles and menu enabling.

#include "monitor/older/stm_menu_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace statora3;

// Signature 0 passes along with the monitor's own value, while 1 is refused, so the rule compares
// exact values and does not accept other small numbers.
TEST(OlderMenuRules, ServesModelsOfItsOwnSignatureOrNone)
{
    EXPECT_TRUE(stm_servesSignature(0));
    EXPECT_TRUE(stm_servesSignature(0x457A6177));
    // The newer monitor's models are not ours.
    EXPECT_FALSE(stm_servesSignature(0x457A6277));
    EXPECT_FALSE(stm_servesSignature(1));
}

TEST(OlderMenuRules, TitlesReplaceTheFirstMarkAndDropASecond)
{
    struct Case {
        const char* text;
        std::optional<std::string> title;
    };
    // The first mark takes the name, the second is removed and a third stays as plain text, so
    // "End ^0 (^0) ^0" gives "End Statora3 () ^0". A text without a mark, the empty one included,
    // gives no title at all, not an unchanged copy.
    const Case cases[] = {{"Quit ^0", "Quit Statora3"},
                          {"^0 beenden^0", "Statora3 beenden"},
                          {"End ^0 (^0) ^0", "End Statora3 () ^0"},
                          {"Quit", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stm_menuTitle(c.text, "Statora3"), c.title);
    }
    // A name holding the mark is not taken for the second one.
    EXPECT_EQ(stm_menuTitle("End ^0", "a^0b"), "End a^0b");
}

TEST(OlderMenuRules, ItemsFollowTheKeyWindow)
{
    using K = STM_KeyKind;
    struct Case {
        const char* name;
        STM_KeyWindow key;
        bool closeOrEnd;
        bool quit;
    };
    // The key window's fields are its kind, whether it is visible, whether it shows error buttons,
    // and its window ID. Error buttons on the main window block Quit as well as Close and End.
    const Case cases[] = {
        {"no key window", {K::None, false, false, -1}, false, true},
        {"status window shown", {K::Status, true, false, 0}, true, true},
        {"status window hidden", {K::Status, false, false, 0}, false, true},
        {"main window", {K::Main, true, false, 0}, true, true},
        {"main window with error buttons", {K::Main, true, true, 0}, false, false},
        {"settings", {K::Settings, true, false, 0}, true, true},
        {"end-of-job notice", {K::EndJob, true, false, 0}, false, true},
        {"how-to window", {K::HowTo, true, false, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stm_validateCloseOrEnd(c.key), c.closeOrEnd);
        EXPECT_EQ(stm_validateQuit(c.key), c.quit);
    }
    EXPECT_FALSE(stm_validateSettings(0, false));
    EXPECT_TRUE(stm_validateSettings(2, false));
    EXPECT_FALSE(stm_validateSettings(2, true));

    // A window's own item is off while its main window is key: ID 3 refuses item 3 but allows 4. A
    // status window with the same ID does not block its item.
    const STM_KeyWindow main{K::Main, true, false, 3};
    EXPECT_FALSE(stm_validateWindowItem(main, 3));
    EXPECT_TRUE(stm_validateWindowItem(main, 4));
    EXPECT_TRUE(stm_validateWindowItem(STM_KeyWindow{K::Status, true, false, 3}, 3));
}

}  // namespace
