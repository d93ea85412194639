// TessaHB2's image entry points on the open page: the palette and one-bit
// grays, images scaled into a rectangle (plain or through a mask plane),
// and one-bit bitmaps placed at a point, one dot per user unit.

#include "entry_points.h"
#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "render/geometry/parallelogram.h"
#include "render/mono/bit_doubling.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_paint.h"
#include "render/tessahb2/page_parallelogram.h"
#include "render/tessahb2/page_preclip.h"
#include "render/tessahb2/paint_setup.h"

namespace render::tessahb2 {

namespace {

constexpr size_t kPaletteSize = 256;
constexpr int32_t kPgiPrintType = 1;
constexpr int32_t kVisibleInside = 0;
constexpr int32_t kVisibleOutside = 1;

constexpr int32_t kRopUnchanged = 0xAA;

bool indexDepth(uint8_t depth)
{
    return depth == 4 || depth == 8;
}

// A depth the emitters take, rows at least as long as the width's dots.
bool wellFormed(const vora::VORAImage* image)
{
    if (image == nullptr || image->baseAddr == nullptr || image->width < 1 || image->height < 1) {
        return false;
    }
    int64_t bits = 8;
    switch (image->depth) {
    case 1:
        bits = 1;
        break;
    case 4:
        bits = 4;
        break;
    case 8:
    case 255:
        break;
    default:
        return false;
    }
    return image->rowBytes >= (int64_t{image->width} * bits + 7) / 8;
}

// The user-space rectangle w x h whose top left m takes to (m.tx, m.ty),
// through m's linear part (the current matrix's): origin, along the width,
// both, along the height. A scaled matrix keeps the image's whole extent.
ImageCorners outlineOf(const DRMatrix& m, int32_t w, int32_t h)
{
    return gImageCorners(m, 0, 0, w, h, false);
}

// The emitters read the source at a device dot's top left corner: read at
// the dot's centre, a turned image keeps its first column and row
// (unturned, the same dot either way).
constexpr double kDotCentre = 0.5;

// The outline filled under the clip: through the pre-clip when it crosses
// the clip's box and reaches past the pre-clip box, else as a parallelogram.
Result fillOutline(const DRPoint corners[4], const GBox& box, int32_t visibility, int32_t fill, gstate* state,
                   device* dev)
{
    if (visibility != kVisibleInside) {
        const int32_t reach = gIsVisible(box, GPreclipBBox);
        if (reach == kVisibleOutside) {
            return kOK;
        }
        if (reach != kVisibleInside) {
            for (int i = 0; i < 4; ++i) {
                const Result r = gPreClip(&corners[i], &corners[(i + 1) % 4], dev);
                if (r != kOK) {
                    GDDisposeEdge(dev);
                    return r;
                }
            }
            GDCloseEdge(dev);
            return GDPaintSimple(&state->clip, fill, dev);
        }
    }
    GDPoint fixed[4];
    for (int i = 0; i < 4; ++i) {
        fixed[i] = GDPoint{truncToInt32(corners[i].x * 65536.0f), truncToInt32(corners[i].y * 65536.0f)};
    }
    return GDPaintParallelogram(fixed, &state->clip, fill, dev);
}

Result PaintBitmap(const vora::VORAImage* bitmap, const ImageCorners& where, const DRMatrix& m, int32_t visibility,
                   gstate* state, device* dev)
{
    GDMatrix image{};
    GDImageOrigin origin{};
    if (!GDImageInverse(m, bitmap->width, bitmap->height, kDotCentre, &image, &origin)) {
        return kBadArg;
    }
    if (visibility != kVisibleInside && gIsVisible(where.box, GPreclipBBox) == kVisibleOutside) {
        return kOK;
    }
    const Result prepared = GDPreparePaintBitmap(bitmap, &image, state, dev, &dev->job->patternCache);
    if (prepared != kOK) {
        return prepared;
    }
    dev->imageOrigin = origin;
    return fillOutline(where.corners, where.box, visibility, GDFillBitmap, state, dev);
}

// An image (with its mask plane when mask is not null) scaled into the
// user-space rectangle w x h at (x, y): kBadArg for a placement with no
// inverse, else 0 (nothing to paint or painted) or the first failure.
Result ImageProcess(const vora::VORAImage* image, const vora::VORAImage* mask, int32_t x, int32_t y, int32_t w,
                    int32_t h, gstate* state, device* dev)
{
    const GMatrix& g = state->matrix;
    const DRMatrix placement{static_cast<float>(w) / static_cast<float>(image->width),
                             0,
                             0,
                             static_cast<float>(h) / static_cast<float>(image->height),
                             static_cast<float>(x),
                             static_cast<float>(y)};
    DRMatrix m{};
    gConcatMatrix(&placement, &g, &m);
    const ImageCorners where = outlineOf(DRMatrix{g.a, g.b, g.c, g.d, m.tx, m.ty}, w, h);
    const int32_t visibility = gIsVisible(where.box, state->clip.fbox);
    if (visibility == kVisibleOutside || state->clip.region == nullptr) {
        return kOK;
    }
    GDMatrix inverse{};
    GDImageOrigin origin{};
    if (!GDImageInverse(m, image->width, image->height, kDotCentre, &inverse, &origin)) {
        return kBadArg;
    }
    _pcachehead* cache = &dev->job->patternCache;
    const Result prepared = mask == nullptr ? GDPreparePaintImage(image, &inverse, state, dev, cache, state->rop)
                                            : GDPreparePaintRop4Image(image, mask, &inverse, state, dev, cache);
    dev->imageOrigin = origin;
    Result result = prepared;
    const bool unchanged = mask == nullptr ? dev->logicalFunc == kRopUnchanged || dev->gdiRule == DGDIRuleNone
                                           : dev->logicalFunc == kRopUnchanged && dev->logicalFunc2 == kRopUnchanged;
    if (prepared == kOK && !unchanged) {
        // A code that ignores the source paints through the span emitters.
        result = fillOutline(where.corners, where.box, visibility, GDFillPaint, state, dev);
        const Result flushed = dEncodeRemainedSets(dev);
        result = result != kOK ? result : flushed;
    }
    dev->image = vora::VORAImage{};
    dev->maskImage = vora::VORAImage{};
    return result;
}

}  // namespace

Result BitmapProcess(const vora::VORAImage* bitmap, int32_t x, int32_t y, gstate* state, device* dev)
{
    const GMatrix& g = state->matrix;
    const DRPoint origin = transPoint(g, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    const DRMatrix m{g.a, g.b, g.c, g.d, origin.x, origin.y};
    const ImageCorners where = outlineOf(m, bitmap->width, bitmap->height);
    const int32_t visibility = gIsVisible(where.box, state->clip.fbox);
    if (visibility == kVisibleOutside || dev->gdiRule == DGDIRuleNone || state->clip.region == nullptr) {
        return kOK;
    }
    return PaintBitmap(bitmap, where, m, visibility, state, dev);
}

namespace built {

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || !wellFormed(image) || (indexDepth(image->depth) && page->dev->palette == nullptr)) {
        return kBadArg;
    }
    const Result result = ImageProcess(image, nullptr, x, y, w, h, page->state, page->dev);
    if (result != kBadArg) {
        VORAMem_Free(image->baseAddr);
    }
    return result;
}

uint16_t VORAPutImageWithMask(vora::VORAImage* image, vora::VORAImage* mask, int32_t x, int32_t y, int32_t w, int32_t h,
                              uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || !wellFormed(image) || !wellFormed(mask) || mask->depth != 1 || mask->width != image->width ||
        mask->height != image->height || (indexDepth(image->depth) && page->dev->palette == nullptr)) {
        return kBadArg;
    }
    const Result result = ImageProcess(image, mask, x, y, w, h, page->state, page->dev);
    if (result == kOK) {
        VORAMem_Free(image->baseAddr);
        VORAMem_Free(mask->baseAddr);
    }
    return result;
}

uint16_t VORASetImageTable(int16_t count, vora::VORAColor* entries, uint32_t* out, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || entries == nullptr || (count != 2 && count != 16 && count != 256)) {
        return kBadArg;
    }
    // Each entry's first byte is its gray.
    if (count == 2) {
        page->state->setBitGray = entries[1].red;
        page->state->clearBitGray = entries[0].red;
        return kOK;
    }
    device* dev = page->dev;
    if (dev->palette == nullptr) {
        dev->palette = static_cast<uint8_t*>(VORAMem_Alloc(kPaletteSize, 1));
        if (dev->palette == nullptr) {
            return kMemFull;
        }
    }
    for (int16_t i = 0; i < count; ++i) {
        dev->palette[i] = entries[i].red;
    }
    if (out != nullptr) {
        *out = 0;
    }
    return kOK;
}

uint16_t VORAPutImageMask(vora::VORAImage* bitmap, int32_t x, int32_t y, uint16_t free, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || !wellFormed(bitmap) || bitmap->depth != 1) {
        return kBadArg;
    }
    device* dev = page->dev;
    gstate* state = page->state;
    const bool owned = free == 1;
    dev->freeBitmap = free;
    vora::VORAImage* widened = nullptr;
    const vora::VORAImage* painted = bitmap;
    // The quarter-turn emitters read PGI rows widened, whichever the turn.
    if (dev->printType == kPgiPrintType && isUnitType(state->matrix.type)) {
        widened = mono::bitmap2pgi(bitmap);
        if (owned) {
            VORAMem_Free(bitmap->baseAddr);
        }
        if (widened == nullptr) {
            return kMemFull;
        }
        painted = widened;
        dev->freeBitmap = 1;
    }
    const Result result = BitmapProcess(painted, x, y, state, dev);
    if (dev->freeBitmap == 1) {
        VORAMem_Free(painted->baseAddr);
    }
    VORAMem_Free(widened);
    dev->image = vora::VORAImage{};
    return result;
}

}  // namespace built

}  // namespace render::tessahb2
