// GfxPath and GfxSubpath: building, closing, copying and moving paths.

#include "filter/interp/gfx_path.h"

// Keeps a path as a list of subpaths it owns, each a run of points flagged 1 for a curve's control
// point and 0 otherwise. A path's moveTo only notes a start; the first line, curve or close after
// it creates the subpath, which therefore begins with its start point. Lines, curves and closes on
// a path with neither a noted start nor a subpath are dropped.
GfxSubpath::GfxSubpath(double x, double y)
{
    pts.reserve(16);
    pts.push_back({x, y, 0});
}

GfxSubpath* GfxSubpath::copy() const
{
    auto* sub = new GfxSubpath(*this);
    return sub;
}

void GfxSubpath::lineTo(double x, double y)
{
    pts.push_back({x, y, 0});
}

void GfxSubpath::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    pts.push_back({x1, y1, 1});
    pts.push_back({x2, y2, 1});
    pts.push_back({x3, y3, 0});
}

void GfxSubpath::close()
{
    const Point& first = pts.front();
    const Point& last = pts.back();
    // A subpath that already ends at its start gets no extra line. The coordinates go to lineTo by
    // value, so it does not matter that growing the vector can invalidate both references.
    if (last.x != first.x || last.y != first.y) {
        lineTo(first.x, first.y);
    }
    closed = 1;
}

void GfxSubpath::offset(double dx, double dy)
{
    for (Point& p : pts) {
        p.x += dx;
        p.y += dy;
    }
}

// Deep copy: the subpaths are duplicated, and the caller owns the returned path.
GfxPath* GfxPath::copy() const
{
    auto* path = new GfxPath;
    path->justMoved = justMoved;
    path->firstX = firstX;
    path->firstY = firstY;
    path->subpaths.reserve(subpaths.capacity());
    for (const auto& sub : subpaths) {
        path->subpaths.emplace_back(sub->copy());
    }
    return path;
}

void GfxPath::moveTo(double x, double y)
{
    justMoved = 1;
    firstX = x;
    firstY = y;
}

// Turns a noted start into a subpath once. Of two moveTo calls in a row, only the second leaves a
// subpath.
bool GfxPath::openPending()
{
    if (justMoved) {
        subpaths.push_back(std::make_unique<GfxSubpath>(firstX, firstY));
        justMoved = 0;
    }
    return !subpaths.empty();
}

void GfxPath::lineTo(double x, double y)
{
    if (openPending()) {
        subpaths.back()->lineTo(x, y);
    }
}

void GfxPath::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (openPending()) {
        subpaths.back()->curveTo(x1, y1, x2, y2, x3, y3);
    }
}

void GfxPath::close()
{
    if (openPending()) {
        subpaths.back()->close();
    }
}

void GfxPath::append(const GfxPath* other)
{
    // Counted first: a path may append itself.
    const size_t n = other->subpaths.size();
    subpaths.reserve(subpaths.size() + n);
    for (size_t i = 0; i < n; ++i) {
        subpaths.emplace_back(other->subpaths[i]->copy());
    }
    // Drops a noted start, so the next line continues the last subpath in the list.
    justMoved = 0;
}

void GfxPath::offset(double dx, double dy)
{
    for (auto& sub : subpaths) {
        sub->offset(dx, dy);
    }
}
