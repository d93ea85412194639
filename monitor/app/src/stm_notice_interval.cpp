// The poll-interval dialog: range, typing and stepping.

#include "monitor/app/stm_notice_interval.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/ui/layout.h"

namespace statora {

namespace ui = platform::ui;

// Type 1 may poll as often as every 6, all others no faster than 15; both stop at 60. The default
// is passed on as given and is not fitted to the limits.
STM_IntervalRange stm_intervalRange(int32_t ioType, int16_t localDefault, int16_t networkDefault)
{
    if (ioType == 1) {
        return {6, 60, localDefault};
    }
    return {15, 60, networkDefault};
}

// A stored -1 means that the default applies. Any other value is returned unchanged, even one
// outside the range.
int16_t stm_shownInterval(int16_t stored, int16_t defaultInterval)
{
    return stored == -1 ? defaultInterval : stored;
}

// Accepts a whole number with spaces around it: " 15 " gives 15, while "15s", "+15", an empty text
// and a number beyond 32 bits give nullopt. Limits are left to the callers.
std::optional<int32_t> stm_typedInterval(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

STM_IntervalDialog::STM_IntervalDialog(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                       ui::Window* parent, std::function<void()> beep)
    : beep_(std::move(beep)), iIntervalWin(views.window("interval", ui::WindowKind::Utility, *this, parent)),
      caption_(views.label("caption")), iVal(views.textField("value", *this)),
      iStepper(views.stepper("stepper", *this)), okButton_(views.button("ok", *this)),
      cancelButton_(views.button("cancel", *this)), defaultButton_(views.button("default", *this))
{
    caption_->setText(strings.lookup("Interval"));
    okButton_->setTitle(strings.lookup("OK"));
    cancelButton_->setTitle(strings.lookup("Cancel"));
    defaultButton_->setTitle(strings.lookup("Default"));
    iStepper->setIncrement(1);
    iIntervalWin->setContent(ui::column({
        ui::row({ui::LayoutItem(caption_), ui::LayoutItem(iVal), ui::LayoutItem(iStepper)}),
        ui::row(
            {ui::LayoutItem(defaultButton_), ui::Stretch{}, ui::LayoutItem(cancelButton_), ui::LayoutItem(okButton_)}),
    }));
    iIntervalWin->setDefaultButton(okButton_.get());
    iIntervalWin->setCancelButton(cancelButton_.get());
}

STM_IntervalDialog::~STM_IntervalDialog() = default;

// Runs the dialog and returns the chosen interval. Only stm_intervalOK changes iInterval, so
// Cancel and closing the window return the value that was passed in.
int16_t STM_IntervalDialog::stm_setInterval(int16_t interval, const STM_IntervalRange& range)
{
    range_ = range;
    iInterval = interval;
    iIntervalTemp = interval;
    iVal->setText(std::to_string(iIntervalTemp));
    // The limits are set on every run because one dialog serves printers with different ranges.
    iStepper->setRange(range_.iMin, range_.iMax);
    iStepper->setValue(iIntervalTemp);
    iIntervalWin->runModal();
    iIntervalWin->hide();
    return iInterval;
}

void STM_IntervalDialog::stm_editStepper()
{
    // A click steps from whatever the user typed.
    const std::optional<int32_t> typed = stm_typedInterval(iVal->text());
    if (!typed) {
        beep_();
    }
    // The stepper's distance from iIntervalTemp is the step. With 20 shown before, 30 typed and
    // the stepper now at 21, the result is 30 + 1 = 31. Unreadable text counts from the minimum.
    // The 64-bit sum cannot overflow on a huge typed number, and clamping comes before the
    // narrowing cast.
    const int64_t wanted = int64_t{typed.value_or(range_.iMin)} + (iStepper->value() - iIntervalTemp);
    iIntervalTemp = static_cast<int16_t>(std::clamp<int64_t>(wanted, range_.iMin, range_.iMax));
    // Stepper and iIntervalTemp must end up equal, or the next click would be measured as more
    // than one step.
    iStepper->setValue(iIntervalTemp);
    iVal->setText(std::to_string(iIntervalTemp));
}

// Returns 1 for a value within the limits. Otherwise it replaces the text and returns 0: with 15
// to 60, 75 becomes 60, while 4 or "abc" becomes 15.
int STM_IntervalDialog::stm_checkValue()
{
    const std::optional<int32_t> typed = stm_typedInterval(iVal->text());
    if (typed && *typed >= range_.iMin && *typed <= range_.iMax) {
        return 1;
    }
    iVal->setText(std::to_string(typed && *typed > range_.iMax ? range_.iMax : range_.iMin));
    return 0;
}

void STM_IntervalDialog::stm_intervalOK()
{
    if (stm_checkValue() != 1) {
        beep_();
        // The dialog stays open with the corrected text, so a second OK accepts it.
        return;
    }
    // The text has just passed the check, so the optional holds a value, and the upper limit keeps
    // it within 16 bits.
    iInterval = static_cast<int16_t>(*stm_typedInterval(iVal->text()));
    iIntervalWin->endModal(kIntervalOK);
}

// Changes only the text. The default takes effect through OK, which reads and checks the field
// like any typed value.
void STM_IntervalDialog::stm_intervalDefault()
{
    iVal->setText(std::to_string(range_.iDefaultInterval));
}

void STM_IntervalDialog::windowShouldClose(ui::Window&)
{
    iIntervalWin->endModal(kIntervalCancel);
}

void STM_IntervalDialog::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == okButton_.get()) {
        stm_intervalOK();
    } else if (&sender == cancelButton_.get()) {
        iIntervalWin->endModal(kIntervalCancel);
    } else if (&sender == defaultButton_.get()) {
        stm_intervalDefault();
    }
}

void STM_IntervalDialog::stepperStepped(ui::Stepper&)
{
    stm_editStepper();
}

// Nothing to do on commit: the field is read when the user steps or presses OK.
void STM_IntervalDialog::textCommitted(ui::TextField&)
{}

}  // namespace statora
