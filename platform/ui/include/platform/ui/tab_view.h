#pragma once
// Tab views: several panes, one shown at a time, chosen by tabs (or, with
// the tab bar hidden, by the presenter alone).

#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

class TabView : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user chose a tab; selectedTab() tells which.
        virtual void tabChose(TabView& sender) = 0;
    };

    struct Tab {
        std::string title{};
        View* content = nullptr;  // usually a plain box; must outlive its tab
    };

    // Replaces the tabs; the first is shown (none without tabs).
    virtual void setTabs(std::vector<Tab> tabs) = 0;
    // false, changing nothing, for an index out of range.
    virtual bool selectTab(int index) = 0;
    // -1 without tabs.
    virtual int selectedTab() const = 0;
    virtual void setTabEnabled(int index, bool enabled) = 0;
    virtual void setTabBarHidden(bool hidden) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
