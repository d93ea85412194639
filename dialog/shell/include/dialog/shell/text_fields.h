#pragma once
// The dialog's text fields over a view of the user-interface layer: a
// number field, a byte-limited name field and the mark-text field, each
// with its formatter installed as the view's input editor. Every accepted
// keystroke and the end of an edit send the field's action.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dialog/shell/formatters.h"
#include "platform/ui/view_factory.h"

namespace dialog::shell {

// The base of the three: the view, its action and the view's events.
class PDEFieldBase : public platform::ui::TextField::Listener {
public:
    using Action = std::function<void()>;

    ~PDEFieldBase() override = default;
    PDEFieldBase(const PDEFieldBase&) = delete;
    PDEFieldBase& operator=(const PDEFieldBase&) = delete;

    platform::ui::TextField& view() { return *view_; }
    // The action is sent after every accepted keystroke and each end of
    // editing; nullptr sends nothing.
    void setAction(Action action) { action_ = std::move(action); }
    std::string stringValue() const { return view_->text(); }
    virtual void setStringValue(std::string_view text) { view_->setText(text); }

protected:
    // The derived field makes its view, since the view needs it whole as
    // its listener.
    PDEFieldBase() = default;
    void textChanged(platform::ui::TextField& sender) override;
    void sendAction() const;

    std::unique_ptr<platform::ui::TextField> view_;
    Action action_;
};

// A number field (or, on a secure view, a numeric password field).
class PDETextField : public PDEFieldBase {
public:
    // A plain field, or a secure one for passwords; the formatter has its
    // defaults and no decimal support.
    PDETextField(platform::ui::ViewFactory& views, std::string name, bool secure = false);

    void setDecimalPointSupport(bool support);
    PDEIntegerFormatter& formatter() { return iIntegerFormatter; }

    // Normalises the text at the end of an edit: the number written anew,
    // "" and "-" as 0, a trailing point dropped.
    void textShouldEndEditing();

private:
    void textCommitted(platform::ui::TextField& sender) override;

    bool decimalPointSupport = false;
    PDEIntegerFormatter iIntegerFormatter;
};

// A numeric password field: a secure view, so the text is never shown or
// recorded in clear, with its own number formatter; every accepted
// keystroke sends the action, so the pane stores the password as typed.
class PDEPasswordTextField : public PDETextField {
public:
    PDEPasswordTextField(platform::ui::ViewFactory& views, std::string name)
        : PDETextField(views, std::move(name), true)
    {}

    // Characters at most.
    void setMaxLength(int64_t length) { formatter().setLength(length); }

private:
    // The text stays as typed: a password is no number ("0815").
    void textCommitted(platform::ui::TextField&) override { sendAction(); }
};

// A name field limited in bytes.
class PDEStringTextField : public PDEFieldBase {
public:
    PDEStringTextField(platform::ui::ViewFactory& views, std::string name);

    // The byte limit, at the end of editing and per keystroke. A field
    // without one ends every edit empty.
    void setMaxLength(int64_t length);
    // When set, an edit that leaves the field empty puts back the text it
    // had when the edit began.
    void setNotInputText(bool flag) { iNotInputText = flag; }
    void setChangeStr(std::string_view text) { iPDEStringFormatter.setChangeStr(text); }
    const std::string& getChangeStr() const { return iPDEStringFormatter.getChangeStr(); }
    PDEStringFormatter& formatter() { return iPDEStringFormatter; }
    void setStringValue(std::string_view text) override;

    // Keeps the text the field had before the edit (with not-input-text).
    void textShouldBeginEditing();
    void textShouldEndEditing();

private:
    void textChanged(platform::ui::TextField& sender) override;
    void textCommitted(platform::ui::TextField& sender) override;

    PDEStringFormatter iPDEStringFormatter;
    int64_t mMaxLength = 0;
    std::optional<std::string> changeStr;
    bool iNotInputText = false;
    bool editing_ = false;
    std::string before_;  // the text when no edit runs
};

// The stamp-mark text: any text, no limit.
class PDEStampMarkTextField : public PDEFieldBase {
public:
    PDEStampMarkTextField(platform::ui::ViewFactory& views, std::string name);

private:
    void textCommitted(platform::ui::TextField& sender) override;

    PDEStringFormatter iFormatter;
};

}  // namespace dialog::shell
