#pragma once
// PDEPopupButton: a popup of choices, with one level of submenus, that
// finds an item by its choice string and can tick and choose it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/view_factory.h"

namespace dialog::shell {

class PDEPopupButton {
public:
    // What the last search found.
    enum SelectKind : int64_t {
        kFoundNothing = 0,
        kFoundTopLevel = 1,
        kFoundInSubmenu = 2,
    };

    PDEPopupButton(platform::ui::ViewFactory& views, std::string name, platform::ui::Popup::Listener& listener);

    platform::ui::Popup& view() { return *view_; }
    // Forgets any found item (a new set of items).
    void awakeFromNib();
    // Finds the last item whose choice is c (top level, or one level down).
    // With reset every item's tick is cleared first, and the found item
    // (and its parent) are ticked and chosen; without it nothing changes.
    void getPopupMenuItemFromTag(std::string_view c, bool reset);

    SelectKind isSlectItem() const { return iIsSlectItem; }
    // The found items as indices: the top-level item, and the item in its
    // submenu (kind 2 only).
    std::optional<size_t> mainMenuItem() const { return iMainMenuItem; }
    std::optional<size_t> subMenuItem() const { return iSubMenuItem; }

private:
    std::unique_ptr<platform::ui::Popup> view_;
    std::optional<size_t> iMainMenuItem;
    std::optional<size_t> iSubMenuItem;
    SelectKind iIsSlectItem = kFoundNothing;
};

}  // namespace dialog::shell
