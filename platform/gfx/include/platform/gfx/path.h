#pragma once
// Paths in user space: sub-paths of lines and cubic or quadratic curves.

#include <vector>

#include "platform/gfx/geometry.h"

namespace platform::gfx {

class Path {
public:
    enum class Op { MoveTo, LineTo, QuadTo, CurveTo, Close };
    struct Element {
        Op op;
        Point points[3];  // MoveTo/LineTo use 1, QuadTo 2, CurveTo 3, Close none
        friend bool operator==(const Element&, const Element&) = default;
    };

    void moveTo(Point p);
    // Lines and curves without a current point start a sub-path there.
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void closeSubpath();

    // Closed sub-paths of a rectangle and of the ellipse inside a rectangle.
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);

    const std::vector<Element>& elements() const { return elements_; }
    // Bounds of every point, control points included; zero for an empty path.
    Rect boundingBox() const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<Element> elements_;
    bool hasCurrent_ = false;
};

}  // namespace platform::gfx
