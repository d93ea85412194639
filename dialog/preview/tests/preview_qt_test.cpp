// The preview container's card over the Qt views on the offscreen platform,
// on the simulated clock: painted while it turns and while the booklet
// opens, and closed in the middle of either.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/model/data_manager.h"
#include "dialog/preview/preview_container.h"
#include "model_fixture.h"
#include "platform/core/clock.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::preview {
namespace {

namespace ui = platform::ui;

class PreviewQtTest : public ::testing::Test {
protected:
    PreviewQtTest()
    {
        hub_ = harness_.createModel(dialog_test::kReferenceModel);
        if (!hub_)
            return;
        for (auto [keyword, choice] : {std::pair{"_CurrentSheet", "1"},
                                       {"KlxpageDuplex", "1"},
                                       {"KlxpagePrintHeader", "1"},
                                       {"KlxpageHeaderLeft", "2"},
                                       {"KlxpagePasswordPrint", "1"}})
            hub_->setObjectForDataDict(choice, keyword);
        ui::qt::Application& app = ui_qt_testing::application();
        preview_ = animatedPreviews(app.loop())(app.views(), *hub_, {});
        window_ = app.views().window("Main", ui::WindowKind::Normal, spy_);
        window_->setContent(ui::column({preview_->getView()}));
        window_->show();
        preview_->update();
        advance(5000);
    }
    ~PreviewQtTest() override
    {
        if (window_)
            window_->hide();
        ui_qt_testing::settle();
    }
    void advance(uint64_t ms)
    {
        ui_qt_testing::settle();
        clock_.advance(ms);
        ui_qt_testing::settle();
    }
    PDEPreview& preview() { return static_cast<PDEPreview&>(*preview_); }

    platform::core::SimulatedClock clock_{1000000};
    platform::core::ScopedClock guard_{clock_};
    dialog_test::ModelHarness harness_;
    std::unique_ptr<model::PDEDataManager> hub_;
    test_support::ListenerSpy spy_;
    std::unique_ptr<panes::PDEPreview> preview_;
    std::unique_ptr<ui::Window> window_;
};

TEST_F(PreviewQtTest, ClosingHalfWayThroughATurnIsClean)
{
    ASSERT_NE(hub_, nullptr);
    preview().mouseDown({125, 90}, true);
    advance(300);
    window_->setContent(ui::column({}));
    preview_.reset();
    advance(5000);
}

TEST_F(PreviewQtTest, ClosingWhileTheBookletOpensIsClean)
{
    ASSERT_NE(hub_, nullptr);
    hub_->setObjectForDataDict("1", "KlxpageBookletSwitch");
    preview_->update();
    for (int i = 0; i < 8; ++i)
        advance(100);
    window_->setContent(ui::column({}));
    preview_.reset();
    advance(5000);
}

}  // namespace
}  // namespace dialog::preview
