// The older monitor's program-facing host of the application delegate.

#include "monitor/older/stm_application.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "cmdaccess/launch_pref.h"
#include "common/launch_event.h"
#include "common/launch_params.h"

namespace statora3 {

// Looks up a queue's launch record and wraps it as a launch event, and hosts the menu that owns
// the status windows. Every status window is built here from one shared context, and the single
// settings window runs over those that can take monitoring settings. Activating and ending the
// program go out through callbacks given at construction; an empty callback is skipped.
std::optional<platform::events::Event> stm_userRequestEvent(const std::string& queue, int32_t mode)
{
    _LaunchPrefInfo info;
    std::memset(&info, 0, sizeof info);
    // A queue of another driver has no model number.
    const int32_t result = getQueueNameToLaunchPrefInfo(queue.c_str(), &info, true);
    if (result != 0 || info.LaunchParamInfo.ID <= 0) {
        std::fprintf(stderr, "Statora3: the queue \"%s\" is not a printer of this driver (%d)\n", queue.c_str(),
                     static_cast<int>(result));
        return std::nullopt;
    }
    _LaunchParam2& record = info.LaunchParamInfo;
    record.Mode = mode;
    record.Signature = kernova::launch::kStatusMonitorSignature;
    // Runs after the mode and the signature are stored, so both pass through it with the rest of
    // the record.
    LaunchParam2Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

// The later members read context_, since the parameter is already moved from; context_ must
// therefore stay declared before iNoticeWindow and menu_.
STM_Application::STM_Application(STM_WindowContext context, platform::printcore::PrintCore& printCore,
                                 std::function<void()> activate, std::function<void()> terminate,
                                 statora::STM_MenuServices services)
    : context_(std::move(context)), activate_(std::move(activate)), terminate_(std::move(terminate)),
      iNoticeWindow(context_.views, context_.strings),
      menu_(std::make_unique<STM_Menu>(context_.loop, *this, printCore, context_.strings, context_.views,
                                       context_.center, std::move(services)))
{}

STM_Application::~STM_Application() = default;

std::unique_ptr<statora::STM_StatusWindow> STM_Application::stm_Manager(const statora::STM_ManagerRequest& request)
{
    return std::make_unique<STM_OlderStatusWindow>(request, context_);
}

bool STM_Application::stm_noticeWindowVisible() const
{
    const platform::ui::Window* window = iNoticeWindow.stm_NoticeWindowClass().stm_isWindow();
    return window != nullptr && window->isVisible();
}

void STM_Application::stm_showNoticeWindow()
{
    std::vector<VPW_MonitorPrinter*> printers;
    for (const std::unique_ptr<statora::STM_StatusWindow>& window : menu_->menu().windows()) {
        // A window that does not implement VPW_MonitorPrinter is passed over; the rest keep the
        // menu's order, which becomes the popup's.
        if (auto* printer = dynamic_cast<VPW_MonitorPrinter*>(window.get())) {
            printers.push_back(printer);
        }
    }
    // With no usable status window the settings window stays closed.
    if (!printers.empty()) {
        monitorWindow().stm_ShowWindow(std::move(printers), context_.center);
    }
}

void STM_Application::stm_activate()
{
    if (activate_) {
        activate_();
    }
}

void STM_Application::stm_terminateApplication()
{
    if (terminate_) {
        terminate_();
    }
}

}  // namespace statora3
