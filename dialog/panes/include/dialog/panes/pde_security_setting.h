#pragma once
// PDESecuritySetting: the security pane, an inner tab view over the
// sub-panes the model's security capabilities call for: the tint-block
// and stamp-mark panes (of the model's mark generation), the header and
// footer pane and the confidential-print pane. Which sub-pane is shown is
// recorded in KlxpageMenuSelect beside the tab view's own pane bit; on a
// tiled-mark model the tiling model follows the mark sub-pane shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"
#include "platform/ui/tab_view.h"

namespace dialog::panes {

// Makes a mark sub-pane over the tab view, of the second (tiled)
// generation or the first; null when it cannot.
using MarkPaneMaker = std::function<std::unique_ptr<PDEUIManager>(PDETabView& tabView, bool secondGeneration)>;

// Where the security pane's mark sub-panes and font families come from. A
// missing maker leaves a placeholder sub-pane in its tab.
struct SecuritySubPanes {
    MarkPaneMaker tintBlock;
    MarkPaneMaker stampMark;
    std::function<std::vector<std::string>()> fontFamilies;
};

// The sub-panes' menu bits.
inline constexpr uint64_t kTintBlockPaneBit = 64;
inline constexpr uint64_t kStampMarkPaneBit = 128;
inline constexpr uint64_t kHeaderFooterPaneBit = 256;
inline constexpr uint64_t kPasswordPaneBit = 512;

class PDESecuritySetting final : public PDEUIManager, private ui::TabView::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it), its interface loaded and, when that worked, its sub-panes built,
    // the first shown and every one set up.
    PDESecuritySetting(PDETabView& tabView, const SecuritySubPanes& subPanes);
    ~PDESecuritySetting() override;

    std::string getNibName() const override { return "PDESecuritySetting"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    // Stores the choice unchecked, then refreshes everything.
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override;

    // Shows the sub-pane at the index: its bit replaces the other
    // sub-panes' bits in KlxpageMenuSelect.
    void setSelectTab(int64_t index);

    size_t subPaneCount() const { return iTabViewItemControl.size(); }
    PDEUIManager* subPane(size_t index) const;
    // The sub-panes' bits as decimal texts, parallel to the sub-panes.
    const std::vector<std::string>& subPaneBits() const { return iTabViewItemIndex; }

    struct Outlets {
        std::unique_ptr<ui::TabView> iItemTab;
    };
    Outlets& outlets() { return o_; }
    ui::TabView::Listener& tabListener() { return *this; }

private:
    void awakeFromNib(const SecuritySubPanes& subPanes);
    void addSubPane(std::unique_ptr<PDEUIManager> pane, uint64_t bit);
    void tabChose(ui::TabView& sender) override;
    int32_t securityMode() const;
    int32_t trustMarkSupportMode() const;

    PDETabView& iTabView;
    Outlets o_;
    std::vector<std::unique_ptr<PDEUIManager>> iTabViewItemControl;
    std::vector<std::string> iTabViewItemIndex;
    std::vector<std::unique_ptr<ui::Box>> blankItems_;  // for sub-panes whose interface failed
};

// A mark sub-pane not built yet: it holds the tab of the pane it stands
// for (its interface name and title) and says that its settings cannot be
// edited here yet.
class MarkPanePlaceholder final : public PDEUIManager {
public:
    MarkPanePlaceholder(PDETabView& tabView, std::string nibName, std::string titleKey);

    std::string getNibName() const override { return nibName_; }
    std::string pdeName() const override;
    std::unique_ptr<ui::Label>& noteOutlet() { return note_; }

private:
    PDETabView& iTabView;
    std::string nibName_;
    std::string titleKey_;
    std::unique_ptr<ui::Label> note_;
};

// The interface "PDESecuritySetting".
LayoutFunction securitySettingLayout();

}  // namespace dialog::panes
