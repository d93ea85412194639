#pragma once
// The monitor's application delegate: takes launch events naming a printer,
// finds or creates that printer's status window, keeps the list of printers
// the monitor can watch, ends windows and ends the program once none is left.
// It names no toolkit: windows, the notice window and the application are
// reached through the host, alerts through the view factory, timers through
// the main loop. It keeps the menus and the in-process notification centre
// the status windows post to.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cmdaccess/launch_pref.h"
#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_utility.h"
#include "platform/events/events.h"
#include "platform/locale/localized_strings.h"
#include "platform/printcore/printer.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/notification_center.h"
#include "platform/ui/view_factory.h"

namespace statora {

// A status window as the delegate drives it; the menus drive it too.
class STM_StatusWindow : public STM_MenuWindow {
public:
    // Whether the window watches that queue over that I/O type.
    virtual bool stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const = 0;
    virtual void stm_shiftWindow(int16_t count) = 0;
    virtual void stm_terminateWindow() = 0;
    virtual const char* stm_PrinterName() const = 0;
    virtual void stm_stopTimer() = 0;
    virtual void stm_resetLastTickEndStatus() = 0;
};

// What a new status window is set up with.
struct STM_ManagerRequest {
    int32_t windowID = 0;
    bool launchedByUser = false;
    int32_t printerID = 0;
    int32_t ioType = 0;
    std::string queueName;
    std::string displayName;
    std::string entityName;
    bool pdfViewerExists = false;
};

// What the delegate asks of the program around it.
class STM_MenuHost {
public:
    virtual ~STM_MenuHost() = default;
    // Creates and sets up a status window (never nullptr).
    virtual std::unique_ptr<STM_StatusWindow> stm_Manager(const STM_ManagerRequest& request) = 0;
    virtual bool stm_noticeWindowVisible() const = 0;
    virtual bool stm_noticeWindowIsKey() const = 0;
    // Runs the notice settings window over the open status windows.
    virtual void stm_showNoticeWindow() = 0;
    virtual void stm_addPopupList(const char* displayName) = 0;
    virtual void stm_removePopupList(const char* displayName) = 0;
    // Brings the application to the front, ignoring other applications.
    virtual void stm_activate() = 0;
    virtual void stm_terminateApplication() = 0;
};

// The common library's calls the delegate makes; tests put their own in.
struct STM_MenuServices {
    std::function<int32_t(const char* queue, _LaunchPrefInfo* info)> launchPrefInfo;
    std::function<int32_t(int32_t printerID, _TabrixEnvironment* env)> dependEnvironment;
    std::function<int32_t(_ZRKStatus* record, const char* queue, int16_t ioType)> readStatusFile;
    std::function<int32_t(const char* queue, int16_t ioType)> markTerminated;
    std::function<bool()> pdfViewerExists;
    // Whether the monitor serves a model of that monitor signature.
    std::function<bool(uint32_t signature)> servesSignature;

    // The real ones.
    static STM_MenuServices system();
};

class STM_Menu {
public:
    static constexpr uint32_t kMonitorSignature = 0x457A6277;
    static constexpr uint64_t kAutoTerminateMillis = 5000;
    static constexpr uint64_t kStartupDelayMillis = 1000;

    // init and awakeFromNib: the auto-terminate timer runs from here on.
    STM_Menu(platform::ui::MainLoop& loop, STM_MenuHost& host, platform::printcore::PrintCore& printCore,
             const platform::locale::LocalizedStrings& strings, platform::ui::ViewFactory& views,
             STM_MenuServices services = STM_MenuServices::system());
    ~STM_Menu();
    STM_Menu(const STM_Menu&) = delete;
    STM_Menu& operator=(const STM_Menu&) = delete;

    void applicationDidFinishLaunching();
    void STM_applicationDidFinishLaunching();
    void applicationWillBecomeActive();
    // The launch event; false when it is not a monitor launch record (then
    // nothing changes).
    bool stm_myEventHandler(const platform::events::Event& event);
    void stm_makeSTMManager();
    void stm_SetupPSUList();
    void stm_DocEventHandler(const STM_LaunchPrefInfo& entry);
    void stm_LaunchDockDefault();
    void stm_thisWindowEnd(STM_StatusWindow* window);
    void stm_autoTerminate();
    void stm_terminate();
    void applicationWillTerminate();
    void stm_setIsShowAlert() { isShowAlert = 1; }

    const std::vector<std::unique_ptr<STM_StatusWindow>>& windows() const { return iSTMWindowArray; }
    const std::vector<STM_LaunchPrefInfo>& printers() const { return iPSUPrinterArray; }
    int32_t windowID() const { return iID; }
    bool launchedByUser() const { return iLaunchManualy; }
    platform::ui::NotificationCenter& center() { return iCenter; }
    STM_MenuBar& menuBar() { return menuBar_; }

private:
    STM_MenuBarHost menuBarHost();
    void endAllWindows();

    platform::ui::MainLoop& loop_;
    STM_MenuHost& host_;
    platform::printcore::PrintCore& printCore_;
    const platform::locale::LocalizedStrings& strings_;
    platform::ui::ViewFactory& views_;
    STM_MenuServices services_;

    std::vector<std::unique_ptr<STM_StatusWindow>> iSTMWindowArray;
    std::vector<STM_LaunchPrefInfo> iPSUPrinterArray;
    bool iLaunchManualy = false;
    int32_t iID = -1;
    int16_t iPrinterID = 0;
    int32_t iPIOXType = 0;
    char iPrinterName[256] = {};
    char iDispPrinterName[256] = {};
    char iEntityName[256] = {};
    platform::ui::Timer iAutoTerminateTimer;
    platform::ui::Timer startupTimer_;
    char isShowAlert = 0;
    char iPDFViewerExist = 0;
    bool terminated_ = false;
    platform::ui::NotificationCenter iCenter;
    STM_MenuBar menuBar_;
};

}  // namespace statora
