#pragma once
// The tiling mark panes' sheet for a mark's name or a line's user text: a
// field of at most 32 bytes that puts back its text when an edit leaves it
// empty, and OK and Cancel. OK stays disabled while the text is blank.
// The sheet is window-modal on its parent and ends with return code 128
// (OK) or 129 (Cancel).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/shell/text_fields.h"
#include "platform/ui/view_factory.h"

namespace dialog::markpanes {

class MarkTextSheet final : private platform::ui::Button::Listener, private platform::ui::Window::Listener {
public:
    static constexpr int kOK = 128;
    static constexpr int kCancel = 129;

    struct Result {
        int code = kCancel;
        std::string text;
    };

    // The button titles are the dialog's localized "OK" and "Cancel".
    MarkTextSheet(platform::ui::ViewFactory& views, std::string_view okTitle, std::string_view cancelTitle);
    MarkTextSheet(const MarkTextSheet&) = delete;
    MarkTextSheet& operator=(const MarkTextSheet&) = delete;
    ~MarkTextSheet() override;

    // Shows the sheet on the parent with the text and waits for OK or
    // Cancel; the parent must outlive the call.
    Result run(platform::ui::Window& parent, std::string_view text);

private:
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void windowShouldClose(platform::ui::Window& sender) override;
    // aSheetText: OK only for a text that is not blank.
    void aSheetText();

    platform::ui::ViewFactory& views_;
    shell::PDEStringTextField iSheetText;
    std::unique_ptr<platform::ui::Button> iSheetOkButton;
    std::unique_ptr<platform::ui::Button> iSheetChancelButton;
    std::unique_ptr<platform::ui::Window> iSheetDialog;
};

}  // namespace dialog::markpanes
