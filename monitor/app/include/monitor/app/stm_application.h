#pragma once
// The monitor as a program sees it: the application delegate with its
// status windows, the one notice settings window, and what the delegate
// asks of the program (windows made, the notice window run, the program
// brought forward or ended). No toolkit: the program hands in its views,
// loop and desktop services.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "monitor/app/stm_menu.h"
#include "monitor/app/stm_notice_window.h"
#include "monitor/app/stm_window.h"
#include "platform/events/events.h"
#include "platform/printcore/printer.h"

namespace statora {

// Where the desktop's document opener lives.
inline constexpr const char* kDocumentOpener = "/usr/bin/xdg-open";

// The user's request for a queue as the launch event the running monitor
// takes: the queue's launch information, its display name, mode 2 and this
// monitor's signature, in event byte order. nullopt, with the library's
// error in *error, when the queue has none.
std::optional<platform::events::Event> stm_userRequestEvent(const std::string& queue, int32_t* error);

// Opens a document with the desktop's opener, the path as its one argument
// (never through a shell); false when the opener could not be started.
bool stm_openDocument(const std::string& opener, const std::string& path);

class STM_Application : private STM_MenuHost {
public:
    // environment's centre is the delegate's (set here); terminate ends the
    // program's run loop.
    STM_Application(STM_WindowEnvironment environment, platform::printcore::PrintCore& printCore,
                    std::function<void()> terminate, STM_MenuServices services = STM_MenuServices::system());
    ~STM_Application() override;
    STM_Application(const STM_Application&) = delete;
    STM_Application& operator=(const STM_Application&) = delete;

    STM_Menu& delegate() { return *menu_; }
    STM_NoticeWindow& noticeWindow() { return notice_.stm_NoticeWindowClass(); }

private:
    std::unique_ptr<STM_StatusWindow> stm_Manager(const STM_ManagerRequest& request) override;
    bool stm_noticeWindowVisible() const override;
    // The notice window runs application-modal: while it shows, it takes
    // the keys.
    bool stm_noticeWindowIsKey() const override { return stm_noticeWindowVisible(); }
    void stm_showNoticeWindow() override;
    void stm_addPopupList(const char* displayName) override { noticeWindow().stm_addPopupList(displayName); }
    void stm_removePopupList(const char* displayName) override { noticeWindow().stm_removePopupList(displayName); }
    void stm_activate() override;
    void stm_terminateApplication() override { terminate_(); }

    STM_WindowEnvironment environment_;
    std::function<void()> terminate_;
    STM_MenuServices services_;
    Notice notice_;
    // Last: its windows go before the notice window they are listed in.
    std::unique_ptr<STM_Menu> menu_;
};

}  // namespace statora
