#pragma once
// Inside the painters: what the rectangle and span-list alpha dispatchers
// share: the worker and alphas chosen once per record, the guard of a block,
// and the call of the chosen worker on one block.

#include <cstdint>

#include "render/painters/rect_alpha.h"

namespace render::painters::detail {

// Which worker paints a record: Plain hands it to the plain dispatcher,
// Nothing paints nothing.
enum class SpanWorker : uint8_t {
    Plain,
    Nothing,
    Single,
    Bitmap,
    Mask,
    MaskConstant,
    MaskKeyed,
    NoMaskConstant,
    NoMaskKeyed,
};

struct SpanChoice {
    SpanWorker worker = SpanWorker::Plain;
    uint8_t alphas[2] = {255, 255};  // Single: [0]; Bitmap: fg, bg; *Constant: [0] = k
};

// How a product of the constant alpha with a tested alpha that rounds to 0
// is taken: a rectangle still paints with it, a list paints nothing.
enum class ZeroProduct : uint8_t { Paints, Skips };

SpanChoice chooseSpanWorker(const CRGBXEnvironment* env, ZeroProduct rule);
SpanChoice chooseSpanWorker(const CGrayEnvironment* env, ZeroProduct rule);

// The pattern of the chosen worker can be walked: a bitmap whose rows hold
// its width, an image whose rows hold its width in pixels.
bool spanPatternUsable(const CEnvironment* env, bool colour);

// Every pixel of the block lies in the band, and its bounds keep the box
// inside the band when the block is empty (x1 = x0 - 1 at worst column -1).
inline bool blockInside(const CGBand* band, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t width = band->GetWidth();
    const int64_t height = band->GetHeight();
    return x0 >= 0 && x0 <= width && x1 >= -1 && x1 < width && y0 >= 0 && y0 <= height && y1 >= -1 && y1 < height;
}

void paintBlock(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, const SpanChoice& choice,
                int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void paintBlock(const PainterContext& context, CGBand* band, CGrayEnvironment* env, const SpanChoice& choice,
                int32_t x0, int32_t y0, int32_t x1, int32_t y1);

}  // namespace render::painters::detail
