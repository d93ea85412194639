// The choice popup that finds items through one level of submenus.

#include "dialog/shell/popup_button.h"

#include <vector>

namespace dialog::shell {

PDEPopupButton::PDEPopupButton(platform::ui::ViewFactory& views, std::string name,
                               platform::ui::Popup::Listener& listener)
    : view_(views.popup(std::move(name), listener))
{}

void PDEPopupButton::awakeFromNib()
{
    iMainMenuItem.reset();
    iSubMenuItem.reset();
    iIsSlectItem = kFoundNothing;
}

void PDEPopupButton::getPopupMenuItemFromTag(std::string_view c, bool reset)
{
    awakeFromNib();
    std::vector<platform::ui::MenuItem> items = view_->items();
    for (size_t i = 0; i < items.size(); ++i) {
        platform::ui::MenuItem& item = items[i];
        if (reset) {
            item.checked = false;
        }
        if (item.submenu.empty()) {
            if (!item.separator && item.represented == c) {
                iMainMenuItem = i;
                iSubMenuItem.reset();
                iIsSlectItem = kFoundTopLevel;
            }
            continue;
        }
        for (size_t j = 0; j < item.submenu.size(); ++j) {
            platform::ui::MenuItem& sub = item.submenu[j];
            if (reset) {
                sub.checked = false;
            }
            if (!sub.separator && sub.represented == c) {
                iMainMenuItem = i;
                iSubMenuItem = j;
                iIsSlectItem = kFoundInSubmenu;
            }
        }
    }
    if (!reset) {
        return;
    }
    if (iIsSlectItem == kFoundInSubmenu) {
        items[*iMainMenuItem].submenu[*iSubMenuItem].checked = true;
    }
    if (iMainMenuItem) {
        items[*iMainMenuItem].checked = true;
    }
    const std::string chosen = view_->selectedRepresented();
    view_->setItems(items);
    if (iIsSlectItem == kFoundNothing && !chosen.empty()) {
        // New items choose their first; nothing found keeps the choice.
        view_->selectRepresented(chosen);
    } else if (iIsSlectItem == kFoundInSubmenu) {
        // A submenu's parent is no choice of its own; the popup shows the
        // submenu's chosen item under it.
        view_->selectRepresented(c);
    } else if (iMainMenuItem) {
        view_->selectIndex(static_cast<int>(*iMainMenuItem));
    }
}

}  // namespace dialog::shell
