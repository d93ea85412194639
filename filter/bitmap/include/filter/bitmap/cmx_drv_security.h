#pragma once
// The mark drawer the bitmap-to-library path calls for stamp marks, the
// header and footer and the trust pattern; the security-marks subsystem
// provides the real one.

#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"

namespace platform::gfx {
class Context;
}

namespace filter::bitmap {

// The stamp record.
struct _UserStampInfo {
    int16_t markNumber = 0;
    int16_t type = 0;
    char text[256] = {};
    int16_t fontID = 0;
    char fontName[64] = {};
    float fontSize = 0;  // points
    uint8_t frameStyle = 0;
    uint8_t circleStyle = 0;
    uint8_t underline = 0;
    int16_t colour = 0;
    int16_t density = 0;
    int16_t angle = 0;                 // degrees
    float x = 0, y = 0, w = 0, h = 0;  // points
    char fileName[256] = {};
};

struct StampColour {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

class Security {
public:
    virtual ~Security() = default;
    virtual void setSecurityMode(int16_t mode) = 0;
    // The trust pattern record (header, palette, 1-bit rows): 0, or non-zero
    // when the printer has none.
    virtual int getTrustPattern(std::vector<uint8_t>* pattern) = 0;
    virtual void setUserStampInfo(_UserStampInfo* record) = 0;
    virtual void createStampInfo(_UserStampInfo* record, int16_t markNumber, const platform::gfx::Rect& frame) = 0;
    virtual void colorSelect(StampColour* colour) = 0;
    // The text's bounds at scale: 0, or non-zero when it cannot be measured.
    virtual int getCTFontStringFrameRect(const _UserStampInfo* record, platform::gfx::Rect* bounds, float scale) = 0;
    virtual void drawTextCTFont(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y,
                                int kind) = 0;
    virtual void drawStyleFrame(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) = 0;
    virtual void drawStyleCircle(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) = 0;
    virtual void drawWaterMark(platform::gfx::Context& ctx, const platform::gfx::Rect& frame,
                               const platform::gfx::Rect& rect) = 0;
    virtual void drawHeader(platform::gfx::Context& ctx, const platform::gfx::Rect& rect) = 0;
};

}  // namespace filter::bitmap
