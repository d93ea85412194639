// The preview container with its first-generation mark views in a Qt
// window (offscreen): on the stamp page the text view's canvas stands in
// for the card (a reviewed screenshot is pinned in screenshots/) and a drag
// with the mouse moves the mark; off it the card is back and the canvas
// takes no input.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "container_fixture.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "platform/ui/layout.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace ui = platform::ui;
using platform::gfx::Rect;

class ContainerMarkViewsQt : public ::testing::Test {
protected:
    ~ContainerMarkViewsQt() override
    {
        window->hide();
        ui_qt_testing::settle();
    }
    // Shows the container after an update; its picture matches the pinned
    // one of that name.
    void showAndCompare(const std::string& pinned)
    {
        window->setContent(ui::column({fixture.container().getView()}));
        fixture.container().update();
        window->show();
        ui_qt_testing::settle();
        EXPECT_EQ(
            ui_qt_testing::compareScreenshot(*window, std::string(VORNA_SECURITY_TESTS) + "/screenshots/" + pinned),
            "");
    }
    // Drags the canvas from the point by (10, 6) on screen; whether it
    // took the drag.
    bool dragBy10And6(std::string_view canvas, platform::gfx::Point from)
    {
        ui::Element* view = ui_qt_testing::findView("Preview", canvas);
        return view != nullptr && ui_qt_testing::dragPointer(*view, {from, {from.x + 10, from.y + 6}});
    }

    ui::ViewFactory& views = ui_qt_testing::application().views();
    test_support::ListenerSpy spy;
    // The window outlives the views it shows.
    std::unique_ptr<ui::Window> window = views.window("Preview", ui::WindowKind::Normal, spy);
    container_test::StampContainer fixture{views, ui_qt_testing::application().loop()};
};

TEST_F(ContainerMarkViewsQt, OnTheStampPageADragOnTheTextViewMovesTheMark)
{
    ASSERT_NE(fixture.hub, nullptr);
    // The user's text on the paper in place of the card (reviewed picture).
    showAndCompare("first-generation-text-stamp.png");
    const Rect before = fixture.stamps.getCurrentStampmarkforStampRect();
    const platform::gfx::Point centre{before.origin.x + before.size.width / 2,
                                      before.origin.y + before.size.height / 2};
    ASSERT_TRUE(dragBy10And6("MarkTextView", centre));
    const Rect after = fixture.stamps.getCurrentStampmarkforStampRect();
    EXPECT_NEAR(after.origin.x + after.size.width / 2, centre.x + 10, 1);
    EXPECT_NEAR(after.origin.y + after.size.height / 2, centre.y + 6, 1);

    // On the basic tab the card shows and the mark views take nothing.
    fixture.hub->setObjectForDataDict("0", "KlxpageMenuSelect");
    fixture.container().update();
    ui_qt_testing::settle();
    EXPECT_FALSE(dragBy10And6("MarkTextView", centre));
}

TEST_F(ContainerMarkViewsQt, APictureStampStandsUprightAndFollowsTheMouse)
{
    ASSERT_NE(fixture.hub, nullptr);
    // A 40 x 20 picture, blue over red, so that a picture upside down shows.
    const std::filesystem::path picture =
        fixture.harness.root().path("/Users/tester/Library/Preferences/VORNALaser/Stampmarks/mine.png");
    std::filesystem::create_directories(picture.parent_path());
    std::vector<uint8_t> px(40 * 20 * 4, 255);
    for (size_t i = 0; i < 40 * 20; ++i) {
        const bool top = i < 40 * 10;
        px[i * 4 + 0] = top ? 0 : 255;
        px[i * 4 + 1] = 0;
        px[i * 4 + 2] = top ? 255 : 0;
    }
    ASSERT_TRUE(platform::gfx::writePNGFile(picture.string(), px.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    fixture.stamps.setCurrentStampmarkforStampType("5");
    fixture.stamps.setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(picture.string()));
    fixture.hub->setObjectForDataDict("5", "KlxpageStampType");
    showAndCompare("first-generation-picture-stamp.png");

    // The picture view is not flipped: its centre lies that far from the
    // canvas's foot.
    const Rect before = fixture.stamps.getCurrentStampmarkforStampRect();
    ASSERT_GT(before.size.width, 0);
    const double height = dialog::preview::PDEPreview::kFrame.height;
    ASSERT_TRUE(dragBy10And6("MarkImageView", {before.origin.x + before.size.width / 2,
                                               height - (before.origin.y + before.size.height / 2)}));
    const Rect after = fixture.stamps.getCurrentStampmarkforStampRect();
    EXPECT_NEAR(after.origin.x, before.origin.x + 10, 1);
    EXPECT_NEAR(after.origin.y, before.origin.y - 6, 1) << "down on screen is down the page";
}

}  // namespace
