// The numeric helpers, each to the rounding step the results depend on.
#include "photo/qwd/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "photo/qwd/interface_checks.h"

namespace photo::qwd {

// Builds the table by inverting a logarithm: u walks the odd numbers, which stand for half-steps,
// until LogInt(u) * 2048 + c passes g * LogInt(i), and u / 2 is then the entry, so u of 3 gives 1.
// The products are taken in 64 bits because g is a full int32_t.
void MakeGammaTable(int32_t g, int32_t* table)
{
    // Past this the search stops: no gamma in use gets there, and a huge one
    // must not loop on.
    constexpr int64_t kSearchLimit = int64_t{1} << 20;
    table[0] = 0;
    table[255] = 255;
    const int64_t c = (int64_t{g} - 2048) * 27706 - 7113368;
    int64_t bound = int64_t{LogInt(1)} * 2048 + c;
    int64_t u = 1;
    // u is not reset between entries, so each search resumes where the last one ended and the
    // whole table costs one walk.
    for (int32_t i = 1; i <= 254; ++i) {
        const int64_t v = int64_t{g} * LogInt(i);
        while (bound <= v && u < kSearchLimit) {
            u += 2;
            bound = int64_t{LogInt(static_cast<int32_t>(u))} * 2048 + c;
        }
        table[i] = static_cast<int32_t>((u / 2) & 255);
    }
}

// Natural cubic spline: solves the tridiagonal system for z, a sixth of the second derivative at
// each knot, by elimination and back substitution. Knots (0,0), (1,1), (2,0) have slopes 1 and -1,
// so z[1] starts at -2, its divisor is 4, and the result is z = 0, -0.5, 0. InterpolateSpline
// reads z in this scale.
int32_t MakeSpline(const int32_t* x, const int32_t* y, double* z, int32_t n)
{
    if (n < 3 || n > kMaxSplineKnots) {
        std::fill(z, z + std::max(n, 0), 0.0);
        return kRefused;
    }
    // Positions must rise strictly, since each gap in h becomes a divisor. A refusal still leaves
    // z zeroed, which InterpolateSpline turns into straight segments.
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (x[i + 1] <= x[i]) {
            std::fill(z, z + n, 0.0);
            return kRefused;
        }
    }
    double h[kMaxSplineKnots] = {};
    double d[kMaxSplineKnots] = {};
    z[0] = 0;
    z[n - 1] = 0;
    for (int32_t i = 0; i <= n - 2; ++i) {
        h[i] = double(x[i + 1]) - x[i];
        // d first holds the slope of the segment ending at each knot; the elimination below then
        // overwrites it with the pivots.
        d[i + 1] = (double(y[i + 1]) - y[i]) / h[i];
    }
    z[1] = d[2] - d[1] - h[0] * z[0];
    d[1] = 2 * (double(x[2]) - x[0]);
    for (int32_t i = 1; i <= n - 3; ++i) {
        const double q = h[i] / d[i];
        // Reads the slope in d[i + 1], so it must run before the next line replaces that slot with
        // a pivot.
        z[i + 1] = d[i + 2] - d[i + 1] - z[i] * q;
        d[i + 1] = 2 * (double(x[i + 2]) - x[i]) - h[i] * q;
    }
    z[n - 2] = z[n - 2] - h[n - 2] * z[n - 1];
    // Runs downwards because each z[i] needs the finished z[i + 1].
    for (int32_t i = n - 2; i >= 1; --i) {
        z[i] = (z[i] - h[i] * z[i + 1]) / d[i];
    }
    return 0;
}

namespace {

int32_t saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The straight line through two knots at t, in integers; a knot's own value
// where the two share a position.
int32_t line(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t t, int32_t from, int32_t base)
{
    const int64_t run = int64_t{xb} - xa;
    return run == 0 ? base : saturate((int64_t{yb} - ya) * (int64_t{t} - from) / run + base);
}

}  // namespace

// Outside the knots the end segments are extended as straight lines; inside, the cubic is
// evaluated. Needs at least two knots in rising order, since x[1] and x[n - 2] are read without a
// check.
int32_t InterpolateSpline(const int32_t* x, const int32_t* y, const double* z, int32_t n, int32_t t)
{
    if (t < x[0]) {
        return line(x[0], y[0], x[1], y[1], t, x[0], y[0]);
    }
    if (t > x[n - 1]) {
        return line(x[n - 2], y[n - 2], x[n - 1], y[n - 1], t, x[n - 1], y[n - 1]);
    }
    int32_t i = 0;
    int32_t j = n - 1;
    // Finds the first knot at or past t. The step back afterwards makes i the segment's left end:
    // for knots 0, 10, 20 and t = 10 the search ends at 1 and i becomes 0.
    while (i < j) {
        const int32_t k = (i + j) / 2;
        if (x[k] < t) {
            i = k + 1;
        } else {
            j = k;
        }
    }
    if (i > 0) {
        --i;
    }
    const double hh = double(x[i + 1]) - x[i];
    // Reached when the first two knots share t's position; the divisions below need a gap.
    if (hh == 0) {
        return y[i];
    }
    const double dd = double(t) - x[i];
    // The cubic in Horner form, in powers of the distance from the left knot. Adding 0.5 before
    // the truncation rounds a non-negative result to nearest: 6.6 becomes 7.1, then 7.
    const double v = (((z[i + 1] - z[i]) * dd / hh + 3 * z[i]) * dd +
                      ((double(y[i + 1]) - y[i]) / hh - (2 * z[i] + z[i + 1]) * hh)) *
                         dd +
                     y[i] + 0.5;
    // Converting a double beyond the int64_t range is undefined, so it is clamped before the cast.
    return saturate(static_cast<int64_t>(std::clamp(std::trunc(v), -9.0e18, 9.0e18)));
}

// Takes channels of 0 to 255 and gives hue in degrees, lightness and saturation in 0 to 255. (200,
// 100, 50) gives l = 125, s = 255 * 150 / 250 = 153 and h = 50 * 60 / 150 = 20. A grey returns 1
// and leaves *h unwritten.
int32_t rgb2hls(int32_t r, int32_t g, int32_t b, int32_t* h, int32_t* l, int32_t* s)
{
    const int32_t mx = std::max({r, g, b});
    const int32_t mn = std::min({r, g, b});
    *l = (mx + mn) >> 1;
    const int32_t d = mx - mn;
    if (d == 0) {
        *s = 0;
        return 1;
    }
    *s = *l > 128 ? 255 * d / (510 - (mx + mn)) : 255 * d / (mx + mn);
    // Later tests override earlier ones: blue wins a tie, then green.
    if (r == mx) {
        *h = (g - b) * 60 / d;
    }
    if (g == mx) {
        *h = (b - r) * 60 / d + 120;
    }
    if (b == mx) {
        *h = (r - g) * 60 / d + 240;
    }
    // A negative hue comes from the red case with more blue than green: (200, 50, 100) gives -20,
    // stored as 340.
    if (*h < 0) {
        *h += 360;
    }
    return 0;
}

// One channel of the hue wheel: it climbs from p1 to p2 over 0 to 59, holds p2 to 179, falls back
// until 239 and rests at p1. One wrap is enough for a hue of 0 to 360 shifted by 120; 360 itself
// stays and yields p1, as 0 does.
int32_t value(int32_t p1, int32_t p2, int32_t hue)
{
    if (hue >= 361) {
        hue -= 360;
    } else if (hue < 0) {
        hue += 360;
    }
    int32_t v = p1;
    if (hue < 60) {
        v = p1 + (p2 - p1) * hue / 60;
    } else if (hue < 180) {
        v = p2;
    } else if (hue < 240) {
        v = p1 + (p2 - p1) * (240 - hue) / 60;
    }
    return std::clamp(v, 0, 255);
}

// Inverse of rgb2hls: h = 20, l = 125, s = 153 gives m2 = 200 and m1 = 50, and the three shifted
// hues return 200, 100 and 50. Greys are settled first without reading h, which rgb2hls leaves
// unset for them.
void hls2rgb(int32_t h, int32_t l, int32_t s, int32_t* r, int32_t* g, int32_t* b)
{
    if (s == 0) {
        *r = *g = *b = l;
        return;
    }
    const int32_t m2 = l <= 128 ? l * (s + 255) / 255 : l + s - l * s / 255;
    const int32_t m1 = 2 * l - m2;
    *r = value(m1, m2, h + 120);
    *g = value(m1, m2, h);
    *b = value(m1, m2, h - 120);
}

uint32_t ave_v(const uint32_t* hist, uint32_t n)
{
    if (n == 0) {
        return 0;
    }
    // 64 bits: a page's summed histogram can pass 2^32 when weighted.
    uint64_t sum = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        sum += uint64_t{hist[i]} * i;
    }
    return static_cast<uint32_t>(sum / n);
}

// Finds the dark end of a histogram, passing over about n / divisor pixels. With n = 1000 and
// divisor = 100 the limit is 10, so counts 4, 5, 6 at levels 0, 1, 2 stop at 2 and return 1.
uint32_t min_v(const uint32_t* hist, uint32_t n, uint32_t divisor)
{
    if (divisor == 0) {
        return 0;
    }
    const uint32_t limit = n / divisor;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        sum += hist[i];
        if (sum > limit) {
            return i - 1;
        }
    }
    // Reached when the total never passes the limit, as with a divisor of 1 and n equal to the
    // histogram's sum.
    return 0;
}

// Mirror of min_v from the bright end: it returns the level above the one where the count passes
// the limit.
uint32_t max_v(const uint32_t* hist, uint32_t n, uint32_t divisor)
{
    if (divisor == 0) {
        return 255;
    }
    const uint32_t limit = n / divisor;
    uint32_t sum = 0;
    for (uint32_t i = 256; i-- > 0;) {
        sum += hist[i];
        if (sum > limit) {
            return i + 1;
        }
    }
    return 255;
}

uint32_t med_v(const uint32_t* hist, uint32_t n)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        sum += hist[i];
        // The shift binds before the comparison, so this tests against half of n. With n of 0 or 1
        // the half is 0 and level 0 is returned at once.
        if (sum >= n >> 1) {
            return i;
        }
    }
    return 0;
}

// Floor of the square root by Newton's method. For 10 the doubling loop starts a at 4, the steps
// give 3 and 3 again, and 3 is returned.
uint32_t isqrt(uint32_t n)
{
    // Zero would bring a down to 0 and then divide by it.
    if (n == 0) {
        return 0;
    }
    uint32_t a = 1;
    uint32_t b = n;
    // Leaves a at or above the root's floor, from where the estimates fall until they stop
    // shrinking.
    while (a < b) {
        a <<= 1;
        b >>= 1;
    }
    uint32_t c = 0;
    do {
        c = a;
        a = (n / a + a) >> 1;
    } while (a < c);
    return c;
}

}  // namespace photo::qwd
