// The monitor's application delegate: launch records, the printer list, the
// status windows and the end of the program.

#include "monitor/app/stm_menu.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "common/app_state_files.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/status_files.h"
#include "modeltables/tabrix.h"
#include "platform/base/utf8_text.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"

namespace statora {

namespace {

// Keeps the printers this program serves and the status windows open for them, and asks to quit
// once no window is left. A launch record, a menu choice and the default printer at start all fill
// the same launch fields and then meet in stm_makeSTMManager, which reuses the window already open
// for that printer or gets a new one from the host. Windows leave through stm_thisWindowEnd, which
// also checks whether the program is done. The flag terminated_ lets the request to quit go out
// just once.
constexpr const char* kPDFViewerPath = "/Library/Printers/VORNA/ZavadEduzero/Utilities/VORNAPDFViewer.app";

// A name field of a record that need not end in NUL.
template <size_t N, class Byte>
std::string_view fieldText(const Byte (&field)[N])
{
    const auto* bytes = reinterpret_cast<const char*>(field);
    // The view ends at the first NUL or after N bytes and points into the record, so it must not
    // be kept longer than the record.
    return {bytes, ::strnlen(bytes, N)};
}

// The ranges include both ends, so 57 and 78 pass while 58 does not. A failing id does not drop
// the printer; it only counts towards the alert shown when no printer is listed.
bool isSupportedPrinterID(int32_t id)
{
    return (id >= 0 && id <= 57) || id == 78 || (id >= 128 && id <= 186) || id == 196 || (id >= 256 && id <= 259) ||
           (id >= 383 && id <= 388);
}

}  // namespace

STM_MenuServices STM_MenuServices::system()
{
    STM_MenuServices services;
    services.launchPrefInfo = [](const char* queue, _LaunchPrefInfo* info) {
        return getQueueNameToLaunchPrefInfo(queue, info, false);
    };
    services.dependEnvironment = [](int32_t id, _TabrixEnvironment* env) { return PPGetDependEnvironment(id, env); };
    services.readStatusFile = [](_ZRKStatus* record, const char* queue, int16_t ioType) {
        return readZRKStatusFromDF(record, queue, ioType);
    };
    services.markTerminated = [](const char* queue, int16_t ioType) { return setVpwTerminate(queue, ioType); };
    services.servesSignature = [](uint32_t signature) { return signature == STM_Menu::kMonitorSignature; };
    services.pdfViewerExists = [] {
        // The overload with an error code makes a missing or unreadable path count as false
        // instead of throwing.
        std::error_code error;
        return std::filesystem::is_directory(platform::core::path(kPDFViewerPath), error);
    };
    return services;
}

STM_Menu::STM_Menu(platform::ui::MainLoop& loop, STM_MenuHost& host, platform::printcore::PrintCore& printCore,
                   const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
                   STM_MenuServices services)
    : loop_(loop), host_(host), printCore_(printCore), strings_(strings), views_(views), services_(std::move(services)),
      menuBar_(strings, views, iCenter, menuBarHost())
{
    // Repeats until the program ends, so a launch that never opens a window is also brought to an
    // end, at the first tick that finds the list empty.
    iAutoTerminateTimer = loop_.startTimer(kAutoTerminateMillis, true, [this] { stm_autoTerminate(); });
    iPDFViewerExist = services_.pdfViewerExists && services_.pdfViewerExists() ? 1 : 0;
}

// The callbacks hold this, so the menu bar must not use them after the menu object is gone.
STM_MenuBarHost STM_Menu::menuBarHost()
{
    STM_MenuBarHost menus;
    menus.windows = [this] {
        std::vector<STM_MenuWindow*> windows;
        // The menus get plain pointers; the windows stay owned by this list.
        for (const auto& window : iSTMWindowArray) {
            windows.push_back(window.get());
        }
        return windows;
    };
    menus.printers = [this] {
        std::vector<std::string> names;
        for (const STM_LaunchPrefInfo& entry : iPSUPrinterArray) {
            names.emplace_back(entry.stm_Info_PrinterNameIOType());
        }
        return names;
    };
    menus.launchPrinter = [this](size_t index) {
        if (index < iPSUPrinterArray.size()) {
            // A copy, so the entry stays valid even if the printer list is rebuilt while its
            // window is being opened.
            const STM_LaunchPrefInfo entry = iPSUPrinterArray[index];
            stm_DocEventHandler(entry);
        }
    };
    menus.endWindow = [this](STM_MenuWindow* window) {
        // The pointer is only compared with the windows held here, so one that has already ended
        // is ignored and not dereferenced.
        const auto found = std::find_if(iSTMWindowArray.begin(), iSTMWindowArray.end(),
                                        [window](const auto& held) { return held.get() == window; });
        if (found != iSTMWindowArray.end()) {
            stm_thisWindowEnd(found->get());
        }
    };
    menus.noticeWindowIsKey = [this] { return host_.stm_noticeWindowIsKey(); };
    menus.openNotice = [this] { host_.stm_showNoticeWindow(); };
    menus.terminate = [this] { stm_terminate(); };
    menus.setIsShowAlert = [this] { stm_setIsShowAlert(); };
    return menus;
}

STM_Menu::~STM_Menu()
{
    // Both timers call back into this object and must not fire after it.
    iAutoTerminateTimer.cancel();
    startupTimer_.cancel();
}

void STM_Menu::applicationDidFinishLaunching()
{
    // The delay leaves time for a launch record to arrive, in which case the default printer is
    // not opened as well.
    startupTimer_ = loop_.startTimer(kStartupDelayMillis, false, [this] { STM_applicationDidFinishLaunching(); });
}

void STM_Menu::STM_applicationDidFinishLaunching()
{
    stm_SetupPSUList();
    const auto flagged = std::find_if(iPSUPrinterArray.begin(), iPSUPrinterArray.end(),
                                      [](const STM_LaunchPrefInfo& entry) { return entry.stm_LaunchFlag(); });
    // For type 1000 the real I/O type is looked up in the status file. The mark is set before the
    // read, so it stays even when the read fails and the entry keeps 1000.
    if (flagged != iPSUPrinterArray.end() && flagged->stm_Info_PIOXType() == 1000 &&
        flagged->stm_Info_Dummy_PIOXType() == 0) {
        flagged->stm_setInfo_Dummy_PIOXType(1);
        _ZRKStatus record{};
        if (services_.readStatusFile(&record, flagged->stm_Info_PrinterName(), 1000) == 0) {
            flagged->stm_setInfo_PIOXType(record.pIOXType);
        }
    }
    stm_LaunchDockDefault();
}

void STM_Menu::applicationWillBecomeActive()
{
    const auto flagged = std::find_if(iPSUPrinterArray.begin(), iPSUPrinterArray.end(),
                                      [](const STM_LaunchPrefInfo& entry) { return entry.stm_LaunchFlag(); });
    if (flagged != iPSUPrinterArray.end() && flagged->stm_Info_Dummy_PIOXType() == 1) {
        // Works with the launch fields as they were last set, so it brings back or opens the
        // window of the latest request.
        stm_makeSTMManager();
    }
}

bool STM_Menu::stm_myEventHandler(const platform::events::Event& event)
{
    using namespace kernova::launch;
    // The record is outside input: only a whole one is taken.
    if (event.eventClass != kEventClass || event.eventID != kEventID || event.keyword != kRecordKeyword ||
        event.type != kRecordType || event.data.size() != sizeof(_LaunchParam2)) {
        return false;
    }
    _LaunchParam2 record{};
    // Copied into a local record because the event's bytes need not be aligned for it. The fields
    // are read only after the swap below has run on the copy.
    std::memcpy(&record, event.data.data(), sizeof record);
    LaunchParam2Swap(&record);

    iPrinterID = static_cast<int16_t>(record.ID);
    iPIOXType = record.PIOXType;
    platform::base::copyToField(iPrinterName, fieldText(record.PrinterName));
    platform::base::copyToField(iDispPrinterName, fieldText(record.PrinterNameIOType));
    // The name from the record serves as the fallback: it is replaced only when the print system
    // knows the queue and has a nonempty display name for it.
    if (platform::core::osAtLeast(10, 4)) {
        if (const auto printer = printCore_.createPrinter(iPrinterName);
            printer != nullptr && !printer->displayName().empty()) {
            platform::base::copyToField(iDispPrinterName, printer->displayName());
        }
    }
    platform::base::copyToField(iEntityName, fieldText(record.EntityName));
    // A mode that is neither of the two leaves the setting from the previous launch in force.
    if (record.Mode == kModeUser) {
        iLaunchManualy = true;
    } else if (record.Mode == kModeJob) {
        iLaunchManualy = false;
    }
    ++iID;
    stm_makeSTMManager();
    return true;
}

void STM_Menu::stm_makeSTMManager()
{
    // Nothing is opened while the alert that comes before quitting is up.
    if (isShowAlert != 0) {
        return;
    }
    // A window is the same when I/O type, queue name and entity name agree; the display name plays
    // no part.
    const auto found = std::find_if(iSTMWindowArray.begin(), iSTMWindowArray.end(), [this](const auto& window) {
        return window->stm_SameSTMWindow(iPIOXType, iPrinterName, iEntityName);
    });
    if (found != iSTMWindowArray.end()) {
        // A launch by a job leaves an open window as it is. Only one by the user brings it
        // forward, and not over a visible notice window.
        if (iLaunchManualy) {
            if (!host_.stm_noticeWindowVisible()) {
                (*found)->stm_showWindowAndStaus();
            }
            // The shift grows with the number of windows: with three open the found one gets 2,
            // and a single window is not moved.
            if (iSTMWindowArray.size() > 1) {
                (*found)->stm_shiftWindow(static_cast<int16_t>(iSTMWindowArray.size() - 1));
            }
        }
    } else {
        STM_ManagerRequest request;
        request.windowID = iID;
        request.launchedByUser = iLaunchManualy;
        request.printerID = iPrinterID;
        request.ioType = iPIOXType;
        request.queueName = iPrinterName;
        request.displayName = iDispPrinterName;
        request.entityName = iEntityName;
        request.pdfViewerExists = iPDFViewerExist != 0;
        // The list owns the window before the menu bar is given its plain pointer. The reference
        // below is taken after the insertion, which may move the list's elements.
        iSTMWindowArray.push_back(host_.stm_Manager(request));
        const STM_StatusWindow& window = *iSTMWindowArray.back();
        menuBar_.stm_addWindowMenu(iSTMWindowArray.back().get());
        host_.stm_addPopupList(window.stm_DispPrinterName());
    }
    if (iLaunchManualy) {
        host_.stm_activate();
    }
}

// Rebuilds the list of served printers from the system's queues and flags the one to open by
// default. A queue is left out when its launch record cannot be read or its signature is not
// served.
void STM_Menu::stm_SetupPSUList()
{
    const std::vector<std::string> queues = printCore_.queueNames();
    const std::optional<std::string> current = printCore_.defaultQueueName();
    const bool newer = platform::core::osAtLeast(10, 5);
    // From 10.5 on a missing default queue is accepted; before that it stops the setup. Either way
    // the return comes before the clearing, so the earlier list stays.
    if (newer ? queues.empty() : (queues.empty() || !current)) {
        return;
    }
    iPSUPrinterArray.clear();
    bool unsupportedSeen = false;
    for (const std::string& queue : queues) {
        _LaunchPrefInfo info{};
        std::string systemName;
        if (platform::core::osAtLeast(10, 4)) {
            const auto printer = printCore_.createPrinter(queue);
            if (printer == nullptr || printer->displayName().empty()) {
                break;
            }
            systemName = printer->displayName();
        }
        char queueName[256] = {};
        platform::base::copyToField(queueName, queue);
        if (services_.launchPrefInfo(queueName, &info) != 0) {
            continue;
        }
        // The launch record's names are replaced by the queue name and the system's display name.
        // The entry built below reads the nested fields, so those have to be set too.
        if (!systemName.empty()) {
            platform::base::copyToField(info.QueueName, queueName);
            platform::base::copyToField(info.LaunchParamInfo.PrinterName, queueName);
            platform::base::copyToField(info.PrinterName, systemName);
            platform::base::copyToField(info.LaunchParamInfo.PrinterNameIOType, systemName);
        }
        bool taken = false;
        // From 10.5 on the signature comes from the model's environment, looked up by printer id;
        // earlier systems use the one in the launch record.
        if (newer) {
            _TabrixEnvironment env{};
            env.mMajorVersion = 1;
            if (!isSupportedPrinterID(info.LaunchParamInfo.ID)) {
                unsupportedSeen = true;
            }
            taken = services_.dependEnvironment(info.LaunchParamInfo.ID, &env) == 0 &&
                    services_.servesSignature(env.mSTMSignature);
        } else {
            taken = services_.servesSignature(info.LaunchParamInfo.Signature);
        }
        if (!taken) {
            continue;
        }
        STM_LaunchPrefInfo entry;
        entry.stm_setInfo_ID(info.LaunchParamInfo.ID);
        entry.stm_setInfo_PIOXType(info.LaunchParamInfo.PIOXType);
        // The setters take C strings, and a full field has no NUL of its own, so each goes through
        // a std::string first.
        entry.stm_setInfo_PrinterName(std::string(fieldText(info.LaunchParamInfo.PrinterName)).c_str());
        entry.stm_setInfo_PrinterNameIOType(std::string(fieldText(info.LaunchParamInfo.PrinterNameIOType)).c_str());
        entry.stm_setInfo_EntityName(std::string(fieldText(info.LaunchParamInfo.EntityName)).c_str());
        entry.stm_setLaunchFlag(current && *current == queue ? 1 : 0);
        iPSUPrinterArray.push_back(entry);
    }
    // The tray's Printers menu lists the printers before any window opens.
    menuBar_.stm_updateMenus();
    if (newer) {
        // The default queue may be missing or not served. With A and B listed and C as the
        // default, no entry is flagged, and A gets the flag so that one printer can still be
        // opened.
        const bool anyFlagged = std::any_of(iPSUPrinterArray.begin(), iPSUPrinterArray.end(),
                                            [](const STM_LaunchPrefInfo& entry) { return entry.stm_LaunchFlag(); });
        if (!iPSUPrinterArray.empty() && !anyFlagged) {
            iPSUPrinterArray.front().stm_setLaunchFlag(1);
        }
        // The alert needs both an empty list and an unsupported id; having no served printer is
        // not enough. The flag is set before the alert, so a launch record arriving meanwhile
        // opens no window.
        if (iPSUPrinterArray.empty() && unsupportedSeen) {
            isShowAlert = 1;
            STM_Utility::stm_showAlertBeforeQuit(strings_, views_);
            stm_terminate();
        }
    }
}

// Fills the same fields as a launch record would and counts as a launch by the user, so a window
// already open comes forward.
void STM_Menu::stm_DocEventHandler(const STM_LaunchPrefInfo& entry)
{
    ++iID;
    iLaunchManualy = true;
    iPIOXType = entry.stm_Info_PIOXType();
    iPrinterID = static_cast<int16_t>(entry.stm_Info_ID());
    platform::base::copyToField(iPrinterName, entry.stm_Info_PrinterName());
    platform::base::copyToField(iDispPrinterName, entry.stm_Info_PrinterNameIOType());
    platform::base::copyToField(iEntityName, entry.stm_Info_EntityName());
    stm_makeSTMManager();
}

void STM_Menu::stm_LaunchDockDefault()
{
    // Each launch request raises iID, so a value of 0 or more means one has already come and no
    // default window is wanted.
    if (iID >= 0) {
        return;
    }
    const auto flagged = std::find_if(iPSUPrinterArray.begin(), iPSUPrinterArray.end(),
                                      [](const STM_LaunchPrefInfo& entry) { return entry.stm_LaunchFlag(); });
    if (flagged != iPSUPrinterArray.end()) {
        const STM_LaunchPrefInfo entry = *flagged;
        stm_DocEventHandler(entry);
    }
}

void STM_Menu::stm_thisWindowEnd(STM_StatusWindow* window)
{
    // While the notice window is visible nothing is ended: the window only has its end tick reset
    // and stays in the list for a later call.
    if (host_.stm_noticeWindowVisible()) {
        if (window != nullptr) {
            window->stm_resetLastTickEndStatus();
        }
        return;
    }
    if (window != nullptr) {
        // Out of the list first, so that the menus rebuilt below leave it out.
        std::unique_ptr<STM_StatusWindow> ending;
        // Ownership moves to a local, which keeps the window alive through the steps below. They
        // still need its id and names for the menus, the popup list and the termination mark.
        const auto found = std::find_if(iSTMWindowArray.begin(), iSTMWindowArray.end(),
                                        [window](const auto& held) { return held.get() == window; });
        if (found != iSTMWindowArray.end()) {
            ending = std::move(*found);
            iSTMWindowArray.erase(found);
        }
        window->stm_terminateWindow();
        menuBar_.stm_removeWindowMenu(window->stm_windowID());
        window->stm_writePlistData();
        host_.stm_removePopupList(window->stm_DispPrinterName());
        services_.markTerminated(window->stm_PrinterName(), static_cast<int16_t>(window->stm_PIOXType()));
        window->stm_stopTimer();
    }
    // Also reached with a null window, which makes the call a plain check for an empty list.
    stm_autoTerminate();
}

void STM_Menu::stm_autoTerminate()
{
    // The flag is set before the host is called, so a call coming back in from there does not ask
    // again.
    if (iSTMWindowArray.empty() && !terminated_) {
        terminated_ = true;
        iAutoTerminateTimer.cancel();
        host_.stm_terminateApplication();
    }
}

void STM_Menu::endAllWindows()
{
    // Each ended window is erased from the list, so the walk goes from the back: with three
    // windows it visits 2, 1 and 0. The size is checked again in case more than one has gone. A
    // window kept by the notice is passed over, and the loop still ends.
    for (size_t index = iSTMWindowArray.size(); index-- > 0;) {
        if (index < iSTMWindowArray.size()) {
            stm_thisWindowEnd(iSTMWindowArray[index].get());
        }
    }
}

void STM_Menu::stm_terminate()
{
    endAllWindows();
    // Ending the last window has already asked to quit through stm_autoTerminate. The request is
    // made here when no window was open to begin with, or when a visible notice kept some in the
    // list.
    if (!terminated_) {
        terminated_ = true;
        iAutoTerminateTimer.cancel();
        host_.stm_terminateApplication();
    }
}

void STM_Menu::applicationWillTerminate()
{
    // Windows still open at this point go through the same steps, so their data is written and
    // their printers are marked as terminated.
    endAllWindows();
}

}  // namespace statora
