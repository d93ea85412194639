#pragma once
// The monitor's menus: the application items, Close, End, Notice… and
// Quit, the Window menu with one submenu per status window, the Printers
// menu (in the tray where the desktop has one, else in the Window menu),
// and the receivers of the monitor's in-process notifications. Enabling is
// evaluated whenever the menus are rebuilt (stm_updateMenus).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/locale/localized_strings.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/notification_center.h"
#include "platform/ui/tray_icon.h"
#include "platform/ui/view_factory.h"

namespace statora {

// The blink phase in which a blinking status icon shows (the phase whose
// picture the tray takes).
inline constexpr int16_t kStatusIconShownPhase = 1;

// What the menus ask of a status window. Notifications name a window by
// this interface's pointer.
class STM_MenuWindow {
public:
    virtual ~STM_MenuWindow() = default;
    virtual int32_t stm_windowID() const = 0;
    virtual const char* stm_DispPrinterName() const = 0;
    virtual int32_t stm_PIOXType() const = 0;
    virtual int32_t stm_getJobMode() const = 0;
    // The second tab shows replacement parts rather than consumables.
    virtual bool stm_showsReplacementParts() const = 0;
    // Communication error or no status yet.
    virtual bool stm_StmComErrpOrNoStatus() const = 0;
    virtual bool stm_simpleWindowVisible() const = 0;
    virtual bool stm_detailsWindowVisible() const = 0;
    // Which of the window's own windows is the application's key window.
    virtual bool stm_isKeyDetailsWindow() const = 0;
    virtual bool stm_isKeySimpleWindow() const = 0;
    virtual bool stm_isKeyEndJobWindow() const = 0;
    virtual std::string stm_detailsWindowTitle() const = 0;

    virtual void stm_setTabInfo(int16_t tab) = 0;
    virtual void stm_showWindowAndStaus() = 0;
    virtual void stm_showStatusWindow() = 0;
    virtual void stm_closeStatusWindow() = 0;
    virtual void stm_closeDetailsWindow() = 0;
    virtual void stm_Status() = 0;
    virtual void stm_writePlistData() = 0;
    virtual void stm_notifiedJobUpdate() = 0;
    virtual void stm_notifiedJobSort() = 0;
    // The window's own menu bar (nullptr: none); it outlives its place.
    virtual void stm_setMenuBar(platform::ui::MenuBar* bar) { (void)bar; }
    // The picture of the window's last status (its status icon); nullptr
    // before a status or for a status without one.
    virtual std::shared_ptr<const platform::gfx::Image> stm_statusPicture() const { return nullptr; }
};

// The delegate's side of the menus.
struct STM_MenuBarHost {
    // The open status windows, in list order.
    std::function<std::vector<STM_MenuWindow*>()> windows;
    // Display names of every printer the monitor can watch, in list order.
    std::function<std::vector<std::string>()> printers;
    // Opens or brings forward the printer at that list index as a user
    // request.
    std::function<void(size_t index)> launchPrinter;
    // Ends a status window (nullptr: none).
    std::function<void(STM_MenuWindow* window)> endWindow;
    std::function<bool()> noticeWindowIsKey;
    std::function<void()> openNotice;
    std::function<void()> terminate;
    std::function<void()> setIsShowAlert;
};

// The items a monitor may enable by rules of its own.
enum class STM_MenuItemKind { Close, End, Quit, Notice, WindowItem, Other };

// A monitor whose items follow rules of its own for the key window: which
// are enabled (a Window-menu item and its tab items by the window's ID),
// and what Close and End act on.
class STM_MenuRules {
public:
    virtual ~STM_MenuRules() = default;
    virtual bool stm_validateMenuItem(STM_MenuItemKind item, int32_t tag) const = 0;
    virtual void stm_closeKeyWindow() = 0;
    virtual void stm_endKeyWindow() = 0;
};

// Key-window kinds.
enum : int32_t {
    kKeyNone = 0,
    kKeySimple = 1,
    kKeyDetails = 2,
    kKeyNotice = 3,
    kKeyEndJob = 4,
};

// The notification names.
inline constexpr const char* kNotifyMenuEndTitle = "stm_MenuEndTitle_notify";
inline constexpr const char* kNotifyWindowEnd = "stm_thisWindowEnd_notify";
inline constexpr const char* kNotifyCloseDetails = "stm_closeDetailsWindow_notify";
inline constexpr const char* kNotifyNtcUpdate = "notified_NtcUpdate";
inline constexpr const char* kNotifyWritePlist = "stm_writePlist_notify";
inline constexpr const char* kNotifyShowWindow = "stm_showWindow_notify";
inline constexpr const char* kNotifyCloseStatus = "stm_closeStatusWindow_notify";
inline constexpr const char* kNotifyJobUpdate = "notified_update";
inline constexpr const char* kNotifyJobSort = "notified_jobsort";
inline constexpr const char* kNotifyShowAlert = "stm_nowDisplayingEndAlert";
// A window showed a new status: the tray takes its picture.
inline constexpr const char* kNotifyStatusPicture = "stm_statusPicture_notify";

// A template's first "^0" replaced by `value` and a second one deleted;
// nullopt when the template has none.
std::optional<std::string> stm_fillTemplate(std::string_view text, std::string_view value);

class STM_MenuBar : private platform::ui::MenuBar::Listener, private platform::ui::TrayIcon::Listener {
public:
    STM_MenuBar(const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
                platform::ui::NotificationCenter& center, STM_MenuBarHost host);
    ~STM_MenuBar() override;
    STM_MenuBar(const STM_MenuBar&) = delete;
    STM_MenuBar& operator=(const STM_MenuBar&) = delete;

    // A menu bar for a new status window, and its Window-menu item.
    void stm_addWindowMenu(STM_MenuWindow* window);
    void stm_removeWindowMenu(int32_t windowID);
    // Rebuilds every menu bar and the tray menu, enabling evaluated now.
    void stm_updateMenus();
    // The menus as they stand now.
    std::vector<platform::ui::Menu> stm_menus() const;
    // The Printers menu (the dock menu's items).
    std::vector<platform::ui::MenuItem> applicationDockMenu() const;

    STM_MenuWindow* stm_getKeyWindow(int32_t* kind) const;
    // Brings forward every window whose details window has the title.
    void stm_FrontWindowDockMenu(const std::string& title);
    // An item's represented value, as a view reports it.
    void stm_chooseItem(const std::string& represented);

    const std::string& stm_endTitle() const { return endTitle_; }
    // The monitor's own rules (nullptr: these); they outlive their place.
    void stm_setRules(STM_MenuRules* rules);
    // A monitor that titles End itself; the menus are rebuilt.
    void stm_setEndTitle(std::string title);
    bool stm_hasTray() const { return tray_ != nullptr && tray_->isAvailable(); }

private:
    void menuItemChosen(platform::ui::MenuBar& sender, const std::string& represented) override;
    void trayItemChosen(platform::ui::TrayIcon& sender, const std::string& represented) override;
    void stm_initReceiver();
    STM_MenuWindow* windowOf(const void* object) const;
    STM_MenuWindow* windowWithID(int32_t id) const;
    platform::ui::MenuItem windowItem(STM_MenuWindow& window) const;
    // The item as the monitor's own rules enable it, when it has them.
    bool ruled(STM_MenuItemKind item, int32_t tag, bool enabled) const;
    void stm_setMenuEndTitle(STM_MenuWindow& window);

    const platform::locale::LocalizedStrings& strings_;
    platform::ui::ViewFactory& views_;
    platform::ui::NotificationCenter& center_;
    STM_MenuBarHost host_;
    std::string endTitle_;
    std::vector<std::pair<int32_t, std::unique_ptr<platform::ui::MenuBar>>> bars_;
    std::unique_ptr<platform::ui::TrayIcon> tray_;
    STM_MenuRules* rules_ = nullptr;
    std::vector<platform::ui::NotificationCenter::Registration> receivers_;
};

}  // namespace statora
