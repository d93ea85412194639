#pragma once
// The oracle of wide strokes: the polygons of pieces, joins and caps as the
// stroke formulas give them (outer corners, the miter tip where the outer
// sides meet, the fan rotated in 16.16, the square cap a half width long,
// the round pen's outline), each rasterised by the reference rasteriser and
// united; and that union for the pieces of a polyline.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "fill_page.h"
#include "oracle_support.h"
#include "render/geometry/gstate.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/stroke.h"

namespace geometry_test {

constexpr int32_t kOne = 65536;  // 1.0 in 16.16

// A 16.16 point from pixels.
inline render::GDPoint fx(double x, double y)
{
    return render::GDPoint{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne)};
}

struct OPt {
    double x, y;
};
struct Line {
    OPt a, b;
};

// The 1/16 pixel a 16.16 edge end falls on.
inline int64_t sixteenth(double v)
{
    return static_cast<int64_t>(std::floor(std::trunc(v * 65536.0) / 4096.0));
}

class StrokeOracle {
public:
    StrokeOracle(const render::gstate& state, int32_t rule) : state_(state), rule_(rule), out_(kSide, kSide) {}

    void add(const std::vector<OPt>& poly)
    {
        std::vector<int64_t> xy;
        for (const OPt& p : poly) {
            xy.push_back(sixteenth(p.x));
            xy.push_back(sixteenth(p.y));
        }
        addSixteenths(xy);
    }
    void addSixteenths(const std::vector<int64_t>& xy) { unite(rasterise(polygon(xy), rule_, 0, kSide, kSide)); }
    void unite(const PixelSet& p)
    {
        for (size_t i = 0; i < p.bits.size(); ++i) {
            out_.bits[i] = static_cast<uint8_t>(out_.bits[i] | p.bits[i]);
        }
    }

    static OPt of(render::GDPoint p) { return OPt{p.x / 65536.0, p.y / 65536.0}; }

    // A join outline J, c, middle..., d whose sides J-c and d-J lie on the
    // end lines of the pieces owning c and d: there they take the column of
    // that line on each row they cover, so join and piece meet exactly.
    void joinShape(OPt j, OPt c, const Line& lineC, const std::vector<OPt>& middle, OPt d, const Line& lineD)
    {
        auto edge = [](OPt a, OPt b) {
            return render_standin::reference::RasterEdge{sixteenth(a.x), sixteenth(a.y), sixteenth(b.x),
                                                         sixteenth(b.y)};
        };
        std::vector<render_standin::reference::OutlineSide> sides{{edge(j, c), edge(lineC.a, lineC.b)}};
        OPt p = c;
        for (const OPt& m : middle) {
            sides.push_back({edge(p, m), edge(p, m)});
            p = m;
        }
        sides.push_back({edge(p, d), edge(p, d)});
        sides.push_back({edge(d, j), edge(lineD.a, lineD.b)});
        unite(render_standin::reference::rasterise(sides, rule_, render_standin::reference::kEvenOdd, kSide, kSide));
    }

    void piece(const render::FixedGParallelo& g) { add({of(g.p0), of(g.p1), of(g.p2), of(g.p3)}); }

    bool floatPieces = false;

    bool wide() const { return state_.halfWidth * state_.matrix.scale > 0.5f; }

    // The join between two fixed pieces at prev.end.
    void join(const render::FixedGParallelo& a, const render::FixedGParallelo& b, int32_t lineJoin)
    {
        if (!wide()) {
            return;
        }
        const OPt p = of(a.start), j = of(a.end), q = of(b.end);
        double cross = (j.x - p.x) * (q.y - j.y) - (q.x - j.x) * (j.y - p.y);
        if (cross == 0.0) {
            return;
        }
        if (state_.matrix.detSign == -1) {
            cross = -cross;
        }
        const bool plus = cross > 0.0;
        const OPt c = plus ? of(a.p1) : of(a.p2);
        const OPt d = plus ? of(b.p0) : of(b.p3);
        const Line endLine{of(a.p1), of(a.p2)};
        const Line startLine{of(b.p0), of(b.p3)};
        if (lineJoin == 1) {
            joinShape(j, c, endLine, {}, d, startLine);
        } else if (lineJoin == 2) {
            miter(a, b, plus, j, c, d);
        } else {
            joinShape(j, c, endLine, {}, d, startLine);
            fan(a, b, plus);
        }
    }

    // A cap at the start or end of a fixed piece.
    void cap(const render::FixedGParallelo& g, bool atEnd, int32_t lineCap, const render::_roundshape* shape)
    {
        if (!wide()) {
            return;
        }
        if (lineCap == 2) {
            if (g.offset.x == 0 && g.offset.y == 0) {
                return;
            }
            // A half width further along the segment.
            const OPt o = of(g.offset);
            const OPt t = state_.matrix.mirrored == 0 ? OPt{-o.y, o.x} : OPt{o.y, -o.x};
            const OPt a = atEnd ? of(g.p1) : of(g.p0);
            const OPt b = atEnd ? of(g.p2) : of(g.p3);
            const double s = atEnd ? 1.0 : -1.0;
            add({a, OPt{a.x + s * t.x, a.y + s * t.y}, OPt{b.x + s * t.x, b.y + s * t.y}, b});
        } else if (lineCap == 1 && shape != nullptr) {
            const render::GDPoint c = atEnd ? g.end : g.start;
            disc(c.x >> 12, c.y >> 12, shape);
        }
    }

    void disc(int64_t cx, int64_t cy, const render::_roundshape* shape)
    {
        std::vector<int64_t> xy;
        for (int32_t k = 0; k < shape->count; ++k) {
            xy.push_back(cx + shape->points[k].x);
            xy.push_back(cy - shape->points[k].y);
        }
        for (int32_t k = shape->count - 1; k >= 0; --k) {
            xy.push_back(cx - shape->points[k].x);
            xy.push_back(cy - shape->points[k].y);
        }
        addSixteenths(xy);
    }

    PixelSet result() const
    {
        const std::vector<int64_t> pageRect{0, 0, kSide * 16, 0, kSide * 16, kSide * 16, 0, kSide * 16};
        return intersect(out_, rasterise(polygon(pageRect), rule_, 0, kSide, kSide));
    }

private:
    void miter(const render::FixedGParallelo& a, const render::FixedGParallelo& b, bool plus, OPt j, OPt c, OPt d)
    {
        const OPt d1{(a.end.x - a.start.x) / 65536.0, (a.end.y - a.start.y) / 65536.0};
        const OPt d2{(b.end.x - b.start.x) / 65536.0, (b.end.y - b.start.y) / 65536.0};
        const double s = plus ? 1.0 : -1.0;
        OPt o1 = of(a.offset), o2 = of(b.offset);
        const double dot =
            std::trunc(-d1.x * 8) / 8 * std::trunc(d2.x * 8) / 8 + std::trunc(-d1.y * 8) / 8 * std::trunc(d2.y * 8) / 8;
        // Float pieces take no shortcut at right and obtuse vertices.
        const bool rightOrObtuse = !floatPieces && state_.matrix.unitAxes == 1 && dot <= 0.0;
        if (!rightOrObtuse) {
            o1 = OPt{std::trunc(o1.x * 8) / 8, std::trunc(o1.y * 8) / 8};
            o2 = OPt{std::trunc(o2.x * 8) / 8, std::trunc(o2.y * 8) / 8};
        }
        // From the vertex along the first offset, then square to it until the
        // second offset's side is met, taking both offsets as one radius.
        const double sx = o1.x + o2.x, sy = o1.y + o2.y;
        const bool alongX = std::fabs(sx) > std::fabs(sy);
        const double m = alongX ? sx : sy;
        const double n = alongX ? o2.y - o1.y : o1.x - o2.x;
        if (m == 0.0) {
            return;
        }
        const double f = n / m;
        const OPt w{o1.x - f * o1.y, o1.y + f * o1.x};
        const OPt tip{j.x + s * w.x, j.y + s * w.y};
        const double length = std::hypot(w.x, w.y) / state_.matrix.scale;
        const bool bevel = rightOrObtuse ? state_.miterLimit < 1.4142 : length > state_.miterLength * 1.0000001;
        const Line endLine{of(a.p1), of(a.p2)};
        const Line startLine{of(b.p0), of(b.p3)};
        joinShape(j, c, endLine, bevel ? std::vector<OPt>{} : std::vector<OPt>{tip}, d, startLine);
    }

    void fan(const render::FixedGParallelo& a, const render::FixedGParallelo& b, bool plus)
    {
        render::GDPoint c = plus ? a.p1 : b.p3;
        render::GDPoint d = plus ? b.p0 : a.p2;
        const render::GDPoint jf = a.end;
        auto angle = [](double x, double y) {
            double t = std::atan2(y, x) * 180.0 / M_PI;
            return t < 0 ? t + 360.0 : t;
        };
        const double ac = angle(c.x - jf.x, c.y - jf.y);
        const double ad = angle(d.x - jf.x, d.y - jf.y);
        // The sweep, a tenth of a degree down, from c to d the short way round.
        double t = 0.0;
        if (ad > ac) {
            t = std::floor((ad - ac) * 10.0) / 10.0;
            if (t > 180.0) {
                t = 360.0 - t;
                std::swap(c, d);
            }
        } else {
            t = std::floor((ac - ad) * 10.0) / 10.0;
            if (t > 180.0) {
                t = 360.0 - t;
            } else {
                std::swap(c, d);
            }
        }
        const float r = state_.halfWidth * state_.stateScale;
        const int32_t r16 = static_cast<int32_t>(r * 65536.0);
        const int32_t q = static_cast<int32_t>(t / 90.0);
        int32_t v = q > 0 ? render::Get_Section(r16, 0x5A0000, state_.flatnessFixed) * q : 0;
        v += render::Get_Section(r16, static_cast<int32_t>((t - 90.0 * q) * 65536.0), state_.flatnessFixed);
        if (v <= 0) {
            return;
        }
        const double step = t / v * 3.1415927 / 180.0;
        const int64_t sn = static_cast<int64_t>(std::sin(step) * 65536.0);
        const int64_t cs = static_cast<int64_t>(std::cos(step) * 65536.0);
        std::vector<OPt> poly{of(d), of(c)};
        int64_t px = c.x, py = c.y;
        for (int32_t i = 0; i < v; ++i) {
            const int64_t rx = px - jf.x, ry = py - jf.y;
            px = jf.x + ((rx * cs) >> 16) - ((ry * sn) >> 16);
            py = jf.y + ((rx * sn) >> 16) + ((ry * cs) >> 16);
            poly.push_back(OPt{px / 65536.0, py / 65536.0});
        }
        add(poly);
    }

    const render::gstate& state_;
    int32_t rule_;
    PixelSet out_;
};

// The pieces a polyline leaves, as the piece formulas give them, with the
// joins between them and the caps at its ends, painted by the oracle as a
// union of polygons and cap triangles.
inline PixelSet strokeOracle(FillPage& page, const std::vector<render::DRPoint>& pts, int32_t rule, bool fixed)
{
    using namespace render;
    StrokeOracle oracle(page.state(), rule);
    oracle.floatPieces = !fixed;
    std::vector<FixedGParallelo> kept;
    auto toFixed = [](DRPoint p) { return fx(p.x, p.y); };
    for (size_t i = 1; i < pts.size(); ++i) {
        RectAngle piece{};
        DRPoint a{0, 0};
        if (fixed) {
            const GDPoint s = toFixed(pts[i - 1]);
            const GDPoint e = toFixed(pts[i]);
            FixedMakeParallelogram(&piece, &s, &e, &page.state(), page.dev());
            oracle.piece(piece.fixed);
            a = DRPoint{static_cast<float>(s.x / 65536.0), static_cast<float>(s.y / 65536.0)};
            if (s.x == e.x && s.y == e.y) {
                continue;
            }
        } else {
            MakeParallelogram(&piece, &pts[i - 1], &pts[i], &page.state());
            const GParallelo& g = piece.flt;
            piece.fixed = FixedGParallelo{toFixed(g.p0),    toFixed(g.p1),  toFixed(g.p2),    toFixed(g.p3),
                                          toFixed(g.start), toFixed(g.end), toFixed(g.offset)};
            // Pre-clipped sides take their corners at 1/16 pixel toward zero.
            std::vector<int64_t> xy;
            for (const DRPoint& p : {g.p0, g.p1, g.p2, g.p3}) {
                xy.push_back(static_cast<int64_t>(p.x * 16.0f));
                xy.push_back(static_cast<int64_t>(p.y * 16.0f));
            }
            oracle.addSixteenths(xy);
            a = pts[i - 1];
        }
        kept.push_back(piece.fixed);
        const int64_t x = static_cast<int64_t>(a.x * 16.0), y = static_cast<int64_t>(a.y * 16.0);
        switch (piece.cosmeticCap) {
        case CosmeticDown:
            oracle.addSixteenths({x, y - 8, x - 8, y, x + 8, y});
            break;
        case CosmeticRight:
            oracle.addSixteenths({x, y - 8, x - 8, y, x, y + 8});
            break;
        case CosmeticUp:
            oracle.addSixteenths({x - 8, y, x, y + 8, x + 8, y});
            break;
        case CosmeticLeft:
            oracle.addSixteenths({x, y - 8, x, y + 8, x + 8, y});
            break;
        default:
            break;
        }
    }
    const int32_t join = page.state().lineJoin == 0 ? 3 : page.state().lineJoin;
    for (size_t i = 1; i < kept.size(); ++i) {
        oracle.join(kept[i - 1], kept[i], join);
    }
    if (!kept.empty()) {
        _roundshape* shape = RoundGetShape(&page.state());
        oracle.cap(kept.front(), false, page.state().lineCap, shape);
        oracle.cap(kept.back(), true, page.state().lineCap, shape);
        gRoundClear(&shape);
    }
    return oracle.result();
}

}  // namespace geometry_test
