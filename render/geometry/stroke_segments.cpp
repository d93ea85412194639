// Stroke segments: the fixed and float segment processes, Bezier cells and
// their flattening, and arc cells stepped by forward differences.

#include <algorithm>
#include <cmath>

#include "render/core/arith.h"
#include "render/geometry/bezier_halves.h"
#include "render/geometry/gstate.h"
#include "render/geometry/stroke.h"

namespace render {

namespace {

constexpr float kFixedOne = 65536.0f;

GDPoint toFixed(DRPoint p)
{
    return GDPoint{truncToInt32(p.x * kFixedOne), truncToInt32(p.y * kFixedOne)};
}

GDPoint shifted(vora::VORAPoint p)
{
    return GDPoint{saturateInt32(int64_t{p.x} * 65536), saturateInt32(int64_t{p.y} * 65536)};
}

DRPoint floats(vora::VORAPoint p)
{
    return DRPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

bool finite(DRPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool penBoxInside(const _st_work* work, DRPoint p)
{
    return FIXED_AREA.xmin <= p.x + work->penMin.x && p.x + work->penMax.x <= FIXED_AREA.xmax &&
           FIXED_AREA.ymin <= p.y + work->penMin.y && p.y + work->penMax.y <= FIXED_AREA.ymax;
}

GBox penBox(const DRPoint* p, int n, const _st_work* work)
{
    GBox box{p[0].x, p[0].x, p[0].y, p[0].y};
    for (int i = 1; i < n; ++i) {
        box.xmin = std::fmin(box.xmin, p[i].x);
        box.xmax = std::fmax(box.xmax, p[i].x);
        box.ymin = std::fmin(box.ymin, p[i].y);
        box.ymax = std::fmax(box.ymax, p[i].y);
    }
    return GBox{box.xmin + work->penMin.x, box.xmax + work->penMax.x, box.ymin + work->penMin.y,
                box.ymax + work->penMax.y};
}

bool samePoint(const GDPoint& a, const GDPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Steps 3 to 6 of a segment once its piece is made.
Result keepAndPaint(_st_work* work, const RectAngle& piece, bool zeroLength, gstate* state, device* dev)
{
    if (zeroLength && (dev->job == nullptr || (dev->job->jobFlags & kFlagKeepZeroSegments) == 0)) {
        return kOK;
    }
    if (work->firstSegment != 0) {
        work->firstPiece = piece;
        work->lastPiece = piece;
        work->firstSegment = 0;
    } else if (work->joinPending != 0) {
        const Result r = gMakeJoin(work, &work->lastPiece, &piece, state, dev);
        if (r != kOK) {
            return r;
        }
    }
    if (!zeroLength) {
        work->lastPiece = piece;
    }
    if (work->dashed != 0) {
        return piece.isFloat != 0 ? MakeDash(&piece, work, state, dev) : FixedMakeDash(&piece, work, state, dev);
    }
    Result r = kOK;
    if (piece.isFloat != 0) {
        const GParallelo& g = piece.flt;
        const DRPoint corners[4] = {g.p0, g.p1, g.p2, g.p3};
        r = ParallelogramProcess(corners, state, dev);
        if (r == kOK && piece.cosmeticCap != CosmeticNone) {
            r = CosmeticCap(&g, piece.cosmeticCap, &state->clip, dev);
        }
    } else {
        const FixedGParallelo& g = piece.fixed;
        const GDPoint corners[4] = {g.p0, g.p1, g.p2, g.p3};
        r = FixedParallelogramProcess(corners, state, dev);
        if (r == kOK && piece.cosmeticCap != CosmeticNone) {
            r = FixedCosmeticCap(&g, piece.cosmeticCap, &state->clip, dev);
        }
    }
    return r;
}

GDPoint fixedStart(const _st_work* work)
{
    return work->lastPiece.isFloat != 0 ? toFixed(work->current) : work->lastPiece.fixed.end;
}

// The cubic's control points of an arc cell from the current point.
void arcControls(DRPoint p0, const ArctoCell* a, DRPoint* c)
{
    c[0] = DRPoint{p0.x + a->a1.x / 3, p0.y + a->a1.y / 3};
    c[1] = DRPoint{p0.x + a->a2.x / 3 + 2 * a->a1.x / 3, p0.y + a->a2.y / 3 + 2 * a->a1.y / 3};
    c[2] = DRPoint{p0.x + a->a3.x + a->a2.x + a->a1.x, p0.y + a->a3.y + a->a2.y + a->a1.y};
}

struct SectionRow {
    int32_t count;
    int32_t threshold;
};
// Flatness / radius (16.16) down to which a count of pieces suffices.
constexpr SectionRow Sdata[20] = {{2, 7055}, {4, 1781}, {6, 793}, {8, 446}, {10, 286}, {12, 198}, {14, 146},
                                  {16, 112}, {18, 88},  {20, 71}, {22, 59}, {24, 50},  {26, 42},  {28, 36},
                                  {30, 32},  {32, 28},  {34, 25}, {36, 22}, {38, 20},  {40, 18}};

}  // namespace

Result FixedStrokeLine(_st_work* work, const GDPoint* end, gstate* state, device* dev)
{
    const GDPoint s = fixedStart(work);
    RectAngle piece{};
    FixedMakeParallelogram(&piece, &s, end, state, dev);
    return keepAndPaint(work, piece, samePoint(s, *end), state, dev);
}

Result StrokeLine(_st_work* work, const DRPoint* end, gstate* state, device* dev)
{
    const DRPoint e = *end;
    if (!finite(e)) {
        return kBadArg;
    }
    RectAngle piece{};
    if (work->lastPiece.isFloat == 0 && FixedAttributesValid(work, state) && penBoxInside(work, e)) {
        const GDPoint fe = toFixed(e);
        FixedMakeParallelogram(&piece, &work->lastPiece.fixed.end, &fe, state, dev);
    } else {
        MakeParallelogram(&piece, &work->current, &e, state);
    }
    const bool zero = work->current.x == e.x && work->current.y == e.y;
    const Result r = keepAndPaint(work, piece, zero, state, dev);
    work->current = e;
    return r;
}

Result FixedSTLine(_st_work* work, const DRPoint* end, gstate* state, device* dev)
{
    work->current = *end;
    const GDPoint e = toFixed(*end);
    return FixedStrokeLine(work, &e, state, dev);
}

Result FixedSTI_Line(_st_work* work, const vora::VORAPoint* end, gstate* state, device* dev)
{
    work->current = floats(*end);
    const GDPoint e = shifted(*end);
    return FixedStrokeLine(work, &e, state, dev);
}

Result StrokeI_Line(_st_work* work, const vora::VORAPoint* end, gstate* state, device* dev)
{
    const DRPoint e = floats(*end);
    return StrokeLine(work, &e, state, dev);
}

Result FixedBezier3_Line(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, _st_work* work, gstate* state,
                         device* dev)
{
    const FixedHalves h = halveFixed(p0, p1, p2, p3);
    const GDPoint m = h.mid;
    const int64_t cx = (int64_t{p0.x} + p3.x) / 2;
    const int64_t cy = (int64_t{p0.y} + p3.y) / 2;
    const int32_t deviation = CORDIC_HYPOT(saturateInt32(m.x - cx), saturateInt32(m.y - cy));
    if ((deviation < state->flatnessFixed && depth != 0) || depth >= kMaxFlattenDepth) {
        return FixedStrokeLine(work, &p3, state, dev);
    }
    const auto next = static_cast<int16_t>(depth + 1);
    const Result result = FixedBezier3_Line(p0, h.m01, h.l, m, next, work, state, dev);
    if (result != kOK) {
        return result;
    }
    return FixedBezier3_Line(m, h.r, h.m23, p3, next, work, state, dev);
}

Result Bezier3_Line(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, _st_work* work, gstate* state,
                    device* dev)
{
    if (depth != 0) {
        // A half whose pen box misses the clip is drawn as its chord.
        const DRPoint pts[4] = {p0, p1, p2, p3};
        if (depth >= kMaxFlattenDepth || gIsVisible(penBox(pts, 4, work), state->clip.fbox) == 1) {
            return StrokeLine(work, &p3, state, dev);
        }
    }
    const float deviation = (std::fabs(p0.x + p3.x - p1.x - p2.x) + std::fabs(p0.y + p3.y - p1.y - p2.y)) * 0.5f;
    if (deviation < state->flatness && depth != 0) {
        return StrokeLine(work, &p3, state, dev);
    }
    auto mid = [](DRPoint a, DRPoint b) { return DRPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
    const DRPoint m01 = mid(p0, p1);
    const DRPoint m12 = mid(p1, p2);
    const DRPoint m23 = mid(p2, p3);
    const DRPoint l = mid(m01, m12);
    const DRPoint r = mid(m12, m23);
    const DRPoint m = mid(l, r);
    const auto next = static_cast<int16_t>(depth + 1);
    const Result result = Bezier3_Line(p0, m01, l, m, next, work, state, dev);
    if (result != kOK) {
        return result;
    }
    return Bezier3_Line(m, r, m23, p3, next, work, state, dev);
}

Result FixedSTBezier3(_st_work* work, const DRPoint* p, gstate* state, device* dev)
{
    const GDPoint p0 = fixedStart(work);
    const GDPoint p1 = toFixed(p[0]);
    const GDPoint p2 = toFixed(p[1]);
    const GDPoint p3 = toFixed(p[2]);
    const Result r = state->flatnessFixed == -1 ? FixedStrokeLine(work, &p3, state, dev)
                                                : FixedBezier3_Line(p0, p1, p2, p3, 0, work, state, dev);
    work->current = p[2];
    return r;
}

Result FixedSTI_Bezier3(_st_work* work, const vora::VORAPoint* p, gstate* state, device* dev)
{
    const GDPoint p0 = fixedStart(work);
    const GDPoint p1 = shifted(p[0]);
    const GDPoint p2 = shifted(p[1]);
    const GDPoint p3 = shifted(p[2]);
    const Result r = state->flatnessFixed == -1 ? FixedStrokeLine(work, &p3, state, dev)
                                                : FixedBezier3_Line(p0, p1, p2, p3, 0, work, state, dev);
    work->current = floats(p[2]);
    return r;
}

Result StrokeBezier3(_st_work* work, const DRPoint* p, gstate* state, device* dev)
{
    const DRPoint pts[4] = {work->current, p[0], p[1], p[2]};
    for (const DRPoint& q : pts) {
        if (!finite(q)) {
            return kBadArg;
        }
    }
    const GBox box = penBox(pts, 4, work);
    const int32_t cls = FixedAttributesValid(work, state) ? gIsVisible(box, FIXED_AREA) : 3;
    Result r = kOK;
    if (cls == 0) {
        const GDPoint p0 = fixedStart(work);
        const GDPoint p3 = toFixed(p[2]);
        r = state->flatnessFixed == -1 ? FixedStrokeLine(work, &p3, state, dev)
                                       : FixedBezier3_Line(p0, toFixed(p[0]), toFixed(p[1]), p3, 0, work, state, dev);
    } else if (cls == 3 || state->lineJoin == 2 || gIsVisible(box, state->clip.fbox) != 1) {
        r = Bezier3_Line(work->current, p[0], p[1], p[2], 0, work, state, dev);
    } else {
        r = StrokeLine(work, &p[2], state, dev);
    }
    work->current = p[2];
    return r;
}

Result StrokeI_Bezier3(_st_work* work, const vora::VORAPoint* p, gstate* state, device* dev)
{
    const DRPoint f[3] = {floats(p[0]), floats(p[1]), floats(p[2])};
    return StrokeBezier3(work, f, state, dev);
}

int32_t Get_Section(int32_t radius, int32_t sweep, int32_t flatness)
{
    if (radius == 0) {
        return kNoSection;
    }
    const double q = static_cast<double>(flatness) / radius * 65536.0;
    const int64_t d =
        std::isfinite(q) ? static_cast<int64_t>(std::fmax(std::fmin(q, 1.0e18), -1.0e18)) : int64_t{kNoSection};
    if (d >= Sdata[0].threshold) {
        return Sdata[0].count;
    }
    if (d < Sdata[19].threshold) {
        return kNoSection;
    }
    int lo = 0;
    int hi = 19;
    int32_t n = 0;
    while (true) {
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
    if (sweep < 0x500000) {
        n = static_cast<int32_t>(int64_t{n} * sweep / 0x5A0000);
    }
    return n;
}

Result Get_STSolution(_st_work* work, const GDPoint* k, int32_t n, gstate* state, device* dev)
{
    const GDPoint start = work->lastPiece.fixed.end;
    const GDPoint end{saturateInt32(int64_t{start.x} + k[0].x + k[1].x + k[2].x),
                      saturateInt32(int64_t{start.y} + k[0].y + k[1].y + k[2].y)};
    // Fewer than one piece would divide by zero: one piece to the end.
    n = std::max(n, 1);
    // Dividing by n in turn truncates as dividing by n^2 or n^3 would, without overflow.
    const int64_t k1x = k[0].x / n, k1y = k[0].y / n;
    const int64_t k2x = k[1].x / n / n, k2y = k[1].y / n / n;
    const int64_t k3x = k[2].x / n / n / n, k3y = k[2].y / n / n / n;
    int64_t px = start.x, py = start.y;
    int64_t d1x = k3x + k2x + k1x, d1y = k3y + k2y + k1y;
    int64_t d2x = 6 * k3x + 2 * k2x, d2y = 6 * k3y + 2 * k2y;
    const int64_t d3x = 6 * k3x, d3y = 6 * k3y;
    Result result = kOK;
    for (int32_t i = 1; i < n && result == kOK; ++i) {
        px += d1x;
        py += d1y;
        d1x += d2x;
        d1y += d2y;
        d2x += d3x;
        d2y += d3y;
        const GDPoint p{saturateInt32(px), saturateInt32(py)};
        result = FixedStrokeLine(work, &p, state, dev);
    }
    // The last piece ends exactly at the end point; an earlier failure is kept.
    const Result last = FixedStrokeLine(work, &end, state, dev);
    work->current = DRPoint{static_cast<float>(end.x / 65536.0), static_cast<float>(end.y / 65536.0)};
    return result != kOK ? result : last;
}

Result FixedSTDiffBezier3(_st_work* work, const ArctoCell* cell, gstate* state, device* dev)
{
    DRPoint c[3];
    arcControls(work->current, cell, c);
    const int32_t n = Get_Section(cell->radius, cell->sweep, state->flatnessFixed);
    if (n == kNoSection) {
        return FixedSTBezier3(work, c, state, dev);
    }
    if (n <= 1) {
        const GDPoint e = toFixed(c[2]);
        const Result r = FixedStrokeLine(work, &e, state, dev);
        work->current = c[2];
        return r;
    }
    const GDPoint k[3] = {toFixed(cell->a1), toFixed(cell->a2), toFixed(cell->a3)};
    return Get_STSolution(work, k, n, state, dev);
}

Result STDiffBezier3(_st_work* work, const ArctoCell* cell, gstate* state, device* dev)
{
    DRPoint c[3];
    arcControls(work->current, cell, c);
    return StrokeBezier3(work, c, state, dev);
}

}  // namespace render
