// The layer tree flattened into a view's items: where pictures land with
// the view's origin at the top left, perspective from the superlayer's
// sub-layer transform, opacities down the tree, painting order, cross-fades,
// and the scene telling its repainter of every change.

#include "dialog/preview/scene_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fake_pictures.h"
#include "platform/core/clock.h"

namespace dialog::preview {
namespace {

using platform::gfx::Point;
using platform::gfx::Rect;
using platform::ui::SceneItem;
using test_support::onePixel;

constexpr double kPi = 3.141592653589793;

// Maps a point of the item's own bounds to the view. The nine values are a 3 x 3 matrix stored row
// by row for row vectors, so m[6] and m[7] are the shift and m[2] and m[5] the perspective terms.
// Dividing by w matters once those are not zero.
Point apply(const SceneItem& item, double x, double y)
{
    const auto& m = item.transform;
    const double w = m[2] * x + m[5] * y + m[8];
    return {(m[0] * x + m[3] * y + m[6]) / w, (m[1] * x + m[4] * y + m[7]) / w};
}

class SceneItemsTest : public ::testing::Test {
protected:
    // The members below are set up before this body, in their declared order: the clock before the
    // scene, and the scene before the root that it makes.
    SceneItemsTest()
    {
        root_->setFrame({{0, 0}, {200, 100}});
        scene_.setRoot(root_);
    }
    std::shared_ptr<Layer> pictureLayer(Rect frame)
    {
        auto layer = scene_.makeLayer();
        layer->setFrame(frame);
        layer->setContents(onePixel());
        root_->addSublayer(layer);
        return layer;
    }
    // Flattens the tree at the simulated time. The 100 is the view's height, equal to the root's,
    // from which the y axis is flipped.
    std::vector<SceneItem> items() { return sceneItems(*root_, clock_.nowMillis(), 100); }

    platform::core::SimulatedClock clock_{5000};
    platform::core::ScopedClock guard_{clock_};
    LayerScene scene_;
    std::shared_ptr<Layer> root_ = scene_.makeLayer();
};

TEST_F(SceneItemsTest, APictureLandsUpsideUpWithTheViewsOriginAtTheTopLeft)
{
    // Layers count y upwards: the frame spans 20 to 50, so its top lies 100 - 50 = 50 below the
    // view's top edge and its bottom 100 - 20 = 80.
    pictureLayer({{10, 20}, {50, 30}});
    const auto all = items();
    ASSERT_EQ(all.size(), 1u);  // the root shows nothing
    const SceneItem& item = all[0];
    EXPECT_EQ(item.bounds, (Rect{{0, 0}, {50, 30}}));
    // The picture's top row is at the layer's top, 50 points below the
    // view's top edge.
    const Point topLeft = apply(item, 0, 0);
    const Point bottomRight = apply(item, 50, 30);
    EXPECT_NEAR(topLeft.x, 10, 1e-9);
    EXPECT_NEAR(topLeft.y, 50, 1e-9);
    EXPECT_NEAR(bottomRight.x, 60, 1e-9);
    EXPECT_NEAR(bottomRight.y, 80, 1e-9);
}

TEST_F(SceneItemsTest, PerspectiveFromTheSuperlayerMakesTheNearEdgeLonger)
{
    // The page's centre (100, 50) is also the root's centre, so perspective leaves that point
    // where it is. Turned by 60 degrees, the width of 100 shrinks to 100 * cos 60 = 50.
    auto page = pictureLayer({{50, 25}, {100, 50}});
    page->setTransform(LayerTransform::rotation(60 * kPi / 180, 0, 1, 0));
    auto heights = [&] {
        const SceneItem item = items().at(0);
        const double left = apply(item, 0, 50).y - apply(item, 0, 0).y;
        const double right = apply(item, 100, 50).y - apply(item, 100, 0).y;
        const double width = apply(item, 100, 0).x - apply(item, 0, 0).x;
        return std::array<double, 3>{left, right, width};
    };
    // Without a viewer distance the turn only narrows the page.
    auto flat = heights();
    EXPECT_NEAR(flat[0], 50, 1e-9);
    EXPECT_NEAR(flat[1], 50, 1e-9);
    EXPECT_NEAR(flat[2], 50, 1e-9);
    EXPECT_NEAR(apply(items().at(0), 50, 25).x, 100, 1e-9);  // the axis stays
    // The side edges lie 50 * sin 60, about 43.3, before and behind the axis. Divided by 1 - 43.3
    // / 400 and 1 + 43.3 / 400, the height of 50 becomes about 56.1 and 45.1. The checks take the
    // larger and the smaller, leaving open which side is nearer.
    root_->setSublayerTransform(LayerTransform::perspective(-1.0 / 400));
    auto deep = heights();
    EXPECT_GT(std::max(deep[0], deep[1]), 50.5);
    EXPECT_LT(std::min(deep[0], deep[1]), 49.5);
    EXPECT_NEAR(apply(items().at(0), 50, 25).x, 100, 1e-9);
    EXPECT_NEAR(apply(items().at(0), 50, 25).y, 50, 1e-9);
}

TEST_F(SceneItemsTest, OpacitiesMultiplyAndATransparentLayerHidesItsSublayers)
{
    auto group = pictureLayer({{0, 0}, {100, 100}});
    auto inner = scene_.makeLayer();
    inner->setFrame({{0, 0}, {10, 10}});
    // A background alone is enough to give a layer an item of its own, without a picture.
    inner->setBackgroundColor({1, 0, 0, 1});
    group->addSublayer(inner);
    group->setOpacity(0.5);
    inner->setOpacity(0.5);
    auto all = items();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_DOUBLE_EQ(all[0].opacity, 0.5);
    EXPECT_DOUBLE_EQ(all[1].opacity, 0.25);
    EXPECT_EQ(all[1].background, (platform::gfx::Color{1, 0, 0, 1}));
    // The inner layer keeps its own 0.5, but the product down the tree is now 0, so both items
    // drop out.
    group->setOpacity(0);
    EXPECT_TRUE(items().empty());
}

TEST_F(SceneItemsTest, SiblingsPaintByDepthThenInOrder)
{
    auto front = pictureLayer({{0, 0}, {10, 10}});
    auto back = pictureLayer({{0, 0}, {20, 20}});
    auto last = pictureLayer({{0, 0}, {30, 30}});
    // The layer added first now paints last. The other two share depth 0 and keep the order in
    // which they were added.
    front->setZPosition(1);
    auto all = items();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].contents, back->model().contents);
    EXPECT_EQ(all[1].contents, last->model().contents);
    EXPECT_EQ(all[2].contents, front->model().contents);
}

TEST_F(SceneItemsTest, ACrossFadeShowsBothPicturesAndTheSourceMovesUntilItEnds)
{
    auto layer = pictureLayer({{0, 0}, {10, 10}});
    const Picture old = layer->model().contents;
    const Picture next = onePixel();
    LayerSceneSource source(scene_);
    source.setViewHeight(100);
    // The duration has to be set before the contents change, which starts a fade of that length at
    // 5000, ending at 6000.
    scene_.setAnimationDuration(1.0);
    layer->setContents(next);
    clock_.advance(500);
    const uint64_t now = clock_.nowMillis();
    auto all = source.sceneAt(now);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].contents, next);
    EXPECT_EQ(all[0].fadingContents, old);
    EXPECT_GT(all[0].fade, 0.5);  // eased: past the middle at half time
    EXPECT_LT(all[0].fade, 1.0);
    EXPECT_TRUE(source.animatesAt(now));
    // The end is exclusive: at exactly 6000 the fade is over and the old picture is no longer
    // handed out.
    EXPECT_FALSE(source.animatesAt(now + 500));
    EXPECT_EQ(source.sceneAt(now + 500).at(0).fadingContents, nullptr);
}

TEST_F(SceneItemsTest, EveryChangeOfTheTreeIsToldAndALayerMayGoInItsOwnRemoval)
{
    int told = 0;
    scene_.setChangeHandler([&] { ++told; });
    auto layer = scene_.makeLayer();
    root_->addSublayer(layer);
    layer->setOpacity(0.3);
    layer->setContents(onePixel());
    layer->setTransform(LayerTransform::scale(2, 2, 1));
    // Adding the layer and the three setters make four calls; making the layer outside the tree
    // makes none.
    EXPECT_EQ(told, 4);
    Layer* raw = layer.get();
    // From here the root's list alone keeps the layer alive, so it is destroyed within its own
    // removal and raw must not be used afterwards.
    layer.reset();
    raw->removeFromSuperlayer();  // the tree held the last reference
    EXPECT_EQ(told, 5);
    EXPECT_TRUE(root_->sublayers().empty());
}

}  // namespace
}  // namespace dialog::preview
