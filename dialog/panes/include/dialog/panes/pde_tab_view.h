#pragma once
// PDETabView: the top pane of the print dialog's panel. A column of menu
// buttons chooses one of the setting panes stacked in a tab view without
// tabs; the page preview stands beside them. The tab view makes the panes
// a model gets through the pane registry, records the pane shown in
// KlxpageMenuSelect, relays refreshes to every pane and the preview, and
// names the help anchor of the pane shown. Panes reach the hub through
// pdeBase.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/panes/pane_choices.h"
#include "dialog/panes/pane_host.h"
#include "dialog/panes/pde_nib_control.h"
#include "dialog/panes/pde_preview.h"
#include "dialog/panes/pde_ui_manager.h"
#include "dialog/panes/tab_view_rules.h"
#include "dialog/shell/pde_base.h"
#include "dialog/shell/quorbel.h"
#include "platform/ui/button.h"
#include "platform/ui/tab_view.h"
#include "platform/ui/view_factory.h"

namespace dialog::panes {

class PDETabView;

// Makes a pane over the tab view (initWithUIManager:); the pane loads its
// own interface. Null when it cannot be made.
using PaneMaker = std::function<std::unique_ptr<PDEUIManager>(PDETabView& tabView)>;
// The panes that are built, by kind; a kind without a maker gets no pane
// and no button.
using PaneRegistry = std::map<PaneKind, PaneMaker>;

// The menu button's rows.
inline constexpr int kMenuButtonRows = 5;
// getSelectTab's answer for a menu row of no pane.
inline constexpr int32_t kNoPane = -1;

class PDETabView final : public PDENibControl,
                         public shell::PanelTabView,
                         public PaneHost,
                         private platform::ui::Button::Listener,
                         private platform::ui::TabView::Listener {
public:
    // What the tab view and its panes are made with; each must outlive
    // the tab view.
    struct Parts {
        platform::ui::ViewFactory& views;
        const LayoutTable& layouts;
        const PaneRegistry& panes;
        PreviewMaker preview;
    };

    // initWithUIManager: the tab view over the hub (which must outlive
    // it), its interface loaded and, when that worked, its panes and
    // preview built. A failed interface leaves a tab view without panes.
    static std::unique_ptr<PDETabView> initWithUIManager(shell::PDEBase& hub, Parts parts);
    ~PDETabView() override;
    PDETabView(const PDETabView&) = delete;
    PDETabView& operator=(const PDETabView&) = delete;

    std::string getNibName() const override { return "PDETabView"; }
    std::string pdeName() const { return "PDEBase"; }
    shell::PDEBase& pdeBase() override { return iPDEBase; }
    model::PDEDataManager& dataManager() override { return iPDEBase.DataManager(); }
    // What panes read their choices through.
    PaneChoices& choices() override { return choices_; }
    platform::ui::ViewFactory& views() override { return parts_.views; }
    const LayoutTable& layouts() const override { return parts_.layouts; }
    platform::ui::Window* window() override { return window_; }

    // The interface's outlets, set by its layout function: one button per
    // menu row, the stacked panes, and the box the preview stands in.
    struct Outlets {
        std::vector<std::unique_ptr<platform::ui::Button>> menuButton;
        std::unique_ptr<platform::ui::TabView> itemTabView;
        std::unique_ptr<platform::ui::Box> itemZero;
        std::unique_ptr<platform::ui::Box> previewArea;
    };
    Outlets& outlets() { return outlets_; }
    platform::ui::Button::Listener& menuListener() { return *this; }
    platform::ui::TabView::Listener& tabListener() { return *this; }

    // The pane list, in pane order, with each pane's bit.
    size_t paneCount() const { return tabViewItemControl.size(); }
    PDEUIManager* pane(size_t index) const;
    const std::vector<uint64_t>& paneBits() const { return tabViewItemSelect; }

    // The pane index of the menu row; kNoPane for a row of no pane.
    int32_t getSelectTab(const platform::ui::Button& row) const;
    void selectTabView(int32_t item);
    void setSelectTab(int64_t paneIndex);
    uint64_t getSelectTab() const;
    // Binds the pane to the menu row and a new tab item; row -1 stands for
    // the pane's position in the pane list.
    void addMenuButtonItem(int32_t row, PDEUIManager& pane);
    PDEUIManager* getMenuButtonObject(int32_t row) const;

    // Stores the choice unchecked, then refreshes everything.
    void myAction(const Choice& choice, std::string_view keyword) override;
    int32_t setupControlRange() override;
    void updateMenuButton() {}
    void updateImagePreview() override;
    void initializeFrameRect() override;
    void shouldHide() override;
    bool isShouldHide() const { return iShouldHide; }
    void setShouldHide(bool hide) override;
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) override;
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) override;
    platform::gfx::Rect getMarkDefRect();
    void checkPaperSizeCode() override;
    void addSupportedKeys(std::vector<std::string>& keys);
    void addSummaryInfo(std::map<std::string, std::string>& summary);
    std::string getHelpFileAnchor() override;
    std::string getHelpFileAnchor2() override;
    void cleanUP();

    // PanelTabView.
    platform::ui::View& getView() override;
    void setWindow(platform::ui::Window* window) override { window_ = window; }
    int32_t updateUI() override;

private:
    PDETabView(shell::PDEBase& hub, Parts parts);
    void awakeFromNib();
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void tabChose(platform::ui::TabView& sender) override;
    int32_t trustMarkSupportMode();

    shell::PDEBase& iPDEBase;
    Parts parts_;
    ModelChoices choices_;
    Outlets outlets_;
    std::unique_ptr<PDEPreview> iImagePreview;
    std::vector<std::unique_ptr<PDEUIManager>> tabViewItemControl;
    std::vector<uint64_t> tabViewItemSelect;
    // The pane bound to each menu row, and the tab items.
    std::vector<PDEUIManager*> rowPanes_;
    std::vector<platform::ui::TabView::Tab> items_;
    std::vector<std::unique_ptr<platform::ui::Box>> blankItems_;  // for panes whose interface failed
    std::unique_ptr<platform::ui::Box> emptyView_;                // the view when the interface failed
    bool iShouldHide = false;
    platform::ui::Window* window_ = nullptr;
};

// The tab view's interface "PDETabView": the menu column, the panes and
// the preview side by side.
LayoutFunction tabViewLayout();

}  // namespace dialog::panes
