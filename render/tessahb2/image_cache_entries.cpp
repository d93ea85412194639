// TessaHB2's glyph cache entries: glyphs stored turned to the page under
// the state's matrix, numbered per slot, and placed by slot number either
// straight into the bands (rectangular clip) or as a bitmap through the
// fill engine.

#include <cmath>

#include "entry_points.h"
#include "render/core/font_cache.h"
#include "render/core/memory.h"
#include "render/geometry/trapezoids.h"
#include "render/tessahb2/bitmap_emitters.h"
#include "render/tessahb2/image_cache.h"
#include "render/tessahb2/paint_setup.h"

namespace render::tessahb2 {

namespace {

// Keeps glyph bitmaps in numbered slots of the job's cache and paints them by slot number.
// VORASetImageCacheInfo fixes the slot count before the first store allocates the table. Each
// store pushes a cell onto the front of its slot's list, and a put paints that front cell, so the
// latest store wins. Clearing a slot only drops its in-use mark; the cells stay linked and still
// steer the numbering. The glyph's turn comes from the matrix at store time, its position and clip
// from the page state at put time.
constexpr int32_t kPgiPrintType = 1;

// Device units to sixteenths, cut toward zero: 10.5 becomes 168.
int32_t sixteenths(float v)
{
    return truncToInt32(v * 16.0f);
}

// The cell's rows as a bitmap at the rounded top-left, under the unit
// matrix for the call: the state's matrix and the device's rule and free
// flag are put back exactly afterwards.
Result ImageCache_to_Data(const _IMGCell* cell, DRPoint topLeft, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    gstate* state = page->state;
    device* dev = page->dev;
    const int32_t rule = dev->gdiRule;
    const uint32_t freeBitmap = dev->freeBitmap;
    const GMatrix matrix = state->matrix;
    const int16_t matrixType = dev->matrixType;
    // A rule other than none keeps the matrix entry from resetting the clip.
    dev->gdiRule = 0;
    // The bits belong to the cell, which later puts read again, so the paint must not take them
    // over.
    dev->freeBitmap = 0;
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    // The top left is already in device dots; BitmapProcess would otherwise send it through the
    // state's matrix a second time.
    Result result = built::VORASetMatrix(&unit, handle);
    if (result == kOK) {
        const vora::VORAImage bitmap{const_cast<uint8_t*>(cellBits(cell)), cell->width, cell->height,
                                     cellRowBytes(cell->width), 1};
        result = BitmapProcess(&bitmap, truncToInt32(topLeft.x + 0.5f), truncToInt32(topLeft.y + 0.5f), state, dev);
    }
    // Reached on failure too, so a refused matrix or paint still leaves the state as it was.
    state->matrix = matrix;
    dev->matrixType = matrixType;
    dev->gdiRule = rule;
    dev->freeBitmap = freeBitmap;
    dev->image = vora::VORAImage{};
    return result;
}

}  // namespace

namespace built {

// Once the table exists a new count is ignored with kOK, because the table was sized by the old
// one. Until then a call also turns the cache back on after a failed table allocation.
uint16_t VORASetImageCacheInfo(uint16_t num, uint64_t handle)
{
    if (handle == 0 || num == 0) {
        return kBadArg;
    }
    IMGhead& head = jobOf(handle)->imageCache;
    if (head.slots == nullptr) {
        head.slotCount = num;
        head.enable = 1;
    }
    return kOK;
}

uint16_t VORASetImageCache(uint16_t code, int16_t w, int16_t h, uint16_t /*size*/, uint8_t* src, uint16_t no,
                           uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gglobal* job = jobOf(handle);
    IMGhead& head = job->imageCache;
    if (w < 0 || h < 0 || w >= kImageCacheSideLimit || h >= kImageCacheSideLimit || no >= head.slotCount ||
        (src == nullptr && w > 0 && h > 0)) {
        return kBadArg;
    }
    // Any failed allocation below clears this flag, and later stores then stop here at once.
    if (head.enable == 0) {
        return kMemFull;
    }
    if (head.slots == nullptr) {
        head.slots = static_cast<IMGSlot*>(VORAMem_Alloc(static_cast<uint32_t>(head.slotCount * sizeof(IMGSlot)), 1));
        if (head.slots == nullptr) {
            head.enable = 0;
            return kMemFull;
        }
    }
    // The turn is baked in now. A put transforms only the point, so a glyph put under another turn
    // keeps this one.
    _IMGCell* cell = RotateImageCache(w, h, src, page->state->matrix);
    if (cell != nullptr && job->printType == kPgiPrintType) {
        _IMGCell* widened = charactor2pgi(cell);
        // Widening yields a separate cell, so the narrow one is freed whether or not it worked; a
        // null result falls into the failure below.
        VORAMem_Free(cell);
        cell = widened;
    }
    if (cell == nullptr) {
        head.enable = 0;
        return kMemFull;
    }
    IMGSlot& slot = head.slots[no];
    // Numbered before linking, since nextCellNumber reads the slot's front cell, which must still
    // be the previous one.
    cell->number = nextCellNumber(head, no);
    cell->code = code;
    cell->next = slot.cell;
    slot.cell = cell;
    slot.inUse = 1;
    return kOK;
}

uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    const IMGhead& head = jobOf(handle)->imageCache;
    if (no >= head.slotCount || head.slots == nullptr || head.slots[no].inUse == 0 || head.slots[no].cell == nullptr) {
        return kBadArg;
    }
    _IMGCell* cell = head.slots[no].cell;
    gstate* state = page->state;
    device* dev = page->dev;
    // The point goes through the matrix, then the cell's origin moves it to the top left: a device
    // x of 100 with originX 30 starts at 70.
    DRPoint p = transPoint(state->matrix, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    p.x -= cell->originX;
    p.y -= cell->originY;
    // An empty glyph, such as a space, is a success with nothing to paint.
    if (cell->width == 0 || cell->height == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        return kOK;
    }
    // Far-off glyphs saturate and fall outside every clip.
    const GDBox box{sixteenths(p.x), sixteenths(p.x + static_cast<float>(cell->width)), sixteenths(p.y),
                    sixteenths(p.y + static_cast<float>(cell->height))};
    const int32_t visibility = dIsVisible(box, state->clip.box, state->clip.isRect);
    if (visibility == GDVisibleNone || state->clip.region == nullptr) {
        return kOK;
    }
    // The direct path below trims to a single box, so any other clip shape goes through the fill
    // engine.
    if (state->clip.isRect == 0) {
        return ImageCache_to_Data(cell, p, handle);
    }
    GDBox visible = box;
    if (visibility == GDVisibleClip) {
        RectClipOut(&box, &state->clip.box, &visible);
    }
    const Result prepared = GDPrepareImageCache(state, dev, &dev->job->patternCache);
    if (prepared != kOK) {
        return prepared;
    }
    // The cell's width still counts unwidened dots, so a 20-dot PGI cell is described to the
    // device as 40 wide with twice the row bytes.
    const int32_t factor = dev->printType == kPgiPrintType ? 2 : 1;
    dev->image =
        vora::VORAImage{cellBits(cell), factor * cell->width, cell->height, factor * cellRowBytes(cell->width), 1};
    const uint16_t result = SetPCodeImageCache(box.xmin, box.ymin, &visible, cell, dev);
    // The device must not keep pointing at the cell's bits after the call.
    dev->image = vora::VORAImage{};
    return result;
}

// A cleared slot refuses puts until the next store marks it in use again. Before the first store
// there is no table, and clearing succeeds with nothing to do.
uint16_t VORAClearImageCache(uint16_t no, uint64_t handle)
{
    if (handle == 0) {
        return kBadArg;
    }
    IMGhead& head = jobOf(handle)->imageCache;
    if (no >= head.slotCount) {
        return kBadArg;
    }
    if (head.slots != nullptr) {
        head.slots[no].inUse = 0;
    }
    return kOK;
}

}  // namespace built

}  // namespace render::tessahb2
