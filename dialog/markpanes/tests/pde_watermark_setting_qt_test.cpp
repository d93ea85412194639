// The first-generation stamp pane on Qt's offscreen platform: adding,
// renaming and deleting user stamps through the real widgets, and the pane
// pinned as pictures on a colour and a mono model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/os_version.h"
#include "dialog/markpanes/pde_watermark_setting.h"
#include "dialog/model/mark_models.h"
#include "mark_pane_qt_fixture.h"
#include "model_fixture.h"
#include "platform/ui/layout.h"
#include "test_support/scoped_env.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::markpanes {
namespace {

namespace ui = platform::ui;
using ui_qt_testing::application;

// Each check reads the stamp info after a widget has been used, so it covers the whole way from
// the widget through the pane to the model. The picture comes last and shows the state the edits
// leave behind.
TEST(StampPaneQt, UserStampsAreAddedRenamedAndDeletedThroughTheWidgets)
{
    struct Case {
        int32_t id;
        const char* picture;
    };
    for (const Case c : {Case{165, "PDEWatermarkSetting-colour.png"}, Case{186, "PDEWatermarkSetting-mono.png"}}) {
        SCOPED_TRACE(c.id);
        test_support::ScopedEnv user("VORNA_CONSOLE_USER", "tester");
        dialog_test::ModelHarness harness;
        // The version is set and the cache dropped before the model is created, so the model and
        // pane are built under 10.6.8 and not under a value left by an earlier test.
        harness.root().setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
        const auto model = harness.createModel(c.id);
        ASSERT_NE(model, nullptr);
        // Turning the switch on in the model before the pane exists lets the widgets start
        // enabled, so no click on the switch is needed.
        model->requestNewChoice("1", "KlxpageStampMarkSwitch");
        QtHost host(*model, c.id, {{"PDEWatermarkSetting", watermarkSettingLayout()}});
        model::PDEStampMarkInfo* info = host.hub.getStampMarkInfo();
        ASSERT_NE(info, nullptr);
        info->setOverseasFlag(false);
        info->setPaperRect({});
        info->set72dpiPaperRect(platform::gfx::Rect::make(0, 0, 595, 842));
        info->setEncoding(4);
        info->createStampInfo(host.modelChoices.allChoices("KlxpageStampMarkNo").value_or(std::vector<std::string>{}),
                              nullptr, true);
        PDEWatermarkSetting pane(host);
        host.pane = &pane;
        ASSERT_NE(pane.getView(), nullptr);
        auto window = application().views().window("Stamp", ui::WindowKind::Normal, host);
        window->setContent(ui::column({ui::LayoutItem(*pane.getView())}));
        window->show();
        ui_qt_testing::settle();
        const auto view = [](const char* name) { return ui_qt_testing::findView("Stamp", name); };

        // The first click makes stamp 31, "user_stamp"; the second makes 32, "user_stamp_1", which
        // becomes the current one that the edits below change.
        ASSERT_TRUE(ui_qt_testing::click(*view("AddButton")));
        ASSERT_TRUE(ui_qt_testing::click(*view("AddButton")));
        EXPECT_EQ(info->getCurrentStampmarkNo(), "32");
        EXPECT_EQ(info->getCurrentStampmarkforStampName(), "user_stamp_1");

        // The edit ends when the focus moves on to the stamp's text (Return
        // would press the window's default control).
        ASSERT_TRUE(ui_qt_testing::typeText(*view("UserStampName"), "Memo", false));
        ASSERT_TRUE(ui_qt_testing::typeText(*view("TextStamp"), "Hello", false));
        EXPECT_EQ(info->getCurrentStampmarkforTextStamp(), "Hello");
        EXPECT_EQ(info->getCurrentStampmarkforStampName(), "Memo");
        // Rows count from zero, so row 1 is stamp 32; the list must show the new name as well as
        // the stamp info.
        EXPECT_EQ(pane.cellValue("value", 1), "Memo");

        // Cancel keeps the stamp; OK deletes it and the one before follows.
        harness.alerts().answers = {0, 1};
        ASSERT_TRUE(ui_qt_testing::click(*view("DelButton")));
        EXPECT_EQ(info->getCurrentStampmarkNo(), "32");
        ASSERT_TRUE(ui_qt_testing::click(*view("DelButton")));
        EXPECT_EQ(info->getCurrentStampmarkNo(), "31");
        // The cancelled click asks too, so the alert number appears twice although one stamp was
        // deleted.
        EXPECT_EQ(harness.alerts().numbers(), (std::vector<int32_t>{8101, 8101}));
        ui_qt_testing::settle();
        // An empty result means the picture matches; otherwise the returned text shows up in the
        // failure. Settling first lets the pending repaint finish.
        EXPECT_EQ(
            ui_qt_testing::compareScreenshot(*window, std::string(VORNA_MARKPANES_TESTS) + "/screenshots/" + c.picture),
            "");
        window->hide();
        // Drops the version this case set, so the next case or test reads its own.
        kernova::resetOSVersionCache();
    }
}

}  // namespace
}  // namespace dialog::markpanes
