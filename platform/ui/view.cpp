// Names of modifier keys.

#include "platform/ui/view.h"

namespace platform::ui {

std::string modifiersText(Modifiers modifiers)
{
    static constexpr struct {
        Modifier modifier;
        const char* name;
    } kNames[] = {
        {Modifier::Shift, "Shift"}, {Modifier::Control, "Ctrl"}, {Modifier::Alt, "Alt"}, {Modifier::Meta, "Meta"}};
    std::string text;
    for (const auto& n : kNames) {
        if (modifiers.has(n.modifier)) {
            if (!text.empty()) {
                text += '+';
            }
            text += n.name;
        }
    }
    return text;
}

}  // namespace platform::ui
