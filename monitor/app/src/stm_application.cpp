// The monitor's program-facing host of the application delegate.

#include "monitor/app/stm_application.h"

#include <utility>
#include <vector>

#include "cmdaccess/launch_pref.h"
#include "common/launch_event.h"
#include "platform/base/utf8_text.h"
#include "platform/events/launch.h"

namespace statora {

// Hosts the monitor's menu, status windows and notice window, and turns a request for a print
// queue into a launch event. The event starts from the queue's stored launch record; when that
// cannot be read, its error code goes to error, which must not be null, and no event results. The
// menu asks this host for each status window through stm_Manager, and the window gets the shared
// environment_. The notice window works on the windows the menu holds, as far as they are notice
// printers.
std::optional<platform::events::Event> stm_userRequestEvent(const std::string& queue, int32_t* error)
{
    _LaunchPrefInfo info{};
    char name[256] = {};
    platform::base::copyToField(name, queue);
    if (const int32_t result = getQueueNameToLaunchPrefInfo(name, &info, false); result != 0) {
        *error = result;
        return std::nullopt;
    }
    _LaunchParam2& record = info.LaunchParamInfo;
    if (const auto printer = platform::printcore::printCore().createPrinter(name)) {
        platform::base::copyToField(record.PrinterName, name);
        platform::base::copyToField(record.PrinterNameIOType, printer->displayName());
    }
    record.Mode = kernova::launch::kModeUser;
    record.Signature = STM_Menu::kMonitorSignature;
    // Comes after the last field is set, because the event takes the record's bytes as this call
    // leaves them.
    LaunchParam2Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

bool stm_openDocument(const std::string& opener, const std::string& path)
{
    return platform::events::startProgram(opener, {path}) == 0;
}

STM_Application::STM_Application(STM_WindowEnvironment environment, platform::printcore::PrintCore& printCore,
                                 std::function<void()> terminate, STM_MenuServices services)
    : environment_(std::move(environment)), terminate_(std::move(terminate)), services_(std::move(services)),
      notice_(
          environment_.views, environment_.strings,
          STM_NoticeServices{.beep = [this] { environment_.views.beep(); }, .openDocument = environment_.openDocument})
{
    menu_ = std::make_unique<STM_Menu>(environment_.loop, static_cast<STM_MenuHost&>(*this), printCore,
                                       environment_.strings, environment_.views, services_);
    // The centre belongs to the menu, so it can be filled in only once the menu exists; windows
    // made by stm_Manager receive it through environment_.
    environment_.center = &menu_->center();
}

STM_Application::~STM_Application() = default;

std::unique_ptr<STM_StatusWindow> STM_Application::stm_Manager(const STM_ManagerRequest& request)
{
    return std::make_unique<STM_Window>(environment_, request);
}

bool STM_Application::stm_noticeWindowVisible() const
{
    const platform::ui::Window* window = notice_.stm_NoticeWindowClass().stm_isWindow();
    return window != nullptr && window->isVisible();
}

void STM_Application::stm_showNoticeWindow()
{
    std::vector<STM_NoticePrinter*> printers;
    for (const std::unique_ptr<STM_StatusWindow>& window : menu_->windows()) {
        // The pointers are borrowed from the menu's windows; a window of another kind is passed
        // over.
        if (auto* printer = dynamic_cast<STM_NoticePrinter*>(window.get())) {
            printers.push_back(printer);
        }
    }
    if (!printers.empty()) {
        // The PDF viewer check is optional: without one, the viewer counts as absent.
        noticeWindow().stm_ShowWindow(std::move(printers), services_.pdfViewerExists && services_.pdfViewerExists());
    }
}

void STM_Application::stm_activate()
{
    // Calling an empty std::function would throw, so an environment without this callback does
    // nothing here.
    if (environment_.activate) {
        environment_.activate();
    }
}

}  // namespace statora
