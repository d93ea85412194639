// TessaHB2's image entry points on the open page: the palette and one-bit
// grays, and one-bit bitmaps placed at a point, one dot per user unit.

#include <cmath>

#include "entry_points.h"
#include "render/core/memory.h"
#include "render/mono/bit_doubling.h"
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

float signOf(float v)
{
    return v < 0 ? -1.0f : 1.0f;
}

// The outline of a w x h bitmap under m: origin, along the width, both,
// along the height; one dot per bitmap dot for the unit orientations.
void outlineOf(const DRMatrix& m, float w, float h, DRPoint corners[4], GBox* box)
{
    DRPoint across{m.a * w, m.b * w};
    DRPoint down{m.c * h, m.d * h};
    if (m.a != 0 && m.d != 0 && m.b == 0 && m.c == 0) {
        across = {signOf(m.a) * w, 0};
        down = {0, signOf(m.d) * h};
    } else if (m.a == 0 && m.d == 0 && m.b != 0 && m.c != 0) {
        across = {0, signOf(m.b) * w};
        down = {signOf(m.c) * h, 0};
    }
    corners[0] = {m.tx, m.ty};
    corners[1] = {m.tx + across.x, m.ty + across.y};
    corners[2] = {m.tx + across.x + down.x, m.ty + across.y + down.y};
    corners[3] = {m.tx + down.x, m.ty + down.y};
    *box = GBox{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        gEncloseWithBox(box, corners[i].x, corners[i].y);
    }
}

int32_t truncated(float v)
{
    return truncToInt32(v);
}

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
        fixed[i] = GDPoint{truncated(corners[i].x * 65536.0f), truncated(corners[i].y * 65536.0f)};
    }
    return GDPaintParallelogram(fixed, &state->clip, fill, dev);
}

Result PaintBitmap(const vora::VORAImage* bitmap, const DRPoint corners[4], const GBox& box, const DRMatrix& m,
                   int32_t visibility, gstate* state, device* dev)
{
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) {
        return kBadArg;
    }
    DRMatrix inverse{};
    gInverse(&m, det, state->matrix.type, &inverse);
    // The emitters read the bitmap dot at a device dot's top left corner:
    // moved to the dot's centre, a turned bitmap keeps its first column and
    // row (unturned, the same dot either way).
    const float cx = inverse.tx + 0.5f * (inverse.a + inverse.c);
    const float cy = inverse.ty + 0.5f * (inverse.b + inverse.d);
    const GDMatrix image{truncated(inverse.a * 65536.0f),   truncated(inverse.b * 65536.0f),
                         truncated(inverse.c * 65536.0f),   truncated(inverse.d * 65536.0f),
                         truncated(std::floor(cx * 16.0f)), truncated(std::floor(cy * 16.0f))};
    if (visibility != kVisibleInside && gIsVisible(box, GPreclipBBox) == kVisibleOutside) {
        return kOK;
    }
    const Result prepared = GDPreparePaintBitmap(bitmap, &image, state, dev, &dev->job->patternCache);
    if (prepared != kOK) {
        return prepared;
    }
    return fillOutline(corners, box, visibility, GDFillBitmap, state, dev);
}

}  // namespace

Result BitmapProcess(const vora::VORAImage* bitmap, int32_t x, int32_t y, gstate* state, device* dev)
{
    const GMatrix& g = state->matrix;
    const DRPoint origin = transPoint(g, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    const DRMatrix m{g.a, g.b, g.c, g.d, origin.x, origin.y};
    DRPoint corners[4];
    GBox box{};
    outlineOf(m, static_cast<float>(bitmap->width), static_cast<float>(bitmap->height), corners, &box);
    const int32_t visibility = gIsVisible(box, state->clip.fbox);
    if (visibility == kVisibleOutside || dev->gdiRule == DGDIRuleNone || state->clip.region == nullptr) {
        return kOK;
    }
    return PaintBitmap(bitmap, corners, box, m, visibility, state, dev);
}

namespace built {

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
    if (page == nullptr || bitmap == nullptr || bitmap->baseAddr == nullptr || bitmap->width < 1 ||
        bitmap->height < 1 || bitmap->rowBytes < (int64_t{bitmap->width} + 7) / 8 || bitmap->depth != 1) {
        return kBadArg;
    }
    device* dev = page->dev;
    gstate* state = page->state;
    const bool owned = free == 1;
    dev->freeBitmap = free;
    vora::VORAImage* widened = nullptr;
    const vora::VORAImage* painted = bitmap;
    if (dev->printType == kPgiPrintType && state->matrix.type == GMat_Unit) {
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
