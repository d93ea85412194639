// The window-facing rules of a status window: places and manuals.

#include "monitor/app/stm_window_front.h"

#include <algorithm>

namespace statora {

namespace gfx = platform::gfx;

namespace {

constexpr double kShiftStep = 20;
constexpr size_t kBufferText = 255;
constexpr double kPanelWidth = 22;
constexpr double kPanelHeight = 58;
constexpr double kPanelLeft = 37;
constexpr double kPanelBottom = 177;
// Measured from left edge to left edge, not as the gap between the panels, so the second panel
// starts at 37 + 401 = 438.
constexpr double kPanelSpacing = 401;

// The left edge wins over the right one when the window is wider.
double clampedEdge(double position, double length, double low, double span)
{
    // The order of min and max decides which edge wins. With low 0 and span 1000, a 300 wide
    // window asked for at 900 is pulled back to 700. One 1200 wide gives min(position, -200), and
    // the outer max brings it back to 0.
    return std::max(low, std::min(position, low + span - length));
}

}  // namespace

gfx::Point stm_clampedOrigin(gfx::Point origin, gfx::Size window, const gfx::Rect& available)
{
    const double x = clampedEdge(origin.x, window.width, available.minX(), available.size.width);
    // y-up: the top edge wins, so the title bar stays reachable.
    const double y = std::min(std::max(origin.y, available.minY()), available.maxY() - window.height);
    return {x, y};
}

std::optional<gfx::Point> stm_storedDetailsOrigin(float left, float bottom, gfx::Size window,
                                                  const gfx::Rect& available)
{
    // Both values must equal the marker to count as nothing stored. If only one does, the pair is
    // still taken as a position and clamped into the area.
    if (left == kNoStoredPosition && bottom == kNoStoredPosition) {
        return std::nullopt;
    }
    return stm_clampedOrigin({left, bottom}, window, available);
}

gfx::Point stm_shiftedOrigin(gfx::Point origin, int16_t n, gfx::Size window, const gfx::Rect& available)
{
    // With y pointing up, subtracting moves the window down: n = 2 goes 40 right and 40 down, and
    // a negative n goes up and left. The clamp stops the shift at the edges of the available area.
    return stm_clampedOrigin({origin.x + kShiftStep * n, origin.y - kShiftStep * n}, window, available);
}

std::array<gfx::Rect, 2> stm_tab2ButtonPanelFrames()
{
    const gfx::Rect left = gfx::Rect::make(kPanelLeft, kPanelBottom, kPanelWidth, kPanelHeight);
    return {left, gfx::Rect::make(left.origin.x + kPanelSpacing, left.origin.y, kPanelWidth, kPanelHeight)};
}

gfx::Point stm_orderOnlineButtonOrigin(double buttonWidth)
{
    // A button wider than 96 keeps its right edge at 496, so a width of 120 starts at 376. Up to
    // and including 96 it keeps the fixed left edge of 400 and sits 5 higher.
    return buttonWidth > 96 ? gfx::Point{496 - buttonWidth, 55} : gfx::Point{400, 60};
}

std::string stm_modelNameText(const uint8_t* lengthPrefixed)
{
    if (lengthPrefixed == nullptr) {
        return {};
    }
    // The first byte is the length, so the text is at most 255 bytes and needs no terminator. The
    // caller must supply at least that many bytes after it; a length of 0 gives an empty string.
    return std::string(reinterpret_cast<const char*>(lengthPrefixed + 1), lengthPrefixed[0]);
}

std::optional<STM_ManualRequest> stm_userGuideRequest(std::string_view folder, std::string_view guideFile,
                                                      std::string_view modelName, std::string_view manualTitle)
{
    STM_ManualRequest request;
    request.path.append(folder).append("/").append(guideFile);
    request.modelName = modelName;
    request.title.append(modelName).append(" (").append(manualTitle).append(")");
    // Checked on the assembled strings, so the slash, the space and the brackets count too. 255
    // bytes pass and 256 refuse the whole request, rather than cutting a path or title short.
    if (request.path.size() > kBufferText || request.title.size() > kBufferText) {
        return std::nullopt;
    }
    return request;
}

void STM_WindowFront::stm_showWindow()
{
    // Has to run before showDetails(): it returns early for a visible window, so showing first
    // would skip the placement.
    stm_ShowDetailWindow();
    views_.setFrontProcess();
    views_.showDetails();
}

void STM_WindowFront::stm_showWindowAndStaus()
{
    host_.tabChanged();
    // Only a window that is still hidden has its tabs and box hidden, and this must be asked
    // before stm_showWindow() makes it visible.
    if (!views_.detailsVisible()) {
        views_.hideTabsAndBox();
    }
    stm_showWindow();
    host_.pollNow();
}

void STM_WindowFront::stm_ShowDetailWindow()
{
    // A window already on screen stays where it is, and the popup decision below is not taken
    // again.
    if (views_.detailsVisible()) {
        return;
    }
    if (const auto origin = stm_storedDetailsOrigin(host_.storedLeft(), host_.storedBottom(), views_.detailsSize(),
                                                    views_.availableArea())) {
        views_.placeDetails(*origin);
    } else {
        views_.centreDetails();
    }
    stm_removeTab3ViewItem();
    const int16_t tab = host_.settingsTab();
    if (host_.statusAvailable() && (tab == 2 || tab == 3)) {
        host_.popupDecision();
    }
}

void STM_WindowFront::stm_showStatusWindow()
{
    if (views_.statusVisible()) {
        return;
    }
    host_.refreshPopupView();
    views_.setFrontProcess();
    views_.showStatus(host_.statusWindowTitle());
}

void STM_WindowFront::stm_closeDetailsWindow()
{
    if (model_.replacementParts) {
        views_.hidePageButtons();
    }
    views_.hideDetails();
}

void STM_WindowFront::stm_terminateWindow()
{
    views_.hideDetails();
    if (views_.statusVisible()) {
        views_.hideStatus();
    }
    if (model_.orderOnline) {
        views_.closeOrderWindow();
    }
    views_.closeEndJobWindow();
}

void STM_WindowFront::stm_shiftWindow(int16_t n)
{
    views_.placeDetails(stm_shiftedOrigin(views_.detailsOrigin(), n, views_.detailsSize(), views_.availableArea()));
}

void STM_WindowFront::stm_removeTab3ViewItem()
{
    // Job modes 0 and 4 are, in terms of stm_getJobMode, no job support at all or the reserve bit
    // alone; mode 5 keeps the item. The count of 3 guards against removing an item again on later
    // calls, as this runs each time the hidden window is prepared.
    if ((model_.jobMode == 0 || model_.jobMode == 4) && views_.tabItemCount() == 3) {
        views_.removeJobsTabItem();
    }
}

bool STM_WindowFront::stm_SameSTMWindow(int32_t ioType, const char* queue, const char* /*entity*/) const
{
    // The null test must come first, because comparing a string with a null pointer is undefined.
    // The entity takes no part in the match.
    return queue != nullptr && model_.queue == queue && ioType == model_.ioType;
}

void STM_WindowFront::windowKeyChanged()
{
    if (model_.replacementParts) {
        stm_SetTab2Button();
    }
}

void STM_WindowFront::stm_initTab2Button()
{
    views_.placeButtonPanels(stm_tab2ButtonPanelFrames());
}

void STM_WindowFront::tabSelected(int16_t item)
{
    if (item == 2 && model_.replacementPage) {
        host_.showPartPageOfStatus();
    }
    if (model_.replacementParts) {
        stm_SetTab2Button();
    }
    if (model_.orderOnline) {
        stm_SetOrderOnlineButton();
    }
    tabs_.stm_setTabInfo(item);
}

void STM_WindowFront::stm_SetTab2Button()
{
    // Being the key window is one of the conditions, which is why windowKeyChanged() calls this as
    // well as tabSelected().
    if (host_.statusAvailable() && views_.detailsKey() && views_.selectedTabItem() == 2) {
        views_.showPageButtons(host_.pageIndicator());
    } else {
        views_.hidePageButtons();
    }
}

void STM_WindowFront::turnPage(bool next)
{
    // The page must be turned before the indicator and the current page are read, or the buttons
    // would describe the page just left.
    host_.turnPage(next);
    views_.showPageButtons(host_.pageIndicator());
    if (model_.orderOnline) {
        stm_orderOnlineBtnCtr();
    }
}

void STM_WindowFront::stm_orderOnlineBtnCtr()
{
    views_.showOrderButton(host_.orderOnlineOnPage(host_.currentPage()));
}

void STM_WindowFront::stm_SetOrderOnlineButton()
{
    // Unlike the page buttons, the order button does not depend on the window being key.
    if (host_.statusAvailable() && views_.selectedTabItem() == 2) {
        stm_orderOnlineBtnCtr();
    } else {
        views_.showOrderButton(false);
    }
}

void STM_WindowFront::stm_writePlistData()
{
    // After a general error the stored settings, including the window position, are left as they
    // were.
    if (iGeneralErrorCode == 0) {
        host_.writeSettings(views_.detailsOrigin());
    }
}

}  // namespace statora
