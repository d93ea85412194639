// The mark panes in the panel's tab view: the security pane's tabs hold
// the panes of the model's generation.

#include <gtest/gtest.h>

#include <memory>

#include "dialog/markpanes/mark_pane_registry.h"
#include "dialog/model/pref_access.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/pde_base.h"
#include "model_fixture.h"
#include "test_support/recording_views.h"

namespace dialog::markpanes {
namespace {

// Builds the security pane's tab views for three model ids and checks which generation's views get
// created. The first generation must show the stamp list and neither of the two second-generation
// views; the other must show the reverse. The layouts are checked once, apart from any model.
TEST(MarkPaneRegistry, TheSecurityPaneShowsThePanesOfTheModelsGeneration)
{
    struct Case {
        int32_t id;
        bool firstGeneration;
    };
    for (const Case c : {Case{165, true}, Case{186, true}, Case{179, false}}) {
        SCOPED_TRACE(c.id);
        dialog_test::ModelHarness harness;
        const auto model = harness.createModel(c.id);
        ASSERT_NE(model, nullptr);
        // The store opens with the same three modes in each case, so the cases differ only by
        // model.
        model::PDEPrefAccess store(model::kPrefStampMarks | model::kPrefTilingStampMarks | model::kPrefTintBlocks,
                                   model->getModelName(), "Queue", c.id, security::markModels());
        shell::PDEBase hub(*model, store);
        // A fresh recorder per case keeps views made for an earlier model from satisfying the
        // checks.
        test_support::RecordingViews views;
        const auto tabView = markTabViews(views, panes::blankSheetPreviews())(hub);
        ASSERT_NE(tabView, nullptr);
        EXPECT_EQ(views.has("UserStampList"), c.firstGeneration);
        EXPECT_EQ(views.has("PDEWatermarkSetting2"), !c.firstGeneration);
        EXPECT_EQ(views.has("SecurityStringTable"), !c.firstGeneration);
    }
    EXPECT_TRUE(markLayouts().contains("PDEWatermarkSetting"));
    EXPECT_TRUE(markLayouts().contains("PDEWatermarkSetting2"));
    EXPECT_TRUE(markLayouts().contains("PDETabView"));
}

}  // namespace
}  // namespace dialog::markpanes
