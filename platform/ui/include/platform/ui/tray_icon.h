#pragma once
// The tray icon: an icon in the desktop's system tray with a menu (the
// stand-in for a dock menu), where the desktop has a tray.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/menu_item.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

class TrayIcon : public Element {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user chose an item of the tray menu.
        virtual void trayItemChosen(TrayIcon& sender, const std::string& represented) = 0;
        // The user clicked the icon itself.
        virtual void trayActivated(TrayIcon& sender) { (void)sender; }
    };

    // Whether the desktop has a tray; without one show() does nothing and
    // the program offers the menu's choices elsewhere (a window, options).
    virtual bool isAvailable() const = 0;
    virtual void setIcon(std::shared_ptr<const gfx::Image> icon) = 0;
    virtual void setToolTip(std::string_view text) = 0;
    // Replaces the menu. Safe from within trayItemChosen.
    virtual void setMenu(std::vector<MenuItem> items) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
