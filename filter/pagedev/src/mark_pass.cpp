// The page security-mark pass of the vector devices.

#include "filter/pagedev/mark_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "filter/interp/gfx_state.h"
#include "filter/job/frame_margin.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/pagedev/image_render.h"
#include "filter/params/bounded.h"
#include "filter/security/security.h"
#include "filter/security/trust_roads.h"
#include "platform/base/saturate.h"
#include "platform/gfx/context.h"

namespace filter::pagedev {
namespace {

using filter::security::Security;
using platform::base::truncSaturated;
using platform::gfx::Rect;

// Compared with the job's stamp type cut to 16 bits. A value not listed here, such as 2, reaches
// the default case in stamp() and is drawn as preset text.
enum StampType : int {
    kNone = 0,
    kPresetWatermark = 1,
    kUserText = 3,
    kPdfPicture = 4,
    kPngPicture = 5,
    kJpegPicture = 6,
    kPdfStamp = 7,
    kTextStamp = 8,
};

constexpr int kHeaderNone = 1;
// Positions 0 to 2 are the left, centre and right header, and 3 to 5 the footer in the same order.
constexpr int kHeaderPositions = 6;
constexpr double kHeaderPoints = 9;
constexpr uint32_t kHeaderFontID = 1024;
constexpr int16_t kHeaderColour = 1;
constexpr uint32_t kHeaderStampType = 10;
constexpr int kDefaultDensityMax = 6;
constexpr int32_t kBookletBlank = -4;
// A model prints stamps and headers when its support mode's low byte is
// not 0.
constexpr int32_t kMarksOnPages = 0xFF;

// Adds in 64 bits and clamps, so a mark far off the sheet stays at the edge of the 32-bit range
// instead of wrapping to the other side.
int32_t sum(int64_t a, int64_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

Rect rectOf(const CGRect& r)
{
    return Rect::make(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

}  // namespace

// Turns a length into whole dots: 12.9 gives 12, while zero, negative and not-a-number values give
// 0.
int32_t markSide(double v)
{
    return v > 0 ? truncSaturated(v) : 0;
}

// Describes to the security code what the page pass can draw. Stamps, headers and the tint block
// are switched on outright; the trust entry depends on the job's colour and support mode, the
// device kind and the area.
filter::security::MarkRoads pagePassRoads(const filter::job::GlobalVPParams& g, bool pageLanguage, int32_t width,
                                          int32_t height)
{
    filter::security::MarkRoads roads;
    roads.stampTypes = filter::security::kEveryStampType;
    roads.headers = true;
    roads.tintBlock = true;
    filter::security::PagePassTrust trust;
    trust.pageLanguage = pageLanguage;
    // The page language's set-up registers a pattern for every page.
    trust.watermarkSetUp = pageLanguage;
    trust.colour = g.isPDEcolor() != 0;
    trust.support = g.getDependTrustMarkSupportMode();
    trust.areaWidth = width;
    trust.areaHeight = height;
    roads.pagePass = trust;
    return roads;
}

void PageMarkPass::endOfPage(const filter::job::PageController* controller, int pageNumber, bool hostRule,
                             Rect* headerFrame, const std::function<void(int16_t, int16_t)>& draw)
{
    filter::job::GlobalVPParams& g = params_;
    // The low byte of the support mode gates stamps and headers together. The stamp is drawn
    // before the headers.
    if ((g.getDependTrustMarkSupportMode() & kMarksOnPages) == 0) {
        return;
    }
    if (g.isPDEstampMark() != 0 && stampOnPage(controller, pageNumber, hostRule)) {
        draw(kMarkPassStamp, 0);
    }
    if (g.isPDEprintHeader() != 0) {
        *headerFrame = this->headerFrame();
        if (controller != nullptr) {
            // The controller's unit count is copied into the job before the headers are drawn, so
            // header text that uses it sees the current unit.
            g.setUnitCount(static_cast<int16_t>(controller->getUnitCount()));
        }
        // Each position is requested, even unused ones; header() drops those whose item is set to
        // none.
        for (int16_t position = 0; position < kHeaderPositions; ++position) {
            draw(kMarkPassHeader, position);
        }
    }
}

Rect PageMarkPass::headerFrame() const
{
    const filter::job::PMRect b = params_.getLayoutBorderBounds();
    const double g = filter::job::frameMargin(params_.getResolution());
    return Rect::make(b.left + g, b.top + g, b.right - g, b.bottom - g);
}

bool PageMarkPass::stampOnPage(const filter::job::PageController* controller, int pageNumber, bool hostRule) const
{
    const filter::job::GlobalVPParams& g = params_;
    // Without the single-stamp option each page is stamped. With it, exactly one page number
    // qualifies, chosen by the rules below.
    if (g.isPDEstampOnlyOne() == 0) {
        return true;
    }
    // When the host drops blank pages, the first page that reaches paper need not be page 1, so
    // the controller's first paper number decides. Booklets and callers that pass hostRule as
    // false use the fixed rule instead.
    if (hostRule && g.isDependHostbase() != 0 && g.isPDEskipBlankPage() != 0 && g.isPDEBooklet() == 0 &&
        controller != nullptr) {
        return pageNumber == static_cast<int16_t>(controller->getFirstPaperNumber());
    }
    // A page selection of 2 puts the single stamp on page 2; any other selection puts it on page
    // 1.
    return pageNumber == (g.getPDEpageSelection() == 2 ? 2 : 1);
}

bool PageMarkPass::trustUnderPage(bool opensSide) const
{
    const filter::job::GlobalVPParams& g = params_;
    const int32_t m = g.getDependTrustMarkSupportMode();
    // Draws under the content for an alignment byte of 0, where trustOverSide needs 1, so a side
    // gets the pattern from at most one of them. Colour jobs on models with the fill-index bit are
    // left out of both.
    return opensSide && (m & filter::security::kTrustSideStart) != 0 && g.isPDEtrustMark() != 0 &&
           static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) == 0 &&
           !(g.isPDEcolor() != 0 && (m & filter::security::kTrustFillIndex) != 0) &&
           filter::security::pagePassRoad(drawer_.trustRoad());
}

bool PageMarkPass::trustOverSide() const
{
    const filter::job::GlobalVPParams& g = params_;
    const int32_t m = g.getDependTrustMarkSupportMode();
    // Unlike trustUnderPage, this does not ask for the side-start support bit. The caller must ask
    // at the end of a side, since nothing here checks it.
    return g.isPDEtrustMark() != 0 && static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) == 1 &&
           !(g.isPDEcolor() != 0 && (m & filter::security::kTrustFillIndex) != 0) &&
           filter::security::pagePassRoad(drawer_.trustRoad());
}

bool bookletBlankSide(const filter::job::GlobalVPParams& g, const filter::job::PageController* controller,
                      int32_t sidesInUnit)
{
    if (!(g.isDependBookletSupport() && g.isPDEBooklet()) || controller == nullptr) {
        return false;
    }
    int32_t first = 0;
    int32_t second = 0;
    // With two sides finished, this asks about side 3. The call reports a pair of page numbers,
    // but the first alone decides the answer.
    controller->getBookletPaperNum(sidesInUnit + 1, &first, &second);
    return first == kBookletBlank;
}

void PageMarkPass::run(const MarkPassPage& page, GfxState* state, int16_t mode, int16_t position)
{
    // The drawer learns the mode before any drawing starts. An unknown mode is still set there but
    // draws nothing.
    drawer_.setSecurityMode(mode);
    switch (mode) {
    case kMarkPassStamp:
        stamp(page, state);
        break;
    case kMarkPassHeader:
        header(page, state, position);
        break;
    case kMarkPassTrust:
        device_.drawTrustPattern(state);
        break;
    default:
        break;
    }
}

void PageMarkPass::stamp(const MarkPassPage& page, GfxState* state)
{
    filter::job::GlobalVPParams& g = params_;
    const int type = static_cast<int16_t>(g.getPDEstampType());
    if (type == kNone || state == nullptr) {
        return;
    }
    _UserStampInfo record{};
    // The preset watermark takes its rectangle and angle from the job settings; the other types
    // read the user's stamp record.
    if (type != kPresetWatermark) {
        drawer_.setUserStampInfo(&record);
        // Ends the text inside its array, so that later code can read it as a C string whatever
        // the record held.
        record.stampText[sizeof record.stampText - 1] = '\0';
        // The job counts angles the other way round.
        if (record.angle != 0) {
            // An angle of 30 becomes 330. Zero is left alone because 360 would later pass the
            // nonzero test and be treated as a turned stamp.
            record.angle = static_cast<int16_t>(360 - record.angle);
        }
    }
    const double* ctm = state->getCTM();
    // A result of 1 means a clip was pushed that must be popped at the end. The cases below
    // therefore leave with break, not return.
    const int clip = device_.doSecurityClip();
    switch (type) {
    case kPresetWatermark: {
        const TabrixDoubleRect r = g.getPDEstampMarkRect();
        const int angle = static_cast<int16_t>(g.getPDEstampRotateAngle());
        turnedMark(page, state, ctm, Rect::make(r.origin.x, r.origin.y, r.size.width, r.size.height),
                   angle != 0 ? 360 - angle : 0, false);
        break;
    }
    case kPdfPicture:
    case kPngPicture:
    case kJpegPicture:
        turnedMark(page, state, ctm, record.markRect, record.angle, false);
        break;
    case kPdfStamp:
        upright(page, state, ctm, record.markRect);
        break;
    case kUserText:
        userText(page, state, ctm, record);
        break;
    case kTextStamp:
        // As the bitmap path draws it: the text fitted to the job's text
        // rectangle, drawn by the watermark drawing.
        adjustTextStamp();
        // Position 0 places one stamp, turned about its own centre; any other position fills the
        // rectangle with tiles.
        if (static_cast<int16_t>(g.getPDEstampMarkPosition()) == 0) {
            turnedMark(page, state, ctm, record.markRect, record.angle, true);
        } else {
            tiledTextStamp(page, state, ctm, record);
        }
        break;
    default:
        presetText(page, state);
        break;
    }
    if (clip == 1) {
        device_.popSecurityClip();
    }
}

// Maps a mark's rectangle from page units to device dots and adds the cell origin on N-up sheets.
// The result keeps both the exact corner, which tiledTextStamp needs, and the whole-dot corner
// used by turnedMark and upright.
PageMarkPass::Placed PageMarkPass::place(const MarkPassPage& page, const double ctm[6], const Rect& r) const
{
    const filter::job::GlobalVPParams& g = params_;
    Placed p;
    Security::transformDelta(ctm, r.size.width, r.size.height, &p.w, &p.h);
    // A matrix that flips or turns the page can give negative extents, so the sizes are made
    // positive.
    p.w = std::fabs(p.w);
    p.h = std::fabs(p.h);
    Security::transformDelta(ctm, r.origin.x, r.origin.y, &p.x, &p.y);
    // The cell origin follows the same choice as the page clip: the matrix translation for an
    // upright page, the slice offset for a turned one, with y negated in both. The mark then lands
    // in the same cell as its page.
    if (g.getPDElayoutPage() > 1) {
        if (page.pageRotate == 0) {
            p.x += std::trunc(ctm[4]);
            p.y += std::trunc(-ctm[5]);
        } else {
            int sx = 0;
            int sy = 0;
            g.getSliceOffset(&sx, &sy);
            p.x += sx;
            p.y -= sy;
        }
    }
    p.xi = truncSaturated(p.x);
    p.yi = truncSaturated(p.y);
    return p;
}

PageMarkPass::Made::Made(Buffers& spares) : spares(&spares)
{}

PageMarkPass::Made& PageMarkPass::Made::operator=(Made&&) noexcept = default;

PageMarkPass::Made::~Made()
{
    // The context goes first because it draws into pixels, which are about to move to the spare
    // list. An object without a buffer has nothing to give back.
    context.reset();
    if (pixels.capacity() == 0) {
        return;
    }
    // An exception leaving a destructor would end the program, so a failure to grow the spare list
    // is caught here.
    try {
        spares->push_back(std::move(pixels));
    } catch (const std::bad_alloc&) {
        // The buffer is simply freed.
    }
}

bool PageMarkPass::bitmap(Made& made, double width, double height)
{
    if (made.pixels.capacity() == 0 && !spares_.empty()) {
        // The smallest spare that holds the mark, else the largest, grown:
        // each mark finds one of its own size again on the next page (a
        // circle stamp's text and square would trade theirs and grow one).
        const size_t need = imageBufferBytes(markSide(width), markSide(height), 4).value_or(SIZE_MAX);
        const auto fits = [need](const std::vector<uint8_t>& b) { return b.capacity() >= need; };
        // Starts from the largest spare and moves to a smaller one that still fits. With spares of
        // 100, 400 and 900 bytes, a need of 300 picks 400, and a need of 1000 picks 900, to be
        // grown. A size that cannot be computed counts as SIZE_MAX, so nothing fits and the
        // largest is taken.
        auto pick = std::max_element(spares_.begin(), spares_.end(),
                                     [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
        for (auto it = spares_.begin(); it != spares_.end(); ++it) {
            if (fits(*it) && it->capacity() < pick->capacity()) {
                pick = it;
            }
        }
        made.pixels = std::move(*pick);
        // The chosen entry is removed once its buffer has moved out, so two marks alive at the
        // same time cannot share one.
        spares_.erase(pick);
    }
    made.context = makeBitmapContext(made.pixels, width, height);
    made.width = markSide(width);
    made.height = markSide(height);
    // A null context is the failure signal; the caller must not draw or hand over the mark then.
    return made.context != nullptr;
}

void PageMarkPass::lay(const MarkPassPage& page, GfxState* state, int16_t mode, const MarkPlace& at, int32_t stripRows,
                       const MarkDrawing& draw)
{
    // Shared last step of the stamp and header drawings: cut the mark to the page, split it into
    // strips, draw each strip and hand it to the device. A stripRows of 0 lets the memory limit
    // choose the strip height.
    const int64_t width = markSide(at.width);
    const int64_t height = markSide(at.height);
    // The part on the page rectangle (the clip the mark is drawn under),
    // whole dots that the rectangle touches.
    const CGRect& r = page.pageRect;
    // The clamp keeps the conversion to a 64-bit integer in range for very large coordinates.
    const auto floorOf = [](double v) { return static_cast<int64_t>(std::clamp(std::floor(v), -1e15, 1e15)); };
    const auto ceilOf = [](double v) { return static_cast<int64_t>(std::clamp(std::ceil(v), -1e15, 1e15)); };
    // A mark at x 100 and 50 wide, on a page rectangle that starts at 120.5, gives left 120 and
    // right 150, so 30 columns are drawn.
    const int64_t left = std::max(at.x, floorOf(r.origin.x));
    const int64_t top = std::max(at.y, floorOf(r.origin.y));
    const int64_t right = std::min(at.x + width, ceilOf(r.origin.x + std::max(r.size.width, 0.0)));
    const int64_t bottom = std::min(at.y + height, ceilOf(r.origin.y + std::max(r.size.height, 0.0)));
    if (right <= left || bottom <= top) {
        return;
    }
    const int64_t partWidth = right - left;
    int64_t rows = stripRows;
    if (rows <= 0) {
        // Four bytes a pixel give the number of pixels that fit, and dividing by the width gives
        // the rows. A limit of 4,000,000 bytes and a width of 5000 would allow 200 rows; a very
        // wide mark still gets one row at a time, so the loop moves on.
        const int64_t most = std::max<int64_t>(1, static_cast<int64_t>(kMarkBitmapBytes / 4) / partWidth);
        rows = std::min(bottom - top, most);
    }
    for (int64_t row = top; row < bottom; row += rows) {
        // The last strip takes what is left: 1000 rows in strips of 300 go out as 300, 300, 300
        // and 100.
        const int64_t n = std::min(rows, bottom - row);
        // Created inside the loop so that its destructor returns the buffer to the spares before
        // the next strip asks for one.
        Made made(spares_);
        made.x = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
        made.y = static_cast<int32_t>(std::clamp<int64_t>(row, INT32_MIN, INT32_MAX));
        // Without a bitmap the rest of the mark is given up; strips already handed over stay on
        // the page.
        if (!bitmap(made, static_cast<double>(partWidth), static_cast<double>(n))) {
            return;
        }
        // The whole mark's space: its bottom edge is (at.y + height - row
        // - n) rows below the strip's.
        made.context->translateCTM(static_cast<double>(at.x - left), -static_cast<double>(at.y + height - (row + n)));
        // The drawing runs once for each strip in the coordinates of the whole mark, so it must
        // paint the same thing every time. For a mark 1000 rows high cut at 300, the first strip
        // is shifted by -700 and the last by 0.
        draw(*made.context);
        hand(state, made, mode);
    }
}

void PageMarkPass::turnedMark(const MarkPassPage& page, GfxState* state, const double ctm[6], const Rect& r, int angle,
                              bool centred)
{
    const Placed p = place(page, ctm, r);
    // The box encloses the mark after turning, so the bitmap has room for its corners.
    const Rect box = Security::getTergetBox(angle, Rect::make(p.x, p.y, p.w, p.h));
    const int32_t bw = markSide(box.size.width);
    const int32_t bh = markSide(box.size.height);
    // The turned mark stays centred where the upright one would be.
    MarkPlace at;
    // A mark 100 wide whose turned box is 140 wide moves left by 20 dots, which keeps both centres
    // together.
    at.x = sum(p.xi, -truncSaturated((bw - p.w) * 0.5));
    at.y = sum(p.yi, -truncSaturated((bh - p.h) * 0.5));
    at.width = box.size.width;
    at.height = box.size.height;
    // A second-generation stamp turns itself about its rectangle's centre.
    const Rect mark = centred ? Rect::make((bw - p.w) / 2, (bh - p.h) / 2, p.w, p.h) : Rect::make(0, 0, p.w, p.h);
    // The box is the drawing area and mark the upright rectangle in it. In the 140-wide box, a
    // centred mark of 100 starts 20 dots in; the others start at the box's corner.
    lay(page, state, kMarkPassStamp, at, 0, [&](platform::gfx::Context& ctx) {
        drawer_.drawWaterMark(ctx, Rect::make(0, 0, box.size.width, box.size.height), mark);
    });
}

void PageMarkPass::upright(const MarkPassPage& page, GfxState* state, const double ctm[6], const Rect& r)
{
    const filter::job::GlobalVPParams& g = params_;
    const Placed p = place(page, ctm, r);
    MarkPlace at;
    // Position 0 uses the stamp's own corner and any other position the job's print point. The
    // size comes from the rectangle in both cases.
    if (static_cast<int16_t>(g.getPDEstampMarkPosition()) == 0) {
        at.x = p.xi;
        at.y = p.yi;
    } else {
        const filter::job::FloatPoint point = g.getPrintPoint();
        at.x = truncSaturated(point.x);
        at.y = truncSaturated(point.y);
    }
    at.width = p.w;
    at.height = p.h;
    const Rect whole = Rect::make(0, 0, p.w, p.h);
    lay(page, state, kMarkPassStamp, at, 0,
        [&](platform::gfx::Context& ctx) { drawer_.drawWaterMark(ctx, whole, whole); });
}

void PageMarkPass::userText(const MarkPassPage& page, GfxState* state, const double ctm[6], _UserStampInfo& record)
{
    const filter::job::GlobalVPParams& g = params_;
    double size = 0;
    double unused = 0;
    // The font size goes through the matrix as a horizontal length, and its first component, cut
    // to whole dots, replaces the size in the record. The text must be measured after this, since
    // the frame depends on it.
    Security::transformDelta(ctm, record.fontSize, 0, &size, &unused);
    record.fontSize = static_cast<float>(truncSaturated(size));
    Rect frame;
    // A nonzero result means the text could not be measured, so no mark is laid.
    if (drawer_.getCTFontStringFrameRect(&record, &frame, 1.0f) != 0) {
        return;
    }
    const int resolution = g.getResolution();
    // Whole-number division: 600 dots per inch give 8. The frame then moves by 4 and grows by 8,
    // leaving half a point of room on each side of the text.
    const int point = resolution / 72;
    frame.origin.x += point * 0.5;
    frame.origin.y += point * 0.5;
    frame.size.width += point;
    frame.size.height += point;

    const auto gap = static_cast<int>(filter::job::frameMargin(resolution));
    double ox = record.markRect.origin.x;
    double oy = record.markRect.origin.y;
    if (g.getPDEprintFrame() != 0) {
        ox += gap;
        oy += gap;
    }
    double fx = 0;
    double fy = 0;
    Security::transformDelta(ctm, ox, oy, &fx, &fy);
    int32_t x = truncSaturated(fx);
    int32_t y = truncSaturated(fy);
    // The cell origin is chosen as in place(), with the frame margin added. The sums are clamped
    // so that extreme offsets cannot wrap.
    if (g.getPDElayoutPage() > 1) {
        if (page.pageRotate == 0) {
            x = sum(x, int64_t{truncSaturated(ctm[4])} + gap);
            y = sum(y, int64_t{truncSaturated(-ctm[5])} + gap);
        } else {
            int sx = 0;
            int sy = 0;
            g.getSliceOffset(&sx, &sy);
            x = sum(x, int64_t{sx} + gap);
            y = sum(y, -int64_t{sy} + gap);
        }
    }

    Rect textBox = frame;
    int32_t dx = 0;
    int32_t dy = 0;
    if (record.angle != 0) {
        textBox = Security::getTergetBox(record.angle, frame);
        // Half the difference between the turned box and the upright frame. A 200 by 40 frame
        // turned by 90 degrees gives a 40 by 200 box, so dx is 20 - 100 = -80 and dy is 100 - 20 =
        // 80.
        dx = markSide(textBox.size.width) / 2 - markSide(frame.size.width) / 2;
        dy = markSide(textBox.size.height) / 2 - markSide(frame.size.height) / 2;
    }
    const int32_t frameX = truncSaturated(frame.origin.x);
    const int32_t frameY = truncSaturated(frame.origin.y);
    // The text and its frame in their box.
    const auto text = [&](platform::gfx::Context& ctx) {
        drawer_.drawTextCTFont(ctx, &record, static_cast<float>(dx), static_cast<float>(dy), 1);
        if (record.isFrame != 0) {
            drawer_.drawStyleFrame(ctx, &record, static_cast<float>(frameX), static_cast<float>(frameY));
        }
    };
    // Subtracting dx and dy keeps the centre in place. With dx at -80 the 40-wide box starts 80
    // dots further right, and its centre stays 100 dots from x.
    if (record.isCircle == 0) {
        MarkPlace at{sum(x, -int64_t{dx}), sum(y, -int64_t{dy}), textBox.size.width, textBox.size.height};
        lay(page, state, kMarkPassStamp, at, 0, text);
        return;
    }

    // The circle needs a square round the text, whose box sits in its
    // middle, whole dots in; the box is drawn as into a bitmap of its own
    // (clipped to it, over white), the circle without smoothing.
    const double diagonal = std::sqrt(frame.size.width * frame.size.width + frame.size.height * frame.size.height);
    // The square's side is the frame's diagonal plus about one point, so the text fits at any
    // angle. A 300 by 400 frame at 600 dots per inch gives 500 + 8 = 508.
    const int32_t d = markSide(diagonal) + markSide(resolution / 72.0);
    const int32_t tw = markSide(textBox.size.width);
    const int32_t th = markSide(textBox.size.height);
    const auto half = [](int32_t v) { return static_cast<uint32_t>(v) / 2; };
    // Each half is cut to whole dots before the subtraction, so the text box starts on a dot
    // boundary. A square of 508 and a box 300 wide give 254 - 150 = 104.
    const double tx = static_cast<double>(half(d)) - half(tw);
    const double ty = static_cast<double>(half(d)) - half(th);
    lay(page, state, kMarkPassStamp, MarkPlace{x, y, static_cast<double>(d), static_cast<double>(d)}, 0,
        [&](platform::gfx::Context& square) {
            // The shift and clip apply to the text alone. They are undone before the circle is
            // drawn, which would otherwise be cut to the text box.
            square.saveGState();
            square.translateCTM(tx, ty);
            square.clipToRect(Rect::make(0, 0, tw, th));
            text(square);
            square.restoreGState();
            filter::security::drawImagesUnsmoothed(square);
            drawer_.drawStyleCircle(square, &record, static_cast<float>(frameX), static_cast<float>(frameY));
        });
}

void PageMarkPass::presetText(const MarkPassPage& page, GfxState* state)
{
    const filter::job::GlobalVPParams& g = params_;
    const Rect pageRect = rectOf(page.pageRect);
    _UserStampInfo preset{};
    // Builds the stamp from the job's preset number and the page rectangle. A nonzero result here
    // or from the measuring below means that nothing is drawn.
    if (drawer_.createStampInfo(&preset, static_cast<int16_t>(g.getPDEstampMarkNo()), pageRect) != 0) {
        return;
    }
    Rect frame;
    if (drawer_.getCTFontStringFrameRect(&preset, &frame, 1.0f) != 0) {
        return;
    }
    // Centred in the page rectangle.
    const auto bw = static_cast<uint32_t>(markSide(frame.size.width));
    const auto bh = static_cast<uint32_t>(markSide(frame.size.height));
    MarkPlace at;
    // Half the frame width is a whole number: on a page 4960 wide starting at 0, a frame 1001 wide
    // begins at 2480 - 500 = 1980.
    at.x = truncSaturated(pageRect.size.width * 0.5 - (bw / 2) + pageRect.origin.x);
    at.y = truncSaturated(pageRect.size.height * 0.5 - (bh / 2) + pageRect.origin.y);
    at.width = frame.size.width;
    at.height = frame.size.height;
    lay(page, state, kMarkPassStamp, at, 0,
        [&](platform::gfx::Context& ctx) { drawer_.drawTextCTFont(ctx, &preset, 0, 0, 1); });
}

void PageMarkPass::adjustTextStamp()
{
    const filter::job::GlobalVPParams& g = params_;
    const filter::params::SecuFloatRect text = g.getPDESecuInfStampTextRect();
    const double dots = g.getResolution() / 72.0;
    // Width and height are scaled from 72 units per inch to device dots, so 72 becomes 600 at 600
    // dots per inch. This has to run before the text stamp is drawn, because the drawer keeps the
    // rectangle.
    drawer_.setAdjustStampTextRect(Rect::make(text.x, text.y, text.width * dots, text.height * dots));
}

void PageMarkPass::tiledTextStamp(const MarkPassPage& page, GfxState* state, const double ctm[6],
                                  const _UserStampInfo& record)
{
    // The tiles cover the stamp's rectangle; the part of it on the page goes
    // out as page-wide strips, each its own mark image.
    const Placed p = place(page, ctm, record.markRect);
    const int32_t left = truncSaturated(page.pageRect.origin.x);
    const int32_t top = truncSaturated(page.pageRect.origin.y);
    const int32_t width = markSide(page.pageRect.size.width);
    // Keeps the rows shared by the stamp and the page. For a page from 0 to 7000 and a stamp at
    // -50.5 that is 1000 high, first is 0 and end is 950, the rounded-up 949.5.
    const int64_t first = std::max<int64_t>(top, static_cast<int64_t>(std::floor(p.y)));
    const int64_t end = std::min<int64_t>(int64_t{top} + markSide(page.pageRect.size.height),
                                          static_cast<int64_t>(std::ceil(p.y + p.h)));
    if (end <= first) {
        return;
    }
    // Its y runs up from the last row.
    const auto rows = static_cast<double>(end - first);
    // The vertical offset is the gap between the last row and the stamp's bottom edge, 950 - 949.5
    // = 0.5 in that example. The exact y is used here so that the tiles keep their fraction of a
    // dot.
    const Rect mark = Rect::make(p.x - left, static_cast<double>(end) - (p.y + p.h), p.w, p.h);
    // Passes a fixed strip height instead of 0, so the strip size does not depend on the memory
    // limit.
    lay(page, state, kMarkPassStamp, MarkPlace{left, first, static_cast<double>(width), rows}, kMarkStripRows,
        [&](platform::gfx::Context& ctx) { drawer_.drawWaterMark(ctx, Rect::make(0, 0, width, rows), mark); });
}

void PageMarkPass::header(const MarkPassPage& page, GfxState* state, int16_t position)
{
    filter::job::GlobalVPParams& g = params_;
    // The range test must come first because position indexes the item table below.
    if (position < 0 || position >= kHeaderPositions || state == nullptr) {
        return;
    }
    const int items[kHeaderPositions] = {g.getPDEheaderLeft(), g.getPDEheaderCenter(), g.getPDEheaderRight(),
                                         g.getPDEfooterLeft(), g.getPDEfooterCenter(), g.getPDEfooterRight()};
    const auto item = static_cast<int16_t>(items[position]);
    // An unused position leaves before the clip is pushed, so there is nothing to pop.
    if (item == kHeaderNone) {
        return;
    }
    const int clip = device_.doSecurityClip();
    _UserStampInfo record{};
    // The record is filled for the chosen item first; the assignments that follow then replace its
    // style with the fixed look of a header. Moving this call below them could undo those
    // settings.
    drawer_.getHeaderInfo(&record, item);
    record.stampText[sizeof record.stampText - 1] = '\0';
    filter::params::copyField(record.fontName, "LucidaGrande");
    record.fontID = kHeaderFontID;
    record.encoding = static_cast<uint32_t>(g.getSystemEncoding());
    record.angle = 0;
    const int most = g.getDependStampMarkDensityMax();
    // A model maximum of 0 or 6 gives density 6, and any other maximum is used as it is, so 10
    // gives 10.
    record.density = static_cast<int16_t>(most == 0 || most == kDefaultDensityMax ? kDefaultDensityMax : most);
    record.color = kHeaderColour;
    record.isBold = record.isItalic = record.isUnder = record.isFrame = record.isCircle = 0;
    double size = 0;
    double unused = 0;
    // The nine-point size goes through the page matrix and is cut to whole dots: a scale of 8.5
    // gives 76.5, stored as 76.
    Security::transformDelta(state->getCTM(), kHeaderPoints, 0, &size, &unused);
    record.fontSize = static_cast<float>(truncSaturated(size));
    record.stampType = kHeaderStampType;
    // Room for one line across the sheet.
    record.measureRect = Rect::make(0, 0, std::max(page.pageWidth, page.pageHeight), record.fontSize);
    Rect frame;
    // The drawing sits inside this test instead of returning early, so the clip is popped below
    // even when the text cannot be measured.
    if (drawer_.getCTFontStringFrameRect(&record, &frame, 1.0f) == 0) {
        float x = 0;
        float y = 0;
        // The position and the size of the measured text give its corner within the header frame,
        // which must therefore be up to date before this runs.
        Security::getHeaderPoint(&page.headerFrame, &frame, position, &x, &y);
        lay(page, state, kMarkPassHeader,
            MarkPlace{truncSaturated(x), truncSaturated(y), frame.size.width, frame.size.height}, 0,
            [&](platform::gfx::Context& ctx) {
                drawer_.drawTextCTFont(ctx, &record, static_cast<float>(truncSaturated(frame.origin.x)),
                                       static_cast<float>(truncSaturated(frame.origin.y)), 0);
            });
    }
    if (clip == 1) {
        device_.popSecurityClip();
    }
}

void PageMarkPass::hand(GfxState* state, const Made& made, int16_t mode)
{
    // The mark borrows the bitmap's memory. That memory goes back to the spares when lay()
    // finishes the strip and may then be overwritten, so the pointer must not be used after that.
    const filter::security::MarkPixels mark{made.pixels.data(), made.width, made.height};
    device_.transferMark(state, mark, made.width, made.height, made.x, made.y, mode);
}

}  // namespace filter::pagedev
