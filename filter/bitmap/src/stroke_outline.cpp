// Stroke outlines built from segment quads, cap and join pieces.

#include "stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"

namespace filter::bitmap {
namespace {

using platform::gfx::Path;
using platform::gfx::Point;

// Both counts are fixed, whatever the size on the page: a cubic becomes 16 chords, a circle a
// 24-sided polygon with a corner every 15 degrees.
constexpr int kCurveSteps = 16;
constexpr int kRoundSteps = 24;

// Adds the closed polygon, in user space, wound counter-clockwise in user
// space whatever order it came in.
void addPiece(Path& out, GfxState* state, std::vector<Point> poly)
{
    // Shoelace sum, twice the signed area; only its sign and whether it is practically zero
    // matter.
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // Drops pieces without area, such as the bevel triangles at a vertex where the path runs
    // straight on and both normals agree.
    if (std::fabs(area) < 1e-12) {
        return;
    }
    // Overlapping pieces of opposite winding would cancel under the non-zero rule and leave holes.
    // A mirroring transform turns them all alike, so they still agree on the page.
    if (area < 0) {
        std::reverse(poly.begin(), poly.end());
    }
    for (size_t i = 0; i < poly.size(); ++i) {
        Point p;
        state->transform(poly[i].x, poly[i].y, &p.x, &p.y);
        if (i == 0) {
            out.moveTo(p);
        } else {
            out.lineTo(p);
        }
    }
    out.closeSubpath();
}

void addDisk(Path& out, GfxState* state, Point c, double r)
{
    std::vector<Point> poly;
    for (int i = 0; i < kRoundSteps; ++i) {
        const double a = 2 * std::numbers::pi * i / kRoundSteps;
        poly.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    addPiece(out, state, std::move(poly));
}

Point cubicAt(Point a, Point b, Point c, Point d, double t)
{
    const double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// The subpath's points with curves flattened, repeated points dropped.
std::vector<Point> flatten(const GfxSubpath* sub)
{
    std::vector<Point> pts;
    // No two neighbouring points may be equal, because strokeOutline divides by the length of each
    // segment.
    auto push = [&pts](Point p) {
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) {
            pts.push_back(p);
        }
    };
    const int n = sub->getNumPoints();
    if (n > 0) {
        push({sub->getX(0), sub->getY(0)});
    }
    for (int j = 1; j < n;) {
        // A curve starts at the last point kept and uses three more; with fewer than three left,
        // they are joined by straight lines.
        if (sub->getCurve(j) != 0 && j + 2 < n) {
            const Point a = pts.back();
            const Point b{sub->getX(j), sub->getY(j)};
            const Point c{sub->getX(j + 1), sub->getY(j + 1)};
            const Point d{sub->getX(j + 2), sub->getY(j + 2)};
            for (int k = 1; k <= kCurveSteps; ++k) {
                push(cubicAt(a, b, c, d, static_cast<double>(k) / kCurveSteps));
            }
            j += 3;
        } else {
            push({sub->getX(j), sub->getY(j)});
            ++j;
        }
    }
    return pts;
}

}  // namespace

Path strokeOutline(GfxState* state)
{
    Path out;
    const GfxPath* path = state->getPath();
    // A negative width counts as zero, and a zero width gives an empty path.
    const double half = std::max(state->getLineWidth(), 0.0) / 2;
    if (path == nullptr || half == 0) {
        return out;
    }
    const bool roundJoin = state->getLineJoin() == 1;
    const int cap = state->getLineCap();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        std::vector<Point> pts = flatten(sub);
        const bool closed = sub->isClosed() != 0;
        // The segment loop wraps from the last point to the first by itself; a repeated start
        // point would add a segment of length zero.
        if (closed && pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) {
            pts.pop_back();
        }
        if (pts.size() < 2) {
            // A single point has no direction to lay a quad along, so only a round cap leaves a
            // mark.
            if (pts.size() == 1 && cap == 1) {
                addDisk(out, state, pts[0], half);
            }
            continue;
        }
        const size_t segments = closed ? pts.size() : pts.size() - 1;
        std::vector<Point> normals;
        for (size_t s = 0; s < segments; ++s) {
            const Point a = pts[s];
            const Point b = pts[(s + 1) % pts.size()];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            // Left-hand normal, half the width long: from (0,0) to (10,0) with half = 2 it is
            // (0,2), and the quad spans y from -2 to 2.
            const Point nrm{-(b.y - a.y) / len * half, (b.x - a.x) / len * half};
            normals.push_back(nrm);
            Point ea = a;
            Point eb = b;
            // Square caps extend the open ends by half the width.
            if (!closed && cap == 2) {
                const Point d{(b.x - a.x) / len * half, (b.y - a.y) / len * half};
                // A lone segment passes both tests and grows at both ends. Only the quad's copies
                // of the ends move.
                if (s == 0) {
                    ea = {a.x - d.x, a.y - d.y};
                }
                if (s + 1 == segments) {
                    eb = {b.x + d.x, b.y + d.y};
                }
            }
            addPiece(out, state,
                     {{ea.x + nrm.x, ea.y + nrm.y},
                      {eb.x + nrm.x, eb.y + nrm.y},
                      {eb.x - nrm.x, eb.y - nrm.y},
                      {ea.x - nrm.x, ea.y - nrm.y}});
        }
        // Joins at every inner vertex (and the closing one).
        for (size_t s = closed ? 0 : 1; s < (closed ? pts.size() : pts.size() - 1); ++s) {
            const Point v = pts[s];
            if (roundJoin) {
                addDisk(out, state, v, half);
                continue;
            }
            // At the first vertex of a closed subpath the incoming segment is the last one, hence
            // the wrap.
            const Point in = normals[(s + segments - 1) % segments];
            const Point outN = normals[s % segments];
            // One triangle on each side of the vertex spares a test of the turn's direction.
            // Turning from east to north with half = 2, the normals are (0,2) and (-2,0), so the
            // second triangle, v, v+(0,-2), v+(2,0), fills the outer gap.
            addPiece(out, state, {v, {v.x + in.x, v.y + in.y}, {v.x + outN.x, v.y + outN.y}});
            addPiece(out, state, {v, {v.x - in.x, v.y - in.y}, {v.x - outN.x, v.y - outN.y}});
        }
        if (!closed && cap == 1) {
            // Whole disks serve as caps, since the half facing the segment merely overlaps its
            // quad.
            addDisk(out, state, pts.front(), half);
            addDisk(out, state, pts.back(), half);
        }
    }
    return out;
}

}  // namespace filter::bitmap
