#pragma once
// The direct scan conversion of a parallelogram standing on a corner, over
// any page device: its sides as chained stroke edges, then the rows between
// them stepped with additions only. The rows go to a sink with
// addRows<kOnPage>(row, last, span), where span(x0, x1) writes each row's
// span in turn (left untouched when the row is empty).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/core/edge_records.h"
#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"

namespace render::parallelograms {

// One side, stepped row by row with additions only.
struct Side {
    int64_t x = 0;
    int64_t err = 0;
    int64_t r = 0;
    int64_t d = 0;
    int64_t step = 0;

    void load(const strokeedge* e, int64_t row, bool carryZero)
    {
        step = e->dlStep;
        r = 16 * e->dlRemainder;
        d = 16 * e->dlDy;
        x = e->dlColumn;
        err = e->dlError;
        const int64_t n = row - e->dlFirstRow;
        if (n != 0 && d != 0) {
            // Taken up again past its first row: the same sums in one go.
            raster::advanceRows(x, err, step, r, d, n, carryZero);
        }
    }

    // Branch-free: the carry follows the slope's remainder, which no
    // predictor guesses.
    void next(bool carryZero)
    {
        err += r;
        // With no remainder err stays below the threshold: no carry.
        const int64_t carry = err >= (carryZero ? 0 : 1) ? 1 : 0;
        x += step + carry;
        err -= d & -carry;
    }
};

// The span x0 .. x1 as the emitters take it; an empty one stays empty
// (s1 < s0) whatever the narrowing would make of it.
inline void spanOf(int64_t x0, int64_t x1, int32_t& s0, int32_t& s1)
{
    if (x0 <= x1) {
        s0 = static_cast<int32_t>(x0);
        s1 = static_cast<int32_t>(x1);
    }
}

// The sides of sorted 16.16 corners as chained stroke edges (room for
// kStrokeEdges) under the pixel rule; box in 16.16.
inline void chainSides(const GDPoint* q, GDBox* box, strokeedge* edges, int32_t rule)
{
    int count = 0;
    // Sides q0-q2 and q1-q3 are parallel, and so are q0-q1 and q2-q3: the
    // later one takes the earlier one's slope.
    const strokeedge* side02 = nullptr;
    const strokeedge* side01 = nullptr;
    auto add = [&](GDPoint a, GDPoint b, const strokeedge* parallel) {
        strokeedge* e = &edges[count];
        std::memset(e, 0, sizeof *e);
        e->xTop = a.x;
        e->yTop = a.y;
        e->xBottom = b.x;
        e->yBottom = b.y;
        dSetStrokeLineParmsLike(e, rule, parallel);
        if (count > 0) {
            edges[count - 1].next = e;
        }
        ++count;
        return e;
    };
    if (q[2].x < q[1].x) {
        side02 = add(q[0], q[2], nullptr);
        box->xmin = q[2].x;
        if (q[0].y < q[1].y) {
            side01 = add(q[0], q[1], nullptr);
            box->xmax = q[1].x;
        }
    } else {
        side01 = add(q[0], q[1], nullptr);
        box->xmin = q[1].x;
        if (q[0].y < q[2].y) {
            side02 = add(q[0], q[2], nullptr);
            box->xmax = q[2].x;
        }
    }
    box->ymin = q[0].y;
    if (q[1].y < q[3].y) {
        add(q[1], q[3], side02);
        box->ymax = q[3].y;
    }
    if (q[2].y < q[3].y) {
        add(q[2], q[3], side01);
        box->ymax = q[3].y;
    }
    edges[count - 1].next = nullptr;
}

// The rows between the chained sides, unclipped, into the sink.
template <class Rows>
void walkSides(strokeedge* first, const GDBox* box, int32_t rule, Rows& rows)
{
    int64_t row = 0;
    int64_t lastRow = 0;
    if (raster::topRows(rule)) {
        row = ((int64_t{box->ymin} >> 12) + 15) >> 4;
        lastRow = ((int64_t{box->ymax} >> 12) - 1) >> 4;
    } else {
        row = (int64_t{box->ymin} >> 16) + 1;
        lastRow = int64_t{box->ymax} >> 16;
    }
    if (row > lastRow || first == nullptr) {
        return;
    }
    const bool carryZero = raster::closesRight(rule);
    strokeedge* left = first;
    strokeedge* right = first->next;
    strokeedge* pending = right != nullptr ? right->next : nullptr;
    Side l;
    Side r;
    bool leftLoaded = false;
    bool rightLoaded = false;
    auto replace = [&](strokeedge*& side, bool& loaded) {
        if (side != nullptr && side->dlLastRow < row) {
            side = pending;
            pending = pending != nullptr ? pending->next : nullptr;
            loaded = false;
        }
    };
    while (left != nullptr && right != nullptr && row <= lastRow) {
        if (!leftLoaded && left->dlLastRow >= row) {
            l.load(left, row, carryZero);
            leftLoaded = true;
        }
        if (!rightLoaded && right->dlLastRow >= row) {
            r.load(right, row, carryZero);
            rightLoaded = true;
        }
        const int64_t end = std::min<int64_t>({left->dlLastRow, right->dlLastRow, lastRow});
        if (row <= end) {
            // The sides stepped in locals: nothing the row stores reach.
            Side sl = l;
            Side sr = r;
            rows.template addRows<false>(row, end, [&](int32_t& s0, int32_t& s1) {
                spanOf(sl.x, sr.x - 1, s0, s1);
                sl.next(carryZero);
                sr.next(carryZero);
            });
            l = sl;
            r = sr;
            row = end + 1;
        }
        if (right->yBottom < left->yBottom) {
            replace(right, rightLoaded);
            replace(left, leftLoaded);
        } else {
            replace(left, leftLoaded);
            replace(right, rightLoaded);
        }
    }
}

}  // namespace render::parallelograms
