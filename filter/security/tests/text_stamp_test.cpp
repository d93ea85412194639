// Second-generation text stamps with the tests' pinned fonts: the frame's
// room for an underline, the fitted size, and the stamp centred and turned
// in its mark.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "common/mark_text.h"
#include "drawing_fixture.h"
#include "platform/text/font.h"

namespace filter::security {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::DrawCall;
using platform::gfx::DrawOp;
using platform::gfx::Point;
using platform::gfx::Rect;
using security_test::callsOf;
using security_test::DrawingState;

// Passed as the encoding to the measuring and drawing calls and stored as the job's stamp
// encoding, so the tests' char strings, font names included, are read as UTF-8.
constexpr uint32_t kUTF8 = 0x08000100;

// Whatever is not set here stays zero, so underline, centring, position and line width are off
// until a test turns them on. The name and its terminator have to fit fontName.
DrawFontInfo fontInfo(const char* name, float size)
{
    DrawFontInfo info{};
    std::strcpy(info.fontName, name);
    info.fontSize_float = size;
    info.alpha_float = 1;
    return info;
}

// Takes info by value, so measuring at another size leaves the caller's record alone. A failed
// measurement is reported but does not stop the test, and gives the width of a default Rect.
double widthAt(Context& ctx, const std::u16string& text, DrawFontInfo info, float size)
{
    info.fontSize_float = size;
    Rect frame;
    EXPECT_EQ(Security::getStringFrameRectAtCTFont(ctx, &text, &info, kUTF8, &frame, nullptr), 0);
    return frame.size.width;
}

TEST(TextStampLayer, TheFrameHasRoomForAnUnderlineAndItsOffsetHalvesTheRest)
{
    auto ctx = Context::createRecording();
    const std::u16string text = u"Vertraulich";
    for (const uint8_t under : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(under));
        DrawFontInfo info = fontInfo("DejaVuSans", 100);
        // The same height is expected for both values of the flag: the frame keeps room for an
        // underline even when none is asked for.
        info.isUnder_BOOL = under;
        info.xPos_float = 20;
        info.yPos_float = 30;
        Rect frame;
        Point offset;
        ASSERT_EQ(Security::getStringFrameRectAtCTFont(*ctx, &text, &info, kUTF8, &frame, &offset), 0);
        const auto font = platform::text::Font::create("DejaVuSans", 100);
        platform::text::TextAttributes attributes;
        attributes.font = font;
        const auto line = platform::text::Line::create(text, attributes);
        // The ink is measured at the stamp's own position, so the frame's origin can be compared
        // exactly along with its size.
        const Rect ink = kernova::marks::lineRunFrame(*line, AffineTransform::translation(20, 30));
        const double room = std::fabs(font->underlinePosition()) + font->underlineThickness();
        EXPECT_NEAR(frame.size.height, ink.size.height + room, 1e-9);
        EXPECT_EQ(frame.origin, ink.origin);
        EXPECT_EQ(offset.x, frame.origin.x);
        const double lineHeight = line->typographicBounds().ascent + line->typographicBounds().descent;
        EXPECT_NEAR(offset.y, -std::fabs(frame.size.height - lineHeight) / 2, 1e-9);
    }
    EXPECT_EQ(Security::getStringFrameRectAtCTFont(*ctx, nullptr, nullptr, kUTF8, nullptr, nullptr), -1);
    // The byte 0xFF never occurs in UTF-8, so this name cannot be decoded, and measuring and
    // drawing both answer -1.
    const DrawFontInfo badName = fontInfo("\xFF", 10);
    EXPECT_EQ(Security::getStringFrameRectAtCTFont(*ctx, &text, &badName, kUTF8, nullptr, nullptr), -1);
    EXPECT_EQ(Security::drawStringAtCTFont(*ctx, &text, &badName, kUTF8), -1);
    // One context served all the calls above, so an empty record shows that measuring draws
    // nothing and that a refused draw leaves no partial output.
    EXPECT_TRUE(ctx->recordedCalls()->empty());
}

TEST(TextStampLayer, ALineIsCentredInItsWidth)
{
    auto ctx = Context::createRecording();
    const std::u16string text = u"1234";
    DrawFontInfo info = fontInfo("DejaVuSans", 50);
    info.xPos_float = 100;
    info.yPos_float = 40;
    info.isDrawCenter_BOOL = 1;
    info.LineWidth_float = 1000;
    ASSERT_EQ(Security::drawStringAtCTFont(*ctx, &text, &info, kUTF8), 0);
    // LineWidth_float keeps its 1000 for the second draw, which shows that the width counts only
    // while centring is on.
    info.isDrawCenter_BOOL = 0;
    ASSERT_EQ(Security::drawStringAtCTFont(*ctx, &text, &info, kUTF8), 0);
    const auto runs = callsOf(*ctx, DrawOp::Kind::ShowGlyphs);
    ASSERT_EQ(runs.size(), 2u);
    const double width = widthAt(*ctx, text, info, 50);
    // The spare width is split evenly: a text 120 wide would start at 100 + (1000 - 120) / 2 =
    // 540.
    EXPECT_NEAR(runs[0].textMatrix.tx, 100 + (1000 - width) / 2, 2);
    EXPECT_EQ(runs[1].textMatrix, AffineTransform::translation(100, 40));
    // Each draw has to restore as many graphics states as it saved, or its settings would leak
    // into whatever is drawn next.
    EXPECT_EQ(ctx->savedStateDepth(), 0u);
}

TEST(TextStampLayer, TheFitIsTheLargestWholeStepThatIsNotTooWide)
{
    auto ctx = Context::createRecording();
    const std::u16string text = u"Vertraulich";
    // The start size fixes the fraction of the result: from 12.5 the candidates are 11.5, 12.5,
    // 13.5 and so on.
    const DrawFontInfo info = fontInfo("DejaVuSans", 12.5f);
    for (const double width : {400.0, 1500.0, 20.0}) {
        SCOPED_TRACE(width);
        Rect frame;
        Point offset;
        const std::optional<float> size = Security::fitStampTextSize(*ctx, text, info, width, &frame, &offset);
        ASSERT_TRUE(size);
        // On the grid of the start size, one more step too wide.
        EXPECT_EQ(*size - std::floor(*size), 0.5f);
        EXPECT_LE(frame.size.width, width);
        EXPECT_LE(widthAt(*ctx, text, info, *size), width);
        // Being too wide one step up is what makes the size the largest, not merely one that fits.
        EXPECT_GT(widthAt(*ctx, text, info, *size + 1), width);
    }
    // The bounds close the grid: 1 point and 2000 points.
    Rect frame;
    const double atOne = widthAt(*ctx, text, info, 1);
    // Both bounds are candidates although they lie off the .5 grid, and a text exactly as wide as
    // the limit still fits.
    EXPECT_EQ(Security::fitStampTextSize(*ctx, text, info, atOne, &frame, nullptr), 1.0f);
    EXPECT_EQ(Security::fitStampTextSize(*ctx, text, info, atOne * 0.9, &frame, nullptr), std::nullopt);
    EXPECT_EQ(Security::fitStampTextSize(*ctx, text, info, 1e9, &frame, nullptr), 2000.0f);
    EXPECT_EQ(Security::fitStampTextSize(*ctx, text, info, 0, &frame, nullptr), std::nullopt);
    // Every comparison with NaN is false, so a plain "wider than the limit" test would accept any
    // size; NaN has to end like zero, with no size.
    EXPECT_EQ(Security::fitStampTextSize(*ctx, text, info, std::nan(""), &frame, nullptr), std::nullopt);
}

class TextStampDrawing : public security_test::DrawingTest {
protected:
    // A single text stamp of the job at angle, in a 200-point wide text
    // rectangle, drawn into the mark (100, 200, 2000, 1000).
    std::unique_ptr<Context> draw(int16_t angle, const char* text = "Vertraulich", uint16_t style = 0)
    {
        stamp(8, 40, "", Rect::make(0, 0, 10, 10));
        layout().rotateAngle = angle;
        layout().stampRotateAngle = style;
        layout().stampColor = 2;
        secu().stampStringCount = 1;
        std::strcpy(secu().stampMarkName[0], text);
        secu().stampSystemEncoding = kUTF8;
        font("DejaVuSans", 36);
        // 1667 is the 200 points in dots, at 600 dots an inch: 200 * 600 / 72 = 1666.7.
        security().setAdjustStampTextRect(Rect::make(0, 0, 1667, 416));
        _Info info{};
        security().setInfo(&info, Rect::make(0, 0, 4960, 7016), mark_);
        auto ctx = Context::createRecording();
        // The state is captured before the draw and compared after it, so every test that uses
        // this helper also checks that the stamp puts back what it changed.
        const DrawingState before(*ctx);
        security().drawStampMark(&info, *ctx);
        EXPECT_EQ(DrawingState(*ctx), before);
        return ctx;
    }
    const Rect mark_ = Rect::make(100, 200, 2000, 1000);
};

TEST_F(TextStampDrawing, UprightAtZeroAndAQuarterTurnClockwiseAtNinety)
{
    for (const int16_t angle : {0, 90}) {
        SCOPED_TRACE(angle);
        const auto ctx = draw(angle);
        const auto runs = callsOf(*ctx, DrawOp::Kind::ShowGlyphs);
        ASSERT_EQ(runs.size(), 1u);
        const AffineTransform& m = runs[0].state.ctm;
        // The stamp turns about the mark's centre, by 360 or by 270.
        const Point centre{mark_.origin.x + 1000, mark_.origin.y + 500};
        // (1000, 500) is the middle of the 2000 x 1000 mark in its own coordinates and must land
        // on (1100, 700). For the quarter turn, with a = 0, b = -1, c = 1 and d = 0, that takes an
        // offset of (600, 1700): 500 + 600 and -1000 + 1700.
        const Point mid = m.apply(Point{1000, 500});
        // The turn's offset comes from single-precision radians.
        EXPECT_NEAR(mid.x, centre.x, 1e-3);
        EXPECT_NEAR(mid.y, centre.y, 1e-3);
        if (angle == 0) {
            // A tiny error in the angle shifts the sine in proportion but the cosine near 1 only
            // by its square, so a is held to a tighter tolerance than b.
            EXPECT_NEAR(m.a, 1, 1e-9);
            EXPECT_NEAR(m.b, 0, 1e-6);
        } else {
            EXPECT_NEAR(m.a, 0, 1e-6);
            EXPECT_NEAR(m.b, -1, 1e-9);
            EXPECT_NEAR(m.c, 1, 1e-9);
        }
        // Fitted to the adjust width and centred in the mark.
        const double size = runs[0].op.glyphs.fontSize;
        auto scratch = Context::createRecording();
        const DrawFontInfo info = fontInfo("DejaVuSans", 36);
        EXPECT_LE(widthAt(*scratch, u"Vertraulich", info, static_cast<float>(size)), 1667);
        // The limit is the adjust rectangle's width at both angles: the text is fitted first as if
        // upright, and the turn does not change its size.
        EXPECT_GT(widthAt(*scratch, u"Vertraulich", info, static_cast<float>(size + 1)), 1667);
        EXPECT_EQ(runs[0].op.glyphs.color, (platform::gfx::Color{0, 0, 1, 1}));
    }
}

TEST_F(TextStampDrawing, FrameAndCircleSurroundTheFittedText)
{
    const auto ctx = draw(0, "Vertraulich", 0x80 | 0x100);
    const auto frames = callsOf(*ctx, DrawOp::Kind::StrokeRect);
    const auto circles = callsOf(*ctx, DrawOp::Kind::StrokePath);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(circles.size(), 1u);
    const Rect f = frames[0].op.rect;
    EXPECT_EQ(frames[0].state.lineWidth, 8);
    // Centred in the mark's size.
    EXPECT_NEAR(f.origin.x + f.size.width / 2, 1000, 1e-6);
    // The rectangle is recorded before the transform applies, so its centre is (1000, 500) and not
    // the page's (1100, 700).
    EXPECT_NEAR(f.origin.y + f.size.height / 2, 500, 1e-6);
    const Rect c = circles[0].op.path.boundingBox();
    // The circle's diameter is the frame's diagonal, so it passes through the corners: a frame of
    // 1600 x 300 gives about 1628.
    EXPECT_NEAR(c.size.width, std::hypot(f.size.width, f.size.height), 1e-6);
    EXPECT_NEAR(c.origin.x + c.size.width / 2, 1000, 1e-6);
}

TEST_F(TextStampDrawing, NothingFitsNothingIsDrawn)
{
    stamp(8, 40, "", Rect::make(0, 0, 10, 10));
    secu().stampStringCount = 1;
    std::strcpy(secu().stampMarkName[0], "Vertraulich");
    secu().stampSystemEncoding = kUTF8;
    font("DejaVuSans", 36);
    _Info info{};
    security().setInfo(&info, Rect::make(0, 0, 4960, 7016), mark_);
    // An empty rectangle has no width to fit into, and 0.5 is narrower than the text at the
    // smallest size, 1 point. The job is set up by hand because draw fixes the rectangle at 1667.
    for (const Rect& adjust : {Rect{}, Rect::make(0, 0, 0.5, 10)}) {
        security().setAdjustStampTextRect(adjust);
        auto ctx = Context::createRecording();
        security().drawStampMark(&info, *ctx);
        EXPECT_TRUE(ctx->recordedCalls()->empty());
    }
}

}  // namespace
}  // namespace filter::security
