#pragma once
// Views: elements that stand in a layout (controls, boxes, tab and table
// views), and the keyboard modifiers that user actions carry.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/element.h"

namespace platform::ui {

// Modifier keys held during a click or named in a shortcut. The original
// desktop's Command key is Control here and its Option key is Alt.
enum class Modifier : uint8_t {
    Shift = 1,
    Control = 2,
    Alt = 4,
    Meta = 8,
};

class Modifiers {
public:
    constexpr Modifiers() = default;
    constexpr Modifiers(Modifier m) : bits_(static_cast<uint8_t>(m)) {}  // a single modifier is a set
    constexpr Modifiers operator|(Modifiers other) const { return Modifiers(uint8_t(bits_ | other.bits_)); }
    constexpr bool has(Modifier m) const { return (bits_ & static_cast<uint8_t>(m)) != 0; }
    constexpr bool none() const { return bits_ == 0; }
    constexpr uint8_t bits() const { return bits_; }
    constexpr bool operator==(const Modifiers&) const = default;

private:
    constexpr explicit Modifiers(uint8_t bits) : bits_(bits) {}
    uint8_t bits_ = 0;
};

constexpr Modifiers operator|(Modifier a, Modifier b)
{
    return Modifiers(a) | Modifiers(b);
}

// "Shift+Alt" style text, empty for none; for logs.
std::string modifiersText(Modifiers modifiers);

// A view that a layout places. Setting state from the presenter never
// reports back to the presenter's listener: listeners hear the user only.
class View : public Element {
public:
    // A disabled view is shown dimmed and takes no input.
    virtual void setEnabled(bool enabled) = 0;
    // A hidden view takes no room in its layout.
    virtual void setHidden(bool hidden) = 0;
    // The text shown while the pointer rests on the view; "" for none.
    virtual void setToolTip(std::string_view text) = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
