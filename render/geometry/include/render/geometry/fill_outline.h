/*
 * Walks a path cell by cell and hands its lines and curves to the device as straight edges in
 * drawing order. gMakeFillOutline picks a process set for the whole path or for each sub-path,
 * runCell sends each cell to the matching process, and the processes end in the profile's append
 * or preClip. They share one _pre_info: point is the current point in floats, and fixedPoint is
 * its 16.16 form, kept up only while that point lies in the fixed area. Both must be set from the
 * sub-path's start before its first cell runs. The first result other than kOK ends the walk.
 */
#pragma once
// The fill outline over a profile: each sub-path of a path turned into
// device edges, by 16.16 processes while it stays in the fixed area and by
// float processes with pre-clipping when it leaves it; curves are flattened
// by halving, arc pieces by forward differences. The profile P gives the
// Device and State types and their steps: append (a 16.16 edge), preClip
// (a float edge), closeEdge (ends a sub-path's group), fixedBezier (a cubic
// from a 16.16 point, as the library flattens it) and fixedFill (the 16.16
// halving from level 0).

#include <cmath>
#include <cstdlib>

#include "render/geometry/bezier_halves.h"
#include "render/geometry/fill.h"
#include "render/geometry/path.h"
#include "render/geometry/stroke.h"

namespace render::outline {

constexpr float kFixedOne = 65536.0f;

// Pixels to 16.16, so 1.5 becomes 98304. The fixed area's upper bound 16383 becomes 1073676288,
// which still fits in 32 bits; callers test for larger coordinates before they convert.
inline int32_t toFixed(float v)
{
    return truncToInt32(v * kFixedOne);
}

inline GDPoint toFixed(DRPoint p)
{
    return GDPoint{toFixed(p.x), toFixed(p.y)};
}

inline GDPoint toFixed(vora::VORAPoint p)
{
    // Integer points of the fixed area: the shift stays inside 32 bits.
    return GDPoint{static_cast<int32_t>(static_cast<uint32_t>(p.x) << 16),
                   static_cast<int32_t>(static_cast<uint32_t>(p.y) << 16)};
}

inline DRPoint toFloat(vora::VORAPoint p)
{
    return DRPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Both bounds count as inside. A NaN coordinate fails the comparisons and so counts as outside.
inline bool insideFixedArea(DRPoint p)
{
    return FIXED_AREA.xmin <= p.x && p.x <= FIXED_AREA.xmax && FIXED_AREA.ymin <= p.y && p.y <= FIXED_AREA.ymax;
}

inline DRPoint mid(DRPoint a, DRPoint b)
{
    return DRPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

inline bool finitePoint(DRPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Paths with NaN or infinite points have no outline.
inline bool finitePath(const GPath* path)
{
    for (const subpath* s = path->first; s != nullptr; s = s->next) {
        if (!finitePoint(s->start)) {
            return false;
        }
        for (const pathcell* c = s->first; c != nullptr; c = c->next) {
            switch (c->kind) {
            case CellLineto:
                if (!finitePoint(static_cast<const LinetoCell*>(c)->p)) {
                    return false;
                }
                break;
            case CellBezier3to:
                for (const DRPoint& p : static_cast<const Bezier3Cell*>(c)->p) {
                    if (!finitePoint(p)) {
                        return false;
                    }
                }
                break;
            case CellArcto: {
                const auto* a = static_cast<const ArctoCell*>(c);
                if (!finitePoint(a->a1) || !finitePoint(a->a2) || !finitePoint(a->a3)) {
                    return false;
                }
                break;
            }
            // The integer cells land here: their coordinates cannot be NaN or infinite.
            default:
                break;
            }
            // A sub-path's cells end at last, whatever its next pointer holds, so a null test
            // alone would not do.
            if (c == s->last) {
                break;
            }
        }
    }
    return true;
}

// The control points of an arc piece: P0 + k1/3, P0 + k2/3 + 2 k1/3, P0 + k1 + k2 + k3.
inline void arcControls(DRPoint p0, const ArctoCell* a, DRPoint* out)
{
    // a1, a2 and a3 are the factors of t, t² and t³ relative to p0, not points. With p0 = 0, a1 =
    // 3 and the others 0, the controls are 1, 2 and 3, an evenly run straight line.
    out[0] = DRPoint{p0.x + a->a1.x / 3.0f, p0.y + a->a1.y / 3.0f};
    out[1] = DRPoint{p0.x + a->a2.x / 3.0f + 2.0f * a->a1.x / 3.0f, p0.y + a->a2.y / 3.0f + 2.0f * a->a1.y / 3.0f};
    out[2] = DRPoint{p0.x + a->a3.x + a->a2.x + a->a1.x, p0.y + a->a3.y + a->a2.y + a->a1.y};
}

template <class P>
struct FillOutline {
    using Device = typename P::Device;
    using State = typename P::State;

    // The fixed processes do not test the area or touch info->state; the caller must have found
    // the sub-path's box inside FIXED_AREA. The current point moves on even when append fails,
    // which does no harm as the walk then stops.
    static Result FixedLine(_pre_info* info, DRPoint end, Device* dev)
    {
        const GDPoint e = toFixed(end);
        const Result r = P::append(info->fixedPoint, e, dev);
        info->point = end;
        info->fixedPoint = e;
        return r;
    }

    static Result FixedI_Line(_pre_info* info, vora::VORAPoint end, Device* dev)
    {
        const GDPoint e = toFixed(end);
        const Result r = P::append(info->fixedPoint, e, dev);
        info->point = toFloat(end);
        info->fixedPoint = e;
        return r;
    }

    static Result FixedBezier3(_pre_info* info, const DRPoint* p, const State* state, Device* dev)
    {
        const GDPoint q[3] = {toFixed(p[0]), toFixed(p[1]), toFixed(p[2])};
        const Result r = P::fixedBezier(info->fixedPoint, q, *state, dev);
        info->point = p[2];
        info->fixedPoint = q[2];
        return r;
    }

    static Result FixedI_Bezier3(_pre_info* info, const vora::VORAPoint* p, const State* state, Device* dev)
    {
        const GDPoint q[3] = {toFixed(p[0]), toFixed(p[1]), toFixed(p[2])};
        const Result r = P::fixedBezier(info->fixedPoint, q, *state, dev);
        info->point = toFloat(p[2]);
        info->fixedPoint = q[2];
        return r;
    }

    // Get_Section chooses the way: kNoSection halves the arc as a cubic, more than one section
    // steps along it by forward differences, and anything else draws the chord to its end.
    static Result FixedDiffBezier3(_pre_info* info, const ArctoCell* arc, const State* state, Device* dev)
    {
        DRPoint c[3];
        arcControls(info->point, arc, c);
        const int32_t n = Get_Section(arc->radius, arc->sweep, state->flatnessFixed);
        if (n == kNoSection) {
            return FixedBezier3(info, c, state, dev);
        }
        if (n > 1) {
            const GDPoint k[3] = {toFixed(arc->a1), toFixed(arc->a2), toFixed(arc->a3)};
            return Get_Solution(info, k, n, dev);
        }
        return FixedLine(info, c[2], dev);
    }

    // Forward differences along start + k1·t + k2·t² + k3·t³ with t = i/n. On one axis, k = 0,
    // 900, 2700 and n = 3 give s1 = 0, s2 = 100, s3 = 100, so d1 = 200, d2 = 800, d3 = 600. The
    // points are then 200 and 1200 past the start, and the last edge goes to 3600. n must not be
    // 0; FixedDiffBezier3 passes 2 or more.
    static Result Get_Solution(_pre_info* info, const GDPoint* k, int32_t n, Device* dev)
    {
        const GDPoint start = info->fixedPoint;
        // Added in 64 bits so that a partial sum cannot overflow; only the final coordinate has to
        // fit in 32.
        const auto sum = [](int64_t a, int64_t b, int64_t c, int64_t d) { return static_cast<int32_t>(a + b + c + d); };
        const GDPoint end{sum(start.x, k[0].x, k[1].x, k[2].x), sum(start.y, k[0].y, k[1].y, k[2].y)};
        const int64_t n2 = int64_t{n} * n;
        const int64_t n3 = n2 * n;
        // These divisions drop their remainders, and the steps add up the loss. The last edge is
        // therefore drawn to end, computed from the undivided values, and not to a stepped point.
        const int64_t s1x = k[0].x / n, s1y = k[0].y / n;
        const int64_t s2x = k[1].x / n2, s2y = k[1].y / n2;
        const int64_t s3x = k[2].x / n3, s3y = k[2].y / n3;
        int64_t d1x = s3x + s2x + s1x, d1y = s3y + s2y + s1y;
        int64_t d2x = 6 * s3x + 2 * s2x, d2y = 6 * s3y + 2 * s2y;
        const int64_t d3x = 6 * s3x, d3y = 6 * s3y;
        GDPoint q = start;
        Result r = kOK;
        for (int32_t i = 0; i < n - 1 && r == kOK; ++i) {
            const GDPoint q2{static_cast<int32_t>(q.x + d1x), static_cast<int32_t>(q.y + d1y)};
            // d1 must take the old d2 before d2 takes d3; the other order would step along a
            // different curve.
            d1x += d2x;
            d1y += d2y;
            d2x += d3x;
            d2y += d3y;
            r = P::append(q, q2, dev);
            q = q2;
        }
        if (r == kOK) {
            r = P::append(q, end, dev);
        }
        // The float point is taken back from the 16.16 end, so that both forms of the current
        // point name the same place for the next cell.
        info->point = DRPoint{end.x / kFixedOne, end.y / kFixedOne};
        info->fixedPoint = end;
        return r;
    }

    static Result LineProcess(_pre_info* info, DRPoint end, Device* dev)
    {
        // A line of no length adds no edge and leaves the state as it is.
        if (end.x == info->point.x && end.y == info->point.y) {
            return kOK;
        }
        const bool inside = insideFixedArea(end);
        // Converted only inside the area, as a far point times 65536 would not fit in 32 bits.
        const GDPoint end16 = inside ? toFixed(end) : GDPoint{};
        // The 16.16 edge needs both ends inside: state speaks for the start, inside for the end. A
        // line that enters, leaves or stays out goes to preClip in floats.
        const Result r = info->state == PreInside && inside ? P::append(info->fixedPoint, end16, dev)
                                                            : P::preClip(info->point, end, dev);
        info->state = inside ? PreInside : PreOutside;
        // Outside, fixedPoint keeps an old value. It is not read while state is PreOutside, and
        // the next end inside the area sets it again before state lets it be used.
        if (inside) {
            info->fixedPoint = end16;
        }
        info->point = end;
        return r;
    }

    static Result I_LineProcess(_pre_info* info, vora::VORAPoint end, Device* dev)
    {
        const DRPoint f = toFloat(end);
        if (f.x == info->point.x && f.y == info->point.y) {
            return kOK;
        }
        const bool inside = insideFixedArea(f);
        const GDPoint end16 = inside ? toFixed(end) : GDPoint{};
        const Result r = info->state == PreInside && inside ? P::append(info->fixedPoint, end16, dev)
                                                            : P::preClip(info->point, f, dev);
        info->state = inside ? PreInside : PreOutside;
        if (inside) {
            info->fixedPoint = end16;
        }
        info->point = f;
        return r;
    }

    // Halves the curve until a piece is flat enough for its chord. The measure m is half of
    // |x0+x3-x1-x2| + |y0+y3-y1-y2|: for (0,0), (0,4), (4,4), (4,0) the x part is 0 and the y part
    // 8, so m is 4.
    static Result Bezier3Fill(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, float flatness,
                              const _pre_info* info, Device* dev)
    {
        const double sum = std::fabs(static_cast<double>(p0.x) + p3.x - p1.x - p2.x) +
                           std::fabs(static_cast<double>(p0.y) + p3.y - p1.y - p2.y);
        const float m = static_cast<float>(sum) * 0.5f;
        const GBox& b = info->clipBox;
        // When all four control points lie beyond the same side, so does the whole curve. Its
        // chord is still drawn, which keeps the outline connected.
        const bool left = p0.x < b.xmin && p1.x < b.xmin && p2.x < b.xmin && p3.x < b.xmin;
        const bool right = p0.x > b.xmax && p1.x > b.xmax && p2.x > b.xmax && p3.x > b.xmax;
        const bool above = p0.y < b.ymin && p1.y < b.ymin && p2.y < b.ymin && p3.y < b.ymin;
        const bool below = p0.y > b.ymax && p1.y > b.ymax && p2.y > b.ymax && p3.y > b.ymax;
        // Flatness is not trusted at level 0, because an S-shaped curve can measure 0: (0,0),
        // (0,10), (10,-10), (10,0) does, yet its first half measures 5. The depth limit ends the
        // recursion when flatness is never reached, for instance when it is 0.
        if (left || right || above || below || (flatness > m && depth != 0) || depth >= kMaxFlattenDepth) {
            return P::preClip(p0, p3, dev);
        }
        const DRPoint l1 = mid(p0, p1);
        const DRPoint m12 = mid(p1, p2);
        const DRPoint r2 = mid(p2, p3);
        const DRPoint l2 = mid(l1, m12);
        const DRPoint r1 = mid(m12, r2);
        // The halves share this exact point, so no gap opens between them. The first half is drawn
        // first to keep drawing order.
        const DRPoint c = mid(l2, r1);
        const int16_t next = static_cast<int16_t>(depth + 1);
        const Result r = Bezier3Fill(p0, l1, l2, c, next, flatness, info, dev);
        return r != kOK ? r : Bezier3Fill(c, r1, r2, p3, next, flatness, info, dev);
    }

    static Result Bezier3Process(_pre_info* info, const DRPoint* p, const State* state, Device* dev)
    {
        // With the start inside as well, the curve lies within the box of its control points, so
        // the 16.16 halving stays in range. One control point outside sends the whole curve to the
        // float route, even if both ends are inside.
        const bool inside = insideFixedArea(p[0]) && insideFixedArea(p[1]) && insideFixedArea(p[2]);
        const bool endInside = insideFixedArea(p[2]);
        const GDPoint end16 = endInside ? toFixed(p[2]) : GDPoint{};
        Result r = kOK;
        if (info->state == PreInside && inside) {
            // A flatnessFixed of -1 is no tolerance: the curve is drawn as its chord.
            r = state->flatnessFixed == -1
                    ? P::append(info->fixedPoint, end16, dev)
                    : P::fixedFill(info->fixedPoint, toFixed(p[0]), toFixed(p[1]), end16, state->flatnessFixed, dev);
        } else {
            r = Bezier3Fill(info->point, p[0], p[1], p[2], 0, state->flatness, info, dev);
        }
        info->state = endInside ? PreInside : PreOutside;
        if (endInside) {
            info->fixedPoint = end16;
        }
        info->point = p[2];
        return r;
    }

    static Result I_Bezier3Process(_pre_info* info, const vora::VORAPoint* p, const State* state, Device* dev)
    {
        const DRPoint f[3] = {toFloat(p[0]), toFloat(p[1]), toFloat(p[2])};
        return Bezier3Process(info, f, state, dev);
    }

    // No forward differences here: the arc becomes a cubic, so Bezier3Process can test its control
    // points and clip it.
    static Result DiffBezier3(_pre_info* info, const ArctoCell* arc, const State* state, Device* dev)
    {
        DRPoint c[3];
        arcControls(info->point, arc, c);
        return Bezier3Process(info, c, state, dev);
    }

    using LineFn = Result (*)(_pre_info*, DRPoint, Device*);

    // The process choice for one sub-path. line also draws the closing line; fixed picks among the
    // curve, arc and integer processes in runCell.
    struct ProcessSet {
        bool fixed;
        LineFn line;
    };

    static Result runCell(const ProcessSet& set, _pre_info* info, const pathcell* c, const State* state, Device* dev)
    {
        switch (c->kind) {
        case CellLineto:
            return set.line(info, static_cast<const LinetoCell*>(c)->p, dev);
        case CellBezier3to: {
            const DRPoint* p = static_cast<const Bezier3Cell*>(c)->p;
            return set.fixed ? FixedBezier3(info, p, state, dev) : Bezier3Process(info, p, state, dev);
        }
        case CellArcto: {
            const auto* a = static_cast<const ArctoCell*>(c);
            // Forward differences need the fixed set and unitAxes equal to 1. Otherwise a fixed
            // sub-path also goes through DiffBezier3: its PreFixedPath or PreFixedSubPath state is
            // not PreInside, so the first such arc is halved in floats. It leaves PreInside behind
            // when its end is in the area, so a later one can take the 16.16 halving.
            return set.fixed && state->matrix.unitAxes == 1 ? FixedDiffBezier3(info, a, state, dev)
                                                            : DiffBezier3(info, a, state, dev);
        }
        case CellI_Lineto: {
            const vora::VORAPoint p = static_cast<const I_LinetoCell*>(c)->p;
            return set.fixed ? FixedI_Line(info, p, dev) : I_LineProcess(info, p, dev);
        }
        case CellI_Bezier3to: {
            const vora::VORAPoint* p = static_cast<const I_Bezier3Cell*>(c)->p;
            return set.fixed ? FixedI_Bezier3(info, p, state, dev) : I_Bezier3Process(info, p, state, dev);
        }
        // An unknown kind draws nothing and leaves the current point, so the next cell goes on
        // from the same place.
        default:
            return kOK;
        }
    }

    // The edges of every sub-path that reaches into clipBox; kBadArg for a
    // path with a point that is not finite.
    static Result gMakeFillOutline(const GBox& clipBox, const GPath* path, const State* state, Device* dev)
    {
        // Checked before the first edge is added, so a refused path leaves the device's edges
        // alone.
        if (!finitePath(path)) {
            return kBadArg;
        }
        if (gIsVisible(path->box, clipBox) == 1) {
            return kOK;
        }
        // For 0, the whole path lies in the fixed area: the fixed set serves throughout and the
        // box tests per sub-path are skipped, so sub-paths beyond clipBox are drawn too.
        const int32_t pathClass = gIsVisible(path->box, FIXED_AREA);
        const ProcessSet fixedSet{true, &FixedLine};
        const ProcessSet floatSet{false, &LineProcess};
        ProcessSet set = fixedSet;
        _pre_info info{};
        info.clipBox = clipBox;
        if (pathClass == 0) {
            info.state = PreFixedPath;
        }
        for (const subpath* s = path->first; s != nullptr; s = s->next) {
            // Skips a sub-path without cells, including one whose first cell is really the next
            // sub-path's; drawing it would add those cells twice.
            if (s->first == nullptr || (s->next != nullptr && s->next->first == s->first)) {
                continue;
            }
            if (pathClass != 0) {
                if (gIsVisible(s->box, clipBox) == 1) {
                    continue;
                }
                // A box only partly inside is enough for the float set, which then decides line by
                // line between append and preClip.
                if (gIsVisible(s->box, FIXED_AREA) != 0) {
                    set = floatSet;
                    info.state = insideFixedArea(s->start) ? PreInside : PreOutside;
                } else {
                    set = fixedSet;
                    info.state = PreFixedSubPath;
                }
            }
            info.point = s->start;
            if (info.state != PreOutside) {
                info.fixedPoint = toFixed(s->start);
            }
            for (const pathcell* c = s->first; c != nullptr; c = c == s->last ? nullptr : c->next) {
                const Result r = runCell(set, &info, c, state, dev);
                if (r != kOK) {
                    return r;
                }
            }
            // An open sub-path is closed with a line to its start, since a fill needs closed
            // outlines. The float comparison is exact, so an end that misses the start by a
            // rounding error also gets a closing edge.
            if (!(info.point.x == s->start.x && info.point.y == s->start.y)) {
                const Result r = set.line(&info, s->start, dev);
                if (r != kOK) {
                    return r;
                }
            }
            // Reached only when every cell and the closing line succeeded; after a failure the
            // edges added so far stay in the device with their group not ended.
            P::closeEdge(dev);
        }
        return kOK;
    }
};

// The host engine's curve steps over any device whose library gives
// GDAppendEdge (16.16), gPreClip and GDCloseEdge (found by argument
// lookup): a 16.16 curve is halved until its control points lie within
// flatness of the chord, and one whose points stay within one pixel is
// drawn as its control polygon.
template <class Device>
Result engineBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, int32_t flatness, Device* dev)
{
    // The same measure as Bezier3Fill in 16.16, summed in 64 bits because four 32-bit coordinates
    // can overflow. For (0,0), (0,2), (2,2), (2,0) in pixels m is 131072; each half measures
    // 49152, so a flatness of 65536 gives two edges.
    const int64_t m =
        (std::llabs(int64_t{p0.x} + p3.x - p1.x - p2.x) + std::llabs(int64_t{p0.y} + p3.y - p1.y - p2.y)) / 2;
    // Level 0 is split whatever m says, as a symmetric S-curve measures 0.
    if ((m < flatness && depth != 0) || depth >= kMaxFlattenDepth) {
        return GDAppendEdge(p0.x, p0.y, p3.x, p3.y, dev);
    }
    const FixedHalves h = halveFixed(p0, p1, p2, p3);
    const auto next = static_cast<int16_t>(depth + 1);
    const Result r = engineBezier3Fill(p0, h.m01, h.l, h.mid, next, flatness, dev);
    return r != kOK ? r : engineBezier3Fill(h.mid, h.r, h.m23, p3, next, flatness, dev);
}

template <class D, class S>
struct EngineProfile {
    using Device = D;
    using State = S;
    static Result append(GDPoint a, GDPoint b, Device* dev) { return GDAppendEdge(a.x, a.y, b.x, b.y, dev); }
    static Result preClip(DRPoint a, DRPoint b, Device* dev) { return gPreClip(a, b, dev); }
    static void closeEdge(Device* dev) { GDCloseEdge(dev); }
    static Result fixedFill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int32_t flatness, Device* dev)
    {
        return engineBezier3Fill(p0, p1, p2, p3, 0, flatness, dev);
    }
    // Draws the chord, the control polygon or the halved curve. The caller moves its current point
    // to p[2] whichever is taken.
    static Result fixedBezier(GDPoint from, const GDPoint* p, const State& state, Device* dev)
    {
        if (state.flatnessFixed == -1) {
            return append(from, p[2], dev);
        }
        // The box starts as the single point from and is passed on from call to call, so the
        // points must be tested in drawing order. The first that is not small ends the test, and
        // the collected list is then left unused.
        GDPoint min = from;
        GDPoint max = from;
        GDPoint list[4];
        int32_t count = 0;
        bool small = IsSmallBezier3(from.x, from.y, &min, &max, list, &count) == 1;
        for (int k = 0; k < 3 && small; ++k) {
            small = IsSmallBezier3(p[k].x, p[k].y, &min, &max, list, &count) == 1;
        }
        if (small) {
            Result r = kOK;
            // Joins the collected points in order; fewer than two of them give no edge and kOK.
            for (int32_t k = 1; k < count && r == kOK; ++k) {
                r = append(list[k - 1], list[k], dev);
            }
            return r;
        }
        return fixedFill(from, p[0], p[1], p[2], state.flatnessFixed, dev);
    }
};

}  // namespace render::outline
