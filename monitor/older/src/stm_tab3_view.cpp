// The older monitor's job view and its print dialog.

#include "monitor/older/stm_tab3_view.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "monitor/older/stm_job_info.h"
#include "platform/locale/localized_strings.h"
#include "platform/locale/string_format.h"
#include "platform/ui/bundle_images.h"

namespace statora3 {

namespace ui = platform::ui;
using platform::locale::formatTyped;
using platform::locale::TypedArgument;

namespace {

// Shows the printer's jobs in a table and lets the user cancel a job of their own or release a
// held one with a chosen number of copies. stm_setInformation must come first, as it supplies the
// job list, the printer control, the worker and the notify callback. stm_upDateSTMStatus then
// rebuilds the table, and the buttons follow the selected row. Printer requests go through the
// worker; their completions either open the print dialog or send the update notification. In the
// dialog the text field and the stepper both feed iCopies, which the release uses.
constexpr const char* kUpdateNotify = "notified_update";
constexpr const char* kSortNotify = "notified_jobsort";
// Upper bound for the stepper, the clamps and the OK check. The text field's editor counts digits
// instead of using this value, so a larger bound needs its three-digit limit raised as well.
constexpr int kMaxCopies = 999;
// Job-control operations of the print dialog.
constexpr uint32_t kReleaseCopy = 40;
constexpr uint32_t kReleaseStored = 48;
constexpr uint32_t kReleaseJob = 4;

// Parses the whole text as an unsigned decimal number. Empty text, a sign, a blank, trailing
// characters or a value beyond 32 bits give nullopt, so "12" yields 12 but "12a" yields nothing.
// Zero passes here, so callers check the range themselves.
std::optional<uint32_t> copiesOf(std::string_view text)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The picture of a job state; none for a state without one.
std::string stateIcon(int16_t state, bool printingNow)
{
    switch (state) {
    case kJobWaiting:
        return "JobWaiting";
    case kJobPrinting:
        return printingNow ? "JobNowPrinting" : "JobPrinting";
    case kJobCompleted:
        return "JobComplete";
    case kJobStopped:
    case kJobRemoving:
        return "JobDelete";
    case kJobHeld:
        return "JobHeld";
    default:
        return "";
    }
}

}  // namespace

STM_Tab3View::STM_Tab3View(ui::ViewFactory& views, ui::Window& parent,
                           const platform::locale::LocalizedStrings* strings, ui::BundleImages* pictures)
    : iStrings(strings), iPictures(pictures), iJobListTableView(views.tableView("jobs", *this)),
      iCancelPrintBtn(views.button("cancel", *this)), iPrintBtn(views.button("print", *this)),
      iRefreshBtn(views.button("refresh", *this)), iJobMenu(views.popup("display", *this)),
      iView(views.box("STM_Tab3View", ui::BoxStyle::Plain)), iPrintJobName(views.label("printJobName")),
      iPrintJobType(views.label("printJobType")), iPrintCopies(views.textField("copies", *this)),
      iPrintStepper(views.stepper("copiesStepper", *this)), iPrintOKBtn(views.button("printOK", *this)),
      iPrintCancelBtn(views.button("printCancel", *this)),
      iPrintWin(views.window("printWin", ui::WindowKind::Sheet, *this, &parent))
{
    // Long texts lose their middle, so a name's start and extension stay.
    const auto text = [this](const char* id, const char* title) {
        return ui::TableColumn{.id = id, .title = localized(title), .cut = ui::TextCut::Middle};
    };
    // The column order must match the cell order in stm_upDateSTMStatus, which fills rows by
    // position. The first column's cell text is empty there; its picture comes from the row style.
    iJobListTableView->setColumns({
        {.id = "iStatusIcon",
         .width = 24,
         .resizable = false,
         .picture = true,
         .titlePicture = "HeaderCell",
         .titleImage = picture("HeaderCell")},
        text("iJobStatus", "Status"),
        text("iDocumentName", "Document Name"),
        text("iUser", "User Name"),
        text("iComputerName", "Computer Name"),
        text("iJobType", "Job Type"),
    });
    iJobListTableView->setSelectionMode(ui::SelectionMode::Single);
    iJobListTableView->setAlternatingRows(true);
    iCancelPrintBtn->setTitle(localized("Cancel Job"));
    iPrintBtn->setTitle(localized("Print"));
    iRefreshBtn->setTitle(localized("Refresh"));
    // The positions matter: stm_SortJobList turns the index into the display mode, and
    // stm_setInformation may cut the menu down to its first entry.
    iJobMenu->setItems({{.title = localized("All Jobs"), .represented = "0"},
                        {.title = localized("My Jobs"), .represented = "1"},
                        {.title = localized("Held Jobs"), .represented = "2"}});
    iView->setContent(ui::column({
        ui::row({ui::LayoutItem(iJobMenu, ui::Align::Leading), ui::Stretch{}}),
        ui::LayoutItem(iJobListTableView),
        ui::row(
            {ui::LayoutItem(iCancelPrintBtn), ui::Stretch{}, ui::LayoutItem(iRefreshBtn), ui::LayoutItem(iPrintBtn)}),
    }));

    iPrintStepper->setRange(1, kMaxCopies);
    // Empty text passes, since all_of is true for no characters, so the field can be cleared
    // before a new number is typed. "0" passes too; the range is checked when OK is pressed.
    iPrintCopies->setInputEditor([this](std::string_view text) {
        // Digits only, at most three of them.
        const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits && text.size() <= 3 ? ui::InputVerdict::accept() : ui::InputVerdict::refuse(true);
    });
    iPrintOKBtn->setTitle(localized("ok"));
    iPrintCancelBtn->setTitle(localized("cancel"));
    iPrintWin->setContent(ui::column({
        ui::LayoutItem(iPrintJobName),
        ui::LayoutItem(iPrintJobType),
        ui::row({ui::LayoutItem(iPrintCopies), ui::LayoutItem(iPrintStepper)}),
        ui::row({ui::Stretch{}, ui::LayoutItem(iPrintCancelBtn), ui::LayoutItem(iPrintOKBtn)}),
    }));
    iPrintWin->setDefaultButton(iPrintOKBtn.get());
    iPrintWin->setCancelButton(iPrintCancelBtn.get());
}

STM_Tab3View::~STM_Tab3View() = default;

std::shared_ptr<const platform::gfx::Image> STM_Tab3View::picture(const std::string& name) const
{
    // An empty name, which stateIcon gives for a state it doesn't know, means no image rather than
    // a lookup.
    return iPictures != nullptr && !name.empty() ? iPictures->named(name) : nullptr;
}

std::string STM_Tab3View::localized(std::string_view key) const
{
    // Without a string table the key itself is shown, so English keys such as "Cancel Job" still
    // read as text.
    return iStrings != nullptr ? iStrings->lookup(key) : std::string(key);
}

void STM_Tab3View::beep() const
{
    if (iBeep) {
        iBeep();
    }
}

void STM_Tab3View::stm_setInformation(STM_CheckJobInfo& jobs, STM_SNMPControl& snmp, ui::SerialWorker& worker,
                                      std::function<void(std::string_view)> notify, int32_t jobControlMode)
{
    // Only the addresses are kept, so the job list, the printer control and the worker must
    // outlive this view's use of them.
    iCheckJobInfoClass = &jobs;
    iSNMPControlClass = &snmp;
    iWorker = &worker;
    iNotify = std::move(notify);
    iIsSecurityJobControl = (jobControlMode & kJobModeDetails) != 0;
    // Bit value 4 of the mode shows the Print button. It is tested apart from kJobModeDetails,
    // which governs the menu and the texts of the table.
    iPrintBtn->setHidden((jobControlMode & 4) == 0);
    iCancelPrintBtn->setEnabled(false);
    if (!iIsSecurityJobControl) {
        std::vector<ui::MenuItem> items = iJobMenu->items();
        // Without the details bit only "All Jobs" stays, so that entry has to remain the first
        // one.
        items.resize(1);
        iJobMenu->setItems(std::move(items));
    }
    iJobMenu->selectIndex(0);
    stm_upDateSTMStatus();
}

// Converts between table rows and the job list, which run in opposite directions: with 5 jobs, row
// 0 is job 4 and row 4 is job 0. A missing list or a row outside the table gives -1.
int STM_Tab3View::jobIndexOfRow(int row) const
{
    const int count = iCheckJobInfoClass != nullptr ? iCheckJobInfoClass->stm_JobListCount() : 0;
    return row >= 0 && row < count ? count - row - 1 : -1;
}

void STM_Tab3View::stm_upDateSTMStatus()
{
    if (iCheckJobInfoClass == nullptr) {
        return;
    }
    const STM_CheckJobInfo& jobs = *iCheckJobInfoClass;
    std::vector<std::vector<std::string>> rows;
    std::vector<ui::TableRowStyle> styles;
    for (int row = 0; row < jobs.stm_JobListCount(); ++row) {
        const int i = jobIndexOfRow(row);
        const int16_t state = jobs.stm_JobListJobStatus(i);
        const bool printingNow = jobs.stm_JobListIsPrinting(i);
        const std::string icon = stateIcon(state, printingNow);
        // Dims jobs of other users and jobs that are finished, stopped or being removed, which
        // leaves the user's own live jobs standing out.
        styles.push_back({.dimmed = !jobs.stm_JobListIsMyJob(i) || state == kJobCompleted || state == kJobStopped ||
                                    state == kJobRemoving,
                          .bold = printingNow,
                          .picture = icon,
                          .image = picture(icon)});
        // The texts are looked up by group and number: 129 for job states, 131 for job types. A
        // job of type 4, for example, gets the key "STRN_131_4".
        const std::array<TypedArgument, 2> stateKey{int64_t{129}, int64_t{state}};
        const std::array<TypedArgument, 2> typeKey{int64_t{131}, int64_t{jobs.stm_JobListJobType(i)}};
        // In details mode the title and user ID take the place of the document name and user, but
        // only where they are not empty, so a job without them still shows a name.
        const std::string title = jobs.stm_JobListJobTitle(i);
        const std::string userID = jobs.stm_JobListDisplayUserID(i);
        rows.push_back({
            std::string(),
            localized(formatTyped("STRN_%d_%d", stateKey)),
            iIsSecurityJobControl && !title.empty() ? title : jobs.stm_JobListDocumentName(i),
            iIsSecurityJobControl && !userID.empty() ? userID : jobs.stm_JobListDisplayUser(i),
            jobs.stm_JobListComputerName(i),
            localized(formatTyped("STRN_%d_%d", typeKey)),
        });
    }
    iJobListTableView->setRows(std::move(rows));
    iJobListTableView->setRowStyles(std::move(styles));
    // Runs after the rows are replaced, because the same selected row may now stand for another
    // job with other permitted actions.
    updateButtons();
}

int STM_Tab3View::selectedJob() const
{
    const std::vector<int> selected = iJobListTableView->selection();
    return selected.empty() ? -1 : jobIndexOfRow(selected.front());
}

void STM_Tab3View::updateButtons()
{
    const int i = selectedJob();
    // A valid index also proves that the job list is set, since jobIndexOfRow gives -1 without
    // one. Testing i first therefore protects the pointer as well as the index.
    const bool mine = i >= 0 && iCheckJobInfoClass->stm_JobListIsMyJob(i);
    const int16_t state = i >= 0 ? iCheckJobInfoClass->stm_JobListJobStatus(i) : 0;
    const int16_t type = i >= 0 ? iCheckJobInfoClass->stm_JobListJobType(i) : 0;
    iCancelPrintBtn->setEnabled(mine && (state == kJobWaiting || state == kJobPrinting || state == kJobHeld));
    // Types 1 and 5 cannot be released from here even when held; every other held job of the user
    // can.
    iPrintBtn->setEnabled(mine && state == kJobHeld && type != 1 && type != 5);
}

void STM_Tab3View::stm_Refresh()
{
    // Sends the notification only. The table changes when stm_upDateSTMStatus is next called.
    if (iNotify) {
        iNotify(kUpdateNotify);
    }
}

void STM_Tab3View::stm_JobCancel()
{
    const int i = selectedJob();
    if (i < 0 || iWorker == nullptr) {
        return;
    }
    const auto jobNo = static_cast<uint32_t>(iCheckJobInfoClass->stm_JobListJobNo(i));
    STM_SNMPControl* snmp = iSNMPControlClass;
    // The first function makes the printer request and captures just the pointer and the job
    // number; the second handles the result. Only a result of 0 marks the job as being removed,
    // but the update notification goes out either way.
    iWorker->run<int32_t>([snmp, jobNo](const ui::CancelFlag&) { return snmp->SNMPJobCancel(jobNo); },
                          [this, jobNo](int32_t result) {
                              // The list may have been rebuilt meanwhile: find the job again.
                              for (int k = 0; result == 0 && k < iCheckJobInfoClass->stm_JobListCount(); ++k) {
                                  if (iCheckJobInfoClass->stm_JobListJobNo(k) == int64_t{jobNo}) {
                                      iCheckJobInfoClass->stm_setJobListJobStatus(k, kJobRemoving);
                                  }
                              }
                              stm_Refresh();
                          });
}

void STM_Tab3View::stm_SortJobList(int item)
{
    iJobMenu->selectIndex(item);
    if (iCheckJobInfoClass != nullptr) {
        // Any index other than 1 or 2 falls back to mode 0, the one for all jobs.
        iCheckJobInfoClass->stm_setDisplayMode(item == 1 ? 1 : item == 2 ? 2 : 0);
    }
    if (iNotify) {
        iNotify(kSortNotify);
    }
}

void STM_Tab3View::stm_SetPrint()
{
    const int i = selectedJob();
    if (i < 0 || iWorker == nullptr) {
        return;
    }
    const auto jobNo = static_cast<uint32_t>(iCheckJobInfoClass->stm_JobListJobNo(i));
    STM_SNMPControl* snmp = iSNMPControlClass;
    iWorker->run<uint32_t>(
        [snmp, jobNo](const ui::CancelFlag&) {
            // Starts at 0 so that a request that writes no count still gives a defined value,
            // which runPrintDialog raises to 1.
            uint32_t copies = 0;
            snmp->SNMPJobCollationRequest(jobNo, &copies, 0, 0);
            return copies;
        },
        [this, i](uint32_t copies) { runPrintDialog(i, copies); });
}

void STM_Tab3View::runPrintDialog(int i, uint32_t copies)
{
    if (i >= iCheckJobInfoClass->stm_JobListCount()) {
        return;
    }
    const int16_t type = iCheckJobInfoClass->stm_JobListJobType(i);
    if (type == 4) {
        // A held job of type 4 offers one copy less than the printer reports: 5 becomes 4. Raising
        // the count to at least 2 first keeps 0 or 1 at 1 instead of letting the unsigned
        // subtraction wrap. In another state the offer is 1.
        copies = iCheckJobInfoClass->stm_JobListTrueStatus(i) == kJobHeld ? std::max<uint32_t>(copies, 2) - 1 : 1;
    }
    iCopies = std::clamp<uint32_t>(copies, 1, kMaxCopies);
    iPrintJobName->setText(iCheckJobInfoClass->stm_JobListJobTitle(i));
    const std::array<TypedArgument, 2> typeKey{int64_t{131}, int64_t{type}};
    iPrintJobType->setText(localized(formatTyped("STRN_%d_%d", typeKey)));
    iPrintCopies->setText(std::to_string(iCopies));
    iPrintStepper->setValue(static_cast<int>(iCopies));
    // Returns once a button or the window's close request calls endModal. The handlers change
    // iCopies in the meantime, so it must be read after this call.
    const int answer = iPrintWin->runModal();
    iPrintWin->hide();
    if (answer == kPrintOK) {
        printHeldJob(i, iCopies);
    }
}

void STM_Tab3View::printHeldJob(int i, uint32_t copies)
{
    const auto jobNo = static_cast<uint32_t>(iCheckJobInfoClass->stm_JobListJobNo(i));
    const int16_t type = iCheckJobInfoClass->stm_JobListJobType(i);
    const int16_t trueStatus = iCheckJobInfoClass->stm_JobListTrueStatus(i);
    STM_SNMPControl* snmp = iSNMPControlClass;
    iWorker->run<int>(
        [snmp, jobNo, type, trueStatus, copies](const ui::CancelFlag&) {
            // The order of requests depends on the type. A completed type 4 job with 3 copies gets
            // kReleaseStored, then the related job's number is fetched, the count 3 is sent for
            // that job, and kReleaseJob comes last. Type 4 in another state skips the first step;
            // types outside 2 to 4 get only the lookup and the final release.
            if (type == 2) {
                snmp->SNMPJobControl(jobNo, kReleaseCopy);
            } else if (type == 3 || (type == 4 && trueStatus == kJobCompleted)) {
                snmp->SNMPJobControl(jobNo, kReleaseStored);
            }
            uint32_t related = 0;
            snmp->SNMPGetRelationJobNo(jobNo, &related);
            if (type >= 2 && type <= 4) {
                // The request takes a pointer to a changeable count, while the captured one is
                // constant inside this function, so a local copy is passed.
                uint32_t sent = copies;
                snmp->SNMPJobCollationRequest(related, &sent, 1, jobNo);
            }
            snmp->SNMPJobControl(jobNo, kReleaseJob);
            return 0;
        },
        [this](int) { stm_Refresh(); });
}

void STM_Tab3View::tableSelectionChanged(ui::TableView&)
{
    updateButtons();
}

void STM_Tab3View::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iRefreshBtn.get()) {
        stm_Refresh();
    } else if (&sender == iCancelPrintBtn.get()) {
        stm_JobCancel();
    } else if (&sender == iPrintBtn.get()) {
        stm_SetPrint();
    } else if (&sender == iPrintOKBtn.get()) {
        // Reads the field itself rather than iCopies, so digits typed but not yet committed count.
        // Empty text, "0" or "000" beeps and leaves the dialog open.
        const std::optional<uint32_t> copies = copiesOf(iPrintCopies->text());
        if (!copies || *copies < 1 || *copies > kMaxCopies) {
            beep();
            return;
        }
        iCopies = *copies;
        iPrintWin->endModal(kPrintOK);
    } else if (&sender == iPrintCancelBtn.get()) {
        iPrintWin->endModal(kPrintCancel);
    }
}

void STM_Tab3View::popupChose(ui::Popup& sender)
{
    stm_SortJobList(sender.selectedIndex());
}

void STM_Tab3View::stepperStepped(ui::Stepper& sender)
{
    iCopies = static_cast<uint32_t>(std::clamp(sender.value(), 1, kMaxCopies));
    // The field has to follow the stepper, because OK takes its number from the field.
    iPrintCopies->setText(std::to_string(iCopies));
}

void STM_Tab3View::textCommitted(ui::TextField& sender)
{
    const std::optional<uint32_t> copies = copiesOf(sender.text());
    // Invalid text changes neither iCopies nor the stepper; it stays in the field until corrected
    // or refused by OK.
    if (copies && *copies >= 1 && *copies <= kMaxCopies) {
        iCopies = *copies;
        iPrintStepper->setValue(static_cast<int>(iCopies));
    }
}

void STM_Tab3View::windowShouldClose(ui::Window&)
{
    // Closing the window counts as cancelling. Without endModal the runModal call in
    // runPrintDialog would go on waiting.
    iPrintWin->endModal(kPrintCancel);
}

}  // namespace statora3
