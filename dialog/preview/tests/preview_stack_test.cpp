// The output stack: two crossed sheets with a shadow between them for
// output direction 3, and the flat page for the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "dialog/preview/preview_animation.h"
#include "preview_test_support.h"

namespace {

using namespace dialog::preview;
using namespace dialog::preview::test_support;
using platform::gfx::Point;
using platform::gfx::Rect;

// The fixture turns on support for the output direction and lets the card come to rest, so a test
// starts from the flat page. The helpers look their layers up through the card on each call, which
// keeps them right in tests that put a new card in its place.
struct StackTest : LoopCardTest {
    StackTest()
    {
        settings.feedDirectionSupport = true;
        card->updateSub(settings);
        runFor(2000);
    }
    const std::shared_ptr<Layer>& doc() { return card->docLayer(kDocPage); }
    const std::shared_ptr<Layer>& sheet(int i) { return card->feedRows()[i].layers[kRowPage]; }
    // Rows 0 and 1 are the two paper sheets. Row 2 carries only the shadow, as the picture of its
    // document sublayer.
    const std::shared_ptr<Layer>& shadowLayer() { return card->feedRows()[2].sub[kSubDocument][0]; }
    void setDirection(int32_t direction)
    {
        settings.feedDirection = direction;
        card->updateSub(settings);
    }
    // This reads the model, which takes its new values as soon as a change is asked for. What
    // shows at a given moment of an animation comes from sample() instead.
    bool showsStack() { return sheet(0)->model().opacity == 1 && doc()->model().opacity == 0; }
    // This fits only the fixture's own 200 x 150 scene, whose centre is (100, 75).
    void expectFlat()
    {
        EXPECT_EQ(doc()->model().opacity, 1);
        for (const auto& layer : {doc(), sheet(0), sheet(1), sheet(2)}) {
            EXPECT_EQ(layer->model().transform, LayerTransform::identity());
            EXPECT_EQ(layer->model().zPosition, 0);
            EXPECT_EQ(layer->model().position, (Point{100, 75}));
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sheet(i)->model().opacity, 0);
    }
};

TEST_F(StackTest, DirectionThreeLaysTwoCrossedSheetsWithTheShadowBetween)
{
    struct Place {
        double degrees;
        std::array<double, 3> axis;
        double z;
        Point position;
    };
    struct Case {
        const char* name;
        int32_t orientation;
        platform::gfx::Size frame;
        // The document page, sheets 0, 1 and 2.
        std::array<Place, 4> places;
    };
    // A 201 x 151 frame: the centre is (100.5, 75.5), rounded up to (101, 76).
    const Place portraitUnder{70, {-1, -0.7, -0.7}, -158, {101, 76}};
    // Positions are offsets from the rounded centre: here 101 - 6.2 = 94.8 and 76 + 3 = 79. Sheet
    // 0 repeats this pose 20 higher in depth, at 23 instead of 3, while in portrait it matches the
    // page exactly.
    const Place landscapeTop{69.88, {-1, -0.29, -0.54}, 3, {101 - 6.2, 79}};
    for (const Case& c :
         {Case{"portrait",
               1,
               {201, 151},
               {portraitUnder, portraitUnder, Place{78.35, {-1, 0.454, 0.847}, -65, {93, 81}},
                Place{78.35, {-1, 0.454, 0.847}, -100, {86, 71}}}},
          Case{"landscape",
               2,
               {201, 151},
               {landscapeTop, Place{69.88, {-1, -0.29, -0.54}, 23, {101 - 6.2, 79}},
                Place{75.52, {-1, 0.188, 0.799}, -60, {100, 75}}, Place{69.88, {-1, -0.29, -0.54}, -10, {87, 72}}}}}) {
        SCOPED_TRACE(c.name);
        // A new card for each case starts unposed, and its odd size makes the rounding of the
        // centre visible.
        card = makeCard(c.frame);
        settings.orientation = c.orientation;
        settings.feedDirection = 3;
        card->updateSub(settings);
        // The clock stands still from here on. The samples ask the layers what they will show at
        // later times.
        const uint64_t t0 = now();
        // Shown at once; posed in 0.3 s.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sheet(i)->sample(t0).opacity, 1);
        EXPECT_EQ(shadowLayer()->sample(t0).opacity, 1);
        EXPECT_EQ(doc()->sample(t0).opacity, 0);
        const std::array<std::shared_ptr<Layer>, 4> layers{doc(), sheet(0), sheet(1), sheet(2)};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Place& p = c.places[i];
            const LayerSample s = layers[i]->sample(t0 + 300);
            expectMatrixNear(s.transform.matrix(), expectedRotation(p.degrees, p.axis[0], p.axis[1], p.axis[2]));
            EXPECT_EQ(s.zPosition, p.z);
            // Only x has a fraction in these poses, 94.8, so it gets a tolerance. Depth and y are
            // whole numbers and must match exactly.
            EXPECT_NEAR(s.position.x, p.position.x, 1e-9);
            EXPECT_EQ(s.position.y, p.position.y);
        }
        EXPECT_EQ(card->currentFeedDirection(), 3);
    }
}

TEST_F(StackTest, TheSheetsPaintInTheOrderOfTheirDepth)
{
    setDirection(3);
    // The pose takes 300 ms, so the depths are final when the order is read: -158 for sheet 0,
    // -100 for sheet 2 and -65 for sheet 1. The list runs from back to front.
    runFor(300);
    std::vector<const Layer*> order = card->rootLayer()->paintOrder(now());
    const auto at = [&](const std::shared_ptr<Layer>& l) {
        return std::find(order.begin(), order.end(), l.get()) - order.begin();
    };
    // In portrait sheet 1 lies on top, the shadow between it and sheet 0.
    EXPECT_LT(at(sheet(0)), at(sheet(2)));
    EXPECT_LT(at(sheet(2)), at(sheet(1)));
}

TEST_F(StackTest, ABookletAPhotoOrAMarkPageLaysThePageFlat)
{
    setDirection(3);
    ASSERT_TRUE(showsStack());
    // The direction stays 3 in the settings through all of this test, so the stack returns as soon
    // as the mode that hides it is off.
    settings.isBooklet = true;
    card->updateSub(settings);
    EXPECT_FALSE(showsStack());
    EXPECT_EQ(sheet(0)->model().opacity, 0);
    // The booklet gets time to move before it is switched off again.
    runFor(1500);
    // Turned off again: the stack is back.
    settings.isBooklet = false;
    card->updateSub(settings);
    EXPECT_TRUE(showsStack());

    settings.qwdMode = true;
    card->updateSub(settings);
    runFor(600);
    expectFlat();
    settings.qwdMode = false;
    card->updateSub(settings);
    ASSERT_TRUE(showsStack());

    settings.isStampMode = true;
    card->updateSub(settings);
    // The pose is asked for directly as well, and the page must still end up flat.
    card->doFeedDirection();
    runFor(600);
    expectFlat();
}

TEST_F(StackTest, LeavingDirectionThreeBringsThePageBackFromTheStack)
{
    setDirection(3);
    runFor(300);
    setDirection(1);
    const uint64_t t0 = now();
    // The page fades in over 500 ms along the standard curve, so half the time gives the curve's
    // value at 0.5. The sheet is already gone at 300 ms, before the page is fully there.
    EXPECT_NEAR(doc()->sample(t0 + 250).opacity, standardEase(0.5), 1e-9);
    EXPECT_EQ(doc()->sample(t0 + 500).opacity, 1);
    EXPECT_EQ(sheet(1)->sample(t0 + 300).opacity, 0);
    // Sampling ahead did not move the clock. The layers must really reach the end before their
    // resting values are checked.
    runFor(500);
    expectFlat();
    EXPECT_EQ(card->currentFeedDirection(), 1);
}

TEST_F(StackTest, NothingChangesWhileTheInformationPageFaces)
{
    // This press turns the card, and after 1300 ms the information page faces.
    card->mouseDownSub({150, 75}, true);
    runFor(1300);
    ASSERT_EQ(card->viewMode(), kViewInformation);
    setDirection(3);
    EXPECT_FALSE(showsStack());
    // The refused direction is not recorded either: the card still reports the 2 it had before.
    EXPECT_EQ(card->currentFeedDirection(), 2);
}

TEST_F(StackTest, ASecondStackPoseMovesNothing)
{
    setDirection(3);
    // The wait outlasts the 300 ms pose, so an animation found below can only come from the
    // repeated calls.
    runFor(1200);
    card->doFeedDirection();
    card->updateSub(settings);
    EXPECT_FALSE(card->scene().animatesAt(now()));
}

TEST_F(StackTest, TheSheetsShowThePagesPicturesButNotTheArrowNorOnTheirReflections)
{
    settings.isHeader = true;
    // Direction 1 shows the arrow on the page itself. Without that, its absence from the sheets
    // would prove nothing.
    settings.feedDirection = 1;
    card->updateSub(settings);
    ASSERT_EQ(card->subLayer(kSubArrow, 0)->model().opacity, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PageRow& row = card->feedRows()[i];
        for (int slot = kRowPage; slot < kRowSlotCount; ++slot)
            EXPECT_EQ(row.layers[slot]->model().contents, card->docLayer(slot)->model().contents);
        EXPECT_EQ(row.sub[kSubHeader][0]->model().contents, pictures.bySlot[kImageHeader]);
        EXPECT_EQ(row.sub[kSubHeader][0]->model().opacity, 0.5);
        EXPECT_EQ(row.sub[kSubArrow][0]->model().contents, nullptr);
        EXPECT_EQ(row.sub[kSubArrow][0]->model().opacity, 0);
        // The second layer of each pair belongs to the reflection and must stay without a picture.
        for (int k = 0; k < kSubLayerCount; ++k)
            EXPECT_EQ(row.sub[k][1]->model().contents, nullptr);
    }
    // The shadow sheet shows only its shadow.
    EXPECT_EQ(card->feedRows()[2].layers[kRowPage]->model().contents, nullptr);
    EXPECT_EQ(card->feedRows()[2].sub[kSubHeader][0]->model().contents, nullptr);
}

TEST_F(StackTest, OneShadowAtATimeDarkestAtThePapersFoot)
{
    const Picture first = shadowLayer()->model().contents;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->width(), 200);
    ASSERT_EQ(first->height(), 150);
    // Over the paper only (29..171 across), 0.5 on its top row, 1.0 on its foot.
    const auto alpha = [&](const Picture& p, int x, int row) { return p->rgba()[(row * 200 + x) * 4 + 3]; };
    // Column 10 lies left of the paper, so it has no shadow. Row 0 is the top one, where half
    // alpha gives 0.5 * 255, about 128.
    EXPECT_EQ(alpha(first, 10, 75), 0);
    EXPECT_NEAR(alpha(first, 100, 0), 128, 2);
    EXPECT_NEAR(alpha(first, 100, 149), 255, 2);
    EXPECT_LT(alpha(first, 100, 40), alpha(first, 100, 110));

    // The weak pointer adds nothing to the count. A count of 1 below therefore means that only the
    // local variable still holds the picture and the card has let it go.
    std::weak_ptr<const platform::gfx::Image> old = first;
    // The settings are unchanged, yet the update makes a new shadow picture.
    card->updateSub(settings);
    const Picture second = shadowLayer()->model().contents;
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The first one is gone at once, not kept for a cross-fade.
    EXPECT_EQ(shadowLayer()->sample(now()).fadingContents, nullptr);
    EXPECT_EQ(old.use_count(), 1);

    std::weak_ptr<const platform::gfx::Image> last = second;
    // Destroying the card must free its layers too, which leaves the test's own reference as the
    // last one.
    card.reset();
    EXPECT_EQ(last.use_count(), 1);
}

TEST_F(StackTest, WithoutMemoryForTheShadowTheStackStandsAlone)
{
    // Too wide for a scene bitmap.
    card = makeCard({9000, 100});
    settings.feedDirection = 3;
    card->updateSub(settings);
    EXPECT_EQ(shadowLayer()->model().contents, nullptr);
    // The missing shadow does not stop the pose: the sheets show and the page is hidden as usual.
    EXPECT_TRUE(showsStack());
}

TEST_F(StackTest, AZeroSizedScenePosesNothing)
{
    card = makeCard({0, 0});
    settings.feedDirection = 3;
    card->updateSub(settings);
    // Direction 3 was asked for, but with no area the page keeps its untouched transform and the
    // sheets stay invisible.
    EXPECT_EQ(doc()->model().transform, LayerTransform::identity());
    EXPECT_EQ(sheet(0)->model().opacity, 0);
    EXPECT_EQ(shadowLayer()->model().contents, nullptr);
}

}  // namespace
