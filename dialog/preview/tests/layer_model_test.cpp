// The layer tree: eased changes on the platform clock, cross-fades, z order
// and the 3D transforms the preview turns its pages with.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dialog/preview/layer_model.h"
#include "platform/core/clock.h"

namespace {

using dialog::preview::Layer;
using dialog::preview::LayerScene;
using dialog::preview::LayerTransform;
using dialog::preview::Matrix4;
using dialog::preview::Picture;
using dialog::preview::standardEase;
using platform::core::ScopedClock;
using platform::core::SimulatedClock;
using platform::gfx::Image;
using platform::gfx::Point;
using platform::gfx::Rect;

// Checks the layer tree behind the preview. A setter changes a layer's model at once, and sampling
// the layer at a given time tells what is shown then. Layers come from a scene, and a change takes
// the scene's duration in force and starts at the simulated clock's present time. The tests then
// sample at later times, and advance the clock where a second change must start later. The ease
// curve and the matrices are checked without a scene. Matrices work on row vectors, so the left
// one of a product applies first.
constexpr double kPi = 3.141592653589793;

// Each call gives a new picture object. The tests compare the handles, not the pixels, so two
// pictures differ even with the same grey.
Picture onePixel(uint8_t grey)
{
    const uint8_t px[4] = {grey, grey, grey, 255};
    return Image::fromPixels(px, 1, 1, 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
}

// The angle of a rotation about the y axis, read back from its matrix.
double yAngle(const LayerTransform& t)
{
    const Matrix4 m = t.matrix();
    // For row vectors a turn by r about +y has sin r in m[2][0] and cos r in m[0][0], so atan2
    // gives the signed angle back. Its range of plus or minus 180 degrees holds the largest turn
    // used here, 104.04 degrees.
    return std::atan2(m.m[2][0], m.m[0][0]);
}

// The order of the members matters: the guard needs the clock, and the scene is made after the
// guard and destroyed before it, so it lives wholly under the simulated clock. Time stands still
// at 10000 ms until a test advances it.
struct LayerModelTest : ::testing::Test {
    SimulatedClock clock{10000};
    ScopedClock guard{clock};
    LayerScene scene;
    uint64_t now() { return clock.nowMillis(); }
};

TEST(StandardEase, FollowsTheCurveFromItsEndsThroughItsMiddle)
{
    EXPECT_EQ(standardEase(0), 0);
    EXPECT_EQ(standardEase(1), 1);
    // Fractions outside 0 to 1 are held at the ends, so a sample before the start or past the end
    // can't overshoot.
    EXPECT_EQ(standardEase(-0.5), 0);
    EXPECT_EQ(standardEase(2), 1);
    // Half the time shows about 80 percent of the change: x = 0.5 belongs to u of about 0.70,
    // where y is 0.8024.
    EXPECT_NEAR(standardEase(0.5), 0.8024, 1e-4);
    // Points of the curve from its own parameter: (x(u), y(u)).
    for (double u : {0.1, 0.3, 0.6, 0.9}) {
        SCOPED_TRACE(u);
        const double v = 1 - u;
        // The curve is a cubic Bezier from (0, 0) to (1, 1) with control points (0.25, 0.1) and
        // (0.25, 1). With u = 0.3, x is 0.1845 and y is 0.2601. The ease gets x and must find u
        // itself, closely enough for an error under 1e-9 in y.
        const double x = 3 * v * v * u * 0.25 + 3 * v * u * u * 0.25 + u * u * u;
        const double y = 3 * v * v * u * 0.1 + 3 * v * u * u * 1.0 + u * u * u;
        EXPECT_NEAR(standardEase(x), y, 1e-9);
    }
    // The curve must not run backwards, or a move would twitch. Equal neighbours are allowed.
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double e = standardEase(i / 100.0);
        EXPECT_GE(e, last);
        last = e;
    }
}

TEST_F(LayerModelTest, AChangeEasesFromTheDisplayedValueOverTheDurationInForce)
{
    auto layer = scene.makeLayer();
    // The scene starts without a duration, so this applies at once and gives the next move a
    // settled start of 0.
    layer->setOpacity(0);
    scene.setAnimationDuration(1.0);
    const uint64_t t0 = now();
    layer->setOpacity(1);
    EXPECT_EQ(layer->sample(t0).opacity, 0);
    EXPECT_NEAR(layer->sample(t0 + 500).opacity, 0.8024, 1e-4);
    EXPECT_EQ(layer->sample(t0 + 1000).opacity, 1);
    // The model holds the target from the moment of the change; the time plays no part in it.
    EXPECT_EQ(layer->model().opacity, 1);

    // Changed again half way: the new move starts where the first one was.
    clock.advance(500);
    // About 0.8024 is on screen now, while the model already says 1. Starting the second move from
    // the model would make the layer jump.
    const double shown = layer->sample(now()).opacity;
    // A change takes the duration set when it is made, so this has to come before setOpacity.
    scene.setAnimationDuration(2.0);
    layer->setOpacity(0);
    EXPECT_NEAR(layer->sample(now()).opacity, shown, 1e-12);
    // Half of the new two seconds leaves 0.8024 * (1 - 0.8024), about 0.159.
    EXPECT_NEAR(layer->sample(now() + 1000).opacity, shown * (1 - standardEase(0.5)), 1e-9);
    // The end of a move is exclusive: at 1999 ms it still runs, at 2000 ms it is over and the
    // sample equals the target.
    EXPECT_TRUE(layer->animatesAt(now() + 1999));
    EXPECT_FALSE(layer->animatesAt(now() + 2000));
    EXPECT_EQ(layer->sample(now() + 2000).opacity, 0);
}

TEST_F(LayerModelTest, AZeroOrBadDurationAppliesAtOnce)
{
    auto layer = scene.makeLayer();
    // HUGE_VAL is infinity for a double, so the list holds zero, a negative number, NaN and minus
    // infinity. None may start a move or reach a division by the duration.
    for (double d : {0.0, -1.0, std::nan(""), -HUGE_VAL}) {
        SCOPED_TRACE(d);
        scene.setAnimationDuration(d);
        layer->setPosition({d == 0 ? 3.0 : 7.0, 4});
        EXPECT_FALSE(layer->animatesAt(now()));
        EXPECT_EQ(layer->sample(now()).position, (Point{d == 0 ? 3.0 : 7.0, 4}));
    }
}

TEST_F(LayerModelTest, TheSameValueAgainDoesNotAnimate)
{
    auto layer = scene.makeLayer();
    scene.setAnimationDuration(1.0);
    // Zero and the empty rectangle are what a new layer already has. Setting them again starts no
    // move, though a duration of one second is in force.
    layer->setZPosition(0);
    layer->setBounds(Rect{});
    EXPECT_FALSE(layer->animatesAt(now()));
}

TEST_F(LayerModelTest, AFrameSetsBoundsAndPositionThroughTheAnchorPoint)
{
    auto layer = scene.makeLayer();
    // The anchor is a fraction of the size and starts in the middle, so the position is 0 + 0.5 *
    // 251 = 125.5 and -180 + 0.5 * 180 = -90. The bounds take the size and keep a zero origin.
    layer->setFrame(Rect::make(0, -180, 251, 180));
    EXPECT_EQ(layer->model().bounds, Rect::make(0, 0, 251, 180));
    EXPECT_EQ(layer->model().position, (Point{125.5, -90}));
    // With this anchor the position is the left end of the far y edge: -0.5 + 0 * 252 and 0 + 1 *
    // 181. The anchor must be set before the frame, which uses it.
    layer->setAnchorPoint({0, 1});
    layer->setFrame(Rect::make(-0.5, 0, 252, 181));
    EXPECT_EQ(layer->model().position, (Point{-0.5, 181}));
}

TEST_F(LayerModelTest, ANewPictureCrossFadesWithTheEaseAndATransitionMakesItLinear)
{
    auto layer = scene.makeLayer();
    const Picture a = onePixel(10), b = onePixel(200), c = onePixel(90);
    // With no duration the first picture stands alone at once, and there is no old picture to fade
    // from.
    layer->setContents(a);
    EXPECT_EQ(layer->sample(now()).contents, a);
    EXPECT_EQ(layer->sample(now()).fadingContents, nullptr);

    scene.setAnimationDuration(1.0);
    layer->setContents(b);
    // While a fade runs, contents is already the new picture, fadingContents the old one, and fade
    // the share of the way gone.
    auto mid = layer->sample(now() + 500);
    EXPECT_EQ(mid.contents, b);
    EXPECT_EQ(mid.fadingContents, a);
    EXPECT_NEAR(mid.fade, standardEase(0.5), 1e-12);

    // The version page: put in without animation, then faded in over 0.4 s.
    clock.advance(1000);
    scene.setAnimationDuration(0);
    // The picture is replaced at once here, so the layer has to remember b for the transition
    // added next, which fades from it.
    layer->setContents(c);
    layer->addTransition("info", 0.4);
    EXPECT_EQ(layer->transitionKey(), "info");
    auto quarter = layer->sample(now() + 100);
    EXPECT_EQ(quarter.contents, c);
    EXPECT_EQ(quarter.fadingContents, b);
    // A transition is linear: 100 of 400 ms gives 0.25, where the standard ease would give about
    // 0.41.
    EXPECT_NEAR(quarter.fade, 0.25, 1e-12);
    auto settled = layer->sample(now() + 400);
    EXPECT_EQ(settled.fadingContents, nullptr);
    EXPECT_EQ(settled.fade, 1);
}

TEST_F(LayerModelTest, ClearingAtOnceLetsGoOfEveryPicture)
{
    auto layer = scene.makeLayer();
    Picture a = onePixel(10);
    // The weak pointer watches the first picture without keeping it alive.
    std::weak_ptr<const Image> watch = a;
    layer->setContents(a);
    layer->setContents(onePixel(20));
    // From here just the layer could still hold the first picture, for instance as the one it was
    // last asked to replace, so an expired watch proves that the layer let go.
    a.reset();
    layer->setContents(nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(layer->sample(now()).contents, nullptr);
}

TEST_F(LayerModelTest, SiblingsPaintByZPositionThenInOrder)
{
    auto root = scene.makeLayer();
    std::vector<std::shared_ptr<Layer>> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(scene.makeLayer());
        root->addSublayer(kids.back());
    }
    kids[0]->setZPosition(5);
    kids[2]->setZPosition(-65);
    auto order = root->paintOrder(now());
    // The z positions are 5, 0, -65 and 0. Lower ones paint first, and kids 1 and 3, equal at 0,
    // keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<const Layer*>{kids[2].get(), kids[1].get(), kids[3].get(), kids[0].get()}));

    // Z positions are animated values too: the order follows the time asked.
    scene.setAnimationDuration(1.0);
    kids[2]->setZPosition(10);
    // At the start of the move the layer still shows -65 and paints first. After a second it shows
    // 10, above the 5 of kid 0, and paints last.
    EXPECT_EQ(root->paintOrder(now()).front(), kids[2].get());
    EXPECT_EQ(root->paintOrder(now() + 1000).back(), kids[2].get());
}

TEST_F(LayerModelTest, AddingASublayerMovesItOnTopAndOutOfItsOldParent)
{
    auto a = scene.makeLayer(), b = scene.makeLayer(), kid = scene.makeLayer(), other = scene.makeLayer();
    a->addSublayer(kid);
    a->addSublayer(other);
    // The layer has one parent at a time: adding it to b takes it out of a, which keeps just the
    // other layer.
    b->addSublayer(kid);
    EXPECT_EQ(a->sublayers().size(), 1u);
    EXPECT_EQ(kid->superlayer(), b.get());
    // Adding a layer to the parent it is already in must not list it twice.
    a->addSublayer(other);
    EXPECT_EQ(a->sublayers().size(), 1u);
    kid->removeFromSuperlayer();
    EXPECT_TRUE(b->sublayers().empty());
    EXPECT_EQ(kid->superlayer(), nullptr);
}

TEST_F(LayerModelTest, TheSceneAnimatesOnlyWhileALayerInItMoves)
{
    auto root = scene.makeLayer(), page = scene.makeLayer(), picture = scene.makeLayer();
    scene.setRoot(root);
    root->addSublayer(page);
    page->addSublayer(picture);
    EXPECT_FALSE(scene.animatesAt(now()));
    scene.setAnimationDuration(0.3);
    // The moving layer sits two levels below the root, so the scene has to look through the whole
    // tree for a running move.
    picture->setOpacity(0.5);
    EXPECT_TRUE(scene.animatesAt(now() + 299));
    EXPECT_FALSE(scene.animatesAt(now() + 300));
}

TEST_F(LayerModelTest, ATurnPassesThroughTheAnglesBetweenItsEnds)
{
    auto page = scene.makeLayer();
    const double a = 104.04 * kPi / 180;
    scene.setAnimationDuration(2.0);
    page->setTransform(LayerTransform::rotation(a, 0, -1, 0));
    // The angle itself is eased. At half time it is 104.04 * 0.8024, about 83.5 degrees about -y;
    // blending the matrix entries instead would give other angles and squash the page on the way.
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE(f);
        const auto t = page->sample(now() + static_cast<uint64_t>(f * 2000)).transform;
        EXPECT_NEAR(yAngle(t), -a * standardEase(f), 1e-9);
    }
    // From 55 degrees about +y to 104 degrees about -y: through zero.
    scene.setAnimationDuration(0);
    page->setTransform(LayerTransform::rotation(55 * kPi / 180, 0, 1, 0));
    scene.setAnimationDuration(1.0);
    page->setTransform(LayerTransform::rotation(a, 0, -1, 0));
    // Opposite axes count as one axis with signed angles, so the way is from 55 to -104.04
    // degrees. Half time shows 55 - 159.04 * 0.8024, about -72.6 degrees.
    const double expected = 55 * kPi / 180 + (-a - 55 * kPi / 180) * standardEase(0.5);
    EXPECT_NEAR(yAngle(page->sample(now() + 500).transform), expected, 1e-9);
}

TEST(LayerTransform, MatricesTurnAndProjectLikeTheLayerService)
{
    // A quarter turn about z takes x to y (row vectors).
    const Point p = LayerTransform::rotation(kPi / 2, 0, 0, 1).matrix().project({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    // A mirror in y.
    EXPECT_EQ(LayerTransform::scale(1, -1, 1).matrix().project({3, 4}), (Point{3, -4}));
    // Turned about y and seen from 400: the near edge grows, the far one shrinks.
    for (double deg : {30.0, 60.0, -45.0}) {
        SCOPED_TRACE(deg);
        const double r = deg * kPi / 180;
        // The turn comes first and gives the point its depth, which the perspective then turns
        // into w.
        const Matrix4 m =
            LayerTransform::rotation(r, 0, 1, 0).matrix().concat(LayerTransform::perspective(-1.0 / 400).matrix());
        for (double x : {100.0, -100.0}) {
            const double z = -x * std::sin(r);
            const Point q = m.project({x, 20});
            // The perspective adds -z/400 to w, and project divides by w. At 30 degrees x = 100
            // gets z = -50 and w = 1.125, so it lands near 77.0; x = -100 gets z = 50 and w =
            // 0.875 and lands near -99.0.
            const double w = 1 - z / 400;
            EXPECT_NEAR(q.x, x * std::cos(r) / w, 1e-9);
            EXPECT_NEAR(q.y, 20 / w, 1e-9);
        }
    }
    // A zero axis is no rotation; translation lands in the last row.
    EXPECT_EQ(LayerTransform::rotation(1, 0, 0, 0), LayerTransform::identity());
    EXPECT_EQ(Matrix4::translation(2, 3, 0).project({1, 1}), (Point{3, 4}));
}

TEST(LayerTransform, AnAxisOfAnyLengthTurnsCounterClockwiseSeenFromItsTip)
{
    struct Case {
        const char* name;
        double x, y, z;
        // Where a quarter turn takes the unit vector `from`.
        std::array<double, 3> from, to;
    };
    // The lengths 3, 5 and 0.5 show that the axis is brought to unit length before it is used;
    // otherwise the matrix would stretch the vector as well as turn it.
    for (const Case& c :
         {Case{"x, length 3", 3, 0, 0, {0, 1, 0}, {0, 0, 1}}, Case{"minus y, length 5", 0, -5, 0, {1, 0, 0}, {0, 0, 1}},
          Case{"z, length 0.5", 0, 0, 0.5, {1, 0, 0}, {0, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        const Matrix4 m = LayerTransform::rotation(kPi / 2, c.x, c.y, c.z).matrix();
        for (int j = 0; j < 3; ++j) {
            double got = 0;
            for (int i = 0; i < 3; ++i)
                got += c.from[i] * m.m[i][j];
            EXPECT_NEAR(got, c.to[j], 1e-12);
        }
    }
    // Only the direction counts.
    EXPECT_EQ(LayerTransform::rotation(1, -1, -0.7, -0.7).matrix(),
              LayerTransform::rotation(1, -2, -1.4, -1.4).matrix());
}

TEST_F(LayerModelTest, APageMapsIntoItsParentAboutBothAnchorPoints)
{
    auto root = scene.makeLayer(), page = scene.makeLayer();
    root->setBounds(Rect::make(0, 0, 200, 100));
    root->setSublayerTransform(LayerTransform::perspective(-1.0 / 400));
    page->setBounds(Rect::make(0, 0, 200, 100));
    page->setPosition({100, 50});
    // Flat: the page lies on the root, corner on corner.
    Matrix4 m = dialog::preview::layerToSuperlayer(page->model(), root->model());
    // The page's anchor point, its centre, lands on its position (100, 50) in the root. Flat means
    // z = 0 and w = 1, so the perspective changes nothing and the corners match exactly.
    EXPECT_EQ(m.project({0, 0}), (Point{0, 0}));
    EXPECT_EQ(m.project({200, 100}), (Point{200, 100}));

    // Turned 60 degrees about y: the hinge is the page's centre, the eye
    // looks at the root's centre from 400.
    const double r = 60 * kPi / 180;
    page->setTransform(LayerTransform::rotation(r, 0, 1, 0));
    m = dialog::preview::layerToSuperlayer(page->model(), root->model());
    const Point centre = m.project({100, 50});
    EXPECT_NEAR(centre.x, 100, 1e-9);
    EXPECT_NEAR(centre.y, 50, 1e-9);
    // The right edge lies 100 from the hinge. At 60 degrees that leaves 50 across and a depth of
    // -86.6, so w is about 1.2165 and the edge lands near 141.1.
    const Point right = m.project({200, 50});
    const double w = 1 - (-100 * std::sin(r)) / 400;
    EXPECT_NEAR(right.x, 100 + 100 * std::cos(r) / w, 1e-9);

    // The reflection: mirrored about its own centre one page height below.
    auto reflection = scene.makeLayer();
    reflection->setFrame(Rect::make(0, -100, 200, 100));
    reflection->setTransform(LayerTransform::scale(1, -1, 1));
    // The page still has its 60 degree turn, yet the result is flat: the matrix goes into the
    // parent's own coordinates, before the parent's transform applies.
    m = dialog::preview::layerToSuperlayer(reflection->model(), page->model());
    // The reflection's centre is y = -50 in the page. Its y = 100 is 50 above its centre, so
    // mirrored it lands 50 below, at -100, and its y = 0 lands on the page's own edge.
    EXPECT_EQ(m.project({0, 100}), (Point{0, -100}));
    EXPECT_EQ(m.project({0, 0}), (Point{0, 0}));
}

}  // namespace
