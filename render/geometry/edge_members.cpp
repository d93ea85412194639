// Edge records and their digital-line parameters: which rows an edge covers
// and which column it covers on each, in exact integer arithmetic.

#include <cmath>

#include "render/geometry/edges.h"

#include "render/geometry/raster_rules.h"

namespace render {

namespace {

// Turns end points into edge records and works out which rows an edge covers and its column on
// each. Coordinates are in 1/16 dot; the 16.16 entry points shift down by 12 first. The set-up
// stores the first row's column, a whole step per row, a remainder and an error term, and
// dEdgeColumn later computes the column of a given row directly from them. The fill rule must be
// the same in both stages, since it decides who owns a boundary that falls exactly on the grid.
__extension__ typedef __int128 Wide;

// For these rules an exact hit on a column boundary counts as the next column; for the others it
// stays.
bool closesRight(int32_t rule)
{
    return rule == DGDIRuleRevsUnit || rule == DGDIRuleUnit180;
}

bool topRowsRule(int32_t rule)
{
    return rule == DGDIRuleUnit || rule == DGDIRuleRevsUnit;
}

// The whole step of a slope, rounded down, and what is left of dx.
struct Slope {
    int64_t step;
    int64_t rest;
};

Slope slopeOf(int64_t dx, int64_t dy)
{
    // Division in C++ truncates toward zero, so negative dx is biased to round down. For dx -7 and
    // dy 3 the step is -9 / 3 = -3 and the rest 2, keeping the rest within 0 to dy - 1. dy must be
    // positive.
    const int64_t step = dx >= 0 ? dx / dy : (dx - dy + 1) / dy;
    return Slope{step, dx - step * dy};
}

// Steps 3 to 6 of the set-up, on 1/16-dot ends with F the y of the first row.
// Ends may lie 2^32 apart, so every term is 64-bit. A known slope (a
// parallel side's) spares the division.
template <class Record>
inline __attribute__((always_inline)) void setColumns(Record* r, int64_t xTop, int64_t yTop, int64_t xBottom,
                                                      int64_t yBottom, int64_t f, int32_t rule,
                                                      const Slope* known = nullptr)
{
    const int64_t dx = xBottom - xTop;
    const int64_t dy = yBottom - yTop;
    r->dlDy = dy;
    // A vertical edge has one column for all rows. The two roundings differ only on a whole dot:
    // xTop 32 gives column 2 with 15 and 3 with 16, while 33 gives 3 with both.
    if (dx == 0) {
        r->dlColumn =
            static_cast<int32_t>((xTop + (rule == DGDIRuleUnit || rule == DGDIRuleRevsUnit270 ? 15 : 16)) >> 4);
        r->dlRemainder = 0;
        r->dlStep = 0;
        r->dlError = -1;
        return;
    }
    const Slope slope = known != nullptr ? *known : slopeOf(dx, dy);
    // Measuring from the nearest whole dot leaves an offset of -8 to 7, so the terms given to
    // firstColumn stay small.
    const int64_t nearest = (xTop + 8) >> 4;
    int64_t column = 0;
    int64_t e = 0;
    raster::firstColumn(nearest, f - yTop, xTop - 16 * nearest, slope.step, slope.rest, dy, closesRight(rule), column,
                        e);
    r->dlColumn = static_cast<int32_t>(column);
    r->dlError = e;
    r->dlStep = slope.step;
    r->dlRemainder = slope.rest;
}

void setMembers(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e)
{
    if (y1 < y0) {
        e->xTop = x1;
        e->yTop = y1;
        e->xBottom = x0;
        e->yBottom = y0;
        e->direction = -1;
    } else {
        e->xTop = x0;
        e->yTop = y0;
        e->xBottom = x1;
        e->yBottom = y1;
        // A horizontal edge keeps the order its ends were given in, so its xTop may exceed its
        // xBottom.
        e->direction = y0 == y1 ? 0 : 1;
    }
    if (e->yTop == e->yBottom) {
        e->slope = -1;
    } else {
        // The difference is taken in double because two 32-bit ends can lie too far apart for
        // int32_t. The slope is 16.16, truncated toward zero.
        const double dx = static_cast<double>(e->xBottom) - e->xTop;
        const double dy = static_cast<double>(e->yBottom) - e->yTop;
        e->slope = static_cast<int64_t>(std::trunc(dx / dy * 65536.0));
    }
    // A shift of 28 turns 1/16 dot into 32 fraction bits, the scale dLinkCross uses for crossings.
    e->xDivide = static_cast<int64_t>(e->xTop) << 28;
    e->xCurrent = e->xDivide;
    e->yDivide = e->yTop;
    e->vertexHit = 0;
    e->crossHit = 0;
    e->next = nullptr;
    e->above = nullptr;
    e->below = nullptr;
}

}  // namespace

void dSetDigitalLineParms(edge* e, int32_t rule)
{
    int64_t f = 0;
    // Rows are half open, so edges meeting at a y share no row. From yTop 16 to yBottom 48 the
    // top-row rules cover rows 1 and 2, the others rows 2 and 3.
    if (topRowsRule(rule)) {
        e->dlLastRow = static_cast<int32_t>((int64_t{e->yBottom} - 1) >> 4);
        f = (int64_t{e->yTop} + 15) & ~int64_t{15};
    } else {
        e->dlLastRow = e->yBottom >> 4;
        f = ((int64_t{e->yTop} + 16) >> 4) << 4;
    }
    e->dlFirstRow = static_cast<int32_t>(f >> 4);
    e->dlError = 0;
    e->dlRemainder = 0;
    e->dlDy = 0;
    e->dlStep = 0;
    e->dlColumn = 0;
    // A horizontal edge keeps zero parameters; going on would divide by a zero height.
    if (e->yTop == e->yBottom) {
        return;
    }
    setColumns(e, e->xTop, e->yTop, e->xBottom, e->yBottom, f, rule);
}

void dSetStrokeLineParms(strokeedge* e, int32_t rule)
{
    dSetStrokeLineParmsLike(e, rule, nullptr);
}

void dSetStrokeLineParmsLike(strokeedge* e, int32_t rule, const strokeedge* parallel)
{
    const int64_t xTop = e->xTop >> 12;
    const int64_t yTop = e->yTop >> 12;
    const int64_t xBottom = e->xBottom >> 12;
    const int64_t yBottom = e->yBottom >> 12;
    if (topRowsRule(rule)) {
        e->dlLastRow = static_cast<int32_t>((yBottom - 1) >> 4);
        e->dlFirstRow = static_cast<int32_t>((yTop + 15) >> 4);
    } else {
        e->dlLastRow = e->yBottom >> 16;
        e->dlFirstRow = static_cast<int32_t>((yTop + 16) >> 4);
    }
    // Covers no row, which includes horizontal sides, so the column fields are left unwritten. For
    // that reason a parallel side lends its slope only if its own row range is not empty.
    if (e->dlLastRow < e->dlFirstRow) {
        return;
    }
    // A parallel side set up before, whose ends differ by as much in 1/16
    // dot, has the same step and remainder.
    const bool same = parallel != nullptr && parallel->dlDy == yBottom - yTop &&
                      parallel->dlLastRow >= parallel->dlFirstRow &&
                      (int64_t{parallel->xBottom} >> 12) - (int64_t{parallel->xTop} >> 12) == xBottom - xTop;
    const Slope known = same ? Slope{parallel->dlStep, parallel->dlRemainder} : Slope{};
    setColumns(e, xTop, yTop, xBottom, yBottom, int64_t{e->dlFirstRow} << 4, rule, same ? &known : nullptr);
}

void dSetConcreteEdgeMember4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e)
{
    // Leaves the digital-line parameters untouched, which the joiner appends depend on.
    setMembers(x0, y0, x1, y1, e);
}

void dSetConcreteEdgeMember(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e)
{
    setMembers(x0 >> 12, y0 >> 12, x1 >> 12, y1 >> 12, e);
}

void dSetEdgeMember4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule)
{
    setMembers(x0, y0, x1, y1, e);
    dSetDigitalLineParms(e, rule);
}

void dSetEdgeMember(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule)
{
    dSetEdgeMember4(x0 >> 12, y0 >> 12, x1 >> 12, y1 >> 12, e, rule);
}

int64_t dEdgeColumn(const edge* e, int32_t rule, int32_t row)
{
    if (e->xTop == e->xBottom) {
        return e->dlColumn;
    }
    // Edges of ordinary length stay within 64 bits, where the division is
    // the same; long ones take the wide terms.
    const int64_t k64 = int64_t{row} - e->dlFirstRow;
    int64_t step16 = 0, along = 0, d64 = 0, big64 = 0, steps = 0, column64 = 0;
    if (!__builtin_mul_overflow(e->dlRemainder, int64_t{16}, &step16) && !__builtin_mul_overflow(step16, k64, &along) &&
        !__builtin_add_overflow(e->dlError, along, &d64) && !__builtin_mul_overflow(e->dlDy, int64_t{16}, &big64) &&
        !__builtin_mul_overflow(k64, e->dlStep, &steps) &&
        !__builtin_add_overflow(int64_t{e->dlColumn}, steps, &column64)) {
        // With dlColumn 2, dlStep 1, dlRemainder 1, dlDy 3, dlError -10 and two rows down, d is
        // -10 + 32 = 22 and the divisor 48. The quotient 0 is raised to 1 by the positive
        // remainder, giving 2 + 2 + 1 = 5. A negative d truncates upward already, so it gets no
        // extra 1.
        const int64_t rem64 = d64 % big64;
        const int64_t quotient = d64 / big64 + ((rem64 > 0 || (rem64 == 0 && closesRight(rule))) ? 1 : 0);
        int64_t result = 0;
        if (!__builtin_add_overflow(column64, quotient, &result)) {
            return result;
        }
    }
    // Reached when a 64-bit step overflowed, the final sum included; the formula is the same.
    const Wide k = Wide{row} - e->dlFirstRow;
    // 16 * remainder * k reaches 2^64 for edges 2^32 long.
    const Wide d = e->dlError + 16 * Wide{e->dlRemainder} * k;
    const Wide big = 16 * Wide{e->dlDy};
    const Wide rem = d % big;
    const Wide column = e->dlColumn + k * e->dlStep + d / big + ((rem > 0 || (rem == 0 && closesRight(rule))) ? 1 : 0);
    return static_cast<int64_t>(column);
}

}  // namespace render
