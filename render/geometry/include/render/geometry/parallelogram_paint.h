#pragma once
// Parallelogram painting over any page device (parallelogram.h describes
// the steps): corners sorted and drawn directly (a rectangle by one block
// call, a shape inside a rectangular clip by one walk of its sides) or cut
// into one or three trapezoids for output or clipping. The device holds
// gdiRule, pageWidth, pageHeight and strokeEdges; its library supplies
// GDLineSpan, GDRectSpan, dOutputTrapezoid and dClipTrapezoid (found by
// argument lookup), and Rows<Device> names the row sink of the walks.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/parallelogram_walk.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoids.h"

namespace render::pgram {

// The rows a walk paints, one span a row (add, addRows<kOnPage>, flush):
// by default each to the device's GDLineSpan, the first failure kept.
template <class Device>
class SpanRows {
public:
    SpanRows(Device* dev, Result& result) : dev_(dev), result_(result) {}
    SpanRows(const SpanRows&) = delete;
    SpanRows& operator=(const SpanRows&) = delete;

    void add(int64_t x0, int64_t x1, int64_t row)
    {
        if (x0 <= x1) {
            keep(GDLineSpan(static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(row), dev_));
        }
    }
    template <bool kOnPage, class Span>
    void addRows(int64_t row, int64_t last, Span&& span)
    {
        for (; row <= last; ++row) {
            int32_t x0 = 0;
            int32_t x1 = -1;
            span(x0, x1);
            add(x0, x1, row);
        }
    }
    void flush() {}

private:
    void keep(Result r)
    {
        if (result_ == kOK) {
            result_ = r;
        }
    }
    Device* dev_;
    Result& result_;
};

template <class Device>
struct Rows {
    using type = SpanRows<Device>;
};

// The steps below, by the engine's names in parallelogram.h.
template <class Device>
Result rect(const GDPoint* q, Device* dev, int32_t in16ths);
template <class Device>
Result strokeEdges(const GDPoint* q, GDBox* box, Device* dev);
template <class Device>
Result walkEdges(strokeedge* first, const GDBox* box, Device* dev);
template <class Device>
Result general(const GDPoint* corners, int32_t visibility, GClip* clip, int32_t fill, Device* dev, int32_t in16ths);
template <class Device>
Result onePiece(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, Device* dev);
template <class Device>
Result threePieces(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, Device* dev);

using parallelograms::Side;
using parallelograms::spanOf;
using raster::Wide;

constexpr int32_t kSlopeShift = 20;

inline int32_t toSixteenths(int32_t v, int32_t in16ths)
{
    return in16ths != 0 ? v : v >> 12;
}

// The device's four stroke edges, allocated on first use; null when
// that fails.
template <class Device>
strokeedge* strokeEdgesOf(Device* dev)
{
    if (dev->strokeEdges == nullptr) {
        dev->strokeEdges =
            static_cast<strokeedge*>(VORAMem_Alloc(static_cast<uint32_t>(sizeof(strokeedge) * kStrokeEdges), 1));
    }
    return dev->strokeEdges;
}

// Selections by value: nested std::min and std::max of the corners compile
// to branches (and loads through references to temporaries), which corners
// as random as a stroke's mispredict.
inline int32_t low(int32_t a, int32_t b)
{
    return b < a ? b : a;
}

inline int32_t high(int32_t a, int32_t b)
{
    return b > a ? b : a;
}

template <class Device>
Result emitPiece(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, Device* dev)
{
    if (visibility == GDVisibleInside) {
        return dOutputTrapezoid(t, fill, dev);
    }
    return dClipTrapezoid(t, clip, fill, dev);
}

// x of the line a-b at y: the slope in 2^-20 steps, as the cut's corners take it.
inline int32_t xOnLine(GDPoint a, GDPoint b, int32_t y)
{
    const double slope = (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y) * (1 << kSlopeShift);
    // In 64 bits where the slope and the product fit; they truncate alike.
    int64_t across = 0;
    if (slope > -4.0e18 && slope < 4.0e18 &&
        !__builtin_mul_overflow(static_cast<int64_t>(slope), int64_t{y} - a.y, &across)) {
        return raster::clamp32(Wide{a.x} + across / (int64_t{1} << kSlopeShift));
    }
    const Wide s = static_cast<Wide>(slope);
    return raster::clamp32(Wide{a.x} + s * (int64_t{y} - a.y) / (Wide{1} << kSlopeShift));
}

// A parallelogram inside a rectangular clip that does not stand on a
// corner, painted as the one- or three-piece cut paints it but in one pass:
// each side's slope and column are found once (parallel sides share the
// slope) and stepped on through the pieces, and all rows reach the emitter
// in one batch. Corners cut from 16.16 to 1/16 dot need not be parallel
// any more; the walk takes them as they are.
template <class Device>
class ParallelogramWalk {
public:
    ParallelogramWalk(const GDPoint* q, Device* dev) : q_(q), dev_(dev), carryZero_(raster::closesRight(dev->gdiRule))
    {}

    // False when the shape is not one this walk paints exactly as the cut
    // does (a vertical or lone flat side, three corners on a row, pieces
    // tall enough for the compressed line sets); nothing was emitted then.
    [[gnu::always_inline]] bool paint(Result* result)
    {
        const GDPoint* q = q_;
        if (q[0].y == q[3].y) {
            return false;
        }
        const int32_t rule = dev_->gdiRule;
        const int64_t top = raster::firstRowOf(q[0].y, rule);
        const bool slanted = q[0].y != q[1].y && q[2].y != q[3].y && q[0].x != q[1].x && q[0].x != q[2].x &&
                             q[1].x != q[3].x && q[2].x != q[3].x;
        if (int64_t{raster::lastRowOf(q[3].y, rule)} - top >= kTallRows) {
            return false;
        } else if (q[0].y == q[1].y && q[2].y == q[3].y) {
            // Flat top and bottom: one trapezoid between q0-q2 and q1-q3.
            if (q[0].x >= q[1].x || q[2].x == q[0].x || q[3].x == q[1].x) {
                return false;
            }
            const Pair a = pairOf(q[0], q[2]);
            sides_[0] = lineOf(q[0], a);
            sides_[1] = lineOf(q[1], pairLike(q[1], q[3], a));
            pieces_[0] = Piece{top, raster::lastRowOf(q[2].y, rule), 0, 1, q[0].x, q[2].x, q[1].x, q[3].x};
            count_ = 1;
        } else if (slanted) {
            cut(top);
        } else {
            return false;
        }
        *result = emit();
        return true;
    }

    // A shape standing on a corner, painted as its four stroke edges paint
    // it: the same sides and rows, but no edge records, no single-row
    // corner bounds and no page bounds on the rows (the caller's clip holds
    // the shape). q2Left: q2 lies left of q1 in the corners as given.
    [[gnu::always_inline]] Result stand(bool q2Left)
    {
        const GDPoint* q = q_;
        const int32_t rule = dev_->gdiRule;
        const int64_t top = raster::firstRowOf(q[0].y, rule);
        const int64_t last1 = raster::lastRowOf(q[1].y, rule);
        const int64_t last2 = raster::lastRowOf(q[2].y, rule);
        const int64_t last3 = raster::lastRowOf(q[3].y, rule);
        if (top > last3) {
            return kOK;
        }
        // A side without rows in 1/16 dot (16.16 corners on one such row)
        // is never stepped: only its pieces, which have no rows, name it.
        const Pair a = q[2].y != q[0].y ? pairOf(q[0], q[2]) : Pair{};
        const Pair b = q[1].y != q[0].y ? pairOf(q[0], q[1]) : Pair{};
        sides_[0] = edgeOf(q[0], q[2], a);
        sides_[1] = edgeOf(q[0], q[1], b);
        sides_[2] = edgeOf(q[1], q[3], a);
        sides_[3] = edgeOf(q[2], q[3], b);
        // The q1 side's chain is q0-q1 then q1-q3, the q2 side's q0-q2 then q2-q3.
        pieces_[0] = q2Left ? Piece{top, last1, 0, 1, 0, 0, 0, 0} : Piece{top, last1, 1, 0, 0, 0, 0, 0};
        pieces_[1] = q2Left ? Piece{last1 + 1, last2, 0, 2, 0, 0, 0, 0} : Piece{last1 + 1, last2, 2, 0, 0, 0, 0, 0};
        pieces_[2] = q2Left ? Piece{last2 + 1, last3, 3, 2, 0, 0, 0, 0} : Piece{last2 + 1, last3, 2, 3, 0, 0, 0, 0};
        count_ = 3;
        return emit<true>();
    }

private:
    static constexpr int64_t kTallRows = 128;

    struct Pair {
        int64_t dx;
        int64_t dy;
        int64_t step;
        int64_t rest;
    };
    struct Line {
        Pair slope;
        int64_t row;  // the row x and err belong to
        Side side;
    };
    struct Piece {
        int64_t first;
        int64_t last;
        int left;
        int right;
        int32_t xLeftTop, xLeftBottom, xRightTop, xRightBottom;
    };

    static Pair pairOf(GDPoint a, GDPoint b)
    {
        const int64_t dx = int64_t{b.x} - a.x;
        const int64_t dy = int64_t{b.y} - a.y;
        const int64_t step = dx >= 0 ? dx / dy : (dx - dy + 1) / dy;
        return Pair{dx, dy, step, dx - step * dy};
    }

    // The slope of a-b: the parallel side's when it is the same.
    static Pair pairLike(GDPoint a, GDPoint b, const Pair& parallel)
    {
        if (int64_t{b.x} - a.x == parallel.dx && int64_t{b.y} - a.y == parallel.dy) {
            return parallel;
        }
        return pairOf(a, b);
    }

    // The digital line of the side from a with slope p, at its first row.
    Line lineOf(GDPoint a, const Pair& p) const
    {
        const int64_t row = raster::firstRowOf(a.y, dev_->gdiRule);
        const int64_t nearest = (int64_t{a.x} + 8) >> 4;
        int64_t column = 0;
        int64_t e = 0;
        raster::firstColumn(nearest, 16 * row - a.y, a.x - 16 * nearest, p.step, p.rest, p.dy, carryZero_, column, e);
        Line l{p, row, Side{}};
        l.side.x = column;
        l.side.err = e;
        l.side.r = 16 * p.rest;
        l.side.d = 16 * p.dy;
        l.side.step = p.step;
        return l;
    }

    // The side a-b as its stroke edge sets it up (a vertical one as the
    // edge records take it), with the slope p of a-b's parallel when the
    // two differ alike.
    Line edgeOf(GDPoint a, GDPoint b, const Pair& p) const
    {
        const int64_t dx = int64_t{b.x} - a.x;
        const int64_t dy = int64_t{b.y} - a.y;
        if (dy == 0) {
            return Line{};
        }
        if (dx == 0) {
            Line l{Pair{0, dy, 0, 0}, raster::firstRowOf(a.y, dev_->gdiRule), Side{}};
            l.side.x = (int64_t{a.x} + (carryZero_ ? 16 : 15)) >> 4;
            l.side.err = -1;
            l.side.d = 16 * dy;
            return l;
        }
        return lineOf(a, dx == p.dx && dy == p.dy ? p : pairOf(a, b));
    }

    // Sides q0-q2, q0-q1, q1-q3, q2-q3 and the three pieces between them.
    [[gnu::always_inline]] void cut(int64_t top)
    {
        const GDPoint* q = q_;
        const int32_t rule = dev_->gdiRule;
        const Pair a = pairOf(q[0], q[2]);
        const Pair b = pairOf(q[0], q[1]);
        sides_[0] = lineOf(q[0], a);
        sides_[1] = lineOf(q[0], b);
        sides_[2] = lineOf(q[1], pairLike(q[1], q[3], a));
        sides_[3] = lineOf(q[2], pairLike(q[2], q[3], b));
        const int32_t y1 = q[1].y;
        const int32_t y2 = q[2].y;
        const int64_t last1 = raster::lastRowOf(y1, rule);
        const int64_t last2 = raster::lastRowOf(y2, rule);
        const int64_t last3 = raster::lastRowOf(q[3].y, rule);
        // The cut's corners xa and xb only bound pieces of one row; xa also
        // tells which side q1 lies on, which the exact line tells as well
        // when q1 lies two sixteenths or more off it (the cut's xa is
        // within one sixteenth and a little of the line, the shape being
        // under kTallRows rows).
        const int64_t across = a.dx * (int64_t{y1} - q[0].y) - (int64_t{q[1].x} - q[0].x) * a.dy;
        const bool clear = across >= 2 * a.dy || across <= -2 * a.dy;
        const bool oneRow1 = top == last1;
        const bool oneRow2 = y1 != y2 && last1 + 1 == last2;
        const bool oneRow3 = last2 + 1 == last3;
        int32_t xa = q[2].x;
        int32_t xb = q[1].x;
        if (y1 != y2) {
            if (!clear || oneRow1 || oneRow2) {
                xa = xOnLine(q[0], q[2], y1);
            }
            if (oneRow2 || oneRow3) {
                xb = xOnLine(q[1], q[3], y2);
            }
        }
        const bool q1Left = clear && y1 != y2 ? across > 0 : xa > q[1].x || (xa == q[1].x && q[2].x >= q[1].x);
        count_ = 0;
        pieces_[count_++] = q1Left ? Piece{top, last1, 1, 0, q[0].x, q[1].x, q[0].x, xa}
                                   : Piece{top, last1, 0, 1, q[0].x, xa, q[0].x, q[1].x};
        if (y1 != y2) {
            pieces_[count_++] = q1Left ? Piece{last1 + 1, last2, 2, 0, q[1].x, xb, xa, q[2].x}
                                       : Piece{last1 + 1, last2, 0, 2, xa, q[2].x, q[1].x, xb};
        }
        pieces_[count_++] = q1Left ? Piece{last2 + 1, last3, 2, 3, xb, q[3].x, q[2].x, q[3].x}
                                   : Piece{last2 + 1, last3, 3, 2, q[2].x, q[3].x, xb, q[3].x};
    }

    // The side's column on row y, stepped on from where it stands.
    Side& at(int index, int64_t y)
    {
        Line& l = sides_[index];
        if (l.row != y) {
            raster::advanceRows(l.side.x, l.side.err, l.side.step, l.side.r, l.side.d, y - l.row, carryZero_);
            l.row = y;
        }
        return l.side;
    }

    // The slope's sign as the edge record holds it (dx / dy in 1/65536
    // steps, truncated), without the division: with dy > 0 that is above
    // zero exactly when dx * 65536 >= dy, as the quotient of such integers
    // never lies within rounding of 2^-16.
    int sign(int index) const
    {
        const Pair& p = sides_[index].slope;
        const int64_t scaled = p.dx * 65536;
        return scaled >= p.dy ? 1 : (-scaled >= p.dy ? -1 : 0);
    }

    // kStanding: as the stroke edges emit, every row of a piece from its
    // sides alone and no row held to the page.
    template <bool kStanding = false>
    [[gnu::always_inline]] Result emit()
    {
        Result result = kOK;
        typename Rows<Device>::type rows(dev_, result);
        const int32_t width = dev_->pageWidth;
        // A side's column on a row lies within a column of its x there.
        const int32_t xmin = low(low(q_[0].x, q_[1].x), low(q_[2].x, q_[3].x));
        const int32_t xmax = high(high(q_[0].x, q_[1].x), high(q_[2].x, q_[3].x));
        const bool inColumns = xmin >= 32 && int64_t{xmax} + 32 <= 16 * (int64_t{width} - 1);
        for (int i = 0; i < count_; ++i) {
            const Piece& p = pieces_[i];
            if (p.first > p.last) {
                continue;
            }
            // Rows off the page are not emitted; a piece of one row is held
            // inside its corners' columns, as a single-row trapezoid is.
            const int64_t y0 = kStanding ? p.first : std::max<int64_t>(p.first, 0);
            const int64_t y1 = kStanding ? p.last : std::min<int64_t>(p.last, int64_t{dev_->pageHeight} - 1);
            if (y0 > y1) {
                continue;
            }
            Side& l = at(p.left, y0);
            Side& r = at(p.right, y0);
            int32_t x0 = 0;
            int32_t x1 = -1;
            if (!kStanding && p.first == p.last) {
                int64_t left = l.x;
                const int ls = sign(p.left);
                if (ls > 0 && left < (p.xLeftTop >> 4)) {
                    left = p.xLeftTop >> 4;
                } else if (ls < 0 && left < (p.xLeftBottom >> 4)) {
                    left = p.xLeftBottom >> 4;
                }
                int64_t right = r.x - 1;
                const int rs = sign(p.right);
                if (rs > 0 && (p.xRightBottom >> 4) < right) {
                    right = p.xRightBottom >> 4;
                } else if (rs < 0 && (p.xRightTop >> 4) < right) {
                    right = p.xRightTop >> 4;
                }
                if (raster::clampSpan(left, right, width, &x0, &x1)) {
                    rows.add(x0, x1, y0);
                }
                continue;
            }
            // The sides stepped in locals: nothing the row stores reach.
            Side left = l;
            Side right = r;
            const bool carryZero = carryZero_;
            if (inColumns) {
                // Every column lies on the page: the clamp would change nothing.
                rows.template addRows<true>(y0, y1, [&](int32_t& s0, int32_t& s1) {
                    spanOf(left.x, right.x - 1, s0, s1);
                    left.next(carryZero);
                    right.next(carryZero);
                });
            } else {
                rows.template addRows<false>(y0, y1, [&](int32_t& s0, int32_t& s1) {
                    if constexpr (kStanding) {
                        // The emitter holds the span to the page.
                        spanOf(left.x, right.x - 1, s0, s1);
                    } else {
                        raster::clampSpan(left.x, right.x - 1, width, &s0, &s1);
                    }
                    left.next(carryZero);
                    right.next(carryZero);
                });
            }
            l = left;
            r = right;
            sides_[p.left].row = y1 + 1;
            sides_[p.right].row = y1 + 1;
        }
        rows.flush();
        return result;
    }

    const GDPoint* q_;
    Device* dev_;
    bool carryZero_;
    Line sides_[4];
    Piece pieces_[3];
    int count_ = 0;
};

// Four corners sorted by y, then x, each as x in the low and y in the high
// half of a word, kept in registers.
struct SortedCorners {
    uint64_t p0, p1, p2, p3;

    static int32_t x(uint64_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p)); }
    static int32_t y(uint64_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p >> 32)); }

    // Written two points a store: callers read the corners back as wide as
    // that (the box), and a load wider than the stores it reads stalls.
    void store(GDPoint* q) const
    {
        using Pair = uint64_t __attribute__((vector_size(16)));
        const Pair low{p0, p1};
        const Pair high{p2, p3};
        static_assert(sizeof(GDPoint) == 8 && offsetof(GDPoint, y) == 4);
        std::memcpy(&q[0], &low, sizeof low);
        std::memcpy(&q[2], &high, sizeof high);
    }
};

// By y, then x, as one ordered key; a sorting network of four points
// without branches.
[[gnu::always_inline]] inline SortedCorners sortCorners(const GDPoint* q)
{
    auto key = [](const GDPoint& p) {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(p.y) ^ 0x80000000u) << 32) |
                                    (static_cast<uint32_t>(p.x) ^ 0x80000000u)) ^
               std::numeric_limits<int64_t>::min();
    };
    // The exchange by a mask: a min and max pair compiles to a branch,
    // which corner orders as random as a stroke's mispredict.
    auto order = [](int64_t& a, int64_t& b) {
        const int64_t swap = -static_cast<int64_t>(b < a);
        const int64_t t = (a ^ b) & swap;
        a ^= t;
        b ^= t;
    };
    // Keys in named locals, not an array: an array is kept on the stack and
    // read back wider than it was written, which stalls the loads.
    int64_t k0 = key(q[0]);
    int64_t k1 = key(q[1]);
    int64_t k2 = key(q[2]);
    int64_t k3 = key(q[3]);
    order(k0, k1);
    order(k2, k3);
    order(k0, k2);
    order(k1, k3);
    order(k1, k2);
    auto point = [](int64_t k) {
        return static_cast<uint64_t>(k ^ std::numeric_limits<int64_t>::min()) ^ 0x8000000080000000u;
    };
    return SortedCorners{point(k0), point(k1), point(k2), point(k3)};
}

// The direct paths for sorted corners inside a rectangular clip; false when
// the shape is none of theirs (nothing was emitted then).
template <class Device>
bool paintInside(GDPoint* q, Device* dev, int32_t in16ths, Result* result)
{
    const bool standing =
        q[0].y != q[1].y && q[2].y != q[3].y && q[0].x > std::min(q[1].x, q[2].x) && q[0].x < std::max(q[1].x, q[2].x);
    if (!standing && q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x) {
        *result = rect(q, dev, in16ths);
        return true;
    }
    GDPoint q16[4];
    for (int i = 0; i < 4; ++i) {
        q16[i] = GDPoint{toSixteenths(q[i].x, in16ths), toSixteenths(q[i].y, in16ths)};
    }
    if (standing) {
        // The stroke edges' rows without their records; the device still
        // gets its edge buffer, as the first standing shape gives it one.
        *result = strokeEdgesOf(dev) == nullptr ? kMemFull : ParallelogramWalk<Device>(q16, dev).stand(q[2].x < q[1].x);
        return true;
    }
    return ParallelogramWalk<Device>(q16, dev).paint(result);
}

template <class Device>
Result common(const GDPoint* corners, GClip* clip, int32_t fill, Device* dev, int32_t in16ths)
{
    const SortedCorners sorted = sortCorners(corners);
    GDPoint q[4];
    sorted.store(q);
    // The box from the sorted words, not read back from q.
    using S = SortedCorners;
    const int32_t xmin = low(low(S::x(sorted.p0), S::x(sorted.p1)), low(S::x(sorted.p2), S::x(sorted.p3)));
    const int32_t xmax = high(high(S::x(sorted.p0), S::x(sorted.p1)), high(S::x(sorted.p2), S::x(sorted.p3)));
    const GDBox box{toSixteenths(xmin, in16ths), toSixteenths(xmax, in16ths), toSixteenths(S::y(sorted.p0), in16ths),
                    toSixteenths(S::y(sorted.p3), in16ths)};
    const int32_t vis = dIsVisible(box, clip->box, clip->isRect);
    if (vis == GDVisibleInside && fill == GDFillPaint) {
        // Only a path that paints changes the corners.
        Result result = kOK;
        if (paintInside(q, dev, in16ths, &result)) {
            return result;
        }
    }
    GClip copy = *clip;
    return general(q, vis, &copy, fill, dev, in16ths);
}

template <class Device>
Result inside(const GDPoint* corners, GClip* clip, Device* dev)
{
    GDPoint q[4];
    sortCorners(corners).store(q);
    Result result = kOK;
    if (paintInside(q, dev, 0, &result)) {
        return result;
    }
    GClip copy = *clip;
    return general(q, GDVisibleInside, &copy, GDFillPaint, dev, 0);
}

template <class Device>
Result forVisible(const GDPoint* q, Device* dev)
{
    GDBox box{};
    const Result result = strokeEdges(q, &box, dev);
    if (result != kOK) {
        return result;
    }
    return walkEdges(dev->strokeEdges, &box, dev);
}

template <class Device>
Result rect(const GDPoint* q, Device* dev, int32_t in16ths)
{
    int64_t left = toSixteenths(q[0].x, in16ths);
    int64_t right = toSixteenths(q[1].x, in16ths);
    int64_t top = toSixteenths(q[0].y, in16ths);
    int64_t bottom = toSixteenths(q[2].y, in16ths);
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    const int32_t rule = dev->gdiRule;
    const int64_t xRound = raster::closesRight(rule) ? 16 : 15;
    const int64_t x0 = (left + xRound) >> 4;
    const int64_t x1 = ((right + xRound) >> 4) - 1;
    const int64_t y0 = raster::firstRowOf(static_cast<int32_t>(top), rule);
    const int64_t y1 = raster::lastRowOf(static_cast<int32_t>(bottom), rule);
    if (x0 > x1 || y0 > y1) {
        return kOK;
    }
    if (y0 == y1) {
        return GDLineSpan(static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(y0), dev);
    }
    return GDRectSpan(static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(y0),
                      static_cast<int32_t>(y1), dev);
}

template <class Device>
Result strokeEdges(const GDPoint* q, GDBox* box, Device* dev)
{
    strokeedge* edges = strokeEdgesOf(dev);
    if (edges == nullptr) {
        return kMemFull;
    }
    parallelograms::chainSides(q, box, edges, dev->gdiRule);
    return kOK;
}

template <class Device>
Result walkEdges(strokeedge* first, const GDBox* box, Device* dev)
{
    Result result = kOK;
    typename Rows<Device>::type rows(dev, result);
    parallelograms::walkSides(first, box, dev->gdiRule, rows);
    rows.flush();
    return result;
}

template <class Device>
Result general(const GDPoint* corners, int32_t visibility, GClip* clip, int32_t fill, Device* dev, int32_t in16ths)
{
    GDPoint q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = GDPoint{toSixteenths(corners[i].x, in16ths), toSixteenths(corners[i].y, in16ths)};
    }
    const int32_t rule = dev->gdiRule;
    edge e[4]{};
    if (q[0].y == q[1].y && q[2].y == q[3].y) {
        if (q[0].x < q[1].x) {
            dSetEdgeMember4(q[0].x, q[0].y, q[2].x, q[2].y, &e[0], rule);
            dSetEdgeMember4(q[1].x, q[1].y, q[3].x, q[3].y, &e[1], rule);
        } else {
            dSetEdgeMember4(q[1].x, q[1].y, q[3].x, q[3].y, &e[0], rule);
            dSetEdgeMember4(q[0].x, q[0].y, q[2].x, q[2].y, &e[1], rule);
            std::swap(q[0], q[1]);
            std::swap(q[2], q[3]);
        }
        return onePiece(q, e, visibility, clip, fill, dev);
    }
    // Three corners on one row make a triangle, which is one trapezoid;
    // the three-piece cut would divide by zero.
    if (q[0].y == q[1].y && q[1].y == q[2].y) {
        const GDPoint t[4] = {q[0], q[2], q[3], q[3]};
        dSetEdgeMember4(q[0].x, q[0].y, q[3].x, q[3].y, &e[0], rule);
        dSetEdgeMember4(q[2].x, q[2].y, q[3].x, q[3].y, &e[1], rule);
        return onePiece(t, e, visibility, clip, fill, dev);
    }
    if (q[1].y == q[2].y && q[2].y == q[3].y) {
        const GDPoint t[4] = {q[0], q[0], q[1], q[3]};
        dSetEdgeMember4(q[0].x, q[0].y, q[1].x, q[1].y, &e[0], rule);
        dSetEdgeMember4(q[0].x, q[0].y, q[3].x, q[3].y, &e[1], rule);
        return onePiece(t, e, visibility, clip, fill, dev);
    }
    dSetEdgeMember4(q[0].x, q[0].y, q[2].x, q[2].y, &e[0], rule);
    dSetEdgeMember4(q[0].x, q[0].y, q[1].x, q[1].y, &e[1], rule);
    dSetEdgeMember4(q[1].x, q[1].y, q[3].x, q[3].y, &e[2], rule);
    dSetEdgeMember4(q[2].x, q[2].y, q[3].x, q[3].y, &e[3], rule);
    return threePieces(q, e, visibility, clip, fill, dev);
}

template <class Device>
Result onePiece(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, Device* dev)
{
    trapezoid t{nullptr, q[0].y, q[2].y, q[0].x, q[2].x, q[1].x, q[3].x, &edges[0], &edges[1]};
    return emitPiece(&t, visibility, clip, fill, dev);
}

template <class Device>
Result threePieces(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, Device* dev)
{
    const int32_t y1 = q[1].y;
    const int32_t y2 = q[2].y;
    const int32_t xa = y1 == y2 ? q[2].x : xOnLine(q[0], q[2], y1);
    const int32_t xb = y1 == y2 ? q[1].x : xOnLine(q[1], q[3], y2);
    const bool q1Left = xa > q[1].x || (xa == q[1].x && q[2].x >= q[1].x);
    edge* const e0 = &edges[0];
    edge* const e1 = &edges[1];
    edge* const e2 = &edges[2];
    edge* const e3 = &edges[3];
    trapezoid top{nullptr,          q[0].y,          y1, q[0].x, q1Left ? q[1].x : xa, q[0].x, q1Left ? xa : q[1].x,
                  q1Left ? e1 : e0, q1Left ? e0 : e1};
    Result result = emitPiece(&top, visibility, clip, fill, dev);
    if (result == kOK && y1 != y2) {
        trapezoid middle = q1Left ? trapezoid{nullptr, y1, y2, q[1].x, xb, xa, q[2].x, e2, e0}
                                  : trapezoid{nullptr, y1, y2, xa, q[2].x, q[1].x, xb, e0, e2};
        result = emitPiece(&middle, visibility, clip, fill, dev);
    }
    if (result == kOK) {
        trapezoid bottom{
            nullptr,         y2, q[3].y, q1Left ? xb : q[2].x, q[3].x, q1Left ? q[2].x : xb, q[3].x, q1Left ? e2 : e3,
            q1Left ? e3 : e2};
        result = emitPiece(&bottom, visibility, clip, fill, dev);
    }
    return result;
}

}  // namespace render::pgram
