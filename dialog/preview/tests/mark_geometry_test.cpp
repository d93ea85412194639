// The mark helpers' conversions, turned corners, angles, colours and paths.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/mark_text.h"
#include "dialog/preview/mark_geometry.h"

namespace {

using dialog::preview::PDEStampMarkUtil;
using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::DrawOp;
using platform::gfx::Path;
using platform::gfx::Point;
using platform::gfx::Rect;

// Checks the helpers that place, turn, colour and draw marks on the preview, with worked numbers
// and no state shared between tests. The rectangle and angle helpers are plain calculations, and
// an empty or unusable input gives a zero result. The drawing helpers build a path, return it and,
// depending on the mode, paint it. The tests hand them a recording context and read the painted
// calls with the colour and line width each was made in.
constexpr double kPi = 3.141592653589793;

// The tolerance holds for each coordinate. It leaves room for angles that pass through single
// precision.
void expectNear(Point actual, Point expected, double tolerance = 1e-4)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(MarkGeometry, EmptyRectanglesConvertToTheZeroRectangle)
{
    // The flipped y of the mark is 300 - 30 - 50 = 220, while x stays 20.
    const Rect area = Rect::make(10, 10, 200, 300);
    const Rect mark = Rect::make(20, 30, 40, 50);
    // A rectangle counts as empty when one side is zero or negative, even if the other is not.
    const Rect empties[] = {Rect::make(0, 0, 0, 10), Rect::make(0, 0, 10, 0), Rect::make(0, 0, -5, 10)};
    for (const Rect& empty : empties) {
        SCOPED_TRACE(empty.size.width);
        EXPECT_EQ(convertLeftTopYPosition(empty, mark), Rect{});
        EXPECT_EQ(convertLeftTopYPosition(area, empty), Rect{});
        // Each argument is tried empty in turn. The scale divides by the height of the first, so
        // the check has to come before the division.
        EXPECT_EQ(getStampmarkDataTo72dpi(empty, area, mark), Rect{});
        EXPECT_EQ(getStampmarkDataTo72dpi(area, empty, mark), Rect{});
        EXPECT_EQ(getStampmarkDataTo72dpi(area, area, empty), Rect{});
    }
    // The y is flipped inside the area's height; the area's origin is not used.
    EXPECT_EQ(convertLeftTopYPosition(area, mark), Rect::make(20, 220, 40, 50));
}

// The first rectangle is the preview paper, the second the page. Upright, the scale is 400 / 200 =
// 2, and x becomes (30 - 10) * 2 = 40, as the paper's origin is taken off first. Wider than tall,
// it is 500 / 100 = 5, and 10 becomes 50.
TEST(MarkGeometry, PreviewRectanglesScaleToThePageSideTheirHeightStandsFor)
{
    // Upright preview paper: its height stands for the page's height.
    EXPECT_EQ(
        getStampmarkDataTo72dpi(Rect::make(10, 20, 100, 200), Rect::make(0, 0, 300, 400), Rect::make(30, 40, 50, 60)),
        Rect::make(40, 40, 100, 120));
    // Wider than tall: the page's width over the preview's height.
    EXPECT_EQ(
        getStampmarkDataTo72dpi(Rect::make(0, 0, 200, 100), Rect::make(0, 0, 500, 300), Rect::make(10, 10, 20, 20)),
        Rect::make(50, 50, 100, 100));
    // The first argument is taken off the page side before dividing: (412 - 12) / 200 = 2. For the
    // wide paper below, the page's width is used: (290 + 10) / 100 = 3.
    EXPECT_DOUBLE_EQ(getPaperRectScale(12, Rect::make(0, 0, 100, 200), Rect::make(0, 0, 300, 412)), 2.0);
    EXPECT_DOUBLE_EQ(getPaperRectScale(-10, Rect::make(0, 0, 200, 100), Rect::make(0, 0, 290, 400)), 3.0);
}

TEST(MarkGeometry, CentresAndHitsFollowTheRectangle)
{
    // The centre in x is 10 + 30 / 2 = 25. A side of zero length gives 0 for its coordinate, not
    // the origin's 20; the next case shows the same for x.
    expectNear(getCenterMarkPoint(Rect::make(10, 20, 30, 0)), {25, 0});
    expectNear(getCenterMarkPoint(Rect::make(10, 20, 0, 40)), {0, 40});
    // The inner rectangle keeps its size and loses its own origin of 7, 7: (100 - 20) / 2 = 40 and
    // (50 - 10) / 2 = 20.
    EXPECT_EQ(getCenterPositionRect(Rect::make(0, 0, 100, 50), Rect::make(7, 7, 20, 10)), Rect::make(40, 20, 20, 10));

    const Rect knob = Rect::make(10, 10, 4, 4);
    const struct {
        Point point;
        bool hit;
    } cases[] = {{{10, 10}, true}, {{14.9, 14.9}, true}, {{15, 12}, false}, {{12, 15}, false}, {{9.9, 12}, false}};
    // The near edges belong to the knob, and the far ones reach one unit past its size: 10 + 4 + 1
    // = 15 is the first miss.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(checkRectContainsPointHit(c.point, knob), c.hit);
    }
}

TEST(MarkGeometry, MarkNumbersSortByTheirValues)
{
    // Compared as text, "9" would come after "10". Leading blanks are skipped and letters after
    // the digits ignored, so " 7" equals "7x"; a null string is equal to "0".
    EXPECT_EQ(userArraySort("9", "10", nullptr), -1);
    EXPECT_EQ(userArraySort("100", "31", nullptr), 1);
    EXPECT_EQ(userArraySort(" 7", "7x", nullptr), 0);
    EXPECT_EQ(userArraySort(nullptr, "0", nullptr), 0);
}

TEST(MarkGeometry, TurnedCornersKeepTheCentre)
{
    Point p1, p2, p3, p4;
    PDEStampMarkUtil::getRotationPoint(0, Rect::make(5, 6, 100, 50), &p1, &p2, &p3, &p4);
    expectNear(p1, {5, 6});
    expectNear(p2, {105, 6});
    expectNear(p3, {105, 56});
    expectNear(p4, {5, 56});

    // A positive quarter turn takes an offset (dx, dy) from the centre to (dy, -dx). The centre is
    // (50, 25), so the first corner's (-50, -25) becomes (-25, 50), which is the point (25, 75).
    PDEStampMarkUtil::getRotationPoint(static_cast<float>(kPi / 2), Rect::make(0, 0, 100, 50), &p1, &p2, &p3, &p4);
    expectNear(p1, {25, 75});
    expectNear(p2, {25, -25});
    expectNear(p3, {75, -25});
    expectNear(p4, {75, 75});

    // Any angle: the corners' mean is the centre, the sides keep their length.
    PDEStampMarkUtil::getRotationPoint(0.7F, Rect::make(-30, 12, 80, 20), &p1, &p2, &p3, &p4);
    expectNear({(p1.x + p2.x + p3.x + p4.x) / 4, (p1.y + p2.y + p3.y + p4.y) / 4}, {10, 22});
    EXPECT_NEAR(std::hypot(p2.x - p1.x, p2.y - p1.y), 80, 1e-4);
    EXPECT_NEAR(std::hypot(p4.x - p1.x, p4.y - p1.y), 20, 1e-4);

    // Without an angle the third corner lies opposite the origin: 1 + 3 and 2 + 4.
    PDEStampMarkUtil::getPointFromRect(Rect::make(1, 2, 3, 4), &p1, &p2, &p3, &p4);
    EXPECT_EQ(p3, (Point{4, 6}));
}

TEST(MarkGeometry, VectorsGiveWholeDegrees)
{
    const struct {
        double x;
        double y;
        int degrees;
    } cases[] = {{1, 0, 0},         {0, 1, 90},       {-1, 0, 180},   {0, -1, 270},
                 {1, -0.0001, 360}, {0, 0, 0},        {1, 1, 45},     {-1, -1e-300, 360 - 180},
                 {NAN, 1, 0},       {INFINITY, 1, 0}, {1, 0.0087, 0}, {1, 0.0088, 1}};
    // The angle is rounded to the nearest degree: 0.0087 is 0.498 degrees and gives 0, 0.0088 is
    // 0.504 and gives 1. Negative angles get 360 added before that, so one just below zero gives
    // 360 and not 0. NaN, infinity and the zero vector give 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(PDEStampMarkUtil::getKakudo(c.x, c.y), c.degrees);
    }
}

TEST(MarkGeometry, FramesHoldTheMarkAtEveryAngle)
{
    const Rect mark = Rect::make(10, 20, 60, 80);
    // The frame is a square as wide as the mark's diagonal, hypot(60, 80) = 100, about the mark's
    // centre (40, 60). Its origin is 40 - 50 and 60 - 50.
    EXPECT_EQ(PDEStampMarkUtil::getFrameRoundRect(mark), Rect::make(-10, 10, 100, 100));
    EXPECT_EQ(PDEStampMarkUtil::getFrame(mark), PDEStampMarkUtil::getFrameRoundRect(mark));
    // This square has the mark's longer side, 80, about the same centre, so x is 40 - 40 = 0.
    EXPECT_EQ(PDEStampMarkUtil::getAngleFrameRect(mark), Rect::make(0, 20, 80, 80));
    EXPECT_EQ(PDEStampMarkUtil::getAngleFrameRect(Rect::make(10, 20, 80, 60)), Rect::make(10, 10, 80, 80));
    double radius = 0;
    Point centre;
    PDEStampMarkUtil::getAngleCenterPoint(mark, &radius, &centre);
    // The radius is half the diagonal, so the circle runs through the mark's corners.
    EXPECT_DOUBLE_EQ(radius, 50);
    EXPECT_EQ(centre, (Point{40, 60}));
    EXPECT_FLOAT_EQ(PDEStampMarkUtil::atan2MarkSize(Rect::make(0, 0, 2, 2)), static_cast<float>(kPi / 4));
}

TEST(MarkGeometry, ColourCodesAndDensitiesGiveTheStampColours)
{
    const struct {
        int density;
        int code;
        Color color;
    } cases[] = {{1, 9, {0, 0, 0, 0.1}},     {6, 2, {0, 0, 1, 1}},       {3, 3, {0, 1, 1, 0.5}},
                 {2, 4, {0, 1, 0, 2 / 6.0}}, {4, 5, {1, 0, 1, 4 / 6.0}}, {5, 6, {1, 0, 0, 5 / 6.0}},
                 {0, 7, {1, 1, 0, 0}},       {6, 1, {0, 0, 0, 1}},       {6, 0, {0, 0, 0, 1}}};
    // The alpha is the density over 6, so density 3 gives 0.5. Code 9 with density 1 is an
    // exception, 0.1 instead of 1/6. Codes 0 and 1 both give black.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.density << "/" << c.code);
        EXPECT_EQ(PDEStampMarkUtil::getStampMarkColor_color(c.density, c.code), c.color);
    }
    // Here the alpha is passed in directly; the first argument is a colour code, and 6 is red as
    // above.
    EXPECT_EQ(PDEStampMarkUtil::getStampMarkColor_alpha(6, 0.25F), (Color{1, 0, 0, 0.25}));
}

TEST(MarkGeometry, PathModeZeroPaintsNothingAndStillAnswersTheClosedPath)
{
    const auto context = Context::createRecording();
    const Color red{1, 0, 0, 1};
    const Point p1{0, 0}, p2{10, 0}, p3{10, 5}, p4{0, 5};
    const dialog::preview::StampPath path = PDEStampMarkUtil::drawRectAtPoint(context.get(), &red, 0, p1, p2, p3, p4);
    EXPECT_TRUE(context->recordedCalls()->empty());
    // Stops the test here if the path is not as long as expected, before front and back are read.
    ASSERT_EQ(path.path.elements().size(), 6U);
    EXPECT_EQ(path.path.elements().front().points[0], p1);
    EXPECT_EQ(path.path.elements().back().op, Path::Op::Close);
    EXPECT_EQ(path.path.boundingBox(), Rect::make(0, 0, 10, 5));
    // The colour became current all the same.
    EXPECT_EQ(context->state().fillColor, red);
    // Mode 1 would fill, but without a context nothing is painted. Both pointers may be null, and
    // the path is the same as before.
    EXPECT_EQ(PDEStampMarkUtil::drawRectAtPoint(nullptr, nullptr, 1, p1, p2, p3, p4).path, path.path);
}

TEST(MarkGeometry, FillAndStrokeModesPaintThePathInTheColour)
{
    const auto context = Context::createRecording();
    const Color blue{0, 0, 1, 0.5};
    PDEStampMarkUtil::drawRectAtPoint(context.get(), &blue, 1, {0, 0}, {4, 0}, {4, 4}, {0, 4});
    // A null colour keeps the current one: the frame is stroked in the blue of the fill before it,
    // so that call must have set the stroke colour too.
    const dialog::preview::StampPath frame =
        PDEStampMarkUtil::drawRectAtPoint(context.get(), nullptr, 2, 3.0F, {0, 0}, {4, 0}, {4, 4}, {0, 4});
    const dialog::preview::StampPath knob = PDEStampMarkUtil::drawCircleAtPoint(context.get(), &blue, 2, {20, 30}, 5);
    const std::vector<platform::gfx::DrawCall>& calls = *context->recordedCalls();
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[0].op.kind, DrawOp::Kind::FillPath);
    EXPECT_EQ(calls[0].state.fillColor, blue);
    EXPECT_EQ(calls[1].op.kind, DrawOp::Kind::StrokePath);
    EXPECT_EQ(calls[1].state.lineWidth, 3.0);
    EXPECT_EQ(calls[1].state.strokeColor, blue);
    EXPECT_EQ(frame.lineWidth, 3.0);
    // The frame's width of 3 does not carry over to the circle, which is stroked with 1.
    EXPECT_EQ(calls[2].state.lineWidth, 1.0);
    // The box starts one radius before the centre: 20 - 5 and 30 - 5.
    EXPECT_EQ(knob.path.boundingBox().origin, (Point{15, 25}));
    EXPECT_EQ(context->state().lineWidth, 1.0);
}

TEST(MarkGeometry, TextConversionsAreTheCommonLibrarysBoundedOnes)
{
    const struct {
        const char* text;
        bool multiByte;
        int32_t units;
    } cases[] = {{"abc", false, 3}, {"caf\xC3\xA9", true, 4}, {"", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(check2ByteString(c.text, std::strlen(c.text)), c.multiByte);
        // A destination with room for as many units as the text has bytes.
        std::vector<uint16_t> units(std::strlen(c.text) + 1);
        // Starting at -1 shows that the count is written even when it is 0.
        int32_t count = -1;
        SJISToUnicode(c.text, units.data(), units.size(), 0x08000100, &count);
        EXPECT_EQ(count, c.units);
    }
}

}  // namespace
