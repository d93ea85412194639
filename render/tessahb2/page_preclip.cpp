// TessaHB2's profile of the shared pre-clip.

#include "render/tessahb2/page_preclip.h"

#include "render/geometry/preclip.h"
#include "render/tessahb2/page_edges.h"

namespace render::tessahb2 {

namespace {

using Engine = preclip::Engine<Preclip16>;

// v x 65536 truncated toward zero; 2^31 and more is 0x7FFFFFFF, NaN 0.
int32_t saturated(double v)
{
    const double s = v * 65536.0;
    // NaN is the one value unequal to itself. It has to be caught here because it would pass both
    // range tests below and reach the cast, which is undefined for it, as it is for values beyond
    // int32_t.
    if (!(s == s)) {
        return 0;
    }
    if (s >= 2147483647.0) {
        return 0x7FFFFFFF;
    }
    if (s <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(s);
}

}  // namespace

int32_t Preclip16::fixed(float v)
{
    return saturated(v);
}

bool Preclip16::calc3(int32_t* out, float a, float b, double slope, bool high)
{
    // high picks the corner abscissa only. The ordinate is held to -kBound..kBound in either case,
    // and false means it had to be clamped.
    return CalcPoint3(out, a, b, slope, high ? kCornerHigh : kCornerLow, -kBound, kBound);
}

int32_t Preclip16::calc1(float a, float b, double slope, bool high)
{
    return CalcPoint1(a, b, slope, high ? kBound : -kBound);
}

Result Preclip16::append(const GDPoint& a, const GDPoint& b, device* dev)
{
    return GDAppendEdge(a.x, a.y, b.x, b.y, dev);
}

Result gPreClip(const DRPoint* a, const DRPoint* b, device* dev)
{
    return Engine::segment(*a, *b, dev);
}

int32_t ClampToFixed(const DRPoint* in, GDPoint* out)
{
    return Engine::clampToFixed(*in, out);
}

void GetSlant(const DRPoint* a, const DRPoint* b, Slant* out)
{
    Engine::slant(*a, *b, out);
}

int32_t CalcPoint1(float x0, float y0, double m, float x)
{
    // The sum stays in double until the conversion: from (0, 1) with slope 0.5, x = 4 gives 3,
    // stored as 0x30000.
    return saturated(y0 + (static_cast<double>(x) - x0) * m);
}

bool CalcPoint3(int32_t* out, float x0, float y0, double m, int32_t c, float lo, float hi)
{
    // c is in 16.16, so 0x18000 stands for 1.5. The result is narrowed to float before the tests,
    // so it meets lo and hi in their own precision.
    const auto v = static_cast<float>(y0 + (c / 65536.0 - x0) * m);
    if (v < lo) {
        *out = saturated(lo);
        return false;
    }
    if (v > hi) {
        *out = saturated(hi);
        return false;
    }
    *out = saturated(v);
    return true;
}

void GetCrossPoint3(const DRPoint* p, const Slant* s, GDPoint* out, int32_t cx, int32_t cy)
{
    // Only the signs of cx and cy count here; zero selects the low side.
    Engine::crossPoint3(*p, *s, out, cx > 0, cy > 0);
}

void GetCrossPoint1(const DRPoint* in, const DRPoint* out, int32_t code, const Slant* s, GDPoint* cross)
{
    Engine::crossPoint1(*in, *out, code, *s, cross);
}

void GetCrossPoint2(const DRPoint* p, int32_t code, const Slant* s, GDPoint* cross)
{
    Engine::crossPoint2(*p, code, *s, cross);
}

}  // namespace render::tessahb2
