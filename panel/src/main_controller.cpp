// The remote panel's main window.

#include "panel/main_controller.h"

#include <cstring>
#include <utility>

#include "cmdaccess/queue_info.h"
#include "common/launch_event.h"
#include "common/system_queries.h"
#include "modeltables/tabrix.h"
#include "panel/main_buttons.h"
#include "panel/printer_reads.h"
#include "panel/printer_titles.h"
#include "platform/printcore/scheduler.h"
#include "record_fields.h"

namespace panel {

namespace {

// Runs the main window from the first printer list to the opening of a settings window or status
// sheet. The start timer or a launch event leads to setPrinterPopupMenu, which settles the printer
// in printer_ and has setButtonsForModel load its model records. The settings button reads the
// printer status on a worker, and openWindowFor then picks the window. iExecuteEvent marks a
// printer that came from a launch record and not from the popup, and while settingOpen_ is set
// further launch records are refused.
constexpr uint64_t kStartDelayMillis = 500;
constexpr uint32_t kOS105 = 0x100500;
constexpr int32_t kSharedQueue = 10;
constexpr int32_t kUnknownIOType = -1;

// Contains both keys of the standby chord, so openWindowFor has to test for this one first.
const ui::Modifiers kMaintenanceChord = ui::Modifier::Control | ui::Modifier::Alt | ui::Modifier::Shift;
const ui::Modifiers kStandbyOffChord = ui::Modifier::Control | ui::Modifier::Alt;

}  // namespace

MainServices systemMainServices()
{
    MainServices services;
    // A queue whose record cannot be read is skipped; if the scheduler gives no names the list is
    // empty.
    services.queues = [] {
        std::vector<_LaunchPrefInfo> records;
        platform::printcore::Scheduler scheduler;
        for (const std::string& queue : scheduler.queueNames().value_or(std::vector<std::string>{})) {
            _LaunchPrefInfo record{};
            if (getQueueNameToLaunchPrefInfo(queue.c_str(), &record, false) != 0) {
                continue;
            }
            records.push_back(record);
        }
        return records;
    };
    services.model = [](int32_t printerID, _TabrixEnvironment& env) {
        env.mMajorVersion = 1;
        return PPGetDependEnvironment(printerID, &env) == 0;
    };
    // The made record is copied and released here, so the caller owns only its copy. On false the
    // caller's record is untouched.
    services.modelNext = [](int32_t printerID, _TabrixEnvironmentNext& next) {
        _TabrixEnvironmentNext* made = PPCreateDependEnvironmentNext(printerID);
        if (made == nullptr) {
            return false;
        }
        next = *made;
        PPReleaseTabrixEnvironmentNext(made);
        return true;
    };
    services.ioTypeForQueue = [](const char* queue) { return isIOTypeForQueueName(queue); };
    services.readStatus = [](_TabrixEnvironment& env, _ZRKStatus& status, const char* queue, int16_t ioType) {
        return rcpGetPrinterStatus(&env, &status, queue, ioType);
    };
    services.osVersion = getOSVersion(nullptr);
    services.sheets = systemSheetServices();
    return services;
}

// services_ must be set before buildViews, which copies the sheet services from it. No printer is
// read yet; that waits for start().
MainController::MainController(ui::ViewFactory& views, ui::MainLoop& loop,
                               const platform::locale::LocalizedStrings& strings, MainServices services,
                               MainWindows windows, ChordOptions chords, std::function<void()> quit)
    : views_(views), loop_(loop), strings_(strings), services_(std::move(services)), windows_(std::move(windows)),
      chords_(chords), quit_(std::move(quit)), worker_(loop, views, "MainProgress")
{
    buildViews();
}

MainController::~MainController() = default;

void MainController::buildViews()
{
    iWindow = views_.window("MainWindow", ui::WindowKind::Normal, *this);
    iWindow->setTitle(text("Panelix"));
    iSelectPrinter = views_.popup("iSelectPrinter", *this);
    iStaticPrinterName = views_.label("iStaticPrinterName");
    auto button = [this](const char* name, const char* key) {
        auto made = views_.button(name, *this);
        made->setTitle(text(key));
        return made;
    };
    iSettingWindowButton = button("iSettingWindowButton", "BUTTON_Setting");
    iStatusSheetButton = button("iStatusSheetButton", "STRING_StatusSheet");
    iQuitButton = button("iQuitButton", "BUTTON_Quit");
    iProgressSpin = views_.progressIndicator("iProgressSpin");
    alert_ = views_.alert("MainAlert");
    // A copy, so that services_ keeps its own set after this one is moved into the controller.
    SheetServices sheets = services_.sheets;
    sheets.readStatus = services_.readStatus;
    sheets_ = std::make_unique<StatusSheetController>(views_, loop_, strings_, std::move(sheets), *iWindow, false,
                                                      [this](bool busy) {
                                                          if (busy) {
                                                              iProgressSpin->start();
                                                          } else {
                                                              iProgressSpin->stop();
                                                              // Takes over the status the sheet work ended with,
                                                              // so that the next sheet or settings window starts
                                                              // from it.
                                                              mZRKStatus = sheets_->status();
                                                          }
                                                          setControlsEnabled(!busy, true);
                                                          // setControlsEnabled switches everything on, even
                                                          // what the model does not support, so the model's
                                                          // own states are put back after it.
                                                          if (!busy) {
                                                              setButtonsForModel();
                                                          }
                                                      });
    iWindow->setContent(ui::column({
        iSelectPrinter,
        iStaticPrinterName,
        ui::row({iSettingWindowButton, iStatusSheetButton}),
        ui::row({iProgressSpin, ui::stretch(), iQuitButton}),
    }));
}

// A launch event that arrives within this half second sets iExecuteEvent, and the timer then shows
// that printer and not the popup.
void MainController::start()
{
    iTimer = loop_.startTimer(kStartDelayMillis, false, [this] { setPrinterPopupMenu(); });
}

bool MainController::SetupPSUList()
{
    iPSUPrinter.clear();
    // The record is taken by value because Mode is overwritten before it is stored.
    for (_LaunchPrefInfo record : services_.queues()) {
        _TabrixEnvironment env{};
        if (!services_.model(record.LaunchParamInfo.ID, env) || env.mRCPSupport != 1) {
            continue;
        }
        // Mode becomes the record's position in the filtered list: if only the third queue is
        // supported, it gets 0.
        record.LaunchParamInfo.Mode = static_cast<int32_t>(iPSUPrinter.size());
        iPSUPrinter.push_back(record);
    }
    return !iPSUPrinter.empty();
}

// Hides both the popup and the fixed name, then shows the one that fits the mode. It runs again
// for each accepted launch record, so it must also work on a window already on screen.
void MainController::setPrinterPopupMenu()
{
    iSelectPrinter->setItems({});
    iStaticPrinterName->setHidden(true);
    iSelectPrinter->setHidden(true);
    if (iExecuteEvent) {
        iStaticPrinterName->setText(
            launchLabel(static_cast<int16_t>(printer_.ioType), printer_.dispName, text("USBPort")));
        iStaticPrinterName->setHidden(false);
    } else {
        iSelectPrinter->setHidden(false);
        if (!SetupPSUList()) {
            showAlert(kAlertNoPrinter);
            quit_();
            return;
        }
        std::vector<PrinterEntry> entries;
        for (const _LaunchPrefInfo& record : iPSUPrinter) {
            entries.push_back({fieldText(record.LaunchParamInfo.PrinterNameIOType), fieldText(record.QueueName),
                               record.LaunchParamInfo.PIOXType});
        }
        std::vector<ui::MenuItem> items;
        // Rows and iPSUPrinter share one order, since getSelectedPrinterInfo uses the row as an
        // index.
        for (std::string& title : popupTitles(entries, services_.osVersion, text("USBPort"))) {
            ui::MenuItem item;
            item.title = std::move(title);
            items.push_back(std::move(item));
        }
        iSelectPrinter->setItems(std::move(items));
        iSelectPrinter->selectIndex(0);
        // Fills printer_, whose ID setButtonsForModel needs just below.
        getSelectedPrinterInfo();
    }
    // A missing extended record does not end here: setButtonsForModel shows its own alert, returns
    // true, and the window still opens.
    if (!setButtonsForModel()) {
        // A model record that cannot be read leaves nothing to show.
        showAlert(kAlertNoPrinter);
        quit_();
        return;
    }
    iProgressSpin->setDisplayedWhenStopped(false);
    iWindow->center();
    iWindow->show();
}

// Loads both model records for printer_ and applies the button states. If the basic record cannot
// be read, it returns false with the stored records and the buttons unchanged.
bool MainController::setButtonsForModel()
{
    _TabrixEnvironment env{};
    if (!services_.model(printer_.printerID, env)) {
        return false;
    }
    mDependEnv = env;
    // Remembered because openWindowFor cannot choose a settings window without this record.
    hasNext_ = services_.modelNext(printer_.printerID, mDependEnvNext);
    const MainButtons buttons =
        mainButtons(mDependEnv, hasNext_ ? &mDependEnvNext : nullptr, services_.osVersion, getSelectPrinterPIOXType());
    iStatusSheetButton->setTitle(text(buttons.sheetTitleKey));
    iSettingWindowButton->setEnabled(buttons.settingsEnabled);
    iStatusSheetButton->setEnabled(buttons.sheetEnabled);
    if (buttons.alertKey != nullptr) {
        showAlert(buttons.alertKey);
    }
    return true;
}

// Copies the chosen record into printer_; with no valid row printer_ keeps its contents.
void MainController::getSelectedPrinterInfo()
{
    const int index = iSelectPrinter->selectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= iPSUPrinter.size()) {
        return;
    }
    const _LaunchPrefInfo& record = iPSUPrinter[static_cast<size_t>(index)];
    printer_.printerID = record.LaunchParamInfo.ID;
    printer_.ioType = record.LaunchParamInfo.PIOXType;
    printer_.printerName = fieldText(record.LaunchParamInfo.PrinterName);
    printer_.dispName = fieldText(record.PrinterName);
    printer_.entityName = fieldText(record.LaunchParamInfo.EntityName);
    printer_.nameIOType = fieldText(record.LaunchParamInfo.PrinterNameIOType);
    printer_.queueName = fieldText(record.QueueName);
    // After 10.5 a shared queue is asked for its actual type: if the lookup gives 4, ioType goes
    // from 10 to 4, and if it gives -1 it stays 10.
    if (services_.osVersion > kOS105 && printer_.ioType == kSharedQueue) {
        const int32_t resolved = services_.ioTypeForQueue(printer_.queueName.c_str());
        if (resolved != kUnknownIOType) {
            printer_.ioType = resolved;
        }
    }
}

// For a popup choice this is the type as listed, not printer_.ioType, which may have been resolved
// to another value. The tests for a shared queue need the listed 10, so they call this method.
int16_t MainController::getSelectPrinterPIOXType() const
{
    const int index = iSelectPrinter->selectedIndex();
    if (!iExecuteEvent && index >= 0 && static_cast<size_t>(index) < iPSUPrinter.size()) {
        return iPSUPrinter[static_cast<size_t>(index)].LaunchParamInfo.PIOXType;
    }
    return static_cast<int16_t>(printer_.ioType);
}

void MainController::doSelectPrinter()
{
    getSelectedPrinterInfo();
    setButtonsForModel();
}

// Refused while a settings window or sheet is open, because accepting a record replaces printer_
// and the model records behind them.
bool MainController::myEventHandler(const platform::events::Event& event)
{
    if (settingOpen_ || sheets_->sheetAttached()) {
        return false;
    }
    // A record of another length has no defined contents: refused.
    if (!isLaunchRecord(event, sizeof(_LaunchParam3))) {
        return false;
    }
    _LaunchParam3 record{};
    std::memcpy(&record, event.data.data(), sizeof record);
    LaunchParam3Swap(&record);
    printer_.printerID = record.ID;
    printer_.ioType = record.PIOXType;
    printer_.printerName = fieldText(record.PrinterName);
    printer_.entityName = fieldText(record.EntityName);
    // The record has one field for both, so the label shows the name with its type.
    printer_.dispName = printer_.nameIOType = fieldText(record.PrinterNameIOType);
    if (services_.osVersion > kOS105 && printer_.ioType == kSharedQueue) {
        // Looks up by printerName because queueName is not set until further down.
        const int32_t resolved = services_.ioTypeForQueue(printer_.printerName.c_str());
        if (resolved != kUnknownIOType) {
            printer_.ioType = resolved;
        }
    }
    const std::string statusInfo = fieldText(record.StatusInfo);
    // StatusInfo carries the queue name when it is filled; otherwise the printer name serves as
    // the queue name.
    printer_.queueName = statusInfo.empty() ? printer_.printerName : statusInfo;
    // Must be set before the next call, which branches on it. From then on the fixed name replaces
    // the popup.
    iExecuteEvent = true;
    setPrinterPopupMenu();
    return true;
}

// Reads the model anew for the request, and does nothing if that fails.
void MainController::doStatusSheet()
{
    _TabrixEnvironment env{};
    if (!services_.model(printer_.printerID, env)) {
        return;
    }
    mDependEnv = env;
    SheetRequest request;
    request.printer = {printer_.printerID,   static_cast<int16_t>(printer_.ioType),
                       printer_.printerName, printer_.queueName,
                       printer_.nameIOType,  printer_.entityName};
    request.env = mDependEnv;
    if (!services_.modelNext(printer_.printerID, request.next)) {
        // A failed read leaves an empty extended record in the request; the sheet is still
        // started.
        request.next = {};
    }
    request.status = mZRKStatus;
    // Uses the listed type, since printer_.ioType may no longer be 10 for a shared queue.
    request.shared = services_.osVersion > kOS105 && getSelectPrinterPIOXType() == kSharedQueue;
    sheets_->doStatusSheet(request);
}

// With all false, Quit and the status sheet button keep their state. The model's limits are not
// considered here; setButtonsForModel has to follow where they matter.
void MainController::setControlsEnabled(bool enabled, bool all)
{
    iSelectPrinter->setEnabled(enabled);
    iSettingWindowButton->setEnabled(enabled);
    if (all) {
        iQuitButton->setEnabled(enabled);
        iStatusSheetButton->setEnabled(enabled);
    }
}

// Clearing settingOpen_ lets launch records through again.
void MainController::rcp_closeSettingWindow()
{
    settingOpen_ = false;
    setControlsEnabled(true, true);
}

// Locks the controls for the length of the status read, so neither the printer nor the window can
// be chosen anew meanwhile.
void MainController::doOpenSettingWindow()
{
    iProgressSpin->start();
    setControlsEnabled(false, true);
    struct Read {
        int32_t result;
        _ZRKStatus status;
        bool cancelled;
    };
    // The worker's function holds copies of all it needs and touches no member; it is mutable
    // because the read writes into its copies of env and status. Members change only in the second
    // function.
    const bool started = worker_.run<Read>(
        [read = services_.readStatus, env = mDependEnv, status = mZRKStatus, queue = printer_.printerName,
         ioType = static_cast<int16_t>(printer_.ioType)](const ui::CancelFlag& cancel) mutable {
            const int32_t result = read(env, status, queue.c_str(), ioType);
            return Read{result, status, cancel.load() != 0};
        },
        [this](Read read) {
            // Kept even when the read was cancelled or failed, so mZRKStatus is the outcome of the
            // latest read.
            mZRKStatus = read.status;
            if (read.cancelled) {
                // The user cancelled the wait: neither a window nor an alert follows it.
                iProgressSpin->stop();
                setControlsEnabled(true, true);
                setButtonsForModel();
                return;
            }
            openWindowFor(read.result);
        },
        {text("STRING_Communicating"), text("cancel"), iWindow.get()});
    // If the worker did not start, the spinner and the controls are put back here, as the
    // completion would have done.
    if (!started) {
        iProgressSpin->stop();
        setControlsEnabled(true, true);
    }
}

// Entered with the spinner running, so each way out has to stop it.
void MainController::openWindowFor(int32_t result)
{
    // Back to the model's own button states; the windows disable what they need.
    setControlsEnabled(true, true);
    setButtonsForModel();
    if (result != RCP_STATUS_OK) {
        iProgressSpin->stop();
        showAlert(result == RCP_STATUS_PRINTER_IN_USE ? kAlertPrinterInUse : kAlertStatus);
        return;
    }
    // The keys held now, or the command line's chord.
    ui::Modifiers held = held_;
    // The options add to the keys held. With the standbyOff option and Shift held, all three keys
    // are present and the maintenance branch is taken.
    if (chords_.maintenance) {
        held = held | kMaintenanceChord;
    } else if (chords_.standbyOff) {
        held = held | kStandbyOffChord;
    }
    // Requires all three bits; further keys held do no harm.
    const bool maintenance = (held.bits() & kMaintenanceChord.bits()) == kMaintenanceChord.bits();
    if (maintenance) {
        _TabrixEnvironment env{};
        if (services_.model(printer_.printerID, env)) {
            mDependEnv = env;
            if ((env.mHighHumiditySupport == 1 || env.mHideOperationStandby == 1 ||
                 env.mFrontSidePhysicalOffsetSupport == 1) &&
                windows_.maintenance) {
                // Locking the controls and setting settingOpen_ come before the call, so that a
                // window closing during it is not overruled afterwards.
                setControlsEnabled(false, true);
                settingOpen_ = true;
                iProgressSpin->stop();
                windows_.maintenance(printer_, mDependEnv, mDependEnvNext, mZRKStatus);
                return;
            }
        }
        // A model with none of the three features gets no window at all; the chord does not fall
        // back to the ordinary settings.
        iProgressSpin->stop();
        return;
    }
    const bool standbyOff = (held.bits() & kStandbyOffChord.bits()) == kStandbyOffChord.bits();
    iProgressSpin->stop();
    // Without the extended record there is no display type to choose by;
    // setButtonsForModel has shown its alert.
    if (!hasNext_) {
        return;
    }
    const MainWindows::SettingsWindow& window =
        mDependEnvNext.mRCPDisplayType == 0 ? windows_.settings : windows_.newerSettings;
    if (!window) {
        return;
    }
    // Quit and the status sheet button stay as they are here, unlike with the maintenance window,
    // which locks them all.
    iSelectPrinter->setEnabled(false);
    iSettingWindowButton->setEnabled(false);
    settingOpen_ = true;
    window(printer_, mDependEnv, mDependEnvNext, standbyOff, mZRKStatus);
}

// Before the first show() there is no visible window to attach to, so the alert then runs on its
// own.
void MainController::showAlert(const char* key)
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = text(key);
    content.buttons = {text("ok")};
    alert_->run(content, iWindow->isVisible() ? iWindow.get() : nullptr);
}

void MainController::windowShouldClose(ui::Window&)
{
    quit_();
}

// Stored because openWindowFor runs only after the status read and needs the keys held at that
// point, not those of the click.
void MainController::windowModifiersChanged(ui::Window&, ui::Modifiers held)
{
    held_ = held;
}

void MainController::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iSettingWindowButton.get()) {
        doOpenSettingWindow();
    } else if (&sender == iStatusSheetButton.get()) {
        doStatusSheet();
    } else if (&sender == iQuitButton.get()) {
        quit_();
    }
}

void MainController::popupChose(ui::Popup&)
{
    doSelectPrinter();
}

}  // namespace panel
