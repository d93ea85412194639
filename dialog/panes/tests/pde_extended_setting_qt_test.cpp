// The tab view with the extended settings pane over the Qt views on the
// offscreen platform: dragging an offset slider stores snapped tenths and
// writes the box, typing into the box stores tenths and keeps the text.
// One reviewed screenshot per layout (and of the basic pane of three
// models) is pinned in screenshots/; after a reviewed change, rerun with
// VORNA_UPDATE_GOLDEN=1 to write them anew.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_extended_setting.h"
#include "model_fixture.h"
#include "shown_tab_view.h"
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
    ShownTabView shown(*model, dialog_test::kReferenceModel);
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", paneButton<PDEExtendedSetting>(shown))));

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
}

TEST(ExtendedPaneQt, EachLayoutLooksAsReviewed)
{
    struct Case {
        int32_t sample;
        int16_t extensionUI;  // -1: the sample as it is
        const char* layout;
    };
    const Case cases[] = {
        {179, -1, "PDEExtendedSetting01"}, {178, -1, "PDEExtendedSetting02"}, {167, -1, "PDEExtendedSetting03"},
        {169, -1, "PDEExtendedSetting04"}, {167, 2, "PDEExtendedSetting05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        dialog_test::ModelHarness harness;
        std::string ppd = dialog_test::samplePpd(c.sample);
        if (c.extensionUI >= 0) {
            constexpr int32_t kVariant = 5167;
            dialog_test::writeModelVariant(harness.root(), c.sample, kVariant,
                                           {{"ExtensionUINo", Value(c.extensionUI)}});
            ppd = dialog_test::withModelNumber(ppd, kVariant);
        }
        const auto model = harness.createFor(ppd);
        ASSERT_NE(model, nullptr);
        ShownTabView shown(*model, c.sample);
        ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", paneButton<PDEExtendedSetting>(shown))));
        ASSERT_NE(ui_qt_testing::findView("Main", c.layout), nullptr);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned(c.layout)), "");
    }
}

TEST(BasicPaneQt, LooksAsReviewed)
{
    struct Case {
        int32_t sample;
        const char* picture;
    };
    // A finisher with six trays; an overseas model on Letter; an S04 model.
    for (const Case c :
         {Case{179, "PDEBasicSetting"}, Case{189, "PDEBasicSetting189"}, Case{384, "PDEBasicSetting384"}}) {
        SCOPED_TRACE(c.sample);
        dialog_test::ModelHarness harness;
        const auto model = harness.createModel(c.sample);
        ASSERT_NE(model, nullptr);
        ShownTabView shown(*model, c.sample);
        ASSERT_NE(ui_qt_testing::findView("Main", "PDEBasicSetting"), nullptr);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned(c.picture)), "");
    }
}

}  // namespace
}  // namespace dialog::panes
