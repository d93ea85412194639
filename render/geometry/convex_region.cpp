// This engine's convex painter and outline append (convex_paint.h).

#include "render/geometry/convex_paint.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

Result GDAppendOutline(const OutlineSide* sides, int32_t count, device* dev)
{
    return convex::appendOutline(sides, count, dev);
}

bool GDPaintConvex(const OutlineSide* sides, int32_t count, const GClip* clip, device* dev, Result* result)
{
    return convex::paint(sides, count, clip, dev, result);
}

}  // namespace render
