// Choices and ranges shared by every implementation of the views.

#include "platform/ui/control_state.h"

#include <algorithm>

namespace platform::ui {

// Searches depth first in menu order and returns the first match, disabled items included. The
// pointer refers into the given items and lasts only as long as they stay unchanged.
const MenuItem* findRepresented(const std::vector<MenuItem>& items, std::string_view represented)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            continue;
        }
        // An item with a submenu merely opens it, so its own represented value is not compared.
        if (!item.submenu.empty()) {
            if (const MenuItem* inner = findRepresented(item.submenu, represented)) {
                return inner;
            }
        } else if (item.represented == represented) {
            return &item;
        }
    }
    return nullptr;
}

namespace {

bool choosable(const MenuItem& item)
{
    return !item.separator && item.submenu.empty();
}

}  // namespace

// Forgets the old choice and selects the first enabled top-level item; if there is none, the index
// stays -1 and nothing counts as chosen.
void ChoiceState::setItems(std::vector<MenuItem> items)
{
    items_ = std::move(items);
    index_ = -1;
    represented_.clear();
    chosen_ = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Enabled is tested here because selectIndex does not look at it.
        if (choosable(items_[i]) && items_[i].enabled) {
            selectIndex(static_cast<int>(i));
            break;
        }
    }
}

// A refused index leaves the earlier choice as it was. The test for a negative index must come
// first, before the cast to an unsigned size.
bool ChoiceState::selectIndex(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= items_.size() || !choosable(items_[index])) {
        return false;
    }
    index_ = index;
    represented_ = items_[index].represented;
    chosen_ = true;
    return true;
}

bool ChoiceState::selectRepresented(std::string_view represented)
{
    for (size_t i = 0; i < items_.size(); ++i) {
        const MenuItem& item = items_[i];
        if (choosable(item) && item.represented == represented) {
            return selectIndex(static_cast<int>(i));
        }
        if (!item.separator && !item.submenu.empty() && findRepresented(item.submenu, represented) != nullptr) {
            // The index counts top-level items only, so a choice inside a submenu is kept by its
            // represented value with index -1.
            index_ = -1;
            represented_ = represented;
            chosen_ = true;
            return true;
        }
    }
    return false;
}

// Changes the flag alone: disabling the chosen item does not move the choice.
void ChoiceState::setItemEnabled(int index, bool enabled)
{
    if (index >= 0 && static_cast<size_t>(index) < items_.size()) {
        items_[index].enabled = enabled;
    }
}

void RangeState::setRange(int min, int max)
{
    // Bounds given in reverse are put in order, so (10, 0) means 0 to 10, and the value is then
    // clamped into the new range.
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    setValue(value_);
}

void RangeState::setValue(int value)
{
    value_ = std::clamp(value, min_, max_);
}

void RangeState::step(int steps)
{
    // Computed in long long, as the product or the sum could overflow an int.
    const long long next = static_cast<long long>(value_) + static_cast<long long>(steps) * increment_;
    // Wrapping lands on the opposite end and drops the excess: in 0 to 59 with increment 5, one
    // step from 58 gives 63 and so 0, not 3. Without wrapping it stops at 59.
    if (wraps_ && next > max_) {
        value_ = min_;
    } else if (wraps_ && next < min_) {
        value_ = max_;
    } else {
        value_ = static_cast<int>(std::clamp<long long>(next, min_, max_));
    }
}

}  // namespace platform::ui
