// The tiling mark view on its Qt canvas (offscreen): pointer drags and
// trackpad gestures sent to the widget edit the mark as on the view, the
// pointer takes the edit's shape, and the canvas paints the mark.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

#include "dialog/security/mark_canvas.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "mark_view_fixture.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/ui/layout.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using dialog::security::MarkCanvas;
using dialog::security::MarkControl;
using mark_view_test::MarkViewTest;
using platform::gfx::Point;
using platform::gfx::Rect;
namespace ui = platform::ui;

// Qt's cursor shapes.
constexpr int kArrowCursor = 0;

// Shows one mark view on a MarkCanvas in a real window, so that tests send Qt events to the widget
// and read the result back from the model and the settings. The constructor leaves a painted
// canvas behind, and frame and centre hold the mark's place before any edit; tests compare against
// them.
class MarkCanvasQt : public MarkViewTest {
protected:
    MarkCanvasQt()
    {
        // These choices and the density are in place before the view updates and the canvas
        // refreshes, so the first painting already shows the mark under them.
        settings.choices["KlxpageMenuSelect"] = "192";
        settings.choices["KlxpageStampMarkSwitch"] = "1";
        info->setCurrentStampmarkforDensity("5");
        window = views.window("Marks", ui::WindowKind::Normal, spy);
        canvas = std::make_unique<MarkCanvas>(views, *view);
        view->update();
        canvas->refresh();
        window->setContent(ui::column({canvas->canvas()}));
        window->show();
        // The frame is read only after the painting has run, because a painting can refit the text
        // and place the handles. Pointer positions worked out from an earlier frame could miss the
        // mark.
        ui_qt_testing::settle();
        frame = info->getCurrentStampmarkforFrameRect();
        centre = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    }
    // Pending events run here, while the window and the canvas still exist; the members go only
    // after this body.
    ~MarkCanvasQt() override { ui_qt_testing::settle(); }

    // A missing angle reads as 999, which no test expects, so it cannot pass for a real one.
    int angle() { return std::stoi(info->getCurrentStampmarkforAngle().value_or("999")); }
    // A point 60 from the centre in a direction clockwise from the right.
    Point around(double degrees) const
    {
        // y grows downwards on the canvas, so growing degrees run clockwise on screen: 0 is right
        // of the centre, 90 below it and -90 above it. Rounding keeps the pointer on whole
        // positions, at the cost of a fraction of a degree.
        const double r = degrees * std::numbers::pi / 180;
        return {std::round(centre.x + 60 * std::cos(r)), std::round(centre.y + 60 * std::sin(r))};
    }
    Point rotationKnob() const
    {
        // A point a little inside the knob's rectangle. It must be asked for anew after each
        // repaint, as the painting decides where the knob is.
        const Rect r = view->circleRect();
        return {r.origin.x + 4, r.origin.y + 4};
    }

    ui::ViewFactory& views = ui_qt_testing::application().views();
    // Declared before the window that was made with it, so it is destroyed after the window. The
    // canvas comes later still and therefore goes first.
    test_support::ListenerSpy spy;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<MarkCanvas> canvas;
    Rect frame;
    Point centre;
};

TEST_F(MarkCanvasQt, DraggingInsideMovesTheMark)
{
    // The pointer goes down at the centre, away from the corner and the knob, so the drag is a
    // move: the frame's origin must shift by the same 10 and 5.
    ASSERT_TRUE(ui_qt_testing::dragPointer(canvas->canvas(), {centre, {centre.x + 10, centre.y + 5}}));
    const Rect moved = info->getCurrentStampmarkforFrameRect();
    EXPECT_NEAR(moved.origin.x, frame.origin.x + 10, 0.5);
    EXPECT_NEAR(moved.origin.y, frame.origin.y + 5, 0.5);
    EXPECT_EQ(ui_qt_testing::cursorShape(canvas->canvas()), kArrowCursor);
}

TEST_F(MarkCanvasQt, TheRotationKnobTurnsTheMarkClockwiseOnScreen)
{
    // The painting placed the rotation knob above the centre.
    const Point knob = rotationKnob();
    // Both checks stop the test on failure, since the drag below makes sense only from a knob
    // straight above the centre.
    ASSERT_NEAR(knob.x, centre.x, 1);
    ASSERT_LT(knob.y, centre.y);
    // The knob starts at direction -90, so passing -45 and ending at 0 is a quarter turn
    // clockwise, hence 90. The angle also reaches the settings as text.
    ASSERT_TRUE(ui_qt_testing::dragPointer(canvas->canvas(), {knob, around(-45), around(0)}));
    EXPECT_EQ(angle(), 90);
    EXPECT_EQ(settings.choices["KlxpageStampRotateAngle"], "90");

    // Alt, the original's Option, gives steps of 15 degrees.
    info->setCurrentStampmarkforAngle("0");
    // Changing the model's angle does not by itself move the knob. The canvas is painted again at
    // 0 degrees first, or the second drag could start where the knob no longer is.
    canvas->canvas().setNeedsDisplay();
    ui_qt_testing::settle();
    // From -90 to -80 is a turn of about 10 degrees, and the nearest multiple of 15 is 15, not 0.
    ASSERT_TRUE(ui_qt_testing::dragPointer(canvas->canvas(), {rotationKnob(), around(-80)}, ui::Modifier::Alt));
    EXPECT_EQ(angle(), 15);
}

TEST_F(MarkCanvasQt, TrackpadTurnsAndPinchesEditTheMark)
{
    // Starting at 175 lets the same 10 degrees test both cases: one way stays in range at 165, the
    // other crosses the half turn.
    info->setCurrentStampmarkforAngle("175");
    // Qt's degrees count clockwise: -10 is a counter-clockwise turn.
    ASSERT_TRUE(ui_qt_testing::rotateGesture(canvas->canvas(), -10));
    EXPECT_EQ(angle(), 165);
    info->setCurrentStampmarkforAngle("175");
    ASSERT_TRUE(ui_qt_testing::rotateGesture(canvas->canvas(), 10));
    // 175 + 10 = 185 lies beyond 180 and is kept as 185 - 360 = -175.
    EXPECT_EQ(angle(), -175);

    info->setCurrentStampmarkforAngle("0");
    const float size = fontSize();
    // The value is a change of scale, not a factor: 0.5 enlarges the mark rather than halving it,
    // and the text grows along with the frame.
    ASSERT_TRUE(ui_qt_testing::zoomGesture(canvas->canvas(), 0.5));
    EXPECT_GT(info->getCurrentStampmarkforFrameRect().size.width, frame.size.width);
    EXPECT_GT(fontSize(), size);
    ASSERT_TRUE(ui_qt_testing::endGesture(canvas->canvas()));
}

TEST_F(MarkCanvasQt, ResizingAPlacedStampUpdatesThePaneFields)
{
    // The fields have to exist before the drag, so that the painting after it finds them to fill.
    auto& sizeText = settings.add(MarkControl::StampMarkSizeText);
    auto& originStep = settings.add(MarkControl::StampMarkOriginXStep);
    const Point corner{frame.origin.x + frame.size.width, frame.origin.y + frame.size.height};
    // The lower right corner is pulled outwards in two moves, so the resize also has to carry on
    // from an intermediate position.
    ASSERT_TRUE(ui_qt_testing::dragPointer(canvas->canvas(),
                                           {corner, {corner.x + 10, corner.y + 5}, {corner.x + 20, corner.y + 10}}));
    EXPECT_GT(info->getCurrentStampmarkforFrameRect().size.width, frame.size.width);
    // The next painting refits the text and shows the placement in the
    // pane's fields.
    ui_qt_testing::settle();
    // The fields show the placement relative to the paper's centre, not the frame on the canvas,
    // and drop the fraction: a width of 83.7 would read "83".
    const Rect placed = info->getCurrentStampmarkforPaperCenterFrameRect();
    EXPECT_EQ(sizeText.text, std::to_string(static_cast<int>(placed.size.width)));
    EXPECT_EQ(originStep.text, std::to_string(static_cast<int>(placed.origin.x)));
    // The refitted font size is stored under this keyword for a stamp too. Looking up an absent
    // keyword yields an empty text, so the check fails if nothing was stored.
    EXPECT_FALSE(settings.choices["KlxpageTrustMarkTextFontSize"].empty());
}

// The reviewed pictures of the canvas: a text stamp upright and turned, a
// whole-page stamp, a tiled trust mark and a picture stamp turned a quarter,
// whose picture drawn by the interpreter from a PDF page of the same
// colours looks the same (regenerate with VORNA_UPDATE_GOLDEN=1).
TEST_F(MarkCanvasQt, PinnedPictures)
{
    // The page drawer is a process-wide setting. The destructor takes it back even when an
    // assertion leaves the test early, so later tests do not inherit it.
    struct RegisteredDrawer {
        RegisteredDrawer() { filter::jobrun::registerSheetPageDrawer(); }
        ~RegisteredDrawer() { platform::gfx::setPDFPageDrawer(nullptr); }
    } drawer;
    const std::filesystem::path pdf = root.dir() / "picture.pdf";
    // The page is 40 by 20 with a red left half and a blue right half, the same picture as the
    // pixels below.
    pdf_files::onePage("1 0 0 rg 0 0 20 20 re f 0 0 1 rg 20 0 20 20 re f", "0 0 40 20").write(pdf);
    const std::filesystem::path png = root.dir() / "picture.png";
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Columns 0 to 19 are red and 20 to 39 blue. Alpha is 255 throughout, so premultiplied
            // and plain values are equal.
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(x < 20 ? 255 : 0), 0, static_cast<uint8_t>(x < 20 ? 0 : 255), 255});
        }
    }
    // A row is 40 pixels of 4 bytes, hence 160.
    ASSERT_TRUE(platform::gfx::writePNGFile(png.string(), pixels.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    const struct {
        const char* picture;
        std::function<void()> set;
    } cases[] = {
        {"text-stamp-0.png", [&] { info->setCurrentStampmarkforAngle("0"); }},
        {"text-stamp-30.png", [&] { info->setCurrentStampmarkforAngle("30"); }},
        {"whole-page-stamp.png",
         [&] {
             info->setCurrentStampmarkforTilingType("1");
             info->setCurrentStampmarkforAngle("45");
         }},
        {"tiled-trust-mark.png",
         [&] {
             // Makes the mark anew for the other target, replacing the stamp the loop has just set
             // up; the density therefore has to be set again here.
             make(dialog::security::kTintBlockTarget, "SECRET", 40);
             info->setCurrentStampmarkforTilingType("2");
             info->setCurrentStampmarkforTileSize("1");
             info->setCurrentStampmarkforDensity("5");
             info->setCurrentStampmarkforColor("2");
             settings.choices["KlxpageMenuSelect"] = "64";
             settings.choices["KlxpageTrustMarkSwitch"] = "1";
         }},
        {"picture-stamp-90.png",
         [&] {
             info->setCurrentStampmarkforSecurityType("5");
             info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(png.string()));
             info->setCurrentStampmarkforAngle("90");
         }},
        {"picture-stamp-90.png",
         [&] {
             info->setCurrentStampmarkforSecurityType("4");
             info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(pdf.string()));
             info->setCurrentStampmarkforAngle("90");
         }},
    };
    for (const auto& c : cases) {
        // The index is part of the trace because two cases share one picture file and the name
        // alone would not tell them apart.
        SCOPED_TRACE(std::string(c.picture) + " (case " + std::to_string(&c - cases) + ")");
        make(dialog::security::kStampMarkTarget, "Confidential", 24);
        settings.choices["KlxpageMenuSelect"] = "192";
        info->setCurrentStampmarkforDensity("5");
        // Runs after the common settings, so that a case can override them, and before the canvas
        // is built from the view.
        c.set();
        canvas = std::make_unique<MarkCanvas>(views, *view);
        view->update();
        canvas->refresh();
        window->setContent(ui::column({canvas->canvas()}));
        ui_qt_testing::settle();
        // The comparison answers with text, which a failure prints. A mismatch does not end the
        // loop, so one run reports on all the pictures.
        EXPECT_EQ(
            ui_qt_testing::compareScreenshot(*window, std::string(VORNA_SECURITY_TESTS) + "/screenshots/" + c.picture),
            "");
    }
}

}  // namespace
