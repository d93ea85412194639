#pragma once
// How the settings model shows its numbered alerts: the panel that the
// user-interface layer (PDEAlert) gives the model at creation. The model
// builds the title and the message; the panel shows them modally.

#include <cstdint>
#include <string_view>

namespace dialog::model {

// Alert modes: OK only, or OK and Cancel.
enum AlertMode : int32_t {
    kAlertOK = 1,
    kAlertOKCancel = 2,
};

// The button an alert answers with: 1 for OK (the default button); other
// values are the panel's (Cancel, nothing shown).
inline constexpr int64_t kAlertButtonOK = 1;

class AlertPanel {
public:
    virtual ~AlertPanel() = default;
    // Shows the alert and answers the button pressed. The title is empty
    // when the plug-in has no text for the number; the message is empty when
    // the string framework has none.
    virtual int64_t alertPanel(int32_t alertNumber, int32_t mode, std::string_view title, std::string_view message) = 0;
    // Whether an alert is open now.
    virtual bool isRunAlert() const = 0;
};

}  // namespace dialog::model
