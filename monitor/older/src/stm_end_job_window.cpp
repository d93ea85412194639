// The older monitor's end-of-job notice window.

#include "monitor/older/stm_end_job_window.h"

#include <array>

#include "monitor/older/stm_doc_info.h"
#include "platform/locale/localized_strings.h"
#include "platform/locale/string_format.h"
#include "platform/ui/bundle_images.h"

namespace statora3 {

namespace ui = platform::ui;
using platform::locale::formatTyped;
using platform::locale::TypedArgument;

namespace {

// Passed to iNotify when a window that stands for a single notice closes.
constexpr const char* kRemoveNotify = "vpw_endJobWindowRemove_notify";
constexpr int16_t kErrorJob = 1;

}  // namespace

// Builds the controls and their layout but shows nothing; stm_showWindow does that. The strings
// and pictures are borrowed and may be null: texts then fall back to their keys and the picture
// stays empty. The buttons and the window get this object as their listener.
STM_EndJobWindow::STM_EndJobWindow(ui::ViewFactory& views, const platform::locale::LocalizedStrings* strings,
                                   ui::BundleImages* pictures)
    : iStrings(strings), iPictures(pictures), iPrinterView(views.imageView("printer")),
      iMessage(views.label("message")), iTitleUser(views.label("titleUser")), ikoronUser(views.label("colonUser")),
      iTextUser(views.label("user")), iTitleJobName(views.label("titleJobName")),
      ikoronJobName(views.label("colonJobName")), iTextJobName(views.label("jobName")),
      iTitleSheet(views.label("titleSheet")), ikoronSheet(views.label("colonSheet")), iTextSheet(views.label("sheet")),
      iTitleHostName(views.label("titleHostName")), ikoronHostName(views.label("colonHostName")),
      iTextHostName(views.label("hostName")), iTitleJobType(views.label("titleJobType")),
      ikoronJobType(views.label("colonJobType")), iTextJobType(views.label("jobType")),
      iTitleNotices(views.label("titleNotices")), ikoronNotices(views.label("colonNotices")),
      iTextNotices(views.label("notices")), iCloseBtn(views.button("close", *this)),
      iBeforBtn(views.button("before", *this)), iWindow(views.window("STM_EndJobWindow", ui::WindowKind::Normal, *this))
{
    iMessage->setWraps(true);
    iPrinterView->setMinimumSize(150, 150);
    iCloseBtn->setTitle(localized("Close"));
    iBeforBtn->setTitle(localized("Before"));
    const std::pair<ui::Label*, const char*> titles[] = {
        {iTitleUser.get(), "User Name"},     {iTitleJobName.get(), "Document Name"}, {iTitleSheet.get(), "Sheets"},
        {iTitleHostName.get(), "Host Name"}, {iTitleJobType.get(), "Job Type"},      {iTitleNotices.get(), "Notices"},
    };
    for (const auto& [label, key] : titles) {
        label->setText(localized(key));
    }
    for (ui::Label* colon : {ikoronUser.get(), ikoronJobName.get(), ikoronSheet.get(), ikoronHostName.get(),
                             ikoronJobType.get(), ikoronNotices.get()}) {
        colon->setText(":");
    }
    // The grid fills row by row, so the cells must stay in groups of three: title, colon, value.
    iWindow->setContent(ui::column({
        ui::row({ui::LayoutItem(iPrinterView, ui::Align::Leading), ui::LayoutItem(iMessage)}),
        ui::grid(3, {iTitleUser, ikoronUser, iTextUser, iTitleJobName, ikoronJobName, iTextJobName, iTitleSheet,
                     ikoronSheet, iTextSheet, iTitleHostName, ikoronHostName, iTextHostName, iTitleJobType,
                     ikoronJobType, iTextJobType, iTitleNotices, ikoronNotices, iTextNotices}),
        ui::row({ui::LayoutItem(iBeforBtn), ui::Stretch{}, ui::LayoutItem(iCloseBtn)}),
    }));
    iWindow->setDefaultButton(iCloseBtn.get());
}

// Just hides the window: unlike stm_closeEndJobWindow, this removes no record and calls no
// iNotify.
STM_EndJobWindow::~STM_EndJobWindow()
{
    iWindow->hide();
}

std::string STM_EndJobWindow::localized(std::string_view key) const
{
    return iStrings != nullptr ? iStrings->lookup(key) : std::string(key);
}

// The format itself goes through the string table, so a language can write the number in its own
// way.
std::string STM_EndJobWindow::count(int value) const
{
    const std::array<TypedArgument, 1> number{int64_t{value}};
    return formatTyped(localized("%d"), number);
}

// Creates nothing despite its name: it stores the settings and must run before a notice is shown.
// The list is kept by address and has to outlive its use here. A oneWindowType other than 0 means
// one window serves the whole list of notices; 0 means a window for each notice.
void STM_EndJobWindow::stm_CreateWindow(bool useJobMode, int16_t oneWindowType,
                                        std::function<void(std::string_view)> notify, STM_DocInfo& list)
{
    iUseJobMode = useJobMode;
    iIsOneWindow = oneWindowType;
    iNotify = std::move(notify);
    iDocInfoClass = &list;
}

void STM_EndJobWindow::showPicture()
{
    iPrinterView->setImage(iPictures != nullptr ? iPictures->named("JobEnd") : nullptr);
}

// Fills the fields from one record without showing the window.
void STM_EndJobWindow::stm_setEndJobWindow(const STM_DocInfoData& record)
{
    iMessage->setText(localized("TEXT_9042"));
    // Chooses between the names held for the sender and those the printer reported. With job mode
    // on, a type 4 record shows the job's user ID and title; a type 1 record shows the user and
    // document name, unless it was added from the job list.
    const bool localNames =
        !iUseJobMode || (record.stm_VerifyFlag() != kVerifyFromJobList && record.stm_JobType() == kErrorJob);
    iTextUser->setText(localNames ? record.stm_UserName() : record.stm_JobUserID());
    iTextJobName->setText(localNames ? record.stm_DocumentName() : record.stm_JobTitle());
    // Covers both the -1 of makeErrorNotice and a count of 0.
    if (record.stm_Succeeded() < 1) {
        iTextSheet->setText(localized("TEXT_9041"));
    } else {
        // Needs a variable of its own, because the argument below merely views the text and it has
        // to live until formatTyped is done.
        const std::string sheets = localized("TEXT_9040");
        const std::array<TypedArgument, 2> arguments{int64_t{record.stm_Succeeded()}, std::string_view(sheets)};
        iTextSheet->setText(formatTyped(localized("%d %@"), arguments));
    }
    iTextHostName->setText(record.stm_HostName());
    // Job type 4 gives the key "STRN_131_4".
    const std::array<TypedArgument, 2> typeKey{int64_t{131}, int64_t{record.stm_JobType()}};
    iTextJobType->setText(localized(formatTyped("STRN_%d_%d", typeKey)));
    if (iIsOneWindow != 0 && iDocInfoClass != nullptr) {
        iTextNotices->setText(count(iDocInfoClass->stm_NoticesCount()));
    }
}

// Empties the values so that an earlier notice does not stay visible when there is nothing left to
// show.
void STM_EndJobWindow::stm_setDummyEndJobWindow(int notices)
{
    iMessage->setText(localized("TEXT_9042"));
    for (ui::Label* value :
         {iTextUser.get(), iTextJobName.get(), iTextSheet.get(), iTextHostName.get(), iTextJobType.get()}) {
        value->setText("");
    }
    if (iIsOneWindow != 0) {
        iTextNotices->setText(count(notices));
    }
}

// Shows the newest notice of the list, or the empty form when there is none. The Before button
// works only while a notice is shown.
void STM_EndJobWindow::stm_showEndJobWindow(std::optional<std::string_view> title)
{
    showPicture();
    const STM_DocInfoData* newest =
        iDocInfoClass != nullptr ? iDocInfoClass->stm_DocInfoData(iDocInfoClass->stm_LastDocInfoId()) : nullptr;
    // ID 0 stands for no notice, so it is refused even if the lookup returned a record.
    if (newest != nullptr && iDocInfoClass->stm_LastDocInfoId() != 0) {
        stm_setEndJobWindow(*newest);
        iBeforBtn->setEnabled(true);
    } else {
        stm_setDummyEndJobWindow(0);
        iBeforBtn->setEnabled(false);
    }
    stm_showWindow();
    // Stepping through the notices passes no title, and the present one stays.
    if (title) {
        iWindow->setTitle(*title);
    }
}

// Shows one notice in a window of its own, without the Before button and the notices row, as there
// is no list to step through. The ID is remembered so that closing removes the right record. If
// the record is already gone, the fields are left as they were.
void STM_EndJobWindow::stm_showOldEndJobWindow(int16_t id, std::optional<std::string_view> title)
{
    iThisDocInfoId = id;
    showPicture();
    if (STM_DocInfoData* record = iDocInfoClass != nullptr ? iDocInfoClass->stm_DocInfoData(id) : nullptr) {
        stm_setEndJobWindow(*record);
    }
    iBeforBtn->setHidden(true);
    iTitleNotices->setHidden(true);
    ikoronNotices->setHidden(true);
    stm_showWindow();
    if (iDocInfoClass != nullptr) {
        // Takes the record out of the notices still to show, so it is neither counted nor opened
        // again.
        iDocInfoClass->stm_setLastIndex(id, kNoticeShownAlone);
    }
    if (title) {
        iWindow->setTitle(*title);
    }
}

// Steps from the newest notice to the one before it. Removing the record does not change the last
// ID, so the list must be renewed before the window is filled again.
void STM_EndJobWindow::stm_beforEndJobWindow()
{
    if (iDocInfoClass != nullptr) {
        iDocInfoClass->stm_RemoveDocInfoList(iDocInfoClass->stm_LastDocInfoId());
        iDocInfoClass->stm_CreateDocIifoList();
    }
    stm_showEndJobWindow(std::nullopt);
}

// With one shared window, closing discards all notices in the list. Otherwise only this window's
// record goes, and iNotify is told so that its receiver can react.
void STM_EndJobWindow::stm_closeEndJobWindow()
{
    if (iIsOneWindow != 0) {
        if (iDocInfoClass != nullptr) {
            iDocInfoClass->stm_RemoveAllDocIifoList();
        }
    } else {
        if (iDocInfoClass != nullptr) {
            iDocInfoClass->stm_RemoveDocInfoList(iThisDocInfoId);
        }
        iThisWindowClose = true;
        if (iNotify) {
            iNotify(kRemoveNotify);
        }
    }
    iWindow->hide();
}

void STM_EndJobWindow::stm_showWindow()
{
    iWindow->show();
}

bool STM_EndJobWindow::stm_IsVisible() const
{
    return iWindow->isVisible();
}

// Shows the window again without refreshing its fields.
void STM_EndJobWindow::stm_makeKeyAndOrderFront()
{
    iWindow->show();
}

// The window's close control has the same effect as the Close button, so the records are removed
// either way.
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

}  // namespace statora3
