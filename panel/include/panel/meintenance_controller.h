#pragma once
// MeintenanceController: the presenter of the remote panel's maintenance
// window (print offsets, high-humidity mode, standby mode, paper-type
// adjustment, fog density, engine status sheet and mono diagnosis sheet).
// Each execute button sends one item at once, on a worker.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/launch_params.h"
#include "common/zrk_status.h"
#include "panel/maintenance.h"
#include "panel/setting_controller.h"

namespace panel {

// The printer the window is opened for.
struct MaintenancePrinter {
    int32_t printerID = 0;
    int32_t ioType = 0;
    std::string queue;
    std::string nameIOType;
    std::string entity;
    _TabrixEnvironment env{};
    _ZRKStatus status{};
};

// Prints the mono diagnosis sheet (PrintMonoDiagSeet's shape): 0 or the
// failure. Called on the worker.
using MonoSheetPrinter = std::function<int32_t(const _LaunchParam3& launch, const _ZRKStatus& status)>;

class MeintenanceController : private ui::Window::Listener,
                              private ui::Button::Listener,
                              private ui::Popup::Listener,
                              private ui::Slider::Listener,
                              private ui::TextField::Listener {
public:
    // closed receives RCP_CLOSE_SETTING_WINDOW_NOTIFY when the window closes.
    MeintenanceController(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                          LinkMaker link, MonoSheetPrinter monoSheet, std::function<void(std::string_view)> closed);
    ~MeintenanceController() override;

    // Refills the window for the printer and shows it (not modal). next is
    // the model's extended record (nullptr: an empty one).
    void showMeintenanceWindow(const MaintenancePrinter& printer, const _TabrixEnvironmentNext* next);

    // The mono diagnosis sheet's launch record for the printer.
    static _LaunchParam3 monoSheetLaunch(const MaintenancePrinter& printer);

private:
    std::string text(std::string_view key) const { return strings_.lookup(key); }
    void buildViews();
    void setMeintenanceItem();
    MaintenanceValues values() const;
    void fillPaperTypeValues();
    void meintenanceExeButtonInt(int32_t item);
    void meintenanceExeButtonHB02(int32_t code);
    void send(std::vector<uint8_t> bytes);
    void showErrConnectionAlert();
    void CloseMeintenanceWindow();

    void windowShouldClose(ui::Window& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void popupChose(ui::Popup& sender) override;
    void sliderMoved(ui::Slider& sender) override;
    void textCommitted(ui::TextField&) override {}

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    LinkMaker link_;
    MonoSheetPrinter monoSheet_;
    std::function<void(std::string_view)> iCenter2;

    MaintenancePrinter printer_;
    _TabrixEnvironmentNext mDependEnvNextMeintenance{};
    int32_t iSelectPaperType = 0;
    int32_t iSelectPaperTypeValue = 0;

    std::unique_ptr<ui::Window> window_;
    std::unique_ptr<ui::Label> iHumidityBox, iHideStandbyBox, iPaperTypeBox, iFogDensityTitle;
    std::unique_ptr<ui::Popup> iHumidityPopup, iHideStandbyPopup, iPaperTypePopup, iPaperTypeValPopup, iFogDensityPopup;
    std::unique_ptr<ui::Button> iHumidityExe, iHideStandbyExe, iOffsetExe, iEnginStatusSheet, iMonoDiagnosisSheetButton,
        iPaperTypeDefButton, iPaperTypeExeButton, iFogDensityButton, iCloseButton;
    std::unique_ptr<ui::Box> iOffsetBox, iBackOffsetBox;
    std::unique_ptr<ui::Label> iFrontTopText, iFrontLeftText, iBackTopText, iBackLeftText;
    std::unique_ptr<ui::TextField> iFrontTopOffset, iFrontLeftOffset, iBackTopOffset, iBackLeftOffset;
    std::unique_ptr<ui::Slider> iFrontTopSlider, iFrontLeftSlider, iBackTopSlider, iBackLeftSlider;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin;
    std::unique_ptr<ui::Alert> alert_;
    ui::Worker worker_;
};

}  // namespace panel
