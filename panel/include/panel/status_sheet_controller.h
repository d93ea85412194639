#pragma once
// StatusSheetController: the status-sheet button of the remote panel and of
// the lite panel, and the remote panel's choice sheet. It takes the model's
// route (chooseSheetRoute) and gets the sheet out of the printer's own
// command, a command job on the queue, the sheet plug-in or the sheet
// application; the printer is reached on a worker and every obstacle ends
// in an alert.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/launch_params.h"
#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/sheet_route.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/worker.h"

namespace panel {

namespace ui = platform::ui;

inline constexpr int32_t kNoSheetApp = -1;

// What the sheets ask of the system; all but none run on the worker.
struct SheetServices {
    // rcpGetPrinterStatus.
    std::function<int32_t(_TabrixEnvironment& env, _ZRKStatus& status, const char* queue, int16_t ioType)> readStatus;
    // rcpCheckStatusSheetApp: 1 the plug-in is installed, 2 the application,
    // kNoSheetApp neither.
    std::function<int32_t(int32_t printerID)> sheetApp;
    // Starts the plug-in (kind 1) or the application (2) with the record:
    // 0, or the failure (-10 the printer is in use).
    std::function<int32_t(int32_t app, const _LaunchParam3& record, const _ZRKStatus& status)> launch;
    // The total-status text into text (RCP_TOTAL_STATUS_BYTES): 0 when read.
    std::function<int32_t(const SheetPrinter& printer, _TabrixEnvironment& env, const _TabrixEnvironmentNext* next,
                          _ZRKStatus& status, char* text)>
        totalStatus;
    // rcpPrintStatusSheet2: the printer prints the kind; 0 when sent.
    std::function<int32_t(_ZRKStatus& status, const std::string& queue, int16_t kind)> printerSheet;
    // rcpPrintStatusSheet3: a command job asks for the kind; 0 when submitted.
    std::function<int32_t(const std::string& queueName, int16_t kind)> commandJobSheet;
};

// The defaults: the model's sheet bundles, the printer-command layer.
SheetServices systemSheetServices();

// The printer a sheet is asked for, with its model and status.
struct SheetRequest {
    SheetPrinter printer;
    _TabrixEnvironment env{};
    _TabrixEnvironmentNext next{};
    _ZRKStatus status{};
    bool shared = false;  // a shared queue (from OS 10.6 on)
};

inline constexpr const char* kAlertNoStatusApp = "ALERT_NoStatusAPP";
inline constexpr const char* kAlertDoStatusSheet = "ALERT_DoStatusSheet";
inline constexpr const char* kAlertSheetConnection = "ALERT_errConnection";

class StatusSheetController : private ui::Window::Listener,
                              private ui::Button::Listener,
                              private ui::RadioGroup::Listener {
public:
    // parent is the panel's window (it outlives this); busy(true) while the
    // printer is being asked, busy(false) after.
    StatusSheetController(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                          SheetServices services, ui::Window& parent, bool litePanel, std::function<void(bool)> busy);
    ~StatusSheetController() override;

    // doStatusSheet: the sheet by the model's route.
    void doStatusSheet(const SheetRequest& request);
    // Called once a sheet went to the printer (or to its plug-in or
    // application) without a failure, so the panel can say so.
    void whenSent(std::function<void()> sent) { sent_ = std::move(sent); }
    // Whether the choice sheet is attached to the window.
    bool sheetAttached() const { return iStatuSheetDialog != nullptr && iStatuSheetDialog->isVisible(); }
    // The status the last read left.
    const _ZRKStatus& status() const { return request_.status; }

private:
    struct Outcome;

    std::string text(std::string_view key) const { return strings_.lookup(key); }
    void rcpShowStatusSheetDialog(uint32_t variation);
    void doPrintEachStatusSheet();
    void doCloseStatusSheetDialog();
    // The printer prints the kind itself (command job on a shared queue).
    void printKind(int16_t kind, ui::ProgressIndicator* spin);
    // Runs the task on the worker; spin turns meanwhile, or, without one,
    // the panel is told it is busy. The task sees the progress sheet's Cancel.
    void run(std::function<Outcome(SheetRequest&, const ui::CancelFlag&)> task, ui::ProgressIndicator* spin);
    void showAlert(const char* key);
    bool ask(const char* key);
    void finish(const Outcome& outcome);

    void windowShouldClose(ui::Window& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void radioChose(ui::RadioGroup& sender) override;

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    SheetServices services_;
    ui::Window& parent_;
    bool litePanel_;
    std::function<void(bool)> busy_;
    std::function<void()> sent_;
    SheetRequest request_;

    std::unique_ptr<ui::Window> iStatuSheetDialog;
    std::unique_ptr<ui::RadioGroup> iStatusSheetMatrix;
    std::unique_ptr<ui::Button> iPrintButton, iCloseButton;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin2;
    std::unique_ptr<ui::Alert> alert_;
    ui::Worker worker_;
};

}  // namespace panel
