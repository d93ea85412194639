// The bands of the trust-mark lines: the centre line through the tile and
// the two lines beside it, in single precision.

#include <cmath>

#include "common/trust_mark_layout.h"
#include "mark_math.h"

namespace {

using kernova::marks::radiansOf;
using platform::gfx::Point;

struct P {
    float x;
    float y;
};

Point out(P p)
{
    return {p.x, p.y};
}

float distance(P a, P b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

struct Trig {
    float s;
    float c;
    float t;
};

Trig trigOf(float angle)
{
    const float r = radiansOf(angle);
    return {std::sin(r), std::cos(r), std::tan(r)};
}

void store(TrustMarkLineBand* band, P c0, P c1, P c2, P c3, P start, float length, float h)
{
    band->corner[0] = out(c0);
    band->corner[1] = out(c1);
    band->corner[2] = out(c2);
    band->corner[3] = out(c3);
    band->start = out(start);
    band->length = length;
    band->height = h;
}

// Offset of a line's text start from a point on the band's lower edge: a
// quarter of the band's height toward its upper side.
P startFrom(P p, float h, const Trig& g)
{
    return {p.x + h / 4 * -g.s, p.y + h / 4 * g.c};
}

// One side line: its anchor lies d from the centre toward the angle +
// sideAngle degrees; the band lies on the side of the shift v.
void sideLine(float width, float height, float angle, float g, float h, float sideAngle, bool isA,
              TrustMarkLineBand* band)
{
    if (band == nullptr) {
        return;
    }
    const Trig tr = trigOf(angle);
    const float t = tr.t;
    const float hw = width / 2;
    const float hh = height / 2;
    const float d = std::round(g / 2 + h);
    const float side = radiansOf(angle + sideAngle);
    P n{hw + d * std::cos(side), hh + d * std::sin(side)};
    n.x = std::min(std::max(n.x, 0.5f), width - 0.5f);
    n.y = std::min(std::max(n.y, 0.5f), height - 0.5f);

    P p{};
    P q{};
    if ((angle >= 0 && angle < 90) || (angle >= 180 && angle < 270)) {
        p = {t == 0 ? width : (height - n.y) / t + n.x, height};
        if (p.x >= width) {
            p = {width, (width - n.x) * t + n.y};
        }
        const float y0 = n.y - t * n.x;
        if (y0 >= 0) {
            q = {0, y0};
        } else {
            q = {t == 0 ? n.x : n.x - n.y / t, 0};
        }
    } else {
        const float y0 = n.y - t * n.x;
        if (y0 > height) {
            p = {t == 0 ? n.x : (height - n.y) / t + n.x, height};
        } else {
            p = {0, y0};
        }
        const float x1 = t == 0 ? n.x : n.x - n.y / t;
        if (x1 > width) {
            q = {width, (width - n.x) * t + n.y};
        } else {
            q = {x1, 0};
        }
    }

    const P v = isA ? P{h * tr.s, -h * tr.c} : P{-h * tr.s, h * tr.c};
    // Slides a shifted point back along the line into the tile; its partner
    // on the unshifted line follows it.
    const auto keepInside = [&](P& shifted, P& partner) {
        if (shifted.x > width) {
            shifted.y -= (shifted.x - width) * t;
            shifted.x = width;
            partner = {shifted.x - v.x, shifted.y - v.y};
        }
        if (shifted.y > height) {
            if (t != 0) {
                shifted.x -= (shifted.y - height) / t;
            }
            shifted.y = height;
            partner = {shifted.x - v.x, shifted.y - v.y};
        }
        if (shifted.x < 0) {
            shifted.y -= shifted.x * t;
            shifted.x = 0;
            partner = {shifted.x - v.x, shifted.y - v.y};
        }
        if (shifted.y < 0) {
            if (t != 0) {
                shifted.x -= shifted.y / t;
            }
            shifted.y = 0;
            partner = {shifted.x - v.x, shifted.y - v.y};
        }
    };
    P p2{p.x + v.x, p.y + v.y};
    P q2{q.x + v.x, q.y + v.y};
    keepInside(p2, p);
    keepInside(q2, q);

    const bool late = angle >= 180;
    const P from = isA ? (late ? p2 : q2) : (late ? p : q);
    store(band, p, p2, q2, q, startFrom(from, h, tr), distance(p, q), h);
}

}  // namespace

extern "C" {

void getCenterPoint(float width, float height, float angle, float h, TrustMarkLineBand* band)
{
    if (band == nullptr) {
        return;
    }
    const Trig tr = trigOf(angle);
    const float s = tr.s;
    const float c = tr.c;
    const float t = tr.t;
    const float hw = width / 2;
    const float hh = height / 2;

    // The centre line's ends on the border, ahead (a) and behind (b).
    P a{};
    P b{};
    if ((angle >= 0 && angle <= 45) || angle >= 315) {
        a = {width, hh + hw * t};
        b = {0, hh - hw * t};
    } else if (angle >= 135 && angle <= 225) {
        a = {0, hh - hw * t};
        b = {width, hh + hw * t};
    } else if (angle > 45 && angle < 135) {
        a = {hw + hh / t, height};
        b = {hw - hh / t, 0};
    } else {
        a = {hw - hh / t, 0};
        b = {hw + hh / t, height};
    }

    // Ends moved along the border by half the band: k along x, m along y.
    const float half = h / 2;
    const auto kx = [&](float x, float sign) { return s == 0 ? 0.0f : x + sign * (half / s); };
    const auto my = [&](float y, float sign) { return c == 0 ? 0.0f : y + sign * (half / c); };
    const float hs = h * s;
    const float hc = h * c;
    P c0{};
    P c1{};
    P c2{};
    P c3{};
    if ((angle >= 45 && angle <= 90) || (angle > 225 && angle <= 270)) {
        c0 = {kx(a.x, -1), a.y};
        c1 = {kx(a.x, -1) + hs, a.y - hc};
        c2 = {kx(b.x, 1), b.y};
        c3 = {kx(b.x, 1) - hs, b.y + hc};
    } else if ((angle > 90 && angle <= 135) || (angle > 270 && angle <= 315)) {
        c0 = {kx(a.x, 1) - hs, a.y + hc};
        c1 = {kx(a.x, 1), a.y};
        c2 = {kx(b.x, -1) + hs, b.y - hc};
        c3 = {kx(b.x, -1), b.y};
    } else if ((angle > 135 && angle <= 180) || (angle > 315 && angle <= 360)) {
        c0 = {a.x, my(a.y, 1)};
        c1 = {a.x + hs, my(a.y, 1) - hc};
        c2 = {b.x, my(b.y, -1)};
        c3 = {b.x - hs, my(b.y, -1) + hc};
    } else {
        c0 = {a.x - hs, my(a.y, -1) + hc};
        c1 = {a.x, my(a.y, -1)};
        c2 = {b.x + hs, my(b.y, 1) - hc};
        c3 = {b.x, my(b.y, 1)};
    }
    store(band, c0, c1, c2, c3, startFrom(c2, h, tr), distance(c0, c3), h);
}

void get2LinePointA(float width, float height, float angle, float g, float h, TrustMarkLineBand* band)
{
    sideLine(width, height, angle, g, h, 90, true, band);
}

void get2LinePointB(float width, float height, float angle, float g, float h, TrustMarkLineBand* band)
{
    sideLine(width, height, angle, g, h, 270, false, band);
}
}
