// Mark geometry: the pixel-exact box of a turned rectangle, the context
// turn of a mark about its centre, point turns and distances through the
// page matrix.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "platform/base/saturate.h"
#include "platform/gfx/context.h"

namespace filter::security {
namespace {

using platform::gfx::Point;
using platform::gfx::Rect;

// Works out where a turned mark lies. turnedBox turns a rectangle, rounds its edges up to whole
// dots and gives the enclosing box and corners; getTergetRect and getTergetBox are its entries.
// getPoint turns points about the origin and adds the shift that makes it a turn about the centre,
// which getTextPoint uses. setContextCTM applies the same turn to a context. Bitmap print mode
// keeps page positions, while the other modes work relative to the box, so the callers must agree
// on the mode.
constexpr int kPrintModeBitmap = 4;
// Degrees per radian as the box and the point turns take it.
constexpr float kBoxDegreesPerRadian = 57.29578f;
constexpr double kPointDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A size as a float; sizes past the floats' range are held to it.
float toFloat(double value)
{
    constexpr double kMost = std::numeric_limits<float>::max();
    return std::isnan(value) ? std::numeric_limits<float>::quiet_NaN()
                             : static_cast<float>(std::clamp(value, -kMost, kMost));
}

// An edge length rounded up to whole dots, saturated.
int64_t wholeDots(float length)
{
    // Rounding goes up so that no part of an edge is lost: 100.2 becomes 101, and 100 stays 100.
    return platform::base::truncSaturated(std::ceil(std::fabs(static_cast<double>(length))));
}

// The box of the rectangle turned by angle degrees and its corners, relative
// to the box unless raw.
void turnedBox(int angle, const Rect* rect, bool raw, Rect* outBox, Point outCorners[4])
{
    const float w = toFloat(rect->size.width);
    const float h = toFloat(rect->size.height);
    const float radians = static_cast<float>(angle) / kBoxDegreesPerRadian;
    const float m11 = w * std::cos(radians);
    const float m12 = w * std::sin(radians);
    const float m21 = -h * std::sin(radians);
    const float m22 = h * std::cos(radians);
    const double ox = m21;
    const double oy = m22;

    // The edges are walked along the axis on which the turned width is longer. The slopes then
    // divide by the larger of m11 and m12, which is 0 only when both are, and the finite check
    // below catches that case.
    const bool steep = std::fabs(m12) > std::fabs(m11);
    float p = 0;
    float t = 0;
    float k1 = 0;
    float k2 = 0;
    if (steep) {
        p = -m12;
        t = m11 * m22 / m12 - m21;
        k1 = m22 / t;
        k2 = -m11 / m12;
    } else {
        p = m11;
        t = m12 * m21 / m11 - m22;
        k1 = -m21 / t;
        k2 = m12 / m11;
    }
    // A side of 0 (or a size beyond the floats) leaves no edge to walk: the
    // mark is a single dot.
    if (!(p != 0 && t != 0 && std::isfinite(p) && std::isfinite(t) && std::isfinite(k1) && std::isfinite(k2))) {
        *outBox = Rect::make(0, 0, 1, 1);
        const Point at = raw && std::isfinite(ox) && std::isfinite(oy) ? Point{ox, oy} : Point{};
        std::fill(outCorners, outCorners + 4, at);
        return;
    }

    // t is the turned height measured along the other axis and p the width along the walking axis;
    // both become whole dots and get their signs back below. For 100 x 50 at 0 degrees p is 100
    // and t is -50, giving the corners (0, 50), (0, 0), (100, 0) and (100, 50).
    const int64_t lt = wholeDots(t);
    const int64_t lp = wholeDots(p);
    const double s1 = t >= 0 ? 1 : -1;
    const double p2 = static_cast<double>(lp) * (p >= 0 ? 1 : -1);
    const double t1 = static_cast<double>(k1) * s1 * static_cast<double>(lt);
    const double sh = s1 * static_cast<double>(lt);
    Point c[4];
    c[0] = {ox, oy};
    if (steep) {
        c[1] = {ox + k2 * t1 + sh, oy - t1};
        c[2] = {ox + k2 * (p2 + t1) + sh, oy - (p2 + t1)};
        c[3] = {ox + k2 * p2, oy - p2};
    } else {
        c[1] = {ox + t1, oy + k2 * t1 + sh};
        c[2] = {ox + p2 + t1, oy + k2 * (p2 + t1) + sh};
        c[3] = {ox + p2, oy + k2 * p2};
    }
    // The box counts the dots at both ends, hence the 1 added to each side: 100 x 50 gives 101 x
    // 51 unturned and about 51 x 101 at 90 degrees.
    const double minX = Security::getMinimumValue(c[0].x, c[1].x, c[2].x, c[3].x);
    const double maxX = Security::getMaximumValue(c[0].x, c[1].x, c[2].x, c[3].x);
    const double minY = Security::getMinimumValue(c[0].y, c[1].y, c[2].y, c[3].y);
    const double maxY = Security::getMaximumValue(c[0].y, c[1].y, c[2].y, c[3].y);
    *outBox = Rect::make(0, 0, maxX - minX + 1, maxY - minY + 1);
    for (int i = 0; i < 4; ++i) {
        const Point at = raw ? c[i] : Point{c[i].x - minX, c[i].y - minY};
        outCorners[i] = {static_cast<float>(at.x), static_cast<float>(at.y)};
    }
}

}  // namespace

void Security::getTergetRect(int angle, const Rect* rect, Rect* outBox, Point outCorners[4]) const
{
    // In bitmap mode the corners keep their turned positions; otherwise they are shifted so that
    // the smallest x and y are 0. The box is the same either way.
    turnedBox(angle, rect, params_.getCurrentPrintMode() == kPrintModeBitmap, outBox, outCorners);
}

Rect Security::getTergetBox(int angle, const Rect& rect)
{
    Rect box;
    Point corners[4];
    turnedBox(angle, &rect, false, &box, corners);
    return box;
}

void Security::getPoint(const Rect* rect, float angle, Point pts[5])
{
    // The minus here and the signs in turn cancel out, so a positive angle turns counter-clockwise
    // with y upwards.
    const auto theta = static_cast<float>(-angle / kPointDegreesPerRadian);
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const auto turn = [cs, sn](Point q) { return Point{q.x * cs + q.y * sn, -q.x * sn + q.y * cs}; };
    for (int i = 0; i < 4; ++i) {
        pts[i] = turn(pts[i]);
    }
    const Point centre{rect->size.width / 2, rect->size.height / 2};
    const Point turned = turn(centre);
    // The fifth point is output only: the shift that brings the turned centre back. For 100 x 50
    // at 90 degrees the centre (50, 25) turns to (-25, 50), so the shift is (75, -25).
    pts[4] = {centre.x - turned.x, centre.y - turned.y};
}

Point Security::getRotatePoint(float radians, Point p)
{
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    return {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
}

void Security::setContextCTM(platform::gfx::Context* ctx, Rect rect, int16_t angle) const
{
    if (params_.getCurrentPrintMode() == kPrintModeBitmap) {
        const Point centre{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
        Point pts[5] = {{0, 0}, {centre.x, 0}, centre, {0, centre.y}, {}};
        const Rect toCentre = Rect::make(0, 0, centre.x, centre.y);
        getPoint(&toCentre, angle, pts);
        // pts[2] is the turned centre. Shifting by the difference before the turn is added keeps
        // the rectangle's centre in place on the page.
        ctx->translateCTM(centre.x - pts[2].x, centre.y - pts[2].y);
    } else {
        const Rect size = Rect::make(0, 0, rect.size.width, rect.size.height);
        Rect box;
        Point corners[4];
        getTergetRect(angle, &size, &box, corners);
        Point pts[5] = {{0, 0}, {size.size.width, 0}, {size.size.width, size.size.height}, {0, size.size.height}, {}};
        getPoint(&size, angle, pts);
        // The rectangle's own origin is ignored here: its turned centre goes to the middle of the
        // box. At 90 degrees 100 x 50 has a box of about 51 x 101 and a far corner at (-50, 100),
        // so the shift is (50.5, 0.5).
        ctx->translateCTM((box.size.width - pts[2].x) / 2, (box.size.height - pts[2].y) / 2);
    }
    const double radians = angle * kRadiansPerDegree;
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    ctx->concatCTM({cs, sn, -sn, cs, 0, 0});
}

void Security::transformDelta(const double m[4], double dx, double dy, double* outX, double* outY)
{
    const auto a = static_cast<float>(m[0]);
    const auto b = static_cast<float>(m[1]);
    const auto c = static_cast<float>(m[2]);
    const auto d = static_cast<float>(m[3]);
    platform::gfx::AffineTransform matrix{a, b, c, d, 0, 0};
    // Quarter and half turns of the page are taken out again so that the distance is scaled but
    // not turned: {0, 2, -2, 0} takes (3, 1) to (6, 2). Other matrices are applied as they are.
    if (!(a == d && a > 0 && b == 0 && c == 0)) {
        const bool quarter = std::fabs(b) == std::fabs(c) && a == 0 && d == 0;
        if (quarter && b > 0) {
            matrix = matrix.concat({0, -1, 1, 0, 0, 0});
        } else if (a == d && a < 0 && b == 0 && c == 0) {
            matrix = matrix.concat({-1, 0, 0, -1, 0, 0});
        } else if (quarter && b < 0) {
            matrix = matrix.concat({0, 1, -1, 0, 0, 0});
        }
    }
    *outX = matrix.a * dx + matrix.c * dy;
    *outY = matrix.b * dx + matrix.d * dy;
}

void Security::getTextPoint(const Rect* rect, int16_t angle, int* x, int* y) const
{
    Point pts[5] = {rect->origin, {}, {}, {}, {}};
    getPoint(rect, angle, pts);
    // x and y come in as an offset from the turned origin and go out as the position, truncated to
    // whole dots.
    double px = pts[0].x + pts[4].x + *x;
    double py = pts[0].y + pts[4].y + *y;
    if (params_.getCurrentPrintMode() == kPrintModeBitmap) {
        px -= rect->origin.x;
        py -= rect->origin.y;
    }
    *x = platform::base::truncSaturated(px);
    *y = platform::base::truncSaturated(py);
}

double Security::getMinimumValue(double a, double b, double c, double d)
{
    return std::min({a, b, c, d});
}

double Security::getMaximumValue(double a, double b, double c, double d)
{
    return std::max({a, b, c, d});
}

}  // namespace filter::security
