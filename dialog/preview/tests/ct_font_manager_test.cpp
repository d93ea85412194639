// Tests of the mark text drawer: settings, frames, drawing and failures.

#include "dialog/preview/ct_font_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mark_test_util.h"
#include "platform/text/font.h"
#include "platform/text/line.h"
#include "test_support/temp_root.h"

namespace {

using dialog::preview::CTFontManager;
using marks_test::Canvas;
using platform::gfx::AffineTransform;
using platform::gfx::Point;
using platform::gfx::Rect;

// The tests judge the manager by two things: the frame it reports and the pixels it leaves on a
// canvas. Several hold one against the other, so a change to the placement in DrawString usually
// needs the same change in GetStringFrameRect.
class CTFontManagerTest : public ::testing::Test {
protected:
    // As a member it is in place before a test body creates its first font, and it stays until the
    // test ends.
    test_support::TempRoot root;  // the font alias table of the staged tree
    // None of these letters reaches below the baseline, so the lowest ink marks the baseline
    // itself. The checks on minY, and on maxX for turned text, rely on this.
    const std::u16string text = u"HHxH";

    // The common start is level, uncentred, opaque text at size 40. It is returned by value, so a
    // test can change its manager without touching another's.
    static CTFontManager red(float x, float y)
    {
        CTFontManager m;
        m.SetFontName("Helvetica");
        m.SetFontSize(40);
        m.SetFontColor(1, 0, 0, 1);
        m.SetDrawPosition(x, y);
        return m;
    }
    // The ink of the text drawn by the manager into a fresh canvas.
    static Rect drawnInk(CTFontManager& m, const std::u16string& s, int w = 300, int h = 300)
    {
        Canvas c(w, h);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the caller still gets the ink of whatever was drawn.
        EXPECT_EQ(m.DrawString(c.ctx.get(), &s), 0);
        return c.inked();
    }
};

TEST_F(CTFontManagerTest, StartsZeroedAndKeepsEverySetting)
{
    CTFontManager m;
    const PDEDrawFontInfo zero{};
    // Comparing the bytes and not the fields means that a field added to the struct later is
    // covered too.
    EXPECT_EQ(std::memcmp(&m.fontInfo(), &zero, sizeof zero), 0);

    m.SetDrawPosition(1.5f, -2);
    m.SetFontSize(30);
    m.SetAngle(45);
    m.SetFontColor(0.1f, 0.2f, 0.3f, 0.4f);
    m.SetIsDrawCenter(true, 200);
    m.SetIsUnderline(true);
    m.SetIsBold(true);
    m.SetIsItalic(true);
    // The floats are stored and not computed with, so exact comparison is right here.
    const PDEDrawFontInfo& f = m.fontInfo();
    EXPECT_EQ(f.xPos_float, 1.5f);
    EXPECT_EQ(f.yPos_float, -2);
    EXPECT_EQ(f.fontSize_float, 30);
    EXPECT_EQ(f.angle_float, 45);
    EXPECT_EQ(f.blueColor_float, 0.3f);
    EXPECT_EQ(f.alpha_float, 0.4f);
    EXPECT_EQ(f.LineWidth_float, 200);
    EXPECT_EQ(f.isDrawCenter_BOOL, 1);
    EXPECT_EQ(f.isUnder_BOOL, 1);
    EXPECT_EQ(f.isBold_BOOL, 1);
    EXPECT_EQ(f.isItalic_BOOL, 1);
}

// The two setters treat a long name differently: SetFontName cuts it to 255 characters, while
// SetFontNameWithNSString leaves the name empty when the text is too long or not ASCII.
TEST_F(CTFontManagerTest, FontNamesAreCutOrRefused)
{
    CTFontManager m;
    const std::string longName(300, 'A');
    m.SetFontName(longName.c_str());
    EXPECT_EQ(std::string(m.fontInfo().fontName), std::string(255, 'A'));
    // A short name after a long one must end where it should, with none of the earlier letters
    // showing behind it.
    m.SetFontName("Helvetica");
    EXPECT_STREQ(m.fontInfo().fontName, "Helvetica");

    struct Case {
        std::string name;
        const char* kept;
    } const cases[] = {
        {"Courier", "Courier"},
        {std::string(255, 'B'), nullptr},
        {std::string(256, 'B'), ""},
        {"Caf\xc3\xa9", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name is set before each case, so an empty result proves that the call cleared it and
        // not that it was empty all along.
        m.SetFontName("Helvetica");
        m.SetFontNameWithNSString(c.name);
        // A null kept value stands for "unchanged", which spares the table a second copy of the
        // 255 letters.
        EXPECT_EQ(std::string(m.fontInfo().fontName), c.kept != nullptr ? std::string(c.kept) : c.name);
    }
}

// The frame's y is relative to the baseline, so the position's 50 does not appear in it, while the
// 20 does go into x. With a descent of 10 and an ascent of 30, y would be -15 and the height 45,
// which puts the top at 30, the ascent.
TEST_F(CTFontManagerTest, FrameSpansTheInkBelowTheBaselineAndTheAdvance)
{
    CTFontManager m = red(20, 50);
    Rect frame;
    // Starting values that the call would not produce, so a point left unfilled fails the
    // comparison below.
    Point point{-7, -7};
    ASSERT_EQ(m.GetStringFrameRect(nullptr, &text, &frame, &point), 0);

    const auto font = platform::text::Font::create("Helvetica", 40);
    ASSERT_TRUE(font);
    const float descent = static_cast<float>(font->descent());
    const float ascent = static_cast<float>(font->ascent());
    EXPECT_FLOAT_EQ(static_cast<float>(frame.origin.y), -1.5f * descent);
    EXPECT_FLOAT_EQ(static_cast<float>(frame.size.height), ascent + 1.5f * descent);
    EXPECT_EQ(point.x, frame.origin.x);
    EXPECT_EQ(point.y, frame.origin.y);

    // x is the ink's left edge with the position in it; the width reaches
    // the ink's right edge measured from 0, as the frame's x is not taken
    // off it.
    const Rect ink = drawnInk(m, text);
    EXPECT_NEAR(frame.origin.x, ink.minX(), 1);
    EXPECT_NEAR(frame.size.width, ink.maxX(), 1);
}

TEST_F(CTFontManagerTest, FrameIsNeverNarrowerThanTheTypographicWidth)
{
    CTFontManager m = red(0, 0);
    // Trailing spaces move the advance on but leave no ink, so here the typographic width is much
    // the larger of the two.
    const std::u16string spaced = u"H      ";
    Rect frame;
    ASSERT_EQ(m.GetStringFrameRect(nullptr, &spaced, &frame, nullptr), 0);
    platform::text::TextAttributes a;
    a.font = platform::text::Font::create("Helvetica", 40);
    const auto line = platform::text::Line::create(spaced, a);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(static_cast<float>(frame.size.width), static_cast<float>(line->typographicBounds().width));
    // Proves that the two widths really differ for this text; otherwise the check above could pass
    // with either one.
    EXPECT_GT(frame.size.width, line->imageBounds({}).size.width + 40);
}

// The frame describes the text before it is turned. A caller that wants the box of turned text has
// to turn the frame itself.
TEST_F(CTFontManagerTest, NullPointStillFillsTheFrameAndAngleChangesNothing)
{
    CTFontManager m = red(10, 10);
    Rect withPoint;
    Point point;
    ASSERT_EQ(m.GetStringFrameRect(nullptr, &text, &withPoint, &point), 0);
    m.SetAngle(30);
    Rect without;
    ASSERT_EQ(m.GetStringFrameRect(nullptr, &text, &without, nullptr), 0);
    EXPECT_EQ(without, withPoint);
}

// On failure the two outputs behave differently: the frame is zeroed, but the point keeps what the
// caller had in it.
TEST_F(CTFontManagerTest, FailuresGiveMinusOneDrawNothingAndZeroTheFrame)
{
    const std::u16string empty;
    struct Case {
        const char* what;
        const char* font;
        const std::u16string* text;
    } const cases[] = {
        {"unknown font", "NoSuchFont-Regular", &text},
        {"no text", "Helvetica", nullptr},
        {"empty text", "Helvetica", &empty},
        {"non-ASCII name", "Helv\xc3\xa9tica", &text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a manager that can draw, so the font or text of the case is the
        // only cause of the failure.
        CTFontManager m = red(20, 50);
        m.SetFontName(c.font);
        Canvas canvas(200, 100);
        EXPECT_EQ(m.DrawString(canvas.ctx.get(), c.text), -1);
        EXPECT_EQ(canvas.inked(), Rect{});
        // Both start non-zero, so that a cleared frame and an untouched point can be told from
        // their defaults.
        Rect frame = Rect::make(1, 2, 3, 4);
        Point point{5, 6};
        EXPECT_EQ(m.GetStringFrameRect(canvas.ctx.get(), c.text, &frame, &point), -1);
        EXPECT_EQ(frame, Rect{});
        EXPECT_EQ(point.x, 5);
        EXPECT_EQ(point.y, 6);
    }
}

TEST_F(CTFontManagerTest, CentringNeedsAWidth)
{
    CTFontManager plain = red(20, 50);
    const Rect left = drawnInk(plain, text);

    CTFontManager noWidth = red(20, 50);
    // With a width of 0 there is no span to centre in, and the text is drawn from the position as
    // if centring were off.
    noWidth.SetIsDrawCenter(true, 0);
    EXPECT_EQ(drawnInk(noWidth, text), left);

    CTFontManager centred = red(20, 50);
    centred.SetIsDrawCenter(true, 260);
    const Rect ink = drawnInk(centred, text);
    // The span starts at the position, so its middle is 20 + 260 / 2 = 150.
    EXPECT_NEAR((ink.minX() + ink.maxX()) / 2, 20 + 130, 2);
    EXPECT_NEAR(ink.minY(), left.minY(), 0.5);
}

TEST_F(CTFontManagerTest, NinetyDegreesRunsUpwardAboutThePosition)
{
    CTFontManager flat = red(0, 0);
    Rect frame;
    // Measured at position 0, so the frame's x is only the gap between the start of the line and
    // the first ink.
    ASSERT_EQ(flat.GetStringFrameRect(nullptr, &text, &frame, nullptr), 0);

    CTFontManager m = red(150, 30);
    m.SetAngle(90);
    const Rect ink = drawnInk(m, text);
    // Turned a quarter counter-clockwise: the baseline runs up the line
    // x = 150 and the letters stand to its left.
    EXPECT_NEAR(ink.maxX(), 150, 1);
    // After the quarter turn that gap runs upward, so the ink begins the same distance above y =
    // 30.
    EXPECT_NEAR(ink.minY(), 30 + frame.origin.x, 1);
    EXPECT_GT(ink.size.height, ink.size.width);

    // Centred, it still turns about the unshifted position.
    m.SetIsDrawCenter(true, 200);
    const Rect centred = drawnInk(m, text);
    // Centring moves the text along its own direction, which is now up: the middle lies at 30 +
    // 200 / 2 = 130, and the baseline stays on x = 150.
    EXPECT_NEAR((centred.minY() + centred.maxY()) / 2, 30 + 100, 2);
    EXPECT_NEAR(centred.maxX(), 150, 1);
}

TEST_F(CTFontManagerTest, BoldAndItalicChangeNothingUnderlineAddsInk)
{
    CTFontManager m = red(20, 80);
    Canvas plain(300, 150);
    ASSERT_EQ(m.DrawString(plain.ctx.get(), &text), 0);
    Rect plainFrame;
    m.GetStringFrameRect(nullptr, &text, &plainFrame, nullptr);

    m.SetIsBold(true);
    m.SetIsItalic(true);
    Canvas styled(300, 150);
    ASSERT_EQ(m.DrawString(styled.ctx.get(), &text), 0);
    // The whole pixel buffers are compared, so even a slight thickening or slant would fail.
    EXPECT_EQ(styled.px, plain.px);
    Rect styledFrame;
    m.GetStringFrameRect(nullptr, &text, &styledFrame, nullptr);
    EXPECT_EQ(styledFrame, plainFrame);

    m.SetIsUnderline(true);
    // y grows upward, so an underline below the baseline lowers the ink's minY.
    EXPECT_LT(drawnInk(m, text, 300, 150).minY(), plain.inked().minY());
}

TEST_F(CTFontManagerTest, DrawAtPointMovesThePositionAndLeavesTheContextAsFound)
{
    CTFontManager m = red(0, 0);
    Canvas c(300, 150);
    // A text position other than zero, so that drawing or measuring without putting it back would
    // show.
    c.ctx->setTextPosition(3, 4);
    const AffineTransform before = c.ctx->textMatrix();
    ASSERT_EQ(m.DrawStringAtPoint(c.ctx.get(), &text, 40, 60), 0);
    // The point replaces the stored position, so later calls on this manager use it too.
    EXPECT_EQ(m.fontInfo().xPos_float, 40);
    EXPECT_EQ(m.fontInfo().yPos_float, 60);
    EXPECT_NEAR(c.inked().minY(), 60, 1);
    Rect frame;
    // Measuring is given the same context, so the checks below cover both calls.
    ASSERT_EQ(m.GetStringFrameRect(c.ctx.get(), &text, &frame, nullptr), 0);
    const AffineTransform after = c.ctx->textMatrix();
    EXPECT_EQ(after.tx, before.tx);
    EXPECT_EQ(after.ty, before.ty);
    EXPECT_EQ(c.ctx->ctm().a, 1);
    EXPECT_EQ(c.ctx->ctm().tx, 0);
}

TEST_F(CTFontManagerTest, MultiByteCheck)
{
    EXPECT_FALSE(CTFontManager::CM_IsStringContain2byteString(u"plain ASCII ~"));
    EXPECT_FALSE(CTFontManager::CM_IsStringContain2byteString(u""));
    // The limit is ASCII and not one byte: this letter is U+00E9, below 0x100, and still counts.
    EXPECT_TRUE(CTFontManager::CM_IsStringContain2byteString(u"caf\u00e9"));
    EXPECT_TRUE(CTFontManager::CM_IsStringContain2byteString(u"\u79d8"));
}

TEST_F(CTFontManagerTest, ShowAllParameterWritesTenLines)
{
    CTFontManager m = red(1, 2);
    m.SetAngle(30);
    m.SetIsDrawCenter(true, 100);
    // Capture has to start before the call. The text is compared whole, so the order of the lines,
    // the padding of the labels and the six decimals are all fixed. Centring, underline, bold and
    // italic get no line of their own.
    testing::internal::CaptureStderr();
    m.ShowAllParameter();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: CTFontManager:X position:1.000000\n"
                                                      "ERROR: CTFontManager:Y position:2.000000\n"
                                                      "ERROR: CTFontManager:FontName  :Helvetica\n"
                                                      "ERROR: CTFontManager:fontSize  :40.000000\n"
                                                      "ERROR: CTFontManager:Angle     :30.000000\n"
                                                      "ERROR: CTFontManager:RedColor  :1.000000\n"
                                                      "ERROR: CTFontManager:GreenColor:0.000000\n"
                                                      "ERROR: CTFontManager:BlueColor :0.000000\n"
                                                      "ERROR: CTFontManager:Alpha     :1.000000\n"
                                                      "ERROR: CTFontManager:LineWidth :100.000000\n");
}

}  // namespace
