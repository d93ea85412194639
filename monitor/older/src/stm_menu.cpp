// The older monitor's application delegate.

#include "monitor/older/stm_menu.h"

#include <functional>
#include <utility>

#include "monitor/app/stm_menu_bar.h"

namespace statora3 {

namespace {

// The older monitor's own notifications, from its status windows.
constexpr const char* kNotifyResizeWindow = "vpw_resizeWindow_notify";
constexpr const char* kNotifyEndJobWindowRemove = "vpw_endJobWindowRemove_notify";
constexpr const char* kNotifySendHostBase = "vpw_sendHostBase_notify";
constexpr const char* kNotifyEnableTroubleBtn = "vpw_enableTroubleBtn_notify";

// Replaces the signature check with the older monitor's own and passes the other services through
// unchanged. It runs while menu_ is being built, so the newer delegate never sees the original
// check.
statora::STM_MenuServices olderServices(statora::STM_MenuServices services)
{
    services.servesSignature = stm_servesSignature;
    return services;
}

}  // namespace

STM_Menu::STM_Menu(platform::ui::MainLoop& loop, statora::STM_MenuHost& host, platform::printcore::PrintCore& printCore,
                   const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
                   platform::ui::NotificationCenter& center, statora::STM_MenuServices services)
    : loop_(loop), host_(host), views_(views), strings_(strings),
      menu_(loop, host, printCore, strings, views, olderServices(std::move(services)))
{
    // The receivers and the menu rules both reach into menu_, so they are installed in the body,
    // after every member has been built.
    stm_initReceiver(center);
    menu_.menuBar().stm_setRules(this);
}

// The windows the newer delegate still ends rebuild the menus meanwhile.
STM_Menu::~STM_Menu()
{
    // The menu bar holds a plain pointer to this object. It is cleared here, before the members
    // are destroyed, so that later menu rebuilds don't call into a half-destroyed delegate.
    menu_.menuBar().stm_setRules(nullptr);
}

void STM_Menu::applicationDidFinishLaunching()
{
    menu_.stm_SetupPSUList();
    menu_.stm_LaunchDockDefault();
}

void STM_Menu::applicationWillTerminate()
{
    // Runs backwards because ending a window can shrink the list.
    for (size_t index = menu_.windows().size(); index-- > 0;) {
        // One end may remove more than one window. If ending index 2 of three leaves a single
        // window, index 1 is skipped and index 0 is still handled.
        if (index >= menu_.windows().size()) {
            continue;
        }
        auto* window = dynamic_cast<STM_StatusWindow*>(menu_.windows()[index].get());
        // Windows that show their error buttons are not ended here, nor are list entries of
        // another window type.
        if (window != nullptr && !window->stm_IsShowErrBtn()) {
            menu_.stm_thisWindowEnd(window);
        }
    }
}

// The application name is looked up once and handed to stm_menuTitle for the quit, about and hide
// titles.
STM_ApplicationTitles STM_Menu::stm_applicationTitles(const platform::locale::LocalizedStrings& strings)
{
    const std::string name = strings.lookup("TEXT_9050");
    STM_ApplicationTitles titles;
    titles.app = name;
    titles.quit = stm_menuTitle(strings.lookup("TEXT_9011"), name);
    titles.about = stm_menuTitle(strings.lookup("TEXT_9052"), name);
    titles.hide = stm_menuTitle(strings.lookup("TEXT_9051"), name);
    return titles;
}

// Registers the notification handlers and keeps what addObserver returns in receivers_. The
// handlers capture this, so they must not outlive the delegate.
void STM_Menu::stm_initReceiver(platform::ui::NotificationCenter& center)
{
    // A notification from anything but a window of the list is dropped.
    const auto onWindow = [&](const char* name, std::function<void(STM_StatusWindow&)> action) {
        // The handler owns its action by move and captures nothing of the local helper, so it
        // stays valid after this method returns.
        receivers_.push_back(center.addObserver(name, [this, action = std::move(action)](const void* object) {
            if (STM_StatusWindow* window = windowOf(object)) {
                action(*window);
            }
        }));
    };
    // Only the first "^0" of the End title is the printer's. The window
    // became key: every bar shows the title and the rules for it.
    onWindow(statora::kNotifyMenuEndTitle, [this](STM_StatusWindow& window) {
        // Looked up afresh each time, because the replacement below uses up the placeholder and
        // the previous printer's name would otherwise stay in the title.
        endTitle_ = strings_.lookup("TEXT_9011");
        if (const size_t at = endTitle_.find("^0"); at != std::string::npos) {
            endTitle_.replace(at, 2, window.stm_DispPrinterName());
        }
        menu_.menuBar().stm_setEndTitle(endTitle_);
    });
    // Not registered through onWindow, because a sender missing from the list must not be dropped
    // here: its end is put off until the main loop runs again. A null sender is ignored.
    receivers_.push_back(center.addObserver(statora::kNotifyWindowEnd, [this](const void* object) {
        if (STM_StatusWindow* window = windowOf(object)) {
            menu_.stm_thisWindowEnd(window);
        } else if (object != nullptr) {
            endLater(object);
        }
    }));
    onWindow(statora::kNotifyCloseDetails, [](STM_StatusWindow& window) { window.stm_closeDetailsWindow(); });
    onWindow(kNotifyResizeWindow, [](STM_StatusWindow& window) { window.vpw_resizeWindow(); });
    onWindow(kNotifyEndJobWindowRemove, [](STM_StatusWindow& window) { window.vpw_EndJobWindowRemove(); });
    onWindow(kNotifySendHostBase, [](STM_StatusWindow& window) { window.vpw_sendHostBase(); });
    onWindow(kNotifyEnableTroubleBtn, [](STM_StatusWindow& window) { window.vpw_enableTroubleBtn(); });
    onWindow(statora::kNotifyJobUpdate, [](STM_StatusWindow& window) { window.stm_notifiedJobUpdate(); });
    onWindow(statora::kNotifyJobSort, [](STM_StatusWindow& window) { window.stm_notifiedJobSort(); });
    // These two come from the settings window and from a window still being
    // set up: neither is in the list.
    receivers_.push_back(center.addObserver(statora::kNotifyNtcUpdate, [this](const void*) {
        for (const auto& each : menu_.windows()) {
            if (auto* window = dynamic_cast<STM_StatusWindow*>(each.get())) {
                window->stm_Status();
            }
        }
    }));
    receivers_.push_back(
        center.addObserver(statora::kNotifyShowAlert, [this](const void*) { menu_.stm_setIsShowAlert(); }));
}

// Remembers the sender's address and ends the window from a zero-delay timer, by which time it may
// have entered the list. One timer serves all the ends queued before it fires.
void STM_Menu::endLater(const void* object)
{
    lateEnds_.push_back(object);
    if (lateEndTimer_.isActive()) {
        return;
    }
    lateEndTimer_ = loop_.startTimer(0, false, [this] {
        // The queue is emptied before the loop starts, so an end requested while these run goes
        // into a new list and not the one being walked.
        for (const void* object : std::exchange(lateEnds_, {})) {
            // The stored pointer is only compared, never dereferenced. It is looked up right
            // before use, so a window that has left the list, or never joined it, is passed over.
            if (STM_StatusWindow* window = windowOf(object)) {
                menu_.stm_thisWindowEnd(window);
            }
        }
    });
}

// Matches by address, so the sender must post the same address that the list holds for the window.
// Returns null when nothing matches or when the match is not an STM_StatusWindow.
STM_StatusWindow* STM_Menu::windowOf(const void* object) const
{
    for (const auto& each : menu_.windows()) {
        if (static_cast<const void*>(each.get()) == object) {
            return dynamic_cast<STM_StatusWindow*>(each.get());
        }
    }
    return nullptr;
}

// The search stops at the first window with this ID, even if it is of another type and the result
// is therefore null.
STM_StatusWindow* STM_Menu::windowWithID(int32_t id) const
{
    for (const auto& each : menu_.windows()) {
        if (each->stm_windowID() == id) {
            return dynamic_cast<STM_StatusWindow*>(each.get());
        }
    }
    return nullptr;
}

// Finds the status window that a key window belongs to and reports through kind which part of it
// is key. Null always comes with kind None.
STM_StatusWindow* STM_Menu::stm_getKeyWindow(const void* keyWindow, const void* settingsWindow, STM_KeyKind& kind) const
{
    kind = STM_KeyKind::None;
    if (keyWindow == nullptr) {
        return nullptr;
    }
    for (const auto& each : menu_.windows()) {
        auto* window = dynamic_cast<STM_StatusWindow*>(each.get());
        if (window == nullptr) {
            continue;
        }
        // The settings window belongs to no status window, so the first one in the list stands in
        // for it. With no status window in the list, even a key settings window yields null and
        // None.
        if (keyWindow == settingsWindow) {
            kind = STM_KeyKind::Settings;
            return window;
        }
        if (const STM_KeyKind own = window->stm_keyKind(keyWindow); own != STM_KeyKind::None) {
            kind = own;
            return window;
        }
    }
    return nullptr;
}

STM_KeyWindow STM_Menu::keyInfo(const void* keyWindow, const void* settingsWindow) const
{
    // Without a match the other fields keep their initial values, and the menu rules see kind
    // None.
    STM_KeyWindow key;
    if (const STM_StatusWindow* window = stm_getKeyWindow(keyWindow, settingsWindow, key.kind)) {
        key.visible = window->stm_isVisible(key.kind);
        key.errorButtonsShown = window->stm_IsShowErrBtn();
        key.windowID = window->stm_windowID();
    }
    return key;
}

bool STM_Menu::validateMenuItem(STM_MenuItemKind item, int32_t tag, const void* keyWindow,
                                const void* settingsWindow) const
{
    switch (item) {
    case STM_MenuItemKind::Close:
    case STM_MenuItemKind::End:
        return stm_validateCloseOrEnd(keyInfo(keyWindow, settingsWindow));
    case STM_MenuItemKind::Quit:
        return stm_validateQuit(keyInfo(keyWindow, settingsWindow));
    case STM_MenuItemKind::Notice:
        // The null test keeps two null pointers from counting as the settings window being key.
        return stm_validateSettings(menu_.windows().size(), keyWindow != nullptr && keyWindow == settingsWindow);
    case STM_MenuItemKind::WindowItem:
        return stm_validateWindowItem(keyInfo(keyWindow, settingsWindow), tag);
    case STM_MenuItemKind::Other:
        break;
    }
    // Items without a rule of their own stay enabled.
    return true;
}

std::pair<const void*, const void*> STM_Menu::keyNow() const
{
    // Only the address of this constant matters: it stands for the settings window, for which the
    // host gives just a yes or no. Being static, it has the same address on every call and can't
    // coincide with a real window.
    static constexpr int kSettingsWindow = 0;
    const void* key = host_.stm_noticeWindowIsKey() ? static_cast<const void*>(&kSettingsWindow) : views_.keyWindow();
    return {key, &kSettingsWindow};
}

bool STM_Menu::stm_validateMenuItem(STM_MenuItemKind item, int32_t tag) const
{
    const auto [key, settings] = keyNow();
    return validateMenuItem(item, tag, key, settings);
}

void STM_Menu::stm_closeKeyWindow()
{
    const auto [key, settings] = keyNow();
    stm_closeWindow(key, settings);
}

void STM_Menu::stm_endKeyWindow()
{
    const auto [key, settings] = keyNow();
    stm_endWindow(key, settings);
}

void STM_Menu::stm_closeWindow(const void* keyWindow, const void* settingsWindow)
{
    STM_KeyKind kind = STM_KeyKind::None;
    STM_StatusWindow* window = stm_getKeyWindow(keyWindow, settingsWindow, kind);
    // Only a key main window closes its details. A key settings window also yields a status
    // window, but with kind Settings, and nothing happens.
    if (window != nullptr && kind == STM_KeyKind::Main) {
        window->stm_closeDetailsWindow();
    }
}

// Unlike closing, this acts on whichever kind was matched and goes through the same end path as
// the window-end notification.
void STM_Menu::stm_endWindow(const void* keyWindow, const void* settingsWindow)
{
    STM_KeyKind kind = STM_KeyKind::None;
    if (STM_StatusWindow* window = stm_getKeyWindow(keyWindow, settingsWindow, kind)) {
        menu_.stm_thisWindowEnd(window);
    }
}

// The tag of a window item is the window ID. A tag whose window is gone does nothing.
void STM_Menu::vpw_windowMenuAction(int32_t tag)
{
    if (STM_StatusWindow* window = windowWithID(tag)) {
        window->stm_showWindowAndStaus();
    }
}

void STM_Menu::stm_tabAction(int32_t windowTag, int16_t tab)
{
    if (STM_StatusWindow* window = windowWithID(windowTag)) {
        // The tab is set first so that the show call already runs with the chosen one.
        window->stm_setTabInfo(tab);
        window->stm_showWindowAndStaus();
    }
}

}  // namespace statora3
