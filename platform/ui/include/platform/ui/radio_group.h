#pragma once
// Radio groups: one choice out of a few titled buttons, each with its
// represented value and its own enable.

#include <string>
#include <vector>

#include "platform/ui/menu_item.h"
#include "platform/ui/view.h"

namespace platform::ui {

class RadioGroup : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user chose a button (also the one already chosen).
        virtual void radioChose(RadioGroup& sender) = 0;
    };

    // Replaces the buttons (titles, represented values, enables; the other
    // fields of the items are not used); the first enabled one is chosen.
    virtual void setItems(std::vector<MenuItem> items) = 0;
    virtual const std::vector<MenuItem>& items() const = 0;
    // Buttons stand in this many columns, filled row by row (1: one column).
    virtual void setColumns(int columns) = 0;
    // false, changing nothing, for an index out of range.
    virtual bool select(int index) = 0;
    virtual void setItemEnabled(int index, bool enabled) = 0;
    // -1 when there are no buttons.
    virtual int selectedIndex() const = 0;
    virtual std::string selectedRepresented() const = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
