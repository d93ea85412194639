// The order-online window and the toner-collection guidance panel.

#include "monitor/app/stm_order_online_window.h"

#include "platform/ui/layout.h"

namespace statora {

namespace ui = platform::ui;

namespace {

// Drives two windows that lead to web pages: one for ordering supplies, with a list of part names
// and numbers, and one with toner-collection guidance. stm_setinfomation must run first, because
// later steps use the settings, main window and notification centre that it stores by pointer. An
// order press goes through a modal warning unless the stored setting skips it, then picks a site
// key and opens the address through the helper that the guidance panel shares. Both classes tell
// their buttons apart by comparing pointers.
constexpr const char* kPartsName = "partsName";
constexpr const char* kPartsNumber = "partsNumber";

// Opens the site key's address; a key without one opens nothing.
void openSite(const STM_URLManager& urls, const STM_OpenAddress& open, std::string_view key,
              std::string_view printerName)
{
    const std::optional<std::string> address = urls.makeURL(key, printerName);
    // Two silent refusals: makeURL gives no address, or the address fails stm_IsOpenableAddress.
    // In both cases open is not called and nothing is reported.
    if (address && stm_IsOpenableAddress(*address)) {
        open(*address);
    }
}

}  // namespace

STM_OrderOnlineWindow::STM_OrderOnlineWindow(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                                             STM_URLManager urls, STM_OpenAddress open)
    : strings_(strings), urls_(std::move(urls)), open_(std::move(open)),
      iOrderOnlineWindow(views.window("order", ui::WindowKind::Normal, *this)),
      iOutlineTextField(views.label("outline")), iItemListTableView(views.tableView("items", *this)),
      iIsPopupOrderWindowCheckBox(views.checkBox("popupOrder", *this)),
      orderButton_(views.button("orderOnline", *this)), partsButton_(views.button("showParts", *this)),
      closeButton_(views.button("closeOrder", *this)),
      iWarningWindow(views.window("connectWarning", ui::WindowKind::Normal, *this)),
      warningText_(views.label("warningText")), iIsPopupWarningWindowCheckBox(views.checkBox("connectAlert", *this)),
      acceptButton_(views.button("accept", *this)), cancelButton_(views.button("cancelConnect", *this))
{
    iOrderOnlineWindow->setTitle(strings_.lookup("OrderOnline"));
    iOutlineTextField->setWraps(true);
    iItemListTableView->setColumns({ui::TableColumn{kPartsName, strings_.lookup("PartsName")},
                                    ui::TableColumn{kPartsNumber, strings_.lookup("PartsNumber")}});
    iItemListTableView->setSelectionMode(ui::SelectionMode::None);
    iIsPopupOrderWindowCheckBox->setTitle(strings_.lookup("PopupOrderWindow"));
    orderButton_->setTitle(strings_.lookup("OrderOnlineButton"));
    partsButton_->setTitle(strings_.lookup("ShowParts"));
    closeButton_->setTitle(strings_.lookup("Close"));
    iOrderOnlineWindow->setContent(ui::column({
        ui::LayoutItem(iOutlineTextField),
        ui::LayoutItem(iItemListTableView),
        ui::LayoutItem(iIsPopupOrderWindowCheckBox),
        ui::row(
            {ui::LayoutItem(partsButton_), ui::Stretch{}, ui::LayoutItem(closeButton_), ui::LayoutItem(orderButton_)}),
    }));
    iOrderOnlineWindow->setDefaultButton(orderButton_.get());

    warningText_->setWraps(true);
    warningText_->setText(strings_.lookup("ConnectWarning"));
    iIsPopupWarningWindowCheckBox->setTitle(strings_.lookup("ConnectWarningOff"));
    acceptButton_->setTitle(strings_.lookup("OK"));
    cancelButton_->setTitle(strings_.lookup("Cancel"));
    iWarningWindow->setContent(ui::column({
        ui::LayoutItem(warningText_),
        ui::LayoutItem(iIsPopupWarningWindowCheckBox),
        ui::row({ui::Stretch{}, ui::LayoutItem(cancelButton_), ui::LayoutItem(acceptButton_)}),
    }));
    iWarningWindow->setDefaultButton(acceptButton_.get());
    iWarningWindow->setCancelButton(cancelButton_.get());
}

STM_OrderOnlineWindow::~STM_OrderOnlineWindow() = default;

// Gathers what the window needs for one printer and fills the table. The sender, settings and
// centre are kept as plain pointers, so they must outlive their use here. Call it before
// initWithPrinterName or a button press, which use iPlistClass without a null test.
void STM_OrderOnlineWindow::stm_setinfomation(STM_MenuWindow& window, const STM_Tabrix& tabrix,
                                              const STM_ZRKStatus& status, const PartNumber& partNumber,
                                              STM_Plist& settings, ui::NotificationCenter& center)
{
    iMainWindowSender = &window;
    iPlistClass = &settings;
    iCenter = &center;
    orderOnline_ = tabrix.stm_OrderOnline();
    const uint8_t* name = tabrix.stm_PrinterName();
    // The printer name is length-prefixed: byte 0 is the count and the text starts at byte 1, so
    // the bytes 3, 'A', 'B', 'C' give "ABC".
    modelName_.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    STM_OrderModel model;
    model.colourPrinter = tabrix.stm_ColorPrinter();
    model.colourModel = status.stm_ColorModel();
    model.photoconductor = tabrix.stm_PhotoconductorSupport();
    model.multiPhotoconductor = tabrix.stm_MultiPhotoconductorSupport();
    model.statusList = tabrix.stm_VPWVersion() == 5;
    iOrderPartsCountOfDispArray = stm_OrderItems(model, partNumber);
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        rows.push_back({objectValue(kPartsName, row), objectValue(kPartsNumber, row)});
    }
    iItemListTableView->setRows(std::move(rows));
}

// Puts the printer name into the outline text and brings both check boxes in line with the stored
// settings. The warning's box matters even when the warning is skipped, because accepting writes
// its state back.
void STM_OrderOnlineWindow::initWithPrinterName(const char* printerName)
{
    std::string text = strings_.lookup("OrderOnlineOutline");
    // Replaces the first "^0" mark: "Order for ^0" with the name "X1" becomes "Order for X1". A
    // null name removes the mark, and a text without one is used as it is.
    if (const size_t mark = text.find("^0"); mark != std::string::npos) {
        text.replace(mark, 2, printerName == nullptr ? "" : printerName);
    }
    iOutlineTextField->setText(text);
    iIsPopupOrderWindowCheckBox->setChecked(iPlistClass->stm_OrderOnline_PopupAtOneParts() != 0);
    iIsPopupWarningWindowCheckBox->setChecked(iPlistClass->stm_OrderOnline_ConnectAlert() != 0);
}

// Supplies the text of one cell. A row out of range or an unknown column gives an empty string;
// the name is looked up by the item's key, while the part number is shown untranslated.
std::string STM_OrderOnlineWindow::objectValue(std::string_view column, int row) const
{
    if (row < 0 || row >= numberOfRowsInTableView()) {
        return {};
    }
    const STM_OrderItem& item = iOrderPartsCountOfDispArray[static_cast<size_t>(row)];
    if (column == kPartsName) {
        return strings_.lookup(item.key);
    }
    if (column == kPartsNumber) {
        return item.partNumber;
    }
    return {};
}

void STM_OrderOnlineWindow::showOrderWindow()
{
    if (!iOrderOnlineWindow->isVisible()) {
        showOrderWindow_Action();
    }
}

void STM_OrderOnlineWindow::showOrderWindow_Action()
{
    iIsPopupOrderWindowCheckBox->setChecked(iPlistClass->stm_OrderOnline_PopupAtOneParts() != 0);
    iOrderOnlineWindow->show();
}

void STM_OrderOnlineWindow::closeOrderWindow()
{
    if (iOrderOnlineWindow->isVisible()) {
        iOrderOnlineWindow->hide();
    }
}

// Turns the popup off in both the box and the settings; changing one without the other would leave
// them disagreeing until the next showing.
void STM_OrderOnlineWindow::resetPopupBehavior()
{
    iIsPopupOrderWindowCheckBox->setChecked(false);
    iPlistClass->stm_setOrderOnline_PopupAtOneParts(0);
}

// A nonzero ConnectAlert means the warning is to be skipped, so the site opens at once. Otherwise
// the warning runs as a modal window and its buttons do the work: accept stores the choice and
// opens the site, cancel just ends the modal run.
void STM_OrderOnlineWindow::stm_orderOnline()
{
    if (iPlistClass->stm_OrderOnline_ConnectAlert() != 0) {
        stm_acceptConnectingWeb();
        return;
    }
    // Without the right to store the setting the box is disabled, so the user cannot tick a
    // choice.
    if (!STM_Plist::stm_checkAuthority()) {
        iIsPopupWarningWindowCheckBox->setEnabled(false);
    }
    // The setting is 0 here, so this clears a tick left over from a warning that was cancelled.
    iIsPopupWarningWindowCheckBox->setChecked(iPlistClass->stm_OrderOnline_ConnectAlert() != 0);
    iWarningWindow->center();
    iWarningWindow->runModal();
    iWarningWindow->hide();
}

// Reached by the accept button and also directly from stm_orderOnline. On the direct path no
// warning was shown, so the box must already match the setting, or the store below would change
// it.
void STM_OrderOnlineWindow::stm_acceptConnectingWeb()
{
    iWarningWindow->hide();
    iWarningWindow->endModal(0);
    iPlistClass->stm_setOrderOnline_ConnectAlert(iIsPopupWarningWindowCheckBox->isChecked() ? 1 : 0);
    // Models of the information service order at the printer's own address.
    if (orderOnline_ == 2) {
        openSite(urls_, open_, "GoVorna", modelName_);
    } else {
        openSite(urls_, open_, "OrderOnline", "");
    }
}

void STM_OrderOnlineWindow::stm_cancelConnectingWeb()
{
    iWarningWindow->hide();
    iWarningWindow->endModal(0);
}

void STM_OrderOnlineWindow::stm_showPartsWindow()
{
    // Tab first, notification second, so that whoever handles the notification finds the new tab
    // already set.
    iMainWindowSender->stm_setTabInfo(2);
    iCenter->post(kNotifyShowWindow, iMainWindowSender);
}

// Closing the warning counts as cancel, because the modal run started by stm_orderOnline has to be
// ended too; hiding the window alone would not end it.
void STM_OrderOnlineWindow::windowShouldClose(ui::Window& sender)
{
    if (&sender == iWarningWindow.get()) {
        stm_cancelConnectingWeb();
    } else {
        closeOrderWindow();
    }
}

void STM_OrderOnlineWindow::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == orderButton_.get()) {
        stm_orderOnline();
    } else if (&sender == acceptButton_.get()) {
        stm_acceptConnectingWeb();
    } else if (&sender == cancelButton_.get()) {
        stm_cancelConnectingWeb();
    } else if (&sender == closeButton_.get()) {
        iOrderOnlineWindow->hide();
    } else if (&sender == partsButton_.get()) {
        stm_showPartsWindow();
    }
}

void STM_OrderOnlineWindow::checkBoxToggled(ui::CheckBox& sender)
{
    // The warning's box is stored only when the user accepts.
    if (&sender == iIsPopupOrderWindowCheckBox.get()) {
        iPlistClass->stm_setOrderOnline_PopupAtOneParts(sender.isChecked() ? 1 : 0);
    }
}

void STM_OrderOnlineWindow::tableSelectionChanged(ui::TableView&)
{}

STM_TonerCollectGuidancePanel::STM_TonerCollectGuidancePanel(ui::ViewFactory& views,
                                                             const platform::locale::LocalizedStrings& strings,
                                                             STM_URLManager urls, STM_OpenAddress open)
    : urls_(std::move(urls)), open_(std::move(open)),
      iTonerCollectGuidancePanel(views.window("tonerGuidance", ui::WindowKind::Utility, *this)),
      text_(views.label("guidanceText")), guidanceButton_(views.button("showGuidance", *this)),
      closeButton_(views.button("closePanel", *this))
{
    iTonerCollectGuidancePanel->setTitle(strings.lookup("TonerCollectGuidance"));
    text_->setWraps(true);
    text_->setText(strings.lookup("TonerCollectGuidanceText"));
    guidanceButton_->setTitle(strings.lookup("TonerCollectGuidanceButton"));
    closeButton_->setTitle(strings.lookup("Close"));
    iTonerCollectGuidancePanel->setContent(ui::column({
        ui::LayoutItem(text_),
        ui::row({ui::Stretch{}, ui::LayoutItem(closeButton_), ui::LayoutItem(guidanceButton_)}),
    }));
}

STM_TonerCollectGuidancePanel::~STM_TonerCollectGuidancePanel() = default;

void STM_TonerCollectGuidancePanel::showPanel()
{
    iTonerCollectGuidancePanel->show();
}

void STM_TonerCollectGuidancePanel::windowShouldClose(ui::Window&)
{
    iTonerCollectGuidancePanel->hide();
}

void STM_TonerCollectGuidancePanel::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == guidanceButton_.get()) {
        openSite(urls_, open_, "TonerCollectGuidance", "");
    }
    // Runs for both buttons: the guidance button opens the site and then closes the panel, the
    // close button just closes it.
    iTonerCollectGuidancePanel->hide();
}

}  // namespace statora
