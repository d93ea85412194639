// The preview container with its first-generation mark views in a Qt
// window (offscreen): on the stamp page the text view's canvas stands in
// for the card (a reviewed screenshot is pinned in screenshots/) and a drag
// with the mouse moves the mark; off it the card is back and the canvas
// takes no input.

#include <gtest/gtest.h>

#include <string>

#include "container_fixture.h"
#include "platform/ui/layout.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace ui = platform::ui;
using platform::gfx::Rect;

TEST(ContainerMarkViewsQt, OnTheStampPageADragOnTheTextViewMovesTheMark)
{
    ui::ViewFactory& views = ui_qt_testing::application().views();
    test_support::ListenerSpy spy;
    // The window outlives the views it shows.
    const auto window = views.window("Preview", ui::WindowKind::Normal, spy);
    container_test::StampContainer fixture(views, ui_qt_testing::application().loop());
    ASSERT_NE(fixture.hub, nullptr);
    window->setContent(ui::column({fixture.container().getView()}));
    fixture.container().update();
    window->show();
    ui_qt_testing::settle();

    // The user's text on the paper in place of the card (reviewed picture).
    EXPECT_EQ(ui_qt_testing::compareScreenshot(
                  *window, std::string(VORNA_SECURITY_TESTS "/screenshots/first-generation-text-stamp.png")),
              "");
    ui::Element* canvas = ui_qt_testing::findView("Preview", "MarkTextView");
    ASSERT_NE(canvas, nullptr);
    const Rect before = fixture.stamps.getCurrentStampmarkforStampRect();
    const platform::gfx::Point centre{before.origin.x + before.size.width / 2,
                                      before.origin.y + before.size.height / 2};
    ASSERT_TRUE(ui_qt_testing::dragPointer(*canvas, {centre, {centre.x + 10, centre.y + 6}}));
    const Rect after = fixture.stamps.getCurrentStampmarkforStampRect();
    EXPECT_NEAR(after.origin.x + after.size.width / 2, centre.x + 10, 1);
    EXPECT_NEAR(after.origin.y + after.size.height / 2, centre.y + 6, 1);

    // On the basic tab the card shows and the mark views take nothing.
    fixture.hub->setObjectForDataDict("0", "KlxpageMenuSelect");
    fixture.container().update();
    ui_qt_testing::settle();
    EXPECT_FALSE(ui_qt_testing::dragPointer(*canvas, {centre, {centre.x + 10, centre.y}}));
    window->hide();
    ui_qt_testing::settle();
}

}  // namespace
