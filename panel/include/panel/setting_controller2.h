#pragma once
// SettingController2: the presenter of the settings window "Setting_2" for
// models whose extended record has RCPDisplayType other than 0. It inserts
// the page-language page (not on host-based models), reads the printer's
// current settings on a worker before the page shows them (tray types,
// then the default-value reply or the MIB), stores them, and sends the
// page's settings on transmission.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "panel/mib_info.h"
#include "panel/setting2_pdl.h"
#include "panel/setting_controller.h"

namespace panel {

// The printer reads of the window, on the worker.
class PrinterSettingsRoad {
public:
    virtual ~PrinterSettingsRoad() = default;
    // The total-status read; its answer is not used further.
    virtual int16_t totalStatus() = 0;
    // The default-value replies (data channel): 0 on success.
    virtual int32_t defaults(std::string& replies) = 0;
    // The MIB values: 0 when the session opened.
    virtual int32_t mib(MibItems& items) = 0;
};
// The road of the printer; printer and next outlive it.
using SettingsRoadMaker =
    std::function<std::unique_ptr<PrinterSettingsRoad>(SettingPrinter& printer, const _TabrixEnvironmentNext& next)>;
std::unique_ptr<PrinterSettingsRoad> printerSettingsRoad(SettingPrinter& printer, const _TabrixEnvironmentNext& next);

// The printer's settings over settings: tray types and sizes, then the
// default-value reply (I/O type 1) or the MIB (3, 4), then the standby
// fix-up. Failed reads leave the settings as they were.
void readPrinterSettings(RCP_Plist& settings, PrinterSettingsRoad& road, const SettingPrinter& printer,
                         const _TabrixEnvironmentNext& next);

class SettingController2 : private ui::Window::Listener, private ui::Button::Listener {
public:
    SettingController2(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                       std::string firstLanguage, LinkMaker link, SettingsRoadMaker road,
                       std::function<void(std::string_view)> closed);
    ~SettingController2() override;

    // Shows the window and returns when it closes; without an extended
    // record (next nullptr) it does not open.
    void showSettingWindow(const SettingPrinter& printer, const _TabrixEnvironmentNext* next);
    bool openSettingWindow() const;

    void rcp_EEPROMClear();
    void rcp_Transmission();

    const RCP_Plist& settings() const { return iRCPPlistClass; }

private:
    std::string text(std::string_view key) const { return strings_.lookup(key); }
    void buildViews();
    bool hostBased() const { return mDependEnv.mHostbasedPrinter != 0; }
    void printerRead(RCP_Plist read, bool done);
    void doTransmission();
    void send();
    void doDefaultSetting();
    void doCancel();
    void doEEPROMClear();
    void pageReset(int32_t kind, int32_t tonerValue);
    void close();
    bool ask(const char* key, bool withCancel);
    void setWaiting(bool waiting);

    void windowShouldClose(ui::Window& sender) override;
    void windowModifiersChanged(ui::Window& sender, ui::Modifiers held) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    std::string firstLanguage_;
    LinkMaker link_;
    SettingsRoadMaker road_;
    std::function<void(std::string_view)> iCenter2;

    SettingPrinter printer_;
    _TabrixEnvironment mDependEnv{};
    _TabrixEnvironmentNext mDependEnvNext{};
    RCP_Plist iRCPPlistClass;
    RCP_SettingWindw iSettingWindow2;
    bool EEPROMClearfFlag = false;

    std::unique_ptr<ui::Window> window_;
    std::unique_ptr<Setting2_PDL> iSettingPDL;
    std::unique_ptr<ui::Button> iTransmission, iEEPROMClear, iDefault, iCancel;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin;
    std::unique_ptr<ui::Alert> alert_;
    ui::Worker worker_;
};

}  // namespace panel
