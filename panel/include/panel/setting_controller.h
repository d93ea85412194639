#pragma once
// SettingController: the presenter of the remote panel's settings window
// "Setting_1" for models whose extended record has RCPDisplayType 0. It
// builds one control per printer setting from the model record, shows and
// reads the printer's RCP_Plist, sends the settings (job language or the
// model's host-based command set) and runs the maintenance commands. The
// printer is reached on a worker, never on the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/host_commands.h"
#include "panel/rcp_plist.h"
#include "panel/setting_fields.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/worker.h"

namespace panel {

namespace ui = platform::ui;

// The printer the window is opened for (the main window's copies).
struct SettingPrinter {
    int32_t printerID = 0;
    int32_t ioType = 0;
    std::string queue;
    std::string entity;
    _TabrixEnvironment env{};
    bool sleepOffFlag = false;  // lets the standby code 8 (off) be offered
    _ZRKStatus status{};
};

// Makes the link to the printer for one task on the worker; the records and
// the queue it is given live as long as the task.
using LinkMaker = std::function<std::unique_ptr<PanelLink>(_TabrixEnvironment& env, _ZRKStatus& status,
                                                           const char* queue, int16_t ioType)>;
// The link through the printer-command layer.
std::unique_ptr<PanelLink> printerCommandLink(_TabrixEnvironment& env, _ZRKStatus& status, const char* queue,
                                              int16_t ioType);

// Alert keys of the settings window.
inline constexpr const char* kAlertGetStatus = "ALERT_GetStatusErr";
inline constexpr const char* kAlertInUse = "ALERT_AnotherusedErr";
inline constexpr const char* kAlertConnection = "ALERT_errConnection";
inline constexpr const char* kAlertReset = "ALERT_printerReset";
inline constexpr const char* kAlertEEPROM = "ALERT_EEPROM";
inline constexpr const char* kAlertMonitor = "ALERT_AEError";

// Puts the EEPROM-clear button in the transmission button's place, or the
// transmission button back (the default button again).
void showEEPROMClear(ui::Window& window, ui::Button& transmission, ui::Button& eepromClear, bool shown);

class SettingController : private ui::Window::Listener,
                          private ui::Button::Listener,
                          private ui::Popup::Listener,
                          private ui::RadioGroup::Listener {
public:
    // closed is the main window's centre: it receives
    // RCP_CLOSE_SETTING_WINDOW_NOTIFY when the window closes.
    SettingController(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                      LinkMaker link, std::function<void(std::string_view)> closed);
    ~SettingController() override;

    // Builds the controls, loads the queue's settings and runs the window
    // modally; returns when cancel or a successful transmission ends it.
    // next is the model's extended record (nullptr: an empty one is used).
    void showSettingWindow(const SettingPrinter& printer, const _TabrixEnvironmentNext* next);
    bool openSettingWindow() const;

    // What the window's modifier watcher posts.
    void rcp_EEPROMClear();
    void rcp_Transmission();

    // The settings object, for the window's owner and tests.
    const RCP_Plist& settings() const { return iRCPPlistClass; }

private:
    struct Outcome;

    std::string text(std::string_view key) const { return strings_.lookup(key); }
    void buildViews();
    // The interface popups this window shares with the newer page.
    InterfacePopups interfacePopups();
    void setSettingPopupMenu();
    void rcpReadPrefData();
    void rcpWritePrefData() { iRCPPlistClass.rcp_writePlistData(printer_.queue.c_str()); }
    void rcpSetUIValueFromPlist();
    void rcpParseUIValue();
    MaintenanceChoice maintenanceChoice() const;

    void doTransmission();
    void doReset();
    void doDefaultSetting();
    void doCancel();
    void doEEPROMClear();
    void doResetAction(int32_t kind);
    void doTonerTypeMenu();

    // Runs a printer task on the worker, the spinner turning meanwhile.
    void runTask(std::function<Outcome(PanelLink&, _ZRKStatus&)> task, std::function<void(const Outcome&)> done);
    // The alert of the key with "ok" (and "cancel"); true for the first.
    bool ask(const char* key, bool withCancel, const char* first = "ok");
    void close();

    void windowShouldClose(ui::Window& sender) override;
    void windowModifiersChanged(ui::Window& sender, ui::Modifiers held) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void popupChose(ui::Popup& sender) override;
    void radioChose(ui::RadioGroup&) override {}

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    LinkMaker link_;
    std::function<void(std::string_view)> iCenter2;

    SettingPrinter printer_;
    _TabrixEnvironment mDependEnv{};
    _TabrixEnvironmentNext mDependEnvNext{};
    RCP_Plist iRCPPlistClass;
    RCP_SettingWindw iSettingWindow;
    bool EEPROMClearfFlag = false;

    std::unique_ptr<ui::Window> window_;
    std::vector<std::unique_ptr<ui::Label>> labels_;
    std::unique_ptr<ui::Popup> iSleepMode, iTraySize, iTrayType, iTimeOut, iParallelBuffer, iUSBBuffer, iIfcardBuffer,
        iPaperSourcePriority, iLowerCassetteSize, iUSBSpeed;
    std::unique_ptr<ui::Popup> iCassetteType[4];
    std::unique_ptr<ui::RadioGroup> iTonerOutError, iAutoContinue, iAvoidPageError, iDotCorrection;
    std::unique_ptr<ui::Label> iUSBSpeedText, iTonerChangeText, iTonerChangeColorText, iTonerChangeTypeText;
    std::unique_ptr<ui::Button> iOpcLevelClear, iTonerResetButton, iTonerChangeExe, iTonerTypeExe;
    std::unique_ptr<ui::Popup> iTonerLevelCrear, iTonerChange, iTonerChangeColor, iTonerType;
    std::unique_ptr<ui::Button> iTransmission, iEEPROMClear, iDefault, iReset, iCancel;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin;
    std::unique_ptr<ui::Alert> alert_;
    ui::Worker worker_;
};

}  // namespace panel
