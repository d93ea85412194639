#pragma once
// The items of popups, radio groups, menus and the tray menu: a title, the
// presenter's value behind it, and how it shows.

#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {
class Image;
}

namespace platform::ui {

struct MenuItem {
    std::string title{};
    // The presenter's value behind the item (a choice, a queue name, a
    // command); what the view reports when the user chooses the item.
    std::string represented{};
    bool enabled = true;
    bool checked = false;  // a check mark (menus, tray menu)
    // Menus only: "Ctrl+Q", "Ctrl+Shift+N", "Alt+F4" (modifiers Ctrl, Alt,
    // Shift, Meta joined by '+', then the key).
    std::string shortcut{};
    std::shared_ptr<const gfx::Image> icon{};
    // Shown while the pointer rests on the item; "" for none.
    std::string toolTip{};
    std::vector<MenuItem> submenu{};  // non-empty: the item opens this submenu
    bool separator = false;

    static MenuItem separatorItem()
    {
        MenuItem item;
        item.separator = true;
        return item;
    }
    // An item whose represented value is its title.
    static MenuItem plain(std::string title)
    {
        MenuItem item;
        item.represented = title;
        item.title = std::move(title);
        return item;
    }
};

// The first item, depth first through submenus, whose represented value is
// the one given; nullptr when none is.
const MenuItem* findRepresented(const std::vector<MenuItem>& items, std::string_view represented);

}  // namespace platform::ui
