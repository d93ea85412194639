#pragma once
// The older monitor's application delegate, over the newer monitor's: the
// same launch events, printer list, window list and automatic end, with the
// older monitor's printers, no start-up delay, windows that stay where they
// are, its eleven in-process notifications, its key windows and menu rules,
// and an end by the system that spares windows showing host-based error
// buttons.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/app/stm_menu.h"
#include "monitor/older/stm_menu_rules.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/notification_center.h"

namespace statora3 {

// A status window of the older monitor as its delegate drives it.
// Notifications name a window by this interface's pointer.
class STM_StatusWindow : public statora::STM_StatusWindow {
public:
    // The older monitor never moves a window it brings forward.
    void stm_shiftWindow(int16_t) final {}

    // What the newer delegate's menu bar asks, answered from what the older
    // window shows; the older delegate enables its menus from stm_keyKind.
    bool stm_showsReplacementParts() const final { return false; }
    bool stm_simpleWindowVisible() const final { return stm_isVisible(STM_KeyKind::Status); }
    bool stm_detailsWindowVisible() const final { return stm_isVisible(STM_KeyKind::Main); }
    bool stm_isKeyDetailsWindow() const final { return false; }
    bool stm_isKeySimpleWindow() const final { return false; }
    bool stm_isKeyEndJobWindow() const final { return false; }
    std::string stm_detailsWindowTitle() const final { return stm_DispPrinterName(); }

    // Which of its own windows the key window is: Main, Status, EndJob,
    // HowTo, or None.
    virtual STM_KeyKind stm_keyKind(const void* keyWindow) const = 0;
    // The main or status window is on screen.
    virtual bool stm_isVisible(STM_KeyKind kind) const = 0;
    virtual bool stm_IsShowErrBtn() const = 0;
    virtual void stm_closeDetailsWindow() = 0;
    virtual void stm_Status() = 0;
    virtual void stm_setTabInfo(int16_t tab) = 0;
    virtual void vpw_resizeWindow() = 0;
    virtual void vpw_EndJobWindowRemove() = 0;
    virtual void vpw_sendHostBase() = 0;
    virtual void vpw_enableTroubleBtn() = 0;
    virtual void stm_notifiedJobUpdate() = 0;
    virtual void stm_notifiedJobSort() = 0;
};

// The application menu's titles; an empty one keeps the menu's own.
struct STM_ApplicationTitles {
    std::optional<std::string> app, quit, about, hide;
};

using statora::STM_MenuItemKind;

// The menu bar of every status window follows these rules, for the window
// that takes keys now.
class STM_Menu final : statora::STM_MenuRules {
public:
    // The notice settings window's identity (compared only) and whether it
    // is on screen come from the host.
    STM_Menu(platform::ui::MainLoop& loop, statora::STM_MenuHost& host, platform::printcore::PrintCore& printCore,
             const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
             platform::ui::NotificationCenter& center,
             statora::STM_MenuServices services = statora::STM_MenuServices::system());
    ~STM_Menu() override;
    STM_Menu(const STM_Menu&) = delete;
    STM_Menu& operator=(const STM_Menu&) = delete;

    // The printer list and, without a launch event so far, the current
    // printer, at once.
    void applicationDidFinishLaunching();
    bool stm_myEventHandler(const platform::events::Event& event) { return menu_.stm_myEventHandler(event); }
    void stm_DocEventHandler(const statora::STM_LaunchPrefInfo& entry) { menu_.stm_DocEventHandler(entry); }
    void stm_terminate() { menu_.stm_terminate(); }
    // The system ends the program: every window ends, from the last, but a
    // window showing host-based error buttons.
    void applicationWillTerminate();

    static STM_ApplicationTitles stm_applicationTitles(const platform::locale::LocalizedStrings& strings);

    // The window whose window is key, and the kind; settingsWindow is the
    // notice settings window (nullptr while not made).
    STM_StatusWindow* stm_getKeyWindow(const void* keyWindow, const void* settingsWindow, STM_KeyKind& kind) const;
    bool validateMenuItem(STM_MenuItemKind item, int32_t tag, const void* keyWindow, const void* settingsWindow) const;
    // The same for the window that takes keys now (the settings window
    // while it shows: it runs modally).
    bool stm_validateMenuItem(STM_MenuItemKind item, int32_t tag) const override;
    void stm_closeKeyWindow() override;
    void stm_endKeyWindow() override;
    // Close orders a key main window out; End ends the key window's status
    // window.
    void stm_closeWindow(const void* keyWindow, const void* settingsWindow);
    void stm_endWindow(const void* keyWindow, const void* settingsWindow);
    // A Window-menu item shows its window; a tab item selects that tab in
    // the window of its Window-menu item.
    void vpw_windowMenuAction(int32_t tag);
    void stm_tabAction(int32_t windowTag, int16_t tab);
    // The End item's title: "TEXT_9011" with its first "^0" replaced by the
    // display name of the window that became key last; empty before.
    const std::string& stm_endTitle() const { return endTitle_; }

    statora::STM_Menu& menu() { return menu_; }
    const statora::STM_Menu& menu() const { return menu_; }

private:
    void stm_initReceiver(platform::ui::NotificationCenter& center);
    void endLater(const void* object);
    STM_StatusWindow* windowOf(const void* object) const;
    STM_StatusWindow* windowWithID(int32_t id) const;
    STM_KeyWindow keyInfo(const void* keyWindow, const void* settingsWindow) const;
    // The key window now, and what stands for the settings window.
    std::pair<const void*, const void*> keyNow() const;

    platform::ui::MainLoop& loop_;
    statora::STM_MenuHost& host_;
    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    statora::STM_Menu menu_;
    std::string endTitle_;
    // Windows that asked for their end while being set up, before they were
    // in the list: looked for once more on the next turn of the loop.
    std::vector<const void*> lateEnds_;
    platform::ui::Timer lateEndTimer_;
    // Last: no notification reaches a half-destroyed delegate.
    std::vector<platform::ui::NotificationCenter::Registration> receivers_;
};

}  // namespace statora3
