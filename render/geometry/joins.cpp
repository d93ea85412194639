// Joins between consecutive stroke pieces of this engine: the shared
// stroker's bevel, miter and fan joins, and the side and angle tests.

#include <algorithm>
#include <cmath>

#include "render/geometry/caps_joins.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/region.h"
#include "render/geometry/stroker.h"

namespace render {

// The sweep, in degrees, is split into whole quarter turns and a rest, and Get_Section counts the
// chords of each part at the same radius and flatness. A sweep of 200 gives q = 2: twice the
// chords of 90 degrees plus those of the remaining 20.
int32_t gFanChords(float radius, double sweep, int32_t flatness)
{
    // NaN and infinity are stopped here because the cast to int32_t below has no defined result
    // for them.
    if (!std::isfinite(sweep) || !std::isfinite(radius) || sweep <= 0.0) {
        return 0;
    }
    const int32_t r16 = stroker::pixelsFixed(radius);
    // The cap at 360 keeps q at 4 or less; whatever lies beyond four quarters stays in the rest
    // passed to the second Get_Section call.
    const int32_t q = static_cast<int32_t>(std::fmin(sweep, 360.0) / 90.0);
    int32_t v = q > 0 ? Get_Section(r16, 0x5A0000, flatness) * q : 0;
    v += Get_Section(r16, stroker::pixelsFixed(sweep - 90.0 * q), flatness);
    return std::min(v, kMaxFanChords);
}

int32_t FixedWhichSide(const GDPoint* p, const GDPoint* j, const GDPoint* q, int16_t detSign)
{
    return stroker::whichSide(stroker::ofFixed(*p), stroker::ofFixed(*j), stroker::ofFixed(*q), detSign);
}

int32_t WhichSide(const DRPoint* p, const DRPoint* j, const DRPoint* q, int16_t detSign)
{
    return stroker::whichSide(stroker::ofFloat(*p), stroker::ofFloat(*j), stroker::ofFloat(*q), detSign);
}

// The sign of the dot product of j-to-p and j-to-q decides: positive is acute, negative obtuse,
// zero right.
int16_t CheckAngle(const GDPoint* p, const GDPoint* j, const GDPoint* q)
{
    constexpr int64_t kEighth = 0x2000;
    // Integer division drops toward zero, so a difference below 0x2000 of either sign becomes 0
    // and 0x3FFF becomes 0x2000. Tiny deviations from a right angle thus still give kAngleRight,
    // as does a piece too short to survive the cut.
    auto eighth = [](int64_t v) { return v / kEighth * kEighth; };
    const int64_t ux = eighth(int64_t{p->x} - j->x), uy = eighth(int64_t{p->y} - j->y);
    const int64_t vx = eighth(int64_t{q->x} - j->x), vy = eighth(int64_t{q->y} - j->y);
    // Products of 33-bit values: the sum fits in 128 bits, its sign is all we need.
    const __int128 d = static_cast<__int128>(ux) * vx + static_cast<__int128>(uy) * vy;
    return d > 0 ? kAngleAcute : (d < 0 ? kAngleObtuse : kAngleRight);
}

Result MakeFixedBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, gstate* state, device* dev)
{
    return stroker::MakeFixedBevelJoin(prev, next, state, dev);
}

Result MakeBevelJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev)
{
    return stroker::MakeBevelJoin(prev, next, state, dev);
}

// The _st_work argument is accepted but unused; the result depends on the two pieces, the state
// and the device.
Result MakeFixedMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, _st_work*, gstate* state,
                               device* dev)
{
    return stroker::MakeFixedMiterBevelJoin(prev, next, state, dev);
}

Result MakeMiterBevelJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev)
{
    return stroker::MakeMiterBevelJoin(prev, next, state, dev);
}

Result ObtuseMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, int32_t side, int16_t angle,
                            gstate* state, device* dev)
{
    return stroker::ObtuseMiterBevelJoin(prev, next, side, angle, state, dev);
}

Result gMakeFixedFanJoin(const FixedGParallelo* prev, const FixedGParallelo* next, gstate* state, device* dev)
{
    return stroker::gMakeFixedFanJoin(prev, next, state, dev);
}

Result gMakeFanJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev)
{
    return stroker::gMakeFanJoin(prev, next, state, dev);
}

Result gMakeJoin(_st_work* work, const RectAngle* last, const RectAngle* next, gstate* state, device* dev)
{
    return stroker::gMakeJoin(work, last, next, state, dev);
}

Result gMakeJoinThroughRegion(const RectAngle* last, const RectAngle* next, gstate* state, device* dev)
{
    // The cast gives the null work pointer a definite type for the call to resolve against.
    return stroker::makeJoin(static_cast<const _st_work*>(nullptr), last, next, false, state, dev);
}

}  // namespace render
