#pragma once
// The older monitor's status window over platform/ui: the simple-status tab
// on top, below it the details (the tab view with consumables "2" and jobs
// "3", or the box that holds the consumables alone) with their close
// button, and the end-of-job notices. The window grows and shrinks by the
// details with its top edge kept (the controller computes the frames).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/older/stm_end_job_window.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tab1_view.h"
#include "monitor/older/stm_tab2_view.h"
#include "monitor/older/stm_tab3_view.h"
#include "monitor/older/stm_window_entry.h"
#include "platform/ui/window_geometry.h"

namespace statora3 {

class STM_CheckStatus;
class STM_Tabrix;
class STM_ZRKStatus;
class VPW_Plist;

// What the views read and write besides themselves: the window's model,
// status holder, evaluator and settings (all outlive the views), the
// printer it watches and its job settings.
struct STM_WindowState {
    STM_Tabrix* model = nullptr;
    STM_ZRKStatus* status = nullptr;
    STM_CheckStatus* evaluator = nullptr;
    VPW_Plist* settings = nullptr;
    int32_t ioType = 0;
    std::string queue;
    std::string displayName;
    int32_t jobControlMode = 0;
};

class STM_StatusWindowViews final : public STM_WindowViews,
                                    platform::ui::Window::Listener,
                                    platform::ui::Button::Listener,
                                    platform::ui::TabView::Listener {
public:
    // The content's width and the heights of its parts before the
    // controller fits the window: the simple-status tab with its host-based
    // row, and the details (the box takes the tab view's place and height).
    static constexpr double kWidth = 440;
    static constexpr double kStatusHeight = 150;
    static constexpr double kDetailsHeight = 460;

    // Strings: the application's (titles, notices, alerts); the model's
    // strings and pictures may be null. All outlive the views, and the
    // factory's windows have a geometry. `notify`
    // posts a notification with the status window as object.
    STM_StatusWindowViews(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                          const platform::locale::LocalizedStrings* modelStrings, platform::ui::BundleImages* pictures,
                          std::function<void(std::string_view)> notify);
    ~STM_StatusWindowViews() override;
    STM_StatusWindowViews(const STM_StatusWindowViews&) = delete;
    STM_StatusWindowViews& operator=(const STM_StatusWindowViews&) = delete;

    // The collaborators, before the controller starts: the title, the
    // simple-status tab's set-up, and the single end-of-job window of a model with a job-complete indication
    // type (with job control flags 1 or 4).
    void stm_setInformation(STM_WindowState state);
    // Hears the tab the user chose (2 or 3), for the controller's
    // stm_setTabInfo.
    void setTabChooser(std::function<void(int16_t tab)> chosen) { tabChosen_ = std::move(chosen); }
    // Hears the modifier keys change (and drop when the window resigns
    // key), for the controller's stm_keysChanged.
    void setKeysListener(std::function<void()> changed) { keysChanged_ = std::move(changed); }

    platform::ui::Window& window() { return *window_; }
    STM_Tab1View& tab1() { return tab1_; }
    STM_Tab2View& tab2() { return tab2_; }
    STM_Tab3View& tab3() { return tab3_; }
    // The notices shown, the single one first when there is one.
    size_t noticeWindowCount() const { return notices_.size() + (single_ ? 1 : 0); }

    // STM_WindowViews
    STM_KeyKind keyKind(const void* keyWindow) const override;
    bool statusWindowVisible() const override { return false; }
    bool errorButtonsShown() const override;
    void vpw_EndJobWindowRemove() override;
    void vpw_enableTroubleBtn() override { tab1_.vpw_enableTroubleBtn(); }
    void setMenuBar(platform::ui::MenuBar* bar) override { window_->setMenuBar(bar); }

    // STM_WindowHost
    void evaluate(const _ZRKStatus& record, int16_t result) override;
    bool comErr() const override;
    bool noStatus() const override;
    bool hostBaseError() const override;
    STM_CheckFacts checkFacts() override;
    void showDetailsCloseButton(bool shown) override { detailsClose_->setHidden(!shown); }
    void showConnecting() override { tab1_.stm_showConnecting(); }
    void updateTabs() override;
    void playSound() override;
    void writePopupDate() override;
    void storeStatusRecord() override;
    void postWindowEnd() override { notify_(statora::kNotifyWindowEnd); }

    bool isVisible() const override { return window_->isVisible(); }
    int vpw_ArrowBtn() const override { return tab1_.vpw_ArrowBtn(); }
    void vpw_setArrowBtnState(int value) override { tab1_.vpw_setArrowBtnState(value); }
    platform::gfx::Rect frame() const override { return geometry_->frame(); }
    void setFrame(const platform::gfx::Rect& frame, bool animate) override { geometry_->setFrame(frame, animate); }
    platform::gfx::Rect availableArea() const override { return geometry_->availableArea(); }
    void center() override { window_->center(); }
    void bringToFront() override { window_->show(); }
    void orderOut() override { window_->hide(); }
    // The layout closes the gap of a host-based row that is taken away; the
    // controller makes the window that much lower.
    void lowerStatusView(double) override {}
    double resizeVal() const override { return tab1_.vpw_resizeVal(); }
    // The details' height as the layout last gave it, else the planned one.
    double tabViewHeight() const override { return detailsHeight_; }
    double noTabBoxHeight() const override { return detailsHeight_; }
    void hideTabArea() override;
    void applyTabArea(const STM_TabArea& area) override;

    bool showJobInfo() const override;
    int16_t storedTab() const override;
    void storeTab(int16_t tab) override;
    platform::gfx::Point savedPosition() const override;
    void writeSettings(const platform::gfx::Point& position) override;

    int16_t endJobSetting() const override;
    STM_CheckJobInfo& shownJobs() override { return shown_; }
    void refreshJobsTab() override { tab3_.stm_upDateSTMStatus(); }
    int docInfoCount() const override;
    int16_t noticesCount() const override;
    int16_t lastDocInfoId() const override;
    bool isShowWindow(int index) const override;
    bool endJobWindowVisible() const override { return single_ && single_->stm_IsVisible(); }
    void showEndJobWindow() override;
    void showOldEndJobWindow(int index) override;

    int16_t hbSendCommandStatus() const override;
    void setStatus4011(bool set) override;
    int32_t thisStatus() const override;
    void handOverFailed() override;

    bool shiftAndAltHeld() const override;
    void blink(int16_t phase) override;

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void windowBecameKey(platform::ui::Window& sender) override;
    void windowResignedKey(platform::ui::Window& sender) override;
    void windowModifiersChanged(platform::ui::Window& sender, platform::ui::Modifiers held) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void tabChose(platform::ui::TabView& sender) override;
    bool endJobUsesJobMode() const;
    void holdKeys(platform::ui::Modifiers held);
    std::unique_ptr<STM_EndJobWindow> makeEndJobWindow();
    // Brings a notice forward (the application is ours to front).
    static void stm_DocControll(STM_EndJobWindow& notice) { notice.stm_makeKeyAndOrderFront(); }

    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    std::function<void(std::string_view)> notify_;
    STM_WindowState state_;
    // No status until the first read (or its bound) came.
    bool read_ = false;
    std::string title_;
    std::unique_ptr<platform::ui::Window> window_;
    platform::ui::WindowGeometry* geometry_;
    double detailsHeight_ = kDetailsHeight;
    STM_Tab1View tab1_;
    STM_Tab2View tab2_;
    STM_Tab3View tab3_;
    std::unique_ptr<platform::ui::Button> detailsClose_;
    std::unique_ptr<platform::ui::TabView> tabView_;
    std::unique_ptr<platform::ui::Box> noTabBox_;
    std::unique_ptr<platform::ui::Box> details_;
    const platform::ui::Window* howTo_;
    std::function<void(int16_t)> tabChosen_;
    std::function<void()> keysChanged_;
    platform::ui::Modifiers held_;
    // The window's display copy of the job list and its notices.
    STM_CheckJobInfo shown_;
    std::unique_ptr<STM_EndJobWindow> single_;
    std::vector<std::unique_ptr<STM_EndJobWindow>> notices_;
    std::vector<std::unique_ptr<STM_EndJobWindow>> retired_;
};

}  // namespace statora3
