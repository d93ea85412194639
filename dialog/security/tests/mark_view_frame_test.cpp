// The tiling mark view's frames, scale and rules, its text measuring and
// fitting, and the frame's layout on a paper.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mark_view_fixture.h"
#include "platform/gfx/context.h"

namespace {

using mark_view_test::FakeControl;
using mark_view_test::MarkViewTest;
using mark_view_test::PDEMarkTextView2;
using platform::gfx::Rect;

using MarkViewFrames = MarkViewTest;

// Compares centres and not origins, so frames of different sizes can be checked for being centred
// on each other.
void expectSameCentre(const Rect& a, const Rect& b)
{
    EXPECT_NEAR(a.origin.x + a.size.width / 2, b.origin.x + b.size.width / 2, 1e-9);
    EXPECT_NEAR(a.origin.y + a.size.height / 2, b.origin.y + b.size.height / 2, 1e-9);
}

// The largest preview size at which the text fits the box, to a thousandth.
float largestFit(const std::u16string& text, double w, double h)
{
    // Bisection that keeps low at a size that fits and high at one that does not, taking 1 to fit
    // and 1000 to be too large. About 20 halvings bring the gap of 999 below 0.001.
    float low = 1;
    float high = 1000;
    while (high - low > 0.001F) {
        const float mid = (low + high) / 2;
        const Rect m = MarkViewTest::measured(text, mid);
        (m.size.width < w && m.size.height < h ? low : high) = mid;
    }
    // Returns the lower end, which is the last size found to fit.
    return low;
}

TEST_F(MarkViewFrames, StartsHiddenAndShowsOnUpdate)
{
    PDEMarkTextView2 bare(Rect::make(0, 0, 100, 100));
    EXPECT_TRUE(bare.isHidden());
    EXPECT_TRUE(bare.isFlipped());
    // No settings or model have been joined to this view, so it has no scale; update() must still
    // show it.
    EXPECT_EQ(bare._getScale(), 0);
    bare.update();
    EXPECT_FALSE(bare.isHidden());
}

TEST_F(MarkViewFrames, SquareModeMovesOnlyTheSquare)
{
    info->setCurrentStampmarkforFrameRect(Rect::make(1, 2, 3, 4));
    EXPECT_FALSE(view->_isSquareRect());
    // With tiling type 0 the frame belongs to the model, so the setter writes it there.
    view->_setFrameRect(Rect::make(5, 6, 7, 8));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(5, 6, 7, 8));

    info->setCurrentStampmarkforTilingType("2");
    EXPECT_TRUE(view->_isSquareRect());
    // In square mode the same setter writes the view's own square. The model's frame must still be
    // the (5, 6, 7, 8) set before the switch.
    view->_setFrameRect(Rect::make(9, 9, 50, 50));
    EXPECT_EQ(view->squareRect(), Rect::make(9, 9, 50, 50));
    EXPECT_EQ(view->_getOrgFrameRect(), Rect::make(9, 9, 50, 50));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(5, 6, 7, 8));
}

TEST_F(MarkViewFrames, CircleStyleFramesAreTheSquareAroundTheCircle)
{
    info->setCurrentStampmarkforStyleCircle("1");
    // The side is the frame's diagonal cut to a whole number, about the same centre. 30 x 40 has
    // the diagonal 50 and the centre (115, 120), so the origin is (90, 95). 10 x 10 has 14.14, cut
    // to 14, so the origin is 5 - 7 = -2.
    const struct {
        Rect frame;
        Rect expected;
    } cases[] = {
        {Rect::make(100, 100, 30, 40), Rect::make(90, 95, 50, 50)},
        {Rect::make(0, 0, 10, 10), Rect::make(-2, -2, 14, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.size.width);
        info->setCurrentStampmarkforFrameRect(c.frame);
        EXPECT_EQ(view->_getFrameRect(), c.expected);
    }
    info->setCurrentStampmarkforFrameRect(Rect::make(0, 0, 30, 40));
    EXPECT_EQ(view->_getDrawFrameRect(), Rect::make(-10, -5, 50, 50));
    // Without the circle style both getters give the stored frame unchanged.
    info->setCurrentStampmarkforStyleCircle("0");
    EXPECT_EQ(view->_getFrameRect(), Rect::make(0, 0, 30, 40));
    EXPECT_EQ(view->_getDrawFrameRect(), Rect::make(0, 0, 30, 40));
}

TEST_F(MarkViewFrames, MagnificationScalesAboutTheCentre)
{
    // Zero, a negative number and NaN are all refused; applied, they would empty, invert or spoil
    // the frame for good, since later frames are scaled from it.
    for (const float m : {0.0F, -1.0F, std::nanf("")}) {
        SCOPED_TRACE(m);
        info->setCurrentStampmarkforFrameRect(Rect::make(10, 10, 20, 10));
        view->_setFrameRectWithMagnification(m);
        EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(10, 10, 20, 10));
    }
    // The centre (20, 15) stays while 20 x 10 doubles to 40 x 20, which puts the origin at (0, 5).
    view->_setFrameRectWithMagnification(2);
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(0, 5, 40, 20));

    // A whole-page stamp carries the change into the model's frame too.
    info->setCurrentStampmarkforTilingType("1");
    // With type 1 this sets the view's square and leaves the model's frame at (0, 5, 40, 20).
    view->_setFrameRect(Rect::make(50, 50, 10, 10));
    view->_setFrameRectWithMagnification(2);
    EXPECT_EQ(view->squareRect(), Rect::make(45, 45, 20, 20));
    // The model's frame doubles about its own centre (20, 15) and not about the square's, which is
    // (55, 55).
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(-20, -5, 80, 40));
}

TEST_F(MarkViewFrames, ScaleIsPagePointsPerPreviewPointAndZeroWithoutAWidth)
{
    // The page is 595 points wide, so 595 / 1190 gives 0.5. In landscape the page's height, 842,
    // is divided instead.
    settings.choices["PaperViewWRect"] = "1190";
    EXPECT_FLOAT_EQ(view->_getScale(), 0.5F);
    settings.portrait = false;
    EXPECT_FLOAT_EQ(view->_getScale(), 842.0F / 1190);
    // A zero, empty or non-numeric width gives 0 and not an infinite scale, and callers take 0 to
    // mean that there is nothing to lay out or measure.
    for (const char* width : {"0", "", "wide"}) {
        SCOPED_TRACE(width);
        settings.choices["PaperViewWRect"] = width;
        EXPECT_EQ(view->_getScale(), 0);
    }
    settings.choices.erase("PaperViewWRect");
    EXPECT_EQ(view->_getScale(), 0);
}

TEST_F(MarkViewFrames, UnderlineWidthFollowsTheFontSize)
{
    settings.choices["PaperViewWRect"] = "1190";
    // The line grows with the size, to 5 at size 100, and stays at 1 for a small size and even for
    // size 0.
    const struct {
        const char* size;
        int width;
    } cases[] = {{"12", 1}, {"100", 5}, {"0", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        info->setCurrentStampmarkforFontSize(c.size);
        EXPECT_EQ(view->_getTextUnderLineWidth(), c.width);
    }
    // With no scale the width is still 1, so the underline does not vanish.
    settings.choices["PaperViewWRect"] = "0";
    EXPECT_EQ(view->_getTextUnderLineWidth(), 1);
}

TEST_F(MarkViewFrames, MonoCapabilityDrawsBlackInMonoOnly)
{
    // Colour 1 replaces the mark's own colour 6 when the capability is on and the mode is "0" at
    // the same time. Either condition alone leaves 6.
    const struct {
        int capability;
        const char* colourMode;
        int colour;
    } cases[] = {{1, "0", 1}, {1, "1", 6}, {0, "0", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colourMode);
        settings.monoCapability = c.capability;
        settings.choices["KlxpageColorMode"] = c.colourMode;
        EXPECT_EQ(view->_getCurrentStampmarkforColor(), c.colour);
    }
}

TEST_F(MarkViewFrames, ClipKeepsOnePointInsideThePaper)
{
    std::vector<uint8_t> px(220 * 340 * 4, 0);
    auto ctx = platform::gfx::Context::createBitmap(px.data(), 220, 340, 220 * 4,
                                                    platform::gfx::PixelLayout::RGBAPremultipliedLast);
    // The clip has to be set before the fill, which covers the whole view, so that the pixels left
    // empty show where the clip lies.
    view->_clipToPaperRect(*ctx);
    ctx->setFillColor({0, 0, 0, 1});
    ctx->fillRect(Rect::make(0, 0, 220, 340));
    // This context is not flipped: y counts upward while the buffer starts with the top row, hence
    // 339 - yUp. The + 3 picks the alpha byte.
    const auto alphaAt = [&](int x, int yUp) { return px[((339 - yUp) * 220 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(10, 100), 0);
    EXPECT_EQ(alphaAt(11, 100), 255);
    // The paper spans x from 10 to 210. One point in from both sides leaves 11 to 209, so pixel
    // 208 is the last one filled.
    EXPECT_EQ(alphaAt(208, 100), 255);
    EXPECT_EQ(alphaAt(209, 100), 0);
    EXPECT_EQ(alphaAt(100, 20), 0);
    EXPECT_EQ(alphaAt(100, 21), 255);
}

TEST_F(MarkViewFrames, EditTextTakesADifferentChoice)
{
    FakeControl field;
    field.text = "15";
    // The field already holds this text, so it is not set again; the count of calls shows that,
    // where the text alone could not.
    PDEMarkTextView2::setUIValueToEditText(&field, "15");
    EXPECT_EQ(field.sets, 0);
    PDEMarkTextView2::setUIValueToEditText(&field, std::nullopt);
    EXPECT_EQ(field.sets, 0);
    PDEMarkTextView2::setUIValueToEditText(&field, "30");
    EXPECT_EQ(field.text, "30");
    // A control missing from the pane is accepted without effect.
    PDEMarkTextView2::setUIValueToEditText(nullptr, "30");
}

TEST_F(MarkViewFrames, MarkTextIsTheUserTextOrTheLocalizedSample)
{
    EXPECT_EQ(view->markText(), u"HELLO");
    PDEMarkTextView2 bare(Rect::make(0, 0, 10, 10));
    EXPECT_EQ(bare.markText(), std::nullopt);
}

TEST_F(MarkViewFrames, MeasuringWithoutABitmapGivesTheBitmapsNumbers)
{
    // A scale of 0.5 turns the stored size 24 into a preview size of 48, which the hand-made
    // measurement below uses as well.
    settings.choices["PaperViewWRect"] = "1190";
    Rect viaView;
    ASSERT_EQ(view->_getStringFrameRectFromATSUFont(nullptr, &viaView), 0);

    // The same text at size / s in an RGB bitmap of the view's bounds.
    std::vector<uint8_t> px(220 * 340 * 4, 0);
    auto ctx = platform::gfx::Context::createBitmap(px.data(), 220, 340, 220 * 4,
                                                    platform::gfx::PixelLayout::RGBAPremultipliedLast);
    dialog::preview::CTFontManager m;
    m.SetFontName("Helvetica");
    m.SetFontSize(24 / 0.5F);
    const std::u16string text = u"HELLO";
    Rect viaBitmap;
    ASSERT_EQ(m.GetStringFrameRect(ctx.get(), &text, &viaBitmap, nullptr), 0);
    // Compared exactly: passing no context must not shift the numbers even slightly, or the frames
    // would depend on which way the text was measured.
    EXPECT_EQ(viaView, viaBitmap);
    EXPECT_GT(viaView.size.width, 100);

    // No scale: nothing is measured.
    settings.choices["PaperViewWRect"] = "0";
    // Starts with a non-empty rectangle to show that a failed measurement clears the result.
    Rect none = Rect::make(1, 1, 1, 1);
    EXPECT_EQ(view->_getStringFrameRectFromATSUFont(nullptr, &none), -1);
    EXPECT_EQ(none, Rect{});

    info->setCurrentMarkNo(std::nullopt);
    PDEMarkTextView2 bare(Rect::make(0, 0, 10, 10));
    EXPECT_EQ(bare._getStringFrameRectFromATSUFont(nullptr, &none), PDEMarkTextView2::kNoCurrentRecord);
}

TEST_F(MarkViewFrames, StoredSizeBelowOneStartsFromSixtyFour)
{
    // Square mode on the paper it was laid out on: no search, so the
    // start size is what is stored.
    info->setCurrentStampmarkforTilingType("2");
    // Storing the current paper as the one laid out on makes the view skip the size search, which
    // would otherwise replace the start size.
    info->setCurrentStampmarkforPreviewPaperRect(paper);
    info->setCurrentStampmarkforFontSize("0.5");
    view->_initializeFrameRect();
    EXPECT_EQ(fontSize(), 64);
}

TEST_F(MarkViewFrames, LayoutGrowsAShortTextAndShrinksALongOneIntoHalfThePaper)
{
    // The target box is half the paper, 100 x 150. The first text has to grow from 24 to fill it,
    // and the second has to shrink from 60.
    const struct {
        const char* text;
        float start;
    } cases[] = {{"Hi", 24}, {"A much longer line of stamp text", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        make(dialog::security::kStampMarkTarget, c.text, c.start);
        view->_initializeFrameRect();
        const float f = fontSize();
        const std::u16string text = *view->markText();
        const Rect fits = measured(text, f);
        const Rect over = measured(text, f + 1);
        EXPECT_TRUE(fits.size.width < 100 && fits.size.height < 150) << f;
        // One size more overflows at least one side, so the search stops at the largest whole size
        // and not just at some size that fits.
        EXPECT_TRUE(over.size.width > 100 || over.size.height > 150) << f;
        // The frame is the text's, centred on the paper.
        const Rect frame = info->getCurrentStampmarkforFrameRect();
        EXPECT_NEAR(frame.size.width, fits.size.width, 0.01);
        EXPECT_NEAR(frame.size.height, fits.size.height, 0.01);
        expectSameCentre(frame, paper);
        // The paper is remembered with the mark, and a later update compares with it to decide
        // whether to lay out again.
        EXPECT_EQ(info->getCurrentStampmarkforPreviewPaperRect(), paper);
    }
}

TEST_F(MarkViewFrames, SamePaperKeepsTheFrameOtherPapersAndSquaresLayOutAgain)
{
    view->update();
    const Rect laid = info->getCurrentStampmarkforFrameRect();
    // Shifted by (7, 3) at the same size, as a user's move would leave it. It is no longer
    // centred, so a second layout would show.
    const Rect moved = Rect::make(laid.origin.x + 7, laid.origin.y + 3, laid.size.width, laid.size.height);
    info->setCurrentStampmarkforFrameRect(moved);
    view->update();
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), moved);
    EXPECT_EQ(settings.choices["KlxpageStampTextFontName"], "Helvetica");

    // Both the member and the model need the new paper, since the model holds its own copy. The
    // moved frame must then give way to one centred on it.
    paper = Rect::make(10, 20, 300, 200);
    info->setPaperRect(paper);
    info->setCurrentStampmarkforFrameRect(moved);
    view->update();
    expectSameCentre(info->getCurrentStampmarkforFrameRect(), paper);

    info->setCurrentStampmarkforTilingType("2");
    view->_setFrameRect(Rect::make(0, 0, 5, 5));
    view->update();
    // The square is laid out again although the paper is the same. Half the shorter side is 100,
    // and the paper's centre (160, 120) puts the origin at (110, 70).
    EXPECT_EQ(view->squareRect(), Rect::make(110, 70, 100, 100));
}

TEST_F(MarkViewFrames, TrustMarksPublishTheirTileAndFont)
{
    make(dialog::security::kTintBlockTarget);
    info->setCurrentStampmarkforTrustMarkTileRect(Rect::make(1, 2, 30.5, 40));
    view->update();
    // Numbers are written with six decimals, so the text has to match to the last zero.
    EXPECT_EQ(settings.choices["KlxpageTrustMarkTileSizeX"], "1.000000");
    EXPECT_EQ(settings.choices["KlxpageTrustMarkTileSizeW"], "30.500000");
    EXPECT_EQ(settings.choices["KlxpageTrustMarkTileSizeH"], "40.000000");
    EXPECT_EQ(settings.choices["KlxpageTrustMarkTextFontName"], "Helvetica");
    EXPECT_EQ(settings.choices.count("KlxpageStampTextFontName"), 0U);
    // Half the paper, centred.
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(60, 95, 100, 150));
}

TEST_F(MarkViewFrames, SquareStyleTextFitsTwoPointsInsideTheBox)
{
    make(dialog::security::kStampMarkTarget, "WIDE", 24);
    info->setCurrentStampmarkforTilingType("2");
    info->setCurrentStampmarkforStyleSquare("1");
    view->_initializeFrameRect();
    const float f = fontSize();
    const std::u16string text = u"WIDE";
    // The square is 100 wide, and the square style keeps 98 of that for the text. Size f stays
    // below 98 and f + 1 reaches it.
    EXPECT_LT(measured(text, f).size.width, 98);
    EXPECT_GE(measured(text, f + 1).size.width, 98);
    EXPECT_EQ(view->squareRect(), Rect::make(60, 120, 100, 100));
}

TEST_F(MarkViewFrames, NoScaleLeavesTheFramesAlone)
{
    settings.choices["PaperViewWRect"] = "0";
    info->setCurrentStampmarkforFrameRect(Rect::make(1, 2, 3, 4));
    view->_initializeFrameRect();
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(1, 2, 3, 4));
    EXPECT_EQ(fontSize(), 24);
    // With a scale of 0 the mark rectangle is empty, and the font size comes back as the 30 passed
    // in.
    EXPECT_EQ(view->_getMarkRect(Rect::make(0, 0, 100, 100)), Rect{});
    EXPECT_EQ(view->_getMarkFontSize(Rect::make(0, 0, 100, 100), 30), 30);
}

TEST_F(MarkViewFrames, DrawPointStartsAtTheFramesLeftEdge)
{
    const Rect frame = Rect::make(40, 60, 120, 50);
    Rect m;
    ASSERT_EQ(view->_getStringFrameRectFromATSUFont(nullptr, &m), 0);
    // Both start at -1, a value no case expects, so the zeros checked further down must have been
    // written by the call.
    int x = -1;
    int y = -1;
    view->_textDrawPoint(&x, &y, frame, paper);  // mark angle 0: the model's 360
    EXPECT_EQ(x, 40);
    // The y is negated: it is the distance down from the view's top, made of the frame's top 60,
    // the text's own origin and half of the two heights added.
    EXPECT_EQ(y, -static_cast<int>(60 + m.origin.y + (50 + m.size.height) / 2));

    info->setCurrentStampmarkforAngle("360");  // the model's angle 0
    view->_textDrawPoint(&x, &y, frame, paper);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // A quarter turn moves the start round the frame's centre.
    info->setCurrentStampmarkforAngle("90");
    view->_textDrawPoint(&x, &y, frame, paper);
    // The start's height relative to the frame's centre (100, 85), where 60 - 85 gives the -25.
    // Its horizontal offset is 40 - 100 = -60. A clockwise quarter turn sends (-60, v) to (-v,
    // -60), that is x = 100 - v and y = 85 - 60 = 25, negated as before.
    const float v = static_cast<float>(-25 + m.origin.y + (50 + m.size.height) / 2);
    EXPECT_EQ(x, static_cast<int>(100 - v));
    EXPECT_EQ(y, -static_cast<int>(85 - 60));
}

TEST_F(MarkViewFrames, MarkRectFitsTheTextCentredAndStoresItsSize)
{
    for (const char* text : {"Hi", "Longer text"}) {
        SCOPED_TRACE(text);
        make(dialog::security::kStampMarkTarget, text, 24);
        // The box's centre is (100, 60), which the returned rectangle has to share.
        const Rect box = Rect::make(20, 30, 160, 60);
        const Rect m = view->_getMarkRect(box);
        const float f = fontSize();
        const std::u16string units = *view->markText();
        // The size is within a tenth of the largest that fits.
        const float stored = std::stof(settings.choices["KlxpageStampTextFontSize"]);
        EXPECT_NEAR(stored, largestFit(units, 160, 60), 0.1);
        EXPECT_EQ(f, std::trunc(stored));
        EXPECT_NEAR(m.origin.x + m.size.width / 2, 100, 0.01);
        EXPECT_NEAR(m.origin.y + m.size.height / 2, 60, 0.01);
    }
}

TEST_F(MarkViewFrames, MarkFontSizeFitsWithoutStoring)
{
    const float f = view->_getMarkFontSize(Rect::make(0, 0, 160, 60), 30);
    const std::u16string text = u"HELLO";
    // The answer is within one size of the limit on either side. The width decides, as HELLO is
    // much wider than it is high.
    EXPECT_LT(measured(text, f - 1).size.width, 160);
    EXPECT_GE(measured(text, f + 1).size.width, 160);
    // The model still has the 24 it was made with and no size keyword appears, so asking for a
    // size has no side effects.
    EXPECT_EQ(fontSize(), 24);
    EXPECT_EQ(settings.choices.count("KlxpageStampTextFontSize"), 0U);
}

}  // namespace
