// The dialog's number, name and mark-text fields.

#include "dialog/shell/text_fields.h"

#include <charconv>

#include "dialog/model/pde_util.h"

namespace dialog::shell {

namespace {

// A number written back as the field shows numbers: no exponent, no
// trailing zeros, no negative zero.
std::string numberText(double value)
{
    // Room for a float in fixed notation: the largest has 39 digits, and the smallest need fewer
    // than 60 characters.
    char buffer[64];
    // Narrowing to float before the shortest-form conversion drops the tail a double would show:
    // 0.1 + 0.2 gives 0.3, not 0.30000000000000004.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
    std::string text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
    return text == "-0" ? std::string("0") : text;
}

}  // namespace

void PDEFieldBase::textChanged(platform::ui::TextField&)
{
    sendAction();
}

// An action is optional; without one, changes and commits go unreported.
void PDEFieldBase::sendAction() const
{
    if (action_) {
        action_();
    }
}

PDETextField::PDETextField(platform::ui::ViewFactory& views, std::string name, bool secure)
{
    if (secure) {
        view_ = views.secureField(std::move(name), *this);
    } else {
        view_ = views.textField(std::move(name), *this);
    }
    // The editor captures this, so the field must keep its address for as long as the view can
    // call it.
    view_->setInputEditor([this](std::string_view text) { return iIntegerFormatter.isPartialStringValid(text); });
}

void PDETextField::setDecimalPointSupport(bool support)
{
    // The flag is held twice, here for the end of an edit and in the formatter for typing, so both
    // must change together.
    decimalPointSupport = support;
    iIntegerFormatter.setDecimalPointSupport(support);
}

void PDETextField::textShouldEndEditing()
{
    std::string text = numberText(textFloatValue(view_->text()));
    if (text.empty() || text == "-") {
        text = "0";
    } else if (decimalPointSupport && text.back() == '.') {
        text = std::to_string(model::choiceInteger(text));
    }
    view_->setText(text);
}

void PDETextField::textCommitted(platform::ui::TextField&)
{
    // Normalise first, so that the action reads the final text and not a half-typed one such as
    // "3.".
    textShouldEndEditing();
    sendAction();
}

PDEStringTextField::PDEStringTextField(platform::ui::ViewFactory& views, std::string name)
{
    view_ = views.textField(std::move(name), *this);
    view_->setInputEditor([this](std::string_view text) { return iPDEStringFormatter.isPartialStringValid(text); });
}

void PDEStringTextField::setMaxLength(int64_t length)
{
    // The limit works while typing, through the formatter, and again when the edit ends, where it
    // is narrowed to int32_t and so must fit one.
    mMaxLength = length;
    iPDEStringFormatter.setLength(length);
}

void PDEStringTextField::setStringValue(std::string_view text)
{
    view_->setText(text);
    // Keeps a copy for the next edit to fall back on if the user empties the field.
    before_ = text;
}

void PDEStringTextField::textShouldBeginEditing()
{
    if (iNotInputText) {
        // The first change arrives after the view's text has already altered, so the old text has
        // to come from before_.
        changeStr = before_;
    }
}

void PDEStringTextField::textShouldEndEditing()
{
    const std::string text = view_->text();
    // An emptied field takes its old text back only with iNotInputText set and a text saved;
    // otherwise the text is cut to the limit.
    if (model::PDEUtil::getStringLength(text) == 0 && iNotInputText && changeStr) {
        view_->setText(*changeStr);
    } else {
        view_->setText(model::PDEUtil::getStringLengthString(text, static_cast<int32_t>(mMaxLength)));
    }
    if (iNotInputText) {
        changeStr.reset();
    }
    // Read back from the view, so that the next edit starts from the restored or cut text.
    before_ = view_->text();
}

void PDEStringTextField::textChanged(platform::ui::TextField&)
{
    // The first change since the last commit counts as the start of an edit; later keystrokes must
    // not overwrite the saved text.
    if (!editing_) {
        editing_ = true;
        textShouldBeginEditing();
    }
    sendAction();
}

void PDEStringTextField::textCommitted(platform::ui::TextField&)
{
    editing_ = false;
    textShouldEndEditing();
    sendAction();
}

PDEStampMarkTextField::PDEStampMarkTextField(platform::ui::ViewFactory& views, std::string name)
{
    view_ = views.textField(std::move(name), *this);
    view_->setInputEditor([this](std::string_view text) { return iFormatter.isPartialStringValid(text); });
}

void PDEStampMarkTextField::textCommitted(platform::ui::TextField&)
{
    // The text stays as typed; a commit only reports it.
    sendAction();
}

}  // namespace dialog::shell
