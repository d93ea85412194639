#pragma once
// PDEAlert: the alert panel through which the settings model shows every
// numbered alert, over an alert view of the user-interface layer. Button
// names come from the plug-in's strings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/model/alert_panel.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace dialog::shell {

// What an alert answers: the default (first) button, the alternate
// (second), the other (third), no alert made; 0 as well when nothing was
// shown.
enum AlertResult : int64_t {
    kAlertDefault = 1,
    kAlertAlternate = 0,
    kAlertOther = -1,
    kAlertNotMade = -2,
};

class PDEAlert : public model::AlertPanel {
public:
    // The strings are the plug-in bundle's; the factory makes one alert
    // view per alert shown and must outlive this object.
    PDEAlert(platform::ui::ViewFactory& views, platform::locale::LocalizedStrings strings);

    // The model's entry: the title and message it built, in the mode.
    int64_t alertPanel(int32_t alertNumber, int32_t mode, std::string_view title, std::string_view message) override;
    bool isRunAlert() const override { return iAlert != nullptr; }
    // Ends the open alert with no answer (-2); nothing when none is open.
    void abortAlert();

    // Mode 0 shows the default "OK", mode 1 OK, mode 2 OK and Cancel.
    // Nothing is shown, and 0 answered, when both texts are empty.
    int64_t alertStringPanel(std::string_view message, std::string_view informative, int32_t mode);
    // Shows the alert modally: 1 default, 0 alternate, -1 other, -2 when no
    // alert could be made or the run was aborted. Empty button titles give
    // no button; without any the alert has one OK answering 1.
    int64_t runAlertPanel(std::string_view message, std::string_view informative, std::string_view defaultButton,
                          std::string_view alternateButton, std::string_view otherButton);

private:
    platform::ui::ViewFactory& views_;
    platform::locale::LocalizedStrings iBundle;
    platform::ui::Alert* iAlert = nullptr;  // the one running, if any
};

}  // namespace dialog::shell
