#pragma once
// Setting2_PDL: the page-language settings page of the newer settings
// window. It builds one control per printer setting from the model
// records, shows the printer's settings object in them and reads the
// user's choices back. The window owns the printer exchanges; the page's
// two counter-clear buttons ask it through ResetRequest.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/rcp_plist.h"
#include "panel/setting_fields.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace panel {

namespace ui = platform::ui;

// What a popup of the page is given: its values in order, the title prefix
// of their keys, and whether it is enabled.
struct PopupPlan {
    std::string name;
    std::string prefix;  // "" for a bare number
    std::vector<int16_t> values;
    bool enabled = true;
    bool keepsEnabledState = false;  // the priority popup leaves it as it was
};

// The page's popups in build order (the priority popup only when
// japanese is false), each as setSettingPopupMenu fills it.
std::vector<PopupPlan> pagePopupPlans(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next,
                                      bool sleepOffFlag, bool japanese);
// The time-out popup's values: the minimum, then each multiple of the step
// while the one before is below the maximum; at most kMaxTimeoutSteps, the
// minimum alone for a step of 0 or less.
std::vector<int16_t> timeoutItems(const _TabrixEnvironment& env);

// The page calls this for a confirmed counter clear (kind 24 or 22) with
// the toner popup's value; done is called with the outcome on the UI thread.
using ResetRequest = std::function<void(int32_t kind, int32_t tonerValue)>;

class Setting2_PDL : private ui::Button::Listener, private ui::Popup::Listener, private ui::RadioGroup::Listener {
public:
    // firstLanguage is the user's first preferred language ("ja" chooses
    // the two-choice priority control).
    Setting2_PDL(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings, std::string firstLanguage,
                 ResetRequest reset);
    ~Setting2_PDL() override;

    ui::Box& getView() { return *iView; }
    // Keeps the arguments and builds every control.
    void setSettingPopupMenu(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& envNext,
                             std::string queueName, const _ZRKStatus& zrk, bool flag, int32_t ioType, RCP_Plist& plist);
    void rcpSetUIValueFromPlist();
    void rcpParseUIValue();
    void rcpWritePrefData() const;
    // The settings command of the shared settings object; carries the
    // printer reset once while PrinterRebootFlag is set.
    std::string rcpSettingsCommand();
    bool printerRebootFlag() const { return PrinterRebootFlag; }
    // Turns the page's spinner while a clear runs.
    void setBusy(bool busy);

    // setPopupMenuItem:val:key:, getPopupMenuItemValue:, setPopupMenuItemValue:val:.
    void setPopupMenuItem(ui::Popup& popup, int16_t value, std::string_view prefix) const;
    static std::optional<int16_t> getPopupMenuItemValue(const ui::Popup& popup);
    static void setPopupMenuItemValue(ui::Popup& popup, int16_t value);

private:
    void buildViews();
    ui::Popup* popupNamed(std::string_view name);
    // The interface popups this page shares with the older window, and its
    // on/off settings.
    InterfacePopups interfacePopups();
    std::vector<MatrixField> matrixFields();
    bool japanese() const { return firstLanguage_ == "ja"; }
    void doTonerLevelClear();
    void doOPCLevelClear();

    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void popupChose(ui::Popup&) override {}
    void radioChose(ui::RadioGroup&) override {}

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    std::string firstLanguage_;
    ResetRequest reset_;

    _TabrixEnvironment mDependEnv{};
    _TabrixEnvironmentNext mDependEnvNext{};
    _ZRKStatus iZRKStatus{};
    int32_t iPIOXType = 0;
    std::string iPrinterName;
    bool SleepOffFlag = false;
    RCP_Plist* iRCPPlistClass = nullptr;
    bool PrinterRebootFlag = false;
    // What the buffers and the USB speed held when the page was shown.
    int16_t shownBuffers_[3] = {};
    int16_t shownSpeed_ = 0;

    std::unique_ptr<ui::Box> iView;
    std::vector<std::unique_ptr<ui::Label>> labels_;
    std::unique_ptr<ui::Popup> iSleepMode, iTraySize, iTrayType, iTimeOut, iParallelBuffer, iUSBBuffer, iIfcardBuffer,
        iPaperSourcePriority, iUSBSpeed, iDensity, iLanguage, iPaperSource, iTonerLevelCrear;
    std::unique_ptr<ui::Popup> iCassetteSize[4], iCassetteType[4];
    std::unique_ptr<ui::RadioGroup> iPaperSourcePriority_J, iTonerOutError, iAutoContinue, iPageProtect, iDotCorrection,
        iWideA4, iAutoEject, iSizeIgnore;
    std::unique_ptr<ui::Label> iUSBSpeedText;
    std::unique_ptr<ui::Button> iOpcLevelClear, iTonerResetButton;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin;
    std::unique_ptr<ui::Alert> alert_;
};

}  // namespace panel
