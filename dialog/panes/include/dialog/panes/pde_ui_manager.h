#pragma once
// The pane base: how every pane of the print dialog binds its controls to
// keywords. The setup family fills a control with a keyword's choices, the
// constraint family enables the control and its items by the choices valid
// now, the read family turns the user's value into a choice string and the
// write family shows a choice. Choice strings travel in the items'
// represented values; offsets are tenths of a millimetre on sliders and
// millimetres in text fields.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/pde_util.h"
#include "dialog/panes/pane_choices.h"
#include "dialog/shell/text_fields.h"
#include "platform/ui/check_box.h"
#include "platform/ui/popup.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/slider.h"

namespace platform::gfx {
class Image;
}

namespace dialog::panes {

namespace ui = platform::ui;
using Choice = std::optional<std::string>;
using Icons = std::vector<std::shared_ptr<const platform::gfx::Image>>;

// A view seen as the utility's control, so that settingControl acts on
// real views. The view must outlive the adapter; the adapter remembers
// what it set, since views are not asked back.
class ViewControl : public model::UtilControl {
public:
    explicit ViewControl(ui::View& view) : view_(view) {}
    bool isHidden() const override { return hidden_; }
    void setHidden(bool hidden) override;
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

private:
    ui::View& view_;
    bool hidden_ = false;
    bool enabled_ = true;
};

class PDEUIManager {
public:
    // The choices must outlive the pane.
    explicit PDEUIManager(PaneChoices& choices) : iDataManager(choices) {}
    virtual ~PDEUIManager() = default;
    PDEUIManager(const PDEUIManager&) = delete;
    PDEUIManager& operator=(const PDEUIManager&) = delete;

    PaneChoices& dataManager() { return iDataManager; }

    // What a pane overrides; the base does nothing and answers 0 or "".
    virtual void cleanUP() {}
    virtual void myAction(const Choice& choice, std::string_view keyword)
    {
        (void)choice;
        (void)keyword;
    }
    virtual int32_t updateUI() { return 0; }
    virtual int32_t setupControlRange() { return 0; }
    virtual std::string pdeName() const { return {}; }
    virtual void addSupportedKeys(std::vector<std::string>& keys) { (void)keys; }
    virtual void setupFontMenu(const std::vector<std::string>& families) { (void)families; }
    virtual std::string getNibName() const { return {}; }
    // Sent by the paper-source constraint's installable rule.
    virtual void InstallableOptionsForPaperSource() {}

    // Setup family.
    void setupPopupButtonRange(ui::Popup& popup, std::string_view keyword);
    // Item i gets image i; items past the images get none.
    void setupIconPopupButtonRange(ui::Popup& popup, std::string_view keyword, const Icons& icons);
    void setupRadioButtonRange(ui::RadioGroup& matrix, std::string_view keyword);
    void setupRadioButtonRange2(ui::RadioGroup& matrix, std::string_view keyword);
    void setupNumberSliderRange(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword);
    void setupOffsetSliderRange(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword);
    void setupCheckBoxRange(ui::CheckBox& box, std::string_view keyword);
    void setupControlRange(ui::View& control, std::string_view keyword);

    // Constraint family.
    void constraintPopupButton(ui::Popup& popup, std::string_view keyword);
    void constraintPaperSourcePopupButton(ui::Popup& popup, std::string_view keyword,
                                          std::string_view installableKeyword);
    void constraintRadioButton(ui::RadioGroup& matrix, std::string_view keyword);
    void constraintNumberSlider(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword);
    void constraintOffsetSlider(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword);
    void constraintCheckBox(ui::CheckBox& box, std::string_view keyword);
    void InstallableOptionsPopupButtonRange(ui::Popup& popup, std::string_view keyword);
    void InstallableOptionsCheckBox(ui::CheckBox& box, std::string_view keyword);

    // Read family.
    static std::string uiValueFromPopupButton(const ui::Popup& popup) { return popup.selectedRepresented(); }
    static std::string uiValueFromRadioButton(const ui::RadioGroup& matrix) { return matrix.selectedRepresented(); }
    static std::string uiValueFromCheckBox(const ui::CheckBox& box) { return box.isChecked() ? "1" : "0"; }
    static std::string uiValueFromTextFieldControl(const shell::PDETextField& text) { return text.stringValue(); }
    std::string uiValueFromOffsetSlider(const ui::Slider& slider);
    // A text that is no usable offset ("" or "-") comes back as it is.
    std::string uiValueFromOffsetControl(const shell::PDETextField& text);

    // Write family; a missing choice changes nothing.
    static void setUIValueToPopupButton(ui::Popup& popup, const Choice& choice);
    static void setUIValueToRadioButton(ui::RadioGroup& matrix, const Choice& choice);
    static void setUIValueToNumberSlider(ui::Slider& slider, const Choice& choice);
    static void setUIValueToOffsetSlider(ui::Slider& slider, const Choice& choice)
    {
        setUIValueToNumberSlider(slider, choice);
    }
    // A field showing the same number keeps its text ("05" for "5").
    static void setUIValueToEditText(shell::PDETextField& text, const Choice& choice);
    static void setUIStringToEditText(shell::PDETextField& text, const Choice& choice);
    void setUIValueToOffsetText(shell::PDETextField& text, const Choice& choice);
    static void setUIValueToCheckBox(ui::CheckBox& box, const Choice& choice);
    // On exactly when the choice is the second of [off, on] and not the first.
    static void setUIArrayValueToCheckBox(ui::CheckBox& box, const Choice& choice,
                                          const std::vector<std::string>& offOn);

private:
    bool fillPopup(ui::Popup& popup, std::string_view keyword, const Icons* icons);
    void setupDotCorrectionPopup(ui::Popup& popup);
    void rangeSliderSetup(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword,
                          int32_t fieldDivisor);
    void rangeSliderConstraint(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword,
                               int32_t fieldDivisor);
    bool decimalSupport() { return iDataManager.decimalPointSupport() == 1; }

    PaneChoices& iDataManager;
};

}  // namespace dialog::panes
