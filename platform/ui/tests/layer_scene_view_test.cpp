// The scene repainter: one frame for a pass of changes, frames every 16 ms
// of the platform clock while the scene moves, none once it has settled,
// and a press on the view reaching its listener.

#include "platform/ui/layer_scene_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"

namespace platform::ui {
namespace {

using Lines = std::vector<std::string>;

// A scene that moves until a time of the clock.
class MovingUntil : public LayerSceneView::Source {
public:
    uint64_t until = 0;
    std::vector<SceneItem> sceneAt(uint64_t) override { return {}; }
    bool animatesAt(uint64_t t) const override { return t < until; }
};

class SceneRepainterTest : public ::testing::Test {
protected:
    // The frames painted since the last look.
    size_t frames()
    {
        size_t n = 0;
        for (const std::string& line : views_.takeLines()) {
            n += line == "scene Card: display" ? 1 : 0;
        }
        return n;
    }
    void advance(uint64_t ms)
    {
        clock_.advance(ms);
        loop_.runPending();
    }

    core::SimulatedClock clock_{1000};
    core::ScopedClock scoped_{clock_};
    MainLoop loop_;
    test_support::RecordingViews views_;
    test_support::ListenerSpy spy_;
    std::unique_ptr<LayerSceneView> view_ = views_.layerSceneView("Card", spy_);
    MovingUntil source_;
};

TEST_F(SceneRepainterTest, ManyChangesInOnePassPaintOnceAfterThePass)
{
    SceneRepainter repainter(loop_, *view_, source_);
    views_.clear();
    repainter.changed();
    repainter.changed();
    repainter.changed();
    EXPECT_EQ(frames(), 0u);
    loop_.runPending();
    EXPECT_EQ(frames(), 1u);
    EXPECT_FALSE(repainter.isRunning());
    advance(1000);
    EXPECT_EQ(frames(), 0u);
}

TEST_F(SceneRepainterTest, AMovingScenePaintsEvery16MillisUntilItHasSettled)
{
    SceneRepainter repainter(loop_, *view_, source_);
    source_.until = clock_.nowMillis() + 40;
    views_.clear();
    repainter.changed();
    loop_.runPending();
    EXPECT_EQ(frames(), 1u);
    EXPECT_TRUE(repainter.isRunning());
    // Changes while frames run cost nothing more.
    repainter.changed();
    advance(16);
    advance(16);
    EXPECT_EQ(frames(), 2u);
    EXPECT_TRUE(repainter.isRunning());
    advance(16);  // at 48 the scene has settled: the last frame
    EXPECT_EQ(frames(), 1u);
    EXPECT_FALSE(repainter.isRunning());
    advance(500);
    EXPECT_EQ(frames(), 0u);
    // A later change starts again.
    source_.until = clock_.nowMillis() + 10;
    repainter.changed();
    loop_.runPending();
    advance(16);
    EXPECT_EQ(frames(), 2u);
    EXPECT_FALSE(repainter.isRunning());
}

TEST_F(SceneRepainterTest, ARepainterGoneBeforeItsPassPaintsNothing)
{
    source_.until = clock_.nowMillis() + 1000;
    {
        SceneRepainter repainter(loop_, *view_, source_);
        repainter.changed();
    }
    views_.clear();
    advance(0);
    advance(100);
    EXPECT_EQ(frames(), 0u);
}

TEST_F(SceneRepainterTest, APressReachesTheListenerWithItsPointAndKeys)
{
    view_->setSource(&source_);
    views_.press("Card", {30, 12.5}, Modifier::Shift);
    EXPECT_EQ(spy_.take(), Lines{"pressed Card at 30,13 Shift"});
    EXPECT_EQ(views_.takeLines(), (Lines{"scene Card: source set", "> press Card at 30,12.5 with Shift"}));
}

}  // namespace
}  // namespace platform::ui
