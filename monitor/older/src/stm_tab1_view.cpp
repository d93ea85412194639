// The older monitor's simple-status tab and its disclosure triangle.

#include "monitor/older/stm_tab1_view.h"

#include <array>
#include <optional>
#include <vector>

#include "monitor/app/stm_menu_bar.h"
#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"

namespace statora3 {

namespace ui = platform::ui;
namespace gfx = platform::gfx;

namespace {

// The least side the printer picture is shown at.
constexpr int kPrinterPictureSide = 100;

// These names are all that iNotify passes on. The receiver of vpw_sendHostBase_notify gets no
// command with it, so the command state has to be in the evaluator before the call.
constexpr const char* kSendHostBaseNotify = "vpw_sendHostBase_notify";
constexpr const char* kCloseDetailsNotify = "stm_closeDetailsWindow_notify";
constexpr const char* kResizeWindowNotify = "vpw_resizeWindow_notify";

constexpr gfx::Color kGrey{0.5, 0.5, 0.5, 1};
constexpr gfx::Color kDarkGrey{0.25, 0.25, 0.25, 1};

// Height of the row with the computer name and the host-based buttons; the
// tab is that much lower on models that never show it.
constexpr float kHostBaseAreaHeight = 28;

// Host-based command states the evaluator hands on.
constexpr int16_t kContinue = 2;
constexpr int16_t kCancel = 3;
constexpr int16_t kRetry = 4;

}  // namespace

// The 12 by 12 canvas holds both triangles that draw makes: one reaches x = 10 and y = 11, the
// other x = 12 and y = 10.
STM_Descrodure::STM_Descrodure(ui::ViewFactory& views) : iView(views.canvasView("triangle", *this)), iColor(kGrey)
{
    iView->setSize(12, 12);
}

void STM_Descrodure::stm_initDesrodure(TabNotify notify)
{
    iNotify = std::move(notify);
    iValue = 1;
    iColor = kGrey;
    iView->setNeedsDisplay();
}

// Sets the state without a notification; only a pointer release sends one. Any value other than 1
// is drawn as the sideways triangle, and the next release turns it into 1.
void STM_Descrodure::stm_setDescrodureValue(int value)
{
    iValue = value;
    iView->setNeedsDisplay();
}

void STM_Descrodure::draw(gfx::Context& context)
{
    gfx::Path path;
    if (iValue == 1) {
        path.moveTo({0, 1});
        path.lineTo({5, 11});
        path.lineTo({10, 1});
    } else {
        path.moveTo({2, 0});
        path.lineTo({12, 5});
        path.lineTo({2, 10});
    }
    path.closeSubpath();
    context.setFillColor(iColor);
    context.fillPath(path);
}

// A press only darkens the triangle. The state changes on release.
void STM_Descrodure::pointerPressed(gfx::Point, ui::Modifiers)
{
    iColor = kDarkGrey;
    iView->setNeedsDisplay();
}

void STM_Descrodure::pointerReleased(gfx::Point, ui::Modifiers)
{
    iColor = kGrey;
    // The value flips before the notification goes out, so a receiver that asks for it already
    // gets the new state.
    iValue = iValue == 1 ? 0 : 1;
    iView->setNeedsDisplay();
    if (iNotify) {
        iNotify(kResizeWindowNotify);
    }
}

STM_Tab1View::STM_Tab1View(ui::ViewFactory& views, const platform::locale::LocalizedStrings* mainStrings,
                           const platform::locale::LocalizedStrings* modelStrings, ui::BundleImages* pictures)
    : iMainStrings(mainStrings), iModelStrings(modelStrings), iPictures(pictures), iShownPictures(pictures),
      iCancelBtn(views.button("cancelHB", *this)), iContinuBtn(views.button("continueHB", *this)),
      iReprintBtn(views.button("retryHB", *this)), iCompName(views.label("computerName")),
      iCompText(views.label("computerNameLabel")), iMainMsg(views.label("mainMessage")),
      iOutlineMsg(views.label("outlineMessage")), iPrinterBaseImage(views.imageView("printerBase")),
      iPrinterImage(views.imageView("printerAlert")), iStatusIcon(views.imageView("statusIcon")),
      iTorubleBtn(views.button("trouble", *this)), iStatusview(views.box("STM_Tab1View", ui::BoxStyle::Plain)),
      iCLoseBtn(views.button("close", *this)), iTroublePopUpBtn(views.popup("troublePopup", *this)),
      iHowToWindowClass(views), iTriangleBtn(views)
{
    // Without a string table the key itself becomes the text, for example "Continue".
    const auto text = [this](std::string_view k) {
        return iMainStrings != nullptr ? iMainStrings->lookup(k) : std::string(k);
    };
    iContinuBtn->setTitle(text("Continue"));
    iReprintBtn->setTitle(text("Retry"));
    iCancelBtn->setTitle(text("Cancel"));
    iCLoseBtn->setTitle(text("Close"));
    iTorubleBtn->setTitle(text("Trouble"));
    iCompText->setText(text("ComputerName"));
    iMainMsg->setWraps(true);
    // The blinking alert picture stood over the printer picture, whose
    // pictures are whole printers here: the window shows one printer, the
    // status's picture.
    iPrinterImage->setHidden(true);
    iPrinterBaseImage->setMinimumSize(kPrinterPictureSide, kPrinterPictureSide);
    // The status icon keeps its own size beside the texts.
    iStatusIcon->setScaling(ui::ImageScaling::None);
    iStatusview->setContent(ui::column(
        {ui::row({ui::LayoutItem(iPrinterBaseImage), ui::LayoutItem(iPrinterImage), ui::LayoutItem(iStatusIcon),
                  ui::column({ui::LayoutItem(iOutlineMsg), ui::LayoutItem(iMainMsg)})}),
         ui::row({ui::LayoutItem(iCompText), ui::LayoutItem(iCompName), ui::Stretch{}, ui::LayoutItem(iContinuBtn),
                  ui::LayoutItem(iReprintBtn), ui::LayoutItem(iCancelBtn)}),
         ui::row({ui::LayoutItem(iTriangleBtn.view()), ui::LayoutItem(iTorubleBtn), ui::LayoutItem(iTroublePopUpBtn),
                  ui::Stretch{}, ui::LayoutItem(iCLoseBtn)})}));
}

STM_Tab1View::~STM_Tab1View() = default;

// Changes the view and its flag together. stm_upDateSTMStatus later works out from the flags
// whether an error button is up, so hiding a button by setHidden alone would leave that answer out
// of date.
void STM_Tab1View::show(ui::View& view, bool& shown, bool visible)
{
    shown = visible;
    view.setHidden(!visible);
}

// Connects the tab to its model and evaluator, and has to run before anything that uses them
// without a test. The host-based kind decides the row of the computer name: kind 2 shows it, kind
// 1 hides the name but keeps the row's height, and the others give up the row and the Cancel
// button.
void STM_Tab1View::stm_setInformation(TabNotify notify, STM_Tabrix& model, STM_CheckStatus& evaluator, uint32_t ioType,
                                      std::string_view printerName, std::string_view dispPrinterName)
{
    iResizeVal = 0;
    iNotify = std::move(notify);
    iTabrixClass = &model;
    iCheckStatusClass = &evaluator;
    mPIOXType = ioType;
    iPrinterName = printerName;
    iDispPrinterName = dispPrinterName;
    iHTMFile.clear();
    stm_hideTroubleButton();
    stm_hideHBButton();
    const int16_t kind = model.stm_IsHostBase();
    if (kind == 2 || kind == 1) {
        iCompName->setHidden(kind == 1);
        iCompText->setHidden(kind == 1);
    } else {
        iResizeVal = kHostBaseAreaHeight;
        // From here on stm_upDateSTMStatus will not show Cancel again, whatever the model
        // supports.
        stm_moveAwayButton(*iCancelBtn);
        iCompName->setHidden(true);
        iCompText->setHidden(true);
    }
    // Hands on iNotify and not notify, which was moved from above.
    iTriangleBtn.stm_initDesrodure(iNotify);
}

// Covers the time until a status arrives. The pictures and the Close button stay as they are; the
// next stm_upDateSTMStatus replaces the texts.
void STM_Tab1View::stm_showConnecting()
{
    stm_hideHBButton();
    stm_hideTroubleButton();
    iOutlineMsg->setText(iMainStrings != nullptr ? iMainStrings->lookup("Connecting") : std::string("Connecting"));
    iMainMsg->setText("");
}

void STM_Tab1View::stm_hideHBButton()
{
    show(*iContinuBtn, iContinuShown, false);
    show(*iReprintBtn, iReprintShown, false);
    show(*iCancelBtn, iCancelShown, false);
}

void STM_Tab1View::stm_hideTroubleButton()
{
    show(*iTorubleBtn, iTroubleBtnShown, false);
    show(*iTroublePopUpBtn, iTroublePopUpShown, false);
}

// Only Cancel has a flag that makes this last. The view is hidden directly, not through show,
// which is right because stm_setInformation has already cleared iCancelShown with
// stm_hideHBButton.
void STM_Tab1View::stm_moveAwayButton(ui::View& control)
{
    if (&control == iCancelBtn.get()) {
        iCancelMovedAway = true;
    }
    control.setHidden(true);
}

// "not" stands for a missing page: it results from a missing string table, a missing key, or an
// entry with that very text. The model has to support the guide as well. iTabrixClass must be set.
bool STM_Tab1View::hasHowToPages() const
{
    std::string_view page = "not";
    if (iModelStrings != nullptr) {
        page = iModelStrings->find("STRN_190_1").value_or("not");
    }
    return page != "not" && iTabrixClass->stm_QuickGuideSupport();
}

// Brings the whole tab in line with the evaluator's present status. The order matters: first the
// buttons are chosen, then the model is told whether an error button is up, then texts and
// pictures follow. Calls before stm_setInformation do nothing.
void STM_Tab1View::stm_upDateSTMStatus(std::string_view htmFile, std::string_view fileTitle, int pdfPageNo,
                                       std::string_view path)
{
    // One test is enough for both pointers, since stm_setInformation sets the evaluator and the
    // model together.
    if (iCheckStatusClass == nullptr) {
        return;
    }
    STM_CheckStatus& check = *iCheckStatusClass;
    STM_Tabrix& model = *iTabrixClass;
    const int16_t kind = model.stm_IsHostBase();
    if (check.stm_StmNoStatus() || check.stm_StmComErr()) {
        stm_hideHBButton();
        stm_hideTroubleButton();
        // Without a status only kind 2 is sure to get its Close button; for other kinds it stays
        // as it was.
        if (kind == 2) {
            show(*iCLoseBtn, iCloseShown, true);
        }
    } else {
        // Models without how-to pages count as having no trouble, so neither trouble control
        // appears.
        const int16_t troubles = hasHowToPages() ? check.vpw_TroubleCount() : 0;
        if (troubles == 1) {
            // With a single trouble there is nothing to choose, so its table is selected now and
            // the plain button can open it at once.
            check.vpw_setTroubleTable(0);
            show(*iTorubleBtn, iTroubleBtnShown, true);
            show(*iTroublePopUpBtn, iTroublePopUpShown, false);
        } else if (troubles > 1) {
            std::vector<std::string> titles;
            check.vpw_TroublePopUpMenuTitle(titles);
            // Item 0 is only the heading "Trouble". Three troubles make four items, and
            // vpw_TroublePopUpBtnAction takes the 1 off again.
            std::vector<ui::MenuItem> items{ui::MenuItem::plain(
                iMainStrings != nullptr ? iMainStrings->lookup("Trouble") : std::string("Trouble"))};
            for (std::string& title : titles) {
                items.push_back(ui::MenuItem::plain(std::move(title)));
            }
            iTroublePopUpBtn->setItems(std::move(items));
            iTroublePopUpBtn->selectIndex(0);
            show(*iTroublePopUpBtn, iTroublePopUpShown, true);
            show(*iTorubleBtn, iTroubleBtnShown, false);
        } else {
            stm_hideTroubleButton();
        }
        // The texts are copied and cut, to 63 characters here and to 255 for the title and the
        // path. Shorter ones stay whole.
        iHTMFile = htmFile.substr(0, 63);
        iFileTitle = fileTitle.substr(0, 255);
        iPDFPageNo = pdfPageNo;
        iPath = path.substr(0, 255);
        // Each update starts with no command button and with Close shown; the branches below
        // depart from that. A button left over from the last status therefore cannot stay.
        stm_hideHBButton();
        show(*iCLoseBtn, iCloseShown, true);
        const int16_t printing = check.stm_IsPrinting();
        // The two kinds test differently: kind 2 offers commands only at printing state 3, kind 1
        // at every state but 1.
        if ((kind == 2 && printing == 3) || (kind == 1 && printing != 1)) {
            if (model.stm_ContinuHB()) {
                // A nonzero answer leaves the decision to the user and swaps Close for Continue.
                // With 0 the continue command goes out without a button.
                if (check.stm_IsSizeBeforeErr() != 0) {
                    show(*iContinuBtn, iContinuShown, true);
                    show(*iCLoseBtn, iCloseShown, false);
                } else {
                    check.vpw_setHBSendCommandStatus(kContinue);
                    if (iNotify) {
                        // This call comes in the middle of the update, so its receiver meets
                        // buttons and texts that are not final yet.
                        iNotify(kSendHostBaseNotify);
                    }
                }
            }
            // Retry does not take Close away, unlike Continue and Cancel. If Retry is the only
            // command, both are shown.
            if (model.stm_DataReprintHB()) {
                show(*iReprintBtn, iReprintShown, true);
            }
            if (model.stm_PrintCancelHB() && !iCancelMovedAway) {
                show(*iCancelBtn, iCancelShown, true);
                show(*iCLoseBtn, iCloseShown, false);
            }
        }
        if (kind == 2) {
            iCompName->setText(check.stm_HBPrintingComputerName());
        }
    }
    // Has to follow the last change of the buttons. On the path without a status all three flags
    // are already false.
    model.stm_setIsShowErrBtn(iContinuShown || iCancelShown || iReprintShown);
    iOutlineMsg->setText(check.stm_OutlineStatus());
    iMainMsg->setText(check.stm_MainStatus());
    setPicture(*iPrinterBaseImage, pictureName(0));
    // The new status's icon at once, not the last one's until the next
    // blink step.
    const char* icon = check.stm_StatusIcon(statora::kStatusIconShownPhase);
    // A status without an icon gives an empty name, not a null pointer.
    iShownPictures.set(*iStatusIcon, icon != nullptr ? icon : "");
}

// Code 12 gives "PICT_12.tif"; a phase without a code gives an empty name.
std::string STM_Tab1View::pictureName(int16_t phase) const
{
    const std::optional<int16_t> code = iCheckStatusClass->alertPicture(phase);
    return code ? "PICT_" + std::to_string(*code) + ".tif" : std::string();
}

void STM_Tab1View::setPicture(ui::ImageView& view, const std::string& name)
{
    iShownPictures.set(view, name);
}

// Runs between status updates and changes only the blinking pictures. The printer picture itself
// is set by stm_upDateSTMStatus, with phase 0.
void STM_Tab1View::vpw_BlinkIcon(int16_t phase)
{
    if (iCheckStatusClass == nullptr) {
        return;
    }
    const char* icon = iCheckStatusClass->stm_StatusIcon(phase);
    iShownPictures.set(*iStatusIcon, icon != nullptr ? icon : "");
    setPicture(*iPrinterImage, pictureName(phase));
}

// The three command buttons end here. The state is stored before the notification, whose receiver
// has to find it. Afterwards the buttons go and Close comes back, so the same command cannot be
// pressed again until an update shows its button anew.
void STM_Tab1View::sendCommand(int16_t status)
{
    iCheckStatusClass->vpw_setHBSendCommandStatus(status);
    if (iNotify) {
        iNotify(kSendHostBaseNotify);
    }
    stm_hideHBButton();
    show(*iCLoseBtn, iCloseShown, true);
}

void STM_Tab1View::stm_dataContinueHB()
{
    sendCommand(kContinue);
}

void STM_Tab1View::stm_dataRetryHB()
{
    sendCommand(kRetry);
}

void STM_Tab1View::stm_printCancelHB()
{
    sendCommand(kCancel);
}

void STM_Tab1View::vpw_closeDetailWindow()
{
    if (iNotify) {
        iNotify(kCloseDetailsNotify);
    }
    // Kind 0 stands in when no model is set, which also keeps the evaluator from being used before
    // stm_setInformation.
    const int16_t kind = iTabrixClass != nullptr ? iTabrixClass->stm_IsHostBase() : 0;
    if (kind == 1 || kind == 2) {
        iCheckStatusClass->stm_resetOutWaringStatus();
    }
}

// Shows the page of the trouble table chosen before: by stm_upDateSTMStatus for a single trouble,
// by the popup for several. Both controls are then disabled until vpw_enableTroubleBtn is called.
void STM_Tab1View::openHowTo()
{
    iHowToWindowClass.vpw_showWindow(iCheckStatusClass->vpw_TroubleTable(), iModelStrings, iPictures, iNotify,
                                     iDispPrinterName);
    iTorubleBtn->setEnabled(false);
    iTroublePopUpBtn->setEnabled(false);
}

void STM_Tab1View::stm_openTroubleWindow()
{
    openHowTo();
}

void STM_Tab1View::vpw_TroublePopUpBtnAction(int selectedIndex)
{
    // Index 0 is the heading and a negative index is no choice, so neither opens anything. Index 2
    // selects table 1.
    if (selectedIndex < 1) {
        return;
    }
    iCheckStatusClass->vpw_setTroubleTable(static_cast<int16_t>(selectedIndex - 1));
    openHowTo();
}

// Undoes what openHowTo disabled. Being enabled is separate from being shown, so a hidden control
// stays hidden.
void STM_Tab1View::vpw_enableTroubleBtn()
{
    iTorubleBtn->setEnabled(true);
    iTroublePopUpBtn->setEnabled(true);
}

void STM_Tab1View::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == iContinuBtn.get()) {
        stm_dataContinueHB();
    } else if (&sender == iReprintBtn.get()) {
        stm_dataRetryHB();
    } else if (&sender == iCancelBtn.get()) {
        stm_printCancelHB();
    } else if (&sender == iCLoseBtn.get()) {
        vpw_closeDetailWindow();
    } else if (&sender == iTorubleBtn.get()) {
        stm_openTroubleWindow();
    }
}

// The popup reports here and not through buttonPressed.
void STM_Tab1View::popupChose(ui::Popup& sender)
{
    vpw_TroublePopUpBtnAction(sender.selectedIndex());
}

}  // namespace statora3
