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
constexpr double kPanelSpacing = 401;

// The left edge wins over the right one when the window is wider.
double clampedEdge(double position, double length, double low, double span)
{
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
    if (left == kNoStoredPosition && bottom == kNoStoredPosition) {
        return std::nullopt;
    }
    return stm_clampedOrigin({left, bottom}, window, available);
}

gfx::Point stm_shiftedOrigin(gfx::Point origin, int16_t n, gfx::Size window, const gfx::Rect& available)
{
    return stm_clampedOrigin({origin.x + kShiftStep * n, origin.y - kShiftStep * n}, window, available);
}

double stm_flippedY(double y, double frameHeight, double screenHeight)
{
    return screenHeight - y - frameHeight;
}

std::array<gfx::Rect, 2> stm_tab2ButtonPanelFrames(gfx::Point detailsOrigin)
{
    const gfx::Rect left =
        gfx::Rect::make(detailsOrigin.x + kPanelLeft, detailsOrigin.y + kPanelBottom, kPanelWidth, kPanelHeight);
    return {left, gfx::Rect::make(left.origin.x + kPanelSpacing, left.origin.y, kPanelWidth, kPanelHeight)};
}

gfx::Point stm_orderOnlineButtonOrigin(double buttonWidth)
{
    return buttonWidth > 96 ? gfx::Point{496 - buttonWidth, 55} : gfx::Point{400, 60};
}

std::string stm_modelNameText(const uint8_t* lengthPrefixed)
{
    if (lengthPrefixed == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(lengthPrefixed + 1), lengthPrefixed[0]);
}

std::optional<STM_ManualRequest> stm_userGuideRequest(std::string_view folder, std::string_view guideFile,
                                                      std::string_view modelName, std::string_view manualTitle)
{
    STM_ManualRequest request;
    request.path.append(folder).append("/").append(guideFile);
    request.modelName = modelName;
    request.title.append(modelName).append(" (").append(manualTitle).append(")");
    if (request.path.size() > kBufferText || request.title.size() > kBufferText) {
        return std::nullopt;
    }
    return request;
}

}  // namespace statora
