// Trapezoid clipping of the host libraries' device: the shared walk
// (region_clip.h).

#include "render/geometry/region_clip.h"

#include "render/geometry/trapezoids.h"

namespace render {

// Passes its arguments through unchanged and returns the walk's result as is, so a change to how
// clipping works belongs in region_clip.h, not in these wrappers.
Result dClipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, device* dev)
{
    return regionclip::clipTrapezoid(t, clip, fill, dev);
}

Result ClipsToTrapez(trapezoid* first, int32_t fill, device* dev)
{
    return regionclip::clipsToTrapez(first, fill, dev);
}

Result GeneralRegionClip(trapezoid* t, trapezoid** region, int32_t fill, device* dev)
{
    return regionclip::generalRegionClip(t, region, fill, dev);
}

// Unlike its neighbours it takes no fill or device and returns a bool, so it has no Result through
// which to report a failure.
bool isHighPrecision(const trapezoid* t, const trapezoid* r)
{
    return regionclip::highPrecision(t, r);
}

Result RectRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    return regionclip::rectRegionClip(t, r, fill, dev);
}

Result TrapezRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    return regionclip::trapezRegionClip(t, r, fill, dev);
}

}  // namespace render
