#pragma once
// The simple-status tab (STM_Tab1View) and the compact status view
// (STM_PopupView) as presenters: the printer picture with its options and
// blinking alert overlay, the status icon, the one-line and detailed
// status texts and the manual button. Every text and picture comes from
// the evaluator; the views talk back through two notifications.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/app/stm_tab1_pictures.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace statora {

class STM_Tabrix;

// Posts "stm_showWindow_notify" or "stm_closeStatusWindow_notify" with the
// status window as object.
using STM_ViewNotify = std::function<void(std::string_view name)>;

// Where the user's guide viewer lives, under the root.
inline constexpr const char* kPDFViewerProgram =
    "/Library/Printers/VORNA/ZavadEduzero/Utilities/VORNAPDFViewer.app/Contents/MacOS/VORNAPDFViewer";

// Starts the guide viewer with the path, printer name, title and page as
// its four arguments (never through a shell); false when the viewer is
// not installed as an executable or could not be started.
bool stm_OpenPDFFile(const std::string& path, const std::string& printerName, const std::string& title, int32_t page);

// A manual's title by its key ("MNU001" …): the status list's for models
// of the status list, else the printer data bundle's strings (may be null).
std::string stm_manualTitle(const STM_Tabrix& model, const STM_CheckStatus& evaluator,
                            const platform::locale::LocalizedStrings* modelStrings, std::string_view key);

class STM_Tab1View : platform::ui::Button::Listener {
public:
    // The application's strings and pictures outlive the tab; images may be
    // null (no named pictures).
    STM_Tab1View(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                 platform::ui::BundleImages* images);
    ~STM_Tab1View() override;
    STM_Tab1View(const STM_Tab1View&) = delete;
    STM_Tab1View& operator=(const STM_Tab1View&) = delete;

    // The collaborators outlive the tab. modelStrings are the printer data
    // bundle's (manual titles of models before the status list; may be
    // null); openFile opens an HTML manual with its default application.
    void stm_setInformation(STM_ViewNotify notify, const STM_Tabrix& model, STM_CheckStatus& evaluator,
                            const platform::locale::LocalizedStrings* modelStrings,
                            std::function<bool(const std::string& path)> openFile);
    platform::ui::Layout stm_view();
    void stm_hideTroubleButton() { iTorubleBtn->setHidden(true); }
    void stm_setPrinterAndOptionImage();
    void stm_upDateSTMStatus(bool showManual, std::string_view htmFile, std::string_view fileTitle, int32_t pdfPageNo,
                             std::string_view path);
    void stm_BlinkIcon(int16_t phase);
    // The manual of the status; the alert when it cannot be opened.
    void stm_openTroubleWindow();
    void stm_openDetailsWindow() { iNotify("stm_showWindow_notify"); }
    void stm_closeStatusWindow() { iNotify("stm_closeStatusWindow_notify"); }

    bool troubleButtonShown() const { return troubleShown_; }

private:
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    bool openManual();

    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    platform::ui::BundleImages* images_;
    STM_ViewNotify iNotify;
    const STM_Tabrix* iTabrixClass = nullptr;
    STM_CheckStatus* iCheckStatusClass = nullptr;
    const platform::locale::LocalizedStrings* modelStrings_ = nullptr;
    std::function<bool(const std::string&)> openFile_;
    std::string iHTMFile;
    std::string iFileTitle;
    int32_t iPDFPageNo = 0;
    std::string iPath;
    bool troubleShown_ = false;
    std::unique_ptr<platform::ui::Label> iOutlineMsg;
    std::unique_ptr<platform::ui::Label> iMainMsg;
    // The alert overlay stands over the printer picture in one box.
    std::unique_ptr<platform::ui::Box> picture_;
    std::unique_ptr<platform::ui::ImageView> iPrinterBaseImage;
    std::unique_ptr<platform::ui::ImageView> iPrinterImage;
    std::unique_ptr<platform::ui::ImageView> iStatusIcon;
    std::unique_ptr<platform::ui::Button> iTorubleBtn;
    STM_PrinterView icon_;
};

class STM_PopupView : platform::ui::Button::Listener {
public:
    STM_PopupView(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                  platform::ui::BundleImages* images);
    ~STM_PopupView() override;
    STM_PopupView(const STM_PopupView&) = delete;
    STM_PopupView& operator=(const STM_PopupView&) = delete;

    void stm_setInformation(STM_ViewNotify notify, STM_CheckStatus& evaluator);
    platform::ui::Layout stm_view();
    void stm_upDateSTMStatus();
    void stm_BlinkIcon(int16_t phase);
    void stm_openDetailsWindow() { iNotify("stm_showWindow_notify"); }
    void stm_closeStatusWindow() { iNotify("stm_closeStatusWindow_notify"); }

private:
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;

    STM_ViewNotify iNotify;
    STM_CheckStatus* iCheckStatusClass = nullptr;
    std::unique_ptr<platform::ui::Label> iOutlineMsg;
    std::unique_ptr<platform::ui::ImageView> iStatusIcon;
    std::unique_ptr<platform::ui::Button> iCLoseBtn;
    std::unique_ptr<platform::ui::Button> iDetailsBtn;
    STM_PrinterView icon_;
};

}  // namespace statora
