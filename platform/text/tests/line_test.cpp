/*
 * Checks how text is split into font runs and how the resulting line is measured, without drawing
 * anything. Each test creates a line from a string and one font, then compares its runs, widths
 * and bounds with values worked out from font units or from the runs themselves. The expected
 * numbers scale as units times size over units per em, which is 2048 for LiberationSans. Lines are
 * dereferenced straight from the optional that create returns, so these inputs must all be ones it
 * accepts.
 */
#include "platform/text/line.h"

#include <gtest/gtest.h>

#include "text_test/pinned_fonts.h"

namespace platform::text {
namespace {

TextAttributes attrs(const char* font, double size)
{
    TextAttributes a;
    a.font = Font::create(font, size);
    return a;
}

TEST(Line, OneFontGivesOneRunMeasuredByItsAdvances)
{
    const Line line = *Line::create(u"Hello", attrs("LiberationSans", 20));
    ASSERT_EQ(line.runs().size(), 1u);
    const Line::Run& run = line.runs()[0];
    EXPECT_EQ(run.font->postScriptName(), "LiberationSans");
    EXPECT_EQ(run.glyphs.size(), 5u);
    double sum = 0;
    for (double a : run.advances) {
        sum += a;
    }
    const TypographicBounds b = line.typographicBounds();
    // The line's width is the plain sum of the run's advances; with one run, ascent and descent
    // are simply those of its font.
    EXPECT_DOUBLE_EQ(b.width, sum);
    EXPECT_DOUBLE_EQ(b.ascent, run.font->ascent());
    EXPECT_DOUBLE_EQ(b.descent, run.font->descent());
    // "H" advances 1479 units of 2048.
    EXPECT_DOUBLE_EQ(run.advances[0], 1479.0 * 20 / 2048);
}

// Two Han characters between Latin letters give three runs, and the text returns to the requested
// font after them.
TEST(Line, CharactersTheFontLacksFormFallbackRuns)
{
    const Line line = *Line::create(u"AB\u6F22\u5B57C", attrs("LiberationSans", 10));
    ASSERT_EQ(line.runs().size(), 3u);
    const auto& runs = line.runs();
    EXPECT_EQ(runs[0].font->postScriptName(), "LiberationSans");
    // rfind from position 0 tests for a prefix, so whichever of the IPA fonts is chosen as
    // fallback passes.
    EXPECT_EQ(runs[1].font->postScriptName().rfind("IPA", 0), 0u) << runs[1].font->postScriptName();
    // Start and length count UTF-16 units: "AB" takes 0 and 1, and the two Han characters 2 and 3.
    EXPECT_EQ(runs[1].start, 2u);
    EXPECT_EQ(runs[1].length, 2u);
    EXPECT_EQ(runs[2].font->postScriptName(), "LiberationSans");
    // Runs lie end to end, each x being the sum of the widths before it.
    EXPECT_DOUBLE_EQ(runs[1].x, runs[0].width);
    EXPECT_DOUBLE_EQ(runs[1].width, 20);  // two full-width characters of 10 points
    const TypographicBounds b = line.typographicBounds();
    EXPECT_DOUBLE_EQ(b.width, runs[0].width + runs[1].width + runs[2].width);
    // The tallest run decides the line's ascent; the third run has the first one's font and adds
    // nothing new.
    EXPECT_DOUBLE_EQ(b.ascent, std::max(runs[0].font->ascent(), runs[1].font->ascent()));
}

TEST(Line, CjkFontKeepsCjkAndLatinInOneRun)
{
    const Line line = *Line::create(u"\u6F22\u5B57AB", attrs("IPAPGothic", 10));
    EXPECT_EQ(line.runs().size(), 1u);
}

TEST(Line, MarksStayWithTheirBaseAndBadSurrogatesReadAsReplacement)
{
    // The combining acute must not break away from its "e" into a run of its own.
    EXPECT_EQ(Line::create(u"e\u0301", attrs("DejaVuSans", 10))->runs().size(), 1u);
    const std::u16string lone(1, char16_t{0xD800});
    const Line line = *Line::create(lone + u"A", attrs("DejaVuSans", 10));
    ASSERT_EQ(line.runs().size(), 1u);
    // One glyph for the lone surrogate and one for "A": a bad unit is replaced, not dropped.
    EXPECT_EQ(line.runs()[0].glyphs.size(), 2u);
    // Empty text still gives a line, with no runs and no width, whereas a missing font gives no
    // line at all.
    EXPECT_EQ(Line::create(u"", attrs("DejaVuSans", 10))->runs().size(), 0u);
    EXPECT_EQ(Line::create(u"", attrs("DejaVuSans", 10))->typographicBounds().width, 0);
    EXPECT_FALSE(Line::create(u"A", TextAttributes{}).has_value());  // no font
}

TEST(Line, FlushOffsetIgnoresTrailingWhitespace)
{
    const Line plain = *Line::create(u"Ab", attrs("LiberationSans", 10));
    const Line spaced = *Line::create(u"Ab  ", attrs("LiberationSans", 10));
    const double w = plain.typographicBounds().width;
    EXPECT_GT(spaced.typographicBounds().width, w);
    // The two trailing spaces make up the whole difference in width between the lines.
    EXPECT_DOUBLE_EQ(spaced.trailingWhitespaceWidth(), spaced.typographicBounds().width - w);
    EXPECT_DOUBLE_EQ(plain.penOffsetForFlush(0.5, 100), (100 - w) / 2);
    // Centring uses the width without the spaces, so both lines start at the same offset.
    EXPECT_DOUBLE_EQ(spaced.penOffsetForFlush(0.5, 100), (100 - w) / 2);
    EXPECT_DOUBLE_EQ(plain.penOffsetForFlush(1, 100), 100 - w);
    // A flush factor below 0 acts as 0, which is flush left.
    EXPECT_DOUBLE_EQ(plain.penOffsetForFlush(-3, 100), 0);
}

TEST(Line, InkBoundsFollowTheTextMatrix)
{
    const Line line = *Line::create(u"Hx", attrs("LiberationSans", 100));
    const gfx::Rect ink = line.imageBounds({});
    // "H" stands on the baseline and rises to the cap height (1409 units).
    EXPECT_NEAR(ink.origin.y, 0, 1e-9);
    // 1409 units at size 100 are about 68.8 points.
    EXPECT_NEAR(ink.maxY(), 1409.0 * 100 / 2048, 1e-9);
    // The ink lies strictly inside the advance width, because the letters have space on both
    // sides.
    EXPECT_GT(ink.origin.x, 0);
    EXPECT_LT(ink.maxX(), line.typographicBounds().width);
    // Doubles, then moves by (30, -5): ink starting at x 8 would now start at 46, and sizes double
    // without the shift.
    const gfx::Rect moved = line.imageBounds(gfx::AffineTransform{2, 0, 0, 2, 30, -5});
    EXPECT_NEAR(moved.origin.x, ink.origin.x * 2 + 30, 1e-9);
    EXPECT_NEAR(moved.origin.y, ink.origin.y * 2 - 5, 1e-9);
    EXPECT_NEAR(moved.size.width, ink.size.width * 2, 1e-9);
    EXPECT_EQ(line.runImageBounds(0, {}), ink);
    // The line has a single run, so index 5 is out of range and yields an empty rectangle.
    EXPECT_EQ(line.runImageBounds(5, {}), gfx::Rect{});
    // Without ink: a zero rectangle at the text position.
    EXPECT_EQ(Line::create(u"  ", attrs("LiberationSans", 10))->imageBounds(gfx::AffineTransform::translation(7, 8)),
              gfx::Rect::make(7, 8, 0, 0));
}

}  // namespace
}  // namespace platform::text
