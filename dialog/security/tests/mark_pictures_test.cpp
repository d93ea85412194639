// The card's pictures of the job's marks, made by the tiling mark view.

#include <gtest/gtest.h>

#include "dialog/preview/preview_pictures.h"
#include "mark_view_fixture.h"

namespace mark_view_test {
namespace {

using platform::gfx::Context;
using Picture = std::shared_ptr<const platform::gfx::Image>;

class MarkPictures : public MarkViewTest {
protected:
    MarkPictures()
    {
        settings.choices["KlxpageStampMarkSwitch"] = "1";
        settings.choices["KlxpageStampMarkNo"] = kUserMark;
        info->setCurrentStampmarkforDensity("5");
        info->setCurrentStampmarkforFrameRect(Rect::make(60, 100, 80, 40));
        view->setPictureHolder(&holder);
    }
    // A picture of the view's size drawn in the view's flipped space.
    static Picture inView(const std::function<void(Context&)>& draw)
    {
        return dialog::preview::makeScenePicture(220, 340, [&](Context& c) {
            // The shift and the mirroring together turn y into 340 - y, so y = 0 is the top row.
            // They must be set before draw runs, or its output would stand upside down.
            c.translateCTM(0, 340);
            c.scaleCTM(1, -1);
            draw(c);
        });
    }
    static size_t inked(const Picture& p)
    {
        size_t n = 0;
        // Starts at byte 3, the alpha of the first pixel, and counts the pixels that are not fully
        // transparent.
        for (size_t i = 3; i < p->rgba().size(); i += 4) {
            n += p->rgba()[i] != 0;
        }
        return n;
    }
    Holder holder;
};

TEST_F(MarkPictures, TextStampPictureIsTheViewsOwnDrawingOfTheMark)
{
    info->setCurrentStampmarkforAngle("30");
    view->_createStampMarkAnimation();
    ASSERT_TRUE(holder.stamp);
    EXPECT_EQ(holder.stamp->width(), 220);
    EXPECT_EQ(holder.stamp->height(), 340);
    const Rect f = info->getCurrentStampmarkforFrameRect();
    // Repeats the view's steps by hand: clip to the paper, find the text's starting point, draw. A
    // return of 0 means the text was drawn.
    const Picture expected = inView([&](Context& c) {
        view->_clipToPaperRect(c);
        int x = 0;
        int y = 0;
        view->_textDrawPoint(&x, &y, f, paper);
        EXPECT_EQ(view->_drawTextStampMark(c, x, y, false), 0);
    });
    EXPECT_EQ(holder.stamp->rgba(), expected->rgba());
    // Two blank pictures would also be equal, so the mark must have left some ink.
    EXPECT_GT(inked(holder.stamp), 100U);
    // The release is counted although the holder had no picture before; a kept picture, as in the
    // next test, counts none.
    EXPECT_EQ(holder.released, 1);
}

TEST_F(MarkPictures, SwitchedOffOrUndrawableKeepsThePreviousPicture)
{
    // A blank picture is enough, since the checks compare the pointer and not the pixels.
    const Picture previous = inView([](Context&) {});
    holder.stamp = previous;
    settings.choices["KlxpageStampMarkSwitch"] = "0";
    view->_createStampMarkAnimation();
    EXPECT_EQ(holder.stamp, previous);
    // No text to draw: the drawing fails and nothing is replaced.
    settings.choices["KlxpageStampMarkSwitch"] = "1";
    info->addCurrentStampmarkforTextStamp("", kUserMark, 0);
    view->_createStampMarkAnimation();
    EXPECT_EQ(holder.stamp, previous);
    EXPECT_EQ(holder.released, 0);
}

TEST_F(MarkPictures, TheJobsMarkIsDrawnAndTheTargetPutBack)
{
    make(dialog::security::kTintBlockTarget, "SECRET", 40);
    // Handed over again, because make comes after the constructor had given the holder to the
    // view.
    view->setPictureHolder(&holder);
    settings.choices["KlxpageTrustMarkSwitch"] = "1";
    settings.choices["KlxpageTrustMarkString"] = kUserMark;
    info->setCurrentStampmarkforTilingType("2");
    info->setCurrentStampmarkforTileSize("1");
    info->setCurrentStampmarkforDensity("5");
    // Remembered before the stamp attempt, which has to switch to another target and must restore
    // both the target and its selected mark.
    const auto markNo = info->getCurrentMarkNo();
    // The stamp's target has no marks here: nothing is drawn, and the
    // trust target comes back with its mark.
    view->_createStampMarkAnimation();
    EXPECT_FALSE(holder.stamp);
    EXPECT_EQ(info->getCurrentTarget(), dialog::security::kTintBlockTarget);
    EXPECT_EQ(info->getCurrentMarkNo(), markNo);

    view->_createTrustMarkAnimation();
    ASSERT_TRUE(holder.tint);
    // The record is an optional: it has to be present before the same tiling can be drawn by hand
    // for the comparison.
    auto record = view->trustRecordForDrawing();
    ASSERT_TRUE(record);
    const Picture expected = inView([&](Context& c) { view->_drawTilingTrustMark(c, *record, true); });
    EXPECT_EQ(holder.tint->rgba(), expected->rgba());
    EXPECT_GT(inked(holder.tint), 500U);
}

TEST_F(MarkPictures, UpdateRefreshesBothPictures)
{
    // With the trust switch off, one update still makes the stamp's picture and leaves the tint
    // empty, so the two switches work independently.
    settings.choices["KlxpageTrustMarkSwitch"] = "0";
    view->update();
    EXPECT_TRUE(holder.stamp);
    EXPECT_FALSE(holder.tint);
}

}  // namespace
}  // namespace mark_view_test
