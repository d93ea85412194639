// The monitor's menus as a model, and the receivers of its notifications.

#include "monitor/app/stm_menu_bar.h"

#include <algorithm>
#include <charconv>

namespace statora {

namespace ui = platform::ui;

namespace {

// These tags go out in the "tab:<id>:<tag>" strings that windowItem builds and come back through
// stm_chooseItem into stm_setTabInfo, so both ends depend on the same values.
constexpr int16_t kTabStatus = 1;
constexpr int16_t kTabParts = 2;
constexpr int16_t kTabJobs = 3;

// Job mode (bit 0 or 2) over a network or shared connection.
bool hasJobsTab(const STM_MenuWindow& window)
{
    // Modes 1, 4, 5 and 6 pass the mask, mode 2 does not. A passing mode still gives no jobs tab
    // unless the type is 3 or 4.
    return (window.stm_getJobMode() & 0x5) != 0 && (window.stm_PIOXType() == 3 || window.stm_PIOXType() == 4);
}

// Gives the simple view the number after the last tab: 4 when Status, parts and jobs precede it, 3
// when there is no jobs tab. That 3 equals kTabJobs, but the "simple:" prefix keeps the two apart.
int16_t simpleTag(const STM_MenuWindow& window)
{
    return hasJobsTab(window) ? int16_t{4} : int16_t{3};
}

// The represented string is the item's identity: stm_chooseItem finds and dispatches a choice by
// it, while the title is only what the user sees.
ui::MenuItem item(std::string title, std::string represented, bool enabled = true)
{
    ui::MenuItem made;
    made.title = std::move(title);
    made.represented = std::move(represented);
    made.enabled = enabled;
    return made;
}

// "tab:<id>:<tag>", "simple:<id>:<tag>", "printer:<index>": the numbers
// after the prefix, when the value has the prefix.
std::optional<std::vector<int64_t>> numbersAfter(std::string_view value, std::string_view prefix)
{
    // substr stops at the end of the value, so a value shorter than the prefix just compares
    // unequal.
    if (value.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    std::vector<int64_t> numbers;
    value.remove_prefix(prefix.size());
    // "tab:7:2" yields {7, 2}. A bare "tab:" yields an empty list and "tab:7:" yields {7}, so
    // callers must check the count before they index.
    while (!value.empty()) {
        int64_t number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // Both a missing digit and a number too large for 64 bits end up here and reject the whole
        // value.
        if (error != std::errc()) {
            return std::nullopt;
        }
        numbers.push_back(number);
        value.remove_prefix(static_cast<size_t>(end - value.data()));
        if (!value.empty()) {
            if (value.front() != ':') {
                return std::nullopt;
            }
            value.remove_prefix(1);
        }
    }
    return numbers;
}

}  // namespace

// Puts the value in place of the first "^0" and deletes the second: "End ^0 (^0)" with "A" becomes
// "End A ()". Text without a placeholder gives nullopt, which lets callers choose their own
// fallback.
std::optional<std::string> stm_fillTemplate(std::string_view text, std::string_view value)
{
    const size_t first = text.find("^0");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    std::string filled(text.substr(0, first));
    filled += value;
    // The remainder is cut from the template, not from the filled text, so a "^0" inside the value
    // itself is left alone.
    std::string rest(text.substr(first + 2));
    if (const size_t second = rest.find("^0"); second != std::string::npos) {
        rest.erase(second, 2);
    }
    return filled + rest;
}

STM_MenuBar::STM_MenuBar(const platform::locale::LocalizedStrings& strings, ui::ViewFactory& views,
                         ui::NotificationCenter& center, STM_MenuBarHost host)
    : strings_(strings), views_(views), center_(center), host_(std::move(host))
{
    // No printer is known yet, so the placeholder is filled with nothing. A template without a
    // placeholder is used as it stands.
    const std::string endTemplate = strings_.lookup("TEXT_9011");
    endTitle_ = stm_fillTemplate(endTemplate, "").value_or(endTemplate);
    // The tray icon has to exist before stm_updateMenus runs below, because that call sets the
    // icon's menu when there is a tray.
    tray_ = views_.trayIcon("tray", *this);
    stm_initReceiver();
    stm_updateMenus();
    if (stm_hasTray()) {
        tray_->setToolTip(strings_.lookup("TEXT_9050"));
        tray_->show();
    }
}

STM_MenuBar::~STM_MenuBar() = default;

// Registers the handlers and keeps what addObserver returns in receivers_. The handlers capture
// this, so they may run only while the menu bar is alive.
void STM_MenuBar::stm_initReceiver()
{
    // Every receiver acts on a window of the list only.
    const auto onWindow = [this](const char* name, std::function<void(STM_MenuWindow&)> action) {
        // The action is moved into the stored handler, since the local function object ends with
        // this method. After each action the menus are rebuilt, because titles and enabled states
        // are computed from the windows.
        receivers_.push_back(center_.addObserver(name, [this, action = std::move(action)](const void* object) {
            // The sender arrives as an untyped pointer. It is matched against the list before it
            // is used as a window, and an unknown one is dropped.
            if (STM_MenuWindow* window = windowOf(object)) {
                action(*window);
                stm_updateMenus();
            }
        }));
    };
    onWindow(kNotifyMenuEndTitle, [this](STM_MenuWindow& window) { stm_setMenuEndTitle(window); });
    // Ending a window may change the list. The handler does not touch the window after this
    // action; the rebuild asks the host for the list again.
    onWindow(kNotifyWindowEnd, [this](STM_MenuWindow& window) { host_.endWindow(&window); });
    onWindow(kNotifyCloseDetails, [](STM_MenuWindow& window) { window.stm_closeDetailsWindow(); });
    // One window's notification makes every window write its data, but only the sender gets the
    // job update.
    onWindow(kNotifyWritePlist, [this](STM_MenuWindow& window) {
        for (STM_MenuWindow* each : host_.windows()) {
            each->stm_writePlistData();
        }
        window.stm_notifiedJobUpdate();
    });
    onWindow(kNotifyShowWindow, [](STM_MenuWindow& window) { window.stm_showWindowAndStaus(); });
    onWindow(kNotifyCloseStatus, [](STM_MenuWindow& window) { window.stm_closeStatusWindow(); });
    onWindow(kNotifyJobUpdate, [](STM_MenuWindow& window) { window.stm_notifiedJobUpdate(); });
    onWindow(kNotifyJobSort, [](STM_MenuWindow& window) { window.stm_notifiedJobSort(); });
    // The window only serves as the check that the sender is in the list; the alert flag belongs
    // to the host.
    onWindow(kNotifyShowAlert, [this](STM_MenuWindow&) { host_.setIsShowAlert(); });
    // The tray shows the picture of the status a window showed last; a
    // status without one leaves the last picture (or the program's icon).
    receivers_.push_back(center_.addObserver(kNotifyStatusPicture, [this](const void* object) {
        // This handler is registered without onWindow, so a new picture changes the tray icon and
        // does not rebuild the menus.
        const STM_MenuWindow* window = windowOf(object);
        if (window == nullptr || !stm_hasTray()) {
            return;
        }
        if (std::shared_ptr<const platform::gfx::Image> picture = window->stm_statusPicture()) {
            tray_->setIcon(std::move(picture));
        }
    }));
    // Carries no window: nil or a window of the list.
    receivers_.push_back(center_.addObserver(kNotifyNtcUpdate, [this](const void* object) {
        // Nil is accepted, but an object that is not in the list is refused. Once accepted, the
        // refresh covers all windows, even if the notification named one.
        if (object != nullptr && windowOf(object) == nullptr) {
            return;
        }
        for (STM_MenuWindow* each : host_.windows()) {
            each->stm_Status();
        }
    }));
}

// Compares addresses only and never reads through the object, so a pointer to something that is
// not in the list simply gives null.
STM_MenuWindow* STM_MenuBar::windowOf(const void* object) const
{
    if (object == nullptr) {
        return nullptr;
    }
    for (STM_MenuWindow* window : host_.windows()) {
        if (static_cast<const void*>(window) == object) {
            return window;
        }
    }
    return nullptr;
}

// Menu items carry the ID rather than a pointer, so a choice for a window that has left the list
// ends in null here.
STM_MenuWindow* STM_MenuBar::windowWithID(int32_t id) const
{
    for (STM_MenuWindow* window : host_.windows()) {
        if (window->stm_windowID() == id) {
            return window;
        }
    }
    return nullptr;
}

// Finds the window that Close and End apply to and says through kind why it was picked. Within one
// window the order is details, simple, notice, end job. Kind is always written, and it is kKeyNone
// exactly when the result is null.
STM_MenuWindow* STM_MenuBar::stm_getKeyWindow(int32_t* kind) const
{
    // The host may leave this callback unset, which counts as not key. The answer is the same for
    // every window, so with the notice window key the first window of the list normally stands in
    // for it. With an empty list the result is null and kKeyNone even then.
    const bool noticeKey = host_.noticeWindowIsKey && host_.noticeWindowIsKey();
    for (STM_MenuWindow* window : host_.windows()) {
        int32_t found = kKeyNone;
        if (window->stm_isKeyDetailsWindow()) {
            found = kKeyDetails;
        } else if (window->stm_isKeySimpleWindow()) {
            found = kKeySimple;
        } else if (noticeKey) {
            found = kKeyNotice;
        } else if (window->stm_isKeyEndJobWindow()) {
            found = kKeyEndJob;
        }
        if (found != kKeyNone) {
            *kind = found;
            return window;
        }
    }
    *kind = kKeyNone;
    return nullptr;
}

// Only stores the title. The rebuild follows in the onWindow handler that calls it, unlike
// stm_setEndTitle, which rebuilds by itself.
void STM_MenuBar::stm_setMenuEndTitle(STM_MenuWindow& window)
{
    const std::string endTemplate = strings_.lookup("TEXT_9011");
    endTitle_ = stm_fillTemplate(endTemplate, window.stm_DispPrinterName()).value_or(endTemplate);
}

// Null brings back the built-in enabling. The pointer is kept and called on each rebuild and on
// Close and End, so the object must outlive its use here.
void STM_MenuBar::stm_setRules(STM_MenuRules* rules)
{
    rules_ = rules;
    stm_updateMenus();
}

void STM_MenuBar::stm_setEndTitle(std::string title)
{
    endTitle_ = std::move(title);
    stm_updateMenus();
}

// With rules set, their answer replaces the enabled argument entirely; the two are not combined.
bool STM_MenuBar::ruled(STM_MenuItemKind item, int32_t tag, bool enabled) const
{
    return rules_ != nullptr ? rules_->stm_validateMenuItem(item, tag) : enabled;
}

// Builds one window's entry with its tabs and the simple view below it. The "window:<id>" string
// has no branch in stm_chooseItem: the entry acts as the holder of its submenu.
ui::MenuItem STM_MenuBar::windowItem(STM_MenuWindow& window) const
{
    const int32_t windowID = window.stm_windowID();
    const std::string id = std::to_string(windowID);
    const bool noStatus = window.stm_StmComErrpOrNoStatus();
    ui::MenuItem top = item(window.stm_DispPrinterName(), "window:" + id);
    top.enabled = ruled(STM_MenuItemKind::WindowItem, windowID, true);
    // Without a status only the Status tab stays enabled, unless rules decide. The rules receive
    // the tab's tag here, not the window's ID.
    const auto tab = [&](const char* key, int16_t tag) {
        return item(strings_.lookup(key), "tab:" + id + ":" + std::to_string(tag),
                    ruled(STM_MenuItemKind::Other, tag, !noStatus || tag == kTabStatus));
    };
    top.submenu.push_back(tab("Status", kTabStatus));
    top.submenu.push_back(tab(window.stm_showsReplacementParts() ? "Replacement Parts" : "Consumables", kTabParts));
    if (hasJobsTab(window)) {
        top.submenu.push_back(tab("Job Infomation", kTabJobs));
    }
    const int16_t simple = simpleTag(window);
    // This entry follows the simple window's visibility directly and does not ask the rules. When
    // it is chosen, only the ID is used from the string.
    top.submenu.push_back(item(strings_.lookup("Simple"), "simple:" + id + ":" + std::to_string(simple),
                               window.stm_simpleWindowVisible()));
    return top;
}

// The number in "printer:<index>" is the position in host_.printers(), and launchPrinter receives
// that same position, so the order must not be changed here.
std::vector<ui::MenuItem> STM_MenuBar::applicationDockMenu() const
{
    std::vector<ui::MenuItem> items;
    const std::vector<std::string> printers = host_.printers();
    for (size_t i = 0; i < printers.size(); ++i) {
        items.push_back(item(printers[i], "printer:" + std::to_string(i)));
    }
    return items;
}

// Builds the whole model from the current state without storing it. stm_updateMenus shows the
// result, and stm_chooseItem builds it again to test whether a choice is still on offer.
std::vector<ui::Menu> STM_MenuBar::stm_menus() const
{
    const std::vector<STM_MenuWindow*> windows = host_.windows();
    int32_t kind = kKeyNone;
    STM_MenuWindow* key = stm_getKeyWindow(&kind);
    bool closeEnabled = false;
    if (key != nullptr) {
        // Close and End share this flag. It is true for a visible simple or details window and for
        // the notice window; an end job window leaves it false.
        closeEnabled = kind == kKeySimple    ? key->stm_simpleWindowVisible()
                       : kind == kKeyDetails ? key->stm_detailsWindowVisible()
                                             : kind == kKeyNotice;
    }
    const std::string appName = strings_.lookup("TEXT_9050");
    const auto appTitle = [&](const char* key, const char* fallback) {
        // The fallback is used only if the looked-up text has no "^0" to fill.
        return stm_fillTemplate(strings_.lookup(key), appName).value_or(fallback);
    };

    ui::Menu app{appName, {}};
    app.items.push_back(item(appTitle("TEXT_9052", "About"), "about"));
    app.items.push_back(ui::MenuItem::separatorItem());
    // The built-in rule needs at least one window, since the settings belong to a printer, and
    // turns the item off while the notice window is key.
    app.items.push_back(item(strings_.lookup("Notice…"), "notice",
                             ruled(STM_MenuItemKind::Notice, 0, !windows.empty() && kind != kKeyNotice)));
    app.items.push_back(ui::MenuItem::separatorItem());
    app.items.push_back(item(appTitle("TEXT_9051", "Hide"), "hide"));
    ui::MenuItem quit = item(stm_fillTemplate(strings_.lookup("TEXT_9011"), appName).value_or("Quit"), "quit",
                             ruled(STM_MenuItemKind::Quit, 0, true));
    quit.shortcut = "Ctrl+Q";
    app.items.push_back(quit);

    ui::Menu file{strings_.lookup("File"), {}};
    ui::MenuItem close = item(strings_.lookup("Close"), "close", ruled(STM_MenuItemKind::Close, 0, closeEnabled));
    close.shortcut = "Ctrl+W";
    file.items.push_back(close);
    file.items.push_back(item(endTitle_, "end", ruled(STM_MenuItemKind::End, 0, closeEnabled)));

    ui::Menu window{strings_.lookup("Window"), {}};
    for (STM_MenuWindow* each : windows) {
        window.items.push_back(windowItem(*each));
    }
    // Without a tray the printers are listed here; with one, stm_updateMenus puts the same list
    // into the tray's menu.
    if (!stm_hasTray()) {
        ui::MenuItem printers = item(strings_.lookup("Printers"), "printers");
        printers.submenu = applicationDockMenu();
        printers.enabled = !printers.submenu.empty();
        // The separator would stand first in the menu if there were no window entries above it.
        if (!window.items.empty()) {
            window.items.push_back(ui::MenuItem::separatorItem());
        }
        window.items.push_back(std::move(printers));
    }
    return {std::move(app), std::move(file), std::move(window)};
}

// Gives all menu bars the same freshly built model, then the tray its printers. Call it after any
// change that a title, an entry or an enabled state depends on.
void STM_MenuBar::stm_updateMenus()
{
    const std::vector<ui::Menu> menus = stm_menus();
    for (auto& [id, bar] : bars_) {
        bar->setMenus(menus);
    }
    if (stm_hasTray()) {
        ui::MenuItem printers = item(strings_.lookup("Printers"), "printers");
        printers.submenu = applicationDockMenu();
        tray_->setMenu({std::move(printers)});
    }
}

void STM_MenuBar::stm_addWindowMenu(STM_MenuWindow* window)
{
    if (window == nullptr) {
        return;
    }
    // The bar is stored before the rebuild so that the loop in stm_updateMenus fills it too.
    bars_.emplace_back(window->stm_windowID(),
                       views_.menuBar("menubar-" + std::to_string(window->stm_windowID()), *this));
    // The window gets a plain pointer to a bar held in bars_, so it must not use the pointer once
    // stm_removeWindowMenu has erased the entry.
    window->stm_setMenuBar(bars_.back().second.get());
    stm_updateMenus();
}

// An ID without a bar erases nothing, but the remaining menus are still rebuilt.
void STM_MenuBar::stm_removeWindowMenu(int32_t windowID)
{
    std::erase_if(bars_, [windowID](const auto& bar) { return bar.first == windowID; });
    stm_updateMenus();
}

// Matches by the title of the details window, so if several windows share the title, each of them
// is shown.
void STM_MenuBar::stm_FrontWindowDockMenu(const std::string& title)
{
    for (STM_MenuWindow* window : host_.windows()) {
        if (window->stm_detailsWindowTitle() == title) {
            window->stm_showWindowAndStaus();
        }
    }
}

// Common path for choices from the menu bars and the tray: look the string up in a fresh model,
// act on it, then rebuild the menus. A refused choice returns early without a rebuild.
void STM_MenuBar::stm_chooseItem(const std::string& represented)
{
    // Only what the menus offer now: a stale or disabled item does nothing.
    const std::vector<ui::Menu> menus = stm_menus();
    const std::vector<ui::MenuItem> dock = applicationDockMenu();
    // The dock list is searched on its own because stm_menus contains the printers only when there
    // is no tray.
    const ui::MenuItem* offered = ui::findRepresented(dock, represented);
    for (size_t i = 0; offered == nullptr && i < menus.size(); ++i) {
        offered = ui::findRepresented(menus[i].items, represented);
    }
    if (offered == nullptr || !offered->enabled) {
        return;
    }
    int32_t kind = kKeyNone;
    STM_MenuWindow* key = stm_getKeyWindow(&kind);
    // Rules take over both commands, so this test has to come before the built-in branches for
    // "close" and "end".
    if (rules_ != nullptr && (represented == "close" || represented == "end")) {
        if (represented == "close") {
            rules_->stm_closeKeyWindow();
        } else {
            rules_->stm_endKeyWindow();
        }
    } else if (represented == "close") {
        // A kind other than kKeyNone comes with a window, so key is not null in these two
        // branches.
        if (kind == kKeySimple) {
            key->stm_closeStatusWindow();
        } else if (kind == kKeyDetails) {
            key->stm_closeDetailsWindow();
        }
    } else if (represented == "end") {
        // Reached only without rules. End was then enabled through closeEnabled, which needs a key
        // window.
        host_.endWindow(key);
    } else if (represented == "notice") {
        host_.openNotice();
    } else if (represented == "quit") {
        // "tab:7:2" selects tab 2 of window 7 and then shows that window. The count check guards
        // the two index accesses.
        host_.terminate();
    } else if (const auto tab = numbersAfter(represented, "tab:"); tab && tab->size() == 2) {
        if (STM_MenuWindow* window = windowWithID(static_cast<int32_t>((*tab)[0]))) {
            window->stm_setTabInfo(static_cast<int16_t>((*tab)[1]));
            window->stm_showWindowAndStaus();
        }
    } else if (const auto simple = numbersAfter(represented, "simple:"); simple && simple->size() == 2) {
        if (STM_MenuWindow* window = windowWithID(static_cast<int32_t>((*simple)[0]))) {
            window->stm_showStatusWindow();
        }
    } else if (const auto printer = numbersAfter(represented, "printer:"); printer && printer->size() == 1) {
        // The string was found in a menu built from the current printer list in this same call, so
        // the index matches an entry of that list.
        host_.launchPrinter(static_cast<size_t>((*printer)[0]));
    }
    stm_updateMenus();
}

void STM_MenuBar::menuItemChosen(ui::MenuBar&, const std::string& represented)
{
    stm_chooseItem(represented);
}

// Tray choices pass the same check as menu bar choices, so a printer that has left the list is not
// launched from an old tray menu.
void STM_MenuBar::trayItemChosen(ui::TrayIcon&, const std::string& represented)
{
    stm_chooseItem(represented);
}

}  // namespace statora
