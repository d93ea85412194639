/*
 * Checks the frames measured for mark text against figures taken straight from the text library.
 * Each expected frame is built from a line's ink bounds, typographic width and font metrics, then
 * compared exactly, so it has to follow the same rounding to float. The calls are often given a
 * font name such as Helvetica while the expected side uses LiberationSans, the font that takes its
 * place here. The last test joins measuring and drawing: it shrinks a stamp until its frame fits,
 * draws it and looks at where the ink went.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/mark_text.h"
#include "mark_test_util.h"
#include "platform/text/line.h"
#include "test_support/temp_root.h"

namespace {

using marks_test::fontInfo;
using platform::gfx::AffineTransform;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::text::Font;
using platform::text::Line;

// Builds the line for the expected side. Font and line are used without a check, so the font name
// must be one that can be loaded and the text must be valid.
Line lineOf(const std::u16string& text, const char* font, double size)
{
    platform::text::TextAttributes a;
    a.font = Font::create(font, size);
    return *Line::create(text, a);
}

// The height that a frame adds for an underline: the distance of the underline from the baseline
// plus its thickness. The position is signed, hence the absolute value.
double room(const char* font, double size)
{
    const auto f = Font::create(font, size);
    return std::fabs(f->underlinePosition()) + f->underlineThickness();
}

// Rounds each figure to float first. The frames are compared with ==, and an unrounded double
// would differ in its last digits.
Rect single(double x, double y, double w, double h)
{
    return Rect::make(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

class MarkFrame : public ::testing::Test {
protected:
    test_support::TempRoot root;
};

TEST_F(MarkFrame, OneFontLineIsAtLeastItsTypographicWidth)
{
    const std::u16string text = u"Hello";
    PDEDrawFontInfo d = fontInfo("LiberationSans", 20);
    d.xPos_float = 10;
    d.yPos_float = 30;
    Rect frame;
    Point origin;
    ASSERT_EQ(CTFont_GetStringFrameRect(nullptr, &text, &frame, &origin, d), 0);
    const Line line = lineOf(text, "LiberationSans", 20);
    const Rect ink = line.imageBounds(AffineTransform::translation(10, 30));
    const double width = line.typographicBounds().width;
    // Without this premise the test could not tell the typographic width from the ink width, and a
    // frame using the wrong one would pass.
    ASSERT_GT(width, ink.size.width);
    const Rect r = single(ink.minX(), ink.minY(), width, ink.size.height);
    // The ink height is rounded once in r, then the underline room is added and the sum is rounded
    // again. Adding both before a single rounding could give a different last digit.
    EXPECT_EQ(frame, single(r.origin.x, r.origin.y, r.size.width, r.size.height + room("LiberationSans", 20)));
    EXPECT_EQ(origin, frame.origin);
}

// Two glyph runs used to count the line's width twice.
TEST_F(MarkFrame, MixedScriptLineCountsItsWidthOnce)
{
    const std::u16string text = u"Mark \u6A5F\u5BC6";
    const PDEDrawFontInfo d = fontInfo("Helvetica", 20);
    Rect frame;
    ASSERT_EQ(CTFont_GetStringFrameRect(nullptr, &text, &frame, nullptr, d), 0);
    const Line line = lineOf(text, "LiberationSans", 20);
    // The Latin and the Japanese part must form separate runs, or the test would not reach the
    // case it is about.
    ASSERT_EQ(line.runs().size(), 2u);
    const Rect first = line.runImageBounds(0, {});
    const Rect second = line.runImageBounds(1, {});
    const double top = std::max(first.maxY(), second.maxY());
    const double bottom = std::min(first.minY(), second.minY());
    const double width = line.typographicBounds().width;
    // The box goes from the left of the first run to the right of the second, and from the lowest
    // bottom to the highest top. Its width is raised to the typographic width if that is larger.
    EXPECT_EQ(frame, single(first.minX(), bottom, std::max(second.maxX() - first.minX(), width),
                            static_cast<float>(top - bottom) + room("LiberationSans", 20)));
    // Counting the width once per run would give about twice the width, far above this bound.
    EXPECT_LT(frame.size.width, 1.1 * width);
}

TEST_F(MarkFrame, ImageFrameIsTheInkOfTheWholeLine)
{
    const std::u16string text = u"Mark \u6A5F\u5BC6";
    PDEDrawFontInfo d = fontInfo("Helvetica", 20);
    d.xPos_float = -4;
    Rect frame;
    Point origin;
    ASSERT_EQ(CTFont_GetStringImageFrameRect(nullptr, &text, &frame, &origin, d), 0);
    // Here the width is that of the ink alone; it is not raised to the typographic width as in
    // CTFont_GetStringFrameRect.
    const Rect ink = lineOf(text, "LiberationSans", 20).imageBounds(AffineTransform::translation(-4, 0));
    EXPECT_EQ(frame, single(ink.origin.x, ink.origin.y, ink.size.width,
                            static_cast<float>(ink.size.height) + room("LiberationSans", 20)));
    EXPECT_EQ(origin, frame.origin);
}

TEST_F(MarkFrame, EmptyTextIsTheUnderlineRoomAlone)
{
    const std::u16string text;
    PDEDrawFontInfo d = fontInfo("Helvetica", 20);
    d.xPos_float = 10;
    d.yPos_float = 30;
    // The position of 10, 30 set above does not show up: with no ink to place, the frame stays at
    // the origin with a width of 0.
    const Rect expected = single(0, 0, 0, room("LiberationSans", 20));
    Rect frame;
    ASSERT_EQ(CTFont_GetStringFrameRect(nullptr, &text, &frame, nullptr, d), 0);
    EXPECT_EQ(frame, expected);
    ASSERT_EQ(CTFont_GetStringImageFrameRect(nullptr, &text, &frame, nullptr, d), 0);
    EXPECT_EQ(frame, expected);
}

TEST_F(MarkFrame, AngleLeavesTheFrameAndTheTextMatrixCounts)
{
    const std::u16string text = u"Mark";
    PDEDrawFontInfo d = fontInfo("Helvetica", 20);
    d.xPos_float = 10;
    d.yPos_float = 30;
    Rect flat;
    Rect turned;
    ASSERT_EQ(CTFont_GetStringFrameRect(nullptr, &text, &flat, nullptr, d), 0);
    d.angle_float = 45;
    ASSERT_EQ(CTFont_GetStringFrameRect(nullptr, &text, &turned, nullptr, d), 0);
    EXPECT_EQ(flat, turned);

    auto ctx = platform::gfx::Context::createRecording();
    ctx->setTextMatrix(AffineTransform::scaling(2, 2));
    Rect scaled;
    ASSERT_EQ(CTFont_GetStringImageFrameRect(ctx.get(), &text, &scaled, nullptr, d), 0);
    // The matrix doubles the glyphs but not the position, so its last two figures are still 10 and
    // 30. The angle of 45 is also still set and has no effect.
    const Rect ink = lineOf(text, "LiberationSans", 20).imageBounds({2, 0, 0, 2, 10, 30});
    EXPECT_EQ(scaled.origin, single(ink.origin.x, ink.origin.y, 0, 0).origin);
    // Measuring with a context has a side effect: the text position is left at the start of the
    // string.
    EXPECT_EQ(ctx->textPosition(), (Point{10, 30}));
}

// The record is zeroed and each copy stops one byte short of its field, so the texts stay
// terminated. A longer text is cut without notice.
_UserStampInfo stamp(const char* text, const char* font, float size)
{
    _UserStampInfo s{};
    std::strncpy(s.stampText, text, sizeof s.stampText - 1);
    std::strncpy(s.fontName, font, sizeof s.fontName - 1);
    s.fontSize = size;
    return s;
}

TEST_F(MarkFrame, StampFrameIsDescentAndFullHeight)
{
    const auto f = Font::create("LiberationSans", 30);
    const float ascent = static_cast<float>(f->ascent());
    const float descent = static_cast<float>(f->descent());
    const _UserStampInfo s = stamp("Stamp", "Helvetica", 30);
    // Starts with figures that are all wrong, so that a field the call fails to set would be
    // noticed.
    Rect frame = Rect::make(9, 9, 9, 9);
    EXPECT_EQ(getCTFontStringFrameRect(&s, &frame, 1.0f), 0);
    const float width = static_cast<float>(lineOf(u"Stamp", "LiberationSans", 30).typographicBounds().width);
    // The y of a stamp frame is the descent, which is the height of the baseline above the bottom
    // edge. With a scale of 1 the height is ascent plus descent, without underline room.
    EXPECT_EQ(frame, Rect::make(0, descent, width, ascent + descent));
}

TEST_F(MarkFrame, MultiByteStampTextRaisesYByHalfTheDescent)
{
    const auto f = Font::create("IPAPGothic", 30);
    const float descent = static_cast<float>(f->descent());
    const _UserStampInfo s = stamp("\xE6\xA9\x9F\xE5\xAF\x86", "HiraKakuPro-W3", 30);  // two characters, 6 bytes
    Rect frame;
    EXPECT_EQ(getCTFontStringFrameRect(&s, &frame, 1.0f), 0);
    // The descent plus half of it again. Only y is raised; the height stays ascent plus descent.
    EXPECT_EQ(frame.origin.y, descent * 1.5f);
    EXPECT_EQ(frame.size.height, static_cast<float>(f->ascent()) + descent);
    EXPECT_EQ(frame.size.width, 60);  // two full-width characters
}

TEST_F(MarkFrame, StampWidthOfMixedTextCountsOnceAndScaleDividesTheSize)
{
    const _UserStampInfo s = stamp("Mark \xE6\xA9\x9F", "Helvetica", 30);
    Rect frame;
    EXPECT_EQ(getCTFontStringFrameRect(&s, &frame, 1.0f), 0);
    const float width = static_cast<float>(lineOf(u"Mark \u6A5F", "LiberationSans", 30).typographicBounds().width);
    EXPECT_EQ(frame.size.width, width);
    Rect half;
    // A size of 30 with scale 2 must measure exactly like a size of 15 with scale 1.
    EXPECT_EQ(getCTFontStringFrameRect(&s, &half, 2.0f), 0);
    Rect direct;
    const _UserStampInfo small = stamp("Mark \xE6\xA9\x9F", "Helvetica", 15);
    EXPECT_EQ(getCTFontStringFrameRect(&small, &direct, 1.0f), 0);
    EXPECT_EQ(half, direct);
}

// The return value is 0 even on failure, so a caller can recognise a stamp that was not measured
// only by its zero frame.
TEST_F(MarkFrame, StampThatCannotBeMeasuredGivesZeroFrameAndStillZero)
{
    Rect frame = Rect::make(1, 1, 1, 1);
    const _UserStampInfo badText = stamp("A\xFF", "Helvetica", 30);
    EXPECT_EQ(getCTFontStringFrameRect(&badText, &frame, 1.0f), 0);
    EXPECT_EQ(frame, Rect{});
    const _UserStampInfo badFont = stamp("A", "No-Such-Font", 30);
    EXPECT_EQ(getCTFontStringFrameRect(&badFont, &frame, 1.0f), 0);
    EXPECT_EQ(frame, Rect{});
    // For a scale of 0, a null frame and a null stamp only the return value is checked.
    EXPECT_EQ(getCTFontStringFrameRect(&badFont, &frame, 0.0f), 0);
    EXPECT_EQ(getCTFontStringFrameRect(&badFont, nullptr, 1.0f), 0);
    EXPECT_EQ(getCTFontStringFrameRect(nullptr, &frame, 1.0f), 0);
}

// The job filter shrinks a stamp until its frame fits the stamp rectangle;
// the text it then draws must stay inside.
TEST_F(MarkFrame, FrameFitsAStampTextIntoItsRectangle)
{
    _UserStampInfo s = stamp("Confidential \xE6\xA9\x9F\xE5\xAF\x86", "Helvetica", 64);
    Rect frame;
    // Steps down from 64 one point at a time. Leaving by break keeps s.fontSize and frame in step,
    // and both are used for the drawing below.
    for (; s.fontSize > 1; s.fontSize -= 1) {
        ASSERT_EQ(getCTFontStringFrameRect(&s, &frame, 1.0f), 0);
        if (frame.size.width <= 200 && frame.size.height <= 30) {
            break;
        }
    }
    marks_test::Canvas c(240, 60);
    PDEDrawFontInfo d = fontInfo("Helvetica", s.fontSize);
    d.xPos_float = 20;
    d.yPos_float = static_cast<float>(10 + frame.origin.y);  // baseline above the descent
    const std::u16string text = u"Confidential \u6A5F\u5BC6";
    ASSERT_EQ(CTFont_DrawString(c.ctx.get(), &text, d), 0);
    const Rect drawn = c.inked();
    // The text starts at x 20 and may be 200 wide, so it has to end by 220. One pixel of slack on
    // each side allows for partly covered edge pixels.
    EXPECT_GE(drawn.minX(), 20 - 1);
    EXPECT_LE(drawn.maxX(), 220 + 1);
    EXPECT_GE(drawn.minY(), 10 - 1);
    EXPECT_LE(drawn.maxY(), 50 + 1);
    // A size far too small would pass the checks above as well; this one demands that the text
    // nearly fills the 200.
    EXPECT_GT(drawn.size.width, 190);
}

}  // namespace
