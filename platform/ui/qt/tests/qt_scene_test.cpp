// The layer-scene view on Qt's offscreen platform: items painted through
// their projective transforms, cross-fades mixed, only a picture's shown
// part drawn, the source asked at the platform clock's time, and presses
// reaching the listener.

#include <QTest>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/gfx/image.h"
#include "qt_stage.h"

namespace platform::ui::qt {
namespace {

using Lines = std::vector<std::string>;
using ui_qt_testing::settle;

struct FixedScene : LayerSceneView::Source {
    std::vector<SceneItem> items;
    bool moving = false;
    uint64_t askedAt = 0;
    std::vector<SceneItem> sceneAt(uint64_t t) override
    {
        askedAt = t;
        return items;
    }
    bool animatesAt(uint64_t) const override { return moving; }
};

SceneItem item(std::array<double, 9> transform, double w, double h, std::shared_ptr<const gfx::Image> picture)
{
    SceneItem i;
    i.transform = transform;
    i.bounds = {{0, 0}, {w, h}};
    i.contents = std::move(picture);
    return i;
}

bool near(QColor c, int r, int g, int b)
{
    return std::abs(c.red() - r) <= 3 && std::abs(c.green() - g) <= 3 && std::abs(c.blue() - b) <= 3;
}

TEST(QtLayerScene, PaintsEachItemThroughItsTransformAtTheClocksTime)
{
    core::SimulatedClock clock(777000);
    core::ScopedClock scoped(clock);
    QtStage s;
    auto card = s.views.layerSceneView("Card", s.spy);
    card->setMinimumSize(200, 100);
    s.show({card});
    FixedScene scene;
    // Red, moved to (10, 10) and stretched to 40 x 20.
    scene.items.push_back(item({1, 0, 0, 0, 1, 0, 10, 10, 1}, 40, 20, solid(40, 20, 255, 0, 0)));
    // Half way from blue to green.
    SceneItem fade = item({1, 0, 0, 0, 1, 0, 60, 10, 1}, 20, 20, solid(20, 20, 0, 255, 0));
    fade.fadingContents = solid(20, 20, 0, 0, 255);
    fade.fade = 0.5;
    scene.items.push_back(fade);
    // A square seen in perspective: its right edge farther, so shorter.
    scene.items.push_back(item({1, 0, 0.005, 0, 1, 0, 100, 10, 1}, 40, 40, solid(40, 40, 255, 255, 0)));
    // Behind the viewer: left out.
    scene.items.push_back(item({1, 0, 0, 0, 1, 0, 0, 0, -1}, 200, 100, solid(2, 2, 0, 0, 0)));
    card->setSource(&scene);
    card->display();
    settle();
    const QImage shot = s.widget<QWidget>(*card)->grab().toImage();
    EXPECT_EQ(scene.askedAt, 777000u);
    EXPECT_TRUE(near(shot.pixelColor(12, 12), 255, 0, 0));
    EXPECT_TRUE(near(shot.pixelColor(48, 28), 255, 0, 0));
    EXPECT_FALSE(near(shot.pixelColor(52, 32), 255, 0, 0));
    EXPECT_TRUE(near(shot.pixelColor(70, 20), 0, 128, 128));
    EXPECT_TRUE(near(shot.pixelColor(101, 47), 255, 255, 0));   // the near edge ends at about 49.5
    EXPECT_FALSE(near(shot.pixelColor(114, 46), 255, 255, 0));  // the far one ends at about 42
    EXPECT_TRUE(near(shot.pixelColor(114, 12), 255, 255, 0));
}

// A picture with a clear margin of the width given around a colour.
std::shared_ptr<const gfx::Image> framed(int width, int height, int margin, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= margin && x < width - margin && y >= margin && y < height - margin;
            px.insert(px.end(), {inside ? r : uint8_t{0}, inside ? g : uint8_t{0}, inside ? b : uint8_t{0},
                                 inside ? uint8_t{255} : uint8_t{0}});
        }
    }
    return gfx::Image::fromPixels(px.data(), width, height, static_cast<size_t>(width) * 4,
                                  gfx::PixelLayout::RGBAPremultipliedLast);
}

// A tall picture in perspective, at rest and while the scene moves: its
// coloured part lands where the whole picture would put it, on every row,
// and its clear margin stays clear.
TEST(QtLayerScene, ATallPictureInPerspectiveKeepsItsPlaceAndEveryRow)
{
    QtStage s;
    auto card = s.views.layerSceneView("Card", s.spy);
    card->setMinimumSize(200, 300);
    s.show({card});
    FixedScene scene;
    // w = 1.06 down the middle column (x 30), so rows land at (y + 10) / 1.06.
    scene.items.push_back(item({1, 0, 0.002, 0, 1, 0, 20, 10, 1}, 60, 280, framed(60, 280, 10, 255, 255, 0)));
    card->setSource(&scene);
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "at rest");
        scene.moving = moving;
        card->display();
        settle();
        const QImage shot = s.widget<QWidget>(*card)->grab().toImage();
        for (int y = 21; y <= 262; ++y) {
            ASSERT_TRUE(near(shot.pixelColor(47, y), 255, 255, 0)) << "row " << y;
        }
        EXPECT_FALSE(near(shot.pixelColor(47, 16), 255, 255, 0));
        EXPECT_FALSE(near(shot.pixelColor(47, 267), 255, 255, 0));
        EXPECT_FALSE(near(shot.pixelColor(26, 150), 255, 255, 0));  // the left margin ends at about 29.4
        EXPECT_TRUE(near(shot.pixelColor(31, 150), 255, 255, 0));
    }
}

TEST(QtLayerScene, APressReachesTheListenerAtItsPointWithItsKeys)
{
    QtStage s;
    auto card = s.views.layerSceneView("Card", s.spy);
    card->setMinimumSize(200, 100);
    s.show({card});
    QTest::mouseClick(s.widget<QWidget>(*card), Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
    EXPECT_EQ(s.spy.take(), Lines{"pressed Card at 30,20 Shift"});
    card->setEnabled(false);
    QTest::mouseClick(s.widget<QWidget>(*card), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(s.spy.take(), Lines{});
}

TEST(QtLayerScene, WithoutAnOpenGLContextTheHardwareRunsNoFragmentPrograms)
{
    QtStage s;
    auto card = s.views.layerSceneView("Card", s.spy);
    s.show({card});
    // The offscreen platform makes no OpenGL context.
    EXPECT_FALSE(card->runsFragmentPrograms());
}

}  // namespace
}  // namespace platform::ui::qt
