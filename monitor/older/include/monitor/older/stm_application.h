#pragma once
// The program's side of the older monitor's delegate: it makes whole status
// windows, holds the monitoring settings window and runs it over them, and
// hands the application's front and end to the program.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/launch_event.h"
#include "monitor/older/stm_menu.h"
#include "monitor/older/stm_status_window.h"
#include "monitor/older/vpw_monitor_window.h"
#include "platform/events/events.h"
#include "platform/printcore/printer.h"

namespace statora3 {

// The launch event for the queue (the user's request unless another mode is
// given), in event byte order; nullopt with a line on standard error when
// the queue is not a printer of this driver.
std::optional<platform::events::Event> stm_userRequestEvent(const std::string& queue,
                                                            int32_t mode = kernova::launch::kModeUser);

class STM_Application final : public statora::STM_MenuHost {
public:
    // The context outlives the application; `activate` brings the program
    // to the front, `terminate` ends it.
    STM_Application(STM_WindowContext context, platform::printcore::PrintCore& printCore,
                    std::function<void()> activate, std::function<void()> terminate,
                    statora::STM_MenuServices services = statora::STM_MenuServices::system());
    ~STM_Application() override;
    STM_Application(const STM_Application&) = delete;
    STM_Application& operator=(const STM_Application&) = delete;

    STM_Menu& menu() { return *menu_; }
    VPW_MonitorWindow& monitorWindow() { return iNoticeWindow.stm_NoticeWindowClass(); }

    std::unique_ptr<statora::STM_StatusWindow> stm_Manager(const statora::STM_ManagerRequest& request) override;
    bool stm_noticeWindowVisible() const override;
    // The settings window runs modally: while it shows it is the key one.
    bool stm_noticeWindowIsKey() const override { return stm_noticeWindowVisible(); }
    void stm_showNoticeWindow() override;
    void stm_addPopupList(const char* displayName) override { monitorWindow().stm_addPopupList(displayName); }
    void stm_removePopupList(const char* displayName) override { monitorWindow().stm_removePopupList(displayName); }
    void stm_activate() override;
    void stm_terminateApplication() override;

private:
    STM_WindowContext context_;
    std::function<void()> activate_;
    std::function<void()> terminate_;
    Notice iNoticeWindow;
    // Last: its windows go before the settings window they are listed in.
    std::unique_ptr<STM_Menu> menu_;
};

}  // namespace statora3
