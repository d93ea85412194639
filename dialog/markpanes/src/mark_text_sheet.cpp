// The tiling mark panes' name and user-text sheet.

#include "dialog/markpanes/mark_text_sheet.h"

#include <algorithm>

#include "platform/ui/layout.h"

namespace dialog::markpanes {
namespace {

// Runs a modal sheet with one text field and returns the button's code together with the text. The
// controls are made once and live as long as the object, while the window is made anew for each
// run. Every edit goes through aSheetText, which keeps OK disabled while the text is blank.
constexpr int64_t kMaxTextBytes = 32;

// Space and the control characters from tab to carriage return count as blank, and so does an
// empty text.
bool blank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

MarkTextSheet::MarkTextSheet(platform::ui::ViewFactory& views, std::string_view okTitle, std::string_view cancelTitle)
    : views_(views), iSheetText(views, "SheetText"), iSheetOkButton(views.button("SheetOkButton", *this)),
      iSheetChancelButton(views.button("SheetChancelButton", *this))
{
    iSheetText.setMaxLength(kMaxTextBytes);
    iSheetText.setNotInputText(true);
    iSheetText.setAction([this] { aSheetText(); });
    iSheetOkButton->setTitle(okTitle);
    iSheetChancelButton->setTitle(cancelTitle);
}

MarkTextSheet::~MarkTextSheet() = default;

MarkTextSheet::Result MarkTextSheet::run(platform::ui::Window& parent, std::string_view text)
{
    iSheetDialog = views_.window("SheetDialog", platform::ui::WindowKind::Sheet, *this, &parent);
    iSheetDialog->setContent(platform::ui::column({
        iSheetText.view(),
        platform::ui::row({platform::ui::stretch(), *iSheetChancelButton, *iSheetOkButton}),
    }));
    iSheetDialog->setDefaultButton(iSheetOkButton.get());
    iSheetDialog->setCancelButton(iSheetChancelButton.get());
    iSheetText.setStringValue(text);
    // Sets the OK button for the starting text, before the user has typed anything.
    aSheetText();
    Result result;
    result.code = iSheetDialog->runModal();
    // The text is returned after a cancel too, so callers must check the code before using it.
    result.text = iSheetText.stringValue();
    iSheetDialog->hide();
    iSheetDialog.reset();
    return result;
}

void MarkTextSheet::aSheetText()
{
    iSheetOkButton->setEnabled(!blank(iSheetText.stringValue()));
}

void MarkTextSheet::buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers)
{
    // The buttons outlive the window, so a press counts only while a sheet exists.
    if (iSheetDialog) {
        iSheetDialog->endModal(&sender == iSheetOkButton.get() ? kOK : kCancel);
    }
}

void MarkTextSheet::windowShouldClose(platform::ui::Window& sender)
{
    sender.endModal(kCancel);
}

}  // namespace dialog::markpanes
