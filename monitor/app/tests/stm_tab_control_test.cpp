// The details window's tabs and the no-status box.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "monitor/app/stm_tab_control.h"

namespace {

using namespace statora;
using Lines = std::vector<std::string>;

// A tab view that reports real selection changes, as the toolkit does.
struct RecordingTabs : STM_TabActions {
    int16_t settingsTab() const override { return stored; }
    void storeSettingsTab(int16_t tab) override { stored = tab; }
    void showTabView(bool status) override { lines.push_back(status ? "tabs" : "box"); }
    void takeSimpleStatusOutOfBox() override { lines.push_back("out of box"); }
    void putSimpleStatusIntoBox() override { lines.push_back("into box"); }
    void selectTabItem(int16_t tab) override
    {
        // Selecting the tab that is already selected reports nothing. The control has to work
        // around this when it comes back from the no-status box.
        if (tab != selected) {
            selected = tab;
            lines.push_back("select " + std::to_string(tab));
            // Calls back into the control while it is still inside its own update, so a test must
            // set the control pointer before stm_updateTabView.
            control->stm_setTabInfo(tab);
        }
    }
    void giveTabViews(bool jobs) override { lines.push_back(jobs ? "views with jobs" : "views"); }
    void setTab2Button() override { lines.push_back("page buttons"); }
    // Hands over the lines and leaves the log empty, so each check sees just the steps since the
    // one before.
    Lines taken() { return std::exchange(lines, {}); }

    int16_t stored = 1;
    // No tab is selected at first, so the first selection of tab 1 counts as a change.
    int16_t selected = 0;
    STM_TabControl* control = nullptr;
    Lines lines;
};

TEST(TabControl, TheStoredTabIsShownWithinWhatTheJobModeAllows)
{
    struct Case {
        int16_t stored;
        int32_t jobMode;
        int16_t shown;
    };
    // Tab 3 is kept with job mode 1, while modes 0 and 4 bring it down to 2. Stored values outside
    // 1 to 3, here 0 and 7, become 1. The corrected tab is also written back to the settings.
    const Case cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {3, 0, 2}, {3, 4, 2}, {0, 1, 1}, {7, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " mode " << c.jobMode);
        RecordingTabs tabs;
        tabs.stored = c.stored;
        STM_TabControl control(tabs, 4, c.jobMode, false);
        tabs.control = &control;
        control.stm_updateTabView(true);
        EXPECT_EQ(tabs.selected, c.shown);
        EXPECT_EQ(tabs.stored, c.shown);
        EXPECT_EQ(control.stm_saveTabInfo(), c.shown);
    }
}

TEST(TabControl, TheNoStatusBoxKeepsTheStoredTabAndItsEndSelectsItAnew)
{
    RecordingTabs tabs;
    STM_TabControl control(tabs, 4, 1, true);
    tabs.control = &control;
    control.stm_updateTabView(true);
    EXPECT_EQ(tabs.taken(), (Lines{"tabs", "select 1", "views with jobs", "page buttons"}));
    EXPECT_FALSE(control.takeNeedTabChange());

    control.stm_updateTabView(false);
    EXPECT_EQ(tabs.taken(), (Lines{"box", "into box"}));
    // While the box is shown the saved tab reads 0, but the stored tab and the tab number stay 1,
    // so the way back is known.
    EXPECT_EQ(control.stm_saveTabInfo(), 0);
    EXPECT_EQ(tabs.stored, 1);
    EXPECT_EQ(control.stm_tabNumber(), 1);
    EXPECT_TRUE(control.takeNeedTabChange());

    // Back from the box: through "2" to the stored 1; the views are given once.
    control.stm_updateTabView(true);
    // The tab view still has tab 1 selected from before the box, and selecting it again would
    // report no change. Going to 2 first makes the return to 1 a real change that reaches
    // stm_setTabInfo.
    EXPECT_EQ(tabs.taken(), (Lines{"tabs", "out of box", "select 2", "select 1", "page buttons"}));
    EXPECT_EQ(control.stm_saveTabInfo(), 1);
    EXPECT_EQ(tabs.stored, 1);
    EXPECT_TRUE(control.takeNeedTabChange());

    // A USB printer's items get no jobs view.
    RecordingTabs usb;
    STM_TabControl usbControl(usb, 1, 0, false);
    usb.control = &usbControl;
    usbControl.stm_updateTabView(true);
    // Job mode 0 also leaves out the page buttons step seen with the network printer above.
    EXPECT_EQ(usb.taken(), (Lines{"tabs", "select 1", "views"}));
}

}  // namespace
