#pragma once
// GfxPath and GfxSubpath: the path under construction, in user space, with
// curve control points flagged.

#include <cstdint>
#include <memory>
#include <vector>

class GfxSubpath {
public:
    // A subpath of one point (x, y), not closed.
    GfxSubpath(double x, double y);
    // A deep copy, owned by the caller.
    GfxSubpath* copy() const;

    void lineTo(double x, double y);
    // Two control points (curve flag 1) and the end point (flag 0).
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // Adds a line back to the first point unless the last point is that
    // point already; marks the subpath closed.
    void close();
    void offset(double dx, double dy);

    int getNumPoints() const { return static_cast<int>(pts.size()); }
    double getX(int i) const { return pts[i].x; }
    double getY(int i) const { return pts[i].y; }
    int getCurve(int i) const { return pts[i].curve; }
    double getLastX() const { return pts.back().x; }
    double getLastY() const { return pts.back().y; }
    int isClosed() const { return closed; }

private:
    struct Point {
        double x;
        double y;
        int curve;
    };
    std::vector<Point> pts;
    int closed = 0;

public:
    // What a point takes in memory.
    static constexpr uint64_t kPointBytes = sizeof(Point);
};

class GfxPath {
public:
    GfxPath() = default;
    GfxPath(const GfxPath&) = delete;
    GfxPath& operator=(const GfxPath&) = delete;
    // A deep copy, owned by the caller.
    GfxPath* copy() const;

    // Remembers the point; the subpath opens with the next segment.
    void moveTo(double x, double y);
    // These three need a current point (isCurPt); without one they do
    // nothing.
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void close();
    // Appends copies of other's subpaths.
    void append(const GfxPath* other);
    void offset(double dx, double dy);

    int isCurPt() const { return !subpaths.empty() || justMoved; }
    int isPath() const { return !subpaths.empty(); }
    int getNumSubpaths() const { return static_cast<int>(subpaths.size()); }
    // Owned by the path.
    GfxSubpath* getSubpath(int i) const { return subpaths[i].get(); }
    // The last point of the last subpath; the path must have one.
    double getLastX() const { return subpaths.back()->getLastX(); }
    double getLastY() const { return subpaths.back()->getLastY(); }

private:
    // Opens the subpath of a pending moveto; false without a current point.
    bool openPending();

    int justMoved = 0;
    double firstX = 0;
    double firstY = 0;
    std::vector<std::unique_ptr<GfxSubpath>> subpaths;
};
