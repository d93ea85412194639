// Placed content of a box on the recording views: what it logs, and that
// the placed views are the box's, so a user reaches them in its window.

#include <gtest/gtest.h>

#include "platform/ui/box_placing.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"

namespace test_support {
namespace {

using Lines = std::vector<std::string>;
using platform::gfx::Rect;
using platform::gfx::Size;

TEST(RecordingPlacing, PlacedViewsAreLoggedWithTheirFramesAndReachable)
{
    RecordingViews views;
    ListenerSpy spy;
    auto window = views.window("Main", ui::WindowKind::Normal, spy, nullptr);
    auto box = views.box("Pages", ui::BoxStyle::Plain);
    auto name = views.label("Name");
    auto ok = views.button("OK", spy);
    window->setContent(ui::column({box}));
    window->show();
    views.clear();

    ui::BoxPlacing* placing = ui::boxPlacing(*box);
    ASSERT_NE(placing, nullptr);
    placing->setPlacedContent(Size{100, 40}, Size{200, 40},
                              {{name.get(), Rect::make(10.5, 20, 60, 14)}, {ok.get(), Rect::make(110, 4, 80, 22)}});
    placing->setScrollX(12.5);
    EXPECT_EQ(views.takeLines(), (Lines{"box Pages: placed 100x40 of 200x40: Name 10.5,20 60x14; OK 110,4 80x22",
                                        "box Pages: scroll 12.5"}));
    views.click("OK");
    EXPECT_EQ(spy.take(), Lines{"pressed OK"});
}

}  // namespace
}  // namespace test_support
