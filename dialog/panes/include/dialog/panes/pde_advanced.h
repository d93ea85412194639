#pragma once
// PDEAdvanced: the first sheet of the basic pane's inner tab view, with the
// print-quality and finishing settings the basic pane has no room for:
// printing mode, halftone, colour mode, resolution improvement, toner save,
// LUT output rate, mirror, web smoothing, staple position, dot correction
// (a check box or a level popup), text printed black, panel priority and
// character clear. Rows come and go by printer model and by the other
// settings; a staple position is checked against the paper size and the
// output tray, with alerts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"

namespace dialog::model {
class TabrixAccess;
}

namespace dialog::panes {

class PDEAdvanced final : public PDEUIManager,
                          private ui::Popup::Listener,
                          private ui::RadioGroup::Listener,
                          private ui::CheckBox::Listener {
public:
    // initWithUIManager: the sheet over the tab view (which must outlive
    // it), its layout loaded.
    explicit PDEAdvanced(PDETabView& tabView);

    std::string getNibName() const override { return "PDEAdvanced"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;

    // The staple checks: 1 when stapling was turned off.
    int32_t checkStapleMode(const Choice& position);
    int32_t checkStaplePaperSize();
    int32_t checkStapleStacker();

    // The layout's outlets; a control the layout lacks stays null.
    struct Outlets {
        std::unique_ptr<ui::Label> iColorModeTitle, iPrintingModeTitle, iHalftoneTitle, iStaplePosTitle,
            iDotCorrectionMultiTitle, iCharacterClearTitle;
        std::unique_ptr<ui::RadioGroup> iColorMode;
        std::unique_ptr<ui::Popup> iPrintingMode, iHalftone, iStaplePos, iDotCorrectionMulti, iCharacterClear;
        std::unique_ptr<ui::CheckBox> iUseMXT, iTonerSave, iLUTOutRate, iFlipHorizontal, iWebSmoothing, iDotCorrection,
            iTextPrintedBlack, iPanelPriority;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::RadioGroup::Listener& radioListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }

private:
    void popupChose(ui::Popup& sender) override;
    void radioChose(ui::RadioGroup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void aPrintingMode(const std::string& value);
    void aLutOutRate(bool on);
    void aStaplePos(std::string value);
    void storeAndRefresh(const Choice& choice, std::string_view keyword);
    // The LUT output rate's list when it holds the two values the check
    // box stands for; empty otherwise.
    std::vector<std::string> lutPair();
    void setupDotCorrectionLevels();
    void checkDotCorrectionLevel();
    void updateCheckBox(ui::CheckBox* box, std::string_view keyword);
    void updatePrintingMode();
    void updateMXT();
    void updateTonerSave();
    void updateStaple();
    void updateColorMode();
    void updateScreen();
    void updateLUTOutRate();
    void updateFlipHorizontal();
    void updateWebSmoothing();
    void updateDotCorrection();
    void updatekPDETextPrintedBlack();
    void updateiCharacterClear();
    bool colourSetting();
    bool kindS04() const;
    model::PDEDataManager& settings() { return iTabView.dataManager(); }

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
};

// The interface "PDEAdvanced".
LayoutFunction advancedLayout();

}  // namespace dialog::panes
