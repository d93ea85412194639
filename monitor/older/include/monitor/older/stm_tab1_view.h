#pragma once
// The older monitor's simple-status tab: the printer picture, the status
// icon and texts, the host-based Continue, Retry and Cancel buttons, the
// trouble button or popup that opens the how-to window, and the disclosure
// triangle that opens and closes the lower part of the status window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/older/shown_pictures.h"
#include "monitor/older/vpw_how_to_window.h"
#include "platform/gfx/graphics_state.h"
#include "platform/ui/view_factory.h"

namespace platform::locale {
class LocalizedStrings;
}
namespace platform::ui {
class BundleImages;
}

namespace statora3 {

class STM_CheckStatus;
class STM_Tabrix;

// Posts one of the tab's notifications with its status window as object.
using TabNotify = std::function<void(std::string_view name)>;

// A painted disclosure triangle: pointing down while open (value 1), right
// while closed (0). It toggles when the left button is released.
class STM_Descrodure : public platform::ui::CanvasView::Listener {
public:
    explicit STM_Descrodure(platform::ui::ViewFactory& views);
    STM_Descrodure(const STM_Descrodure&) = delete;
    STM_Descrodure& operator=(const STM_Descrodure&) = delete;

    // Open and grey; `notify` hears "vpw_resizeWindow_notify".
    void stm_initDesrodure(TabNotify notify);
    int stm_descrodureValue() const { return iValue; }
    void stm_setDescrodureValue(int value);
    platform::ui::CanvasView& view() { return *iView; }
    const platform::gfx::Color& colour() const { return iColor; }

    void draw(platform::gfx::Context& context) override;
    void pointerPressed(platform::gfx::Point point, platform::ui::Modifiers modifiers) override;
    void pointerDragged(platform::gfx::Point, platform::ui::Modifiers) override {}
    void pointerReleased(platform::gfx::Point point, platform::ui::Modifiers modifiers) override;
    void rotated(double, platform::ui::Modifiers) override {}
    void magnified(double) override {}
    void gestureEnded() override {}

private:
    std::unique_ptr<platform::ui::CanvasView> iView;
    int iValue = 1;
    platform::gfx::Color iColor;
    TabNotify iNotify;
};

class STM_Tab1View : platform::ui::Button::Listener, platform::ui::Popup::Listener {
public:
    // The application's strings, the model bundle's strings and pictures;
    // any may be null and must outlive the view.
    STM_Tab1View(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings* mainStrings,
                 const platform::locale::LocalizedStrings* modelStrings, platform::ui::BundleImages* pictures);
    ~STM_Tab1View() override;
    STM_Tab1View(const STM_Tab1View&) = delete;
    STM_Tab1View& operator=(const STM_Tab1View&) = delete;

    // The collaborators outlive the view; `notify` posts with the status
    // window as object.
    void stm_setInformation(TabNotify notify, STM_Tabrix& model, STM_CheckStatus& evaluator, uint32_t ioType,
                            std::string_view printerName, std::string_view dispPrinterName);
    platform::ui::Box& stm_view() { return *iStatusview; }
    // Refreshes from the evaluator's last check; the manual's file, title,
    // page and folder are kept for the trouble window.
    void stm_upDateSTMStatus(std::string_view htmFile, std::string_view fileTitle, int pdfPageNo,
                             std::string_view path);
    void vpw_BlinkIcon(int16_t phase);
    // Before the first status: "Connecting…" and no buttons.
    void stm_showConnecting();
    int vpw_ArrowBtn() const { return iTriangleBtn.stm_descrodureValue(); }
    void vpw_setArrowBtnState(int value) { iTriangleBtn.stm_setDescrodureValue(value); }
    // The height the host-based area takes; 0 for host-based models.
    float vpw_resizeVal() const { return iResizeVal; }
    platform::ui::Window& stm_isHowToWindow() { return iHowToWindowClass.stm_isWindow(); }

    void stm_dataContinueHB();
    void stm_dataRetryHB();
    void stm_printCancelHB();
    void stm_openTroubleWindow();
    void vpw_TroublePopUpBtnAction(int selectedIndex);
    void vpw_closeDetailWindow();
    // After the how-to window closed.
    void vpw_enableTroubleBtn();
    void stm_hideHBButton();
    void stm_hideTroubleButton();
    // Takes a control out of the tab for good.
    void stm_moveAwayButton(platform::ui::View& control);

    STM_Descrodure& triangle() { return iTriangleBtn; }
    bool continueShown() const { return iContinuShown; }
    bool retryShown() const { return iReprintShown; }
    bool cancelShown() const { return iCancelShown; }
    bool closeShown() const { return iCloseShown; }
    bool troubleButtonShown() const { return iTroubleBtnShown; }
    bool troublePopupShown() const { return iTroublePopUpShown; }

private:
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void popupChose(platform::ui::Popup& sender) override;
    void show(platform::ui::View& view, bool& shown, bool visible);
    void sendCommand(int16_t status);
    void openHowTo();
    bool hasHowToPages() const;
    std::string pictureName(int16_t phase) const;
    void setPicture(platform::ui::ImageView& view, const std::string& name);

    const platform::locale::LocalizedStrings* iMainStrings;
    const platform::locale::LocalizedStrings* iModelStrings;
    platform::ui::BundleImages* iPictures;
    ShownPictures iShownPictures;
    STM_CheckStatus* iCheckStatusClass = nullptr;
    STM_Tabrix* iTabrixClass = nullptr;
    TabNotify iNotify;
    std::string iHTMFile;
    std::string iFileTitle;
    int iPDFPageNo = 0;
    std::string iPath;
    float iResizeVal = 0;
    uint32_t mPIOXType = 0;
    std::string iPrinterName;
    std::string iDispPrinterName;

    std::unique_ptr<platform::ui::Button> iCancelBtn;
    std::unique_ptr<platform::ui::Button> iContinuBtn;
    std::unique_ptr<platform::ui::Button> iReprintBtn;
    std::unique_ptr<platform::ui::Label> iCompName;
    std::unique_ptr<platform::ui::Label> iCompText;
    std::unique_ptr<platform::ui::Label> iMainMsg;
    std::unique_ptr<platform::ui::Label> iOutlineMsg;
    std::unique_ptr<platform::ui::ImageView> iPrinterBaseImage;
    std::unique_ptr<platform::ui::ImageView> iPrinterImage;
    std::unique_ptr<platform::ui::ImageView> iStatusIcon;
    std::unique_ptr<platform::ui::Button> iTorubleBtn;
    std::unique_ptr<platform::ui::Box> iStatusview;
    std::unique_ptr<platform::ui::Button> iCLoseBtn;
    std::unique_ptr<platform::ui::Popup> iTroublePopUpBtn;
    VPW_HowToWindow iHowToWindowClass;
    STM_Descrodure iTriangleBtn;
    bool iContinuShown = false;
    bool iReprintShown = false;
    bool iCancelShown = false;
    bool iCloseShown = false;
    bool iTroubleBtnShown = false;
    bool iTroublePopUpShown = false;
    bool iCancelMovedAway = false;
};

}  // namespace statora3
