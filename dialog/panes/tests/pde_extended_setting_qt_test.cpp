// The tab view with the extended settings pane over the Qt views on the
// offscreen platform: dragging an offset slider stores snapped tenths and
// writes the box, typing into the box stores tenths and keeps the text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "model_fixture.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;
namespace ui = platform::ui;

TEST(ExtendedPaneQt, DraggingAndTypingAnOffset)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(5113, {{"DecimalPointSupport", Value(1)}});
    ASSERT_NE(model, nullptr);
    model::PDEPrefAccess store(2, "Model", "Queue", dialog_test::kReferenceModel);
    shell::PDEBase hub(*model, store);
    ui::ViewFactory& views = ui_qt_testing::application().views();
    auto tabView = standardTabViews(views)(hub);
    ASSERT_NE(tabView, nullptr);
    test_support::ListenerSpy spy;
    auto window = views.window("Main", ui::WindowKind::Normal, spy);
    window->setContent(ui::column({tabView->getView()}));
    window->show();
    ui_qt_testing::settle();

    ui::Element* slider = ui_qt_testing::findView("Main", "TopOffsetSlider");
    ui::Element* box = ui_qt_testing::findView("Main", "TopOffsetText");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(ui_qt_testing::dragSlider(*slider, 17));
    // Whatever pixel the handle lands on near 17, half millimetres snap to 15.
    EXPECT_EQ(model->choiceFromKeyword("KlxpageFTopOffset"), "15");
    EXPECT_EQ(dynamic_cast<ui::TextField&>(*box).text(), "1.5");

    ASSERT_TRUE(ui_qt_testing::typeText(*box, "2.5", false));
    EXPECT_EQ(model->choiceFromKeyword("KlxpageFTopOffset"), "25");
    EXPECT_EQ(dynamic_cast<ui::TextField&>(*box).text(), "2.5");
    window->hide();
    ui_qt_testing::settle();
    window.reset();
    tabView.reset();
}

}  // namespace
}  // namespace dialog::panes
