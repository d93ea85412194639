// The canvas view on Qt's offscreen platform: the listener paints in the
// canvas's flipped space, the left button's press, drags and release reach
// it in canvas points with the pointer grabbed meanwhile, trackpad gestures
// arrive counter-clockwise positive, the pointer's coming and going are
// reported, and the cursor takes the asked shape.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt_stage.h"

namespace platform::ui::qt {
namespace {

// Turns each pointer, gesture and crossing call on the listener into one line of text, then drives
// a canvas and compares the lines with what is expected. A single test goes through painting, a
// drag, gestures, enter and leave, cursor shapes and a repaint request. These steps share one log:
// its lines are cleared before the later input steps, so that a comparison sees just its own
// calls, while the draw count runs on from start to end.
class CanvasLog : public CanvasView::Listener {
public:
    void draw(gfx::Context& context) override
    {
        // A red square at the top-left corner of the flipped space.
        context.setFillColor({1, 0, 0, 1});
        context.fillRect(gfx::Rect::make(0, 0, 10, 10));
        ++draws;
    }
    void pointerPressed(gfx::Point p, Modifiers m) override { add("press", p, m); }
    void pointerDragged(gfx::Point p, Modifiers m) override { add("drag", p, m); }
    void pointerReleased(gfx::Point p, Modifiers m) override { add("release", p, m); }
    void rotated(double degrees, Modifiers m) override
    {
        // The number is written with six decimals, so a turn of 10 degrees reads "10.000000".
        lines.push_back("rotate " + std::to_string(degrees) + " " + modifiersText(m));
    }
    void magnified(double step) override { lines.push_back("magnify " + std::to_string(step)); }
    void gestureEnded() override { lines.push_back("end"); }
    void pointerEntered() override { lines.push_back("enter"); }
    void pointerExited() override { lines.push_back("leave"); }

    void add(const std::string& what, gfx::Point p, Modifiers m)
    {
        // The casts cut coordinates to whole numbers, so 20.7 would be logged as 20.
        lines.push_back(what + " " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)) + (m.none() ? "" : " " + modifiersText(m)));
    }
    std::vector<std::string> lines;
    int draws = 0;
};

TEST(QtCanvas, PaintsFlippedAndReportsThePointer)
{
    QtStage s;
    // Declared before the canvas, so the listener is destroyed after it.
    CanvasLog log;
    auto canvas = s.views.canvasView("Canvas", log);
    canvas->setSize(120, 80);
    s.show({canvas});
    QWidget* w = widgetOf(canvas.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(120, 80));
    EXPECT_GT(log.draws, 0);
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(255, 0, 0));
    // On a canvas 80 high, a square drawn in unflipped space would fill rows 70 to 79, and this
    // pixel would be red.
    EXPECT_NE(shot.pixelColor(2, 70), QColor(255, 0, 0));

    ASSERT_TRUE(ui_qt_testing::dragPointer(*canvas, {{20, 30}, {25, 33}, {40, 50}}, Modifier::Shift));
    // Three points give four lines: the first is the press, the other two are drags, and the
    // release repeats the last.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"press 20,30 Shift", "drag 25,33 Shift", "drag 40,50 Shift",
                                                   "release 40,50 Shift"}));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    log.lines.clear();
    ASSERT_TRUE(ui_qt_testing::rotateGesture(*canvas, 10, Modifier::Alt));
    ASSERT_TRUE(ui_qt_testing::zoomGesture(*canvas, 0.25));
    ASSERT_TRUE(ui_qt_testing::endGesture(*canvas));
    // The angle changes sign on its way, 10 arriving as -10, while the zoom step arrives as given.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"rotate -10.000000 Alt", "magnify 0.250000", "end"}));

    log.lines.clear();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"enter", "leave"}));

    const struct {
        CanvasCursor cursor;
        Qt::CursorShape shape;
    } cursors[] = {{CanvasCursor::Crosshair, Qt::CrossCursor},
                   {CanvasCursor::ClosedHand, Qt::ClosedHandCursor},
                   {CanvasCursor::PointingHand, Qt::PointingHandCursor},
                   {CanvasCursor::Arrow, Qt::ArrowCursor}};
    // The arrow comes last, so it is checked as a change back from another shape and not as a
    // starting state.
    for (const auto& c : cursors) {
        canvas->setCursor(c.cursor);
        EXPECT_EQ(ui_qt_testing::cursorShape(*canvas), static_cast<int>(c.shape));
    }
    // Taken here because earlier steps, such as the grab, draw too; the check asks for growth
    // since this point and not for an exact count.
    const int before = log.draws;
    canvas->setNeedsDisplay();
    ui_qt_testing::settle();
    EXPECT_GT(log.draws, before);
}

}  // namespace
}  // namespace platform::ui::qt
