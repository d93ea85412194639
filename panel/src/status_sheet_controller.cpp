// The status sheets of the panels.

#include "panel/status_sheet_controller.h"

#include <utility>

#include "panel/printer_reads.h"
#include "panel/setting_controller.h"

namespace panel {

namespace {

// Runs a status sheet request from the panel to its end. doStatusSheet stores the request and
// picks a route, which either opens the choice dialog or starts a task through run. Tasks work on
// a copy of the request in the worker and report through an Outcome, which finish handles by
// showing an alert or offering the printer's own sheet. request_ is the state shared by the steps,
// so it has to be set before a sheet is printed, including one chosen later in the dialog.
constexpr int32_t kPrinterInUse = -10;
constexpr int16_t kStatusSheetKind = 1;

// The alert of a failed status read; reads that answer otherwise stop
// silently.
const char* statusAlert(int32_t result)
{
    if (result == RCP_STATUS_PRINTER_IN_USE) {
        return kAlertInUse;
    }
    if (result == RCP_STATUS_NO_ANSWER) {
        return kAlertGetStatus;
    }
    return nullptr;
}

// How the status read before a sheet ended.
struct StatusRead {
    bool goOn = false;
    // The user cancelled the wait: nothing is sent and nothing said.
    bool cancelled = false;
    const char* alert = nullptr;  // null for a failure that passes silently
};

StatusRead readStatusFor(const SheetServices& services, SheetRequest& r, const ui::CancelFlag& cancel)
{
    const int32_t read = services.readStatus(r.env, r.status, r.printer.printerName.c_str(), r.printer.ioType);
    // Cancel is checked before the result, so a read that fails because the user stopped waiting
    // raises no alert, and one that succeeded is still dropped.
    if (cancel.load() != 0) {
        return {.cancelled = true};
    }
    if (read == RCP_STATUS_OK) {
        return {.goOn = true};
    }
    return {.alert = statusAlert(read)};
}

// The alert of a failed plug-in or application start.
const char* launchAlert(int32_t result)
{
    if (result == 0) {
        return nullptr;
    }
    // Only -10 is reported as a busy printer; other nonzero results are shown as a missing status
    // application.
    return result == kPrinterInUse ? kAlertInUse : kAlertNoStatusApp;
}

}  // namespace

// Carries a task's result from the worker to finish. The alert is only a pointer, so it must point
// to text that outlives the task, as the alert key constants do.
struct StatusSheetController::Outcome {
    const char* alert = nullptr;
    bool askPrinterSheet = false;  // the total status was unreadable
    bool cancelled = false;        // ended by the user's Cancel before anything was sent
    _ZRKStatus status{};
};

StatusSheetController::StatusSheetController(ui::ViewFactory& views, ui::MainLoop& loop,
                                             const platform::locale::LocalizedStrings& strings, SheetServices services,
                                             ui::Window& parent, bool litePanel, std::function<void(bool)> busy)
    : views_(views), strings_(strings), services_(std::move(services)), parent_(parent), litePanel_(litePanel),
      busy_(std::move(busy)), alert_(views.alert("SheetAlert")), worker_(loop, views, "SheetProgress")
{}

StatusSheetController::~StatusSheetController() = default;

void StatusSheetController::doStatusSheet(const SheetRequest& request)
{
    // Stored before the route is chosen because run copies request_ for each task, and the dialog
    // may call printKind long after this method has returned.
    request_ = request;
    const SheetModel model{request.env.mHostbasedPrinter == 1, request.env.mKLXPAGES03Support != 0,
                           request.next.mRCPStatusSheetSupport == 1, request.next.mRCPStatusSheetVariation};
    switch (chooseSheetRoute(model, litePanel_)) {
    case SheetRoute::ChoiceSheet:
        rcpShowStatusSheetDialog(model.variation);
        return;
    case SheetRoute::PluginOnly:
        // A shared printer is refused at once; this route has no printer-made sheet to fall back
        // on.
        if (request.shared) {
            showAlert(kAlertGetStatus);
            return;
        }
        run(
            [services = services_](SheetRequest& r, const ui::CancelFlag& cancel) {
                // The task holds its own copy of the services and works on the request it is
                // handed, so it does not touch the controller's members from the worker.
                Outcome outcome;
                if (const StatusRead read = readStatusFor(services, r, cancel); !read.goOn) {
                    outcome.alert = read.alert;
                    outcome.cancelled = read.cancelled;
                    return outcome;
                }
                const int32_t app = services.sheetApp(r.printer.id);
                if (app == kNoSheetApp) {
                    outcome.alert = kAlertNoStatusApp;
                    return outcome;
                }
                // No total status is read on this route; the null text leaves StatusInfo zeroed in
                // the record.
                outcome.alert = launchAlert(services.launch(app, sheetLaunchRecord(r.printer, nullptr, 0), r.status));
                return outcome;
            },
            nullptr);
        return;
    case SheetRoute::HostDrawn:
        if (request.shared) {
            // For a shared printer the host cannot draw the sheet, so the user is offered the
            // printer's own, which printKind sends through the command filter.
            if (ask(kAlertDoStatusSheet)) {
                printKind(kStatusSheetKind, nullptr);
            }
            return;
        }
        run(
            [services = services_](SheetRequest& r, const ui::CancelFlag& cancel) {
                Outcome outcome;
                // The application is looked up before the printer is contacted, so a missing one
                // is reported without waiting for a status read.
                const int32_t app = services.sheetApp(r.printer.id);
                if (app == kNoSheetApp) {
                    outcome.alert = kAlertNoStatusApp;
                    return outcome;
                }
                if (const StatusRead read = readStatusFor(services, r, cancel); !read.goOn) {
                    outcome.alert = read.alert;
                    outcome.cancelled = read.cancelled;
                    return outcome;
                }
                char total[RCP_TOTAL_STATUS_BYTES] = {};
                const int32_t totalRead = services.totalStatus(r.printer, r.env, &r.next, r.status, total);
                // The total status read can take its own wait, so cancel is checked again before
                // its result is judged or anything is launched.
                if (cancel.load() != 0) {
                    outcome.cancelled = true;
                    return outcome;
                }
                if (totalRead != 0) {
                    // An unreadable total status is not reported as an alert; finish asks whether
                    // to print the printer's own sheet instead.
                    outcome.askPrinterSheet = true;
                    return outcome;
                }
                if (r.status.isPMRunning != 0) {
                    outcome.alert = kAlertInUse;
                    return outcome;
                }
                outcome.alert =
                    launchAlert(services.launch(app, sheetLaunchRecord(r.printer, total, sizeof total), r.status));
                return outcome;
            },
            nullptr);
        return;
    case SheetRoute::PrinterSheet:
        printKind(kStatusSheetKind, nullptr);
        return;
    }
}

void StatusSheetController::printKind(int16_t kind, ui::ProgressIndicator* spin)
{
    run(
        [services = services_, kind](SheetRequest& r, const ui::CancelFlag& cancel) {
            Outcome outcome;
            // A shared printer gets no status read first: the job goes to the command filter by
            // queue name. The direct path below uses the printer name for both the read and the
            // sheet.
            if (r.shared) {
                if (services.commandJobSheet(r.printer.queueName, kind) != 0) {
                    outcome.alert = kAlertSheetConnection;
                }
                return outcome;
            }
            if (const StatusRead read = readStatusFor(services, r, cancel); !read.goOn) {
                outcome.alert = read.alert;
                outcome.cancelled = read.cancelled;
                return outcome;
            }
            if (services.printerSheet(r.status, r.printer.printerName, kind) != 0) {
                outcome.alert = kAlertSheetConnection;
            }
            return outcome;
        },
        spin);
}

void StatusSheetController::run(std::function<Outcome(SheetRequest&, const ui::CancelFlag&)> task,
                                ui::ProgressIndicator* spin)
{
    // A caller with its own spinner, the choice dialog, shows progress there; the others report
    // through busy_. The completion has to undo the same one, which is why it captures spin.
    if (spin != nullptr) {
        spin->start();
    } else {
        busy_(true);
    }
    const bool started = worker_.run<Outcome>(
        [task = std::move(task), request = request_](const ui::CancelFlag& cancel) mutable {
            Outcome outcome = task(request, cancel);
            // The task changes its private copy of the request, so the status it read has to be
            // carried back explicitly.
            outcome.status = request.status;
            return outcome;
        },
        [this, spin](Outcome outcome) {
            if (spin != nullptr) {
                spin->stop();
            } else {
                busy_(false);
            }
            finish(outcome);
        },
        {text("STRING_Communicating"), text("cancel"), &parent_});
    // If the worker does not start the task, the progress shown above is taken back here.
    if (!started) {
        if (spin != nullptr) {
            spin->stop();
        } else {
            busy_(false);
        }
    }
}

void StatusSheetController::finish(const Outcome& outcome)
{
    // Kept even for a cancelled run, so the next task starts from the latest status. This must
    // come before printKind below, which copies request_ again.
    request_.status = outcome.status;
    if (outcome.cancelled) {
        return;
    }
    if (outcome.alert != nullptr) {
        showAlert(outcome.alert);
    } else if (!outcome.askPrinterSheet && sent_) {
        sent_();
    }
    // This starts a second run from within the completion of the first. The status sheet kind is
    // used whatever was asked for.
    if (outcome.askPrinterSheet && ask(kAlertDoStatusSheet)) {
        printKind(kStatusSheetKind, nullptr);
    }
}

void StatusSheetController::rcpShowStatusSheetDialog(uint32_t variation)
{
    // The window and its controls are built on first use and kept; later calls only replace the
    // rows, which may differ between models.
    if (iStatuSheetDialog == nullptr) {
        iStatuSheetDialog = views_.window("iStatuSheetDialog", ui::WindowKind::Sheet, *this, &parent_);
        iStatusSheetMatrix = views_.radioGroup("iStatusSheetMatrix", *this);
        iStatusSheetMatrix->setColumns(1);
        iPrintButton = views_.button("iPrintButton", *this);
        iPrintButton->setTitle(text("BUTTON_Print"));
        iCloseButton = views_.button("iCloseButton", *this);
        iCloseButton->setTitle(text("BUTTON_Close"));
        iProgressSpin2 = views_.progressIndicator("iProgressSpin2");
        iStatuSheetDialog->setContent(ui::column({
            iStatusSheetMatrix,
            ui::row({iProgressSpin2, ui::stretch(), iCloseButton, iPrintButton}),
        }));
        iStatuSheetDialog->setDefaultButton(iPrintButton.get());
        iStatuSheetDialog->setCancelButton(iCloseButton.get());
    }
    iProgressSpin2->setDisplayedWhenStopped(false);
    // Rows without a kind show nothing, so the group holds the kinds alone.
    std::vector<ui::MenuItem> items;
    for (const ChoiceRow& row : choiceRows(variation)) {
        // The kind travels as text in the row and is turned back by std::stoi in
        // doPrintEachStatusSheet, so it must stay a plain number.
        items.push_back({.title = text(row.titleKey), .represented = std::to_string(row.kind)});
    }
    // The group chooses its first row; with no row there is nothing to print.
    iStatusSheetMatrix->setItems(std::move(items));
    // Called directly so that the Print button matches the new rows before the window appears.
    radioChose(*iStatusSheetMatrix);
    iStatuSheetDialog->show();
}

void StatusSheetController::doPrintEachStatusSheet()
{
    const std::string represented = iStatusSheetMatrix->selectedRepresented();
    // An empty text means no row is chosen. Checking it first matters because std::stoi throws on
    // an empty string.
    if (represented.empty()) {
        return;
    }
    printKind(static_cast<int16_t>(std::stoi(represented)), iProgressSpin2.get());
}

void StatusSheetController::doCloseStatusSheetDialog()
{
    // Hides the window without destroying it, so its controls remain valid for the next use and
    // for a run still holding the spinner.
    iStatuSheetDialog->hide();
}

void StatusSheetController::showAlert(const char* key)
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = text(key);
    content.buttons = {text("ok")};
    alert_->run(content, &parent_);
}

bool StatusSheetController::ask(const char* key)
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = text(key);
    content.buttons = {text("ok"), text("cancel")};
    // Marks the second button, cancel, as the one that dismisses the question; only the first
    // button, index 0, counts as consent.
    content.cancelButton = 1;
    return alert_->run(content, &parent_).button == 0;
}

void StatusSheetController::windowShouldClose(ui::Window&)
{
    doCloseStatusSheetDialog();
}

void StatusSheetController::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iPrintButton.get()) {
        doPrintEachStatusSheet();
    } else if (&sender == iCloseButton.get()) {
        doCloseStatusSheetDialog();
    }
}

void StatusSheetController::radioChose(ui::RadioGroup& sender)
{
    iPrintButton->setEnabled(sender.selectedIndex() >= 0 && !sender.selectedRepresented().empty());
}

}  // namespace panel
