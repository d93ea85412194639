#pragma once
// What the output devices ask of the job's mark drawer: the pre-flight that
// settles every chosen mark before the job's first byte, the trust pattern
// it loaded, and the stamp and header drawing the page passes call. The
// devices hold a drawer through this interface, so that tests can give them
// a recording one.

#include <cstdint>
#include <optional>

#include "common/mark_records.h"
#include "common/tint_block_data.h"
#include "platform/gfx/geometry.h"

namespace platform::gfx {
class Context;
}

namespace filter::security {

// How a device puts the trust pattern on paper.
enum class TrustRoad : uint8_t {
    None,         // it cannot
    BandLayer,    // the rendering library lays the one-bit pattern into every band
    Watermark,    // the page set-up registers the one-bit pattern and the printer fills every page ("awmG")
    FillPattern,  // the page pass fills the sheet side with the one-bit pattern
    IndexTiles,   // the page pass tiles the sheet side with index-colour images
    ImageTiles,   // the page pass tiles it with images: RGB in colour, gray or one-bit in mono
};

// A vector device's trust roads: the road a pattern takes follows from the
// device, the job and the pattern's depth (trustRoadOf, trust_roads.h).
struct PagePassTrust {
    bool pageLanguage = false;  // the page-language device; else the rendering-library device
    bool colour = false;        // the job prints in colour
    int32_t support = 0;        // the model's trust-mark support mode
    // The device's page set-up is the page language's, which can register
    // the pattern for every page.
    bool watermarkSetUp = false;
    // The bitmap road: it expands index patterns (1 to 8 bits) through
    // their palette into gray or RGB tiles.
    bool expandsIndex = false;
    // The rendering-library device's library lays a one-bit pattern into
    // its bands.
    bool bandLayer = false;
    // The sheet side in dots, which tiles and fills cover.
    int32_t areaWidth = 0;
    int32_t areaHeight = 0;
};

// Stamp types 1 to 8, each as a bit of MarkRoads::stampTypes.
inline constexpr uint16_t kEveryStampType = 0x1FE;

// What a device can put on paper; the pre-flight refuses a chosen mark
// beyond it.
struct MarkRoads {
    // Bit n set: the device places and draws stamp type n.
    uint16_t stampTypes = 0;
    bool headers = false;
    // The road of a device whose road does not depend on the pattern (with
    // pagePass, the sheet it covers).
    TrustRoad trust = TrustRoad::None;
    // The form the trust pattern is loaded in: 0 unpacked, 5 as stored.
    int32_t trustForm = 0;
    // The device's page pass draws a generated tint block (models with
    // support bit 4), made in trustForm.
    bool tintBlock = false;
    // A vector device, whose road does.
    std::optional<PagePassTrust> pagePass = std::nullopt;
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
    // The road the pre-flight settled for it (None without one), and the
    // form its data is held in: 0 rows, 5 the page language's coded rows
    // (made once by the pre-flight where the road sends that form).
    virtual TrustRoad trustRoad() const = 0;
    virtual int32_t trustPatternForm() const = 0;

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
    // Writes the text of header item 2 to 6 into the record's stampText.
    virtual void getHeaderInfo(_UserStampInfo* record, int16_t item) = 0;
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
