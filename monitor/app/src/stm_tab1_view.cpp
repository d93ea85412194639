// The simple-status tab and the compact status view.

#include "monitor/app/stm_tab1_view.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_window_front.h"
#include "monitor/status/stm_check_status2.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/core/root.h"
#include "platform/events/launch.h"
#include "platform/ui/alert.h"
#include "platform/ui/box_placing.h"
#include "platform/ui/bundle_images.h"

namespace statora {

namespace ui = platform::ui;

namespace {

// Shows a printer's state in two forms, a full tab and a compact popup, both reading an evaluator
// that they do not own. stm_setInformation must come first, since the update and blink methods use
// its stored pointers unchecked. An update sets the texts and pictures for a new status, and the
// blink step then changes only the icon and, on the tab, the alert picture. The tab's button opens
// the manual named by the last update that had a valid status.
constexpr int kStatusListVersion = 5;
constexpr int kStatusIconSide = 32;

}  // namespace

// True means that the viewer program started, not that it could show the file. The arguments are
// positional, with the page number last.
bool stm_OpenPDFFile(const std::string& path, const std::string& printerName, const std::string& title, int32_t page)
{
    return platform::events::startProgram(platform::core::path(kPDFViewerProgram),
                                          {path, printerName, title, std::to_string(page)}) == 0;
}

std::string stm_manualTitle(const STM_Tabrix& model, const STM_CheckStatus& evaluator,
                            const platform::locale::LocalizedStrings* modelStrings, std::string_view key)
{
    if (model.stm_VPWVersion() == kStatusListVersion) {
        // Titles for this version come from the evaluator's own list. An evaluator of another
        // class makes the cast null, and the title is then empty.
        const auto* listed = dynamic_cast<const STM_CheckStatus2*>(&evaluator);
        return listed != nullptr ? listed->stm_GetManualTitle(key).value_or("") : std::string();
    }
    return modelStrings != nullptr ? modelStrings->lookup(key) : std::string();
}

// icon_ holds on to *iStatusIcon, so the class must declare iStatusIcon before it; members are
// built in declaration order.
STM_Tab1View::STM_Tab1View(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                           ui::BundleImages* images)
    : views_(views), strings_(strings), images_(images), iOutlineMsg(views.label("outlineMessage")),
      iMainMsg(views.label("mainMessage")), picture_(views.box("printerPicture", ui::BoxStyle::Plain)),
      iPrinterBaseImage(views.imageView("printerBase")), iPrinterImage(views.imageView("printerAlert")),
      iStatusIcon(views.imageView("statusIcon")), iTorubleBtn(views.button("troubleButton", *this)),
      icon_(*iStatusIcon, images)
{
    iMainMsg->setWraps(true);
    constexpr platform::gfx::Size kSide{kPrinterPictureSide, kPrinterPictureSide};
    if (ui::BoxPlacing* placing = ui::boxPlacing(*picture_)) {
        const platform::gfx::Rect whole{{0, 0}, kSide};
        // Both pictures fill the same square, which keeps the alert layers in register with the
        // printer beneath them.
        placing->setPlacedContent(kSide, kSide, {{iPrinterBaseImage.get(), whole}, {iPrinterImage.get(), whole}});
    }
    // The icon keeps its own size beside the texts, and its room when
    // there is none.
    iStatusIcon->setScaling(ui::ImageScaling::None);
    iStatusIcon->setMinimumSize(kStatusIconSide, kStatusIconSide);
}

STM_Tab1View::~STM_Tab1View() = default;

// Keeps the addresses of the model, evaluator and model strings, so they must live until the next
// call or the end of the view.
void STM_Tab1View::stm_setInformation(STM_ViewNotify notify, const STM_Tabrix& model, STM_CheckStatus& evaluator,
                                      const platform::locale::LocalizedStrings* modelStrings,
                                      std::function<bool(const std::string&)> openFile)
{
    iNotify = std::move(notify);
    iTabrixClass = &model;
    iCheckStatusClass = &evaluator;
    modelStrings_ = modelStrings;
    openFile_ = std::move(openFile);
    if (model.stm_PDFVewerSupport()) {
        iTorubleBtn->setTitle(strings_.lookup("PDF_Button"));
    }
    // Forgets the previous printer's manual and hides the button until a status update asks for
    // it.
    iHTMFile.clear();
    iFileTitle.clear();
    stm_hideTroubleButton();
    troubleShown_ = false;
}

ui::Layout STM_Tab1View::stm_view()
{
    return ui::column({ui::row({ui::aligned(picture_, ui::Align::Leading), ui::gap(12),
                                ui::column({ui::row({iStatusIcon, iOutlineMsg, ui::stretch()}), iMainMsg,
                                            ui::stretch()})}),
                       ui::stretch(), ui::row({ui::stretch(), iTorubleBtn})});
}

void STM_Tab1View::stm_setPrinterAndOptionImage()
{
    iPrinterBaseImage->setImage(stm_composePictures(stm_printerPicturePaths(*iCheckStatusClass)));
}

// Without a valid status the button disappears and the manual's details keep their old values. The
// texts, pictures and icon are refreshed in either case.
void STM_Tab1View::stm_upDateSTMStatus(bool showManual, std::string_view htmFile, std::string_view fileTitle,
                                       int32_t pdfPageNo, std::string_view path)
{
    STM_CheckStatus& evaluator = *iCheckStatusClass;
    if (evaluator.stm_StmNoStatus() || evaluator.stm_StmComErr()) {
        troubleShown_ = false;
    } else {
        troubleShown_ = showManual;
        iHTMFile = htmFile;
        // The title and page number serve only the PDF viewer, so other models leave them unset.
        if (iTabrixClass->stm_PDFVewerSupport()) {
            iFileTitle = fileTitle;
            iPDFPageNo = pdfPageNo;
        }
        iPath = path;
    }
    iTorubleBtn->setHidden(!troubleShown_);
    iOutlineMsg->setText(evaluator.stm_OutlineStatus().value_or(""));
    iMainMsg->setText(evaluator.stm_MainStatus());
    stm_setPrinterAndOptionImage();
    // The new status's icon at once, not the last one's until the next
    // blink step.
    icon_.stm_setIconImg(evaluator.stm_StatusIcon(kStatusIconShownPhase).c_str());
}

// Replaces just the icon and the alert picture; the base picture is left alone. With 2 alerts,
// phase 0 shows an empty alert picture and phase 1 shows layer 1.
void STM_Tab1View::stm_BlinkIcon(int16_t phase)
{
    STM_CheckStatus& evaluator = *iCheckStatusClass;
    icon_.stm_setIconImg(evaluator.stm_StatusIcon(phase).c_str());
    std::vector<std::string> layers;
    for (const int16_t layer : stm_alertLayers(evaluator.stm_AlertIDCount(), phase)) {
        layers.push_back(evaluator.stm_PrinterImg(layer));
    }
    iPrinterImage->setImage(stm_composePictures(layers));
}

// Returns whether the manual was opened. Models without PDF support go through the caller's
// openFile_, and a missing callback counts as failure.
bool STM_Tab1View::openManual()
{
    const std::string path = iPath + "/" + iHTMFile;
    if (!iTabrixClass->stm_PDFVewerSupport()) {
        return openFile_ && openFile_(path);
    }
    const std::string modelName = stm_modelNameText(iTabrixClass->stm_PrinterName());
    const std::string manualTitle = stm_manualTitle(*iTabrixClass, *iCheckStatusClass, modelStrings_, iFileTitle);
    const auto request = stm_userGuideRequest(iPath, iHTMFile, modelName, manualTitle);
    std::error_code error;
    // The error argument keeps the file check from throwing, so an unreadable path ends as a plain
    // false. The request is tested first because it may be empty.
    if (!request || !std::filesystem::is_regular_file(request->path, error)) {
        return false;
    }
    return stm_OpenPDFFile(request->path, request->modelName, request->title, iPDFPageNo);
}

// The alert appears only when opening failed, and its answer is not used. cancelButton counts from
// 0, so 1 is the Cancel button.
void STM_Tab1View::stm_openTroubleWindow()
{
    if (openManual()) {
        return;
    }
    const auto alert = views_.alert("ManualError");
    alert->run({.style = ui::AlertStyle::Warning,
                .title = strings_.lookup(iTabrixClass->stm_PDFVewerSupport() ? "UsersGuide" : "Troubleshooting"),
                .message = strings_.lookup("IncorrectPath"),
                .buttons = {strings_.lookup("OK"), strings_.lookup("Cancel")},
                .cancelButton = 1});
}

void STM_Tab1View::buttonPressed(ui::Button& sender, ui::Modifiers /*modifiers*/)
{
    if (&sender == iTorubleBtn.get()) {
        stm_openTroubleWindow();
    }
}

// The strings are needed only here for the button titles and are not kept, unlike in the tab.
STM_PopupView::STM_PopupView(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                             ui::BundleImages* images)
    : iOutlineMsg(views.label("popupOutlineMessage")), iStatusIcon(views.imageView("popupStatusIcon")),
      iCLoseBtn(views.button("popupClose", *this)), iDetailsBtn(views.button("popupDetails", *this)),
      icon_(*iStatusIcon, images)
{
    iCLoseBtn->setTitle(strings.lookup("Close"));
    iDetailsBtn->setTitle(strings.lookup("Details"));
}

STM_PopupView::~STM_PopupView() = default;

// The evaluator is stored by address and must outlive the popup's updates and blink steps.
void STM_PopupView::stm_setInformation(STM_ViewNotify notify, STM_CheckStatus& evaluator)
{
    iNotify = std::move(notify);
    iCheckStatusClass = &evaluator;
}

ui::Layout STM_PopupView::stm_view()
{
    return ui::column({ui::row({iStatusIcon, iOutlineMsg}), ui::row({ui::stretch(), iCLoseBtn, iDetailsBtn})});
}

// Uses the phase in which the icon is shown, so a new status never begins on a blank blink step.
void STM_PopupView::stm_upDateSTMStatus()
{
    iCLoseBtn->setHidden(false);
    iOutlineMsg->setText(iCheckStatusClass->stm_OutlineStatus().value_or(""));
    icon_.stm_setIconImg(iCheckStatusClass->stm_StatusIcon(kStatusIconShownPhase).c_str());
}

void STM_PopupView::stm_BlinkIcon(int16_t phase)
{
    icon_.stm_setIconImg(iCheckStatusClass->stm_StatusIcon(phase).c_str());
}

void STM_PopupView::buttonPressed(ui::Button& sender, ui::Modifiers /*modifiers*/)
{
    if (&sender == iCLoseBtn.get()) {
        stm_closeStatusWindow();
    } else if (&sender == iDetailsBtn.get()) {
        stm_openDetailsWindow();
    }
}

}  // namespace statora
