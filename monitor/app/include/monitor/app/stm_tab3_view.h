#pragma once
// The jobs tab of the status window as a presenter: the job table with the
// columns the settings show, in their stored order and widths; cancelling
// the selected job; printing a held job again with a number of copies; and
// the display-settings sheet. The window reaches the printer and the
// spooler through STM_JobOperations.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor/app/stm_check_job_info.h"
#include "monitor/app/stm_job_operations.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_worker_requests.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/serial_worker.h"
#include "platform/ui/view_factory.h"

namespace statora {

// What the tab and the notices tell their status window: "notified_update",
// "notified_jobsort", "stm_writePlist_notify", "vpw_endJobWindowRemove".
class STM_Notifier {
public:
    virtual ~STM_Notifier() = default;
    virtual void stm_notify(std::string_view name) = 0;
};

class STM_Tab3View : platform::ui::TableView::Listener,
                     platform::ui::Button::Listener,
                     platform::ui::CheckBox::Listener,
                     platform::ui::RadioGroup::Listener,
                     platform::ui::Stepper::Listener,
                     platform::ui::TextField::Listener,
                     platform::ui::Window::Listener {
public:
    // Modal answers of the two sheets.
    static constexpr int kSheetOK = 128;
    static constexpr int kSheetCancel = 129;
    static constexpr int kMaxCopies = 999;

    // The window holds the tab's sheets; images may be null (no pictures).
    STM_Tab3View(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                 platform::ui::BundleImages* images, platform::ui::Window& window);
    ~STM_Tab3View() override;

    // Identifiers of the columns 0 to 5; "" for another index.
    static std::string stm_identifier(int index);
    // -1 for an unknown identifier.
    static int stm_IndexOfIdentifier(std::string_view identifier);
    // The picture of a status code; "" for codes without one.
    static std::string stm_getJobStatusIconName(int16_t status, bool printingNow);

    // jobs is the main loop's display copy; operations run on the window's
    // worker only. The objects outlive the tab, and the worker is destroyed
    // before it (its answers call the tab).
    void stm_setTab3Information(bool displayJobExplanation, STM_CheckJobInfo& jobs, STM_JobOperations& operations,
                                platform::ui::SerialWorker& worker, STM_Notifier& host, STM_Plist& settings,
                                int32_t jobControl, const char* queue);
    // The tab's content: the table over the buttons.
    platform::ui::Layout stm_view();

    // Reloads the table from the display list, with the columns the
    // settings show.
    void stm_upDateSTMStatus();
    void stm_upDateJobListCloumn();
    void stm_initJobListColumn();
    // Stores the columns' positions and widths in the settings.
    void stm_setJobListColumnWidth();
    void stm_upDateButtonStatus(int row);

    void stm_Refresh();
    // Cancelling and printing ask the worker; the answer marks the job,
    // shows the print sheet or the error sheet on the main loop.
    void stm_JobCancel();
    void stm_OrderJobList();
    void stm_SetJobList();
    void stm_SetPrint();

    // The list index of a table row under the stored order.
    int32_t listIndex(int row) const;

private:
    void tableSelectionChanged(platform::ui::TableView& sender) override;
    void tableColumnsMoved(platform::ui::TableView& sender, const std::vector<std::string>& order) override;
    void tableColumnResized(platform::ui::TableView& sender, const std::string& columnId, int width) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void checkBoxToggled(platform::ui::CheckBox& sender) override { (void)sender; }
    void radioChose(platform::ui::RadioGroup& sender) override { (void)sender; }
    void stepperStepped(platform::ui::Stepper& sender) override;
    void textCommitted(platform::ui::TextField& sender) override { (void)sender; }
    void windowShouldClose(platform::ui::Window& sender) override;

    std::string text(std::string_view key) const { return strings_.lookup(key); }
    std::shared_ptr<const platform::gfx::Image> picture(const std::string& name) const;
    std::string cellText(int column, int32_t index) const;
    void applyColumns();
    int selectedRow() const;
    void runJobAlertSheet();
    // The print sheet for the shown job at index i with the copies the
    // printer gave, then the job printed on the worker.
    void runPrintSheet(int32_t i, uint32_t copiesOnPrinter);
    void showOrder();
    bool secure() const { return iIsSecurityJobControl != 0; }

    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    platform::ui::BundleImages* images_;
    platform::ui::Window& window_;

    STM_CheckJobInfo* iCheckJobInfoClass = nullptr;
    STM_JobOperations* iOperations = nullptr;
    platform::ui::SerialWorker* iWorker = nullptr;
    // One print sheet at a time: a second click while the copies are read
    // asks nothing.
    STM_SingleRequest<uint32_t> copiesReading_;
    // The jobs (number, CUPS id) whose cancel is on its way: asked once.
    std::set<std::pair<int64_t, int32_t>> cancelling_;
    STM_Notifier* iHost = nullptr;
    STM_Plist* iPlistClass = nullptr;
    uint32_t iCopies = 0;
    bool iDisplayJobExplanation = false;
    int32_t iIsSecurityJobControl = 0;
    std::string iPrinterName;

    // Shown columns by index, in table order, with their widths.
    std::vector<int> columns_;
    std::vector<int> widths_ = std::vector<int>(STM_Plist::kColumns, 0);

    std::unique_ptr<platform::ui::TableView> iJobListTableView;
    std::unique_ptr<platform::ui::Button> iCancelPrintBtn;
    std::unique_ptr<platform::ui::Button> iPrintBtn;
    std::unique_ptr<platform::ui::Button> iRefreshBtn;
    std::unique_ptr<platform::ui::Button> iDisplayBtn;
    std::unique_ptr<platform::ui::Button> iJobOrderBtn;

    // The sheet that runs, and its parts.
    platform::ui::Window* sheet_ = nullptr;
    platform::ui::Button* sheetOK_ = nullptr;
    platform::ui::TextField* copiesField_ = nullptr;
    platform::ui::Stepper* copiesStepper_ = nullptr;
};

}  // namespace statora
