#pragma once
// PDEExtendedSetting: the pane of settings the dialog also keeps per
// printer in the printer information: print position offsets (front and
// back), panel priority, automatic colour detection, monochrome priority,
// page protect, paper size check, blank-page skipping, coated paper,
// automatic continue, memory protect, data compression and density. Every
// change is copied into the printer information through the hub; the
// default button puts them all back. Its interface is one of five layouts
// chosen by printer kind; a control a layout lacks is absent and every
// operation on it does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"

namespace dialog::panes {

class PDEExtendedSetting final : public PDEUIManager,
                                 private ui::CheckBox::Listener,
                                 private ui::Slider::Listener,
                                 private ui::Popup::Listener,
                                 private ui::Button::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it), its layout loaded and, when that worked, set up and refreshed.
    explicit PDEExtendedSetting(PDETabView& tabView);

    std::string getNibName() const override;
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}

    // The typing guard: set while the user types an offset into a box.
    bool isTextInput() const { return textInput; }

    // One offset: slider in tenths, box in millimetres; the back offsets
    // also have a unit label and a title.
    struct Offset {
        std::unique_ptr<ui::Slider> slider;
        std::unique_ptr<shell::PDETextField> text;
        std::unique_ptr<ui::Label> unit;
        std::unique_ptr<ui::Label> title;
    };
    // The layout's outlets; the layout functions fill what their layout
    // holds. Note the crossed names: iAutoDiscrim edits automatic continue
    // and iColorMonoAuto automatic colour detection.
    struct Outlets {
        std::unique_ptr<ui::CheckBox> iPanelPriority;
        std::unique_ptr<ui::Box> iOffsetBox;
        Offset top, left, backTop, backLeft;
        std::unique_ptr<ui::CheckBox> iAddCoated, iAutoDiscrim, iAvoidMemory, iColorMonoAuto, iMonoPriority,
            iPageProtect, iPaperSizeFree, iSkipBlankPage;
        std::unique_ptr<ui::Popup> iDataCompressForm, iDensityLeve;
        std::unique_ptr<ui::Label> iDataCompressFormTitle, iDensityLevelTitle;
        std::unique_ptr<ui::Button> iDefaultButton;
        // Labels that only stand in the layout (front titles and units).
        std::vector<std::unique_ptr<ui::View>> decoration;
    };
    Outlets& outlets() { return o_; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::Slider::Listener& sliderListener() { return *this; }
    ui::Popup::Listener& popupListener() { return *this; }
    ui::Button::Listener& buttonListener() { return *this; }
    // Wires the box's typing to its offset's action.
    void bindOffsetText(Offset& offset);

    void updatePanelPriority();
    void updateMonoPriority();

private:
    struct ModelFacts;
    ModelFacts facts() const;
    void awakeFromNib();
    void checkBoxToggled(ui::CheckBox& sender) override;
    void sliderMoved(ui::Slider& sender) override;
    void popupChose(ui::Popup& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void offsetTyped(Offset& offset);
    void storeDirectly(std::string_view choice, std::string_view keyword);
    void updateOffset(Offset& offset, std::string_view keyword);
    void updateCheckBox(ui::CheckBox* box, std::string_view keyword);
    void updatePopup(ui::Popup* popup, std::string_view keyword);
    Offset* offsetOf(const ui::Slider& slider);

    PDETabView& iTabView;
    Outlets o_;
    bool textInput = false;
};

// The five layouts, by name ("PDEExtendedSetting01" to "05").
void addExtendedSettingLayouts(LayoutTable& layouts);

}  // namespace dialog::panes
