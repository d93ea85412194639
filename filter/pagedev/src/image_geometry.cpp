// Image placement under a matrix: decomposition, box, corners, angle and
// bitmap offsets.

#include "filter/pagedev/image_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/base/saturate.h"

namespace filter::pagedev {
namespace {

using platform::base::truncSaturated;

// x / y, or 0 where the quotient would not be a number.
double ratio(double x, double y)
{
    // A zero or non-finite divisor, and a quotient that overflows, all give 0, so a degenerate
    // matrix passes zeros on instead of NaN or infinity.
    if (y == 0 || !std::isfinite(y)) {
        return 0;
    }
    const double q = x / y;
    return std::isfinite(q) ? q : 0;
}

// (int)(v + 0.5) as the integer offsets take it, saturated.
int32_t roundOffset(double v)
{
    // Halves are added before truncation toward zero, so the sign matters: 2.6 gives 3, but -2.6
    // gives -2.
    return truncSaturated(v + 0.5);
}

int32_t ceilingOf(double v)
{
    // Narrowing to float first drops the noise of matrix products: 100.000001 becomes 100 and
    // stays 100, where a double would be rounded up to 101.
    return truncSaturated(std::ceil(static_cast<float>(std::fabs(v))));
}

int32_t sum(int64_t a, int64_t b)
{
    // The addition is done in 64 bits, so two extreme 32-bit offsets clamp at the range's end
    // instead of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

// Splits the matrix into signed sizes sx, sy and shears k, m. Upright, (a, b) is sx * (1, m) and
// (c, d) is -sy * (k, m * k + 1). For [100 0 0 50 e f] this gives sx = 100 and sy = -50, so an
// unflipped image has a negative sy.
CTMDecomposition decomposeCTM(const double ctm[6])
{
    const double a = ctm[0];
    const double b = ctm[1];
    const double c = ctm[2];
    const double d = ctm[3];
    CTMDecomposition r;
    // Dividing by the larger of a and b keeps m within -1 to 1; a tie counts as not swapped.
    r.swapped = std::fabs(b) > std::fabs(a);
    if (!r.swapped) {
        r.sx = a;
        r.sy = ratio(b * c, a) - d;
        r.k = ratio(-c, r.sy);
        r.m = ratio(b, a);
    } else {
        r.sx = -b;
        r.sy = ratio(a * d, b) - c;
        r.k = ratio(d, r.sy);
        r.m = ratio(-a, b);
    }
    r.width = ceilingOf(r.sx);
    r.height = ceilingOf(r.sy);
    return r;
}

void getCTMInfo(const double ctm[6], _ctmInfo* info)
{
    const CTMDecomposition dc = decomposeCTM(ctm);
    _ctmInfo& in = *info;
    in.scaleX = dc.sx;
    in.scaleY = dc.sy;
    in.shearX = dc.k;
    in.shearY = dc.m;
    in.signX = dc.sx < 0 ? -1 : 1;
    in.signY = dc.sy < 0 ? -1 : 1;
    in.pixelWidth = dc.width;
    in.pixelHeight = dc.height;
    in.swapped = dc.swapped ? 1 : 0;

    // Corner 0 is the image of (0, 1), the start of the first row; the other corners are whole-dot
    // steps from it.
    const int32_t x0 = roundOffset(ctm[2] + ctm[4]);
    const int32_t y0 = roundOffset(ctm[3] + ctm[5]);
    // Steps reach the last dot, not the edge past it, hence size - 1.
    const int64_t u = (int64_t{dc.width} - 1) * in.signX;
    const int32_t p = roundOffset(static_cast<double>(u) * dc.m);
    const int32_t q = roundOffset(in.signY * dc.k * (static_cast<double>(dc.height) - 1));
    const int64_t v = (int64_t{dc.height} - 1) * in.signY;
    // r builds on the rounded q, and t on the rounded s, so this order must stay.
    const int32_t r = sum(roundOffset(q * dc.m), v);
    const int32_t s = sum(q, u);
    const int32_t t = sum(roundOffset(dc.m * s), v);

    if (!dc.swapped) {
        in.corners[0] = {x0, y0};
        in.corners[1] = {sum(x0, q), sum(y0, r)};
        in.corners[2] = {sum(x0, u), sum(y0, p)};
        in.corners[3] = {sum(x0, s), sum(y0, t)};
    } else {
        // With the axes swapped, steps along a row move y, and downwards, since sx is -b; x and y
        // trade roles.
        in.corners[0] = {x0, y0};
        in.corners[1] = {sum(x0, r), sum(y0, -int64_t{q})};
        in.corners[2] = {sum(x0, p), sum(y0, -u)};
        in.corners[3] = {sum(x0, t), sum(y0, -int64_t{s})};
    }
    in.minX = in.maxX = in.corners[0].x;
    in.minY = in.maxY = in.corners[0].y;
    for (const auto& corner : in.corners) {
        in.minX = std::min(in.minX, corner.x);
        in.maxX = std::max(in.maxX, corner.x);
        in.minY = std::min(in.minY, corner.y);
        in.maxY = std::max(in.maxY, corner.y);
    }
    // The corners are inclusive dots, so 1 is added back: a width of 100 spans 0 to 99 and gives
    // 100.
    in.boxWidth = sum(int64_t{in.maxX} + 1, -int64_t{in.minX});
    in.boxHeight = sum(int64_t{in.maxY} + 1, -int64_t{in.minY});
    in.left = in.minX;
    in.bottom = in.minY;
}

// A class of placement more than a true angle: 0 means upright. Without a swap the cosine is 1 or
// -1, so a turn of 30 degrees gives 1; one of 60 gives 55, from acos(0.577).
float getRotateAngle(const double ctm[6], double pi)
{
    const CTMDecomposition dc = decomposeCTM(ctm);
    const double ax = std::fabs(dc.sx);
    const double ay = std::fabs(dc.sy);
    const float ra = static_cast<float>(ratio(ctm[0], ax));
    const float rb = static_cast<float>(ratio(ctm[1], ax));
    const float rc = static_cast<float>(ratio(ctm[2], ay));
    if (std::fabs(ra) == std::fabs(rb) && ra != 0) {
        if (ra > 0 && rb > 0) {
            return 45;
        }
        if (ra < 0 && rb > 0) {
            return 135;
        }
        if (ra < 0 && rb < 0) {
            return 225;
        }
        return 315;
    }
    const double ua = ratio(ctm[0], ax);
    const double ud = ratio(ctm[3], ay);
    // Placements that are not upright but come out as 0 must still report non-zero, as callers
    // test for 0. [100 0 0 -50 e f], a vertical flip, thus gives 1.
    const bool flag = dc.swapped || (rb != 0 && rc != 0) || (ua == 1 && ud == -1) || (ua == -1 && ud == 1);
    const float cosine = std::clamp(ra, -1.0f, 1.0f);
    const float degrees = static_cast<float>(std::acos(cosine) * 180.0 / pi);
    const float angle = std::round(degrees);
    if (flag && angle == 0) {
        return 1;
    }
    return angle;
}

// Finds the smallest corner offsets with the translation left out, negated only when swapped. For
// [0 100 -50 0 e f] the x offsets are -50 and 0, so dx is 50 and dy is 0.
void getDeltaRotation(const double ctm[6], double* dx, double* dy)
{
    const CTMDecomposition dc = decomposeCTM(ctm);
    const double c = ctm[2];
    const double d = ctm[3];
    const double ws = dc.sx < 0 ? -static_cast<double>(dc.width) : static_cast<double>(dc.width);
    const double hs = dc.sy < 0 ? -static_cast<double>(dc.height) : static_cast<double>(dc.height);
    const double p = dc.k * hs;
    const double q = dc.m * p + hs;
    const double s = ws + p;
    const double t = dc.m * s + hs;
    if (!dc.swapped) {
        *dx = std::min({c, c + ws, c + p, c + s});
        *dy = std::min({d, d + dc.m * ws, d + q, d + t});
    } else {
        *dx = -std::min({c, c + dc.m * ws, c + q, c + t});
        *dy = -std::min({d, d - ws, d - p, d - s});
    }
}

// The points go round the outline, so they can be joined in order as a polygon; the corners of
// getCTMInfo run in another order. [100 0 0 50 10 20] on a page 800 high gives (10, 730), (10,
// 780), (110, 780), (110, 730).
void getLocation(PagePoint out[4], const double matrix[6], double pageHeight)
{
    const CTMDecomposition dc = decomposeCTM(matrix);
    const double ws = dc.sx < 0 ? -static_cast<double>(dc.width) : static_cast<double>(dc.width);
    const double hs = dc.sy < 0 ? -static_cast<double>(dc.height) : static_cast<double>(dc.height);
    const double p = dc.k * hs;
    const double q = dc.m * p + hs;
    const double s = ws + p;
    const double t = dc.m * s + hs;
    const double cx = matrix[2] + matrix[4];
    const double cy = matrix[3] + matrix[5];
    const double ph = pageHeight;
    // Matrix y runs up and page y runs down, hence the subtraction from the page height.
    auto at = [&](double x, double y) { return PagePoint{static_cast<float>(x), static_cast<float>(ph - y)}; };
    out[0] = at(cx, cy);
    if (!dc.swapped) {
        out[1] = at(cx + p, cy + q);
        out[2] = at(cx + s, cy + t);
        out[3] = at(cx + ws, cy + dc.m * ws);
    } else {
        out[1] = at(cx + q, cy - p);
        out[2] = at(cx + t, cy - s);
        out[3] = at(cx + dc.m * ws, cy - ws);
    }
}

ImagePosition imagePagePosition(const double ctm[6], const _ctmInfo& info, float angle, double pageHeight)
{
    if (angle != 0) {
        // boxHeight + minY is one past maxY, so this is the box's top row counted from the page's
        // top.
        return {info.minX, truncSaturated(pageHeight - info.boxHeight - info.minY)};
    }
    // With a negative d the image hangs below its origin, and the origin is its top edge.
    const double top = ctm[3] >= 0 ? ctm[3] + ctm[5] : ctm[5];
    // Page height and top edge become whole dots before they are subtracted: 841.89 and 700.6 give
    // 841 - 701 = 140, where subtracting first would give 141.
    return {truncSaturated(ctm[2] + ctm[4] + 0.5),
            truncSaturated(static_cast<double>(truncSaturated(pageHeight)) - truncSaturated(top + 0.5))};
}

}  // namespace filter::pagedev
