// The colour pane over the Qt views on the offscreen platform: the colour
// adjustment and the photo enhancement of the reference model and the
// graphics mode of a monochrome model, each pinned as a reviewed screenshot
// in screenshots/ (rerun with VORNA_UPDATE_GOLDEN=1 after a reviewed change).

#include <gtest/gtest.h>

#include <string>

#include "dialog/panes/pde_color_view.h"
#include "model_fixture.h"
#include "qwd_standin/stage_qwd_standin.h"
#include "shown_tab_view.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::panes {
namespace {

TEST(ColourPaneQt, EachSubPaneLooksAsReviewed)
{
    struct Case {
        int32_t sample;
        const char* correction;
        const char* subPane;
        const char* screenshot;
    };
    const Case cases[] = {
        {dialog_test::kReferenceModel, "1", "PDEColorAdjustment", "PDEColorView179"},
        {dialog_test::kReferenceModel, "2", "PDELumafix", "PDELumafix179"},
        {178, nullptr, "PDEGraphicsMode", "PDEGraphicsMode178"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenshot);
        dialog_test::ModelHarness harness;
        // The photo library stand-in corrects the sample to its inverse: a
        // gradient (160 x 120 on the reference model) beside the data.
        qwd_standin::stageStandin(harness.root(), "qwd_standin", "2.0");
        std::string sample;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                sample += {static_cast<char>(x * 255 / 159), static_cast<char>(y * 255 / 119), static_cast<char>(128)};
            }
        }
        harness.root().writeFile("/Library/Printers/VORNA/QWD/QWD2003.framework/Resources/QWDPreview.png", sample);
        const auto model = harness.createModel(c.sample);
        ASSERT_NE(model, nullptr);
        if (c.correction != nullptr) {
            model->setObjectForDataDict("1", "KlxpageColorMode");
            model->setObjectForDataDict(c.correction, "KlxpageColorCorrection");
        }
        ShownTabView shown(*model, c.sample);
        ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Main", paneButton<PDEColorView>(shown))));
        ASSERT_NE(ui_qt_testing::findView("Main", c.subPane), nullptr);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.window, pinned(c.screenshot)), "");
    }
}

}  // namespace
}  // namespace dialog::panes
