/*
 * Checks how a line of text is measured, styled and drawn from a font record. Placement, colour,
 * rotation, centring and underline are judged by the pixels left on a bitmap, with expected bounds
 * taken from the measuring functions. A recording context exposes what pixels cannot show, such as
 * the exact matrix and whether the graphics state is restored. Failure cases run the same bad
 * input through the drawing and both measuring functions and compare their messages. The last
 * tests write a PNG and a PDF and read them back through a decoder and the qpdf tool.
 */
#include "common/mark_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "mark_test_util.h"
#include "platform/gfx/image.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using marks_test::Canvas;
using marks_test::fontInfo;
using platform::gfx::AffineTransform;
using platform::gfx::Rect;

class MarkText : public ::testing::Test {
protected:
    test_support::TempRoot root;  // the alias table of the staged tree

    // Starts from a zeroed record with alpha 1, so angle, centring, underline, green and blue are
    // off until a test sets them.
    PDEDrawFontInfo red(float x, float y)
    {
        PDEDrawFontInfo d = fontInfo("Helvetica", 40);
        d.xPos_float = x;
        d.yPos_float = y;
        d.redColor_float = 1;
        return d;
    }
    // Ink of the text at the record's position, without underline room.
    Rect ink(const std::u16string& text, const PDEDrawFontInfo& d)
    {
        PDEDrawFontInfo plain = d;
        Rect withRoom;
        EXPECT_EQ(CTFont_GetStringImageFrameRect(nullptr, &text, &withRoom, nullptr, plain), 0);
        Rect empty;
        const std::u16string none;
        // The room for the underline is measured with the same record, so it follows the font and
        // size. If the text measured 40 high and the empty text 5, the ink would be 35 high.
        CTFont_GetStringImageFrameRect(nullptr, &none, &empty, nullptr, plain);
        withRoom.size.height -= empty.size.height;  // an empty text measures the room alone
        return withRoom;
    }
};

TEST_F(MarkText, LineLandsAtPositionInColourAndAlpha)
{
    Canvas c(300, 120);
    PDEDrawFontInfo d = red(20, 50);
    d.alpha_float = 0.5;
    const std::u16string text = u"HHHH";
    ASSERT_EQ(CTFont_DrawString(c.ctx.get(), &text, d), 0);
    const Rect expected = ink(text, d);
    const Rect drawn = c.inked();
    EXPECT_NEAR(drawn.minX(), expected.minX(), 1);
    EXPECT_NEAR(drawn.maxX(), expected.maxX(), 1);
    // The letter H stands on the baseline, so the lowest ink lies at the y position itself.
    EXPECT_NEAR(drawn.minY(), 50, 1);
    EXPECT_NEAR(drawn.maxY(), expected.maxY(), 1);
    // Two pixels in from the left edge and ten above the baseline lies inside the first stem,
    // clear of the soft edges.
    const uint8_t* stem = c.at(static_cast<int>(expected.minX()) + 2, 60);
    // Pixels are premultiplied: red 1 at alpha 0.5 is stored as 127.5 rounded to 128, the same as
    // the alpha byte.
    EXPECT_EQ(std::vector<uint8_t>(stem, stem + 4), (std::vector<uint8_t>{128, 0, 0, 128}));
}

TEST_F(MarkText, AngleTurnsTheLineAboutItsPosition)
{
    Canvas c(200, 300);
    PDEDrawFontInfo d = red(100, 20);
    d.angle_float = 90;
    const std::u16string text = u"HHHH";
    ASSERT_EQ(CTFont_DrawString(c.ctx.get(), &text, d), 0);
    // Measured unturned at the origin, so its edges are plain offsets to be turned and added to
    // the position.
    const Rect flat = ink(text, red(0, 0));
    const Rect drawn = c.inked();
    // Turned a quarter toward the y axis: the line runs up from (100, 20).
    EXPECT_NEAR(drawn.maxX(), 100, 1);
    // A quarter turn takes (x, y) to (-y, x), so the top of the flat ink becomes the left edge. A
    // top at 28 would land at x = 72. In the same way the flat left edge becomes the bottom.
    EXPECT_NEAR(drawn.minX(), 100 - flat.maxY(), 1);
    EXPECT_NEAR(drawn.minY(), 20 + flat.minX(), 1);
    EXPECT_NEAR(drawn.size.height, flat.size.width, 2);
}

TEST_F(MarkText, CentredOnlyWhenAskedWithASlot)
{
    const std::u16string text = u"HH";
    const Rect flat = ink(text, red(0, 0));
    struct Case {
        uint8_t centre;
        float slot;
        bool centred;
    };
    // Centring needs the flag to be exactly 1 and a slot width above zero. A flag of 2, or a slot
    // of 0, leaves the line starting at its position.
    for (const Case& k : {Case{1, 260, true}, Case{2, 260, false}, Case{1, 0, false}, Case{0, 260, false}}) {
        Canvas c(300, 100);
        PDEDrawFontInfo d = red(20, 30);
        d.isDrawCenter_BOOL = k.centre;
        d.LineWidth_float = k.slot;
        ASSERT_EQ(CTFont_DrawString(c.ctx.get(), &text, d), 0);
        const Rect drawn = c.inked();
        if (k.centred) {
            // The slot starts at the x position, so its middle is 20 + 260 / 2 = 150.
            EXPECT_NEAR((drawn.minX() + drawn.maxX()) / 2, 20 + 130, 2) << int{k.centre};
        } else {
            EXPECT_NEAR(drawn.minX(), 20 + flat.minX(), 1) << int{k.centre} << " " << k.slot;
        }
    }
}

TEST_F(MarkText, UnderlinedOnlyWhenTheFlagIsExactlyOne)
{
    const std::u16string text = u"HH";
    for (uint8_t flag : {0, 1, 2}) {
        Canvas c(200, 100);
        PDEDrawFontInfo d = red(20, 50);
        d.isUnder_BOOL = flag;
        ASSERT_EQ(CTFont_DrawString(c.ctx.get(), &text, d), 0);
        // Liberation's underline lies 1.3 to 4.2 points below the baseline at 40 points.
        EXPECT_EQ(c.at(30, 47)[3], flag == 1 ? 255 : 0) << int{flag};
    }
}

TEST_F(MarkText, RotationPivotIsTheUnshiftedPositionAndStateIsBalanced)
{
    auto ctx = platform::gfx::Context::createRecording();
    PDEDrawFontInfo d = red(100, 40);
    d.angle_float = 30;
    d.isDrawCenter_BOOL = 1;
    d.LineWidth_float = 300;
    const std::u16string text = u"Mark";
    ASSERT_EQ(CTFont_DrawString(ctx.get(), &text, d), 0);
    const auto& calls = *ctx->recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    const double a = 30 * std::numbers::pi / 180;
    // Moves the position to the origin, turns, and moves it back, which leaves (100, 40) fixed. A
    // pivot taken after the centring shift would change tx and ty and fail the comparison.
    const AffineTransform expected = AffineTransform::translation(-100, -40)
                                         .concat(AffineTransform::rotation(a))
                                         .concat(AffineTransform::translation(100, 40));
    const AffineTransform& ctm = calls[0].state.ctm;
    for (auto [got, want] : {std::pair{ctm.a, expected.a},
                             {ctm.b, expected.b},
                             {ctm.c, expected.c},
                             {ctm.d, expected.d},
                             {ctm.tx, expected.tx},
                             {ctm.ty, expected.ty}}) {
        EXPECT_NEAR(got, want, 1e-9);
    }
    // The shift is half the free room, so it exceeds 100 whenever the text is narrower than 100: a
    // width of 90 gives (300 - 90) / 2 = 105.
    EXPECT_GT(calls[0].textMatrix.tx, 100 + 100);  // shifted by the centring
    EXPECT_EQ(calls[0].textMatrix.ty, 40);
    EXPECT_EQ(ctx->savedStateDepth(), 0u);
    // Equality with a default state shows that the rotation and all other settings were undone
    // after the draw.
    EXPECT_EQ(ctx->state(), platform::gfx::GState{});
    EXPECT_EQ(ctx->textPosition().x, calls[0].textMatrix.tx);  // text position is not restored
}

// One row of bad input with the exact standard error text it must produce; the name becomes part
// of the test's name.
struct FailureCase {
    const char* name;
    const char* fontName;
    bool nullText;
    const char* message;
};

class MarkTextFailures : public MarkText, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MarkTextFailures, WriteTheirMessagesAndFail)
{
    const FailureCase& f = GetParam();
    PDEDrawFontInfo d = red(0, 0);
    // strncpy fills the rest of its range with zeros, so no tail of the earlier, longer name
    // survives. The last byte is still zero from the record's initialisation.
    std::strncpy(d.fontName, f.fontName, sizeof d.fontName - 1);
    const std::u16string text = u"Mark";
    const std::u16string* t = f.nullText ? nullptr : &text;
    auto ctx = platform::gfx::Context::createRecording();
    // These values must survive the calls: a failed measurement leaves the caller's frame as it
    // was, unlike the mark string helpers, which clear theirs.
    Rect frame = Rect::make(1, 2, 3, 4);
    // All three functions must give the same message and result for the same bad input.
    for (int fn = 0; fn < 3; ++fn) {
        ::testing::internal::CaptureStderr();
        const int result = fn == 0   ? CTFont_DrawString(ctx.get(), t, d)
                           : fn == 1 ? CTFont_GetStringFrameRect(ctx.get(), t, &frame, nullptr, d)
                                     : CTFont_GetStringImageFrameRect(ctx.get(), t, &frame, nullptr, d);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), f.message) << f.name << " " << fn;
        EXPECT_EQ(result, -1);
    }
    EXPECT_EQ(frame, Rect::make(1, 2, 3, 4));
    EXPECT_TRUE(ctx->recordedCalls()->empty());
}

// Each row spoils one thing only: the text or the font name. A bad font gives two messages, the
// first from the font step and the second from the caller that got no attributed string.
INSTANTIATE_TEST_SUITE_P(Table, MarkTextFailures,
                         ::testing::Values(FailureCase{"null text", "Helvetica", true, "ERROR: Draw String is NULL.\n"},
                                           FailureCase{"unknown font", "No-Such-Font", false,
                                                       "ERROR:CTFontCreateWithName() is NULL\n"
                                                       "ERROR: Couldn't make CFAttributedStringRef.\n"},
                                           FailureCase{"font name not text", "Bad\xff\xfe", false,
                                                       "ERROR:Font name error..(Bad\xff\xfe)\n"
                                                       "ERROR: Couldn't make CFAttributedStringRef.\n"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "null text" becomes "null_text".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(MarkText, AttributedStringCarriesTheRecord)
{
    ::testing::internal::CaptureStderr();
    // Called directly, this function words its null message differently from the drawing and
    // measuring functions, which report null text themselves before reaching it.
    EXPECT_EQ(CTFont_CreateAttributedStringRef(nullptr, red(0, 0)), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR:Draw string is NULL..\n");
    PDEDrawFontInfo d = red(0, 0);
    d.blueColor_float = 0.5;
    d.alpha_float = 0.25;
    d.isUnder_BOOL = 1;
    const std::u16string text = u"Mark";
    const auto s = CTFont_CreateAttributedStringRef(&text, d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, text);
    EXPECT_EQ(s->attributes.font->postScriptName(), "LiberationSans");
    EXPECT_EQ(s->attributes.font->size(), 40);
    // The colour is kept unmultiplied: red stays 1 although alpha is 0.25.
    EXPECT_EQ(s->attributes.color, (platform::gfx::Color{1, 0, 0.5, 0.25}));
    EXPECT_TRUE(s->attributes.underline);
}

TEST_F(MarkText, NoContextDrawsNothing)
{
    const std::u16string text = u"Mark";
    // Drawing needs a context, while the measuring functions accept null for it, as the fixture's
    // ink relies on.
    EXPECT_EQ(CTFont_DrawString(nullptr, &text, red(0, 0)), -1);
}

// A mark line for a person to look at: build/.../common/marks/mark_line.png.
TEST_F(MarkText, RendersAMarkLineToPng)
{
    Canvas c(600, 300);
    // The canvas starts fully transparent; an opaque white ground gives the blended colour below a
    // known value.
    c.ctx->setFillColor({1, 1, 1, 1});
    c.ctx->fillRect(Rect::make(0, 0, 600, 300));
    PDEDrawFontInfo d = fontInfo("HiraKakuPro-W3", 44);
    d.xPos_float = 20;
    d.yPos_float = 60;
    d.angle_float = 20;
    d.redColor_float = 1;
    d.alpha_float = 0.6f;
    d.isUnder_BOOL = 1;
    d.isDrawCenter_BOOL = 1;
    d.LineWidth_float = 560;
    const std::u16string text = u"CONFIDENTIAL \u6A5F\u5BC6 Copy";
    ASSERT_EQ(CTFont_DrawString(c.ctx.get(), &text, d), 0);
    const std::string path = std::string(VORNA_MARKS_TEST_OUTPUT_DIR) + "/mark_line.png";
    ASSERT_TRUE(platform::gfx::writePNGFile(path, c.px.data(), 600, 300, 600 * 4,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    // Red at 0.6 over white: full red, green and blue down to 102.
    int tinted = 0;
    for (size_t i = 0; i < c.px.size(); i += 4) {
        // Only an exact match counts, so soft glyph edges, which blend to other values, are left
        // out of the total.
        tinted += c.px[i] == 255 && c.px[i + 1] == 102 && c.px[i + 2] == 102 ? 1 : 0;
    }
    EXPECT_GT(tinted, 2000);
    auto image = platform::gfx::Image::fromPNGFile(path);
    ASSERT_NE(image, nullptr);
    // The bytes can be compared directly because each pixel is opaque over the white ground, where
    // premultiplied and plain colour are the same.
    EXPECT_EQ(image->rgba(), c.px);
}

TEST_F(MarkText, DrawsIntoAOnePagePdf)
{
    const std::string path = (root.dir() / "mark.pdf").string();
    // The page box is A4 in points.
    auto pdf = platform::gfx::Context::createPDF(path, Rect::make(0, 0, 595, 842));
    ASSERT_NE(pdf, nullptr);
    pdf->beginPage();
    PDEDrawFontInfo d = fontInfo("HiraMinPro-W3", 30);
    d.xPos_float = 100;
    d.yPos_float = 400;
    d.angle_float = 45;
    d.alpha_float = 0.5;
    const std::u16string text = u"Stamp \u6A5F\u5BC6";
    ASSERT_EQ(CTFont_DrawString(pdf.get(), &text, d), 0);
    pdf->endPage();
    // The file must be closed before qpdf reads it from disk.
    ASSERT_EQ(pdf->close(), 0);
    const auto check = test_support::runCommand({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(test_support::runCommand({"qpdf", "--show-npages", path}).out, "1\n");
}

}  // namespace
