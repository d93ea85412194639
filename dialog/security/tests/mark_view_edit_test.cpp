// The tiling mark view's live editing: hit tests, moves, turns by the
// rotation knob and the trackpad, and resizes by the corner knobs and the
// trackpad, with what each writes to the model, the keywords and the pane
// controls.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dialog/preview/mark_geometry.h"
#include "mark_view_fixture.h"
#include "platform/gfx/context.h"

namespace {

using dialog::security::MarkControl;
using dialog::security::MarkCursor;
using dialog::security::MarkPointerEvent;
using mark_view_test::MarkViewTest;
using mark_view_test::PDEMarkTextView2;
using platform::gfx::Point;
using platform::gfx::Rect;

// The constructor places the mark, so a test starts from an upright frame in known coordinates.
// make() replaces the model and the view, so a test that calls it has to place the mark again if
// it relies on that frame.
class MarkViewEditing : public MarkViewTest {
protected:
    static constexpr Rect kFrame = Rect::make(60, 100, 80, 40);  // centre (100, 120)

    MarkViewEditing() { place(); }

    // Puts back the angle and the frame, which drags and turns change, so a loop can start each
    // case from the same geometry. The font size is not reset here; a case that depends on it sets
    // its own.
    void place()
    {
        info->setCurrentStampmarkforAngle("0");
        info->setCurrentStampmarkforFrameRect(kFrame);
    }
    // Press, drag through the points, release.
    void drag(Point from, std::initializer_list<Point> through, bool shift = false)
    {
        view->mouseDown({from, shift});
        for (const Point& p : through) {
            view->mouseDragged({p, shift});
        }
        // The release is at the last point dragged to. With an empty list there is no drag event
        // and the release is at the press point.
        view->mouseUp({through.size() > 0 ? *(through.end() - 1) : from, shift});
    }
    // The rotation knob's hit square is set by drawing the rotation circle.
    Point rotationKnob()
    {
        // The pixels are never looked at; the bitmap exists so that the drawing call has somewhere
        // to draw.
        std::vector<uint8_t> px(220 * 340 * 4);
        auto ctx = platform::gfx::Context::createBitmap(px.data(), 220, 340, 220 * 4,
                                                        platform::gfx::PixelLayout::RGBAPremultipliedLast);
        view->_drawRotateFrame(*ctx);
        const Rect r = view->circleRect();
        // Four points in from the square's origin on both axes, so the press lands within the
        // square and not on its edge.
        return {r.origin.x + 4, r.origin.y + 4};
    }
    // A missing angle reads as 999, which matches no expected value, so the comparison fails with
    // a visible number.
    int angle() { return std::stoi(info->getCurrentStampmarkforAngle().value_or("999")); }
};

TEST_F(MarkViewEditing, HitTestFindsCornersInsideAndTheRotationKnob)
{
    // The last case is 3.5 points beyond the bottom-right corner on both axes and still counts as
    // that knob. The point (100, 60) is 40 points above the frame and hits nothing.
    const struct {
        Point p;
        int hit;
    } cases[] = {
        {{60, 100}, PDEMarkTextView2::kTopLeftKnob},          {{140, 100}, PDEMarkTextView2::kTopRightKnob},
        {{60, 140}, PDEMarkTextView2::kBottomLeftKnob},       {{140, 140}, PDEMarkTextView2::kBottomRightKnob},
        {{100, 120}, PDEMarkTextView2::kInsideFrame},         {{100, 60}, PDEMarkTextView2::kNoKnob},
        {{143.5, 143.5}, PDEMarkTextView2::kBottomRightKnob},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        EXPECT_EQ(view->_knobUnderPoint(c.p), c.hit);
    }
    const Point knob = rotationKnob();
    EXPECT_EQ(view->_knobUnderPoint(knob), PDEMarkTextView2::kRotationKnob);

    // Type 2 is the square mode, where the same centre point that hit the inside before hits
    // nothing, although _setFrameRect has put the square around it.
    info->setCurrentStampmarkforTilingType("2");
    view->_setFrameRect(kFrame);
    EXPECT_EQ(view->_knobUnderPoint({100, 120}), PDEMarkTextView2::kNoKnob);
}

TEST_F(MarkViewEditing, ACornerOfATurnedMarkResizes)
{
    make(dialog::security::kTintBlockTarget);
    place();
    info->setCurrentStampmarkforAngle("30");
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    // The corners are worked out from the model's own angle, converted to radians, so the press
    // falls on the corner as turned and not at (140, 140).
    dialog::preview::PDEStampMarkUtil::getRotationPoint(
        static_cast<float>(info->getAngle() / dialog::preview::kDegreesPerRadian), kFrame, &p1, &p2, &p3, &p4);
    view->mouseDown({p3});
    EXPECT_EQ(view->knobHit(), PDEMarkTextView2::kBottomRightKnob);
    EXPECT_EQ(view->cursor(), MarkCursor::Crosshair);
    // Half as far again from the centre.
    view->mouseDragged({{100 + (p3.x - 100) * 1.5, 120 + (p3.y - 120) * 1.5}});
    // The release carries a default point; the frame checked below is still the one from the last
    // drag, so the release position does not count.
    view->mouseUp({});
    EXPECT_EQ(view->knobHit(), PDEMarkTextView2::kNoKnob);
    EXPECT_EQ(view->cursor(), MarkCursor::Arrow);
    const Rect f = info->getCurrentStampmarkforFrameRect();
    // The pointer went to 1.5 times the corner's distance from the centre, so 80 x 40 becomes 120
    // x 60. The tolerance allows for the float angle used to find the corner.
    EXPECT_NEAR(f.size.width, 120, 1e-3);
    EXPECT_NEAR(f.size.height, 60, 1e-3);
    EXPECT_NEAR(f.origin.x + f.size.width / 2, 100, 1e-3);
}

TEST_F(MarkViewEditing, APressReleasedAtOnceChangesNothing)
{
    const float size = fontSize();
    // The press is on the bottom-right knob, so a resize does begin, but with no drag event in
    // between the release must leave frame, size and keywords as they were.
    drag({140, 140}, {});
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), kFrame);
    EXPECT_EQ(fontSize(), size);
    EXPECT_FALSE(view->isTracking());
    EXPECT_TRUE(settings.written.empty());
}

TEST_F(MarkViewEditing, MovesKeepTheCentreOnThePaper)
{
    // The pointer moves by (10, 5), and the origin goes with it from (60, 100) to (70, 105).
    drag({100, 120}, {{110, 125}});
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(70, 105, 80, 40));
    EXPECT_TRUE(view->takeNeedsDisplay());

    place();
    view->mouseDown({{100, 120}});
    EXPECT_EQ(view->cursor(), MarkCursor::ClosedHand);
    view->mouseDragged({{500, -400}});
    view->mouseUp({});
    // The paper is (10, 20, 200, 300): the centre stops on its top-right corner.
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(170, 0, 80, 40));
}

TEST_F(MarkViewEditing, TheRotationKnobTurnsByWholeDegreesOrFifteenWithShift)
{
    // The controls have to be added before the turn, since control() gives null for those that
    // were not and nothing could be read back from them.
    settings.add(MarkControl::WaterMarkRotateAngleText).text = "0";
    auto& stepper = settings.add(MarkControl::WaterMarkRotateAngleStep);
    const double rad = std::numbers::pi / 180;
    // The angle is the direction plus 90, wrapped to the range up to 180: direction 180 gives 270,
    // stored as -90, and 270 gives 360, stored as 0. With shift, 7 gives 97, which goes up to 105,
    // while 6 gives 96, which goes down to 90.
    const struct {
        double direction;  // degrees, clockwise on screen from the right
        bool shift;
        int angle;
    } cases[] = {
        {0, false, 90}, {90, false, 180}, {180, false, -90}, {270, false, 0}, {7, true, 105}, {6, true, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        place();
        // The knob is drawn again after place(), because its hit square still belongs to the angle
        // that the previous case left behind.
        const Point knob = rotationKnob();
        view->mouseDown({knob, c.shift});
        EXPECT_EQ(view->cursor(), MarkCursor::PointingHand);
        // A pointer 60 points from the centre. View y grows downward, so a positive sine puts it
        // below the centre and the direction runs clockwise.
        view->mouseDragged({{100 + 60 * std::cos(c.direction * rad), 120 + 60 * std::sin(c.direction * rad)}, c.shift});
        view->mouseUp({});
        EXPECT_EQ(angle(), c.angle);
        EXPECT_EQ(settings.choices["KlxpageStampRotateAngle"], std::to_string(c.angle));
        EXPECT_EQ(settings.controls[MarkControl::WaterMarkRotateAngleText]->text, std::to_string(c.angle));
        EXPECT_EQ(stepper.text, std::to_string(c.angle));
    }
}

TEST_F(MarkViewEditing, TrackpadTurnsWrapIntoTheHalfTurns)
{
    make(dialog::security::kTintBlockTarget);
    // The rotation is subtracted from the angle. 175 - 10 is 165; 175 + 10 is 185, which wraps to
    // -175; -170 - 15 is -185, which wraps to 175. With shift, 20 - 3 is 17 and snaps to 15.
    const struct {
        const char* from;
        float rotation;
        bool shift;
        int angle;
    } cases[] = {
        {"175", 10, false, 165},
        {"175", -10, false, -175},
        {"-170", 15, false, 175},
        {"20", 3, true, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        info->setCurrentStampmarkforAngle(c.from);
        view->rotateWithEvent(c.rotation, c.shift);
        EXPECT_EQ(angle(), c.angle);
        EXPECT_EQ(settings.choices["KlxpageTrustMarkRotateAngle"], std::to_string(c.angle));
    }
}

TEST_F(MarkViewEditing, TrustTextSizesStayBetweenFortyAndTwoHundred)
{
    make(dialog::security::kTintBlockTarget);
    auto& field = settings.add(MarkControl::TintBlockFontSizeText);
    // The size changes by half the change in frame width. From 150, a drag to 3.5 times the frame
    // widens 80 to 280 and would give 250, held at 200. From 60, a quarter of the frame gives 30,
    // raised to 40. From 100, 1.5 times gives 100 + 40 / 2 = 120.
    const struct {
        const char* size;
        Point to;  // from the bottom-right corner (140, 140)
        int expected;
    } cases[] = {{"150", {240, 190}, 200}, {"60", {110, 125}, 40}, {"100", {160, 150}, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        place();
        info->setCurrentStampmarkforFontSize(c.size);
        drag({140, 140}, {c.to});
        EXPECT_EQ(fontSize(), c.expected);
        EXPECT_EQ(settings.choices["KlxpageTrustMarkTextFontSize"], std::to_string(c.expected));
        EXPECT_EQ(field.text, std::to_string(c.expected));
    }
}

TEST_F(MarkViewEditing, ACrossedCornerCountsTwoPointsFromTheCentre)
{
    make(dialog::security::kTintBlockTarget);
    place();
    // The pointer ends left of and above the centre (100, 120), past it on both axes.
    drag({140, 140}, {{20, 30}});
    const Rect f = info->getCurrentStampmarkforFrameRect();
    // Both coordinates crossed: the corner counts as (102, 122), a diagonal
    // of sqrt(32) in place of sqrt(8000).
    const double r = std::sqrt(32.0) / std::sqrt(8000.0);
    EXPECT_NEAR(f.size.width, 80 * r, 1e-3);
    EXPECT_NEAR(f.size.height, 40 * r, 1e-3);
    // The ratio is about 0.063, so the frame ends near 5.1 x 2.5 and does not collapse or turn
    // inside out.
    EXPECT_GT(f.size.width, 0);
    EXPECT_NEAR(f.origin.x + f.size.width / 2, 100, 1e-3);
}

TEST_F(MarkViewEditing, StampTextsRefitToTheDraggedFrame)
{
    auto& sizeField = settings.add(MarkControl::TintBlockFontSizeText);
    info->setCurrentStampmarkforFontSize("12");
    drag({140, 140}, {{160, 150}});  // 1.5 times the frame
    const float f = fontSize();
    const std::u16string text = u"HELLO";
    const Rect at = measured(text, f);
    const Rect above = measured(text, f + 1);
    // Together the two checks say that f is the largest whole size that fits 120 x 60: the text
    // fits at f and overflows at least one side at f + 1.
    EXPECT_TRUE(at.size.width <= 120 && at.size.height <= 60) << f;
    EXPECT_TRUE(above.size.width > 120 || above.size.height > 60) << f;
    EXPECT_EQ(settings.choices["KlxpageTrustMarkTextFontSize"], std::to_string(static_cast<int>(f)));
    EXPECT_EQ(sizeField.text, std::to_string(static_cast<int>(f)));
    // Only a whole-page stamp writes the stamp's own size keyword.
    EXPECT_EQ(settings.choices.count("KlxpageStampTextFontSize"), 0U);
    EXPECT_NEAR(info->getCurrentStampmarkforFrameRect().size.width, 120, 1e-3);
}

TEST_F(MarkViewEditing, StampSizeNeverFallsBelowFourTimesTheScale)
{
    // A width of 297 makes the scale 595 / 297, about 2.003, so the lower limit is 8.01, stored as
    // 8.
    settings.choices["PaperViewWRect"] = "297";
    const float s = view->_getScale();
    info->setCurrentStampmarkforFontSize("30");
    // The corner is dragged to one point from the centre on both axes, which would leave a frame
    // far too small for the text at the lowest size.
    drag({140, 140}, {{101, 121}});
    EXPECT_EQ(fontSize(), std::trunc(4 * s));
    // The frame keeps its size.
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), kFrame);
}

// Empty text fits the box at every size, so a search that waited for it to overflow would not
// stop.
TEST_F(MarkViewEditing, ASizeSearchThatMeasuresNothingEnds)
{
    // No such font: every measurement is empty. Growing ends at the size
    // tried, one above the start.
    info->setCurrentStampmarkforFontName("NoSuchFont-Regular");
    info->setCurrentStampmarkforFontSize("20");
    drag({140, 140}, {{160, 150}});
    EXPECT_EQ(fontSize(), 31);  // 20 x 1.5, then one more
    EXPECT_NEAR(info->getCurrentStampmarkforFrameRect().size.width, 120, 1e-3);
}

TEST_F(MarkViewEditing, TheSquareSnapsBackAndTheSizeStays)
{
    info->setCurrentStampmarkforTilingType("2");
    view->initializeResizeFrameRect();
    // The side is half the paper's shorter side, 200 / 2 = 100, and the square is centred on the
    // paper's centre (110, 170).
    const Rect square = view->squareRect();
    EXPECT_EQ(square, Rect::make(60, 120, 100, 100));
    // Read after the layout, so that the growth checked at the end comes from the drag alone.
    const float before = fontSize();
    view->mouseDown({{160, 220}});
    ASSERT_EQ(view->knobHit(), PDEMarkTextView2::kBottomRightKnob);
    // From the centre the corner goes from (50, 50) to (75, 75), 1.5 times as far. The square
    // differs while the button is down and is restored on release.
    view->mouseDragged({{185, 245}});
    EXPECT_NE(view->squareRect(), square);
    view->mouseUp({});
    EXPECT_EQ(view->squareRect(), square);
    EXPECT_GT(fontSize(), before);
}

TEST_F(MarkViewEditing, DegenerateFramesChangeNothing)
{
    make(dialog::security::kTintBlockTarget);
    info->setCurrentStampmarkforAngle("0");
    // All four corners coincide and the diagonal is zero, so there is no length to take a resize
    // ratio from. The frame and the size must both survive the drag.
    info->setCurrentStampmarkforFrameRect(Rect::make(100, 100, 0, 0));
    info->setCurrentStampmarkforFontSize("100");
    drag({100, 100}, {{120, 130}});
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(100, 100, 0, 0));
    EXPECT_EQ(fontSize(), 100);

    // A drag on a centre line of an upright mark is ignored.
    place();
    // The target's x equals the centre's x, 100, although it lies 40 points below the centre.
    drag({140, 140}, {{100, 160}});
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), kFrame);
}

TEST_F(MarkViewEditing, TrackpadPinchMovesTheCornerAndWritesNoKeywords)
{
    make(dialog::security::kTintBlockTarget);
    place();
    info->setCurrentStampmarkforFontSize("100");
    // A pinch of 1 stands for deltaZ 100: the corner moves 10 points out.
    view->magnifyWithEvent(100);
    // The corner goes from (40, 20) to (50, 30) from the centre, so the full diagonals are those
    // of 100 x 60 and 80 x 40. The ratio is about 1.304 and the width becomes about 104.3.
    const double r = std::sqrt(100.0 * 100 + 60 * 60) / std::sqrt(80.0 * 80 + 40 * 40);
    const Rect f = info->getCurrentStampmarkforFrameRect();
    EXPECT_NEAR(f.size.width, 80 * r, 1e-3);
    // Half of the 24.3 points gained is added to 100, and 112.15 is cut to 112.
    EXPECT_EQ(fontSize(), static_cast<int>(100 + (80 * static_cast<float>(r) - 80) / 2));
    EXPECT_TRUE(settings.written.empty());
    EXPECT_FALSE(view->isTracking());
}

}  // namespace
