// The lite panel's window.

#include "panel/lite_panel.h"

#include <cstring>
#include <utility>

#include "common/launch_event.h"
#include "common/system_queries.h"
#include "panel/main_controller.h"
#include "panel/printer_titles.h"
#include "platform/printcore/scheduler.h"
#include "record_fields.h"

namespace panel {

namespace {

// Shows the usable printers in one window and prints a status sheet for the chosen one. The
// constructor builds the views, and awakeFromNib then fills iPrinterList and the popup and shows
// the window. A launch record or the popup sets iSelectPrinterIndex, which is -1 for no printer
// and otherwise a position in iPrinterList. updateUI loads that printer's model records into env_
// and next_, and aStatusSheet copies them into a request for the sheet controller.
constexpr uint32_t kOS105 = 0x100500;
constexpr int16_t kSharedQueue = 10;
constexpr int32_t kFirstModelID = 2;  // IDs 0 and 1 name no model

}  // namespace

LiteServices systemLiteServices()
{
    const MainServices main = systemMainServices();
    LiteServices services;
    // Asks the scheduler anew at each call. A queue whose record cannot be read is left out and
    // the others are still listed; a failed name query gives an empty list.
    services.queues = [] {
        std::vector<LiteQueue> queues;
        platform::printcore::Scheduler scheduler;
        const std::string current = scheduler.defaultQueue().value_or("");
        for (const std::string& queue : scheduler.queueNames().value_or(std::vector<std::string>{})) {
            LiteQueue entry;
            if (getQueueNameToLaunchPrefInfo(queue.c_str(), &entry.record, false) != 0) {
                continue;
            }
            entry.isDefault = queue == current;
            queues.push_back(entry);
        }
        return queues;
    };
    services.model = main.model;
    services.modelNext = main.modelNext;
    services.osVersion = main.osVersion;
    services.sheets = main.sheets;
    // The sheet controller thus reads the printer status through the same function as the remote
    // panel's main window.
    services.sheets.readStatus = main.readStatus;
    return services;
}

// The views come before the sheet controller, because it takes the window by reference and its
// busy callback uses the spinner, the label and both buttons.
PanelixLiteDialog::PanelixLiteDialog(ui::ViewFactory& views, ui::MainLoop& loop,
                                     const platform::locale::LocalizedStrings& strings, LiteServices services,
                                     std::function<void()> quit)
    : views_(views), strings_(strings), services_(std::move(services)), quit_(std::move(quit))
{
    iWindow = views_.window("PanelixLiteDialog", ui::WindowKind::Normal, *this);
    iWindow->setTitle(text("PanelixLite"));
    iPrinterTitle = views_.label("iPrinterTitle");
    iPrinterTitle->setText(text("STRING_Printer"));
    iPrinterPopupBtn = views_.popup("iPrinterPopupBtn", *this);
    iPrinterNameTextField = views_.label("iPrinterNameTextField");
    iStatusSheet = views_.button("iStatusSheet", *this);
    iStatusSheet->setTitle(text("STRING_StatusSheet"));
    iStatusEnd = views_.button("iStatusEnd", *this);
    iStatusEnd->setTitle(text("BUTTON_Close"));
    iProgressSpin = views_.progressIndicator("iProgressSpin");
    iSheetState = views_.label("iSheetState");
    iWindow->setContent(ui::column({
        ui::row({iPrinterTitle, iPrinterPopupBtn, iPrinterNameTextField}),
        ui::row({iProgressSpin, iSheetState, ui::stretch(), iStatusSheet, iStatusEnd}),
    }));
    iWindow->setCancelButton(iStatusEnd.get());
    iStatsSheet = std::make_unique<StatusSheetController>(views_, loop, strings_, services_.sheets, *iWindow, true,
                                                          [this](bool busy) {
                                                              if (busy) {
                                                                  iProgressSpin->start();
                                                              } else {
                                                                  iProgressSpin->stop();
                                                              }
                                                              // Going idle only blanks the label; the message that
                                                              // the sheet was sent comes from the separate
                                                              // whenSent callback.
                                                              iSheetState->setText(busy ? text("STRING_Printing") : "");
                                                              // While a sheet is in progress neither button works,
                                                              // so it cannot be started twice or closed with the
                                                              // Close button.
                                                              iStatusEnd->setEnabled(!busy);
                                                              iStatusSheet->setEnabled(!busy);
                                                          });
    iStatsSheet->whenSent([this] { iSheetState->setText(text("STRING_SheetSent")); });
}

PanelixLiteDialog::~PanelixLiteDialog() = default;

// setupPSUList must come before setPrinterPopupBtn, which reads the list and the index it leaves.
// With no usable printer the window still appears, with the popup and the sheet button disabled.
void PanelixLiteDialog::awakeFromNib()
{
    iProgressSpin->setDisplayedWhenStopped(false);
    iPrinterNameTextField->setHidden(true);
    setupPSUList();
    setPrinterPopupBtn();
    iWindow->center();
    iWindow->show();
}

// Keeps the queues whose model is known and whose ID is at least kFirstModelID, and starts the
// list afresh each time.
void PanelixLiteDialog::setupPSUList()
{
    iPrinterList.clear();
    iSelectPrinterIndex = -1;
    for (const LiteQueue& queue : services_.queues()) {
        _TabrixEnvironment env{};
        env.mPrinterID = -1;
        if (!services_.model(queue.record.LaunchParamInfo.ID, env) || queue.record.LaunchParamInfo.ID < kFirstModelID) {
            continue;
        }
        if (iSelectPrinterIndex < 0 && queue.isDefault) {
            // Counts kept printers, not queues: if the first queue is skipped and the second is
            // the default, the index is 0. It is taken before the push, when the size is the
            // position the record will get.
            iSelectPrinterIndex = static_cast<int>(iPrinterList.size());
        }
        iPrinterList.push_back(queue.record);
    }
    // Without a usable default queue the first kept printer is chosen; with an empty list the
    // index stays -1.
    if (iSelectPrinterIndex < 0 && !iPrinterList.empty()) {
        iSelectPrinterIndex = 0;
    }
}

void PanelixLiteDialog::setPrinterPopupBtn()
{
    std::vector<PrinterEntry> entries;
    for (const _LaunchPrefInfo& record : iPrinterList) {
        entries.push_back({fieldText(record.PrinterName), fieldText(record.QueueName), 0});
    }
    std::vector<ui::MenuItem> items;
    // The rows must keep the order of iPrinterList, because popupChose uses the row number as an
    // index into it.
    for (std::string& title : liteTitles(entries)) {
        ui::MenuItem item;
        item.title = std::move(title);
        items.push_back(std::move(item));
    }
    iPrinterPopupBtn->setItems(std::move(items));
    const bool chosen = iSelectPrinterIndex >= 0;
    iPrinterPopupBtn->setEnabled(chosen);
    iStatusSheet->setEnabled(chosen);
    if (chosen) {
        iPrinterPopupBtn->selectIndex(iSelectPrinterIndex);
    }
}

// On kNoLitePrinter env_ and next_ keep their earlier contents, since the model is first read into
// a local record. A missing extended record is no failure.
int32_t PanelixLiteDialog::updateUI()
{
    if (iSelectPrinterIndex < 0) {
        return kNoLitePrinter;
    }
    const int32_t id = iPrinterList[static_cast<size_t>(iSelectPrinterIndex)].LaunchParamInfo.ID;
    _TabrixEnvironment env{};
    if (!services_.model(id, env)) {
        return kNoLitePrinter;
    }
    env_ = env;
    if (!services_.modelNext(id, next_)) {
        // Cleared so that the extended record of a printer chosen earlier is not sent with this
        // one.
        next_ = {};
    }
    return 0;
}

// Without a readable printer nothing changes on screen. After a launch that named a known queue, a
// fixed name stands in place of the popup.
void PanelixLiteDialog::showDialog()
{
    if (updateUI() != 0) {
        return;
    }
    iWindow->center();
    iWindow->show();
    iPrinterPopupBtn->setHidden(iPrintQueueLaunch);
    iPrinterNameTextField->setHidden(!iPrintQueueLaunch);
    if (iPrintQueueLaunch) {
        iPrinterNameTextField->setText(fieldText(iPrinterList[static_cast<size_t>(iSelectPrinterIndex)].PrinterName));
    } else {
        iPrinterPopupBtn->selectIndex(iSelectPrinterIndex);
    }
}

// True means that the record was accepted, even if no queue matched it; main then activates the
// application.
bool PanelixLiteDialog::myEventHandler(const platform::events::Event& event)
{
    if (!isLaunchRecord(event, sizeof(_LaunchParam2))) {
        return false;
    }
    _LaunchParam2 record{};
    // The event's bytes are copied into a real record and passed through LaunchParam2Swap before a
    // field is read.
    std::memcpy(&record, event.data.data(), sizeof record);
    LaunchParam2Swap(&record);
    setDefaultPrinter(fieldText(record.PrinterName), record.ID);
    return true;
}

// The first record with the same queue name wins, and the ID plays no part. Without a match the
// earlier selection stays and the dialog is shown for that.
void PanelixLiteDialog::setDefaultPrinter(const std::string& queue, int32_t)
{
    for (size_t i = 0; i < iPrinterList.size(); ++i) {
        if (fieldText(iPrinterList[i].QueueName) == queue) {
            iSelectPrinterIndex = static_cast<int>(i);
            iPrintQueueLaunch = true;
            break;
        }
    }
    showDialog();
}

// Builds the request from the chosen record and the model records that updateUI stored. The status
// in the request keeps its default value here.
void PanelixLiteDialog::aStatusSheet()
{
    if (iSelectPrinterIndex < 0) {
        return;
    }
    const _LaunchPrefInfo& chosen = iPrinterList[static_cast<size_t>(iSelectPrinterIndex)];
    SheetRequest request;
    const int16_t ioType = chosen.LaunchParamInfo.PIOXType;
    // The printer is reached by its queue, as from the remote panel.
    const std::string queue = fieldText(chosen.QueueName);
    // The order is ID, type, printer name, queue name, name with type, and entity name. The queue
    // name serves as both of the first two names, and the entity name is left empty.
    request.printer = {chosen.LaunchParamInfo.ID,
                       ioType,
                       queue,
                       queue,
                       fieldText(chosen.LaunchParamInfo.PrinterNameIOType),
                       std::string()};
    request.env = env_;
    request.next = next_;
    // Both conditions are needed: type 10 counts as shared only on systems after 10.5.
    request.shared = services_.osVersion > kOS105 && ioType == kSharedQueue;
    iStatsSheet->doStatusSheet(request);
}

void PanelixLiteDialog::windowShouldClose(ui::Window&)
{
    quit_();
}

// Both buttons report to this object, so the sender's address tells them apart.
void PanelixLiteDialog::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iStatusSheet.get()) {
        aStatusSheet();
    } else if (&sender == iStatusEnd.get()) {
        iWindow->hide();
        quit_();
    }
}

// The new index must be set before updateUI, which loads the model records for the printer it
// points to.
void PanelixLiteDialog::popupChose(ui::Popup& sender)
{
    iSelectPrinterIndex = sender.selectedIndex();
    updateUI();
}

}  // namespace panel
