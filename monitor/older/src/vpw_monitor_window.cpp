// The older monitor's monitoring settings window: loading a printer's
// settings into the table and boxes, the check cells, saving, the model's
// defaults, and the job boxes' alert.

#include "monitor/older/vpw_monitor_window.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_notice_window.h"
#include "platform/core/os_version.h"
#include "platform/locale/string_format.h"
#include "platform/ui/layout.h"

namespace statora3 {

namespace ui = platform::ui;

namespace {

// Edits the monitoring settings of one printer at a time in a modal window. Showing it takes the
// list of printers, and the chosen popup index selects the one whose settings object fills the row
// arrays and check boxes. Table clicks change only the row arrays, and the boxes keep their own
// state, until OK or Save copies both into the settings object and has the printer write them.
// Choosing another printer or closing skips that copy. The popup's titles must therefore stay in
// the same order as the printer list.
constexpr const char* kItemColumn = "Item";
constexpr const char* kNotificationColumn = "Notification";
constexpr const char* kCheckColumn = "CButton";

int16_t state(const ui::CheckBox& box)
{
    return box.isChecked() ? 1 : 0;
}

// A check cell shows a popup default: negative values are mixed where the
// row allows it and on where it does not, as a two-state box takes them.
std::string checkCell(int32_t popupDefault, bool mixedAllowed)
{
    if (popupDefault < 0) {
        return mixedAllowed ? "-1" : "1";
    }
    return popupDefault > 0 ? "1" : "0";
}

// A click moves on, off, mixed where mixed is allowed, else on and off.
int32_t nextCheckState(int32_t popupDefault, bool mixedAllowed)
{
    // The step starts from what the cell shows, not from the stored number. A stored -1 where
    // mixed is not allowed shows as on, so a click gives 0. Where it is allowed, clicks run 1, 0,
    // -1, 1.
    const std::string shown = checkCell(popupDefault, mixedAllowed);
    if (shown == "1") {
        return 0;
    }
    if (shown == "0") {
        return mixedAllowed ? -1 : 1;
    }
    return 1;
}

}  // namespace

VPW_MonitorWindow::VPW_MonitorWindow(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings)
    : strings_(strings), iWindow(views.window("monitor", ui::WindowKind::Normal, *this)),
      iPopup(views.popup("printer", *this)), iPopupTitleText(views.label("printerTitle")),
      iMonitorCBtn(views.checkBox("printMonitor", *this)), iSoundCBtn(views.checkBox("sound", *this)),
      iShowJobCBtn(views.checkBox("showJob", *this)), iJobEndCBtn(views.checkBox("jobEnd", *this)),
      iPopupList(views.tableView("warnings", *this)),
      iJobManagementBox(views.box("jobManagement", ui::BoxStyle::Titled)), okButton_(views.button("ok", *this)),
      saveButton_(views.button("save", *this)), closeButton_(views.button("close", *this)),
      defaultButton_(views.button("default", *this)), alert_(views.alert("guideAlert"))
{
    iWindow->setTitle(strings_.lookup("MonitorSettings"));
    iPopupTitleText->setText(strings_.lookup("Printer"));
    iMonitorCBtn->setTitle(strings_.lookup("PrintMonitor"));
    iSoundCBtn->setTitle(strings_.lookup("Sounds"));
    iShowJobCBtn->setTitle(strings_.lookup("ShowJobInformation"));
    iJobEndCBtn->setTitle(strings_.lookup("JobEnd"));
    iJobManagementBox->setTitle(strings_.lookup("JobManagement"));
    okButton_->setTitle(strings_.lookup("OK"));
    saveButton_->setTitle(strings_.lookup("Save"));
    closeButton_->setTitle(strings_.lookup("Close"));
    defaultButton_->setTitle(strings_.lookup("Default"));

    // The check column comes first, and reloadTable has to build its cells in this same column
    // order.
    ui::TableColumn check{kCheckColumn, ""};
    check.checkBox = true;
    check.width = 24;
    check.resizable = false;
    iPopupList->setColumns({check,
                            {kItemColumn, strings_.lookup(kItemColumn)},
                            {kNotificationColumn, strings_.lookup(kNotificationColumn)}});
    iPopupList->setColumnsMovable(false);
    iPopupList->setSelectionMode(ui::SelectionMode::None);

    iJobManagementBox->setContent(ui::column({ui::LayoutItem(iShowJobCBtn), ui::LayoutItem(iJobEndCBtn)}));
    iWindow->setContent(ui::column({
        ui::row({ui::LayoutItem(iPopupTitleText), ui::LayoutItem(iPopup), ui::Stretch{}}),
        ui::LayoutItem(iPopupList),
        ui::LayoutItem(iMonitorCBtn),
        ui::LayoutItem(iSoundCBtn),
        ui::LayoutItem(iJobManagementBox),
        ui::row({ui::LayoutItem(defaultButton_), ui::Stretch{}, ui::LayoutItem(closeButton_),
                 ui::LayoutItem(saveButton_), ui::LayoutItem(okButton_)}),
    }));
    iWindow->setDefaultButton(okButton_.get());
    iWindow->setCancelButton(closeButton_.get());
}

VPW_MonitorWindow::~VPW_MonitorWindow() = default;

// Blocks until a button or the close control ends the modal run, then returns that code. The
// printers are held by pointer and must outlive the use of this window. An empty list returns the
// close code without showing anything.
int VPW_MonitorWindow::stm_ShowWindow(std::vector<VPW_MonitorPrinter*> windows, ui::NotificationCenter& center)
{
    iSTMWindowArray = std::move(windows);
    if (iSTMWindowArray.empty()) {
        return kMonitorClose;
    }
    // The index is kept from the last showing, when the list may have been longer, so it falls
    // back to the first printer.
    if (iMenuID < 0 || static_cast<size_t>(iMenuID) >= iSTMWindowArray.size()) {
        iMenuID = 0;
    }
    iPopup->selectIndex(iMenuID);
    // The values are loaded before the modal run so that the window opens with the selected
    // printer's settings.
    vpw_setMonitorWindowFirstValue();
    iWindow->center();
    const int code = iWindow->runModal();
    iWindow->hide();
    // Every status window checks its printer at once.
    center.post(statora::kNotifyNtcUpdate, this);
    return code;
}

void VPW_MonitorWindow::stm_addPopupList(const char* displayName)
{
    statora::stm_addPopupTitle(*iPopup, displayName);
}

void VPW_MonitorWindow::stm_removePopupList(const char* displayName)
{
    statora::stm_removePopupTitle(*iPopup, displayName);
}

// A stale index throws from at() instead of reading past the list.
VPW_MonitorPrinter& VPW_MonitorWindow::selected() const
{
    return *iSTMWindowArray.at(static_cast<size_t>(iMenuID));
}

// Reloads everything that depends on the selected printer, overwriting the row arrays and boxes.
// It needs a valid index and must run after each change of it.
void VPW_MonitorWindow::vpw_setMonitorWindowFirstValue()
{
    VPW_MonitorPrinter& window = selected();
    iVPWPlistClass = window.stm_PlistClass();
    iIsOverseas = window.stm_IsOverseas();
    // The row arrays have a fixed size, so the count is limited before it bounds any loop.
    iPopupCount = std::clamp<int32_t>(iVPWPlistClass->vpw_MonitorListCount(), 0, static_cast<int32_t>(kRows));
    iSTRN = "STRN_138_";
    // The first prefix whose entry number 1 exists wins, and otherwise the one set above stays. A
    // lookup that returns its own key counts as not found.
    for (const char* prefix : {"STRN_-1380_", "STRN_202_"}) {
        const std::string key = std::string(prefix) + "1";
        if (strings_.lookup(key) != key) {
            iSTRN = prefix;
            break;
        }
    }
    // Cleared in full, since the former printer may have had more rows than this one.
    iWarningNo.fill(0);
    iPopupDefault.fill(0);
    iIncludingRestrict.fill(0);
    for (int32_t row = 0; row < iPopupCount; ++row) {
        iWarningNo[static_cast<size_t>(row)] = iVPWPlistClass->vpw_SetupListData_WarningNo(row);
        iPopupDefault[static_cast<size_t>(row)] = iVPWPlistClass->vpw_SetupListData_PopupDefault(row);
        iIncludingRestrict[static_cast<size_t>(row)] = iVPWPlistClass->vpw_SetupListData_IncludingRestrict(row);
    }
    reloadTable();

    // Before 10.5 there is no print monitor to switch; from 10.7 on it
    // always runs.
    iMonitorCBtn->setHidden(!platform::core::osAtLeast(10, 5));
    // The newest systems are tested first because they also pass the 10.5 test below.
    if (platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
        iMonitorCBtn->setChecked(false);
        iMonitorCBtn->setEnabled(false);
    } else if (platform::core::osAtLeast(10, 5)) {
        iMonitorCBtn->setChecked(iVPWPlistClass->vpw_MonitorPrintMonitor() != 0);
        iMonitorCBtn->setEnabled(true);
    }
    iSoundCBtn->setChecked(iVPWPlistClass->stm_NoticeSounds() != 0);
    iShowJobCBtn->setChecked(iVPWPlistClass->stm_MonitorShowJobInfo() != 0);
    iJobEndCBtn->setChecked(iVPWPlistClass->stm_NoticeJobEnd() != 0);
    // Hiding a box does not skip it: its value is still loaded above and goes back unchanged on
    // saving.
    iSoundCBtn->setHidden(iIsOverseas);
    const bool jobs = window.stm_isJobControlMode();
    iJobManagementBox->setHidden(!jobs);
    iShowJobCBtn->setHidden(!jobs);
    iJobEndCBtn->setHidden(!jobs);
}

// Gives the text of one cell, or an empty string for an unknown column or a row outside the list.
std::string VPW_MonitorWindow::tableView_objectValueForTableColumn(const std::string& column, int row) const
{
    if (row < 0 || row >= iPopupCount) {
        return {};
    }
    const auto r = static_cast<size_t>(row);
    if (column == kItemColumn) {
        // The label key is the chosen prefix followed by the warning number, such as STRN_138_6
        // for warning 6.
        const std::array<platform::locale::TypedArgument, 2> args{std::string_view(iSTRN), int64_t{iWarningNo[r]}};
        return strings_.lookup(platform::locale::formatTyped("%@%d", args));
    }
    if (column == kNotificationColumn) {
        // Negative, positive and zero defaults take the texts 3, 2 and 1.
        const int32_t text = iPopupDefault[r] < 0 ? 3 : iPopupDefault[r] > 0 ? 2 : 1;
        return strings_.lookup("STRN_143_" + std::to_string(text));
    }
    if (column == kCheckColumn) {
        return checkCell(iPopupDefault[r], iIncludingRestrict[r] == 1);
    }
    return {};
}

// Changes the row array only, so nothing reaches the settings object before a save. Other columns
// are ignored.
void VPW_MonitorWindow::tableView_setObjectValue(int value, const std::string& column, int row)
{
    if (column != kCheckColumn || row < 0 || row >= iPopupCount) {
        return;
    }
    iPopupDefault[static_cast<size_t>(row)] = value;
    reloadTable();
}

void VPW_MonitorWindow::reloadTable()
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        // The whole table is rebuilt from the row arrays, which also refreshes the notification
        // text beside a changed check.
        rows.push_back({tableView_objectValueForTableColumn(kCheckColumn, row),
                        tableView_objectValueForTableColumn(kItemColumn, row),
                        tableView_objectValueForTableColumn(kNotificationColumn, row)});
    }
    iPopupList->setRows(std::move(rows));
}

// Copies rows and boxes into the settings object first and writes last, because the write takes
// what the object holds at that moment.
void VPW_MonitorWindow::saveSettings()
{
    VPW_Plist& settings = *iVPWPlistClass;
    for (int32_t row = 0; row < iPopupCount; ++row) {
        settings.vpw_setSetupListData_PopupDefault(static_cast<int16_t>(iPopupDefault[static_cast<size_t>(row)]), row);
    }
    settings.stm_setNoticeSounds(state(*iSoundCBtn));
    settings.stm_setNoticeJobEnd(state(*iJobEndCBtn));
    settings.vpw_setMonitorShowJobInfo(state(*iShowJobCBtn));
    // Below 10.5 the box is hidden and was never loaded, so its state must not replace the stored
    // mode.
    if (platform::core::osAtLeast(10, 5)) {
        settings.vpw_setMonitorPrintMonitor(state(*iMonitorCBtn));
    }
    selected().stm_writePlistData();
}

void VPW_MonitorWindow::vpw_MonitorWin_ok()
{
    saveSettings();
    iWindow->endModal(kMonitorOK);
}

// Saves without ending the modal run, so the window stays open for further edits.
void VPW_MonitorWindow::vpw_MonitorWin_save()
{
    saveSettings();
}

// Ends the run without copying, which drops edits made since the last save or load.
void VPW_MonitorWindow::vpw_MonitorWin_close()
{
    iWindow->endModal(kMonitorClose);
}

// Puts the default values in the table and turns the sound off, on screen only. The print monitor
// and job boxes keep their state, and a save is still needed to keep the result.
void VPW_MonitorWindow::vpw_MonitorWin_default()
{
    for (int32_t row = 0; row < iPopupCount; ++row) {
        iPopupDefault[static_cast<size_t>(row)] = iVPWPlistClass->vpw_SetupListData_DefaultValue(row);
    }
    iSoundCBtn->setChecked(false);
    reloadTable();
}

void VPW_MonitorWindow::vpw_popupPrinterMenu()
{
    const int index = iPopup->selectedIndex();
    // No selection, or an index without a printer, leaves the current printer and its edits in
    // place.
    if (index < 0 || static_cast<size_t>(index) >= iSTMWindowArray.size()) {
        return;
    }
    // Unsaved edits of the printer before are dropped.
    iMenuID = index;
    vpw_setMonitorWindowFirstValue();
}

void VPW_MonitorWindow::referToGuide(const ui::CheckBox& box)
{
    // Only a box that is now on brings up the alert. Turning it off passes silently.
    if (!box.isChecked()) {
        return;
    }
    ui::AlertContent content;
    content.title = strings_.lookup("Statora3");
    content.message = strings_.lookup("Refer the User Guide");
    content.buttons = {strings_.lookup("Close")};
    alert_->run(content, iWindow.get());
}

void VPW_MonitorWindow::vpw_ShowJobEnd()
{
    referToGuide(*iJobEndCBtn);
}

void VPW_MonitorWindow::vpw_ShowJobInformation()
{
    referToGuide(*iShowJobCBtn);
}

// The close control must end the modal run as the close button does, or stm_ShowWindow would keep
// waiting.
void VPW_MonitorWindow::windowShouldClose(ui::Window&)
{
    vpw_MonitorWin_close();
}

void VPW_MonitorWindow::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == okButton_.get()) {
        vpw_MonitorWin_ok();
    } else if (&sender == saveButton_.get()) {
        vpw_MonitorWin_save();
    } else if (&sender == closeButton_.get()) {
        vpw_MonitorWin_close();
    } else if (&sender == defaultButton_.get()) {
        vpw_MonitorWin_default();
    }
}

// The other boxes need no action here, as their state is read when saving.
void VPW_MonitorWindow::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == iJobEndCBtn.get()) {
        vpw_ShowJobEnd();
    } else if (&sender == iShowJobCBtn.get()) {
        vpw_ShowJobInformation();
    }
}

void VPW_MonitorWindow::popupChose(ui::Popup&)
{
    vpw_popupPrinterMenu();
}

// Row selection is turned off in the constructor, so there is nothing to follow.
void VPW_MonitorWindow::tableSelectionChanged(ui::TableView&)
{}

void VPW_MonitorWindow::tableCheckClicked(ui::TableView&, int row, const std::string& columnId)
{
    // The row is tested before the arrays are read for the next state. The column is tested later,
    // in the setter.
    if (row < 0 || row >= iPopupCount) {
        return;
    }
    const auto r = static_cast<size_t>(row);
    tableView_setObjectValue(nextCheckState(iPopupDefault[r], iIncludingRestrict[r] == 1), columnId, row);
}

}  // namespace statora3
