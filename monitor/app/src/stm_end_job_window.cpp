// The end-of-job notice presenter.

#include "monitor/app/stm_end_job_window.h"

#include <array>

#include "platform/base/utf8_text.h"
#include "platform/locale/string_format.h"
#include "platform/ui/layout.h"

namespace statora {

namespace ui = platform::ui;

// Builds the end-of-job notice and fills its lines from a job record. stm_CreateWindow must come
// first, since showing and closing go through the document list and host it stores. The window
// then works in one of two ways: as the single notice it follows the newest record and can step
// back through the others, and as a per-job notice it stays with one id. Closing drops the records
// it stood for, and a per-job window also tells its host that it can be removed.
STM_EndJobWindow::STM_EndJobWindow(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                   ui::BundleImages* images)
    : views_(views), strings_(strings), images_(images)
{
    iWindow = views_.window("EndJob", ui::WindowKind::Normal, *this);
    iMessage = views_.label("Message");
    iUser = line("User");
    iJobName = line("JobName");
    iSheet = line("Sheet");
    iHostName = line("HostName");
    iJobType = line("JobType");
    iNotices = line("Notices");
    iCloseBtn = views_.button("Close", *this);
    iCloseBtn->setTitle(strings_.lookup("Close"));
    iBeforBtn = views_.button("Previous", *this);
    iBeforBtn->setTitle(strings_.lookup("Previous"));
    iPrinterView = views_.imageView("Picture");
    const auto cells = [](Line& l) { return ui::row({l.title, l.colon, l.text}); };
    iWindow->setContent(ui::row({iPrinterView, ui::column({iMessage, cells(iUser), cells(iJobName), cells(iSheet),
                                                           cells(iHostName), cells(iJobType), cells(iNotices),
                                                           ui::row({iBeforBtn, ui::stretch(), iCloseBtn})})}));
    iWindow->setDefaultButton(iCloseBtn.get());
}

STM_EndJobWindow::~STM_EndJobWindow() = default;

// The name picks both the three labels and the translation, so "User" gives TitleUser, ColonUser
// and TextUser with the title looked up as EndJobUser.
STM_EndJobWindow::Line STM_EndJobWindow::line(const std::string& name)
{
    Line l{views_.label("Title" + name), views_.label("Colon" + name), views_.label("Text" + name)};
    l.title->setText(strings_.lookup("EndJob" + name));
    l.colon->setText(":");
    return l;
}

// The value label follows only when valueToo is set; otherwise it keeps its place and whatever
// text it holds.
void STM_EndJobWindow::setLineHidden(Line& l, bool hidden, bool valueToo)
{
    l.title->setHidden(hidden);
    l.colon->setHidden(hidden);
    if (valueToo) {
        l.text->setHidden(hidden);
    }
}

// Keeps plain pointers to the host and the list without owning them, so both must outlive the
// window's use.
void STM_EndJobWindow::stm_CreateWindow(bool jobMode, int16_t indicationType, STM_Notifier& host, STM_DocInfo& docs)
{
    iUseJobMode = jobMode;
    iIsOneWindow = indicationType;
    iHost = &host;
    iDocInfoClass = &docs;
}

void STM_EndJobWindow::showPending()
{
    if (iIsOneWindow != 0) {
        // A count without a translation shows as itself.
        iNotices.text->setText(strings_.lookup(std::to_string(iDocInfoClass->stm_NoticesCount())));
    }
}

void STM_EndJobWindow::stm_setEndJobWindow(const STM_DocInfoData& record)
{
    iMessage->setText(strings_.lookup(record.stm_IsJobErr() ? "TEXT_9043" : "TEXT_9042"));
    // The job's own user and title are taken only in job mode, and then only for a copy job or a
    // job type other than normal. Other records show the user and document name.
    const bool jobFields =
        iUseJobMode && (record.stm_VerifyFlag() == kDocCopyJob || record.stm_JobType() != kJobTypeNormal);
    iUser.text->setText(jobFields ? record.stm_JobUserID() : record.stm_UserName());
    const std::string_view document = jobFields ? record.stm_JobTitle() : record.stm_DocumentName();
    // A name that is not valid UTF-8 is shown as empty text.
    iJobName.text->setText(platform::base::isUtf8(document) ? document : std::string_view());
    // A count of zero or less shows a fixed text instead of a number.
    if (record.stm_Succeeded() < 1) {
        iSheet.text->setText(strings_.lookup("TEXT_9041"));
    } else {
        // The localized "%d %@" takes the count as a text.
        std::string format = strings_.lookup("%d %@");
        // The count is passed as text, so its placeholder must become a text one too: "%d %@"
        // turns into "%@ %@", and a count of 3 fills the first place with "3". A translation
        // without "%d" is left as it is.
        if (const size_t d = format.find("%d"); d != std::string::npos) {
            format.replace(d, 2, "%@");
        }
        const std::string count = std::to_string(record.stm_Succeeded());
        const std::string sheets = strings_.lookup("TEXT_9040");
        const std::array<std::string_view, 2> arguments = {count, sheets};
        iSheet.text->setText(platform::locale::formatString(format, arguments));
    }
    iHostName.text->setText(record.stm_HostName());
    // Outside job mode the show methods hide this line's title and colon but not its value, so no
    // value is written here.
    if (iUseJobMode) {
        iJobType.text->setText(strings_.lookup("STRN_131_" + std::to_string(record.stm_JobType())));
    }
    showPending();
}

// Blanks the lines when there is no record to show, so that an earlier job's values do not stay on
// screen.
void STM_EndJobWindow::stm_setDummyEndJobWindow(int16_t pending)
{
    iMessage->setText(strings_.lookup("TEXT_9042"));
    for (Line* l : {&iUser, &iJobName, &iSheet, &iHostName, &iJobType}) {
        l->text->setText("");
    }
    if (iIsOneWindow != 0) {
        iNotices.text->setText(strings_.lookup(std::to_string(pending)));
    }
}

void STM_EndJobWindow::showPicture()
{
    if (images_ != nullptr) {
        iPrinterView->setImage(images_->named("JobEnd"));
    }
}

void STM_EndJobWindow::stm_showWindow()
{
    iWindow->show();
}

void STM_EndJobWindow::stm_showEndJobWindow(const char* title)
{
    showPicture();
    // Id 0 stands for no record, and a nonzero id may still find none. Both cases lead to the
    // blank notice with the Previous button disabled.
    const int16_t newest = iDocInfoClass->stm_LastDocInfoId();
    const STM_DocInfoData* record = newest != 0 ? iDocInfoClass->stm_DocInfoData(newest) : nullptr;
    if (record != nullptr) {
        stm_setEndJobWindow(*record);
    } else {
        stm_setDummyEndJobWindow(0);
    }
    iBeforBtn->setEnabled(record != nullptr);
    setLineHidden(iJobType, !iUseJobMode, false);
    stm_showWindow();
    // A null title keeps the present one, which stepping back relies on.
    if (title != nullptr) {
        iWindow->setTitle(title);
    }
}

// Ties the window to one record for good: closing later removes the record with this id. The
// pending count and the Previous button are hidden, as they make sense only for the single window.
void STM_EndJobWindow::stm_showOldEndJobWindow(int16_t id, const char* title)
{
    iThisDocInfoId = id;
    showPicture();
    if (const STM_DocInfoData* record = iDocInfoClass->stm_DocInfoData(id)) {
        stm_setEndJobWindow(*record);
    }
    setLineHidden(iJobType, !iUseJobMode, false);
    setLineHidden(iNotices, true, true);
    iBeforBtn->setHidden(true);
    stm_showWindow();
    iDocInfoClass->stm_setLastIndex(id, kDocNoticeShown);
    if (title != nullptr) {
        iWindow->setTitle(title);
    }
}

void STM_EndJobWindow::stm_beforEndJobWindow()
{
    // The newest record is dropped and the list rebuilt before showing again, so the same method
    // now finds the next newest. Once none is left, it shows the blank notice.
    iDocInfoClass->stm_RemoveDocInfoList(iDocInfoClass->stm_LastDocInfoId());
    iDocInfoClass->stm_CreateDocIifoList();
    stm_showEndJobWindow(nullptr);
}

void STM_EndJobWindow::stm_closeEndJobWindow()
{
    // The single window stands for all records and clears them all; a per-job window removes just
    // its own.
    if (iIsOneWindow != 0) {
        iDocInfoClass->stm_RemoveAllDocIifoList();
    } else {
        iDocInfoClass->stm_RemoveDocInfoList(iThisDocInfoId);
        // Set before the host is told, because the owner picks the window to erase by its closed
        // state. The host must not destroy this object during the call, since the window is still
        // hidden through a member afterwards.
        iThisWindowClose = true;
        iHost->stm_notify("vpw_endJobWindowRemove");
    }
    iWindow->hide();
}

void STM_EndJobWindow::windowShouldClose(ui::Window&)
{
    stm_closeEndJobWindow();
}

void STM_EndJobWindow::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iBeforBtn.get()) {
        stm_beforEndJobWindow();
    } else if (&sender == iCloseBtn.get()) {
        stm_closeEndJobWindow();
    }
}

}  // namespace statora
