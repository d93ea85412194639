// The older monitor's status window over platform/ui.

#include "monitor/older/stm_window_views.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/status_files.h"
#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_main_window.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_utility.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"

namespace statora3 {

namespace ui = platform::ui;

namespace {

// The tab view's items by their identifiers.
constexpr int16_t kConsumablesTab = 2;
constexpr int16_t kJobsTab = 3;

}  // namespace

// window_ must be built before geometry_ and tab3_, which are given it. howTo_ holds only the
// address of a window belonging to tab1_, and keyKind compares against it.
STM_StatusWindowViews::STM_StatusWindowViews(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                             const platform::locale::LocalizedStrings* modelStrings,
                                             ui::BundleImages* pictures, std::function<void(std::string_view)> notify)
    : views_(views), strings_(strings), notify_(std::move(notify)),
      window_(views.window("STM_MainWindow", ui::WindowKind::Normal, *this)), geometry_(ui::windowGeometry(*window_)),
      tab1_(views, &strings, modelStrings, pictures), tab2_(views, &strings, modelStrings, pictures),
      tab3_(views, *window_, &strings, pictures), detailsClose_(views.button("detailsClose", *this)),
      tabView_(views.tabView("tabs", *this)), noTabBox_(views.box("noTab", ui::BoxStyle::Plain)),
      details_(views.box("details", ui::BoxStyle::Plain)), howTo_(&tab1_.stm_isHowToWindow())
{
    detailsClose_->setTitle(strings_.lookup("Close"));
    // The tabs, the plain box and the close button all sit inside details_, so hiding that one box
    // takes the whole lower part out of the layout.
    details_->setContent(ui::column({ui::LayoutItem(tabView_), ui::LayoutItem(noTabBox_),
                                     ui::row({ui::Stretch{}, ui::LayoutItem(detailsClose_)})}));
    window_->setContent(ui::column({ui::LayoutItem(tab1_.stm_view()), ui::LayoutItem(details_)}));
    // The window begins without its details; they come in when the controller applies a tab area.
    hideTabArea();
    setFrame(platform::gfx::Rect::make(0, 0, kWidth, kStatusHeight + kDetailsHeight), false);
}

STM_StatusWindowViews::~STM_StatusWindowViews() = default;

void STM_StatusWindowViews::stm_setInformation(STM_WindowState state)
{
    // The state is moved in first, since all the steps below read it from state_. The title made
    // next is kept, as the end-of-job windows and the hand-over alert use it too.
    state_ = std::move(state);
    title_ =
        STM_Utility::stm_SetDialogTitle(strings_, "", state_.displayName.c_str(), static_cast<int16_t>(state_.ioType));
    window_->setTitle(title_);
    tab1_.stm_setInformation(notify_, *state_.model, *state_.evaluator, static_cast<uint32_t>(state_.ioType),
                             state_.queue, state_.displayName);
    const bool notices = statora::stm_isJobMonitoring(state_.jobControlMode);
    // The shared end-of-job window exists only with job monitoring and an indication type other
    // than 0. Otherwise single_ stays null, and the windows made per document go into notices_.
    if (notices && state_.model != nullptr && state_.model->stm_JobCompleteIndicationType() != 0) {
        single_ = makeEndJobWindow();
    }
}

bool STM_StatusWindowViews::endJobUsesJobMode() const
{
    // True if bit 4 or bit 8 is set: mode 5 gives 5 & 12 = 4, so true; mode 3 gives 3 & 12 = 0, so
    // false.
    return (state_.jobControlMode & (4 | 8)) != 0;
}

std::unique_ptr<STM_EndJobWindow> STM_StatusWindowViews::makeEndJobWindow()
{
    auto notice = std::make_unique<STM_EndJobWindow>(views_, &strings_, nullptr);
    notice->stm_CreateWindow(endJobUsesJobMode(),
                             state_.model != nullptr ? state_.model->stm_JobCompleteIndicationType() : 0, notify_,
                             shown_.stm_DocInfoClass());
    return notice;
}

// Windows are told apart by address alone. The shared notice and those per document both count as
// EndJob; a window that is none of ours gives None, just as no key window does.
STM_KeyKind STM_StatusWindowViews::keyKind(const void* keyWindow) const
{
    if (keyWindow == nullptr) {
        return STM_KeyKind::None;
    }
    if (keyWindow == window_.get()) {
        return STM_KeyKind::Main;
    }
    if (single_ && keyWindow == &single_->stm_isWindow()) {
        return STM_KeyKind::EndJob;
    }
    for (const auto& notice : notices_) {
        if (keyWindow == &notice->stm_isWindow()) {
            return STM_KeyKind::EndJob;
        }
    }
    if (keyWindow == howTo_) {
        return STM_KeyKind::HowTo;
    }
    return STM_KeyKind::None;
}

bool STM_StatusWindowViews::errorButtonsShown() const
{
    return tab1_.continueShown() || tab1_.retryShown() || tab1_.cancelShown();
}

// A notice asks for its removal from within its own close, so it is kept
// until the list changes again.
void STM_StatusWindowViews::vpw_EndJobWindowRemove()
{
    retired_.clear();
    // At most one closed notice is taken out per call, the first one found.
    const auto closed = std::ranges::find_if(notices_, [](const auto& n) { return n->stm_isThisWindowClose(); });
    if (closed != notices_.end()) {
        // Moved out before the erase, so the erase destroys only an empty pointer and not the
        // notice whose close is still running.
        retired_.push_back(std::move(*closed));
        notices_.erase(closed);
    }
}

void STM_StatusWindowViews::evaluate(const _ZRKStatus& record, int16_t result)
{
    stm_takeStatus(*state_.status, *state_.evaluator, record, result);
    // Set for any answer, including the empty record of a timed-out first read. Until then
    // noStatus reports true without asking the evaluator.
    read_ = true;
}

// A window whose set-up failed is asked by the menus until it ends: it has
// no status.
bool STM_StatusWindowViews::comErr() const
{
    return state_.evaluator != nullptr && state_.evaluator->stm_StmComErr();
}

bool STM_StatusWindowViews::noStatus() const
{
    return state_.evaluator == nullptr || !read_ || state_.evaluator->stm_StmNoStatus();
}

bool STM_StatusWindowViews::hostBaseError() const
{
    return state_.model != nullptr && state_.model->stm_IsErrHB();
}

STM_CheckFacts STM_StatusWindowViews::checkFacts()
{
    return stm_checkFacts(*state_.evaluator, *state_.model, *state_.status);
}

void STM_StatusWindowViews::updateTabs()
{
    tab1_.stm_upDateSTMStatus("", "", 0, "");
    tab2_.stm_upDateSTMStatus();
    // notify_ may be empty when the views are shown without a delegate.
    if (notify_) {
        notify_(statora::kNotifyStatusPicture);
    }
}

void STM_StatusWindowViews::playSound()
{
    state_.evaluator->stm_PlaySound();
}

void STM_StatusWindowViews::writePopupDate()
{
    state_.evaluator->vpw_writePopupDateToPlist();
}

void STM_StatusWindowViews::storeStatusRecord()
{
    addZRKStatusDF(state_.status->stm_ZRKStatus(), state_.queue.c_str(), static_cast<int16_t>(state_.ioType));
}

void STM_StatusWindowViews::hideTabArea()
{
    // Besides clearing the view, this brings the content back to its closed height, from which
    // applyTabArea measures what the details add.
    tabView_->setHidden(true);
    noTabBox_->setHidden(true);
    details_->setHidden(true);
}

void STM_StatusWindowViews::applyTabArea(const STM_TabArea& area)
{
    // What the details add to the content's height, measured as they come
    // in, so that they grow and shrink the window by what they take.
    const double closed = geometry_->fittingSize().height;
    // The outer box goes only when neither the tabs nor the plain box is wanted, since it holds
    // both.
    details_->setHidden(!area.tabViewShown && !area.boxShown);
    tabView_->setHidden(!area.tabViewShown);
    noTabBox_->setHidden(!area.boxShown);
    if (area.tabViewShown) {
        tabView_->setTabs(
            {{strings_.lookup("Consumables"), &tab2_.stm_view()}, {strings_.lookup("Jobs"), &tab3_.stm_view()}});
        // Turns the stored identifier into a position: 3 selects index 1, and any other number
        // falls back to Consumables at index 0. tabChose makes the way back.
        tabView_->selectTab(area.tabNumber == kJobsTab ? 1 : 0);
        // tab2_ has a single view, which now sits in the tab view, so the box gives it up.
        noTabBox_->setContent(ui::column({}));
    } else if (area.boxShown) {
        // The consumables view leaves the tab view for the box.
        tabView_->setTabs({});
        noTabBox_->setContent(ui::column({ui::LayoutItem(tab2_.stm_view())}));
    }
    // With 180 closed and 430 open the details take 250. If they were already showing, both
    // measurements agree, and if they were just hidden the second is smaller; in both cases the
    // last known height is kept.
    if (const double open = geometry_->fittingSize().height; closed > 0 && open > closed) {
        detailsHeight_ = open - closed;
    }
}

void STM_StatusWindowViews::tabChose(ui::TabView& sender)
{
    // The reverse of the mapping in applyTabArea: index 1 becomes 3, everything else 2. Without a
    // listener the choice is ignored.
    if (tabChosen_) {
        tabChosen_(sender.selectedTab() == 1 ? kJobsTab : kConsumablesTab);
    }
}

bool STM_StatusWindowViews::showJobInfo() const
{
    return state_.settings->stm_MonitorShowJobInfo() != 0;
}

int16_t STM_StatusWindowViews::storedTab() const
{
    return state_.settings->stm_TabInfo();
}

void STM_StatusWindowViews::storeTab(int16_t tab)
{
    state_.settings->stm_setTabInfo(tab);
}

platform::gfx::Point STM_StatusWindowViews::savedPosition() const
{
    return {state_.settings->stm_DetailsWindowLeftPosition(), state_.settings->stm_DetailsWindowBottomPosition()};
}

void STM_StatusWindowViews::writeSettings(const platform::gfx::Point& position)
{
    // The position goes into the settings object first, so that the write that follows includes
    // it.
    state_.settings->stm_setDetailsWindowPosition(static_cast<float>(position.x), static_cast<float>(position.y));
    state_.settings->stm_writePlistData(state_.ioType, state_.queue.c_str(), state_.displayName.c_str());
}

int16_t STM_StatusWindowViews::endJobSetting() const
{
    return state_.settings->stm_NoticeJobEnd();
}

// Counts the displayed copy of the jobs, not the worker's list, so it changes only when a finished
// job request replaces that copy. The same holds for the other document queries below.
int STM_StatusWindowViews::docInfoCount() const
{
    return static_cast<int>(shown_.stm_DocInfoClass().stm_DocInfoList().size());
}

int16_t STM_StatusWindowViews::noticesCount() const
{
    return shown_.stm_DocInfoClass().stm_NoticesCount();
}

int16_t STM_StatusWindowViews::lastDocInfoId() const
{
    return shown_.stm_DocInfoClass().stm_LastDocInfoId();
}

bool STM_StatusWindowViews::isShowWindow(int index) const
{
    return shown_.stm_DocInfoClass().stm_IsShowWindow(index);
}

void STM_StatusWindowViews::showEndJobWindow()
{
    // Null when jobs are not monitored or the model's indication type is 0; there is then nothing
    // to show.
    if (!single_) {
        return;
    }
    single_->stm_showEndJobWindow(title_);
    stm_DocControll(*single_);
}

void STM_StatusWindowViews::showOldEndJobWindow(int index)
{
    // Index counts within the displayed list and holds only until that is replaced, so the notice
    // is given the document's lasting id instead.
    const int16_t id = shown_.stm_DocInfoClass().stm_DocInfoIdfromIndex(index);
    // The list is about to change, which is the point at which a notice kept from an earlier close
    // may go.
    retired_.clear();
    // Stored before it is shown, so that keyKind and vpw_EndJobWindowRemove can already find it
    // while it comes up.
    notices_.push_back(makeEndJobWindow());
    notices_.back()->stm_showOldEndJobWindow(id, title_);
    stm_DocControll(*notices_.back());
}

int16_t STM_StatusWindowViews::hbSendCommandStatus() const
{
    return state_.evaluator->vpw_HBSendCommandStatus();
}

void STM_StatusWindowViews::setStatus4011(bool set)
{
    state_.evaluator->vpw_setStatus4011(set);
}

int32_t STM_StatusWindowViews::thisStatus() const
{
    return state_.evaluator->stm_IsThisStatus();
}

void STM_StatusWindowViews::handOverFailed()
{
    ui::AlertContent content;
    content.style = ui::AlertStyle::Warning;
    content.title = strings_.lookup("The printer could not be handed the command.");
    content.message = title_;
    views_.alert("handOverFailed")->run(content, window_.get());
}

bool STM_StatusWindowViews::shiftAndAltHeld() const
{
    // Both keys are needed; either one alone does not count as the chord.
    return held_.has(ui::Modifier::Shift) && held_.has(ui::Modifier::Alt);
}

void STM_StatusWindowViews::blink(int16_t phase)
{
    // Both views get the same phase, so their icons blink in step.
    tab1_.vpw_BlinkIcon(phase);
    tab2_.stm_BlinkIcon(phase);
}

// Closing the window, or its details' close button, only orders it out
// (through the delegate, which knows the window); the window ends itself
// later when nothing keeps it.
void STM_StatusWindowViews::windowShouldClose(ui::Window&)
{
    notify_(statora::kNotifyCloseDetails);
}

void STM_StatusWindowViews::buttonPressed(ui::Button&, ui::Modifiers)
{
    notify_(statora::kNotifyCloseDetails);
}

// The End item is retitled for this window, and the menus follow it.
void STM_StatusWindowViews::windowBecameKey(ui::Window&)
{
    // Views shown on their own (no delegate) have no one to tell.
    if (notify_) {
        notify_(statora::kNotifyMenuEndTitle);
    }
}

void STM_StatusWindowViews::windowResignedKey(ui::Window&)
{
    // Losing the key window counts as letting go of every key: a release made in another window
    // would not be reported here, and the chord would seem held for good.
    holdKeys({});
}

void STM_StatusWindowViews::windowModifiersChanged(ui::Window&, ui::Modifiers held)
{
    holdKeys(held);
}

void STM_StatusWindowViews::holdKeys(ui::Modifiers held)
{
    // An unchanged set is dropped, so the listener hears only of real changes.
    if (held == held_) {
        return;
    }
    // Stored before the callback, because a listener that asks shiftAndAltHeld must see the new
    // keys.
    held_ = held;
    if (keysChanged_) {
        keysChanged_();
    }
}

}  // namespace statora3
