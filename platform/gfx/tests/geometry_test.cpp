/*
 * Checks transform order and direction, rectangle bounds and path building against results worked
 * out by hand. Rotations go through sine and cosine, so those results are compared within 1e-12;
 * the others are exact.
 */
#include "platform/gfx/geometry.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/gfx/path.h"

namespace platform::gfx {
namespace {

TEST(Geometry, ConcatAppliesLeftOperandFirst)
{
    const AffineTransform scale = AffineTransform::scaling(2, 3);
    const AffineTransform move = AffineTransform::translation(10, 20);
    // Scaling first takes (1, 1) to (2, 3), then the move gives (12, 23). The other order moves to
    // (11, 21) and scales to (22, 63).
    EXPECT_EQ(scale.concat(move).apply(Point{1, 1}), (Point{12, 23}));
    EXPECT_EQ(move.concat(scale).apply(Point{1, 1}), (Point{22, 63}));
}

TEST(Geometry, RotationTurnsXTowardY)
{
    const Point p = AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(Geometry, RectUnionAndTransformedBounds)
{
    const Rect a = Rect::make(0, 0, 10, 10);
    const Rect b = Rect::make(5, -5, 10, 10);
    EXPECT_EQ(a.unionWith(b), Rect::make(0, -5, 15, 15));
    // A quarter turn sends (x, y) to (-y, x), so the 4 x 2 box covers x from -2 to 0 and y from 0
    // to 4.
    const Rect r = AffineTransform::rotation(std::numbers::pi / 2).apply(Rect::make(0, 0, 4, 2));
    EXPECT_NEAR(r.origin.x, -2, 1e-12);
    EXPECT_NEAR(r.size.width, 2, 1e-12);
    EXPECT_NEAR(r.size.height, 4, 1e-12);
}

TEST(Geometry, PathStartsSubpathsAndBoundsEveryPoint)
{
    Path p;
    p.lineTo({1, 1});  // no current point: becomes a move
    p.curveTo({5, -2}, {6, 8}, {3, 3});
    p.closeSubpath();
    ASSERT_EQ(p.elements().size(), 3u);
    EXPECT_EQ(p.elements()[0].op, Path::Op::MoveTo);
    // The control points (5, -2) and (6, 8) count although the curve does not reach them: x runs 1
    // to 6, y -2 to 8.
    EXPECT_EQ(p.boundingBox(), Rect::make(1, -2, 5, 10));
    Path ellipse;
    ellipse.addEllipseInRect(Rect::make(0, 0, 20, 10));
    EXPECT_EQ(ellipse.boundingBox(), Rect::make(0, 0, 20, 10));
}

}  // namespace
}  // namespace platform::gfx
