/*
 * Builds a path as a list of elements, each an operation with up to three points, and measures it.
 * hasCurrent_ tells whether a subpath is open: moveTo sets it, closeSubpath clears it, and the
 * line and curve calls start a subpath themselves when it is false. The rectangle and ellipse
 * helpers go through these same calls, so they leave no subpath open.
 */
#include "platform/gfx/path.h"

namespace platform::gfx {
namespace {

// Number of leading entries of an element's points that carry coordinates; the others are filler
// and must not be read.
int pointCount(Path::Op op)
{
    switch (op) {
    case Path::Op::MoveTo:
    case Path::Op::LineTo:
        return 1;
    case Path::Op::QuadTo:
        return 2;
    case Path::Op::CurveTo:
        return 3;
    case Path::Op::Close:
        break;
    }
    return 0;
}

}  // namespace

void Path::moveTo(Point p)
{
    elements_.push_back({Op::MoveTo, {p, {}, {}}});
    hasCurrent_ = true;
}

void Path::lineTo(Point p)
{
    // There is nothing to draw from, so the call only sets a start point and stores one MoveTo, no
    // LineTo.
    if (!hasCurrent_) {
        moveTo(p);
        return;
    }
    elements_.push_back({Op::LineTo, {p, {}, {}}});
}

void Path::quadTo(Point control, Point end)
{
    if (!hasCurrent_) {
        moveTo(control);
    }
    elements_.push_back({Op::QuadTo, {control, end, {}}});
}

void Path::curveTo(Point control1, Point control2, Point end)
{
    if (!hasCurrent_) {
        moveTo(control1);
    }
    elements_.push_back({Op::CurveTo, {control1, control2, end}});
}

void Path::closeSubpath()
{
    if (hasCurrent_) {
        elements_.push_back({Op::Close, {}});
        hasCurrent_ = false;
    }
}

void Path::addRect(const Rect& r)
{
    moveTo({r.origin.x, r.origin.y});
    lineTo({r.origin.x + r.size.width, r.origin.y});
    lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
    lineTo({r.origin.x, r.origin.y + r.size.height});
    closeSubpath();
}

void Path::addEllipseInRect(const Rect& r)
{
    // Four cubic quarter arcs; k places the control points of a circle arc.
    constexpr double k = 0.5522847498307936;
    const double cx = r.origin.x + r.size.width / 2;
    const double cy = r.origin.y + r.size.height / 2;
    const double rx = r.size.width / 2;
    const double ry = r.size.height / 2;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    closeSubpath();
}

// Control points count as well, so the box encloses the curves but can be larger than them.
// Without points it is made from zeros.
Rect Path::boundingBox() const
{
    bool first = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Element& e : elements_) {
        for (int i = 0; i < pointCount(e.op); ++i) {
            const Point p = e.points[i];
            // The first point replaces the zeros, which would otherwise stretch the box to the
            // origin.
            if (first) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                first = false;
            } else {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
        }
    }
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace platform::gfx
