// Start points and steps of the image encoders' walks.

#include "render/core/image_walk.h"

namespace render {

// Maps (x, y) through a matrix whose a to d carry 12 fraction bits, giving a start point and
// steps, with products widened to 64 bits first. kFX4 works in whole units, the other forms in
// 1/4096. GDImageCoordForm chooses a form by size; GDImageOriginOf supplies the translation for
// the second overload.
ImageWalk GDImageWalk(const GDMatrix& m, int32_t x, int32_t y, ImageCoordForm form)
{
    const int64_t ax = int64_t{m.a} * x;
    const int64_t bx = int64_t{m.b} * x;
    const int64_t cy = int64_t{m.c} * y;
    const int64_t dy = int64_t{m.d} * y;
    switch (form) {
    case ImageCoordForm::kFX4:
        // Each product loses its fraction before the sum: ax and cy of 4095 add 0 here, but 1
        // under kPlain.
        return {(ax >> 12) + (cy >> 12) + m.tx,
                (bx >> 12) + (dy >> 12) + m.ty,
                int64_t{m.a >> 12},
                int64_t{m.b >> 12},
                int64_t{m.c >> 12},
                int64_t{m.d >> 12},
                4};
    case ImageCoordForm::kWide:
        return {ax + cy + int64_t{m.tx} * 4096, bx + dy + int64_t{m.ty} * 4096, m.a, m.b, m.c, m.d, 16};
    case ImageCoordForm::kPlain:
        break;
    }
    // Only the start is cut to a whole unit; with tx 0, a sum of 6144 starts at 4096, where kWide
    // keeps 6144.
    return {(((ax + cy) >> 12) + m.tx) * 4096, (((bx + dy) >> 12) + m.ty) * 4096, m.a, m.b, m.c, m.d, 16};
}

GDImageOrigin GDImageOriginOf(const GDMatrix& m)
{
    return GDImageOrigin{int64_t{m.tx} * 4096, int64_t{m.ty} * 4096};
}

ImageWalk GDImageWalk(const GDMatrix& m, const GDImageOrigin& origin, int32_t x, int32_t y, ImageCoordForm form)
{
    const int64_t ax = int64_t{m.a} * x;
    const int64_t bx = int64_t{m.b} * x;
    const int64_t cy = int64_t{m.c} * y;
    const int64_t dy = int64_t{m.d} * y;
    if (form == ImageCoordForm::kFX4) {
        return {(ax >> 12) + (cy >> 12) + (origin.u >> 12),
                (bx >> 12) + (dy >> 12) + (origin.v >> 12),
                int64_t{m.a >> 12},
                int64_t{m.b >> 12},
                int64_t{m.c >> 12},
                int64_t{m.d >> 12},
                4};
    }
    // kPlain also lands here and keeps the start's fraction, unlike in the overload without an
    // origin.
    return {ax + cy + origin.u, bx + dy + origin.v, m.a, m.b, m.c, m.d, 16};
}

ImageCoordForm GDImageCoordForm(int32_t width, int32_t height)
{
    // Either side reaching 32768 selects kFX4; kWide is never returned.
    return width >= 32768 || height >= 32768 ? ImageCoordForm::kFX4 : ImageCoordForm::kPlain;
}

}  // namespace render
