// Stroke segments of this engine: the shared stroker's segment processes,
// and the arc section table every stroker steps arcs by.

#include <cmath>

#include "render/geometry/caps_joins.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/region.h"
#include "render/geometry/stroker.h"

namespace render {

namespace {

// Line and curve segments are passed on to the shared stroker, and Get_Section works out how many
// pieces an arc is split into. It turns flatness over radius into a 16.16 ratio, looks that up in
// the table and shortens the count for small sweeps. The search relies on the thresholds falling
// as the counts rise, so new rows must keep that order.
struct SectionRow {
    int32_t count;
    int32_t threshold;
};
// Flatness / radius (16.16) down to which a count of pieces suffices.
constexpr SectionRow Sdata[20] = {{2, 7055}, {4, 1781}, {6, 793}, {8, 446}, {10, 286}, {12, 198}, {14, 146},
                                  {16, 112}, {18, 88},  {20, 71}, {22, 59}, {24, 50},  {26, 42},  {28, 36},
                                  {30, 32},  {32, 28},  {34, 25}, {36, 22}, {38, 20},  {40, 18}};

}  // namespace

int32_t Get_Section(int32_t radius, int32_t sweep, int32_t flatness)
{
    // A zero radius would divide by zero below.
    if (radius == 0) {
        return kNoSection;
    }
    // Flatness 1 and radius 100 give 655, which lies between the thresholds 793 and 446, so the
    // search ends at 8 pieces.
    const double q = static_cast<double>(flatness) / radius * 65536.0;
    // Casting a double outside the int64_t range is undefined, so q is clamped first.
    const int64_t d =
        std::isfinite(q) ? static_cast<int64_t>(std::fmax(std::fmin(q, 1.0e18), -1.0e18)) : int64_t{kNoSection};
    if (d >= Sdata[0].threshold) {
        return Sdata[0].count;
    }
    // Below the last threshold even 40 pieces are too coarse, and the caller gets kNoSection
    // instead of a count. A negative ratio ends here as well.
    if (d < Sdata[19].threshold) {
        return kNoSection;
    }
    int lo = 0;
    int hi = 19;
    int32_t n = 0;
    while (true) {
        // The threshold at lo is above d and the one at hi is not, so once they are neighbours hi
        // has the smallest count that suffices.
        if (hi - lo == 1) {
            n = Sdata[hi].count;
            break;
        }
        const int mid = (lo + hi) / 2;
        if (d > Sdata[mid].threshold) {
            hi = mid;
        } else if (d < Sdata[mid].threshold) {
            lo = mid;
        } else {
            n = Sdata[mid].count;
            break;
        }
    }
    // The table counts are for a sweep of 0x5A0000, which is 90 in 16.16. A count of 8 becomes 4
    // for a sweep of 45, and the division truncates, so a sweep of 10 gives 0. From 0x500000
    // upwards the full count is kept, and larger sweeps are not scaled up.
    if (sweep < 0x500000) {
        n = static_cast<int32_t>(int64_t{n} * sweep / 0x5A0000);
    }
    return n;
}

Result FixedStrokeLine(_st_work* work, const GDPoint* end, gstate* state, device* dev)
{
    return stroker::FixedStrokeLine(work, end, state, dev);
}

Result StrokeLine(_st_work* work, const DRPoint* end, gstate* state, device* dev)
{
    return stroker::StrokeLine(work, end, state, dev);
}

// Takes its end point in float, while FixedStrokeLine expects a GDPoint.
Result FixedSTLine(_st_work* work, const DRPoint* end, gstate* state, device* dev)
{
    return stroker::FixedSTLine(work, end, state, dev);
}

Result FixedSTI_Line(_st_work* work, const vora::VORAPoint* end, gstate* state, device* dev)
{
    return stroker::FixedSTI_Line(work, end, state, dev);
}

Result StrokeI_Line(_st_work* work, const vora::VORAPoint* end, gstate* state, device* dev)
{
    return stroker::StrokeI_Line(work, end, state, dev);
}

// The curve's points come as a bare pointer without a count, so the caller must supply all that
// the shared step reads.
Result FixedSTBezier3(_st_work* work, const DRPoint* p, gstate* state, device* dev)
{
    return stroker::FixedSTBezier3(work, p, state, dev);
}

Result FixedSTI_Bezier3(_st_work* work, const vora::VORAPoint* p, gstate* state, device* dev)
{
    return stroker::FixedSTI_Bezier3(work, p, state, dev);
}

Result StrokeBezier3(_st_work* work, const DRPoint* p, gstate* state, device* dev)
{
    return stroker::StrokeBezier3(work, p, state, dev);
}

Result StrokeI_Bezier3(_st_work* work, const vora::VORAPoint* p, gstate* state, device* dev)
{
    return stroker::StrokeI_Bezier3(work, p, state, dev);
}

Result FixedSTDiffBezier3(_st_work* work, const ArctoCell* cell, gstate* state, device* dev)
{
    return stroker::FixedSTDiffBezier3(work, cell, state, dev);
}

Result STDiffBezier3(_st_work* work, const ArctoCell* cell, gstate* state, device* dev)
{
    return stroker::STDiffBezier3(work, cell, state, dev);
}

// The four points are passed by value, so the caller's own copies stay as they are.
Result FixedBezier3_Line(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, _st_work* work, gstate* state,
                         device* dev)
{
    return stroker::FixedBezier3_Line(p0, p1, p2, p3, depth, work, state, dev);
}

Result Bezier3_Line(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, _st_work* work, gstate* state,
                    device* dev)
{
    return stroker::Bezier3_Line(p0, p1, p2, p3, depth, work, state, dev);
}

Result Get_STSolution(_st_work* work, const GDPoint* k, int32_t n, gstate* state, device* dev)
{
    return stroker::Get_STSolution(work, k, n, state, dev);
}

}  // namespace render
