// Clip: the intersection of two dented polygons, cut into y-monotone pieces
// between the heights where edges start, end or cross.
#include <algorithm>
#include <cmath>
#include <vector>

#include "filter/clip/clip.h"
#include "filter/core/gmem.h"

using filter::clip::kClipCancelled;
using filter::clip::kClipDone;
using filter::clip::kClipMemoryFull;
using filter::clip::kClipNoArea;

namespace {

// Coordinates closer than this are the same place; device pixels keep
// them far apart otherwise.
constexpr double kSame = 1e-7;
constexpr int32_t kResultMinimum = 1024;
// Slabs between two looks at the cancel flag.
constexpr size_t kSlabsPerCancelCheck = 64;
// Edge visits past which a pair is left to the edge-by-edge clip: tangles
// of thousands of crossing edges would cost seconds and send as many pieces.
constexpr int64_t kMaxDentedWork = 4'000'000;

struct Edge {
    _CoordinatePoint top;     // smaller y
    _CoordinatePoint bottom;  // larger y
};

double xAt(const Edge& e, double y)
{
    if (y == e.top.y)
        return e.top.x;
    if (y == e.bottom.y)
        return e.bottom.x;
    return e.top.x + (y - e.top.y) * (e.bottom.x - e.top.x) / (e.bottom.y - e.top.y);
}

void addEdges(int32_t count, const _CoordinatePoint* p, std::vector<Edge>& edges)
{
    for (int32_t i = 0; i < count; ++i) {
        const _CoordinatePoint& a = p[i];
        const _CoordinatePoint& b = p[(i + 1) % count];
        if (a.y == b.y)
            continue;  // a level edge bounds no slab
        edges.push_back(a.y < b.y ? Edge{a, b} : Edge{b, a});
    }
}

// The heights where an edge starts or ends, or two edges cross.
std::vector<double> slabHeights(const std::vector<Edge>& edges)
{
    std::vector<double> ys;
    for (const Edge& e : edges) {
        ys.push_back(e.top.y);
        ys.push_back(e.bottom.y);
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& p = edges[i];
        double px = p.bottom.x - p.top.x;
        double py = p.bottom.y - p.top.y;
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const Edge& q = edges[j];
            if (q.top.y >= p.bottom.y || p.top.y >= q.bottom.y)
                continue;
            double qx = q.bottom.x - q.top.x;
            double qy = q.bottom.y - q.top.y;
            double d = px * qy - py * qx;
            if (d == 0)
                continue;  // parallel: they never change order
            double rx = q.top.x - p.top.x;
            double ry = q.top.y - p.top.y;
            double t = (rx * qy - ry * qx) / d;
            double u = (rx * py - ry * px) / d;
            if (t > 0 && t < 1 && u > 0 && u < 1)
                ys.push_back(p.top.y + t * py);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

// One inside run of a slab, between two edges.
struct Run {
    const Edge* left;
    const Edge* right;
};

// The edges of one polygon that cross the current slab, kept in their
// order across it: next to no edges trade places from one slab to the next.
class ActiveEdges {
public:
    explicit ActiveEdges(std::vector<Edge>& edges) : edges_(edges)
    {
        std::sort(edges_.begin(), edges_.end(), [](const Edge& p, const Edge& q) { return p.top.y < q.top.y; });
    }

    // The even-odd inside runs of the slab from y0 to y1.
    const std::vector<Run>& runs(double y0, double y1)
    {
        double ym = (y0 + y1) / 2;
        std::erase_if(active_, [y0](const Entry& e) { return e.edge->bottom.y <= y0; });
        while (next_ < edges_.size() && edges_[next_].top.y <= y0)
            active_.push_back({0, &edges_[next_++]});
        for (Entry& e : active_)
            e.x = xAt(*e.edge, ym);
        for (size_t i = 1; i < active_.size(); ++i) {
            Entry moving = active_[i];
            size_t j = i;
            for (; j > 0 && active_[j - 1].x > moving.x; --j)
                active_[j] = active_[j - 1];
            active_[j] = moving;
        }
        runs_.clear();
        for (size_t i = 0; i + 1 < active_.size(); i += 2)
            runs_.push_back({active_[i].edge, active_[i + 1].edge});
        return runs_;
    }

private:
    struct Entry {
        double x;
        const Edge* edge;
    };
    std::vector<Edge>& edges_;
    size_t next_ = 0;
    std::vector<Entry> active_;
    std::vector<Run> runs_;
};

// How many edge-slab visits the slabs cost: the sum over the edges of the
// slabs each one crosses.
int64_t workOf(const std::vector<Edge>& edges, const std::vector<double>& ys)
{
    int64_t work = 0;
    for (const Edge& e : edges)
        work += std::lower_bound(ys.begin(), ys.end(), e.bottom.y) - std::lower_bound(ys.begin(), ys.end(), e.top.y);
    return work;
}

// A piece growing downward: its left and its right side, top to bottom.
struct Piece {
    std::vector<_CoordinatePoint> left;
    std::vector<_CoordinatePoint> right;
};

bool samePlace(double a, double b)
{
    return std::fabs(a - b) <= kSame * (1 + std::fabs(a));
}

// The piece as one outline: down the left side and up the right, without
// repeated or collinear points.
std::vector<_CoordinatePoint> outlineOf(const Piece& piece)
{
    std::vector<_CoordinatePoint> raw(piece.left);
    raw.insert(raw.end(), piece.right.rbegin(), piece.right.rend());
    std::vector<_CoordinatePoint> out;
    for (const _CoordinatePoint& p : raw)
        if (out.empty() || !samePlace(out.back().x, p.x) || !samePlace(out.back().y, p.y))
            out.push_back(p);
    while (out.size() > 1 && samePlace(out.back().x, out.front().x) && samePlace(out.back().y, out.front().y))
        out.pop_back();
    bool removed = true;
    while (removed && out.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            const _CoordinatePoint& a = out[(i + out.size() - 1) % out.size()];
            const _CoordinatePoint& b = out[i];
            const _CoordinatePoint& c = out[(i + 1) % out.size()];
            double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::fabs(cross) <= kSame) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    return out;
}

}  // namespace

int32_t Clip::IntersectDented(int32_t countA, const _CoordinatePoint* a, int32_t countB, const _CoordinatePoint* b,
                              _PolyStorage** head, _PolyStorage** tail, int32_t* regions, bool* realPiece)
{
    std::vector<Edge> edgesA;
    std::vector<Edge> edgesB;
    addEdges(countA, a, edgesA);
    addEdges(countB, b, edgesB);
    std::vector<Edge> all(edgesA);
    all.insert(all.end(), edgesB.begin(), edgesB.end());
    const std::vector<double> ys = slabHeights(all);
    if (workOf(all, ys) > kMaxDentedWork)
        return filter::clip::kClipTooComplex;

    ActiveEdges activeA(edgesA);
    ActiveEdges activeB(edgesB);
    std::vector<Piece> pieces;
    std::vector<size_t> open;  // pieces reaching the current height, left to right
    for (size_t s = 0; s + 1 < ys.size(); ++s) {
        if (s % kSlabsPerCancelCheck == 0 && cancel_ && cancel_->load(std::memory_order_relaxed))
            return kClipCancelled;
        double y0 = ys[s];
        double y1 = ys[s + 1];
        double ym = (y0 + y1) / 2;
        const std::vector<Run>& runsA = activeA.runs(y0, y1);
        const std::vector<Run>& runsB = activeB.runs(y0, y1);
        std::vector<size_t> next;
        size_t ia = 0;
        size_t ib = 0;
        size_t cursor = 0;
        while (ia < runsA.size() && ib < runsB.size()) {
            const Run& ra = runsA[ia];
            const Run& rb = runsB[ib];
            const Edge* left = xAt(*ra.left, ym) >= xAt(*rb.left, ym) ? ra.left : rb.left;
            const Edge* right = xAt(*ra.right, ym) <= xAt(*rb.right, ym) ? ra.right : rb.right;
            if (xAt(*ra.right, ym) <= xAt(*rb.right, ym))
                ++ia;
            else
                ++ib;
            if (xAt(*left, ym) >= xAt(*right, ym))
                continue;
            _CoordinatePoint tl{xAt(*left, y0), y0};
            _CoordinatePoint tr{xAt(*right, y0), y0};
            _CoordinatePoint bl{xAt(*left, y1), y1};
            _CoordinatePoint br{xAt(*right, y1), y1};
            // A run continues the piece above when both its sides meet that
            // piece's lowest corners; a piece pinched to a point ends there.
            size_t found = pieces.size();
            while (cursor < open.size()) {
                Piece& above = pieces[open[cursor]];
                const _CoordinatePoint& al = above.left.back();
                const _CoordinatePoint& ar = above.right.back();
                if (al.y != y0 || ar.x < tl.x - kSame) {
                    ++cursor;
                    continue;
                }
                if (samePlace(al.x, tl.x) && samePlace(ar.x, tr.x) && tr.x - tl.x > kSame)
                    found = open[cursor++];
                break;
            }
            if (found == pieces.size())
                pieces.push_back({{tl}, {tr}});
            pieces[found].left.push_back(bl);
            pieces[found].right.push_back(br);
            next.push_back(found);
        }
        open = std::move(next);
    }

    int32_t listed = 0;
    for (const Piece& piece : pieces) {
        std::vector<_CoordinatePoint> outline = outlineOf(piece);
        if (outline.size() < 3 || !AreaCheck(static_cast<int32_t>(outline.size()), outline.data()))
            continue;
        size_t first = 0;
        for (size_t i = 1; i < outline.size(); ++i) {
            float x = static_cast<float>(outline[i].x);
            float fx = static_cast<float>(outline[first].x);
            if (x < fx || (x == fx && static_cast<float>(outline[i].y) < static_cast<float>(outline[first].y)))
                first = i;
        }
        auto count = static_cast<int32_t>(outline.size());
        auto* pts = static_cast<_CoordinatePoint*>(
            allocate(static_cast<long>(sizeof(_CoordinatePoint)) * std::max(kResultMinimum, count)));
        if (!pts)
            return kClipMemoryFull;
        for (int32_t i = 0; i < count; ++i)
            pts[i] = outline[(first + static_cast<size_t>(i)) % outline.size()];
        if (ListClipRegion(count, pts, head, tail, regions, *realPiece ? 0 : 1) != kClipDone)
            return kClipMemoryFull;
        *realPiece = true;
        ++listed;
    }
    return listed > 0 ? kClipDone : kClipNoArea;
}
