/*
 * Computes bounding rectangles and affine matrices, with points taken as row vectors, so that a
 * product reads from left to right.
 */
#include "platform/gfx/geometry.h"

namespace platform::gfx {

Rect Rect::unionWith(const Rect& other) const
{
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return make(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::rotation(double radians)
{
    const double s = std::sin(radians);
    const double co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

// This transform acts first, t second. A shift of 10 followed by a scale of 2 gives tx = 20.
AffineTransform AffineTransform::concat(const AffineTransform& t) const
{
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

// A turned rectangle may no longer be axis-aligned, so the result is the box around its four moved
// corners: 2 by 1 turned a quarter becomes 1 by 2.
Rect AffineTransform::apply(const Rect& r) const
{
    const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.maxX(), r.maxY()}), apply(Point{r.minX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace platform::gfx
