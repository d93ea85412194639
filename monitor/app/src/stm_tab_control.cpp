// The details window's tab selection and the no-status box.

#include "monitor/app/stm_tab_control.h"

namespace statora {

void STM_TabControl::stm_setTabInfo(int16_t tab)
{
    if (tab != saveTabInfo) {
        needTabChange = true;
    }
    // Tab 0 means that the no-status box is showing; it is remembered in saveTabInfo but not
    // stored, so the stored choice outlives a loss of status.
    if (tab != 0) {
        actions_.storeSettingsTab(tab);
    }
    saveTabInfo = tab;
}

void STM_TabControl::stm_updateTabView(bool statusAvailable)
{
    actions_.showTabView(statusAvailable);
    int16_t tab = 0;
    if (statusAvailable) {
        tab = actions_.settingsTab();
        if (saveTabInfo == 0) {
            // Through "2" first, so that even tab 1 is selected anew.
            actions_.takeSimpleStatusOutOfBox();
            actions_.selectTabItem(2);
        }
        if (tab < 1 || tab > 3) {
            tab = 1;
        }
        if (tab == 3 && (jobMode_ == 0 || jobMode_ == 4)) {
            tab = 2;
        }
        actions_.selectTabItem(tab);
        if (needTabViewSet) {
            actions_.giveTabViews((ioType_ == 3 || ioType_ == 4) && jobMode_ != 0);
            needTabViewSet = false;
        }
        if (replacementParts_) {
            actions_.setTab2Button();
        }
    } else {
        actions_.putSimpleStatusIntoBox();
    }
    // Without status tab is 0, so a stored 2 differs and stm_setTabInfo(0) runs; the next update
    // with status then finds saveTabInfo 0 and takes the simple status back out of the box.
    if (actions_.settingsTab() != tab) {
        stm_setTabInfo(tab);
    }
}

}  // namespace statora
