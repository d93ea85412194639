#pragma once
// The state behind popups, radio groups, sliders and steppers, kept by every
// implementation of those views alike, so that the recording views of the
// tests and the Qt views answer the same.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/menu_item.h"

namespace platform::ui {

// Items and the chosen one (popups, radio groups).
class ChoiceState {
public:
    // Replaces the items; the first enabled plain top-level item is chosen.
    void setItems(std::vector<MenuItem> items);
    const std::vector<MenuItem>& items() const { return items_; }
    // A top-level item that is neither a separator nor a submenu; false,
    // changing nothing, otherwise. Disabled items may be chosen by the
    // presenter.
    bool selectIndex(int index);
    // The first item with the value, through submenus.
    bool selectRepresented(std::string_view represented);
    // -1 when nothing is chosen or the chosen item lies in a submenu.
    int selectedIndex() const { return index_; }
    const std::string& selectedRepresented() const { return represented_; }
    // Whether an item with the value is chosen.
    bool hasSelection() const { return chosen_; }
    void setItemEnabled(int index, bool enabled);

private:
    std::vector<MenuItem> items_;
    int index_ = -1;
    std::string represented_;
    bool chosen_ = false;
};

// A whole number in a range, with a step (sliders, steppers).
class RangeState {
public:
    // min above max is taken as max..min; the value is brought into range.
    void setRange(int min, int max);
    void setIncrement(int increment) { increment_ = increment < 1 ? 1 : increment; }
    void setWraps(bool wraps) { wraps_ = wraps; }
    // Brought into range.
    void setValue(int value);
    // Moves by steps increments: stops at the ends, or wraps to the other
    // end when wrapping.
    void step(int steps);
    int value() const { return value_; }
    int min() const { return min_; }
    int max() const { return max_; }
    int increment() const { return increment_; }
    bool wraps() const { return wraps_; }

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    int increment_ = 1;
    bool wraps_ = false;
};

}  // namespace platform::ui
