#pragma once
// One printer's status window as the program makes it: the model and its
// evaluator, the settings, the printer side on the window's worker, the
// controller's polls, and the views over platform/ui — the details window
// with its three tabs and the no-status box, the compact window, the
// end-of-job notices, the order-online window and the toner-collection
// panel. It is the controller's host, the front end's views and host, the
// menus' and the notice window's status window.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/app/stm_check_job_info.h"
#include "monitor/app/stm_end_job_notices.h"
#include "monitor/app/stm_main_window.h"
#include "monitor/app/stm_menu.h"
#include "monitor/app/stm_notice_window.h"
#include "monitor/app/stm_order_online_window.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_popup_decision.h"
#include "monitor/app/stm_quick_guide.h"
#include "monitor/app/stm_tab1_view.h"
#include "monitor/app/stm_tab2_button_panel.h"
#include "monitor/app/stm_tab2_main.h"
#include "monitor/app/stm_tab3_view.h"
#include "monitor/app/stm_tab_control.h"
#include "monitor/app/stm_window_front.h"
#include "monitor/app/stm_window_poll.h"
#include "monitor/app/stm_window_printer.h"
#include "monitor/status/stm_bundle.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/notification_center.h"
#include "platform/ui/tab_view.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/window_geometry.h"

namespace statora {

// What every status window of the program shares; all of it outlives the
// windows.
struct STM_WindowEnvironment {
    platform::ui::MainLoop& loop;
    // Its windows have a geometry (platform::ui::windowGeometry).
    platform::ui::ViewFactory& views;
    // The application's strings and pictures (images may be null), and its
    // bundle for the evaluator (may be null).
    const platform::locale::LocalizedStrings& strings;
    platform::ui::BundleImages* images = nullptr;
    const STM_Bundle* applicationBundle = nullptr;
    // The delegate's notification centre.
    platform::ui::NotificationCenter* center = nullptr;
    // The program's CFBundleVersion.
    std::string bundleVersion{};
    // Opens a document (an HTML manual) in the desktop's application for it.
    std::function<bool(const std::string& path)> openDocument{};
    // Opens a web address (ordering, collection guidance).
    STM_OpenAddress openAddress{};
    // Plays a status sound by its name ("13" to "25").
    std::function<void(std::string_view name)> playSound{};
    // Brings the program to the front.
    std::function<void()> activate{};
    // Shift and Alt both held now.
    std::function<bool()> shiftAndAltHeld{};
    // The width of a text in the small system font.
    STM_TextMeasure measure{};
    // The printer side of a window, on its worker; empty: the real one over
    // the printer and the scheduler.
    std::function<std::unique_ptr<STM_JobsPrinter>(STM_StatusHandOff& handOff, STM_WindowPrinterSetup setup)>
        makePrinter{};
    // The bound of the first status read of a window the user asked for.
    uint64_t firstReadBoundMillis = STM_MainWindow::kFirstReadBoundMillis;
};

class STM_Window : public STM_StatusWindow,
                   public STM_NoticePrinter,
                   private STM_WindowHost,
                   private STM_FrontViews,
                   private STM_FrontHost,
                   private STM_TabActions,
                   private STM_PopupActions,
                   private STM_Notifier,
                   private platform::ui::Window::Listener,
                   private platform::ui::TabView::Listener,
                   private platform::ui::Button::Listener {
public:
    // Set-up with the launch data. A window whose model, version or data
    // bundle fails shows the end alert on the next turn of the loop and
    // asks to be ended; it never polls and never writes settings.
    STM_Window(const STM_WindowEnvironment& environment, const STM_ManagerRequest& request);
    ~STM_Window() override;
    STM_Window(const STM_Window&) = delete;
    STM_Window& operator=(const STM_Window&) = delete;

    bool stm_setUpFailed() const { return model_ == nullptr; }
    // The controller (nullptr after a failed set-up).
    STM_MainWindow* controller() { return controller_.get(); }
    platform::ui::Window& detailsWindow() { return *iWindow; }
    platform::ui::Window& statusWindow() { return *iStatusWindow; }
    // The page buttons' left or right overlay; nullptr for models without
    // parts pages.
    stm_Tab2ButtonCtrPanel* pageButtonPanel(bool right) { return right ? iBtnPanelRight.get() : iBtnPanelLeft.get(); }
    // The consumables tab (nullptr after a failed set-up).
    STM_Tab2Main* consumablesTab() { return iTab2ViewClass.get(); }

    // STM_MenuWindow
    int32_t stm_windowID() const override { return request_.windowID; }
    const char* stm_DispPrinterName() const override { return request_.displayName.c_str(); }
    int32_t stm_PIOXType() const override { return request_.ioType; }
    int32_t stm_getJobMode() const override { return model_ ? model_->jobMode : 0; }
    bool stm_showsReplacementParts() const override;
    bool stm_StmComErrpOrNoStatus() const override;
    bool stm_simpleWindowVisible() const override { return iStatusWindow->isVisible(); }
    bool stm_detailsWindowVisible() const override { return iWindow->isVisible(); }
    // Whether a status read has come back.
    bool statusRead() const { return statusRead_; }
    bool stm_isKeyDetailsWindow() const override { return detailsKey_; }
    bool stm_isKeySimpleWindow() const override { return statusKey_; }
    bool stm_isKeyEndJobWindow() const override { return endJobs_ && endJobs_->stm_isKeyEndJobWindow(); }
    std::string stm_detailsWindowTitle() const override { return detailsTitle_; }
    void stm_setTabInfo(int16_t tab) override;
    void stm_showWindowAndStaus() override;
    void stm_showStatusWindow() override;
    void stm_closeStatusWindow() override;
    void stm_closeDetailsWindow() override;
    void stm_Status() override;
    void stm_writePlistData() override;
    void stm_notifiedJobUpdate() override;
    void stm_notifiedJobSort() override;
    void stm_setMenuBar(platform::ui::MenuBar* bar) override;
    std::shared_ptr<const platform::gfx::Image> stm_statusPicture() const override;

    // STM_StatusWindow
    bool stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const override;
    void stm_shiftWindow(int16_t count) override;
    void stm_terminateWindow() override;
    const char* stm_PrinterName() const override { return request_.queueName.c_str(); }
    void stm_stopTimer() override;
    void stm_resetLastTickEndStatus() override { iPopupDecision.stm_resetLastTickEndStatus(); }

    // STM_NoticePrinter
    bool stm_IsOverseas() const override { return model_ && model_->tabrix.stm_IsOverseas(); }
    STM_Plist* stm_PlistClass() override { return &iPlistClass; }
    int16_t stm_STMIntervalDefaultLocal() const override;
    int16_t stm_STMIntervalDefaultNetwork() const override;
    int32_t stm_isJobControlMode() const override { return stm_getJobMode(); }
    bool stm_isQuickGuideSupport() const override { return model_ && model_->tabrix.stm_QuickGuideSupport(); }
    bool stm_isPDFVewerSupport() const override { return model_ && model_->tabrix.stm_PDFVewerSupport(); }
    int32_t stm_OrderOnlineSupport() const override { return model_ ? model_->tabrix.stm_OrderOnline() : 0; }
    // The user's guide of the folder in the viewer; false (nothing started)
    // when it cannot be opened.
    bool stm_OpenTopPDFFile(const char* path) override;
    // The quick guide reloaded from another folder: whether it has one for
    // this printer.
    bool stm_ChangeQuickGuidePath(const std::string& path) override;

private:
    bool setUp();
    void makeViews();
    void post(std::string_view name) { env_.center->post(name, static_cast<const STM_MenuWindow*>(this)); }
    bool statusAvailable() const override;
    int16_t orderOnline() const { return model_ ? model_->tabrix.stm_OrderOnline() : 0; }
    std::string modelName() const;

    // STM_WindowHost
    void evaluate(const _ZRKStatus& record, int32_t result) override
    {
        handOff_->take(record, result);
        statusRead_ = true;
    }
    bool recordChanged() const override { return iZRKStatusClass.stm_isChangeZRK(); }
    void storeRecord() override { iZRKStatusClass.stm_storeZRK(); }
    bool comErr() const override;
    bool noStatus() const override;
    void showCloseButton() override { iDetailsCloseBtn->setHidden(false); }
    std::optional<uint64_t> firstReadBoundMillis() const override
    {
        return request_.launchedByUser ? std::optional<uint64_t>(env_.firstReadBoundMillis) : std::nullopt;
    }
    void lookUpQuickGuide() override;
    bool quickGuideWanted() const override;
    void refreshSimpleStatus() override;
    bool statusWindowVisible() const override { return iStatusWindow->isVisible(); }
    bool detailsWindowVisible() const override { return iWindow->isVisible(); }
    void refreshPopupView() override { iPopupViewClass->stm_upDateSTMStatus(); }
    void refreshConsumables() override { iTab2ViewClass->stm_upDateSTMStatus(); }
    void orderOnlineIfAsked() override;
    bool tonerGuidanceAsked() const override;
    void showTonerGuidance() override { iTonerCollectGuideClass->showPanel(); }
    void popupDecision() override;
    void updateTabView() override;
    void playSound() override { model_->evaluator->stm_PlaySound(); }
    int16_t noticeInterval() const override;
    bool appDone() const override { return iPopupDecision.stm_AppDone(); }
    void postWindowEnd() override { post(kNotifyWindowEnd); }
    STM_JobMergeOptions jobMergeOptions() const override;
    STM_CheckJobInfo& shownJobs() override { return shownJobs_; }
    void refreshJobsTab() override;
    void createEndJobWindows() override;
    bool shiftAndAltHeld() const override { return env_.shiftAndAltHeld && env_.shiftAndAltHeld(); }
    void blink(int16_t phase) override;

    // STM_FrontViews
    bool detailsVisible() const override { return iWindow->isVisible(); }
    bool detailsKey() const override { return detailsKey_; }
    bool statusVisible() const override { return iStatusWindow->isVisible(); }
    platform::gfx::Point detailsOrigin() const override { return detailsGeometry_->frame().origin; }
    platform::gfx::Size detailsSize() const override { return kDetailsSize; }
    platform::gfx::Rect availableArea() const override { return detailsGeometry_->availableArea(); }
    void placeDetails(platform::gfx::Point origin) override;
    void centreDetails() override;
    void showDetails() override { iWindow->show(); }
    void hideDetails() override;
    void showStatus(const std::string& title) override;
    void hideStatus() override { iStatusWindow->hide(); }
    void hideTabsAndBox() override;
    void setFrontProcess() override;
    int16_t tabItemCount() const override { return tabItems_; }
    void removeJobsTabItem() override;
    int16_t selectedTabItem() const override;
    void placeButtonPanels(const std::array<platform::gfx::Rect, 2>& frames) override;
    void showPageButtons(const std::string& title) override;
    void hidePageButtons() override;
    void showOrderButton(bool shown) override { iOrderOnlineBtn->setHidden(!shown); }
    void closeOrderWindow() override;
    void closeEndJobWindow() override {}

    // STM_FrontHost
    void tabChanged() override;
    void pollNow() override { stm_Status(); }
    std::string statusWindowTitle() const override;
    int16_t settingsTab() const override { return iPlistClass.stm_TabInfo(); }
    float storedLeft() const override { return iPlistClass.stm_DetailsWindowLeftPosition(); }
    float storedBottom() const override { return iPlistClass.stm_DetailsWindowBottomPosition(); }
    void showPartPageOfStatus() override;
    void turnPage(bool next) override;
    std::string pageIndicator() const override { return iTab2ViewClass->stm_CurrentPageNum(); }
    int16_t currentPage() const override { return iTab2ViewClass->stm_tab2PageNum(); }
    bool orderOnlineOnPage(int16_t page) const override { return iTab2ViewClass->stm_isEnableOrderOnlineBtn(page); }
    void writeSettings(platform::gfx::Point origin) override;

    // STM_TabActions
    void storeSettingsTab(int16_t tab) override { iPlistClass.stm_setTabInfo(tab); }
    void showTabView(bool available) override;
    void takeSimpleStatusOutOfBox() override;
    void putSimpleStatusIntoBox() override;
    void selectTabItem(int16_t tab) override;
    void giveTabViews(bool jobsView) override;
    void setTab2Button() override { iFront->stm_SetTab2Button(); }

    // STM_PopupActions
    void hideTabsForFirstShow() override;
    void showWindow() override { iFront->stm_showWindow(); }
    void showStatusWindow() override { iFront->stm_showStatusWindow(); }
    void closeStatusWindow() override { iFront->stm_closeStatusWindow(); }
    void writePopupDate() override { model_->evaluator->stm_writePopupDateToPlist(); }
    void resetWarningPopupTimes() override { iPlistClass.stm_resetAllWarningLimit_popupTime(); }
    void storeRecordInStatusFile() override;

    // STM_Notifier
    void stm_notify(std::string_view name) override { post(name); }

    // Views
    void windowShouldClose(platform::ui::Window& sender) override;
    void windowBecameKey(platform::ui::Window& sender) override;
    void windowResignedKey(platform::ui::Window& sender) override;
    void tabChose(platform::ui::TabView& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;

    static constexpr platform::gfx::Size kDetailsSize{520, 420};

    STM_WindowEnvironment env_;
    STM_ManagerRequest request_;
    // The model, the hand-off and the printer side are the worker's too:
    // it keeps them until its last task ends.
    std::shared_ptr<STM_WindowModel> model_;
    std::optional<STM_Bundle> iDependFileBundle;
    platform::locale::LocalizedStrings modelStrings_;
    STM_Plist iPlistClass;
    STM_ZRKStatus iZRKStatusClass;
    STM_QuickGuide iQuickGuideClass;
    std::string modelTitle_;
    std::string detailsTitle_;
    char iHTMFile[64] = {};
    char iFileTitle[256] = {};
    int32_t iPDFPageNo = 0;
    bool guideFound_ = false;
    std::string guidePath_;
    bool statusRead_ = false;
    bool detailsKey_ = false;
    bool statusKey_ = false;
    int16_t tabItems_ = 3;
    STM_PopupDecision iPopupDecision;
    STM_CheckJobInfo shownJobs_;

    std::unique_ptr<platform::ui::Window> iWindow;
    platform::ui::WindowGeometry* detailsGeometry_ = nullptr;
    std::unique_ptr<platform::ui::Window> iStatusWindow;
    // The page buttons' overlays in the details window, made for models
    // with parts pages.
    std::unique_ptr<stm_Tab2ButtonCtrPanel> iBtnPanelLeft;
    std::unique_ptr<stm_Tab2ButtonCtrPanel> iBtnPanelRight;
    std::unique_ptr<platform::ui::TabView> iTabView;
    std::unique_ptr<platform::ui::Box> iNoTabView;
    std::unique_ptr<platform::ui::Box> tab1Box_;
    std::unique_ptr<platform::ui::Box> tab2Box_;
    std::unique_ptr<platform::ui::Box> tab3Box_;
    std::unique_ptr<platform::ui::Box> iPopupView;
    std::unique_ptr<platform::ui::Button> iDetailsCloseBtn;
    std::unique_ptr<platform::ui::Button> iOrderOnlineBtn;
    std::unique_ptr<STM_Tab1View> iTab1ViewClass;
    std::unique_ptr<STM_PopupView> iPopupViewClass;
    std::unique_ptr<STM_Tab2Main> iTab2ViewClass;
    std::unique_ptr<STM_Tab3View> iTab3ViewClass;
    // Only for models that order online or guide toner collection.
    std::unique_ptr<STM_OrderOnlineWindow> iOrderOnlineClass;
    std::unique_ptr<STM_TonerCollectGuidancePanel> iTonerCollectGuideClass;
    std::unique_ptr<STM_EndJobNotices> endJobs_;
    platform::ui::NotificationCenter::Registration endJobRemoved_;
    std::unique_ptr<STM_TabControl> iTabControl;
    std::unique_ptr<STM_WindowFront> iFront;

    std::shared_ptr<STM_StatusHandOff> handOff_;
    std::shared_ptr<STM_JobsPrinter> printer_;
    // Last: its worker stops first, so no answer reaches a half-destroyed
    // window.
    std::unique_ptr<STM_MainWindow> controller_;
    // Work posted to the loop runs only while the window lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace statora
