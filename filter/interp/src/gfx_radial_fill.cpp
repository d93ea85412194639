// The radial shading fill: rings between neighbouring circles of the
// shading's family, each in one colour, and the extensions beyond them.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "filter/interp/gfx.h"
#include "filter/interp/gfx_shading.h"
#include "filter/interp/gfx_state.h"
#include "shading_colors.h"

using shading_fill::averageColor;
using shading_fill::isSameColor;

namespace {

// Paints a radial shading as a run of flat-coloured pieces between circles of a family that moves
// linearly with a parameter s, 0 at the starting circle and 1 at the ending one. The fill first
// decides whether the family counts as enclosed or sweeps out a cone or strip, then settles the
// range of s and the points per circle. A loop bisects the slots of that range until a piece's end
// colours match, builds its outline in the state's path and hands it to fillShadingPiece. Enclosed
// families get their extensions in separate steps afterwards.
constexpr int kRadialSlots = 256;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 200;

// Points per circle for a largest radius of t device units; none when t is
// not finite.
int circleSegments(double t)
{
    if (!std::isfinite(t)) {
        return 0;
    }
    if (t < 1) {
        return kMinSegments;
    }
    // A chord of an n-sided circle strays r(1 - cos(pi / n)) from its arc; this solves for a gap
    // of 0.1 device units. For t = 10 it gives pi / acos(0.99), about 22.2, so 22 points.
    const double n = std::numbers::pi / std::acos(1 - 0.1 / t);
    if (!(n >= kMinSegments)) {
        return kMinSegments;
    }
    // Testing the cap before the cast also covers a huge t, where 1 - 0.1 / t rounds to 1 and n
    // becomes infinite.
    return n > kMaxSegments ? kMaxSegments : static_cast<int>(n);
}

// A circle of n points into the state's path, closed; dir 1 counterclockwise,
// -1 clockwise.
void addCircle(GfxState* state, double x, double y, double r, int n, int dir)
{
    state->moveTo(x + r, y);
    // closePath draws the last side, so only n - 1 lines are added.
    for (int k = 1; k < n; ++k) {
        const double a = dir * 2 * std::numbers::pi * k / n;
        state->lineTo(x + r * std::cos(a), y + r * std::sin(a));
    }
    state->closePath();
}

}  // namespace

void Gfx::doRadialShFill(GfxRadialShading* shading)
{
    double x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
    shading->getCoords(&x0, &y0, &r0, &x1, &y1, &r1);
    const double t0 = shading->getDomain0();
    const double t1 = shading->getDomain1();
    const int nComps = shading->getColorSpace()->getNComps();
    const double pi = std::numbers::pi;

    bool enclosed = false;
    double theta = 0;
    double sz = 0;
    if (x0 == x1 && y0 == y1) {
        enclosed = true;
    } else if (r0 != r1) {
        // The s at which the radius reaches zero, the tip of the cone. With r0 = 1, r1 = 3 and
        // centres at x = 0 and x = 4, sz is -0.5, the tip lies at x = -2 and theta is asin(1 / 2),
        // 30 degrees.
        sz = -r0 / (r1 - r0);
        const double xz = x0 + sz * (x1 - x0);
        const double yz = y0 + sz * (y1 - y0);
        enclosed = (xz - x0) * (xz - x0) + (yz - y0) * (yz - y0) <= r0 * r0;
        theta = std::asin(r0 / std::sqrt((x0 - xz) * (x0 - xz) + (y0 - yz) * (y0 - yz)));
        if (r0 > r1) {
            theta = -theta;
        }
    }
    const double alpha = enclosed ? 0 : std::atan2(y1 - y0, x1 - x0);

    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    state->getUserClipBBox(&xMin, &yMin, &xMax, &yMax);
    double sMin = 0;
    double sMax = 1;
    if (!enclosed) {
        sMin = 1;
        sMax = 0;
        // Each quotient num / den is the s at which one edge of the moving circle meets a side of
        // the clip box, for example x + r = xMin. A zero den means that edge does not move with s.
        const double num[4] = {xMin - (x0 + r0), xMax - (x0 - r0), yMin - (y0 + r0), yMax - (y0 - r0)};
        const double den[4] = {(x1 + r1) - (x0 + r0), (x1 - r1) - (x0 - r0), (y1 + r1) - (y0 + r0),
                               (y1 - r1) - (y0 - r0)};
        for (int i = 0; i < 4; ++i) {
            if (den[i] == 0) {
                continue;
            }
            const double s = num[i] / den[i];
            if (s < sMin) {
                sMin = s;
            } else if (s > sMax) {
                sMax = s;
            }
        }
        // Past the tip the radius would turn negative, so the range ends there.
        if (r0 < r1) {
            sMin = std::max(sMin, sz);
        } else if (r0 > r1) {
            sMax = std::min(sMax, sz);
        }
        if (shading->getExtend0() == 0) {
            sMin = std::max(sMin, 0.0);
        }
        if (shading->getExtend1() == 0) {
            sMax = std::min(sMax, 1.0);
        }
    }

    const double* ctm = state->getCTM();
    const double scale = std::max({std::fabs(ctm[0]), std::fabs(ctm[1]), std::fabs(ctm[2]), std::fabs(ctm[3])});
    const int n = circleSegments(scale * std::max(r0, r1));
    if (n == 0) {
        return;
    }

    auto colorAt = [&](double s, GfxColor* color) {
        // With an increasing domain, s outside 0 to 1 takes the nearer end colour: for domain 0 to
        // 1, s = -0.5 gives the colour at t0.
        const double t = t0 + s * (t1 - t0);
        if (t < t0) {
            shading->getColor(t0, color);
        } else if (t > t1) {
            shading->getColor(t1, color);
        } else {
            shading->getColor(t, color);
        }
    };
    auto circleAt = [&](double s, double* x, double* y, double* r) {
        *x = x0 + s * (x1 - x0);
        *y = y0 + s * (y1 - y0);
        *r = r0 + s * (r1 - r0);
    };
    auto point = [&](double x, double y, double r, double w, bool first) {
        if (first) {
            state->moveTo(x + r * std::cos(w), y + r * std::sin(w));
        } else {
            state->lineTo(x + r * std::cos(w), y + r * std::sin(w));
        }
    };

    int ia = 0;
    GfxColor colorA{};
    GfxColor colorB{};
    colorAt(sMin, &colorA);
    double xa = 0, ya = 0, ra = 0;
    circleAt(sMin, &xa, &ya, &ra);
    while (ia < kRadialSlots) {
        int ib = kRadialSlots;
        double sb = sMax;
        colorAt(sMax, &colorB);
        while (ib - ia > 1) {
            // A piece reaching the last slot is not accepted on matching end colours alone, since
            // the colour between may differ. A constant colour thus takes nine pieces, ending at
            // slots 128, 192, 224 and so on to 256.
            if (isSameColor(colorB, colorA, nComps) && ib < kRadialSlots) {
                break;
            }
            ib = (ia + ib) / 2;
            sb = sMin + (static_cast<double>(ib) / kRadialSlots) * (sMax - sMin);
            colorAt(sb, &colorB);
        }
        double xb = 0, yb = 0, rb = 0;
        circleAt(sb, &xb, &yb, &rb);
        // colorA may be overwritten with the piece's colour because colorB replaces it before the
        // next pass.
        averageColor(colorA, colorB, nComps, &colorA);
        if (enclosed) {
            // The circles run in opposite directions, so their windings cancel where both cover
            // the same area.
            addCircle(state, xa, ya, ra, n, 1);
            addCircle(state, xb, yb, rb, n, -1);
        } else {
            const double start = alpha + theta + pi / 2;
            // The first outline is the hull of both circles: along one tangent, clockwise round
            // the far side of b, back along the other tangent and round the near side of a.
            point(xa, ya, ra, start, true);
            for (int k = 0; k < n; ++k) {
                point(xb, yb, rb, start - (static_cast<double>(k) / n) * (pi + 2 * theta), false);
            }
            for (int k = 0; k < n; ++k) {
                point(xa, ya, ra, alpha - theta - pi / 2 + (static_cast<double>(k) / n) * (2 * theta - pi), false);
            }
            state->closePath();
            // The second outline takes the remaining arcs. Where the circles overlap it runs
            // counterclockwise round their common area and cancels the hull's winding there.
            point(xa, ya, ra, start, true);
            for (int k = 0; k < n; ++k) {
                point(xb, yb, rb, start + (static_cast<double>(k) / n) * (pi - 2 * theta), false);
            }
            for (int k = 0; k < n; ++k) {
                point(xa, ya, ra, alpha - theta - pi / 2 + (static_cast<double>(k) / n) * (pi + 2 * theta), false);
            }
            state->closePath();
        }
        fillShadingPiece(&colorA, nComps);
        ia = ib;
        xa = xb, ya = yb, ra = rb;
        colorA = colorB;
    }

    // Cones and strips already have their extensions in the range sMin to sMax.
    if (!enclosed) {
        return;
    }
    GfxColor color{};
    // The smaller circle is filled as a disc in its own end colour, if that end extends.
    if (shading->getExtend0() != 0 && r0 <= r1) {
        shading->getColor(t0, &color);
        addCircle(state, x0, y0, r0, n, 1);
        fillShadingPiece(&color, nComps);
    } else if (shading->getExtend1() != 0 && r1 < r0) {
        shading->getColor(t1, &color);
        addCircle(state, x1, y1, r1, n, 1);
        fillShadingPiece(&color, nComps);
    }
    const bool outer0 = shading->getExtend0() != 0 && r0 > r1;
    const bool outer1 = !outer0 && shading->getExtend1() != 0 && r1 >= r0;
    // The larger circle's end fills the clip box outside it; the box runs clockwise and the circle
    // counterclockwise, which leaves a hole.
    if (outer0 || outer1) {
        shading->getColor(outer0 ? t0 : t1, &color);
        state->moveTo(xMin, yMin);
        state->lineTo(xMin, yMax);
        state->lineTo(xMax, yMax);
        state->lineTo(xMax, yMin);
        state->closePath();
        if (outer0) {
            addCircle(state, x0, y0, r0, n, 1);
        } else {
            addCircle(state, x1, y1, r1, n, 1);
        }
        fillShadingPiece(&color, nComps);
    }
}
