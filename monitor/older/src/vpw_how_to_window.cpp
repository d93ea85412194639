// The older monitor's how-to window.

#include "monitor/older/vpw_how_to_window.h"

#include <algorithm>
#include <array>

#include "platform/locale/localized_strings.h"
#include "platform/locale/string_format.h"
#include "platform/ui/bundle_images.h"

namespace statora3 {

namespace ui = platform::ui;
using platform::locale::formatTyped;
using platform::locale::TypedArgument;

namespace {

// Shows the pages of one trouble table as help text. The show call picks one of two windows: a
// page window with picture, text and back/next buttons when the first item names a picture, else a
// plain message window. Both draw their text through the same page routine, which reads the
// current page number and the table kept from the last show call. Table, strings and pictures are
// held as plain pointers, so they must stay alive while a window can still be used. Closing either
// window sends the same notice to the callback.
constexpr const char* kEnableTroubleNotify = "vpw_enableTroubleBtn_notify";
constexpr const char* kNoText = "none";

}  // namespace

VPW_HowToWindow::VPW_HowToWindow(ui::ViewFactory& views)
    : iBackBtn(views.button("back", *this)), iCloseBtn(views.button("close", *this)),
      iNextBtn(views.button("next", *this)), iImage(views.imageView("picture")), iTextView(views.label("text")),
      iPage(views.label("page")), iWindow(views.window("VPW_HowToWindow", ui::WindowKind::Normal, *this)),
      iMsgCloseBtn(views.button("close", *this)), iMsgText(views.label("message")),
      iMsgWindow(views.window("VPW_HowToMessage", ui::WindowKind::Normal, *this))
{
    iBackBtn->setTitle("<");
    iNextBtn->setTitle(">");
    iCloseBtn->setTitle("OK");
    iMsgCloseBtn->setTitle("OK");
    iTextView->setWraps(true);
    iMsgText->setWraps(true);
    iImage->setScaling(ui::ImageScaling::Proportionally);
    iWindow->setContent(ui::column({
        ui::LayoutItem(iImage),
        ui::LayoutItem(iTextView),
        ui::row({ui::LayoutItem(iBackBtn), ui::Stretch{}, ui::LayoutItem(iPage, ui::Align::Center), ui::Stretch{},
                 ui::LayoutItem(iNextBtn)}),
        ui::row({ui::Stretch{}, ui::LayoutItem(iCloseBtn)}),
    }));
    iWindow->setDefaultButton(iCloseBtn.get());
    iMsgWindow->setContent(ui::column({
        ui::LayoutItem(iMsgText),
        ui::row({ui::Stretch{}, ui::LayoutItem(iMsgCloseBtn)}),
    }));
    iMsgWindow->setDefaultButton(iMsgCloseBtn.get());
}

VPW_HowToWindow::~VPW_HowToWindow()
{
    iWindow->hide();
}

// word1 comes from the table, so it is clamped to the item array before it bounds an index. A
// count of -3 gives 0, and so does a missing table.
int VPW_HowToWindow::pageCount() const
{
    return mTroubleTable != nullptr ? std::clamp<int>(mTroubleTable->word1, 0, kHowToPages) : 0;
}

// Without a string table, or without the key in it, the caller's substitute is returned.
std::string VPW_HowToWindow::localized(const std::string& key, std::string_view missing) const
{
    const std::optional<std::string_view> text = iStrings != nullptr ? iStrings->find(key) : std::nullopt;
    return text ? std::string(*text) : std::string(missing);
}

void VPW_HowToWindow::vpw_showWindow(const _TroubleInfo* troubleTable,
                                     const platform::locale::LocalizedStrings* strings, ui::BundleImages* pictures,
                                     std::function<void(std::string_view)> notify, std::string_view dispPrinterName)
{
    iNotify = std::move(notify);
    iDispPrinterName = std::string(dispPrinterName.substr(0, 255));
    iStrings = strings;
    iPictures = pictures;
    mTroubleTable = troubleTable;
    // With no table nothing is drawn anew, so the page window appears with the content it already
    // had.
    if (mTroubleTable == nullptr) {
        iWindow->show();
        return;
    }
    // The page must be set before the first draw, since a former table may have been left on a
    // later page.
    mThisPage = 1;
    if (mTroubleTable->items[0].pictId != 0) {
        vpw_setTroublePage(kPageWindow);
        iWindow->show();
    } else {
        vpw_setTroublePage(kMessageWindow);
        iMsgWindow->show();
    }
}

std::string VPW_HowToWindow::pageText() const
{
    // Page numbers start at 1 and item indexes at 0, so a page outside the count must not reach
    // the subtraction below.
    if (mThisPage < 1 || mThisPage > pageCount()) {
        return {};
    }
    const _TroubleItem& item = mTroubleTable->items[mThisPage - 1];
    const int parts = std::clamp<int>(item.strCount, 0, kHowToTexts);
    std::string text;
    for (int i = 0; i < parts; ++i) {
        const std::array<TypedArgument, 1> number{int64_t{item.strID[i]}};
        const std::string part = localized(formatTyped("STR_%d", number), kNoText);
        // Parts without a string come back as the marker and are left out, so a gap in the strings
        // shortens the text but does not end it.
        if (part != kNoText) {
            text += part;
        }
    }
    return text;
}

void VPW_HowToWindow::vpw_setTroublePage(int kind)
{
    if (mTroubleTable == nullptr) {
        return;
    }
    const int pages = pageCount();
    // The title number is the trouble code plus one, widened first so that the addition cannot
    // overflow. Code 4 gives the key STRN_190_5.
    const std::array<TypedArgument, 2> titleKey{int64_t{190}, int64_t{mTroubleTable->troubleCode} + 1};
    if (kind == kPageWindow) {
        const std::string key = formatTyped("STRN_%d_%d", titleKey);
        // A missing title shows its own key.
        iWindow->setTitle(localized(key, key));
        iTextView->setText(pageText());
        iBackBtn->setEnabled(true);
        iNextBtn->setEnabled(true);
        // Both tests run, so a single page turns both buttons off, while page 1 of 3 turns off
        // only the back button.
        if (mThisPage >= pages) {
            iNextBtn->setEnabled(false);
        }
        if (mThisPage <= 1) {
            iBackBtn->setEnabled(false);
        }
        const std::array<TypedArgument, 2> position{int64_t{mThisPage}, int64_t{pages}};
        iPage->setText(formatTyped(localized("%d / %d", "%d / %d"), position));
        std::shared_ptr<const platform::gfx::Image> picture;
        // The picture stays null without a picture source or a valid page, and is handed to the
        // view even then.
        if (iPictures != nullptr && mThisPage >= 1 && mThisPage <= pages) {
            const std::array<TypedArgument, 1> id{int64_t{mTroubleTable->items[mThisPage - 1].pictId}};
            picture = iPictures->named(formatTyped("PICT_%d.tif", id));
        }
        iImage->setImage(std::move(picture));
    } else {
        iMsgWindow->setTitle(iDispPrinterName);
        iMsgText->setText(pageText());
    }
}

void VPW_HowToWindow::stm_BackBtn()
{
    if (mThisPage > 1) {
        --mThisPage;
        vpw_setTroublePage(kPageWindow);
    }
}

void VPW_HowToWindow::stm_NextBtn()
{
    // The limit is tested here as well as in the button state, so the page number cannot pass the
    // last page.
    if (mThisPage < pageCount()) {
        ++mThisPage;
        vpw_setTroublePage(kPageWindow);
    }
}

void VPW_HowToWindow::stm_CloseBtn()
{
    // The window is hidden before the callback runs. An empty callback is allowed.
    iWindow->hide();
    if (iNotify) {
        iNotify(kEnableTroubleNotify);
    }
}

void VPW_HowToWindow::stm_CloseMsgBtn()
{
    iMsgWindow->hide();
    if (iNotify) {
        iNotify(kEnableTroubleNotify);
    }
}

// The window's own close control takes the same path as its button, so the notice is sent in both
// cases.
void VPW_HowToWindow::windowShouldClose(ui::Window& sender)
{
    if (&sender == iWindow.get()) {
        stm_CloseBtn();
    } else {
        stm_CloseMsgBtn();
    }
}

// Senders are told apart by address, because the two close buttons share both their identifier and
// their title.
void VPW_HowToWindow::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iBackBtn.get()) {
        stm_BackBtn();
    } else if (&sender == iNextBtn.get()) {
        stm_NextBtn();
    } else if (&sender == iCloseBtn.get()) {
        stm_CloseBtn();
    } else if (&sender == iMsgCloseBtn.get()) {
        stm_CloseMsgBtn();
    }
}

}  // namespace statora3
