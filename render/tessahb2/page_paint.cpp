// TessaHB2's fills over the engine's region sweep.

#include "render/tessahb2/page_paint.h"

#include "render/geometry/region_sweep.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"

namespace render::tessahb2 {

Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev)
{
    return regions::paint(rule, clip, fill, dev);
}

Result dMakeNZRegion4(int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return regions::makeRegion(visibility, clip, fill, dev, CalcNZRule);
}

Result dMakeEORegion4(int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return regions::makeRegion(visibility, clip, fill, dev, CalcEORule);
}

Result MakeTrapezoid(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return regions::makeTrapezoid(t, visibility, clip, fill, dev);
}

}  // namespace render::tessahb2
