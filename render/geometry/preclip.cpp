// Pre-clipping: float segments handed to the edge engine in 1/16 pixel,
// with every coordinate beyond 2^27 pixels saturated and the segment bent
// onto the border, so that the edge engine only sees 32-bit values.

#include <cmath>

#include "render/geometry/edges.h"
#include "render/geometry/fill.h"
#include "render/geometry/preclip.h"

namespace render {

namespace {

constexpr float kLow = -kPreclipBound;
constexpr float kHigh = kPreclipBound;

using preclip::sixteenths;
using Engine = preclip::Engine<preclip::Sixteenths<device>>;

}  // namespace

int32_t ClampToFixed(DRPoint p, GDPoint* out)
{
    return Engine::clampToFixed(p, out);
}

void GetSlant(DRPoint p1, DRPoint p2, Slant* s)
{
    Engine::slant(p1, p2, s);
}

int CalcPoint3(int32_t* out, float a, float b, double slope, float bound)
{
    const double v = static_cast<double>(bound - a) * slope + b;
    if (v < kLow) {
        *out = kSaturatedLow;
        return 0;
    }
    if (v > kHigh) {
        *out = kSaturatedHigh;
        return 0;
    }
    *out = sixteenths(v);
    return 1;
}

int32_t CalcPoint1(float a, float b, double slope, float bound)
{
    return sixteenths(static_cast<double>(bound - a) * slope + b);
}

void GetCrossPoint3(DRPoint p, const Slant& s, GDPoint* out, float xb, float yb)
{
    Engine::crossPoint3(p, s, out, xb > 0, yb > 0);
}

void GetCrossPoint2(DRPoint p, int32_t code, const Slant& s, GDPoint* out)
{
    Engine::crossPoint2(p, code, s, out);
}

void GetCrossPoint1(DRPoint pin, DRPoint pout, int32_t code, const Slant& s, GDPoint* out)
{
    Engine::crossPoint1(pin, pout, code, s, out);
}

Result gPreClip(DRPoint p1, DRPoint p2, device* dev)
{
    return Engine::segment(p1, p2, dev);
}

Result gPreClipForJoin(DRPoint p1, DRPoint p2, DRPoint p3, DRPoint p4, device* dev)
{
    return Engine::join(p1, p2, p3, p4, dev);
}

}  // namespace render
