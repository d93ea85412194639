#include <gtest/gtest.h>

#include "platform/gfx/context.h"

namespace platform::gfx {
namespace {

TEST(RecordingContext, LogsEachCallWithItsStateAndTextMatrix)
{
    auto ctx = Context::createRecording();
    ctx->saveGState();
    ctx->translateCTM(10, 20);
    ctx->setTextMatrix(ctx->ctm());  // "text matrix := CTM"
    ctx->setTextPosition(1, 2);
    ctx->setFillColor({0, 1, 0, 1});
    ctx->setAlpha(0.25);
    ctx->fillRect(Rect::make(0, 0, 5, 5));
    ctx->restoreGState();
    GlyphRun run;
    run.fontName = "Some-Font";
    run.fontSize = 12;
    run.glyphs = {{7, {0, 0}}, {8, {6, 0}}};
    ctx->showGlyphs(run);
    ctx->showGlyphs(GlyphRun{});  // nothing to draw, nothing logged

    const auto* calls = ctx->recordedCalls();
    ASSERT_NE(calls, nullptr);
    ASSERT_EQ(calls->size(), 2u);
    const DrawCall& fill = (*calls)[0];
    EXPECT_EQ(fill.op.kind, DrawOp::Kind::FillRect);
    EXPECT_EQ(fill.state.ctm, AffineTransform::translation(10, 20));
    EXPECT_EQ(fill.state.alpha, 0.25);
    EXPECT_EQ(fill.state.fillColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(fill.textMatrix, AffineTransform::translation(1, 2));
    const DrawCall& text = (*calls)[1];
    EXPECT_EQ(text.op.kind, DrawOp::Kind::ShowGlyphs);
    EXPECT_EQ(text.state, GState{});
    EXPECT_EQ(text.textMatrix, AffineTransform::translation(1, 2));  // the restore left it alone
    EXPECT_EQ(text.op.glyphs.glyphs.size(), 2u);
    EXPECT_EQ(text.op.glyphs.fontName, "Some-Font");
}

TEST(RecordingContext, OtherContextsRecordNothing)
{
    uint8_t px[4] = {};
    auto ctx = Context::createBitmap(px, 1, 1, 4, PixelLayout::RGBX);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->recordedCalls(), nullptr);
}

}  // namespace
}  // namespace platform::gfx
