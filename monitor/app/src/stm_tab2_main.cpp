// The consumables tab.

#include "monitor/app/stm_tab2_main.h"

#include <tuple>
#include <utility>

#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/gfx/image.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"

namespace statora {

namespace ui = platform::ui;

// Both buttons report to this object, and buttonPressed tells them apart by address. When no
// bundle images are given, the buttons get a null picture and still carry their tool tips.
STM_Tab2Main::STM_Tab2Main(ui::ViewFactory& views, ui::MainLoop& loop,
                           const platform::locale::LocalizedStrings& strings, ui::BundleImages* images,
                           STM_TextMeasure measure)
    : loop_(loop), iTab2View(views, strings, images, std::move(measure)), iTab2ViewMultiPage(views, strings, images),
      iBoxForMultiPage(views.box("iBoxForMultiPage", ui::BoxStyle::Plain)),
      iPrevBtnImageView(views.button("iPrevBtnImageView", *this)),
      iNextBtnImageView(views.button("iNextBtnImageView", *this)), iThisPage(views.label("iThisPage"))
{
    for (auto [button, picture, key] : {std::tuple{iPrevBtnImageView.get(), "prevBtn", "PreviousPage"},
                                        std::tuple{iNextBtnImageView.get(), "nextBtn", "NextPage"}}) {
        button->setImage(images != nullptr ? images->named(picture) : nullptr);
        button->setToolTip(strings.lookup(key));
    }
}

STM_Tab2Main::~STM_Tab2Main() = default;

void STM_Tab2Main::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    // A sender other than the next button counts as the previous button.
    const bool next = &sender == iNextBtnImageView.get();
    // A set turner_ takes the whole turn over: neither page method below runs, so the handler
    // itself has to bring the turn about.
    if (turner_) {
        turner_(next);
    } else if (next) {
        stm_replacementPartsNextPage();
    } else {
        stm_replacementPartsPreviousPage();
    }
}

ui::Layout STM_Tab2Main::stm_view()
{
    // This call also places the consumables page's views inside their boxes. It therefore runs in
    // the paged case too, where its result is not used.
    ui::Box& page1 = iTab2View.stm_view();
    if (!paged_) {
        return ui::column({page1});
    }
    // The pages of the turn stand in the paged box since the turn began.
    return ui::column(
        {ui::row({iPrevBtnImageView, iBoxForMultiPage, iNextBtnImageView}), ui::aligned(iThisPage, ui::Align::Center)});
}

// Page 1 belongs to iTab2View and the higher pages to iTab2ViewMultiPage, which answers null for a
// page beyond its own count.
ui::View* STM_Tab2Main::pageView(int16_t page)
{
    return page == 1 ? static_cast<ui::View*>(&iTab2View.page()) : iTab2ViewMultiPage.stm_view(page);
}

// Must run before stm_upDateSTMStatus, stm_BlinkIcon or a turn, since those go through the
// pointers kept here. The model, settings, evaluator and record are held by address, so they have
// to outlive their use by the tab.
void STM_Tab2Main::stm_setTab2Information(STM_Tabrix& model, const platform::locale::LocalizedStrings& modelStrings,
                                          STM_ReplacePartsLayout layout, STM_CheckStatus& evaluator,
                                          const STM_ZRKStatus& record, STM_Plist& settings,
                                          std::string_view localization)
{
    iTabrixClass = &model;
    iPlistClass = &settings;
    paged_ = false;
    // The parts pages are filled before pages_ opens and the first slide starts, because that
    // slide asks them for a page's box. Both sides treat a page count outside 2 to 4 as 1, so a
    // page number from pages_ has a box to match.
    if (model.stm_IsShowReplacementParts() != 0) {
        iTab2ViewMultiPage.stm_setInformation(std::move(layout), evaluator, record);
        pages_.open(settings.stm_ReplacePartsPage(), evaluator.stm_ReplacementPartsPageCount());
        paged_ = pages_.paged();
    }
    if (!paged_) {
        iPrevBtnImageView->setHidden(true);
        iNextBtnImageView->setHidden(true);
        iBoxForMultiPage->setHidden(true);
        iThisPage->setHidden(true);
    }
    // With more than one page this slides the stored page in, as open() has left a turn towards it
    // prepared. It writes the page number through iPlistClass, which is why that pointer is set at
    // the top.
    stm_SetTab2View();
    iTab2View.stm_setInformation(model, modelStrings, evaluator, record, localization);
}

void STM_Tab2Main::stm_upDateSTMStatus()
{
    // The parts pages receive their evaluator and record only under this same condition in
    // stm_setTab2Information. Without the test they would be asked to work through pointers that
    // were not set.
    if (iTabrixClass->stm_IsShowReplacementParts() != 0) {
        iTab2ViewMultiPage.stm_upDateSTMStatus();
    }
    iTab2View.stm_upDateSTMStatus();
}

void STM_Tab2Main::stm_BlinkIcon(int16_t phase)
{
    if (iTabrixClass->stm_IsShowReplacementParts() != 0) {
        iTab2ViewMultiPage.stm_BlinkIcon(phase);
    }
    iTab2View.stm_BlinkIcon(phase);
}

// Has a value only while a slide is running.
std::optional<double> STM_Tab2Main::slidePosition() const
{
    return slide_ ? std::optional<double>(slide_->position()) : std::nullopt;
}

void STM_Tab2Main::stm_SetTab2View()
{
    if (!paged_) {
        return;
    }
    // The two pages of the turn side by side, each a page wide, in an area
    // that shows one page: forward shows the left one first, backward the
    // right one.
    const platform::gfx::Size page = iTab2View.stm_frames().view.size;
    // The motion is 1 for forward turns and direct jumps, and 0 for backward turns and the opening
    // slide.
    const bool forward = pages_.motion() == 1;
    ui::View* current = pageView(pages_.stm_tab2PageNum());
    ui::View* next = pageView(pages_.nextPage());
    // With a page 490 wide the content is 980 wide. Forward puts the current page at 0 and the
    // next at 490, then scrolls from 0 to 490. Backward puts the next page at 0 and the current at
    // 490, then scrolls from 490 to 0.
    stm_placing(*iBoxForMultiPage)
        .setPlacedContent(
            page, {page.width * 2, page.height},
            {{forward ? current : next, platform::gfx::Rect::make(0, 0, page.width, page.height)},
             {forward ? next : current, platform::gfx::Rect::make(page.width, 0, page.width, page.height)}});
    slide_.emplace(forward ? 0 : page.width, page.width, forward);
    // The start position is set before the first timer step; a backward slide would otherwise
    // begin wherever the area last stood instead of on the current page.
    stm_placing(*iBoxForMultiPage).setScrollX(slide_->position());
    slideTimer_ = loop_.startTimer(kSlideStepMillis, true, [this] { slideStep(); });
    // The turn is done as it starts: the indicator, the stored page and
    // whoever asks for the page see the page sliding in, while the slide
    // only shows it coming.
    pages_.turned();
    stm_setCurrentPageNum();
}

void STM_Tab2Main::slideStep()
{
    // The step that arrives returns false, so the last position is set by finishSlide and not
    // here.
    if (slide_->step()) {
        stm_placing(*iBoxForMultiPage).setScrollX(slide_->position());
    } else {
        finishSlide();
    }
}

// Needs a slide in progress, since it reads slide_ unchecked; the callers test for one. The timer
// is cancelled before slide_ is emptied because slideStep reads slide_ as well.
void STM_Tab2Main::finishSlide()
{
    slideTimer_.cancel();
    // A slide cut short by another turn still ends on its page.
    stm_placing(*iBoxForMultiPage).setScrollX(slide_->target());
    slide_.reset();
}

// Runs after pages_.turned(), so the text, such as "2/3", and the stored number are those of the
// arriving page. The stored number is what open() receives the next time the tab is set up.
void STM_Tab2Main::stm_setCurrentPageNum()
{
    dispPageNum = pages_.indicator();
    iThisPage->setText(dispPageNum);
    iPlistClass->stm_setReplacePartsPage(pages_.stm_tab2PageNum());
}

void STM_Tab2Main::stm_replacementPartsNextPage()
{
    // A turn during a slide lets the slide end first.
    if (slide_) {
        finishSlide();
    }
    // The turn is refused when the tab has a single page, and then no slide starts.
    if (pages_.stm_replacementPartsNextPage()) {
        stm_SetTab2View();
    }
}

void STM_Tab2Main::stm_replacementPartsPreviousPage()
{
    if (slide_) {
        finishSlide();
    }
    if (pages_.stm_replacementPartsPreviousPage()) {
        stm_SetTab2View();
    }
}

void STM_Tab2Main::stm_controlReplacementPage(int16_t code)
{
    if (slide_) {
        finishSlide();
    }
    // The code is first turned into a page number. A code that points at no page gives 0, which
    // pages_ refuses just as it refuses the page already shown, so neither starts a slide.
    if (pages_.stm_controlReplacementPage(iTab2ViewMultiPage.stm_ReplacementPageNumber(code))) {
        stm_SetTab2View();
    }
}

}  // namespace statora
