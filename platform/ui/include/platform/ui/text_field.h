#pragma once
// Text fields: one line of text the user edits, with an input checker that
// refuses edits which would make the text invalid.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/view.h"

namespace platform::ui {

// Answers whether the text a user's edit would leave is acceptable (a
// partial entry may be, such as "" or "-" in a number field). Edits it
// refuses do not happen. It judges user edits only; setText is not checked.
using InputChecker = std::function<bool(std::string_view text)>;

// An input editor's answer to the text a user's edit would leave: take it,
// or refuse it and keep the text as it was, or refuse it and show the
// replacement instead. A beep sounds the system's alert sound with it.
struct InputVerdict {
    bool accepted = true;
    std::optional<std::string> replacement{};  // only with accepted false
    bool beep = false;

    static InputVerdict accept() { return {}; }
    static InputVerdict refuse(bool beep) { return {false, std::nullopt, beep}; }
    static InputVerdict replace(std::string text, bool beep) { return {false, std::move(text), beep}; }
};
using InputEditor = std::function<InputVerdict(std::string_view text)>;

class TextField : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user ended an edit: Return, or the field lost the keyboard.
        virtual void textCommitted(TextField& sender) = 0;
        // The user changed the text (each accepted keystroke or paste).
        virtual void textChanged(TextField& sender) { (void)sender; }
    };

    virtual void setText(std::string_view text) = 0;
    virtual std::string text() const = 0;
    // Grey text shown while the field is empty.
    virtual void setPlaceholder(std::string_view text) = 0;
    // A field that is not editable still shows and selects its text.
    virtual void setEditable(bool editable) = 0;
    // nullptr removes the checker.
    virtual void setInputChecker(InputChecker checker) = 0;
    // The editor's form of the checker, for fields that correct what is
    // typed; setting either one removes the other. nullptr removes it.
    virtual void setInputEditor(InputEditor editor) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
