// The notice settings window: loading a printer's settings into the boxes,
// the enabling rules, saving, the quick guide and its folder, and the
// order-online group.

#include "monitor/app/stm_notice_window.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/system_queries.h"
#include "platform/core/os_version.h"
#include "platform/ui/layout.h"

namespace statora {

namespace ui = platform::ui;

namespace {

// From this release on the print monitor always runs: its box is off and
// disabled, and the error and warning boxes are always enabled.
bool monitorAlwaysOn()
{
    return platform::core::osAtLeast(platform::core::kOsCachesFolder);
}

// The settings take 0 or 1 rather than a bool.
int16_t state(const ui::CheckBox& box)
{
    return box.isChecked() ? 1 : 0;
}

}  // namespace

// The beep for the interval dialog is taken from the member services_, since the parameter has
// been moved from by then. The dialog also needs iWindow as its parent, so the window has to be
// created before it.
STM_NoticeWindow::STM_NoticeWindow(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                   STM_NoticeServices services)
    : strings_(strings), services_(std::move(services)), iWindow(views.window("notice", ui::WindowKind::Normal, *this)),
      iPopup(views.popup("printer", *this)), iMonitorCBtn(views.checkBox("monitor", *this)),
      iErrCBtn(views.checkBox("error", *this)), iWarningCBtn(views.checkBox("warning", *this)),
      iSoundCBtn(views.checkBox("sound", *this)), iJobEndCBtn(views.checkBox("jobEnd", *this)),
      iQGuideCBtn(views.checkBox("qGuide", *this)), iInstall(views.label("install")),
      iInstallPath(views.textField("installPath", *this)), iQGOpenBtn(views.button("qGuideOpen", *this)),
      iQGReferBtn(views.button("qGuideChoose", *this)), iIntervalBtn(views.button("intervalButton", *this)),
      iOrderOnlineFuncBtn(views.checkBox("orderOnline", *this)),
      iOrderOnlinePopUpSelectMatrix(views.radioGroup("orderOnlinePopup", *this)),
      iOrderOnlineShowConnectAlertBtn(views.checkBox("connectAlert", *this)),
      iSLine(views.box("qGuideRow", ui::BoxStyle::Plain)), iSLine2(views.box("jobEndRow", ui::BoxStyle::Plain)),
      iSLine3(views.box("orderOnlineGroup", ui::BoxStyle::Titled)), iBox(views.box("settings", ui::BoxStyle::Plain)),
      okButton_(views.button("ok", *this)), saveButton_(views.button("save", *this)),
      closeButton_(views.button("close", *this)), alert_(views.alert("guideAlert")),
      chooser_(views.fileChooser("folder")), intervalDialog_(views, strings, iWindow.get(), services_.beep)
{
    iWindow->setTitle(strings_.lookup("Notice"));
    iMonitorCBtn->setTitle(strings_.lookup("PrintMonitor"));
    iErrCBtn->setTitle(strings_.lookup("NotifyError"));
    iWarningCBtn->setTitle(strings_.lookup("NotifyWarning"));
    iSoundCBtn->setTitle(strings_.lookup("Sounds"));
    iJobEndCBtn->setTitle(strings_.lookup("JobEnd"));
    iInstall->setText(strings_.lookup("GuideFolder"));
    iQGOpenBtn->setTitle(strings_.lookup("Open"));
    iQGReferBtn->setTitle(strings_.lookup("Choose"));
    iIntervalBtn->setTitle(strings_.lookup("Interval"));
    iOrderOnlineFuncBtn->setTitle(strings_.lookup("OrderOnline"));
    // The cells' tags are the stored choice.
    std::vector<ui::MenuItem> cells{ui::MenuItem::plain(strings_.lookup("OrderOnlinePopupAllParts")),
                                    ui::MenuItem::plain(strings_.lookup("OrderOnlinePopupAtOneParts"))};
    // Loading selects a cell by position and saving compares this string, so position and string
    // must stay the same number.
    cells[0].represented = "0";
    cells[1].represented = "1";
    iOrderOnlinePopUpSelectMatrix->setItems(std::move(cells));
    iOrderOnlineShowConnectAlertBtn->setTitle(strings_.lookup("OrderOnlineConnectAlert"));
    iSLine3->setTitle(strings_.lookup("OrderOnline"));
    okButton_->setTitle(strings_.lookup("OK"));
    saveButton_->setTitle(strings_.lookup("Save"));
    closeButton_->setTitle(strings_.lookup("Cancel"));

    iSLine->setContent(ui::column({
        ui::LayoutItem(iQGuideCBtn),
        ui::row({ui::LayoutItem(iInstall), ui::LayoutItem(iInstallPath), ui::LayoutItem(iQGReferBtn),
                 ui::LayoutItem(iQGOpenBtn)}),
    }));
    iSLine2->setContent(ui::column({ui::LayoutItem(iJobEndCBtn)}));
    iSLine3->setContent(ui::column({ui::LayoutItem(iOrderOnlineFuncBtn), ui::LayoutItem(iOrderOnlinePopUpSelectMatrix),
                                    ui::LayoutItem(iOrderOnlineShowConnectAlertBtn)}));
    // The group starts hidden, and resizeWindow_OrderOnline acts only when orderOnlineShown_
    // changes, so the flag and the view have to agree from the start.
    iSLine3->setHidden(true);
    iBox->setContent(ui::column({
        ui::LayoutItem(iMonitorCBtn),
        ui::LayoutItem(iErrCBtn),
        ui::LayoutItem(iWarningCBtn),
        ui::LayoutItem(iSoundCBtn),
        ui::LayoutItem(iSLine2),
        ui::row({ui::LayoutItem(iIntervalBtn), ui::Stretch{}}),
        ui::LayoutItem(iSLine),
        ui::LayoutItem(iSLine3),
    }));
    iWindow->setContent(ui::column({
        ui::LayoutItem(iPopup),
        ui::LayoutItem(iBox),
        ui::row({ui::Stretch{}, ui::LayoutItem(closeButton_), ui::LayoutItem(saveButton_), ui::LayoutItem(okButton_)}),
    }));
    iWindow->setDefaultButton(okButton_.get());
    iWindow->setCancelButton(closeButton_.get());
}

STM_NoticeWindow::~STM_NoticeWindow() = default;

// Runs the window modally and returns the code passed to endModal. With no printers it returns
// kNoticeClose without opening, because all the loading below needs a selected one.
int STM_NoticeWindow::stm_ShowWindow(std::vector<STM_NoticePrinter*> windows, bool pdfViewerExists)
{
    iSTMWindowArray = std::move(windows);
    iPDFExist = pdfViewerExists;
    if (iSTMWindowArray.empty()) {
        return kNoticeClose;
    }
    // The choice survives from one opening to the next. If the list has shrunk, for example index
    // 2 with two printers left, it falls back to the first.
    if (iMenuID < 0 || static_cast<size_t>(iMenuID) >= iSTMWindowArray.size()) {
        iMenuID = 0;
    }
    // The popup's titles are kept through stm_addPopupList and stm_removePopupList, separately
    // from iSTMWindowArray. Both must have the same order, since one index serves for both.
    iPopup->selectIndex(iMenuID);
    stm_setNoticeWindowFirstValue();
    iWindow->center();
    const int code = iWindow->runModal();
    iWindow->hide();
    return code;
}

// Adds a title at the end, even if it is already present; null becomes an empty title. The index
// is read before the items are replaced and selected again afterwards, with 0 in place of a
// negative one.
void stm_addPopupTitle(ui::Popup& popup, const char* title)
{
    std::vector<ui::MenuItem> items = popup.items();
    items.push_back(ui::MenuItem::plain(title == nullptr ? "" : title));
    const int chosen = popup.selectedIndex();
    popup.setItems(std::move(items));
    popup.selectIndex(std::max(chosen, 0));
}

// Removes only the first entry with this title; null or an unknown title changes nothing. The
// selection is not set again here, but stm_ShowWindow selects an index each time it opens.
void stm_removePopupTitle(ui::Popup& popup, const char* title)
{
    if (title == nullptr) {
        return;
    }
    std::vector<ui::MenuItem> items = popup.items();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ui::MenuItem& item) { return item.title == title; });
    if (found == items.end()) {
        return;
    }
    items.erase(found);
    popup.setItems(std::move(items));
}

void STM_NoticeWindow::stm_addPopupList(const char* displayName)
{
    stm_addPopupTitle(*iPopup, displayName);
}

void STM_NoticeWindow::stm_removePopupList(const char* displayName)
{
    stm_removePopupTitle(*iPopup, displayName);
}

// Needs a non-empty list from stm_ShowWindow. A bad index makes at() throw, and a negative one
// turns into a huge number and throws as well.
STM_NoticePrinter& STM_NoticeWindow::selected() const
{
    return *iSTMWindowArray.at(static_cast<size_t>(iMenuID));
}

// Loads the selected printer into the controls and replaces what they held. From here on
// iSTMPlistClass points to this printer's settings, so saving goes to them until the next load.
void STM_NoticeWindow::stm_setNoticeWindowFirstValue()
{
    STM_NoticePrinter& window = selected();
    iIsOverseas = window.stm_IsOverseas();
    iSTMPlistClass = window.stm_PlistClass();
    // The range comes first because it carries the default: a stored -1 with a network default of
    // 20 makes iInterval 20.
    range_ = stm_intervalRange(window.stm_PIOXType(), window.stm_STMIntervalDefaultLocal(),
                               window.stm_STMIntervalDefaultNetwork());
    iInterval = stm_shownInterval(iSTMPlistClass->stm_NoticeInterval(), range_.iDefaultInterval);
    if (monitorAlwaysOn()) {
        // Since saving reads this box, the monitor setting is stored as 0 where the monitor always
        // runs.
        iMonitorCBtn->setChecked(false);
        iMonitorCBtn->setEnabled(false);
    } else {
        iMonitorCBtn->setChecked(iSTMPlistClass->stm_NoticePrintMonitor() != 0);
        iMonitorCBtn->setEnabled(true);
    }
    // Any stored value but 0 ticks the box; saving turns it into 1.
    iErrCBtn->setChecked(iSTMPlistClass->stm_NoticeErr() != 0);
    iWarningCBtn->setChecked(iSTMPlistClass->stm_NoticeWarning() != 0);
    iSoundCBtn->setChecked(iSTMPlistClass->stm_NoticeSounds() != 0);
    iJobEndCBtn->setChecked(iSTMPlistClass->stm_NoticeJobEnd() != 0);
    iQGuideCBtn->setChecked(iSTMPlistClass->stm_NoticeQGuide() != 0);
    const std::string path = iSTMPlistClass->stm_QuickGuidePath();
    iInstallPath->setText(path.empty() ? " " : path);
    // These two calls read the ticks, so they must follow the setChecked calls above.
    stm_monitorControll();
    stm_quickGuideControll();
    iQGuideCBtn->setTitle(strings_.lookup(window.stm_isPDFVewerSupport() ? "PDF_Description" : "QGuide_Description"));
    if (window.stm_OrderOnlineSupport() == 0) {
        resizeWindow_OrderOnline(false);
        return;
    }
    resizeWindow_OrderOnline(true);
    const bool on = iSTMPlistClass->stm_OrderOnline_IsDisplay() != 0;
    iOrderOnlineFuncBtn->setChecked(on);
    iOrderOnlinePopUpSelectMatrix->setEnabled(on);
    iOrderOnlinePopUpSelectMatrix->select(iSTMPlistClass->stm_OrderOnline_PopupAtOneParts() != 0 ? 1 : 0);
    iOrderOnlineShowConnectAlertBtn->setChecked(iSTMPlistClass->stm_OrderOnline_ConnectAlert() != 0);
    // The alert box needs both the authority and the feature switched on. stm_orderOnlineFunc
    // keeps to the same rule when the feature is toggled.
    iOrderOnlineShowConnectAlertBtn->setEnabled(STM_Plist::stm_checkAuthority() && on);
}

// Copies the controls into the settings object. Writing them out is a separate step,
// stm_writePlistData, which buttonPressed calls only if this returns true.
bool STM_NoticeWindow::stm_saveNoticeSettings()
{
    const std::string path = iInstallPath->text();
    // Checked before the first setter, so a refused path leaves the settings as they were. The
    // limit counts bytes, not characters, and a path of exactly that length passes.
    if (path.size() > kMaxGuidePathBytes) {
        showAlert(guideTitle(), strings_.lookup("IncorrectPath"));
        return false;
    }
    STM_Plist& settings = *iSTMPlistClass;
    settings.stm_setNoticeErr(state(*iErrCBtn));
    settings.stm_setNoticeWarning(state(*iWarningCBtn));
    settings.stm_setNoticeSounds(state(*iSoundCBtn));
    settings.stm_setNoticeJobEnd(state(*iJobEndCBtn));
    settings.stm_setNoticeQGuide(state(*iQGuideCBtn));
    settings.stm_setNoticeInterval(iInterval);
    settings.stm_setNoticeQGuidePath(path.c_str());
    settings.stm_setNoticePrintMonitor(state(*iMonitorCBtn));
    settings.stm_setOrderOnline_IsDisplay(state(*iOrderOnlineFuncBtn));
    // Anything but the cell "1" is stored as 0.
    settings.stm_setOrderOnline_PopupAtOneParts(
        static_cast<int16_t>(iOrderOnlinePopUpSelectMatrix->selectedRepresented() == "1" ? 1 : 0));
    settings.stm_setOrderOnline_ConnectAlert(state(*iOrderOnlineShowConnectAlertBtn));
    return true;
}

// The sound goes with an error or a warning, so its box is enabled when at least one of them is
// ticked. Disabling keeps the tick, and saving still stores it.
void STM_NoticeWindow::stm_soundControll()
{
    iSoundCBtn->setEnabled(iErrCBtn->isChecked() || iWarningCBtn->isChecked());
}

// Applies the monitor box to the boxes that depend on it, and ends with the job end box, which
// depends on it too. Ticks are kept while boxes are disabled, so switching the monitor back on
// brings back the earlier choice.
void STM_NoticeWindow::stm_monitorControll()
{
    iSoundCBtn->setHidden(iIsOverseas);
    if (monitorAlwaysOn() || iMonitorCBtn->isChecked()) {
        stm_soundControll();
        iErrCBtn->setEnabled(true);
        iWarningCBtn->setEnabled(true);
    } else {
        iSoundCBtn->setEnabled(false);
        iErrCBtn->setEnabled(false);
        iWarningCBtn->setEnabled(false);
    }
    stm_jobEndControl();
}

// Job mode 0 hides the whole row. In any other mode the row shows, but the box is enabled only
// with job control and a running monitor, so a visible yet disabled box is a normal state.
void STM_NoticeWindow::stm_jobEndControl()
{
    const STM_NoticePrinter& window = selected();
    if (window.stm_getJobMode() == 0) {
        iSLine2->setHidden(true);
        iJobEndCBtn->setEnabled(false);
        return;
    }
    iSLine2->setHidden(false);
    iJobEndCBtn->setEnabled(window.stm_isJobControlMode() != 0 && (monitorAlwaysOn() || iMonitorCBtn->isChecked()));
}

// Two conditions hide the row: a printer without guide support, which includes every overseas one,
// and a missing PDF viewer. Within the row the buttons and texts follow the guide box.
void STM_NoticeWindow::stm_quickGuideControll()
{
    const STM_NoticePrinter& window = selected();
    const bool supported = !iIsOverseas && window.stm_isQuickGuideSupport();
    iSLine->setHidden(!supported || !iPDFExist);
    const bool on = iQGuideCBtn->isChecked();
    iQGOpenBtn->setEnabled(on);
    iQGReferBtn->setEnabled(on);
    // Without support the row is hidden, so the state of its texts does not matter.
    if (supported) {
        stm_setTextColorGray(*iInstall, !on);
        stm_setTextColorGray(*iInstallPath, !on);
    }
}

void STM_NoticeWindow::stm_setTextColorGray(ui::View& view, bool gray)
{
    // The views draw disabled text gray.
    view.setEnabled(!gray);
}

// Moving between two printers that both have the group, or both lack it, changes nothing here.
void STM_NoticeWindow::resizeWindow_OrderOnline(bool show)
{
    // Hidden views take no room: the window grows by the group once and
    // shrinks back to its first size.
    if (show == orderOnlineShown_) {
        return;
    }
    orderOnlineShown_ = show;
    iSLine3->setHidden(!show);
}

// Printers that support the PDF viewer have a user's guide, the others a troubleshooting guide;
// alerts take their title to match.
std::string STM_NoticeWindow::guideTitle() const
{
    return strings_.lookup(selected().stm_isPDFVewerSupport() ? "UsersGuide" : "Troubleshooting");
}

void STM_NoticeWindow::showAlert(const std::string& title, const std::string& message)
{
    ui::AlertContent content;
    content.title = title;
    content.message = message;
    content.buttons = {strings_.lookup("OK")};
    alert_->run(content, iWindow.get());
}

// Opens the guide from the path in the field, saved or not. A printer with PDF support opens the
// file itself; for the others a folder "/guides" leads to "/guides/INDEX.HTM".
void STM_NoticeWindow::stm_openQGuide()
{
    STM_NoticePrinter& window = selected();
    const std::string path = iInstallPath->text();
    // The same limit as for saving, tested before the path is handed on.
    if (path.size() > kMaxGuidePathBytes) {
        showAlert(guideTitle(), strings_.lookup("IncorrectPath"));
        return;
    }
    if (window.stm_isPDFVewerSupport()) {
        if (!window.stm_OpenTopPDFFile(path.c_str())) {
            showAlert(strings_.lookup("UsersGuide"), strings_.lookup("UsersGuideOpenErr"));
        }
        // A PDF printer ends here even after a failure, so the HTML index is not tried as a second
        // choice.
        return;
    }
    if (!services_.openDocument(path + "/INDEX.HTM")) {
        showAlert(strings_.lookup("Troubleshooting"), strings_.lookup("QuickGuideOpenErr"));
    }
}

// Asks for the guide folder until one is accepted or the user gives up, either in the chooser or
// in the alert. The field changes only on success.
void STM_NoticeWindow::stm_referQGuide()
{
    for (;;) {
        ui::FileChooserOptions options;
        options.mode = ui::FileChooserMode::Folder;
        std::error_code error;
        const std::string current = iInstallPath->text();
        // The overload with an error code returns false for an unusable path instead of throwing.
        // The chooser then starts in the home directory, or with no folder set if that is null.
        if (std::filesystem::is_directory(current, error)) {
            options.folder = current;
        } else if (const char* home = getHomeDirectory()) {
            options.folder = home;
        }
        const std::optional<std::string> chosen = chooser_->run(options, iWindow.get());
        if (!chosen) {
            return;
        }
        // The length is tested first, so an overlong path never reaches stm_ChangeQuickGuidePath.
        if (chosen->size() <= kMaxGuidePathBytes && selected().stm_ChangeQuickGuidePath(*chosen)) {
            iInstallPath->setText(*chosen);
            return;
        }
        ui::AlertContent content;
        content.title = guideTitle();
        content.message = strings_.lookup("IncorrectPath");
        content.buttons = {strings_.lookup("OK"), strings_.lookup("Cancel")};
        content.cancelButton = 1;
        // Button 0 is OK and goes round the loop to open the chooser again; Cancel, button 1,
        // leaves the path as it was.
        if (alert_->run(content, iWindow.get()).button != 0) {
            return;
        }
    }
}

void STM_NoticeWindow::stm_orderOnlineFunc()
{
    const bool on = iOrderOnlineFuncBtn->isChecked();
    iOrderOnlinePopUpSelectMatrix->setEnabled(on);
    // Without the authority the alert box is left alone: loading has already disabled it, and it
    // has to stay so.
    if (STM_Plist::stm_checkAuthority()) {
        iOrderOnlineShowConnectAlertBtn->setEnabled(on);
    }
}

void STM_NoticeWindow::stm_notifyWarning()
{
    // The dates go at once, whether or not the window is saved.
    if (!iWarningCBtn->isChecked()) {
        // Runs only when the box has just been cleared; ticking it again does not bring the old
        // times back.
        iSTMPlistClass->stm_resetAllWarningLimit_popupTime();
    }
    // The warning tick is one of the two that enable the sound box.
    stm_soundControll();
}

// Closing the window counts as Cancel: edits in the controls are not saved.
void STM_NoticeWindow::windowShouldClose(ui::Window&)
{
    iWindow->endModal(kNoticeClose);
}

// OK and Save both store and write the settings, but only OK closes the window. If saving refuses
// the path, nothing is written and the window stays open for a correction.
void STM_NoticeWindow::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == okButton_.get()) {
        if (stm_saveNoticeSettings()) {
            selected().stm_writePlistData();
            iWindow->endModal(kNoticeOK);
        }
    } else if (&sender == saveButton_.get()) {
        if (stm_saveNoticeSettings()) {
            selected().stm_writePlistData();
        }
    } else if (&sender == closeButton_.get()) {
        iWindow->endModal(kNoticeClose);
    } else if (&sender == iIntervalBtn.get()) {
        // The new interval is held in iInterval and reaches the settings on the next save. If the
        // dialog is cancelled, the same value comes back.
        iInterval = intervalDialog_.stm_setInterval(iInterval, range_);
    } else if (&sender == iQGOpenBtn.get()) {
        stm_openQGuide();
    } else if (&sender == iQGReferBtn.get()) {
        stm_referQGuide();
    }
}

// Only boxes that others depend on are handled. The sound, job end and connect alert boxes have no
// dependents and are simply read on saving.
void STM_NoticeWindow::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == iErrCBtn.get()) {
        stm_soundControll();
    } else if (&sender == iWarningCBtn.get()) {
        stm_notifyWarning();
    } else if (&sender == iMonitorCBtn.get()) {
        stm_monitorControll();
    } else if (&sender == iQGuideCBtn.get()) {
        stm_quickGuideControll();
    } else if (&sender == iOrderOnlineFuncBtn.get()) {
        stm_orderOnlineFunc();
    }
}

void STM_NoticeWindow::popupChose(ui::Popup& sender)
{
    // The popup's items are kept apart from the printer array, so an index without a printer is
    // ignored before selected() could throw on it.
    const int index = sender.selectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= iSTMWindowArray.size()) {
        return;
    }
    // Unsaved edits of the printer before are dropped.
    iMenuID = index;
    // Loading goes through selected(), so iMenuID must be set before this call.
    stm_setNoticeWindowFirstValue();
}

// No other control depends on this choice; saving reads it from the group.
void STM_NoticeWindow::radioChose(ui::RadioGroup&)
{}

// The path is read from the field when it is saved, opened or used as the chooser's starting
// folder, so a commit needs no action.
void STM_NoticeWindow::textCommitted(ui::TextField&)
{}

}  // namespace statora
