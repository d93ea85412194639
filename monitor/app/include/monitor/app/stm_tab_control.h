#pragma once
// The details window's tabs: which tab shows, the no-status box that
// replaces them while no status is available, and the tab number kept in
// the settings (1 to 3; 0 is never stored).

#include <cstdint>

namespace statora {

class STM_TabActions {
public:
    virtual ~STM_TabActions() = default;
    virtual int16_t settingsTab() const = 0;
    virtual void storeSettingsTab(int16_t tab) = 0;
    // The tab view with a status, else the no-status box.
    virtual void showTabView(bool statusAvailable) = 0;
    virtual void takeSimpleStatusOutOfBox() = 0;
    virtual void putSimpleStatusIntoBox() = 0;
    // Selects the item "1" to "3"; a real change reaches stm_setTabInfo
    // through the tab view's selection.
    virtual void selectTabItem(int16_t tab) = 0;
    // The items receive their views (the jobs view only where given).
    virtual void giveTabViews(bool jobsView) = 0;
    virtual void setTab2Button() = 0;
};

class STM_TabControl {
public:
    // saveTabInfo starts at the settings' tab.
    STM_TabControl(STM_TabActions& actions, int32_t ioType, int32_t jobMode, bool replacementParts)
        : actions_(actions), ioType_(ioType), jobMode_(jobMode), replacementParts_(replacementParts),
          saveTabInfo(actions.settingsTab())
    {}

    void stm_setTabInfo(int16_t tab);
    // 1 while the no-status box shows, else the settings' tab.
    int16_t stm_tabNumber() const { return saveTabInfo == 0 ? 1 : actions_.settingsTab(); }
    void stm_updateTabView(bool statusAvailable);

    int16_t stm_saveTabInfo() const { return saveTabInfo; }
    // The tab changed since the last call: the views want a refresh.
    bool takeNeedTabChange()
    {
        const bool change = needTabChange;
        needTabChange = false;
        return change;
    }

private:
    STM_TabActions& actions_;
    int32_t ioType_;
    int32_t jobMode_;
    bool replacementParts_;
    int16_t saveTabInfo;
    bool needTabChange = false;
    bool needTabViewSet = true;
};

}  // namespace statora
