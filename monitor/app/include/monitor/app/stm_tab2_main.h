#pragma once
// The consumables tab (STM_Tab2Main) as a presenter: the consumables page
// alone, or with the replacement-parts pages, turned by the page buttons
// (the window's hover buttons, and the arrows beside the pages, which take
// a click or the keyboard without hovering) and sliding in on main-loop
// timer steps, with the "n/m" indicator and the page kept in the monitor's
// settings.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/app/stm_tab2_multi_page.h"
#include "monitor/app/stm_tab2_pages.h"
#include "monitor/app/stm_tab2_view.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace statora {

class STM_Plist;

class STM_Tab2Main : platform::ui::Button::Listener {
public:
    // Milliseconds between two steps of a slide.
    static constexpr uint64_t kSlideStepMillis = 16;

    // The loop, strings and pictures outlive the tab; images may be null.
    STM_Tab2Main(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop,
                 const platform::locale::LocalizedStrings& strings, platform::ui::BundleImages* images,
                 STM_TextMeasure measure);
    ~STM_Tab2Main() override;
    STM_Tab2Main(const STM_Tab2Main&) = delete;
    STM_Tab2Main& operator=(const STM_Tab2Main&) = delete;

    // The collaborators outlive the tab; layout places the parts on their
    // pages.
    void stm_setTab2Information(STM_Tabrix& model, const platform::locale::LocalizedStrings& modelStrings,
                                STM_ReplacePartsLayout layout, STM_CheckStatus& evaluator, const STM_ZRKStatus& record,
                                STM_Plist& settings, std::string_view localization);
    void stm_upDateSTMStatus();
    void stm_BlinkIcon(int16_t phase);
    platform::ui::Layout stm_view();

    void stm_replacementPartsNextPage();
    void stm_replacementPartsPreviousPage();
    // Who turns the page when an arrow is pressed (the window, which
    // follows a turn with its buttons); unset, the tab turns it itself.
    void setPageTurner(std::function<void(bool next)> turner) { turner_ = std::move(turner); }
    // Turns to the page of a toner-error part code; 0 or the shown page
    // stays.
    void stm_controlReplacementPage(int16_t code);
    bool stm_isEnableOrderOnlineBtn(int16_t page) const { return iTab2ViewMultiPage.stm_isEnableOrderOnlineBtn(page); }
    int16_t stm_tab2PageNum() const { return pages_.stm_tab2PageNum(); }
    // "2/3" while page 2 of 3 is shown.
    const std::string& stm_CurrentPageNum() const { return dispPageNum; }

    STM_Tab2View& consumables() { return iTab2View; }
    STM_Tab2ViewMultiPage& parts() { return iTab2ViewMultiPage; }
    // Where the slide stands: the left edge of the shown area in the two
    // pages of a turn (0 shows the left page); nullopt between turns.
    std::optional<double> slidePosition() const;

private:
    void stm_SetTab2View();
    void slideStep();
    void finishSlide();
    void stm_setCurrentPageNum();
    platform::ui::View* pageView(int16_t page);
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;

    platform::ui::MainLoop& loop_;
    STM_Tab2View iTab2View;
    STM_Tab2ViewMultiPage iTab2ViewMultiPage;
    STM_Tabrix* iTabrixClass = nullptr;
    STM_Plist* iPlistClass = nullptr;
    STM_Tab2Pages pages_;
    std::string dispPageNum;
    bool paged_ = false;
    std::optional<STM_Slide> slide_;
    platform::ui::Timer slideTimer_;
    std::function<void(bool next)> turner_;

    std::unique_ptr<platform::ui::Box> iBoxForMultiPage;
    // The arrows beside the pages.
    std::unique_ptr<platform::ui::Button> iPrevBtnImageView;
    std::unique_ptr<platform::ui::Button> iNextBtnImageView;
    std::unique_ptr<platform::ui::Label> iThisPage;
};

}  // namespace statora
