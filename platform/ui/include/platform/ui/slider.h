#pragma once
// Sliders over a range of whole numbers.

#include "platform/ui/view.h"

namespace platform::ui {

class Slider : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user moved the knob; value() has the new value. Reported at
        // every step while the knob is dragged.
        virtual void sliderMoved(Slider& sender) = 0;
    };

    // min <= max; the value is brought into the range.
    virtual void setRange(int min, int max) = 0;
    // Tick marks every interval values (0: none); with onlyTicks the knob
    // stops at tick marks only.
    virtual void setTicks(int interval, bool onlyTicks) = 0;
    // Brought into the range.
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
