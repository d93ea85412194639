#pragma once
// Small shared helpers of the rasterising steps: the rows a y range covers
// under the device's pixel rule, the page rectangle's corner under it, a
// 128-bit integer for products of saturated coordinates, and a side stepped
// row by row.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "render/core/edge_records.h"
#include "render/geometry/fill.h"

namespace render::raster {

__extension__ typedef __int128 Wide;

// Rules 1 and 2 count an exact hit of a column boundary as the next column.
inline bool closesRight(int32_t rule)
{
    return rule == 1 || rule == 2;
}

// Rules 0 and 1 cover the rows j with y0 <= 16j < y1, the others y0 < 16j <= y1.
inline bool topRows(int32_t rule)
{
    return rule == 0 || rule == 1;
}

// The page rectangle's top left corner in dots under the device's pixel
// rule: a rule that takes a side's exact hit as the next column or row
// starts it one dot left or up, so that it still covers the page's first
// column and row. Any device with a gdiRule (each library has its own).
template <class Device>
GDPoint pageOrigin(const Device* dev)
{
    return GDPoint{closesRight(dev->gdiRule) ? -1 : 0, topRows(dev->gdiRule) ? 0 : -1};
}

inline int32_t firstRowOf(int32_t y, int32_t rule)
{
    return static_cast<int32_t>((int64_t{y} + (topRows(rule) ? 15 : 16)) >> 4);
}

inline int32_t lastRowOf(int32_t y, int32_t rule)
{
    return static_cast<int32_t>((int64_t{y} - (topRows(rule) ? 1 : 0)) >> 4);
}

// The same for y in 1/65536 dot.
inline int64_t firstRowOf64(int64_t y, int32_t rule)
{
    return (y + (topRows(rule) ? 0xFFFF : 0x10000)) >> 16;
}

inline int64_t lastRowOf64(int64_t y, int32_t rule)
{
    return (y - (topRows(rule) ? 1 : 0)) >> 16;
}

// The column a side covers on its first row and the error it steps on
// with, from its slope's whole step and remainder (dx = step * dy + rest,
// 0 <= rest < dy): the same as dividing the set-up's error by 16 * dy, but
// without the division. down is the first row's y less the top's (0 to 16),
// across the top's x less 16 * nearest (-8 to 7).
inline void firstColumn(int64_t nearest, int64_t down, int64_t across, int64_t step, int64_t rest, int64_t dy,
                        bool carryZero, int64_t& column, int64_t& err)
{
    // Without branches: which way each test goes follows the slope's
    // remainder, which no predictor guesses.
    const int64_t d = 16 * dy;
    const int64_t a = down * step + across;
    int64_t s = (a & 15) * dy + down * rest;  // below 2 * d
    const int64_t over = s >= d ? 1 : 0;
    s -= d & -over;
    const int64_t carry = (s > 0 || carryZero) ? 1 : 0;
    column = nearest + (a >> 4) + over + carry;
    err = s - (d & -carry);  // with no carry s is 0
}

inline int32_t clamp32(Wide v)
{
    if (v > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

inline int64_t clamp64(Wide v)
{
    if (v > std::numeric_limits<int64_t>::max()) {
        return std::numeric_limits<int64_t>::max();
    }
    if (v < std::numeric_limits<int64_t>::min()) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(v);
}

// The span [x0, x1] (x1 inclusive) held to the page; false when nothing is left.
inline bool clampSpan(int64_t x0, int64_t x1, int32_t pageWidth, int32_t* out0, int32_t* out1)
{
    if (x0 > x1 || x1 < 0 || x0 > int64_t{pageWidth} - 1) {
        return false;
    }
    *out0 = static_cast<int32_t>(std::max<int64_t>(x0, 0));
    *out1 = static_cast<int32_t>(std::min<int64_t>(x1, std::max(pageWidth - 1, 0)));
    return true;
}

// A digital line's column and error term n rows further on: err + r * n
// split by d into whole columns and the rest, the rest carried when above
// zero (or at zero when carryZero). In 64 bits when every sum fits, else
// in 128 bits; the column saturates.
inline void advanceRows(int64_t& column, int64_t& err, int64_t step, int64_t r, int64_t d, int64_t n, bool carryZero)
{
    constexpr int64_t kSafe = int64_t{1} << 61;
    int64_t rn = 0;
    int64_t sn = 0;
    int64_t e = 0;
    int64_t c = 0;
    if (!__builtin_mul_overflow(r, n, &rn) && !__builtin_mul_overflow(step, n, &sn) &&
        !__builtin_add_overflow(err, rn, &e) && !__builtin_add_overflow(column, sn, &c) && c > -kSafe && c < kSafe) {
        c += e / d;
        e %= d;
        if (e > 0 || (e == 0 && carryZero)) {
            ++c;
            e -= d;
        }
        column = c;
        err = e;
        return;
    }
    Wide e2 = Wide{err} + Wide{r} * n;
    Wide col = Wide{column} + Wide{step} * n + e2 / d;
    e2 %= d;
    if (e2 > 0 || (e2 == 0 && carryZero)) {
        ++col;
        e2 -= d;
    }
    column = clamp64(col);
    err = static_cast<int64_t>(e2);
}

// x of the line (x0, y0)-(x1, y1) at y: the product in 64 bits (128 where
// saturated ends make it wider), the division in double, truncated.
inline int32_t xAt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t y)
{
    if (y1 == y0) {
        return x0;
    }
    const double v =
        static_cast<double>(static_cast<Wide>(int64_t{x1} - x0) * (y - y0)) / static_cast<double>(int64_t{y1} - y0) +
        x0;
    return clamp32(static_cast<Wide>(v));
}

// One side's column, stepped with additions only; the start may lie very
// far from the edge's first row.
class SideStep {
public:
    SideStep(const edge* e, int32_t y0, int32_t rule)
        : step_(e->dlStep), d_(16 * e->dlDy), r_(16 * e->dlRemainder), carryZero_(raster::closesRight(rule))
    {
        x_ = e->dlColumn;
        err_ = e->dlError;
        raster::advanceRows(x_, err_, step_, r_, d_, int64_t{y0} - e->dlFirstRow, carryZero_);
    }

    int64_t x() const { return x_; }

    // Branch-free: the carry follows the slope's remainder, which no
    // predictor guesses.
    void next()
    {
        err_ += r_;
        const int64_t carry = err_ >= (carryZero_ ? 0 : 1) ? 1 : 0;
        x_ += step_ + carry;
        err_ -= d_ & -carry;
    }

private:
    int64_t step_;
    int64_t d_;
    int64_t r_;
    bool carryZero_;
    int64_t x_ = 0;
    int64_t err_ = 0;
};

}  // namespace render::raster
