// Cached glyphs on the page: where the glyph lands, which pixels it covers
// under the page's pixel rule, and the two roads into the band lists.

#include "render/core/glyph_paint.h"

#include "render/core/image_emitters.h"
#include "render/core/paint_prep.h"
#include "render/geometry/edges.h"
#include "render/geometry/fill.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoids.h"

namespace render {

namespace {

// 1/16 pixel, toward zero; huge points saturate instead of overflowing.
int32_t sixteenths(float v)
{
    return truncToInt32(v * 16.0f);
}

// A single pixel whose first byte is 0 also counts as blank, so callers skip it like an empty
// cell.
bool blankGlyph(const CImageCell* cell)
{
    if (cell->GetWidth() <= 0 || cell->GetHeight() <= 0 || cell->GetImage() == nullptr) {
        return true;  // a scaling that left no pixels
    }
    return cell->GetWidth() == 1 && cell->GetHeight() == 1 && cell->GetImage()[0] == 0;
}

void prepare(const CImageCell* cell, const gstate* state, device* dev)
{
    GDPrepareImageCache(cell->GetWidth(), cell->GetHeight(), cell->GetImage(), state, dev);
}

}  // namespace

// Maps the origin through the matrix, then subtracts the cell's offsets to get the glyph's corner.
// The box is in sixteenths: a corner at x 10.5 with width 8 gives 168 to 296.
GlyphPlacement placeGlyph(int32_t x, int32_t y, const CImageCell& cell, const gstate* state)
{
    DRPoint p{static_cast<float>(x), static_cast<float>(y)};
    state->matrix.trans(&p, &p, &state->matrix);
    p.x -= cell.GetOffsets()[0];
    p.y -= cell.GetOffsets()[1];
    return {p, GDBox{sixteenths(p.x), sixteenths(p.x + static_cast<float>(cell.GetWidth())), sixteenths(p.y),
                     sixteenths(p.y + static_cast<float>(cell.GetHeight()))}};
}

// Turns a box in sixteenths into inclusive pixel ranges; out is written only when the result is
// true. The sums are 64-bit because a saturated edge plus 16 would overflow 32 bits.
bool glyphPixels(const GDBox& box, int32_t rule, GlyphPixels& out)
{
    const int64_t x0 = box.xmin;
    const int64_t x1 = box.xmax;
    const int64_t y0 = box.ymin;
    const int64_t y1 = box.ymax;
    const bool leftRule = rule == 0 || rule == 3;
    const bool topRule = rule == 0 || rule == 1;
    // For 168 to 296 the left rule gives columns 10 to 17, the other 11 to 18.
    const int64_t c0 = leftRule ? x0 >> 4 : (x0 + 16) >> 4;
    const int64_t c1 = (leftRule ? x1 >> 4 : (x1 + 16) >> 4) - 1;
    // The row rules differ only when an edge lies exactly on a pixel line: 160 to 288 gives rows
    // 10 to 17 under the top rule and 11 to 18 otherwise.
    const int64_t r0 = topRule ? (y0 + 15) >> 4 : (y0 + 16) >> 4;
    const int64_t r1 = topRule ? (y1 - 1) >> 4 : y1 >> 4;
    if (c0 > c1 || r0 > r1) {
        return false;
    }
    out = GlyphPixels{static_cast<int32_t>(c0), static_cast<int32_t>(c1), static_cast<int32_t>(r0),
                      static_cast<int32_t>(r1)};
    return true;
}

// An unknown slot is kBadArg, but a glyph with nothing to paint is kOK. A rectangular clip leads
// to one bitmap block, any other clip to ImageCache_to_Data.
Result VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, pageres* page)
{
    device* dev = page->dev;
    gstate* state = page->state;
    CFontCache* cache = dev->job->fontCache.get();
    const CImageCell* cell = cache != nullptr ? cache->GetImageCache(slot) : nullptr;
    if (cell == nullptr) {
        return kBadArg;
    }
    if (blankGlyph(cell) || state->clip.activeRegion == nullptr || dev->gdiRule == -1) {
        return kOK;
    }
    const auto [p, box] = placeGlyph(x, y, *cell, state);
    const int32_t visible = dIsVisible(box, state->clip.box, state->clip.isRect);
    if (visible == 1) {
        return kOK;
    }
    const int32_t rule = dev->gdiRule;
    // Taken from the unclipped box, so that clipping narrows the painted pixels without shifting
    // the image position.
    dev->imageX = rule == 0 || rule == 3 ? box.xmin >> 4 : static_cast<int32_t>((int64_t{box.xmin} + 16) >> 4);
    dev->imageY = rule == 0 || rule == 1 ? box.ymin >> 4 : static_cast<int32_t>((int64_t{box.ymin} + 16) >> 4);
    if (state->clip.isRect == 0) {
        return ImageCache_to_Data(p, cell, page);
    }
    GDBox clipped = box;
    // A result of 2 means the box must be cut to the clip; otherwise it is used whole.
    if (visible == 2) {
        RectClipOut(&box, &state->clip.box, &clipped);
    }
    GlyphPixels pixels{};
    if (!glyphPixels(clipped, rule, pixels)) {
        return kOK;
    }
    // Left until some pixels are known to remain, so a glyph clipped away costs no preparation.
    prepare(cell, state, dev);
    return SetPCodeBitmapBlock(pixels.x0, pixels.x1, pixels.y0, pixels.y1, dev);
}

// Paints the cell as a four-cornered shape against a clip that is not a plain rectangle. It does
// not set imageX and imageY, so the caller must have done so.
Result ImageCache_to_Data(DRPoint point, const CImageCell* cell, pageres* page)
{
    device* dev = page->dev;
    gstate* state = page->state;
    const float x0 = point.x;
    const float x1 = point.x + static_cast<float>(cell->GetWidth());
    const float y0 = point.y;
    const float y1 = point.y + static_cast<float>(cell->GetHeight());
    prepare(cell, state, dev);
    // Both emitters must be in place before GDPaintCorners, which receives them through dev.
    dev->rectEmitter = SetPCodeBitmapBlock;
    dev->lineEmitter = SetPCodeBitmapRaster;
    const DRPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return GDPaintCorners(corners, GBox{x0, x1, y0, y1}, &state->clip, dev);
}

}  // namespace render
