#pragma once
// The older monitor's job view: the printer's job list newest first, with
// cancel, refresh, the display menu and the print dialog for held jobs.
// Printer requests run on the window's serial worker.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/serial_worker.h"
#include "platform/ui/view_factory.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora3 {

class STM_CheckJobInfo;
class STM_SNMPControl;

class STM_Tab3View : platform::ui::TableView::Listener,
                     platform::ui::Button::Listener,
                     platform::ui::Popup::Listener,
                     platform::ui::Stepper::Listener,
                     platform::ui::TextField::Listener,
                     platform::ui::Window::Listener {
public:
    // Ends of the print dialog's modal run.
    static constexpr int kPrintOK = 128;
    static constexpr int kPrintCancel = 129;

    // The parent carries the print dialog as a sheet; strings and the
    // pictures of the job states may be null and outlive the view.
    STM_Tab3View(platform::ui::ViewFactory& views, platform::ui::Window& parent,
                 const platform::locale::LocalizedStrings* strings, platform::ui::BundleImages* pictures);
    ~STM_Tab3View() override;
    STM_Tab3View(const STM_Tab3View&) = delete;
    STM_Tab3View& operator=(const STM_Tab3View&) = delete;

    // The job list (the window's display copy, read and changed on the main
    // loop only), SNMP access and worker outlive the view, and the worker
    // is ended before the view goes (its answers call the view); `notify`
    // posts the view's notifications for its status window.
    void stm_setInformation(STM_CheckJobInfo& jobs, STM_SNMPControl& snmp, platform::ui::SerialWorker& worker,
                            std::function<void(std::string_view)> notify, int32_t jobControlMode);
    // The system's alert sound.
    void setBeeper(std::function<void()> beep) { iBeep = std::move(beep); }

    platform::ui::Box& stm_view() { return *iView; }
    // Reloads the table from the displayed job list.
    void stm_upDateSTMStatus();

    void stm_Refresh();
    void stm_JobCancel();
    // Display-menu item 0 all jobs, 1 this computer's, 2 held jobs.
    void stm_SortJobList(int item);
    void stm_SetPrint();

    // The job of table row r: the displayed list's job (count - r - 1).
    int jobIndexOfRow(int row) const;

private:
    void tableSelectionChanged(platform::ui::TableView& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void popupChose(platform::ui::Popup& sender) override;
    void stepperStepped(platform::ui::Stepper& sender) override;
    void textCommitted(platform::ui::TextField& sender) override;
    void windowShouldClose(platform::ui::Window& sender) override;
    std::string localized(std::string_view key) const;
    void updateButtons();
    int selectedJob() const;
    void runPrintDialog(int index, uint32_t copies);
    void printHeldJob(int index, uint32_t copies);
    void beep() const;

    std::shared_ptr<const platform::gfx::Image> picture(const std::string& name) const;

    const platform::locale::LocalizedStrings* iStrings;
    platform::ui::BundleImages* iPictures;
    STM_CheckJobInfo* iCheckJobInfoClass = nullptr;
    STM_SNMPControl* iSNMPControlClass = nullptr;
    platform::ui::SerialWorker* iWorker = nullptr;
    std::function<void(std::string_view)> iNotify;
    std::function<void()> iBeep;
    bool iIsSecurityJobControl = false;
    uint32_t iCopies = 1;

    std::unique_ptr<platform::ui::TableView> iJobListTableView;
    std::unique_ptr<platform::ui::Button> iCancelPrintBtn;
    std::unique_ptr<platform::ui::Button> iPrintBtn;
    std::unique_ptr<platform::ui::Button> iRefreshBtn;
    std::unique_ptr<platform::ui::Popup> iJobMenu;
    std::unique_ptr<platform::ui::Box> iView;
    std::unique_ptr<platform::ui::Label> iPrintJobName;
    std::unique_ptr<platform::ui::Label> iPrintJobType;
    std::unique_ptr<platform::ui::TextField> iPrintCopies;
    std::unique_ptr<platform::ui::Stepper> iPrintStepper;
    std::unique_ptr<platform::ui::Button> iPrintOKBtn;
    std::unique_ptr<platform::ui::Button> iPrintCancelBtn;
    std::unique_ptr<platform::ui::Window> iPrintWin;
};

}  // namespace statora3
