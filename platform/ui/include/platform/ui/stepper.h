#pragma once
// Steppers: two small arrows that raise or lower a whole number, usually
// beside a text field that shows it.

#include "platform/ui/view.h"

namespace platform::ui {

class Stepper : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user pressed an arrow; value() has the new value.
        virtual void stepperStepped(Stepper& sender) = 0;
    };

    // min <= max; the value is brought into the range.
    virtual void setRange(int min, int max) = 0;
    // What one press adds or takes away (at least 1).
    virtual void setIncrement(int increment) = 0;
    // When the value wraps from one end of the range to the other.
    virtual void setWraps(bool wraps) = 0;
    // Brought into the range.
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
