#pragma once
// The notice settings' poll-interval dialog: a typed value and a stepper
// kept within the connection's range.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/locale/localized_strings.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/stepper.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/window.h"

namespace statora {

struct STM_IntervalRange {
    int16_t iMin = 15;
    int16_t iMax = 60;
    int16_t iDefaultInterval = 15;
};

// I/O type 1 (USB) 6 to 60 s with the model's local default; every other
// type 15 to 60 s with its network default.
STM_IntervalRange stm_intervalRange(int32_t ioType, int16_t localDefault, int16_t networkDefault);
// A stored -1 (not set) shows the default.
int16_t stm_shownInterval(int16_t stored, int16_t defaultInterval);
// A typed interval: a whole decimal number, blanks around allowed.
std::optional<int32_t> stm_typedInterval(std::string_view text);

class STM_IntervalDialog : private platform::ui::Window::Listener,
                           private platform::ui::Button::Listener,
                           private platform::ui::Stepper::Listener,
                           private platform::ui::TextField::Listener {
public:
    static constexpr int kIntervalOK = 128;
    static constexpr int kIntervalCancel = 129;

    // `beep` sounds the system's alert sound.
    STM_IntervalDialog(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                       platform::ui::Window* parent, std::function<void()> beep);
    ~STM_IntervalDialog() override;
    STM_IntervalDialog(const STM_IntervalDialog&) = delete;
    STM_IntervalDialog& operator=(const STM_IntervalDialog&) = delete;

    // Runs the dialog application-modal from `interval`; answers the
    // interval chosen, or `interval` when cancelled.
    int16_t stm_setInterval(int16_t interval, const STM_IntervalRange& range);

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void stepperStepped(platform::ui::Stepper& sender) override;
    void textCommitted(platform::ui::TextField& sender) override;

    void stm_editStepper();
    // 1 when the typed value is in range; else the field shows the nearer
    // bound (the minimum for text that is no number) and 0 is answered.
    int stm_checkValue();
    void stm_intervalOK();
    void stm_intervalDefault();

    std::function<void()> beep_;
    std::unique_ptr<platform::ui::Window> iIntervalWin;
    std::unique_ptr<platform::ui::Label> caption_;
    std::unique_ptr<platform::ui::TextField> iVal;
    std::unique_ptr<platform::ui::Stepper> iStepper;
    std::unique_ptr<platform::ui::Button> okButton_;
    std::unique_ptr<platform::ui::Button> cancelButton_;
    std::unique_ptr<platform::ui::Button> defaultButton_;
    STM_IntervalRange range_;
    int16_t iInterval = 0;
    int16_t iIntervalTemp = 0;
};

}  // namespace statora
