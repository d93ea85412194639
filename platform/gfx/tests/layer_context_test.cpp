// Transparency layers, blend modes and soft masks of bitmap contexts against
// the same scenes drawn with cairo directly, in caller memory that cairo
// draws in place and in memory drawn through a copy.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/context.h"

namespace platform::gfx {
namespace {

// Side of the square canvas on both sides of the comparison, and the height used to flip y between
// the context and cairo.
constexpr int kSide = 40;

using Pixels = std::vector<uint32_t>;  // 0xRRGGBB a pixel, top row first

// A scene drawn by cairo on an opaque surface, y down, one unit a pixel.
Pixels cairoScene(const std::function<void(cairo_t*)>& scene)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(s);
    // Without antialiasing a pixel is either in a shape or out of it, so the comparison is about
    // blending and not about edge coverage. contextScene turns it off as well.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // White paper, to match the 0xFF bytes that contextScene starts from.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    scene(cr);
    cairo_destroy(cr);
    // Cairo asks for a flush before the surface's memory is read directly.
    cairo_surface_flush(s);
    Pixels out;
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kSide; ++y) {
        // The stride counts bytes, so the row is found on the byte pointer before it is read as
        // 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y * stride));
        for (int x = 0; x < kSide; ++x) {
            // The top byte of an RGB24 pixel is unused and may hold anything, so it is masked out.
            out.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(s);
    return out;
}

// The same scene through a context over R,G,B,X memory, y up.
Pixels contextScene(const std::function<void(Context&)>& scene, bool unaligned)
{
    const size_t rowBytes = kSide * 4;
    // The extra byte leaves room to start one byte later in the unaligned case.
    std::vector<uint8_t> memory(rowBytes * kSide + 1, 0xFF);
    // Starting at an odd address, the rows are not aligned for the 32-bit pixels cairo works on,
    // which is what sends the drawing through a copy.
    uint8_t* base = memory.data() + (unaligned ? 1 : 0);
    auto ctx = Context::createBitmap(base, kSide, kSide, rowBytes, PixelLayout::RGBX);
    if (!ctx) {
        // An empty result then fails the size check in expectSame, 0 against 1600 pixels, so a
        // refused context does not pass unnoticed.
        return {};
    }
    ctx->setShouldAntialias(false);
    scene(*ctx);
    // The context is destroyed before the memory is read, so that drawing held in a copy has
    // reached the caller's bytes by then.
    ctx.reset();
    Pixels out;
    for (size_t i = 0; i < static_cast<size_t>(kSide * kSide); ++i) {
        const uint8_t* p = base + i * 4;
        // Packs the bytes R, G, B into 0xRRGGBB as cairoScene does; the X byte is not compared.
        out.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
    return out;
}

// Allows each channel to be off by 1, for rounding that differs between the two ways of drawing.
// The first worse pixel ends this comparison only, since an ASSERT returns just from the function
// it is in; the caller goes on with the next case.
void expectSame(const Pixels& got, const Pixels& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((got[i] >> shift) & 0xFF);
            const int b = static_cast<int>((want[i] >> shift) & 0xFF);
            ASSERT_NEAR(a, b, 1) << "pixel " << i % kSide << "," << i / kSide << ": " << std::hex << got[i]
                                 << " against " << want[i];
        }
    }
}

// A rectangle given y up, as cairo's y-down one.
void rect(cairo_t* cr, double x, double y, double w, double h)
{
    // The top edge in cairo's terms is kSide - y - h: a box at y 36 with height 4 starts at 0, and
    // one at y 6 with height 8 starts at 26.
    cairo_rectangle(cr, x, kSide - y - h, w, h);
}

// One scene in two versions, drawn y up through a Context and y down by cairo. Both have to give
// the same pixels.
struct Case {
    const char* name;
    std::function<void(Context&)> drawn;
    std::function<void(cairo_t*)> reference;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    all.push_back({"layer ended under a clip in a moved user space",
                   [](Context& c) {
                       // The move puts the clip at x -4 to 26 and y -4 to 36, y up. Cut to the
                       // canvas and turned y down, that is the reference's rectangle at (0, 4), 26
                       // wide and 36 high. The fills at 10 land at 6.
                       c.translateCTM(-4, -4);
                       c.clipToRect(Rect::make(0, 0, 30, 40));
                       c.setAlpha(0.5);
                       // The two bars overlap in a corner. As a layer they fade together, so the
                       // corner is no darker than the rest; if the alpha were applied to each
                       // fill, it would be.
                       c.beginTransparencyLayer();
                       c.setFillColor({0, 0, 1, 1});
                       c.fillRect(Rect::make(10, 10, 20, 8));
                       c.fillRect(Rect::make(10, 10, 8, 20));
                       c.endTransparencyLayer();
                   },
                   [](cairo_t* cr) {
                       cairo_rectangle(cr, 0, 4, 26, 36);
                       cairo_clip(cr);
                       // The group collects the opaque bars, and the alpha is applied once when
                       // the group is painted.
                       cairo_push_group(cr);
                       cairo_set_source_rgb(cr, 0, 0, 1);
                       rect(cr, 6, 6, 20, 8);
                       cairo_fill(cr);
                       rect(cr, 6, 6, 8, 20);
                       cairo_fill(cr);
                       cairo_pop_group_to_source(cr);
                       cairo_paint_with_alpha(cr, 0.5);
                   }});
    all.push_back({"layer at half opacity over red",
                   [](Context& c) {
                       c.setFillColor({1, 0, 0, 1});
                       c.fillRect(Rect::make(0, 0, kSide, kSide));
                       c.setAlpha(0.5);
                       c.beginTransparencyLayer();
                       c.setFillColor({0, 0, 1, 1});
                       c.fillRect(Rect::make(5, 5, 20, 20));
                       c.fillRect(Rect::make(15, 15, 20, 20));
                       c.endTransparencyLayer();
                       // The alpha of the begin is back.
                       c.setFillColor({0, 1, 0, 1});
                       c.fillRect(Rect::make(0, 36, 4, 4));
                   },
                   [](cairo_t* cr) {
                       cairo_set_source_rgb(cr, 1, 0, 0);
                       cairo_paint(cr);
                       cairo_push_group(cr);
                       cairo_set_source_rgb(cr, 0, 0, 1);
                       rect(cr, 5, 5, 20, 20);
                       cairo_fill(cr);
                       rect(cr, 15, 15, 20, 20);
                       cairo_fill(cr);
                       cairo_pop_group_to_source(cr);
                       cairo_paint_with_alpha(cr, 0.5);
                       cairo_set_source_rgba(cr, 0, 1, 0, 0.5);
                       rect(cr, 0, 36, 4, 4);
                       cairo_fill(cr);
                   }});
    // Each mode is paired with the cairo operator that has to give the same result.
    const std::pair<BlendMode, cairo_operator_t> modes[] = {
        {BlendMode::Multiply, CAIRO_OPERATOR_MULTIPLY},         {BlendMode::Screen, CAIRO_OPERATOR_SCREEN},
        {BlendMode::Overlay, CAIRO_OPERATOR_OVERLAY},           {BlendMode::ColorBurn, CAIRO_OPERATOR_COLOR_BURN},
        {BlendMode::Luminosity, CAIRO_OPERATOR_HSL_LUMINOSITY},
    };
    for (const auto& [mode, op] : modes) {
        all.push_back({op == CAIRO_OPERATOR_HSL_LUMINOSITY ? "blend mode Luminosity" : "blend mode",
                       [mode](Context& c) {
                           c.setFillColor({0.8, 0.4, 0.2, 1});
                           c.fillRect(Rect::make(0, 0, kSide, kSide));
                           // Set after the background, which is painted normally. With Multiply
                           // the square becomes 0.8 * 0.5, 0.4 * 0.5 and 0.2 * 1, which is 102,
                           // 51, 51 in bytes.
                           c.setBlendMode(mode);
                           c.setFillColor({0.5, 0.5, 1, 1});
                           c.fillRect(Rect::make(10, 10, 20, 20));
                       },
                       [op](cairo_t* cr) {
                           cairo_set_source_rgb(cr, 0.8, 0.4, 0.2);
                           cairo_paint(cr);
                           cairo_set_operator(cr, op);
                           cairo_set_source_rgb(cr, 0.5, 0.5, 1);
                           rect(cr, 10, 10, 20, 20);
                           cairo_fill(cr);
                       }});
    }
    // The mask's coverage: 255 on the left half, 128 bottom right, 0 top
    // right (the black backdrop), or half the left half by alpha.
    auto maskSurface = [](bool byLuminosity) {
        // A new image surface starts out clear, so whatever is not drawn below has coverage 0.
        cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
        cairo_t* cr = cairo_create(m);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgba(cr, 0, 0, 0, byLuminosity ? 1.0 : 0.5);
        rect(cr, 0, 0, 20, kSide);
        cairo_fill(cr);
        if (byLuminosity) {
            // Stands for the context's opaque 0.5 gray, whose luminosity of one half is 128 in
            // bytes.
            cairo_set_source_rgba(cr, 0, 0, 0, 128 / 255.0);
            rect(cr, 20, 0, 20, 20);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // The caller owns the surface and has to destroy it.
        return m;
    };
    for (bool byLuminosity : {true, false}) {
        all.push_back({byLuminosity ? "luminosity soft mask" : "alpha soft mask",
                       [byLuminosity](Context& c) {
                           // Up to endSoftMask the fills make up the mask and do not appear on the
                           // canvas.
                           c.beginSoftMask();
                           c.setFillColor({1, 1, 1, byLuminosity ? 1.0 : 0.5});
                           c.fillRect(Rect::make(0, 0, 20, kSide));
                           c.setFillColor({0.5, 0.5, 0.5, 1});
                           if (byLuminosity) {
                               c.fillRect(Rect::make(20, 0, 20, 20));
                           }
                           // By luminosity, white counts as 1, the gray as one half, and the black
                           // backdrop as 0 where nothing was drawn. By alpha only the opacity
                           // counts, so the white half at 0.5 gives one half.
                           c.endSoftMask(byLuminosity ? SoftMaskKind::Luminosity : SoftMaskKind::Alpha, {0, 0, 0, 1});
                           c.setFillColor({0, 0, 1, 1});
                           // Under the luminosity mask the blue is full on the left, half at the
                           // bottom right and missing at the top right, where the white paper
                           // stays.
                           c.fillRect(Rect::make(0, 0, kSide, kSide));
                           // A masked layer at an alpha: both apply.
                           c.setAlpha(0.5);
                           c.beginTransparencyLayer();
                           c.setFillColor({1, 0, 0, 1});
                           c.fillRect(Rect::make(10, 30, 20, 10));
                           c.endTransparencyLayer();
                       },
                       [byLuminosity, maskSurface](cairo_t* cr) {
                           cairo_surface_t* m = maskSurface(byLuminosity);
                           cairo_set_source_rgb(cr, 0, 0, 1);
                           cairo_mask_surface(cr, m, 0, 0);
                           cairo_push_group(cr);
                           cairo_set_source_rgb(cr, 1, 0, 0);
                           rect(cr, 10, 30, 20, 10);
                           cairo_fill(cr);
                           cairo_pop_group_to_source(cr);
                           // cairo_mask_surface takes no alpha of its own, so the faded layer goes
                           // into a second group first and that group is then painted through the
                           // mask. On the left under the alpha mask the red ends up at 0.5 * 0.5 =
                           // 0.25.
                           cairo_push_group(cr);
                           cairo_paint_with_alpha(cr, 0.5);
                           cairo_pop_group_to_source(cr);
                           cairo_mask_surface(cr, m, 0, 0);
                           cairo_surface_destroy(m);
                       }});
    }
    all.push_back({"masked strokes keep their width and caps",
                   [](Context& c) {
                       c.beginSoftMask();
                       c.setFillColor({1, 1, 1, 1});
                       // Only the left half lets paint through, so the line from x 4 to 36 has to
                       // stop at x 20 while keeping its width and its square cap at the start.
                       c.fillRect(Rect::make(0, 0, 20, kSide));
                       c.endSoftMask(SoftMaskKind::Luminosity, {0, 0, 0, 1});
                       Path line;
                       line.moveTo({4, 4});
                       line.lineTo({36, 30});
                       c.setStrokeColor({0, 0.5, 0, 1});
                       c.setLineWidth(7);
                       c.setLineCap(LineCap::Square);
                       c.strokePath(line);
                   },
                   [](cairo_t* cr) {
                       cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
                       cairo_t* mc = cairo_create(m);
                       // This context keeps its default antialiasing and opaque black source. The
                       // box lies on whole pixels, so its coverage is still just 0 or 255.
                       rect(mc, 0, 0, 20, kSide);
                       cairo_fill(mc);
                       cairo_destroy(mc);
                       // The stroke is drawn whole in a group and masked afterwards, so the mask
                       // cannot affect its shape.
                       cairo_push_group(cr);
                       // Points have no height, so their flip is kSide - y alone.
                       cairo_move_to(cr, 4, kSide - 4);
                       cairo_line_to(cr, 36, kSide - 30);
                       cairo_set_source_rgb(cr, 0, 0.5, 0);
                       cairo_set_line_width(cr, 7);
                       cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
                       cairo_stroke(cr);
                       cairo_pop_group_to_source(cr);
                       cairo_mask_surface(cr, m, 0, 0);
                       cairo_surface_destroy(m);
                   }});
    return all;
}

TEST(LayerContext, LayersBlendModesAndSoftMasksMatchCairo)
{
    for (const Case& c : cases()) {
        // The reference is drawn once and serves both memory layouts, so drawing in place and
        // drawing through a copy are held to the same pixels.
        const Pixels want = cairoScene(c.reference);
        for (bool unaligned : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (unaligned ? ", drawn through a copy" : ", drawn in place"));
            expectSame(contextScene(c.drawn, unaligned), want);
        }
    }
}

TEST(LayerContext, RestoresStopAtTheLayerAndUnmatchedEndsAreIgnored)
{
    std::vector<uint8_t> memory(kSide * kSide * 4, 0xFF);
    auto ctx = Context::createBitmap(memory.data(), kSide, kSide, kSide * 4, PixelLayout::RGBX);
    ASSERT_TRUE(ctx);
    // Nothing is open yet: both ends have to leave the saved states and the mask alone.
    ctx->endTransparencyLayer();
    ctx->endSoftMask(SoftMaskKind::Alpha, {});
    EXPECT_EQ(ctx->savedStateDepth(), 0u);
    EXPECT_FALSE(ctx->state().softMask);

    ctx->saveGState();
    ctx->setAlpha(0.25);
    ctx->setBlendMode(BlendMode::Multiply);
    // The begin saves a state of its own, which takes the depth from 1 to 2. Inside the layer
    // alpha and blend mode start neutral; the outer 0.25 and Multiply belong to the layer as a
    // whole, and keeping them would apply them to its contents as well.
    ctx->beginTransparencyLayer();
    EXPECT_EQ(ctx->state().alpha, 1);
    EXPECT_EQ(ctx->state().blendMode, BlendMode::Normal);
    // Taking this restore would remove the state that the layer's end needs to bring back.
    ctx->restoreGState();
    EXPECT_EQ(ctx->savedStateDepth(), 2u) << "no restore past the layer's begin";
    ctx->endSoftMask(SoftMaskKind::Alpha, {});
    EXPECT_EQ(ctx->openLayers(), 1u) << "a soft mask's end does not end a layer";
    ctx->endTransparencyLayer();
    EXPECT_EQ(ctx->openLayers(), 0u);
    // The end brings back the state from before the begin and leaves the caller's own save in
    // place, so the depth is 1. 0.25 has an exact binary form, so plain equality holds.
    EXPECT_EQ(ctx->state().alpha, 0.25);
    EXPECT_EQ(ctx->savedStateDepth(), 1u);
}

TEST(LayerContext, RecordingContextsDrawThroughLayersWithoutMasks)
{
    auto ctx = Context::createRecording();
    ctx->beginSoftMask();
    // Drawn between the mask's begin and end, yet recorded like an ordinary call. It is the first
    // of the two calls counted below, and no mask is left in the state.
    ctx->fillRect(Rect::make(0, 0, 1, 1));
    ctx->endSoftMask(SoftMaskKind::Luminosity, {});
    EXPECT_FALSE(ctx->state().softMask);
    ctx->setBlendMode(BlendMode::Screen);
    ctx->fillRect(Rect::make(0, 0, 1, 1));
    ASSERT_EQ(ctx->recordedCalls()->size(), 2u);
    // Each recorded call carries the graphics state it was drawn with.
    EXPECT_EQ(ctx->recordedCalls()->back().state.blendMode, BlendMode::Screen);
}

}  // namespace
}  // namespace platform::gfx
