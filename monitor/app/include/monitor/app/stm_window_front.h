#pragma once
// The window-facing rules of a status window without views: where the
// details window, its page-button panels and its order-online button go,
// and the user's guide the window opens. Positions are in the screen's
// y-up points, as the settings keep the details window's bottom-left
// origin; the window geometry of the user-interface layer takes them so.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "monitor/app/stm_tab_control.h"
#include "platform/gfx/geometry.h"

namespace statora {

// Both stored coordinates at this value: no position stored.
inline constexpr float kNoStoredPosition = -999.0f;

// A window origin brought into the available area so that the whole window
// shows there; a window larger than the area keeps its left and top edges
// in it, so that its title bar can be reached.
platform::gfx::Point stm_clampedOrigin(platform::gfx::Point origin, platform::gfx::Size window,
                                       const platform::gfx::Rect& available);

// The details window's stored origin, kept on the screen; nullopt when none
// is stored (the window is centred).
std::optional<platform::gfx::Point> stm_storedDetailsOrigin(float left, float bottom, platform::gfx::Size window,
                                                            const platform::gfx::Rect& available);

// stm_shiftWindow: 20 × n points right and 20 × n points down, kept on the
// screen.
platform::gfx::Point stm_shiftedOrigin(platform::gfx::Point origin, int16_t n, platform::gfx::Size window,
                                       const platform::gfx::Rect& available);

// The two page buttons' overlays in the details window: 22 × 58 points,
// the left one at (37, 177) from the window's bottom-left corner, the right
// one 401 points further right. They move with the window.
std::array<platform::gfx::Rect, 2> stm_tab2ButtonPanelFrames();

// The order-online button's origin in the details window's content view:
// right-aligned at 496 when wider than 96 points.
platform::gfx::Point stm_orderOnlineButtonOrigin(double buttonWidth);

// The model holder's length-prefixed model name as text (nullptr: empty).
std::string stm_modelNameText(const uint8_t* lengthPrefixed);

// What the viewer is started with for a manual.
struct STM_ManualRequest {
    std::string path;
    std::string modelName;
    std::string title;
    int32_t page = 1;
};

// The user's guide: the folder, "/" and the guide's file; the title is the
// model name, " (", the manual's title and ")". nullopt when the path or the
// title does not fit its 256-byte buffer (255 bytes and the terminator).
std::optional<STM_ManualRequest> stm_userGuideRequest(std::string_view folder, std::string_view guideFile,
                                                      std::string_view modelName, std::string_view manualTitle);

// The details and simple status windows as the front end drives them.
class STM_FrontViews {
public:
    virtual ~STM_FrontViews() = default;
    virtual bool detailsVisible() const = 0;
    virtual bool detailsKey() const = 0;
    virtual bool statusVisible() const = 0;
    virtual platform::gfx::Point detailsOrigin() const = 0;
    virtual platform::gfx::Size detailsSize() const = 0;
    // The screen's area for windows (without menu bar and dock).
    virtual platform::gfx::Rect availableArea() const = 0;
    virtual void placeDetails(platform::gfx::Point origin) = 0;
    virtual void centreDetails() = 0;
    // Key and front.
    virtual void showDetails() = 0;
    virtual void hideDetails() = 0;
    virtual void showStatus(const std::string& title) = 0;
    virtual void hideStatus() = 0;
    // Neither the tabs nor the no-status box, until the next poll.
    virtual void hideTabsAndBox() = 0;
    virtual void setFrontProcess() = 0;
    virtual int16_t tabItemCount() const = 0;
    virtual void removeJobsTabItem() = 0;
    // 1 to 3 for the tab item selected.
    virtual int16_t selectedTabItem() const = 0;
    // The page buttons' overlays at their places in the details window.
    virtual void placeButtonPanels(const std::array<platform::gfx::Rect, 2>& frames) = 0;
    // The page buttons in their panels, titled; or out of them.
    virtual void showPageButtons(const std::string& title) = 0;
    virtual void hidePageButtons() = 0;
    virtual void showOrderButton(bool shown) = 0;
    virtual void closeOrderWindow() = 0;
    // The one end-of-job window, when there is one and it shows.
    virtual void closeEndJobWindow() = 0;
};

// What the front end asks of the rest of the window.
class STM_FrontHost {
public:
    virtual ~STM_FrontHost() = default;
    virtual bool statusAvailable() const = 0;
    virtual void popupDecision() = 0;
    // The views are refreshed at the next status poll; a poll at once.
    virtual void tabChanged() = 0;
    virtual void pollNow() = 0;
    virtual void refreshPopupView() = 0;
    virtual std::string statusWindowTitle() const = 0;
    // The settings' tab and the details window's stored origin.
    virtual int16_t settingsTab() const = 0;
    virtual float storedLeft() const = 0;
    virtual float storedBottom() const = 0;
    // The consumables tab: the page of the part the status is about shown
    // (when there is one), a page turned, its "n/m" and its current page.
    virtual void showPartPageOfStatus() = 0;
    virtual void turnPage(bool next) = 0;
    virtual std::string pageIndicator() const = 0;
    virtual int16_t currentPage() const = 0;
    // Whether the consumables page offers ordering online.
    virtual bool orderOnlineOnPage(int16_t page) const = 0;
    // The jobs tab's columns and the details window's origin into the
    // settings, then the settings written.
    virtual void writeSettings(platform::gfx::Point detailsOrigin) = 0;
};

// What of the model and the launch the front end needs.
struct STM_FrontModel {
    int32_t ioType = 0;
    int32_t jobMode = 0;
    std::string queue;
    bool replacementParts = false;
    bool replacementPage = false;
    bool orderOnline = false;
};

// The window-facing half of the status window controller: showing and
// closing its windows, the tabs' selection, the consumables tab's page
// buttons and the order-online button, and the settings written at the end.
class STM_WindowFront {
public:
    // Everything given outlives the front end.
    STM_WindowFront(STM_FrontViews& views, STM_FrontHost& host, STM_TabControl& tabs, STM_FrontModel model)
        : views_(views), host_(host), tabs_(tabs), model_(std::move(model))
    {}

    void stm_showWindow();
    void stm_showWindowAndStaus();
    void stm_ShowDetailWindow();
    void stm_showStatusWindow();
    void stm_closeStatusWindow() { views_.hideStatus(); }
    void stm_closeDetailsWindow();
    void stm_terminateWindow();
    void stm_shiftWindow(int16_t n);
    void stm_removeTab3ViewItem();
    // The queue and the I/O type; the entity name is not compared.
    bool stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const;

    // The window became or stopped being key.
    void windowKeyChanged();
    void stm_initTab2Button();

    // The tab item "1" to "3" was selected.
    void tabSelected(int16_t item);
    void stm_SetTab2Button();
    void stm_PrevPageTab2View() { turnPage(false); }
    void stm_NextPageTab2View() { turnPage(true); }
    void stm_orderOnlineBtnCtr();
    void stm_SetOrderOnlineButton();

    // After a failed set-up nothing is written.
    void stm_setGeneralError() { iGeneralErrorCode = 1; }
    void stm_writePlistData();

private:
    void turnPage(bool next);

    STM_FrontViews& views_;
    STM_FrontHost& host_;
    STM_TabControl& tabs_;
    STM_FrontModel model_;
    int16_t iGeneralErrorCode = 0;
};

}  // namespace statora
