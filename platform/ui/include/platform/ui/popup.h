#pragma once
// Popup buttons: a button that shows its chosen item and opens a menu of
// items (with represented values, per-item enable, icons, separators and
// submenus) to choose another.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/menu_item.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Popup : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user chose an item (also the one already chosen).
        virtual void popupChose(Popup& sender) = 0;
    };

    // Replaces the items; the first enabled item at the top level becomes
    // the chosen one (none when there is none).
    virtual void setItems(std::vector<MenuItem> items) = 0;
    virtual const std::vector<MenuItem>& items() const = 0;
    // Chooses the top-level item at the index (separators count, as
    // items); false, changing nothing, for an index out of range, a
    // separator or a submenu.
    virtual bool selectIndex(int index) = 0;
    // Chooses the first item (through submenus) with the represented value;
    // false, changing nothing, when none has it.
    virtual bool selectRepresented(std::string_view represented) = 0;
    // The chosen item's top-level index; -1 when nothing is chosen or the
    // chosen item lies in a submenu.
    virtual int selectedIndex() const = 0;
    // The chosen item's represented value; empty when nothing is chosen.
    virtual std::string selectedRepresented() const = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
