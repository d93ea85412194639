#pragma once
// PDEBasicSetting: the first pane of the tab view, with a job's everyday
// settings (paper source, paper type, output tray with mail bins, output
// direction, manual feed, tray shift, resolution, preset colour, duplex
// and binding position) and a tab view of its own for its sub-panes. Its
// work is the web of rules between paper source, type and size and the
// output tray: a change the printer cannot carry out is refused or turned
// into one it can, with an alert that says so.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"

namespace dialog::model {
class TabrixAccess;
}

namespace dialog::panes {

// The basic pane's sub-panes: the advanced settings, and on duplex models
// the duplex settings. A missing maker makes no sub-pane.
struct SubPaneRegistry {
    PaneMaker advanced;
    PaneMaker duplex;
};

class PDEBasicSetting final : public PDEUIManager,
                              private ui::Popup::Listener,
                              private ui::CheckBox::Listener,
                              private ui::TabView::Listener {
public:
    // initWithUIManager: the pane over the tab view (which, like the
    // registry, must outlive it); its interface loaded and, when that
    // worked, built.
    PDEBasicSetting(PDETabView& tabView, const SubPaneRegistry& subPanes);
    ~PDEBasicSetting() override;

    std::string getNibName() const override { return "PDEBasicSetting"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override;
    void InstallableOptionsForPaperSource() override;

    // The rules; each takes the proposed choice.
    bool checkPaperSource(const Choice& source);
    bool checkControllPaperTypeFromFeeder(const Choice& source);
    bool checkPaperType(const Choice& type);
    bool longPaperCheck(const Choice& source);
    bool checkManualDplexOutputTray(const Choice& tray);
    bool checkOutputTray(const Choice& tray, bool alertFlag);
    void checkOutputTrayForPaperType(const Choice& type);
    void updatePaperType();
    void updateOutputTray();
    void updateShift();
    // Output direction.
    bool checkOutputDirectionMenu(const Choice& direction, bool alertMode);
    bool updateOutputDirectionMenu(const Choice& direction, bool alertMode);
    static bool checkOutputDirectionMode(const Choice& direction);
    bool checkOutputDirectionMode2(const Choice& direction);
    bool checkOutputDirectionSeparateModeByPaperSize(const Choice& direction, const Choice& size);
    bool checkOutputDirectionLEFCassette2PaperSize(const Choice& direction, const Choice& size, int64_t source);
    bool checkPaperTypeAndSeparateMode(const Choice& type);
    void alertOutputDirectionForPaperSize(const Choice& direction);
    void alertOutputDirectionLEFForPaperSize(const Choice& direction);
    void updateOutputDirection();
    std::vector<std::string> getOutputDirectionImageFiles();
    // Files that do not load give no image.
    Icons getOutputDirectionImages();

    // Duplex, booklet, binding position and manual feed.
    bool checkBookletCheck(const Choice& value);
    bool checkDuplexPaperSize(const Choice& size);
    bool checkDuplexPaperType(const Choice& type);
    bool checkDuplexStacker();
    bool checkManualFeedManualDplex();
    void updateDuplexSetting();
    void checkDuplicateLocation();
    void updateManualFeedMode();
    void updateManualFeedAllPage();

    // Resolution and preset colour mode.
    bool checkResolutionMode();
    bool checkResolutionPaperType(const Choice& type);
    bool resolutionModeColor();
    bool resolutionModeMono();
    bool checkResolutionModeFromPaperSize();
    bool checkResolutionModeFromPaperType();
    bool checkMoreFineSupportFromColorOverseas();
    void updateResolution();
    std::string getImageAdjustValue();
    void updatePresetMenu();

    // Display texts of the feeder's paper source and of a resolution.
    std::string getTryName();
    std::string getResolutionName(std::string_view resolution);

    size_t subPaneCount() const { return iTabViewItemControl.size(); }

    struct Outlets {
        std::unique_ptr<ui::Popup> iPaperSource, iPaperType, iOutputTray, iOutputDirection, iResolution, iPresetMenu,
            iBindPos;
        std::unique_ptr<ui::Label> iPaperSourceText, iPaperTypeText, iOutputTrayText, iOutputDirectionText,
            iResolutionTitle, iPresetMenuTitle, iBindTitle;
        std::unique_ptr<ui::CheckBox> iManualFeedMode, iEachPageMode, iTrayShiftMode, iDuplexMode;
        std::unique_ptr<ui::Box> iSeparator;
        std::unique_ptr<ui::TabView> iSubItemTab;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::TabView::Listener& tabListener() { return *this; }

private:
    void awakeFromNib(const SubPaneRegistry& subPanes);
    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void tabChose(ui::TabView&) override {}
    void aPaperSource(const std::string& source);
    void aPaperType(const std::string& type);
    void aOutputTray(const std::string& tray);
    void aOutputDirection(const std::string& direction);
    void aDuplexMode(const std::string& value);
    void aManualFeedMode(const std::string& value);
    void aResolution(const std::string& resolution);
    void aPresetMenu(const std::string& preset);
    // Two or more copies, not collated (the print ticket's values).
    bool uncollatedCopies();
    bool checked(const std::unique_ptr<ui::CheckBox>& box) const { return box && box->isChecked(); }

    model::PDEDataManager& settings() { return iTabView.dataManager(); }
    Choice stored(std::string_view keyword) { return settings().choiceFromKeyword(keyword); }
    void set(std::string_view choice, std::string_view keyword);
    void store(std::string_view choice, std::string_view keyword);
    void refuse() { iTabView.updateUI(); }
    void alert(int32_t code, std::optional<std::string_view> str1 = std::nullopt,
               std::optional<std::string_view> str2 = std::nullopt);
    bool ask(int32_t code, std::string_view str1, std::string_view str2);
    std::string feeder() const;
    bool isChangePaperSourceAlert() const;
    void updateMailbinNo(int index);
    void updateMailbinNo2(int count);
    void retitle(int index, const std::string& number);

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
    std::vector<std::unique_ptr<PDEUIManager>> iTabViewItemControl;
    std::vector<std::unique_ptr<ui::Box>> blankSubItems_;  // for sub-panes whose interface failed
    std::optional<std::string> iLastResolution;
};

// The interface "PDEBasicSetting".
LayoutFunction basicSettingLayout();

}  // namespace dialog::panes
