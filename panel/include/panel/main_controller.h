#pragma once
// MainController: the presenter of the remote panel's main window. It lists
// the printing system's queues whose model has the remote panel (a popup),
// or shows the one printer a launch event named (a fixed label), sets the
// buttons for the chosen model and opens the settings or maintenance
// window after a status read on the worker. Maintenance is Ctrl+Alt+Shift
// held when the read ends (or --maintenance), standby-off Ctrl+Alt (or
// --standby-off).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmdaccess/launch_pref.h"
#include "common/launch_params.h"
#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/status_sheet_controller.h"
#include "platform/events/events.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/worker.h"

namespace panel {

namespace ui = platform::ui;

// What the main window asks of the system; the defaults go to the printing
// system, the model tables and the printer-command layer.
struct MainServices {
    // The queues, each filled by getQueueNameToLaunchPrefInfo with the queue
    // and its display name put in (SetupPSUList's steps 1 to 3.2); queues
    // that could not be filled are left out.
    std::function<std::vector<_LaunchPrefInfo>()> queues;
    // PPGetDependEnvironment: true when the record was filled.
    std::function<bool(int32_t printerID, _TabrixEnvironment& env)> model;
    // PPCreateDependEnvironmentNext: false when there is none.
    std::function<bool(int32_t printerID, _TabrixEnvironmentNext& next)> modelNext;
    // isIOTypeForQueueName.
    std::function<int32_t(const char* queue)> ioTypeForQueue;
    // rcpGetPrinterStatus; runs on the worker.
    std::function<int32_t(_TabrixEnvironment& env, _ZRKStatus& status, const char* queue, int16_t ioType)> readStatus;
    uint32_t osVersion = 0;
    // The status sheets' road (its readStatus is the one above).
    SheetServices sheets;
};
MainServices systemMainServices();

// The printer the windows are opened for (the main window's fields).
struct ChosenPrinter {
    int32_t printerID = 0;
    int32_t ioType = 0;
    std::string printerName;  // the queue
    std::string dispName;
    std::string entityName;
    std::string nameIOType;
    std::string queueName;  // for command-filter jobs and the sheet's record
};

// Opens the windows the main window leads to. The settings windows run
// modally and return when their window closed: settings ("Setting_1") for
// models whose extended record has RCPDisplayType 0, newerSettings
// ("Setting_2") for the others. maintenance returns once shown and the
// window's closing calls closeSettingWindow.
struct MainWindows {
    using SettingsWindow = std::function<void(const ChosenPrinter&, const _TabrixEnvironment&,
                                              const _TabrixEnvironmentNext&, bool standbyOff, const _ZRKStatus&)>;
    SettingsWindow settings;
    SettingsWindow newerSettings;
    std::function<void(const ChosenPrinter&, const _TabrixEnvironment&, const _TabrixEnvironmentNext&,
                       const _ZRKStatus&)>
        maintenance;
};

// The chords the command line holds for the whole run.
struct ChordOptions {
    bool maintenance = false;  // --maintenance
    bool standbyOff = false;   // --standby-off
};

inline constexpr const char* kAlertNoPrinter = "ALERT_NoPrinter";
inline constexpr const char* kAlertStatus = "ALERT_GetStatusErr";
inline constexpr const char* kAlertPrinterInUse = "ALERT_AnotherusedErr";

class MainController : private ui::Window::Listener, private ui::Button::Listener, private ui::Popup::Listener {
public:
    // quit ends the application (after the no-printer alert).
    MainController(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                   MainServices services, MainWindows windows, ChordOptions chords, std::function<void()> quit);
    ~MainController() override;

    // The start-up timer: builds the window 0.5 s from now.
    void start();
    void setPrinterPopupMenu();
    // A launch event: taken only as a 1296-byte 'fmsc' record of type
    // 'appa', and not while a settings window or a sheet is open. true when
    // taken.
    bool myEventHandler(const platform::events::Event& event);
    // What the settings and maintenance windows post when they close.
    void rcp_closeSettingWindow();

    const ChosenPrinter& printer() const { return printer_; }
    int16_t getSelectPrinterPIOXType() const;
    const _TabrixEnvironment& model() const { return mDependEnv; }
    const _ZRKStatus& status() const { return mZRKStatus; }

private:
    std::string text(std::string_view key) const { return strings_.lookup(key); }
    void buildViews();
    bool SetupPSUList();
    void getSelectedPrinterInfo();
    // Steps 4 to 6 of the window's set-up: false when the model record
    // cannot be read.
    bool setButtonsForModel();
    void doSelectPrinter();
    void doStatusSheet();
    void doOpenSettingWindow();
    void openWindowFor(int32_t result);
    void setControlsEnabled(bool enabled, bool all);
    void showAlert(const char* key);

    void windowShouldClose(ui::Window& sender) override;
    void windowModifiersChanged(ui::Window& sender, ui::Modifiers held) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void popupChose(ui::Popup& sender) override;

    ui::ViewFactory& views_;
    ui::MainLoop& loop_;
    const platform::locale::LocalizedStrings& strings_;
    MainServices services_;
    MainWindows windows_;
    ChordOptions chords_;
    std::function<void()> quit_;

    bool iExecuteEvent = false;
    bool settingOpen_ = false;
    ui::Modifiers held_;
    ChosenPrinter printer_;
    std::vector<_LaunchPrefInfo> iPSUPrinter;
    _TabrixEnvironment mDependEnv{};
    _TabrixEnvironmentNext mDependEnvNext{};
    bool hasNext_ = false;
    _ZRKStatus mZRKStatus{};

    std::unique_ptr<ui::Window> iWindow;
    std::unique_ptr<ui::Popup> iSelectPrinter;
    std::unique_ptr<ui::Label> iStaticPrinterName;
    std::unique_ptr<ui::Button> iSettingWindowButton, iStatusSheetButton, iQuitButton;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin;
    std::unique_ptr<ui::Alert> alert_;
    std::unique_ptr<StatusSheetController> sheets_;
    ui::Timer iTimer;
    ui::Worker worker_;
};

}  // namespace panel
