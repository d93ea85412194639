// The main window's buttons over a table of models.

#include "panel/main_buttons.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The two versions lie on either side of the check for shared queues: type 10 loses its settings
// button on the later one and keeps it on the earlier.
constexpr uint32_t kOS105 = 0x100500;
constexpr uint32_t kOS106 = 0x100600;

TEST(MainButtons, SettingsAndSheetByModel)
{
    struct Case {
        const char* name;
        uint8_t s03;
        uint32_t variation;
        uint16_t displayType;
        uint32_t os;
        int16_t type;
        bool settings;
        std::string title;
    };
    // Three things disable the settings: the S03 flag, a variation together with display type 0,
    // and type 10 on the later system. The title gets its dots from the lower bits of the
    // variation: 0x1F has them, while 0x10 alone does not. The sheet button stays enabled in each
    // row.
    const Case cases[] = {
        {"plain", 0, 0, 0, kOS106, 4, true, "STRING_StatusSheet"},
        {"S03 model", 1, 0, 0, kOS106, 4, false, "STRING_StatusSheet"},
        {"variation, first window", 0, 0x1F, 0, kOS106, 4, false, "STRING_StatusSheet..."},
        {"variation, newer window", 0, 0x1F, 1, kOS106, 1, true, "STRING_StatusSheet..."},
        {"bit 4 only", 0, 0x10, 2, kOS106, 4, true, "STRING_StatusSheet"},
        {"shared queue", 0, 0, 0, kOS106, 10, false, "STRING_StatusSheet"},
        {"shared queue on 10.5", 0, 0, 0, kOS105, 10, true, "STRING_StatusSheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env{};
        _TabrixEnvironmentNext next{};
        env.mKLXPAGES03Support = c.s03;
        next.mRCPStatusSheetVariation = c.variation;
        next.mRCPDisplayType = c.displayType;
        const panel::MainButtons buttons = panel::mainButtons(env, &next, c.os, c.type);
        EXPECT_EQ(buttons.settingsEnabled, c.settings);
        EXPECT_TRUE(buttons.sheetEnabled);
        EXPECT_EQ(buttons.sheetTitleKey, c.title);
        EXPECT_EQ(buttons.alertKey, nullptr);
    }
}

// A null extended record means the model data is incomplete, so neither button can be offered and
// the caller gets the key of an alert to show.
TEST(MainButtons, NoExtendedRecordDisablesBothWithAnAlert)
{
    const panel::MainButtons buttons = panel::mainButtons(_TabrixEnvironment{}, nullptr, kOS106, 4);
    EXPECT_FALSE(buttons.settingsEnabled);
    EXPECT_FALSE(buttons.sheetEnabled);
    EXPECT_STREQ(buttons.alertKey, "ALERT_NoModelData");
}

TEST(MainButtons, OnlyRemotePanelModelsAreListed)
{
    _TabrixEnvironment env{};
    EXPECT_FALSE(panel::listsRemotePanel(env));
    env.mRCPSupport = 1;
    EXPECT_TRUE(panel::listsRemotePanel(env));
    // Only the value 1 counts as support, so a test for not being zero would wrongly list this
    // model.
    env.mRCPSupport = 2;
    EXPECT_FALSE(panel::listsRemotePanel(env));
}

}  // namespace
