#pragma once
// What the output devices ask of the job's mark drawer: the pre-flight that
// settles every chosen mark before the job's first byte, the trust pattern
// it loaded, and the stamp and header drawing the page passes call. The
// devices hold a drawer through this interface, so that tests can give them
// a recording one.

#include <cstdint>

#include "common/mark_records.h"
#include "common/tint_block_data.h"
#include "platform/gfx/geometry.h"

namespace platform::gfx {
class Context;
}

namespace filter::security {

// How a device puts the trust pattern on paper.
enum class TrustRoad : uint8_t {
    None,       // it cannot
    BandLayer,  // the rendering library lays the one-bit pattern into every band
};

// What a device can put on paper; the pre-flight refuses a chosen mark
// beyond it.
struct MarkRoads {
    // Bit n set: the device places and draws stamp type n.
    uint16_t stampTypes = 0;
    bool headers = false;
    TrustRoad trust = TrustRoad::None;
    // The form the trust pattern is loaded in: 0 unpacked, 5 as stored.
    int32_t trustForm = 0;
    // The device's page pass draws a generated tint block (models with
    // support bit 4), made in trustForm.
    bool tintBlock = false;
};

struct StampColour {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

class MarkDrawer {
public:
    virtual ~MarkDrawer() = default;

    // Resolves every mark the job asks for against the model and the
    // device's roads. True when each can be printed; otherwise false after
    // one "ERROR:" line on standard error naming the option, and the job
    // must end without sending anything.
    virtual bool preflight(const MarkRoads& roads) = 0;
    // The trust pattern the pre-flight loaded and checked for the device's
    // road; null when no trust mark is printed. The drawer keeps it.
    virtual const TintBlockDataImage* trustPattern() const = 0;

    virtual void setSecurityMode(int16_t mode) = 0;
    // The rectangle (device dots) a single second-generation text stamp is
    // fitted into.
    virtual void setAdjustStampTextRect(const platform::gfx::Rect& rect) = 0;
    // Fills the record from the job's stamp settings.
    virtual void setUserStampInfo(_UserStampInfo* record) = 0;
    // Fills the record with the preset text stamp markNo fitted to half of
    // pageRect: 0, or the fitting's failure.
    virtual int createStampInfo(_UserStampInfo* record, int32_t markNo, const platform::gfx::Rect& pageRect) = 0;
    virtual void colorSelect(StampColour* colour) = 0;
    // The text's frame at fontSize / scale: 0, or non-zero when it cannot
    // be measured.
    virtual int getCTFontStringFrameRect(const _UserStampInfo* record, platform::gfx::Rect* frame, float scale) = 0;
    virtual void drawTextCTFont(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y,
                                int kind) = 0;
    virtual void drawStyleFrame(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) = 0;
    virtual void drawStyleCircle(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) = 0;
    virtual void drawWaterMark(platform::gfx::Context& ctx, const platform::gfx::Rect& frame,
                               const platform::gfx::Rect& rect) = 0;
    virtual void drawHeader(platform::gfx::Context& ctx, const platform::gfx::Rect& rect) = 0;
};

}  // namespace filter::security
