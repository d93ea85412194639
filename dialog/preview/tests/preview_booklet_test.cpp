// The booklet: pages that take the document page's pictures, the opening
// over the binding edge and the folding back.

#include <gtest/gtest.h>

#include <memory>

#include "dialog/preview/preview_animation.h"
#include "preview_test_support.h"

namespace {

using namespace dialog::preview;
using namespace dialog::preview::test_support;
using platform::gfx::Point;
using platform::gfx::Rect;

// Builds on the card and settings of LoopCardTest. The first update and the two seconds after it
// run before each test body, so the times a test measures count from its own change and not from
// the first showing.
struct BookletTest : LoopCardTest {
    BookletTest()
    {
        card->updateSub(settings);
        runFor(2000);
    }
    // Asks the current card on every call, so the helpers keep working after a test has put a new
    // card in place.
    const std::shared_ptr<Layer>& doc() { return card->docLayer(kDocPage); }
    const std::shared_ptr<Layer>& book(int i) { return card->bookRows()[i].layers[kRowPage]; }
    // The four pages: the document page, then booklet pages 0 to 2.
    std::array<std::shared_ptr<Layer>, 4> pages() { return {doc(), book(0), book(1), book(2)}; }
    // Leaves the flag set in the shared settings: a later updateSub() with another field changed
    // still asks for a booklet until a test clears it.
    void open()
    {
        settings.isBooklet = true;
        card->updateSub(settings);
    }
};

TEST_F(BookletTest, ThePagesOpenOverTheBindingEdge)
{
    struct Case {
        const char* name;
        int32_t orientation;
        bool left;
        Point hinge;
        std::array<double, 3> axis;
        double sign, reflection;
    };
    // Hinges are in fractions of the page, so {0, 0.5} is the middle of the left edge. In portrait
    // the binding side picks the edge and the sense of the turn. In landscape both sides give the
    // same hinge {0.5, 1}, the same axis and no reflection, which is why the last two rows differ
    // only in the flag.
    for (const Case& c : {Case{"portrait, left", 1, true, {0, 0.5}, {0, 1, 0}, -1, 1},
                          Case{"portrait, right", 1, false, {1, 0.5}, {0, 1, 0}, 1, 1},
                          Case{"landscape", 2, true, {0.5, 1}, {1, 0, 0}, -1, 0},
                          Case{"landscape, right", 2, false, {0.5, 1}, {1, 0, 0}, -1, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh card, because a card remembers the side it showed last. The
        // settings are carried over from case to case, so every field a case depends on is set
        // again.
        card = makeCard({200, 150});
        settings.orientation = c.orientation;
        settings.bookletLeft = c.left;
        settings.isBooklet = true;
        card->updateSub(settings);
        // The side shown last starts as left: a right binding opens after
        // the pause a change of side takes.
        runFor(c.left ? 0 : 400);
        // The clock stays here for the rest of the case: sample() is asked about later times, so
        // one opening can be looked at in any order.
        const uint64_t t0 = now();
        EXPECT_TRUE(card->isCurrentBooklet());
        EXPECT_EQ(card->bookletHinge(), c.hinge);
        // The pages fan out 30 degrees apart and finish at different times. With a left binding in
        // portrait the document page reaches -135 degrees after 600 ms, and the last page -45
        // degrees after 1200 ms.
        const std::array<double, 4> degrees{135, 105, 75, 45};
        const std::array<uint64_t, 4> ends{600, 1000, 1200, 1200};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const auto page = pages()[i];
            const LayerSample s = page->sample(t0 + ends[i]);
            expectMatrixNear(s.transform.matrix(),
                             expectedRotation(c.sign * degrees[i], c.axis[0], c.axis[1], c.axis[2]));
            // Still moving one millisecond before its end: together with the finished angle above,
            // this pins the duration from both sides.
            EXPECT_TRUE(page->animatesAt(t0 + ends[i] - 1));
            EXPECT_EQ(s.anchorPoint, c.hinge);
            EXPECT_EQ(s.zPosition, -150);
            // The position stays at the centre, so the hinge edge moves there.
            EXPECT_EQ(s.position, (Point{100, 75}));
            EXPECT_EQ(s.opacity, 1);
        }
        // The booklet pages are shown at once, pushed back in 0.3 s.
        EXPECT_EQ(book(2)->sample(t0).opacity, 1);
        EXPECT_EQ(book(2)->sample(t0 + 300).zPosition, -150);
        // The document page goes back more slowly: it has not reached -150 after 300 ms, but has
        // by its end at 600 ms.
        EXPECT_GT(doc()->sample(t0 + 300).zPosition, -150);
        EXPECT_EQ(card->docLayer(kDocReflection)->model().opacity, c.reflection);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(card->bookRows()[i].layers[kRowReflection]->model().opacity, c.reflection);
    }
}

TEST_F(BookletTest, ASecondOpeningMovesNothing)
{
    open();
    runFor(1200);
    // 1200 ms is the end of the slowest page, so the opening has just finished. Neither a direct
    // call nor an update with unchanged settings may start it again.
    card->doBooklet();
    card->updateSub(settings);
    EXPECT_FALSE(card->scene().animatesAt(now()));
}

TEST_F(BookletTest, TurningOffDuringTheOpeningFoldsFromWhatIsShown)
{
    open();
    // At 300 ms every page is still turning, as the earliest one ends at 600 ms.
    runFor(300);
    // Taken before the change and compared below at the same clock time, so any jump at the start
    // of the folding shows as a difference.
    std::array<LayerSample, 4> shown;
    for (int i = 0; i < 4; ++i)
        shown[i] = pages()[i]->sample(now());
    settings.isBooklet = false;
    card->updateSub(settings);
    // The state changes with the settings at once, while the pages still need up to 600 ms to
    // fold.
    EXPECT_FALSE(card->isCurrentBooklet());
    const uint64_t t0 = now();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LayerSample s = pages()[i]->sample(t0);
        expectMatrixNear(s.transform.matrix(), shown[i].transform.matrix());
        EXPECT_EQ(s.anchorPoint, shown[i].anchorPoint);
        EXPECT_EQ(s.zPosition, shown[i].zPosition);
        // Flat after 0.3 s, centred after 0.5 s (the document page) and 0.6 s.
        EXPECT_EQ(pages()[i]->sample(t0 + 300).transform, LayerTransform::identity());
        const uint64_t centred = i == 0 ? 500 : 600;
        EXPECT_EQ(pages()[i]->sample(t0 + centred).anchorPoint, (Point{0.5, 0.5}));
        EXPECT_EQ(pages()[i]->sample(t0 + centred).zPosition, 0);
        EXPECT_EQ(pages()[i]->sample(t0 + centred).position, (Point{100, 75}));
    }
    // Only the booklet pages disappear once folded; the document page stays as the normal view.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(book(i)->sample(t0 + 600).opacity, 0);
    EXPECT_EQ(doc()->sample(t0 + 600).opacity, 1);
}

TEST_F(BookletTest, AChangeOfBindingSideFoldsThenOpensOnTheOtherSide)
{
    open();
    runFor(1200);
    settings.bookletLeft = false;
    card->updateSub(settings);
    const uint64_t t0 = now();
    EXPECT_FALSE(card->isCurrentBooklet());
    for (const auto& page : pages())
        EXPECT_EQ(page->sample(t0 + 300).transform, LayerTransform::identity());
    // The pages are flat after 300 ms, but the old hinge is kept to the last millisecond of the
    // 400 ms pause. The new side comes in together with the new opening.
    runUntil(t0 + 399);
    EXPECT_EQ(card->bookletHinge(), (Point{0, 0.5}));
    runUntil(t0 + 400);
    EXPECT_TRUE(card->isCurrentBooklet());
    EXPECT_EQ(card->bookletHinge(), (Point{1, 0.5}));
    runUntil(t0 + 400 + 1200);
    // The same angles as for a left binding, now positive, because the pages turn the other way
    // about the right edge.
    const std::array<double, 4> degrees{135, 105, 75, 45};
    for (int i = 0; i < 4; ++i)
        expectMatrixNear(pages()[i]->sample(now()).transform.matrix(), expectedRotation(degrees[i], 0, 1, 0));
}

TEST_F(BookletTest, OpeningWhileTurnedTurnsTheCardBackFirst)
{
    card->mouseDownSub({150, 75}, true);
    runFor(500);
    // Without this the test could pass on a card that had never turned.
    ASSERT_EQ(card->viewMode(), kViewHalfTurned);
    open();
    EXPECT_EQ(card->viewMode(), kViewDocument);
    EXPECT_TRUE(card->isCurrentBooklet());
    // The half turn's own step on to the information page is gone.
    runFor(5000);
    EXPECT_EQ(card->viewMode(), kViewDocument);
    // The information page rests 65 to the right of the card's centre at {100, 75}, so it has not
    // been brought in.
    EXPECT_EQ(card->docLayer(kInfoPage)->model().position, (Point{165, 75}));
}

TEST_F(BookletTest, AMarkPageFoldsTheBookletThenFadesTheScene)
{
    open();
    runFor(1200);
    // isBooklet stays true here: the mark page alone closes the booklet, which is what lets it
    // open again below.
    settings.isStampMode = true;
    card->updateSub(settings);
    const uint64_t t0 = now();
    EXPECT_FALSE(card->isCurrentBooklet());
    for (const auto& page : pages())
        EXPECT_EQ(page->sample(t0 + 300).transform, LayerTransform::identity());
    EXPECT_EQ(book(0)->sample(t0 + 600).opacity, 0);
    // The whole scene is gone by 400 ms, before the booklet pages have finished fading at 600 ms.
    EXPECT_EQ(card->rootLayer()->sample(t0 + 400).opacity, 0);
    // Leaving the page with booklet printing still chosen opens it again.
    runFor(1200);
    settings.isStampMode = false;
    card->updateSub(settings);
    EXPECT_TRUE(card->isCurrentBooklet());
}

TEST_F(BookletTest, ANewOrientationOpensAgainWithItsHinge)
{
    open();
    runFor(1200);
    settings.orientation = 2;
    card->updateSub(settings);
    // Unlike a change of binding side, a new orientation has no pause: the booklet is current and
    // has its new hinge right after the update.
    EXPECT_TRUE(card->isCurrentBooklet());
    EXPECT_EQ(card->bookletHinge(), (Point{0.5, 1}));
    runFor(1200);
    expectMatrixNear(doc()->sample(now()).transform.matrix(), expectedRotation(-135, 1, 0, 0));
    EXPECT_EQ(card->docLayer(kDocReflection)->model().opacity, 0);
}

TEST_F(BookletTest, ClosingInPortraitShowsTheReflectionAgain)
{
    struct Case {
        const char* name;
        int32_t closedIn;
        double reflection;
    };
    // Both cases open in landscape, where the reflection is hidden. The orientation in the closing
    // update decides whether it returns: 1 shows it, 2 keeps it hidden.
    for (const Case& c : {Case{"portrait", 1, 1}, Case{"landscape", 2, 0}}) {
        SCOPED_TRACE(c.name);
        settings.orientation = 2;
        open();
        runFor(1200);
        ASSERT_EQ(card->docLayer(kDocReflection)->model().opacity, 0);
        settings.orientation = c.closedIn;
        settings.isBooklet = false;
        card->updateSub(settings);
        EXPECT_FALSE(card->isCurrentBooklet());
        EXPECT_EQ(card->docLayer(kDocReflection)->model().opacity, c.reflection);
        // The card is shared by both cases, so the folding must end before the next opening.
        runFor(1200);
    }
}

TEST_F(BookletTest, TheBookletPagesShowTheDocumentPagesPicturesButNeverTheArrow)
{
    settings.isHeader = true;
    settings.feedDirectionSupport = true;
    settings.feedDirection = 1;
    card->updateSub(settings);
    // The document page must really show an arrow, or finding none on the booklet pages would
    // prove nothing.
    ASSERT_NE(card->subLayer(kSubArrow, 0)->model().contents, nullptr);
    ASSERT_EQ(card->subLayer(kSubArrow, 0)->model().opacity, 1);
    open();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PageRow& row = card->bookRows()[i];
        // One index serves both the row and docLayer(), so the row slots must keep the same
        // numbers as the matching layers of the document page.
        for (int slot = kRowPage; slot < kRowSlotCount; ++slot)
            EXPECT_EQ(row.layers[slot]->model().contents, card->docLayer(slot)->model().contents);
        // Side 0 holds the layers on the page itself, side 1 their copies in the reflection.
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(row.sub[kSubHeader][side]->model().contents, pictures.bySlot[kImageHeader]);
            EXPECT_EQ(row.sub[kSubHeader][side]->model().opacity, 0.5);
            EXPECT_EQ(row.sub[kSubDocument][side]->model().contents, pictures.bySlot[kImageDoc]);
            EXPECT_EQ(row.sub[kSubArrow][side]->model().contents, nullptr);
            EXPECT_EQ(row.sub[kSubArrow][side]->model().opacity, 0);
        }
    }
}

TEST_F(BookletTest, EachPageHasItsReflectionAndShadeBelowIt)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PageRow& row = card->bookRows()[i];
        const auto& page = row.layers[kRowPage];
        // The sublayers lie in the order of their kSub index, with the reflection added after
        // them. Inserting a layer elsewhere would shift the indices used here.
        ASSERT_EQ(page->sublayers().size(), kSubLayerCount + 1u);
        EXPECT_EQ(page->sublayers()[kSubArrow], row.sub[kSubArrow][0]);
        EXPECT_EQ(page->sublayers().back(), row.layers[kRowReflection]);
        const auto& reflection = row.layers[kRowReflection];
        EXPECT_EQ(reflection->sublayers()[kSubPhoto], row.sub[kSubPhoto][1]);
        EXPECT_EQ(reflection->sublayers().back(), row.layers[kRowShade]);
        // The page's centre {100, 75} mirrored at the edge y = 0 gives {100, -75}. The scale of -1
        // turns the picture over, so the two meet at that edge.
        EXPECT_EQ(reflection->model().position, (Point{100, -75}));
        EXPECT_EQ(reflection->model().transform, LayerTransform::scale(1, -1, 1));
        // One larger each way than the 200 by 150 page.
        EXPECT_EQ(row.layers[kRowShade]->model().bounds, Rect::make(0, 0, 201, 151));
        EXPECT_EQ(row.sub[kSubHeader][0]->model().position, (Point{100, 75}));
    }
}

}  // namespace
