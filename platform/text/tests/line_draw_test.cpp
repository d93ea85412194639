/*
 * Draws laid-out lines into bitmap, recording and PDF contexts and checks what arrives there. The
 * bitmap tests set a text position, draw, and then read pixels back through Canvas, whose
 * coordinates run upward like those of the text. The recording test looks at the drawing calls
 * themselves, and the PDF test hands the finished file to qpdf. Most expected positions follow
 * from a baseline at y 30 and a 40 point font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/text/line.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "text_test/pinned_fonts.h"

namespace platform::text {
namespace {

constexpr int kW = 200;
constexpr int kH = 100;

// An RGBA bitmap and the context drawing into it. px must stay declared before ctx: members are
// initialised in that order, and the context is given px's buffer.
struct Canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(kW * kH * 4, 0);
    std::unique_ptr<gfx::Context> ctx =
        gfx::Context::createBitmap(px.data(), kW, kH, kW * 4, gfx::PixelLayout::RGBAPremultipliedLast);
    // The buffer holds the top row first while y counts upward, so y is flipped: y 0 is row 99, at
    // byte 79200 for x 0.
    const uint8_t* at(int x, int y) const { return &px[static_cast<size_t>((kH - 1 - y) * kW + x) * 4]; }
    // Bounds (y-up) of the pixels with any alpha; empty when none.
    gfx::Rect inked() const
    {
        // The bounds start inside out, so the first inked pixel sets all four, and x1 still at -1
        // means none was found.
        int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (at(x, y)[3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        // The ends are inclusive pixel indices, hence the + 1: columns 3 to 5 are 3 wide.
        return x1 < 0 ? gfx::Rect{} : gfx::Rect::make(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
};

TextAttributes redAttrs(bool underline)
{
    TextAttributes a;
    a.font = Font::create("LiberationSans", 40);
    a.color = {1, 0, 0, 1};
    a.underline = underline;
    return a;
}

TEST(LineDraw, InkLandsAtTheTextPositionWithinItsBounds)
{
    Canvas c;
    const Line line = *Line::create(u"HH", redAttrs(false));
    c.ctx->setTextPosition(20, 30);
    line.draw(*c.ctx);
    // The text matrix is read after drawing, so the comparison also depends on draw leaving the
    // text position where it was.
    const gfx::Rect ink = line.imageBounds(c.ctx->textMatrix());
    const gfx::Rect drawn = c.inked();
    EXPECT_NEAR(drawn.minX(), ink.minX(), 1.0);
    EXPECT_NEAR(drawn.maxX(), ink.maxX(), 1.0);
    // The feet of an "H" stand on the baseline, here y 30.
    EXPECT_NEAR(drawn.minY(), 30, 1.0);
    EXPECT_NEAR(drawn.maxY(), ink.maxY(), 1.0);
    // The stem of the first "H" is solid red.
    const uint8_t* stem = c.at(static_cast<int>(ink.minX()) + 2, 40);
    EXPECT_EQ(std::vector<uint8_t>(stem, stem + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(LineDraw, UnderlineGoesBelowTheBaseline)
{
    Canvas plain;
    Canvas under;
    const Line a = *Line::create(u"HH", redAttrs(false));
    const Line b = *Line::create(u"HH", redAttrs(true));
    plain.ctx->setTextPosition(20, 30);
    under.ctx->setTextPosition(20, 30);
    a.draw(*plain.ctx);
    b.draw(*under.ctx);
    // The control: without an underline the probed pixel stays empty, so ink there in the other
    // canvas comes from the underline.
    EXPECT_EQ(plain.at(25, 27)[3], 0);
    // Underline top at -67/2048 x 40 = -1.3 below the baseline, 2.9 thick:
    // y 25.8 to 28.7 under a baseline at 30.
    EXPECT_EQ(under.at(25, 27)[0], 255);
    EXPECT_EQ(under.at(25, 27)[3], 255);
    EXPECT_EQ(under.at(25, 24)[3], 0);
    EXPECT_EQ(under.at(25, 29)[3], 0);  // the gap between the Hs' feet and the line
}

TEST(LineDraw, ContextAlphaAndTransformApply)
{
    Canvas c;
    const Line line = *Line::create(u"HHH", redAttrs(false));
    // After the quarter turn the line's x axis points up from (100, 10) and its ascent points
    // left. The ink therefore ends near x 100 and begins at or above y 10.
    c.ctx->translateCTM(100, 10);
    c.ctx->rotateCTM(std::numbers::pi / 2);  // text runs upward
    c.ctx->setAlpha(0.5);
    line.draw(*c.ctx);
    const gfx::Rect drawn = c.inked();
    EXPECT_GT(drawn.size.height, drawn.size.width);
    EXPECT_LE(drawn.maxX(), 101);
    EXPECT_GE(drawn.minY(), 10);
    const uint8_t* p = c.at(static_cast<int>(drawn.minX()) + 3, static_cast<int>(drawn.minY()) + 3);
    // Half of 255 is 127.5, which rounds to 128.
    EXPECT_EQ(p[3], 128);
}

TEST(LineDraw, RecordingShowsRunsAndUnderlineInTextSpace)
{
    auto ctx = gfx::Context::createRecording();
    ctx->setTextPosition(5, 6);
    // LiberationSans lacks the second character, so the line splits into two runs and the calls
    // come in pairs, glyphs then underline, for each.
    const Line line = *Line::create(u"A\u6F22", redAttrs(true));
    line.draw(*ctx);
    const auto& calls = *ctx->recordedCalls();
    ASSERT_EQ(calls.size(), 4u);  // glyphs and underline of each run
    EXPECT_EQ(calls[0].op.kind, gfx::DrawOp::Kind::ShowGlyphs);
    EXPECT_EQ(calls[0].op.glyphs.fontName, "LiberationSans");
    EXPECT_EQ(calls[0].op.glyphs.fontSize, 40);
    EXPECT_EQ(calls[0].op.glyphs.color, (gfx::Color{1, 0, 0, 1}));
    EXPECT_EQ(calls[1].op.kind, gfx::DrawOp::Kind::FillRect);
    // The text position arrives as a translation in the matrix, which leaves the recorded
    // coordinates relative to the start of the line.
    EXPECT_EQ(calls[1].state.ctm, gfx::AffineTransform::translation(5, 6));
    // Hence the second run's first glyph sits at the run's own x, without the 5 of the text
    // position.
    EXPECT_EQ(calls[2].op.glyphs.glyphs[0].position.x, line.runs()[1].x);
    // Each state that draw saves must have been restored by the time it returns.
    EXPECT_EQ(ctx->savedStateDepth(), 0u);
}

TEST(LineDraw, PdfWithTextPassesQpdfCheck)
{
    test_support::TempRoot root;
    const std::string path = (root.dir() / "text.pdf").string();
    auto pdf = gfx::Context::createPDF(path, gfx::Rect::make(0, 0, 300, 100));
    ASSERT_NE(pdf, nullptr);
    pdf->beginPage();
    pdf->setTextPosition(10, 40);
    Line::create(u"Stamp \u6F22\u5B57", redAttrs(true))->draw(*pdf);
    pdf->endPage();
    // The file is checked after close has reported success, when the whole document has been
    // written.
    ASSERT_EQ(pdf->close(), 0);
    const auto check = test_support::runCommand({"qpdf", "--check", path});
    // qpdf exits with 0 if it finds neither errors nor warnings; its output is shown on failure.
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace platform::text
