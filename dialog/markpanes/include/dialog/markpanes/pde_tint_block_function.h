#pragma once
// PDETintBlockFunction: the first-generation trust-mark (tint block) pane.
// A check box switches the mark on; pop-ups choose its hidden string,
// colour and alignment. The pane keeps nothing of its own: every change is
// a choice of a settings keyword, and each refresh records for the filter
// which localization of the model's pattern resources the dialog uses.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/markpanes/mark_pane_host.h"
#include "dialog/panes/pde_ui_manager.h"

namespace dialog::markpanes {

namespace ui = platform::ui;
using panes::Choice;

// The pattern bundle's localization for the printer and pattern name; ""
// when none suits. The plug-in answers through the resource library.
using LocaleFolderName = std::function<std::string(int32_t printerID, const std::string& patternName)>;

class PDETintBlockFunction final : public panes::PDEUIManager,
                                   private ui::Popup::Listener,
                                   private ui::CheckBox::Listener {
public:
    // initWithUIManager: the pane over the host (which must outlive it),
    // its interface loaded and, when that worked, set up and refreshed.
    PDETintBlockFunction(MarkPaneHost& host, LocaleFolderName localeFolder);

    std::string getNibName() const override { return "PDETintBlockFunction"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}

    void updateTintBlockMode();
    void updateTrustMarkColor();
    void updateTintBlockAlignment();
    // The display text of the paper source that is the model's feeder tray.
    std::string getTryName();

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iTintBlockMode;
        std::unique_ptr<ui::Popup> iTintBlockString, iTintBlockColor, iTintBlockAlignment;
        std::unique_ptr<ui::Label> iTintBlockStringTitle, iTintBlockColorTitle, iTintBlockAlignmentTitle;
    };
    Outlets& outlets() { return o_; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }

private:
    void popupChose(ui::Popup& sender) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void aTintBlockMode();
    bool colorPrinter();
    bool markOn() const { return o_.iTintBlockMode->isChecked(); }
    bool colorMode();

    MarkPaneHost& iTabView;
    LocaleFolderName localeFolder_;
    Outlets o_;
};

// The display text of the paper source that is the model's feeder tray; ""
// without one.
std::string feederTrayName(model::PDEDataManager& settings);

// The interface "PDETintBlockFunction".
panes::LayoutFunction tintBlockFunctionLayout();

}  // namespace dialog::markpanes
