#pragma once
// The page security-mark pass of the two vector devices: the stamp mark and
// the six header and footer positions of a logical page, each drawn by the
// job's mark drawer into a bitmap of the mark's own size and handed to the
// device's transfer at the device position the pass works out; the trust
// pattern handed to the device's trust operations; and the rules by which
// startPage and endPage run it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "filter/pagelang/cg_rect.h"
#include "filter/security/mark_drawer.h"
#include "filter/security/mark_transfer.h"
#include "platform/gfx/geometry.h"

class GfxState;
namespace platform::gfx {
class Context;
}
namespace filter::job {
class GlobalVPParams;
class PageController;
}  // namespace filter::job

namespace filter::pagedev {

// Makes the job's mark drawer (the devices make a Security without one).
using MarkDrawerMaker =
    std::function<std::unique_ptr<filter::security::MarkDrawer>(filter::job::GlobalVPParams& params)>;

// Pass modes.
inline constexpr int16_t kMarkPassStamp = 1;
inline constexpr int16_t kMarkPassHeader = 2;
inline constexpr int16_t kMarkPassTrust = 3;

// A stamp covering many rows goes to the printer in strips of this many.
inline constexpr int32_t kMarkStripRows = 256;
// The most bytes a mark's bitmap takes: the part of a larger mark on the
// page is drawn and sent in strips of whole rows.
inline constexpr size_t kMarkBitmapBytes = size_t{16} << 20;

// Raster operations of pattern P, source S and destination D: the page
// language's write functions and the library's logical functions alike.
inline constexpr uint16_t kRopPattern = 0xF0;     // P: the fill pattern
inline constexpr uint16_t kRopPatternAnd = 0xA0;  // P and D: aligned with the content
inline constexpr uint16_t kRopSource = 0xCC;      // S: tiles and marks
inline constexpr uint16_t kRopSourceAnd = 0x88;   // S and D: aligned tiles
inline constexpr uint16_t kRopMark = 0xB8;        // a stamp without alpha
inline constexpr uint16_t kRopDefault = 0xA8;     // (P or S) and D
// The write function kind of images and marks.
inline constexpr long kMarkFunction = 5;
// The mono print mode that prints black or white only.
inline constexpr int kThresholdMonoMode = 1;

// A rectangle's side in whole dots: truncated, a negative one 0.
int32_t markSide(double v);

// What a vector device's page pass draws: every stamp type, the headers,
// and the trust pattern by the road the job and the pattern give over the
// sheet side of width x height dots (a generated tint block too).
filter::security::MarkRoads pagePassRoads(const filter::job::GlobalVPParams& params, bool pageLanguage, int32_t width,
                                          int32_t height);

// What the pass calls of its device.
class MarkPassDevice {
public:
    virtual ~MarkPassDevice() = default;
    // Clips the device to the page rectangle: 1 when a clip was pushed that
    // popSecurityClip takes off again, else 0.
    virtual int doSecurityClip() = 0;
    virtual void popSecurityClip() = 0;
    // The mark at (x, y) in w x h dots, by the device's alpha or no-alpha
    // transfer; kind is the pass mode.
    virtual void transferMark(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x, int y,
                              int16_t kind) = 0;
    // The trust pattern on the current sheet side.
    virtual void drawTrustPattern(GfxState* state) = 0;
};

// The device's state the pass reads, in device dots.
struct MarkPassPage {
    CGRect pageRect{};  // the logical page
    // The header frame's left, top, right and bottom in x, y, width, height.
    platform::gfx::Rect headerFrame{};
    int32_t pageRotate = 0;  // the document page's Rotate
    int32_t pageWidth = 0;   // the sheet side
    int32_t pageHeight = 0;
};

class PageMarkPass {
public:
    // Every reference outlives the pass.
    PageMarkPass(MarkPassDevice& device, filter::security::MarkDrawer& drawer, filter::job::GlobalVPParams& params)
        : device_(device), drawer_(drawer), params_(params)
    {}

    // One mark of the current page: mode 1 the stamp, 2 the header or footer
    // position (0 to 5), 3 the trust pattern; any other mode nothing.
    void run(const MarkPassPage& page, GfxState* state, int16_t mode, int16_t position);

    // The header frame of the current logical page: its N-up frame bounds
    // inset by the frame gap.
    platform::gfx::Rect headerFrame() const;
    // Whether the stamp goes on this logical page (the only-one rules; the
    // host-based skip-blank rule when hostRule).
    bool stampOnPage(const filter::job::PageController* controller, int pageNumber, bool hostRule) const;
    // The stamp (the only-one rules; the host-based skip-blank rule when
    // hostRule) and the six header positions of the logical page ending,
    // each drawn by draw(mode, position), on models whose support mode's low
    // byte is not 0. The header frame is set in *headerFrame first.
    void endOfPage(const filter::job::PageController* controller, int pageNumber, bool hostRule,
                   platform::gfx::Rect* headerFrame, const std::function<void(int16_t, int16_t)>& draw);
    // Whether the trust pattern goes under the content of the page starting
    // (which opens a side, or a booklet side), or over that of the side
    // ending; the device's road must be drawn by the page pass.
    bool trustUnderPage(bool opensSide) const;
    bool trustOverSide() const;

private:
    using Buffers = std::vector<std::vector<uint8_t>>;
    // A mark bitmap; its pixel buffer goes back to the pass's spares when
    // it ends.
    struct Made {
        explicit Made(Buffers& spares);
        Made(const Made&) = delete;
        Made& operator=(const Made&) = delete;
        Made& operator=(Made&&) noexcept;
        ~Made();
        Buffers* spares;
        std::vector<uint8_t> pixels;
        std::unique_ptr<platform::gfx::Context> context;
        int32_t width = 0;
        int32_t height = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    // A mark drawn in its own space: y up from its bottom edge, its
    // bitmap's size as the pass makes it.
    using MarkDrawing = std::function<void(platform::gfx::Context&)>;
    // Where a mark goes: width x height dots, its top-left corner at (x, y)
    // on the sheet.
    struct MarkPlace {
        int64_t x = 0;
        int64_t y = 0;
        double width = 0;
        double height = 0;
    };

    void stamp(const MarkPassPage& page, GfxState* state);
    void header(const MarkPassPage& page, GfxState* state, int16_t position);
    // B0: the rectangle's size and place through the page matrix, the N-up
    // cell's offset added.
    struct Placed {
        double x = 0, y = 0, w = 0, h = 0;
        int32_t xi = 0, yi = 0;
    };
    Placed place(const MarkPassPage& page, const double ctm[6], const platform::gfx::Rect& r) const;
    bool bitmap(Made& made, double width, double height);
    // The part of the mark on the page rectangle, drawn into bitmaps of at
    // most stripRows rows each (0: of at most kMarkBitmapBytes) and handed
    // to the device in mode; nothing off the page is drawn or sent, so a
    // mark larger than the sheet costs no more than the sheet.
    void lay(const MarkPassPage& page, GfxState* state, int16_t mode, const MarkPlace& at, int32_t stripRows,
             const MarkDrawing& draw);
    void turnedMark(const MarkPassPage& page, GfxState* state, const double ctm[6], const platform::gfx::Rect& r,
                    int angle, bool centred);
    void upright(const MarkPassPage& page, GfxState* state, const double ctm[6], const platform::gfx::Rect& r);
    void userText(const MarkPassPage& page, GfxState* state, const double ctm[6], _UserStampInfo& record);
    void presetText(const MarkPassPage& page, GfxState* state);
    void tiledTextStamp(const MarkPassPage& page, GfxState* state, const double ctm[6], const _UserStampInfo& record);
    void adjustTextStamp();
    void hand(GfxState* state, const Made& made, int16_t mode);

    MarkPassDevice& device_;
    filter::security::MarkDrawer& drawer_;
    filter::job::GlobalVPParams& params_;
    // Pixel buffers of ended marks, kept from page to page: a fresh buffer
    // the size of a stamp costs its page faults on every page.
    Buffers spares_;
};

// On a booklet, the side begun by the next page is a blank first side.
bool bookletBlankSide(const filter::job::GlobalVPParams& params, const filter::job::PageController* controller,
                      int32_t sidesInUnit);

}  // namespace filter::pagedev
