// The first-generation trust-mark pane on Qt's offscreen platform: the
// switch through the real widgets, and the pane pinned as pictures on a
// colour and a mono model.

#include <gtest/gtest.h>

#include <string>

#include "dialog/markpanes/pde_tint_block_function.h"
#include "mark_pane_qt_fixture.h"
#include "model_fixture.h"
#include "platform/ui/layout.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::markpanes {
namespace {

namespace ui = platform::ui;
using ui_qt_testing::application;

// Builds the pane for each model inside a real window, clicks the switch in it, checks the setting
// and compares the window with a stored picture. The model is prepared before the pane is built,
// and events are settled before the click and again before the picture is taken, so that neither
// meets a half-drawn window.
TEST(TintBlockPaneQt, TheSwitchWorksThroughTheWidgetsAndThePaneMatchesItsPictures)
{
    struct Case {
        int32_t id;
        const char* picture;
    };
    for (const Case c : {Case{165, "PDETintBlockFunction-colour.png"}, Case{196, "PDETintBlockFunction-mono.png"}}) {
        SCOPED_TRACE(c.id);
        dialog_test::ModelHarness harness;
        const auto model = harness.createModel(c.id);
        ASSERT_NE(model, nullptr);
        // Starting from off makes the single click below switch the mark on, which is the state
        // the pictures show.
        model->requestNewChoice("0", "KlxpageTrustMarkSwitch");
        model->setObjectForDataDict("1", "KlxpageColorMode");
        QtHost host(*model, c.id, {{"PDETintBlockFunction", tintBlockFunctionLayout()}});
        PDETintBlockFunction pane(host, [](int32_t, const std::string&) { return std::string("English"); });
        // The host needs the finished pane, so the pointer is set after construction and before
        // the window uses the host as its listener.
        host.pane = &pane;
        ASSERT_NE(pane.getView(), nullptr);
        auto window = application().views().window("TintBlock", ui::WindowKind::Normal, host);
        window->setContent(ui::column({ui::LayoutItem(*pane.getView())}));
        window->show();
        ui_qt_testing::settle();

        ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("TintBlock", "TintBlockMode")));
        ui_qt_testing::settle();
        EXPECT_EQ(model->choiceFromKeyword("KlxpageTrustMarkSwitch"), "1");
        // An empty string means the pictures match; any other text appears in the failure message.
        EXPECT_EQ(
            ui_qt_testing::compareScreenshot(*window, std::string(VORNA_MARKPANES_TESTS) + "/screenshots/" + c.picture),
            "");
        window->hide();
    }
}

}  // namespace
}  // namespace dialog::markpanes
