#pragma once
// Menu bars: the menus of a window, with shortcuts. Items are named by their
// represented values.

#include <string>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/menu_item.h"

namespace platform::ui {

struct Menu {
    std::string title{};
    std::vector<MenuItem> items{};
};

class MenuBar : public Element {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user chose an item (by mouse or by its shortcut).
        virtual void menuItemChosen(MenuBar& sender, const std::string& represented) = 0;
    };

    // Replaces the menus. Safe from within menuItemChosen.
    virtual void setMenus(std::vector<Menu> menus) = 0;
    virtual const std::vector<Menu>& menus() const = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
