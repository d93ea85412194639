#pragma once
// The window-facing rules of a status window without views: where the
// details window, its page-button panels and its order-online button go,
// and the user's guide the window opens. Positions are in the screen's
// y-up points, as the settings keep the details window's bottom-left
// origin; a toolkit with top-down screens flips them once (stm_flippedY).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The y of a frame's origin on the other side of the flip between y-up and
// top-down coordinates of a screen of the given height (the same both ways).
double stm_flippedY(double y, double frameHeight, double screenHeight);

// The two page-button panels beside the details window: 22 × 58 points,
// the left one at (x + 37, y + 177) of the window's origin, the right one
// 401 points further right.
std::array<platform::gfx::Rect, 2> stm_tab2ButtonPanelFrames(platform::gfx::Point detailsOrigin);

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

}  // namespace statora
