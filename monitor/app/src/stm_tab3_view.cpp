// The jobs tab presenter.

#include "monitor/app/stm_tab3_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/core/system_log.h"
#include "platform/ui/layout.h"

namespace statora {

namespace ui = platform::ui;

namespace {

// Shows the print jobs in a table and turns button presses into cancel and print requests, changed
// settings and notices to the host. The constructor only builds the controls;
// stm_setTab3Information hands over the job list, the settings and the worker, and must run before
// the table is filled or a button handled. A table row becomes a job index only through listIndex,
// so drawing, button states and actions agree on the job. Requests to the printer or spooler run
// on the worker with copied values, and their completions find the job again by its two numbers,
// because an index may have changed by then. While a sheet is open, sheet_ sends each button press
// to that sheet.
constexpr std::array<const char*, STM_Plist::kColumns> kIdentifiers = {"iStatusIcon", "iDocumentName", "iJobStatus",
                                                                       "iUser",       "iComputerName", "iJobType"};

// The copies a field holds, or nullopt when it is no number of 1 to 999.
std::optional<int> copiesOf(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12" gives 12, while "12a" stops before its end, "" has
    // no digits and "0" is below the range, so all three give nullopt.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > STM_Tab3View::kMaxCopies) {
        return std::nullopt;
    }
    return value;
}

// The field's number, 0 for anything else.
int numberOf(std::string_view text)
{
    int value = 0;
    // The result is ignored on purpose: from_chars leaves value at 0 when no number can be read.
    // Unlike copiesOf, a leading number is enough here, so "12a" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

STM_Tab3View::STM_Tab3View(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                           ui::BundleImages* images, ui::Window& window)
    : views_(views), strings_(strings), images_(images), window_(window)
{
    iJobListTableView = views_.tableView("JobList", *this);
    iJobListTableView->setSelectionMode(ui::SelectionMode::Single);
    iJobListTableView->setColumnsMovable(true);
    iCancelPrintBtn = views_.button("CancelJob", *this);
    iCancelPrintBtn->setTitle(text("CancelJob"));
    iPrintBtn = views_.button("PrintJob", *this);
    iPrintBtn->setTitle(text("PrintJob"));
    iRefreshBtn = views_.button("Refresh", *this);
    iRefreshBtn->setTitle(text("Refresh"));
    iDisplayBtn = views_.button("DisplaySettings", *this);
    iDisplayBtn->setTitle(text("DisplaySettings"));
    iJobOrderBtn = views_.button("JobOrder", *this);
    iJobOrderBtn->setTitle(text("JobOrder"));
}

STM_Tab3View::~STM_Tab3View() = default;

std::string STM_Tab3View::stm_identifier(int index)
{
    // The index is checked before the array is read, so -1 or kColumns gives an empty identifier.
    return index >= 0 && index < STM_Plist::kColumns ? kIdentifiers[static_cast<size_t>(index)] : "";
}

int STM_Tab3View::stm_IndexOfIdentifier(std::string_view identifier)
{
    // The position in kIdentifiers is the column number used by the settings, widths_ and
    // cellText, so reordering the array would change what a stored column number means. An unknown
    // identifier gives -1, which the callers filter out.
    const auto found = std::find(kIdentifiers.begin(), kIdentifiers.end(), identifier);
    return found != kIdentifiers.end() ? static_cast<int>(found - kIdentifiers.begin()) : -1;
}

std::string STM_Tab3View::stm_getJobStatusIconName(int16_t status, bool printingNow)
{
    // printingNow matters only for kJobPrinting; the other states have one icon each. A status
    // without a case gives an empty name, for which picture returns no image.
    switch (status) {
    case kJobWaiting:
        return "JobWaiting";
    case kJobPrinting:
        return printingNow ? "JobNowPrinting" : "JobPrinting";
    case kJobCompleted:
        return "JobComplete";
    case kJobCancelled:
    case kJobCancelling:
        return "JobDelete";
    case kJobHeld:
        return "JobHeld";
    case kJobSpooled:
    case kJobSpoolCancelled:
        return "JobSpooling";
    default:
        return "";
    }
}

std::shared_ptr<const platform::gfx::Image> STM_Tab3View::picture(const std::string& name) const
{
    return images_ != nullptr && !name.empty() ? images_->named(name) : nullptr;
}

void STM_Tab3View::stm_setTab3Information(bool displayJobExplanation, STM_CheckJobInfo& jobs,
                                          STM_JobOperations& operations, ui::SerialWorker& worker, STM_Notifier& host,
                                          STM_Plist& settings, int32_t jobControl, const char* queue)
{
    // Either of the two bits sets this flag, whereas the print button below depends on the reserve
    // bit alone. With only the password bit set, the flag is 1 and the button is hidden.
    iIsSecurityJobControl = (jobControl & (kJobControlReserve | kJobControlPassword)) != 0 ? 1 : 0;
    iCheckJobInfoClass = &jobs;
    iOperations = &operations;
    iWorker = &worker;
    iHost = &host;
    iPlistClass = &settings;
    iDisplayJobExplanation = displayJobExplanation;
    // Without stored jobs there is nothing to print again.
    iPrintBtn->setHidden((jobControl & kJobControlReserve) == 0);
    iCancelPrintBtn->setEnabled(false);
    // From here the order matters: the button image and the columns are read from iPlistClass, set
    // above, and stm_upDateSTMStatus builds its cells from the columns_ that stm_initJobListColumn
    // fills.
    showOrder();
    stm_initJobListColumn();
    // The name is copied, at most 255 characters of it, so the view does not depend on the
    // caller's buffer afterwards. A null queue gives an empty name.
    iPrinterName = queue != nullptr ? std::string(queue, strnlen(queue, 255)) : std::string();
    stm_upDateSTMStatus();
}

ui::Layout STM_Tab3View::stm_view()
{
    return ui::column({iJobListTableView,
                       ui::row({iDisplayBtn, iJobOrderBtn, ui::stretch(), iCancelPrintBtn, iRefreshBtn, iPrintBtn})});
}

void STM_Tab3View::showOrder()
{
    // One name serves as both the image name and the text key, so a new state needs an entry in
    // each.
    const char* name = iPlistClass->stm_JobListOrder() != 0 ? "toggleOn" : "toggleOff";
    iJobOrderBtn->setImage(picture(name));
    iJobOrderBtn->setToolTip(text(name));
}

int32_t STM_Tab3View::listIndex(int row) const
{
    const int32_t count = iCheckJobInfoClass->stm_JobListCount();
    // With the order setting at 0 the list is shown backwards: of 5 jobs, row 0 is index 4 and row
    // 4 is index 0. The row is not checked here, so callers must make sure it lies within the
    // current count.
    return iPlistClass->stm_JobListOrder() != 0 ? row : count - row - 1;
}

std::string STM_Tab3View::cellText(int column, int32_t i) const
{
    const STM_CheckJobInfo& jobs = *iCheckJobInfoClass;
    // Column 0 falls to the default and stays empty, because the status icon is passed as the
    // row's style and not as text.
    switch (column) {
    case 1: {
        const char* title = jobs.stm_JobListJobTitle(i);
        // The job title wins only in secure mode and when it is not empty; otherwise the document
        // name is shown. Column 3 follows the same rule with the user ID and the display user.
        return secure() && title[0] != '\0' ? title : jobs.stm_JobListDocumentName(i);
    }
    case 2:
        // The status number is part of the text key, so status 3 looks up "STRN_129_3". Job types
        // work the same way with "STRN_131_".
        return text("STRN_129_" + std::to_string(jobs.stm_JobListJobStatus(i)));
    case 3: {
        const char* userID = jobs.stm_JobListDisplayUserID(i);
        return secure() && userID[0] != '\0' ? userID : jobs.stm_JobListDisplayUser(i);
    }
    case 4:
        return jobs.stm_JobListComputerName(i);
    case 5:
        return text("STRN_131_" + std::to_string(jobs.stm_JobListJobType(i)));
    default:
        return "";
    }
}

void STM_Tab3View::applyColumns()
{
    std::vector<ui::TableColumn> columns;
    for (const int index : columns_) {
        // The table must not sort by itself: listIndex works out the job from the row number
        // alone, and rows in another order would make the buttons act on a different job.
        columns.push_back({.id = stm_identifier(index),
                           .title = index == 0 ? std::string() : text("ColumnTitle_" + std::to_string(index)),
                           .width = widths_[static_cast<size_t>(index)],
                           .resizable = index != 0,
                           .sortable = false});
    }
    iJobListTableView->setColumns(std::move(columns));
}

void STM_Tab3View::stm_initJobListColumn()
{
    // The list starts with column 0, which is shown whatever the settings say. This also means
    // that begin() + 1 in the sort below is valid when no other column is shown.
    std::vector<int> shown = {0};
    for (int index = 1; index < STM_Plist::kColumns; ++index) {
        if (iPlistClass->stm_ShowColumn(static_cast<int16_t>(index)) != 0) {
            shown.push_back(index);
            widths_[static_cast<size_t>(index)] =
                static_cast<int>(iPlistClass->stm_ColumnWidth(static_cast<int16_t>(index)));
        }
    }
    // Each column goes to its stored position, the status icon first.
    std::stable_sort(shown.begin() + 1, shown.end(), [&](int a, int b) {
        return iPlistClass->stm_ColumnIndex(static_cast<int16_t>(a)) <
               iPlistClass->stm_ColumnIndex(static_cast<int16_t>(b));
    });
    columns_ = std::move(shown);
    applyColumns();
}

void STM_Tab3View::stm_upDateJobListCloumn()
{
    bool changed = false;
    // Brings columns_ in line with the settings without disturbing the order the user has
    // arranged: hidden columns are taken out and new ones go to the end. From 0, 2, 3, 1, hiding 2
    // and showing 4 gives 0, 3, 1, 4. Column 0 is left alone because the loop starts at 1.
    for (int index = 1; index < STM_Plist::kColumns; ++index) {
        const bool show = iPlistClass->stm_ShowColumn(static_cast<int16_t>(index)) != 0;
        const auto at = std::find(columns_.begin(), columns_.end(), index);
        if (show && at == columns_.end()) {
            columns_.push_back(index);
            changed = true;
        } else if (!show && at != columns_.end()) {
            columns_.erase(at);
            changed = true;
        }
    }
    // The table's columns are set again only after a real change, as this runs on each refresh of
    // the list.
    if (changed) {
        applyColumns();
    }
}

void STM_Tab3View::stm_setJobListColumnWidth()
{
    // Stores position and width of the columns now shown; hidden ones are not in columns_, so
    // their stored values stay. With 0, 3, 1 on screen, column 3 gets position 1 and column 1 gets
    // position 2. stm_initJobListColumn reads these values back.
    for (size_t position = 0; position < columns_.size(); ++position) {
        const int index = columns_[position];
        if (index >= 1) {
            iPlistClass->stm_setColumnIndex(static_cast<int16_t>(index), static_cast<int16_t>(position));
            iPlistClass->stm_setColumnWidth(static_cast<int16_t>(index),
                                            static_cast<float>(widths_[static_cast<size_t>(index)]));
        }
    }
}

void STM_Tab3View::tableColumnsMoved(ui::TableView&, const std::vector<std::string>& order)
{
    std::vector<int> moved;
    for (const std::string& id : order) {
        if (const int index = stm_IndexOfIdentifier(id); index >= 0) {
            moved.push_back(index);
        }
    }
    // An order is taken over only if it has as many known columns as are shown now. An unknown
    // identifier is dropped above, which makes the count too small and leaves columns_ as it was.
    if (moved.size() == columns_.size()) {
        columns_ = std::move(moved);
    }
}

void STM_Tab3View::tableColumnResized(ui::TableView&, const std::string& columnId, int width)
{
    // The test for 1 or more excludes both an unknown identifier (-1) and the status icon (0),
    // whose width is not stored.
    if (const int index = stm_IndexOfIdentifier(columnId); index >= 1) {
        widths_[static_cast<size_t>(index)] = width;
    }
}

void STM_Tab3View::stm_upDateSTMStatus()
{
    const STM_CheckJobInfo& jobs = *iCheckJobInfoClass;
    const int32_t count = jobs.stm_JobListCount();
    std::vector<std::vector<std::string>> rows;
    std::vector<ui::TableRowStyle> styles;
    for (int row = 0; row < count; ++row) {
        const int32_t i = listIndex(row);
        std::vector<std::string> cells;
        for (const int column : columns_) {
            cells.push_back(cellText(column, i));
        }
        rows.push_back(std::move(cells));
        const int16_t status = jobs.stm_JobListJobStatus(i);
        const bool printingNow = jobs.stm_JobListIsPrinting(i);
        const std::string name = stm_getJobStatusIconName(status, printingNow);
        // Dimmed marks jobs that are not the user's own as well as those that are finished,
        // cancelled or being cancelled.
        styles.push_back({.dimmed = !jobs.stm_JobListIsMyJob(i) || status == kJobCompleted || status == kJobCancelled ||
                                    status == kJobCancelling,
                          .bold = printingNow,
                          .picture = name,
                          .image = picture(name)});
    }
    // The selection is read before the rows are replaced and is put back by row number.
    const int selected = selectedRow();
    iJobListTableView->setRows(std::move(rows));
    iJobListTableView->setRowStyles(std::move(styles));
    stm_upDateJobListCloumn();
    if (selected >= 0 && selected < count) {
        iJobListTableView->setSelection({selected});
    }
    // The buttons are set again even if the selected row is unchanged, since the job's status may
    // have changed. With row 4 selected and only 3 jobs left, -1 is passed and both buttons are
    // disabled.
    stm_upDateButtonStatus(selected < count ? selected : -1);
}

int STM_Tab3View::selectedRow() const
{
    const std::vector<int> selection = iJobListTableView->selection();
    // The table allows a single selection, so the first entry is the only one that matters; -1
    // stands for no selection.
    return selection.empty() ? -1 : selection.front();
}

void STM_Tab3View::stm_upDateButtonStatus(int row)
{
    // Both start as false, so no selection, a row beyond the list or another user's job leaves
    // both buttons disabled.
    bool cancel = false;
    bool print = false;
    if (row >= 0 && row < iCheckJobInfoClass->stm_JobListCount()) {
        const int32_t i = listIndex(row);
        const STM_CheckJobInfo& jobs = *iCheckJobInfoClass;
        if (jobs.stm_JobListIsMyJob(i)) {
            const int16_t status = jobs.stm_JobListJobStatus(i);
            const int16_t type = jobs.stm_JobListJobType(i);
            cancel = status == kJobWaiting || status == kJobPrinting || status == kJobHeld || status == kJobSpooled;
            // Printing needs a held job whose type is neither normal nor password, so a held
            // password job can be cancelled but not printed from here.
            print = status == kJobHeld && type != kJobTypeNormal && type != kJobTypePassword;
        }
    }
    iCancelPrintBtn->setEnabled(cancel);
    iPrintBtn->setEnabled(print);
}

void STM_Tab3View::tableSelectionChanged(ui::TableView&)
{
    stm_upDateButtonStatus(selectedRow());
}

void STM_Tab3View::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    // The view also receives the presses of the buttons inside its sheets. While a sheet is open,
    // a press is its answer: the button in sheetOK_ confirms and any other cancels. This test must
    // come first, or a sheet button would be compared with the tab's buttons and the sheet would
    // never end.
    if (sheet_ != nullptr) {
        sheet_->endModal(&sender == sheetOK_ ? kSheetOK : kSheetCancel);
        return;
    }
    if (&sender == iRefreshBtn.get()) {
        stm_Refresh();
    } else if (&sender == iCancelPrintBtn.get()) {
        stm_JobCancel();
    } else if (&sender == iJobOrderBtn.get()) {
        stm_OrderJobList();
    } else if (&sender == iDisplayBtn.get()) {
        stm_SetJobList();
    } else if (&sender == iPrintBtn.get()) {
        stm_SetPrint();
    }
}

void STM_Tab3View::windowShouldClose(ui::Window&)
{
    if (sheet_ != nullptr) {
        sheet_->endModal(kSheetCancel);
    }
}

void STM_Tab3View::stm_Refresh()
{
    iHost->stm_notify("notified_update");
}

void STM_Tab3View::runJobAlertSheet()
{
    const auto alert = views_.alert("JobError");
    alert->run({.style = ui::AlertStyle::Critical,
                .title = text("JobErrTitle"),
                .message = text("JobErrDescription"),
                .buttons = {text("OK")}},
               &window_);
}

void STM_Tab3View::stm_JobCancel()
{
    const int row = selectedRow();
    if (row < 0 || row >= iCheckJobInfoClass->stm_JobListCount()) {
        return;
    }
    const STM_CheckJobInfo& jobs = *iCheckJobInfoClass;
    const int32_t i = listIndex(row);
    const int64_t number = jobs.stm_JobListJobNo(i);
    const int32_t cupsJobId = jobs.stm_JobListcupsJobid(i);
    // The job requests take the low 32 bits of the number, whereas the list lookup needs the full
    // 64-bit number.
    const auto printerJob = static_cast<uint32_t>(number);
    const bool spooled = jobs.stm_JobListJobStatus(i) == kJobSpooled;
    // The pair stays in cancelling_ until the completion removes it, so pressing the button again
    // meanwhile sends no second request for the same job. A job with other numbers can still be
    // cancelled.
    if (!cancelling_.emplace(number, cupsJobId).second) {
        return;
    }
    if (!spooled) {
        platform::core::writeSystemLog("SNMPJobCancel   " + std::to_string(i) + "  " + std::to_string(printerJob));
    }
    iWorker->run<int64_t>(
        [operations = iOperations, spooled, cupsJobId, printerJob, queue = iPrinterName](const ui::CancelFlag&) {
            // The spooler's job may have reached the printer already.
            if (spooled && operations->spoolJobCancel(cupsJobId, queue.c_str()) == 0) {
                return int64_t{0};
            }
            return int64_t{operations->SNMPJobCancel(printerJob)};
        },
        [this, spooled, number, cupsJobId](int64_t result) {
            // The pair is removed before success or failure is looked at, so the job can be
            // cancelled again after an error.
            cancelling_.erase({number, cupsJobId});
            if (result != 0) {
                if (!spooled) {
                    platform::core::writeSystemLog("2");
                }
                runJobAlertSheet();
            } else {
                // The list may have been replaced meanwhile: the job is found by its numbers.
                iCheckJobInfoClass->stm_setJobListJobStatus(iCheckJobInfoClass->stm_JobListIndexOf(number, cupsJobId),
                                                            spooled ? kJobSpoolCancelled : kJobCancelling);
            }
            iHost->stm_notify("notified_update");
        });
}

void STM_Tab3View::stm_OrderJobList()
{
    // Any stored value other than 0 counts as 1, so it flips to 0. From this call on listIndex
    // uses the new order, while the table keeps its old rows until stm_upDateSTMStatus rebuilds
    // them.
    iPlistClass->stm_setJobListOrder(iPlistClass->stm_JobListOrder() != 0 ? 0 : 1);
    showOrder();
    iHost->stm_notify("notified_jobsort");
}

void STM_Tab3View::stm_SetJobList()
{
    auto sheet = views_.window("DisplaySheet", ui::WindowKind::Sheet, *this, &window_);
    const auto check = [&](const char* name, int16_t shown) {
        auto box = views_.checkBox(name, *this);
        box->setTitle(text(name));
        box->setChecked(shown != 0);
        return box;
    };
    STM_Plist& settings = *iPlistClass;
    auto document = check("DispDocument", settings.stm_ShowColumn(1));
    auto status = check("DispStatus", settings.stm_ShowColumn(2));
    auto user = check("DispUser", settings.stm_ShowColumn(3));
    auto computer = check("DispComputer", settings.stm_ShowColumn(4));
    auto jobType = check("DispJobType", settings.stm_ShowColumn(5));
    auto reserve = check("DispReserve", settings.stm_ReserveDisplay());
    auto line = views_.box("DispLine", ui::BoxStyle::Plain);
    for (ui::View* secureOnly : {static_cast<ui::View*>(jobType.get()), static_cast<ui::View*>(reserve.get()),
                                 static_cast<ui::View*>(line.get())}) {
        // In normal mode the job type and reserve choices are hidden, and the saving part below
        // skips them, so their stored values are kept.
        secureOnly->setHidden(!secure());
    }
    auto jobs = views_.radioGroup("DispJobs", *this);
    jobs->setItems(
        {{.title = text("DispAllJob"), .represented = "all"}, {.title = text("DispMyJob"), .represented = "mine"}});
    jobs->select(settings.stm_DisplayMode() == 1 ? 1 : 0);
    auto explanation = views_.label("DispExplanation");
    if (iDisplayJobExplanation) {
        explanation->setText(text("DisplayJobExplanation"));
        explanation->setWraps(true);
    }
    explanation->setHidden(!iDisplayJobExplanation);
    auto ok = views_.button("DispOK", *this);
    ok->setTitle(text("OK"));
    auto cancel = views_.button("DispCancel", *this);
    cancel->setTitle(text("Cancel"));
    sheet->setContent(ui::column({jobs, document, status, user, computer, line, jobType, reserve, explanation,
                                  ui::row({ui::stretch(), cancel, ok})}));
    sheet->setDefaultButton(ok.get());
    sheet->setCancelButton(cancel.get());
    // Must be set before runModal, because buttonPressed and windowShouldClose end the sheet
    // through these pointers while runModal is waiting. They are cleared right after it, since
    // they point to objects that live only in this method.
    sheet_ = sheet.get();
    sheetOK_ = ok.get();
    const int answer = sheet->runModal();
    sheet_ = nullptr;
    sheetOK_ = nullptr;
    sheet->hide();
    if (answer != kSheetOK) {
        return;
    }
    // Settings change only after OK. The columns on screen follow at the next stm_upDateSTMStatus,
    // which compares columns_ with these values.
    settings.stm_setShowColumn(1, document->isChecked() ? 1 : 0);
    settings.stm_setShowColumn(2, status->isChecked() ? 1 : 0);
    settings.stm_setShowColumn(3, user->isChecked() ? 1 : 0);
    settings.stm_setShowColumn(4, computer->isChecked() ? 1 : 0);
    if (secure()) {
        settings.stm_setShowColumn(5, jobType->isChecked() ? 1 : 0);
        settings.stm_setReserveDisplay(reserve->isChecked() ? 1 : 0);
    }
    settings.stm_setDisplayMode(jobs->selectedIndex() == 1 ? 1 : 0);
    iHost->stm_notify("stm_writePlist_notify");
}

void STM_Tab3View::stepperStepped(ui::Stepper& sender)
{
    if (copiesField_ == nullptr || &sender != copiesStepper_) {
        return;
    }
    const int copies =
        std::clamp(numberOf(copiesField_->text()) + sender.value() - static_cast<int>(iCopies), 1, kMaxCopies);
    // Count, stepper and field must leave here with the same number, because the next step is
    // measured from iCopies.
    iCopies = static_cast<uint32_t>(copies);
    sender.setValue(copies);
    copiesField_->setText(std::to_string(copies));
}

void STM_Tab3View::stm_SetPrint()
{
    const int row = selectedRow();
    if (row < 0 || row >= iCheckJobInfoClass->stm_JobListCount()) {
        return;
    }
    const int32_t i = listIndex(row);
    // The numbers are taken now because the index i may belong to another job, or to none, when
    // the count arrives.
    const int64_t number = iCheckJobInfoClass->stm_JobListJobNo(i);
    const int32_t cupsJobId = iCheckJobInfoClass->stm_JobListcupsJobid(i);
    copiesReading_.run(
        *iWorker,
        [operations = iOperations, job = static_cast<uint32_t>(number)] {
            // Starting at 0 gives a defined result if the request writes nothing; runPrintSheet
            // then proposes one copy.
            uint32_t copies = 0;
            operations->SNMPJobCollationRequest(job, &copies, 0, 0);
            return copies;
        },
        [this, number, cupsJobId](uint32_t copies) {
            runPrintSheet(iCheckJobInfoClass->stm_JobListIndexOf(number, cupsJobId), copies);
        });
}

void STM_Tab3View::runPrintSheet(int32_t i, uint32_t copiesOnPrinter)
{
    // The job has gone while its copies were read.
    if (i < 0) {
        return;
    }
    const STM_CheckJobInfo& jobs = *iCheckJobInfoClass;
    // What is needed after the sheet closes is copied now, as the job list may be replaced while
    // the sheet is open and i would no longer fit.
    const int64_t number = jobs.stm_JobListJobNo(i);
    const int32_t cupsJobId = jobs.stm_JobListcupsJobid(i);
    const auto job = static_cast<uint32_t>(number);
    const int16_t type = jobs.stm_JobListJobType(i);
    const int16_t trueStatus = jobs.stm_JobListTrueStatus(i);

    auto sheet = views_.window("PrintSheet", ui::WindowKind::Sheet, *this, &window_);
    auto name = views_.label("PrintJobName");
    name->setText(jobs.stm_JobListJobTitle(i));
    auto typeText = views_.label("PrintJobType");
    typeText->setText(text("STRN_131_" + std::to_string(type)));

    iCopies = copiesOnPrinter;
    if (type == kJobTypeStoredPrinter) {
        // A verify job printed its proof copy already.
        iCopies = trueStatus == kJobHeld ? (iCopies > 1 ? iCopies - 1 : iCopies) : 1;
    }
    // A printer that gave no count proposes one copy.
    iCopies = std::clamp<uint32_t>(iCopies, 1, kMaxCopies);
    auto copies = views_.textField("PrintCopies", *this);
    copies->setInputEditor([](std::string_view typed) {
        const bool digits = std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Refuses anything but digits and more than three characters. An empty field is accepted
        // so that the user can clear it and type anew; "" and "000" therefore get this far and are
        // caught by copiesOf after OK.
        return typed.size() <= 3 && digits ? ui::InputVerdict::accept() : ui::InputVerdict::refuse(true);
    });
    copies->setText(std::to_string(iCopies));
    auto stepper = views_.stepper("PrintStepper", *this);
    stepper->setRange(1, kMaxCopies);
    stepper->setValue(static_cast<int>(iCopies));
    auto ok = views_.button("PrintOK", *this);
    ok->setTitle(text("OK"));
    auto cancel = views_.button("PrintCancel", *this);
    cancel->setTitle(text("Cancel"));
    sheet->setContent(ui::column({name, typeText, ui::row({copies, stepper}), ui::row({ui::stretch(), cancel, ok})}));
    sheet->setDefaultButton(ok.get());
    sheet->setCancelButton(cancel.get());

    sheet_ = sheet.get();
    sheetOK_ = ok.get();
    copiesField_ = copies.get();
    copiesStepper_ = stepper.get();
    int answer = kSheetCancel;
    while (true) {
        answer = sheet->runModal();
        // Cancelling leaves at once, whatever the field holds. OK leaves only with a valid count;
        // otherwise the field is reset and the user has to confirm again.
        if (answer != kSheetOK || copiesOf(copies->text())) {
            break;
        }
        // Copies outside 1 to 999: the sheet stays with 1.
        copies->setText("1");
    }
    sheet_ = nullptr;
    sheetOK_ = nullptr;
    copiesField_ = nullptr;
    copiesStepper_ = nullptr;
    sheet->hide();
    if (answer != kSheetOK) {
        return;
    }

    // A control value of 0 means that the job itself is started and no related job is looked up. A
    // kJobTypeStoredPrinter job gets 48 only when its true status is completed.
    const uint32_t control = type == kJobTypeStored                                           ? 40
                             : type == kJobTypeStoredSpooler                                  ? 48
                             : (type == kJobTypeStoredPrinter && trueStatus == kJobCompleted) ? 48
                                                                                              : 0;
    const bool stored = type == kJobTypeStored || type == kJobTypeStoredSpooler || type == kJobTypeStoredPrinter;
    // The value exists here because the loop ends with kSheetOK only when copiesOf accepted the
    // text. It is read again from the field, since typed text does not update iCopies.
    iCopies = static_cast<uint32_t>(*copiesOf(copies->text()));
    iWorker->run<uint32_t>(
        [operations = iOperations, job, control, stored, count = iCopies](const ui::CancelFlag&) {
            // Starting with the job's own number means that target stays valid if no control is
            // sent or the lookup writes nothing.
            uint32_t target = job;
            if (control != 0) {
                operations->SNMPJobControl(job, control);
                operations->SNMPGetRelationJobNo(job, &target);
            }
            uint32_t sent = count;
            if (stored) {
                // The count goes to the target before the final control request. Only the three
                // stored types send it.
                operations->SNMPJobCollationRequest(target, &sent, 1, job);
            }
            operations->SNMPJobControl(target, 4);
            return target;
        },
        [this, control, number, cupsJobId](uint32_t target) {
            // The printer's copy of a released job gets its notice.
            if (control != 0) {
                iCheckJobInfoClass->stm_vAddCopyJobEndWindow(iCheckJobInfoClass->stm_JobListIndexOf(number, cupsJobId),
                                                             target);
            }
            // The host is told whether or not a related job was involved.
            iHost->stm_notify("notified_update");
        });
}

}  // namespace statora
