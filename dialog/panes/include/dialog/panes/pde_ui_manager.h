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
#include "dialog/panes/pde_nib_control.h"
#include "dialog/shell/text_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/label.h"
#include "platform/ui/popup.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/stepper.h"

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
    // Starting from a state the caller knows.
    ViewControl(ui::View& view, bool hidden, bool enabled) : view_(view), hidden_(hidden), enabled_(enabled) {}
    bool isHidden() const override { return hidden_; }
    void setHidden(bool hidden) override;
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

private:
    ui::View& view_;
    bool hidden_ = false;
    bool enabled_ = true;
};

class PDEUIManager : public PDENibControl {
public:
    // The choices must outlive the pane.
    explicit PDEUIManager(PaneChoices& choices) : iDataManager(choices) {}
    ~PDEUIManager() override = default;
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
    // Sent by the paper-source constraint's installable rule.
    virtual void InstallableOptionsForPaperSource() {}

    // PDEUtil's settingControl on a view (hide, show, disable, enable);
    // nothing without a view. The state is set whatever the view had.
    static void settingControl(ui::View* view, int32_t mode);

    // Setup family.
    void setupPopupButtonRange(ui::Popup& popup, std::string_view keyword);
    // Item i gets image i; items past the images get none.
    void setupIconPopupButtonRange(ui::Popup& popup, std::string_view keyword, const Icons& icons);
    // The model's own list for the keyword rather than the PPD's.
    void setupStaplePopupButtonRange(ui::Popup& popup, std::string_view keyword);
    void setupRadioButtonRange(ui::RadioGroup& matrix, std::string_view keyword);
    void setupRadioButtonRange2(ui::RadioGroup& matrix, std::string_view keyword);
    void setupNumberSliderRange(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword);
    void setupOffsetSliderRange(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword);
    void setupNumberEditTextRange(shell::PDETextField& text, std::string_view keyword);
    void setupNumberStepperRange(ui::Stepper& stepper, std::string_view keyword);
    // Keeps every choice in the caller's list: one slider position each.
    void setupChoiceSliderRange(ui::Slider& slider, std::vector<std::string>& choiceArray, std::string_view keyword);
    void setupTickMarksSlider(ui::Slider& slider, std::string_view keyword);
    void setupCheckBoxRange(ui::CheckBox& box, std::string_view keyword);
    void setupControlRange(ui::View& control, std::string_view keyword);
    void setupControlTitle(ui::Button& button, std::string_view key);
    // With the flag, a title not ending in ":" gets one.
    void setupTitleString(ui::Label& label, std::string_view keyword, bool colon);
    static void setupStringEditTextRange(shell::PDEStringTextField& text, int64_t length, std::string_view keyword);

    // Constraint family.
    void constraintPopupButton(ui::Popup& popup, std::string_view keyword);
    void constraintPaperSourcePopupButton(ui::Popup& popup, std::string_view keyword,
                                          std::string_view installableKeyword);
    void constraintRadioButton(ui::RadioGroup& matrix, std::string_view keyword);
    void constraintRadioButton2(ui::RadioGroup& matrix, std::string_view keyword)
    {
        constraintRadioButton(matrix, keyword);
    }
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
    static std::string uiValueFromControl(const ui::Slider& slider) { return std::to_string(slider.value()); }
    static std::string uiValueFromControl(const ui::Stepper& stepper) { return std::to_string(stepper.value()); }
    static std::string uiValueFromControl(const shell::PDETextField& text);
    static std::string uiFloatValueFromControl(const shell::PDETextField& text);
    // "" when the slider stands past the list.
    static std::string uiValueFromChoiceSlider(const ui::Slider& slider, const std::vector<std::string>& choiceArray);
    std::string uiValueFromOffsetSlider(const ui::Slider& slider);
    // A text that is no usable offset ("" or "-") comes back as it is.
    std::string uiValueFromOffsetControl(const shell::PDETextField& text);

    // Write family; a missing choice changes nothing.
    static void setUIValueToPopupButton(ui::Popup& popup, const Choice& choice);
    static void setUIValueToRadioButton(ui::RadioGroup& matrix, const Choice& choice);
    static void setUIValueToRadioButton2(ui::RadioGroup& matrix, const Choice& choice)
    {
        setUIValueToRadioButton(matrix, choice);
    }
    static void setUIValueToNumberSlider(ui::Slider& slider, const Choice& choice);
    static void setUIValueToChoiceSlider(ui::Slider& slider, const std::vector<std::string>& choiceArray,
                                         const Choice& choice);
    static void setUIValueToOffsetSlider(ui::Slider& slider, const Choice& choice)
    {
        setUIValueToNumberSlider(slider, choice);
    }
    // A field showing the same number keeps its text ("05" for "5"); an
    // empty field always takes the choice.
    static void setUIValueToEditText(shell::PDETextField& text, const Choice& choice);
    static void setUIStringToEditText(shell::PDEFieldBase& text, const Choice& choice);
    void setUIValueToOffsetText(shell::PDETextField& text, const Choice& choice);
    static void setUIValueToCheckBox(ui::CheckBox& box, const Choice& choice);
    // On exactly when the choice is the second of [off, on] and not the first.
    static void setUIArrayValueToCheckBox(ui::CheckBox& box, const Choice& choice,
                                          const std::vector<std::string>& offOn);

private:
    bool fillPopup(ui::Popup& popup, std::string_view keyword, const Icons* icons);
    static bool fillPopupFrom(ui::Popup& popup, const std::optional<std::vector<std::string>>& choices,
                              const std::optional<std::vector<std::string>>& titles, const Icons* icons);
    void setupDotCorrectionPopup(ui::Popup& popup);
    void rangeSliderSetup(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword,
                          int32_t fieldDivisor);
    void rangeSliderConstraint(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword,
                               int32_t fieldDivisor);
    bool decimalSupport() { return iDataManager.decimalPointSupport() == 1; }

    PaneChoices& iDataManager;
};

}  // namespace dialog::panes
