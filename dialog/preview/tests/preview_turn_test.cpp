// The card's turn: its poses, the click gate and the timers that take it
// to the information page, the version page and back.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dialog/preview/preview_animation.h"
#include "preview_test_support.h"

namespace {

using namespace dialog::preview;
using namespace dialog::preview::test_support;
using platform::gfx::Point;
using platform::gfx::Rect;

const double kAway = turnAwayAngle(200, 1.0);

struct TurnTest : LoopCardTest {
    TurnTest()
    {
        card->updateSub(settings);
        // Past the reset the start pose planned.
        runFor(2000);
    }
    const std::shared_ptr<Layer>& doc() { return card->docLayer(kDocPage); }
    const std::shared_ptr<Layer>& info() { return card->docLayer(kInfoPage); }
    // Both pages as the pose d, f, e, b asks, at time t, with z.
    void expectPose(uint64_t t, double d, double f, double e, double b, double z)
    {
        const LayerSample dp = doc()->sample(t);
        const LayerSample ip = info()->sample(t);
        EXPECT_EQ(dp.position, (Point{100 - d, 75}));
        EXPECT_EQ(ip.position, (Point{100 + e, 75}));
        expectMatrixNear(dp.transform.matrix(), expectedRotation(f, 0, 1, 0));
        expectMatrixNear(ip.transform.matrix(), expectedRotation(b, 0, -1, 0));
        EXPECT_EQ(dp.zPosition, z);
        EXPECT_EQ(ip.zPosition, z);
        EXPECT_NEAR(card->rootLayer()->sample(t).sublayerTransform.matrix().m[2][3], -0.0025, 1e-12);
    }
    void shiftClick(Point p = {150, 75}) { card->mouseDownSub(p, true); }
    double infoOpacity(int slot) { return card->infoSubLayer(slot, 0)->sample(now()).opacity; }
};

TEST(TurnAwayAngle, IsAQuarterTurnAndTheViewersAngleToTheEdge)
{
    EXPECT_NEAR(turnAwayAngle(200, 1.0), 104.036, 1e-3);
    // The scale cancels out; only the width in single precision counts.
    EXPECT_NEAR(turnAwayAngle(200, 2.0), turnAwayAngle(200, 1.0), 1e-12);
    EXPECT_EQ(turnAwayAngle(0, 1.0), 90);
}

TEST_F(TurnTest, TheCardStartsFacingWithTheInformationPageTurnedAway)
{
    EXPECT_EQ(card->viewMode(), kViewDocument);
    // At width 200: turned by about 104.04 degrees, 65 points right of the centre.
    expectPose(now(), 0, 0, 65, kAway, 0);
    const Matrix4 m = info()->model().transform.matrix();
    EXPECT_NEAR(std::acos(m.m[0][0]) * 180 / 3.1415927, 104.04, 0.01);
}

TEST_F(TurnTest, OnlyAClickWithAModifierKeyOpensTheCard)
{
    struct Case {
        const char* name;
        bool modifier, booklet;
        int32_t direction;
        int32_t mode;
    };
    for (const Case& c :
         {Case{"plain", false, false, 2, kViewDocument}, Case{"modifier", true, false, 2, kViewHalfTurned},
          Case{"booklet", true, true, 2, kViewDocument}, Case{"output stack", true, false, 3, kViewDocument}}) {
        SCOPED_TRACE(c.name);
        auto one = makeCard({200, 150});
        PreviewSettings s = settings;
        s.isBooklet = c.booklet;
        s.feedDirectionSupport = c.direction == 3;
        s.feedDirection = c.direction;
        one->updateSub(s);
        runFor(3000);
        const LayerSample before = one->docLayer(kDocPage)->sample(now());
        one->mouseDownSub({150, 75}, c.modifier);
        EXPECT_EQ(one->viewMode(), c.mode);
        if (c.mode == kViewDocument) {
            EXPECT_FALSE(one->scene().animatesAt(now()));
            EXPECT_EQ(one->docLayer(kDocPage)->sample(now() + 3000).transform, before.transform);
        }
    }
}

TEST_F(TurnTest, ABookletOrTheStackKeepsClicksFromTurningEvenFromTheInformationPage)
{
    shiftClick();
    runFor(1300);
    ASSERT_EQ(card->viewMode(), kViewInformation);
    settings.isBooklet = true;
    // The booklet turns the card back itself; clicks then stay put.
    card->updateSub(settings);
    EXPECT_EQ(card->viewMode(), kViewDocument);
    card->mouseDownSub({150, 75}, true);
    EXPECT_EQ(card->viewMode(), kViewDocument);
}

TEST_F(TurnTest, TheWholeSequenceAfterAShiftClick)
{
    const uint64_t t0 = now();
    shiftClick();
    // 0 s: both pages tilt to 55 degrees, pushed back, both shown.
    EXPECT_EQ(card->viewMode(), kViewHalfTurned);
    expectPose(t0 + 300, 40, 55, 40, 55, -65);
    EXPECT_EQ(doc()->sample(t0 + 300).opacity, 1);
    EXPECT_EQ(info()->sample(t0 + 300).opacity, 1);

    // 1.2 s: on to the information page over 2 s.
    runUntil(t0 + 1199);
    EXPECT_EQ(card->viewMode(), kViewHalfTurned);
    runUntil(t0 + 1200);
    EXPECT_EQ(card->viewMode(), kViewInformation);
    expectPose(t0 + 3200, 65, kAway, 0, 0, 0);

    // 1.3 s: the information page is reset.
    card->infoSubLayer(kInfoLogo, 0)->setOpacity(1);
    runUntil(t0 + 1300);
    EXPECT_EQ(card->infoSubLayer(kInfoLogo, 0)->model().opacity, 0);
    EXPECT_EQ(card->infoSubLayer(kInfoText, 1)->model().opacity, 1);

    // 6.2 s: the settings text cross-fades into the version page; clicks are ignored.
    const Picture settingsText = onePixel();
    card->infoSubLayer(kInfoText, 0)->setContents(settingsText);
    runUntil(t0 + 6199);
    EXPECT_FALSE(card->isVersionMode());
    runUntil(t0 + 6200);
    EXPECT_TRUE(card->isVersionMode());
    EXPECT_TRUE(card->isDisableMouseDown());
    const auto& text = card->infoSubLayer(kInfoText, 0);
    EXPECT_EQ(text->model().contents, pictures.bySlot[kImageVersionText]);
    EXPECT_EQ(card->infoSubLayer(kInfoText, 1)->model().contents, pictures.bySlot[kImageVersionText]);
    EXPECT_EQ(text->transitionKey(), "info");
    EXPECT_EQ(text->sample(now() + 200).fadingContents, settingsText);
    EXPECT_NEAR(text->sample(now() + 200).fade, 0.5, 1e-9);
    card->mouseDownSub({10, 75}, true);
    EXPECT_EQ(card->viewMode(), kViewInformation);

    // 7.4 s: clicks again, the logo fades in over 3 s.
    runUntil(t0 + 7400);
    EXPECT_FALSE(card->isDisableMouseDown());
    EXPECT_EQ(card->infoSubLayer(kInfoLogo, 0)->sample(now()).opacity, 0);
    EXPECT_EQ(card->infoSubLayer(kInfoLogo, 1)->sample(now() + 3000).opacity, 1);
    EXPECT_TRUE(card->scene().animatesAt(now() + 2999));

    // 17.4 s: back to the document page over 1.2 s, out of version mode.
    runUntil(t0 + 17399);
    EXPECT_EQ(card->viewMode(), kViewInformation);
    runUntil(t0 + 17400);
    EXPECT_EQ(card->viewMode(), kViewDocument);
    EXPECT_FALSE(card->isVersionMode());
    expectPose(t0 + 18600, 0, 0, 65, kAway, 0);

    // 18.7 s: the information page is reset for the next time.
    runUntil(t0 + 18700);
    EXPECT_EQ(card->infoSubLayer(kInfoLogo, 0)->model().opacity, 0);
    EXPECT_EQ(card->infoSubLayer(kInfoLogo, 1)->model().opacity, 0);
    EXPECT_EQ(loop.nextDeadline(), std::nullopt);
}

TEST_F(TurnTest, AClickDuringTheTiltTurnsOnOrBackAtOnce)
{
    struct Case {
        const char* name;
        Point at;
        int32_t mode;
    };
    for (const Case& c :
         {Case{"right half", {150, 75}, kViewInformation}, Case{"left half", {40, 75}, kViewDocument}}) {
        SCOPED_TRACE(c.name);
        card = makeCard({200, 150});
        card->updateSub(settings);
        runFor(2000);
        const uint64_t t0 = now();
        shiftClick();
        runUntil(t0 + 500);
        card->mouseDownSub(c.at, false);
        EXPECT_EQ(card->viewMode(), c.mode);
        if (c.mode == kViewInformation)
            expectPose(now() + 2000, 65, kAway, 0, 0, 0);
        else
            expectPose(now() + 2000, 0, 0, 65, kAway, 0);
        // The pending turn is gone; the reset at 1.3 s still comes.
        card->infoSubLayer(kInfoLogo, 0)->setOpacity(1);
        runUntil(t0 + 1299);
        EXPECT_EQ(card->viewMode(), c.mode);
        EXPECT_EQ(card->infoSubLayer(kInfoLogo, 0)->model().opacity, 1);
        runUntil(t0 + 1300);
        EXPECT_EQ(card->infoSubLayer(kInfoLogo, 0)->model().opacity, 0);
        // The version page counts from the click that turned on.
        runUntil(t0 + 5499);
        EXPECT_FALSE(card->isVersionMode());
        runUntil(t0 + 5500);
        EXPECT_EQ(card->isVersionMode(), c.mode == kViewInformation);
    }
}

TEST_F(TurnTest, AClickOnTheInformationPageTurnsBackAndTheVersionPageNeverComes)
{
    const uint64_t t0 = now();
    shiftClick();
    runUntil(t0 + 1200 + 3000);
    ASSERT_EQ(card->viewMode(), kViewInformation);
    card->mouseDownSub({150, 75}, false);
    EXPECT_EQ(card->viewMode(), kViewDocument);
    runFor(30000);
    EXPECT_FALSE(card->isVersionMode());
    EXPECT_NE(card->infoSubLayer(kInfoText, 0)->model().contents, pictures.bySlot[kImageVersionText]);
    EXPECT_EQ(card->viewMode(), kViewDocument);
}

TEST_F(TurnTest, AfterHidingTheResetDoesNothing)
{
    card->setShouldHide(true);
    card->infoSubLayer(kInfoLogo, 0)->setOpacity(1);
    card->timerControl8();
    EXPECT_EQ(card->infoSubLayer(kInfoLogo, 0)->model().opacity, 1);
    EXPECT_TRUE(card->isPrepare());
}

TEST_F(TurnTest, TheTimersCheckTheModeTheyWereMeantFor)
{
    // Each from a mode it no longer holds does nothing.
    card->timerControl0();
    card->timerControl1();
    card->timerControl6();
    EXPECT_EQ(card->viewMode(), kViewDocument);
    EXPECT_FALSE(card->isVersionMode());
    EXPECT_FALSE(card->isDisableMouseDown());
    // The logo's timer still plans the turn back.
    card->timerControl7();
    EXPECT_EQ(loop.nextDeadline(), now() + 10000);
    // The booklet's turn back works from any mode.
    card->timerControl2();
    EXPECT_EQ(card->viewMode(), kViewDocument);
    expectPose(now() + 1200, 0, 0, 65, kAway, 0);
}

TEST_F(TurnTest, ACardGoneMidTurnLeavesNoTimerBehind)
{
    shiftClick();
    runFor(1250);
    ASSERT_TRUE(loop.nextDeadline().has_value());
    card.reset();
    EXPECT_EQ(loop.nextDeadline(), std::nullopt);
    runFor(30000);
}

TEST_F(TurnTest, AZeroSizedSceneTurnsWithoutPosing)
{
    auto none = makeCard({0, 0});
    none->updateSub(settings);
    none->mouseDownSub({0, 0}, true);
    EXPECT_EQ(none->viewMode(), kViewHalfTurned);
    EXPECT_EQ(none->docLayer(kDocPage)->model().transform, LayerTransform::identity());
    EXPECT_EQ(none->docLayer(kInfoPage)->model().transform, LayerTransform::identity());
    runFor(30000);
}

}  // namespace
