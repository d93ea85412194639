// The dialog's alert panel.

#include "dialog/shell/pde_alert.h"

#include <array>
#include <utility>
#include <vector>

namespace dialog::shell {

// The string tables are kept for the button titles. Both panel methods end in runAlertPanel, which
// makes a fresh alert from the factory for each call, so the factory must outlive this object.
PDEAlert::PDEAlert(platform::ui::ViewFactory& views, platform::locale::LocalizedStrings strings)
    : views_(views), iBundle(std::move(strings))
{}

// The code has no effect here. The title becomes the panel's main text and the message its
// informative text.
int64_t PDEAlert::alertPanel(int32_t, int32_t mode, std::string_view title, std::string_view message)
{
    return alertStringPanel(title, message, mode);
}

void PDEAlert::abortAlert()
{
    // Set only while runAlertPanel is waiting; with nested alerts it is the innermost one that is
    // aborted.
    if (iAlert != nullptr) {
        iAlert->abort();
    }
}

int64_t PDEAlert::alertStringPanel(std::string_view message, std::string_view informative, int32_t mode)
{
    // With nothing to say no panel is raised, and 0 is returned.
    if (message.empty() && informative.empty()) {
        return 0;
    }
    // Mode 0 names no button, mode 2 names OK and Cancel, and any other mode OK alone.
    const std::string ok = mode != 0 ? iBundle.lookup("OK Button") : std::string();
    const std::string cancel = mode == 2 ? iBundle.lookup("Cancel Button") : std::string();
    return runAlertPanel(message, informative, ok, "", cancel);
}

int64_t PDEAlert::runAlertPanel(std::string_view message, std::string_view informative, std::string_view defaultButton,
                                std::string_view alternateButton, std::string_view otherButton)
{
    const std::unique_ptr<platform::ui::Alert> alert = views_.alert("Alert");
    if (!alert) {
        return kAlertNotMade;
    }
    platform::ui::AlertContent content;
    content.title = message;
    content.message = informative;
    // Runs parallel to the buttons actually shown, because untitled ones are skipped: with OK and
    // Cancel, button 1 maps to kAlertOther, not kAlertAlternate.
    std::vector<int64_t> results;
    const std::array<std::pair<std::string_view, int64_t>, 3> buttons = {
        {{defaultButton, kAlertDefault}, {alternateButton, kAlertAlternate}, {otherButton, kAlertOther}}};
    for (const auto& [title, result] : buttons) {
        if (!title.empty()) {
            content.buttons.emplace_back(title);
            results.push_back(result);
        }
    }
    if (results.empty()) {
        // Gives a panel without titled buttons one answer, so button 0 counts as the default.
        results.push_back(kAlertDefault);
    }
    // Escape answers the other button (Cancel) when there is one.
    if (!otherButton.empty()) {
        content.cancelButton = static_cast<int>(results.size()) - 1;
    }
    // An alert raised while another runs nests inside it.
    platform::ui::Alert* const outer = std::exchange(iAlert, alert.get());
    const platform::ui::AlertAnswer answer = alert->run(content);
    // Put back before the local alert is destroyed, or abortAlert would reach a dead object.
    iAlert = outer;
    if (answer.button < 0 || static_cast<size_t>(answer.button) >= results.size()) {
        return kAlertNotMade;
    }
    return results[static_cast<size_t>(answer.button)];
}

}  // namespace dialog::shell
