// Tests of the recording context's log of draw calls.

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/context.h"

namespace platform::gfx {
namespace {

// Drives contexts through a short drawing script and checks the log that recordedCalls() hands
// back. A recording context keeps one DrawCall per logged operation, holding the operation, a copy
// of the graphics state and the text matrix as they stood at that moment, so later state changes
// leave earlier entries as they were. The clip test looks at the live state instead, through
// saves, a layer and restores. A bitmap context answers nullptr rather than an empty log.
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

// Saved states, a layer's included, share the clip paths set before them
// instead of copying them, and each restore brings back its own clips.
TEST(RecordingContext, SavedStatesShareClipPathsAndRestoreTheirOwnClips)
{
    auto ctx = Context::createRecording();
    Path square;
    square.addRect(Rect::make(0, 0, 10, 10));
    // The shared path is a copy of square, so the later clipToPath(square) adds nothing to this
    // pointer's use count.
    const auto shared = std::make_shared<const Path>(square);
    ctx->clipToPath(shared, FillRule::EvenOdd);
    // This copy is the third owner of the path and the state that the restores must lead back to.
    const GState outer = ctx->state();
    for (int i = 0; i < 100; ++i) {
        ctx->saveGState();
        ctx->clipToRect(Rect::make(i, 0, 5, 5));
    }
    ctx->beginTransparencyLayer();
    ctx->clipToPath(square);
    EXPECT_EQ(shared.use_count(), 3) << "held here, by the state and by outer only";
    // One path clip, 100 rectangles and the layer's own clip make 102; ending the layer drops only
    // the last.
    ASSERT_EQ(ctx->state().clips.size(), 102u);
    ctx->restoreGState();  // never past the layer's begin
    EXPECT_EQ(ctx->state().clips.size(), 102u);
    ctx->endTransparencyLayer();
    ASSERT_EQ(ctx->state().clips.size(), 101u);
    EXPECT_EQ(ctx->state().clips.back().rect, Rect::make(99, 0, 5, 5));
    for (int i = 0; i < 100; ++i) {
        ctx->restoreGState();
    }
    EXPECT_EQ(ctx->state(), outer);
    ASSERT_EQ(ctx->state().clips.size(), 1u);
    EXPECT_EQ(*ctx->state().clips[0].path, square);
    EXPECT_TRUE(ctx->state().clips[0].evenOdd);
    ctx->restoreGState();  // unmatched: ignored
    EXPECT_EQ(ctx->state(), outer);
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
