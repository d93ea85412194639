// The security pane with its sub-panes and the reserved-job pane over the
// Qt views on the offscreen platform: typing a password shows bullets and
// stores the digits; reviewed screenshots are pinned in screenshots/ (rerun
// with VORNA_UPDATE_GOLDEN=1 after a reviewed change).

#include <gtest/gtest.h>

#include <string>

#include "dialog/panes/pde_security_panes.h"
#include "dialog/panes/pde_security_setting.h"
#include "model_fixture.h"
#include "shown_tab_view.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;

// Runs the security and reserved-job panes in a Qt window with real clicks and typing. Each test
// builds a model, stores the choices it needs, shows the tab view and opens the pane through the
// button found by the pane's type. The model is read directly for typed values, because the window
// shows a password only as bullets. Choices are stored before the tab view is built, and a
// screenshot comparison that returns an empty text is a match.
TEST(SecurityPaneQt, TheSecurityPaneOfTheTiledMarkModel)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(dialog_test::kReferenceModel);
    ASSERT_NE(model, nullptr);
    ShownTabView shown(*model, dialog_test::kReferenceModel);
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", paneButton<PDESecuritySetting>(shown))));
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned("PDESecuritySetting179")), "");
}

// The hard disk, the job switch and the job mode are stored before the window is built, so the
// pane opens with the password box ready for typing. The leading zero of "0815" has to survive, so
// the password is kept as text and not as a number.
TEST(SecurityPaneQt, TheReservedJobPane)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(178);
    ASSERT_NE(model, nullptr);
    model->setObjectForDataDict("1", "InstallableHDDUnit");
    model->setObjectForDataDict("1", "KlxpageReserveJobSwitch");
    model->setObjectForDataDict("4", "KlxpageReserveJobMode");
    ShownTabView shown(*model, 178);
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", paneButton<PDEReserveJob>(shown))));
    ASSERT_TRUE(ui_qt_testing::typeText(*ui_qt_testing::findView("Main", "ReserveJobPass"), "0815"));
    EXPECT_EQ(model->choiceFromKeyword("KlxpageReserveJobJobPass"), "0815");
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned("PDEReserveJob178")), "");
}

TEST(SecurityPaneQt, TheConfidentialPrintAndHeaderPanes)
{
    // The reference model without the trust-mark bit that hides
    // confidential print, with a hard disk.
    constexpr int32_t kVariant = 5115;
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(kVariant, {{"TrustMarkSupportMode", Value(0x311)}});
    ASSERT_NE(model, nullptr);
    model->setObjectForDataDict("1", "InstallableHDDUnit");
    ShownTabView shown(*model, dialog_test::kReferenceModel);
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", paneButton<PDESecuritySetting>(shown))));
    // Looked up once and used for both sub-panes, so the tab control has to stay in place while
    // its contents change.
    ui::Element* tabs = ui_qt_testing::findView("Main", "SecurityItemTab");
    ASSERT_NE(tabs, nullptr);

    ASSERT_TRUE(ui_qt_testing::choose(*tabs, "Confidential Print"));
    // Turns the function on before the three boxes are filled in.
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", "PasswordPrint")));
    ASSERT_TRUE(ui_qt_testing::typeText(*ui_qt_testing::findView("Main", "PasswordUserName"), "ann"));
    ASSERT_TRUE(ui_qt_testing::typeText(*ui_qt_testing::findView("Main", "PasswordJobName"), "report"));
    ASSERT_TRUE(ui_qt_testing::typeText(*ui_qt_testing::findView("Main", "PasswordPass"), "0907"));
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePasswordPrint"), "1");
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePasswordJobName"), "report");
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePasswordPass"), "0907");
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned("PDEPasswordFunction")), "");

    ASSERT_TRUE(ui_qt_testing::choose(*tabs, "Header and Footer"));
    // The box HeaderFooterMode stores its state under KlxpagePrintHeader.
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", "HeaderFooterMode")));
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePrintHeader"), "1");
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned("PDEHeaderFooter")), "");
}

}  // namespace
}  // namespace dialog::panes
