// Tests of bitmap contexts: layouts, state, transforms, clips and images.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "platform/gfx/context.h"

namespace platform::gfx {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Caller memory of a bitmap with y-up probes.
struct Bitmap {
    int width;
    int height;
    size_t bytesPerRow;
    PixelLayout layout;
    std::vector<uint8_t> memory;
    // Declared after memory, so it is destroyed first and does not outlive the bytes it draws
    // into.
    std::unique_ptr<Context> context;

    // extraRowBytes pads the end of each row, so that tests can use a stride wider than the
    // pixels. fill is the starting value of every byte, padding included.
    Bitmap(int w, int h, PixelLayout l, size_t extraRowBytes = 0, uint8_t fill = 0)
        : width(w), height(h), bytesPerRow(static_cast<size_t>(w) * bytesPerPixel(l) + extraRowBytes), layout(l)
    {
        // One spare byte in front lets a test hand over unaligned memory.
        memory.assign(bytesPerRow * static_cast<size_t>(h) + 1, fill);
    }
    // Call this before probing pixels: it remembers the alignment choice so that at() reads from
    // the same base address the context was given.
    bool open(bool unaligned = false)
    {
        context = Context::createBitmap(base(unaligned), width, height, bytesPerRow, layout);
        unaligned_ = unaligned;
        return context != nullptr;
    }
    uint8_t* base(bool unaligned) { return memory.data() + (unaligned ? 1 : 0); }
    // Bytes of the pixel at (x, y), y counted from the bottom row.
    const uint8_t* at(int x, int y)
    {
        // Rows are stored from the top down. With height 6, y = 5 is the first row in memory and y
        // = 0 the sixth.
        return base(unaligned_) + static_cast<size_t>(height - 1 - y) * bytesPerRow +
               static_cast<size_t>(x) * bytesPerPixel(layout);
    }
    std::vector<uint8_t> px(int x, int y)
    {
        const uint8_t* p = at(x, y);
        return {p, p + bytesPerPixel(layout)};
    }

private:
    bool unaligned_ = false;
};

using Bytes = std::vector<uint8_t>;

// The refused calls have, in turn, null memory, a zero width, a 15-byte stride where four RGBX
// pixels need 16, and a width above kMaxPixelSide. The 40000-pixel case passes a sufficient
// stride, so only its width can be the reason. The accepted call is an exact fit, 4 rows of 16
// bytes in 64.
TEST(BitmapContext, RejectsBadSizesAndMemory)
{
    std::vector<uint8_t> mem(64);
    EXPECT_EQ(Context::createBitmap(nullptr, 4, 4, 16, PixelLayout::RGBX), nullptr);
    EXPECT_EQ(Context::createBitmap(mem.data(), 0, 4, 16, PixelLayout::RGBX), nullptr);
    EXPECT_EQ(Context::createBitmap(mem.data(), 4, 4, 15, PixelLayout::RGBX), nullptr);
    EXPECT_EQ(Context::createBitmap(mem.data(), 40000, 1, 160000, PixelLayout::RGBX), nullptr);
    EXPECT_NE(Context::createBitmap(mem.data(), 4, 4, 16, PixelLayout::RGBX), nullptr);
}

// One layout with a way of placing it in memory. Padding and an unaligned base come with the same
// expected bytes as the plain case, because the placement must not show in the result.
struct LayoutCase {
    PixelLayout layout;
    size_t extraRowBytes;
    bool unaligned;
    Bytes red;       // an opaque red pixel
    Bytes halfBlue;  // blue at alpha 0.5 over the untouched (zero) memory
};

class EveryLayout : public ::testing::TestWithParam<LayoutCase> {};

// The origin is the bottom left, colours land in the layout's byte order,
// and alpha composes over what the caller's memory held.
TEST_P(EveryLayout, FillsAtYUpPositionInLayoutByteOrder)
{
    const LayoutCase& c = GetParam();
    Bitmap bm(8, 6, c.layout, c.extraRowBytes);
    ASSERT_TRUE(bm.open(c.unaligned));
    bm.context->setFillColor(kRed);
    bm.context->fillRect(Rect::make(0, 0, 2, 1));
    bm.context->setFillColor(kBlue);
    bm.context->setAlpha(0.5);
    bm.context->fillRect(Rect::make(4, 4, 2, 2));
    EXPECT_EQ(bm.px(0, 0), c.red);
    EXPECT_EQ(bm.px(1, 0), c.red);
    // The neighbours just right of and just above the 2 x 1 fill must keep their zeros, which
    // would expose a fill that is one pixel too large.
    EXPECT_EQ(bm.px(2, 0), Bytes(c.red.size(), 0));
    EXPECT_EQ(bm.px(0, 1), Bytes(c.red.size(), 0));
    // With height 6 this is the top row in memory, so a vertical flip would fail here. The pixel
    // at (3, 5) lies just left of the same fill.
    EXPECT_EQ(bm.px(5, 5), c.halfBlue);
    EXPECT_EQ(bm.px(3, 5), Bytes(c.red.size(), 0));
}

// The gray values agree with the weights in rgbaToPixel: opaque red gives 77, and blue
// premultiplied to 128 gives (29 * 128 + 128) >> 8 = 15. For RGBA, half of 255 is 127.5, which
// rounds to 128 in both blue and alpha.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EveryLayout,
    ::testing::Values(LayoutCase{PixelLayout::RGBAPremultipliedLast, 0, false, {255, 0, 0, 255}, {0, 0, 128, 128}},
                      LayoutCase{PixelLayout::RGBAPremultipliedLast, 2, true, {255, 0, 0, 255}, {0, 0, 128, 128}},
                      // The ignored fourth byte is not compared: the layouts below check colour only.
                      LayoutCase{PixelLayout::Gray8, 0, false, {77}, {15}},
                      LayoutCase{PixelLayout::Gray8, 3, true, {77}, {15}}));

TEST(BitmapContext, RGBXKeepsColourInFirstThreeBytes)
{
    // The second pass shifts the base by one byte and pads each row by two, so neither the start
    // nor the stride is a multiple of four.
    for (bool unaligned : {false, true}) {
        Bitmap bm(4, 4, PixelLayout::RGBX, unaligned ? 2 : 0);
        ASSERT_TRUE(bm.open(unaligned));
        bm.context->setFillColor({0.0, 1.0, 0.0, 1});
        bm.context->fillRect(Rect::make(1, 1, 1, 1));
        const Bytes p = bm.px(1, 1);
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 3), (Bytes{0, 255, 0})) << unaligned;
    }
}

// Gray is drawn through a shadow, so a stale copy of the first fill could come back with the
// second one. The white square erased by the caller has to stay erased, and the second fill has to
// blend with the bytes as the caller left them.
TEST(BitmapContext, CallerChangesBetweenCallsSurviveGrayDrawing)
{
    Bitmap bm(10, 10, PixelLayout::Gray8, 2);
    ASSERT_TRUE(bm.open());
    bm.context->setFillColor({1, 1, 1, 1});
    bm.context->fillRect(Rect::make(0, 0, 3, 3));
    // The caller clears its memory and marks a pixel, as glyph drawers do.
    std::memset(bm.memory.data(), 0, bm.memory.size());
    // The row index counts from the top, so y = 8 in a height of 10 is row 9 - 8 = 1.
    bm.memory[static_cast<size_t>(9 - 8) * bm.bytesPerRow + 8] = 201;  // (8, 8)
    bm.context->setAlpha(0.5);
    bm.context->fillRect(Rect::make(7, 7, 3, 3));
    EXPECT_EQ(bm.px(0, 0), Bytes{0});
    EXPECT_EQ(bm.px(8, 8), Bytes{228});  // 201 + (255 - 201) / 2
    // White at half alpha over zero is 127.5, rounded up.
    EXPECT_EQ(bm.px(9, 9), Bytes{128});
}

// The text matrix lives outside the saved state. setTextPosition replaces only the translation, so
// the scale of 2 set before the save and the position (3, 4) set after it both remain once the
// state is restored.
TEST(BitmapContext, SaveRestoreCoversStateButNotTextMatrix)
{
    Bitmap bm(20, 20, PixelLayout::RGBAPremultipliedLast);
    ASSERT_TRUE(bm.open());
    Context& c = *bm.context;
    c.setTextMatrix(AffineTransform::scaling(2, 2));
    c.saveGState();
    c.translateCTM(10, 10);
    c.setFillColor(kRed);
    c.setAlpha(0.25);
    c.clipToRect(Rect::make(0, 0, 1, 1));
    c.setTextPosition(3, 4);
    c.restoreGState();
    // Comparing with a default GState catches any compared field that the restore leaves behind,
    // not just those changed here.
    EXPECT_EQ(c.state(), GState{});
    EXPECT_EQ(c.textMatrix(), (AffineTransform{2, 0, 0, 2, 3, 4}));
    c.restoreGState();  // unmatched: ignored
    EXPECT_EQ(c.savedStateDepth(), 0u);
    // Checks the restore by drawing too. Pixel (0, 0) is outside the translated clip, so a
    // leftover clip would leave it at zero, while a leftover colour or alpha would spoil the
    // opaque black.
    c.fillRect(Rect::make(0, 0, 1, 1));
    EXPECT_EQ(bm.px(0, 0), (Bytes{0, 0, 0, 255}));
}

TEST(BitmapContext, TransformAndClipPlaceDrawing)
{
    Bitmap bm(20, 20, PixelLayout::RGBAPremultipliedLast);
    ASSERT_TRUE(bm.open());
    Context& c = *bm.context;
    c.translateCTM(10, 10);
    c.rotateCTM(std::numbers::pi / 2);  // x now points up
    c.setFillColor(kRed);
    // The rotation takes (x, y) to (-y, x) before the translation adds 10 to both. So x 2..6
    // becomes y 12..16, and y 0..1 becomes x 9..10.
    c.fillRect(Rect::make(2, 0, 4, 1));  // lands on x = 9, y = 12..15
    EXPECT_EQ(bm.px(9, 13)[0], 255);
    // Without the rotation the red rectangle would begin at this pixel.
    EXPECT_EQ(bm.px(12, 10)[0], 0);
    c.saveGState();
    c.clipToRect(Rect::make(-5, 0, 5, 5));  // through the rotation: x 5..10, y 5..10
    c.setFillColor(kBlue);
    // Large enough to cover the whole bitmap through the transform, so only the clip limits what
    // turns blue. The last two probes lie right of it and above it.
    c.fillRect(Rect::make(-20, -20, 40, 40));
    c.restoreGState();
    EXPECT_EQ(bm.px(7, 7), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(bm.px(12, 7), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(bm.px(7, 12), (Bytes{0, 0, 0, 0}));
}

// The ellipse has fractional bounds, so its edge crosses pixels partway. With antialiasing on,
// some bytes must fall strictly between 0 and 255; with it off, none may. Testing both settings
// shows that the shape can produce partial pixels in the first place.
TEST(BitmapContext, AntialiasingOffLeavesOnlyFullPixels)
{
    for (bool aa : {true, false}) {
        Bitmap bm(10, 10, PixelLayout::Gray8);
        ASSERT_TRUE(bm.open());
        bm.context->setAllowsAntialiasing(aa);
        bm.context->setFillColor({1, 1, 1, 1});
        Path p;
        p.addEllipseInRect(Rect::make(1.3, 1.3, 7.1, 7.1));
        bm.context->fillPath(p);
        bool partial = false;
        for (uint8_t v : bm.memory) {
            partial = partial || (v != 0 && v != 255);
        }
        EXPECT_EQ(partial, aa);
    }
}

TEST(BitmapContext, StrokeClearAndDegenerateTransform)
{
    Bitmap bm(10, 10, PixelLayout::RGBAPremultipliedLast);
    ASSERT_TRUE(bm.open());
    Context& c = *bm.context;
    c.setFillColor(kRed);
    c.fillRect(Rect::make(0, 0, 10, 10));
    // Clearing sets the pixels to transparent black instead of composing the current fill colour.
    // It also splits the sheet into a cleared left half and a red right half, which the probes
    // below rely on.
    c.clearRect(Rect::make(0, 0, 5, 10));
    EXPECT_EQ(bm.px(2, 2), (Bytes{0, 0, 0, 0}));
    c.saveGState();
    // A zero scale cannot be inverted. The fill must neither paint the cleared half red nor stop
    // the context from drawing, which the stroke afterwards confirms.
    c.scaleCTM(0, 1);
    c.fillRect(Rect::make(0, 0, 10, 10));  // nothing to draw through a flat transform
    c.restoreGState();
    EXPECT_EQ(bm.px(2, 2), (Bytes{0, 0, 0, 0}));
    c.setStrokeColor(kBlue);
    c.setLineWidth(2);
    // The rectangle's edges run at 2 and 8, so a line of width 2 covers 1..3 and 7..9. Pixels 2
    // and 7 are therefore blue, while 3 and 5 are interior and keep the cleared and the red half.
    c.strokeRect(Rect::make(2, 2, 6, 6));
    EXPECT_EQ(bm.px(2, 5), (Bytes{0, 0, 255, 255}));  // the line straddles its edge
    EXPECT_EQ(bm.px(7, 7), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(bm.px(3, 5), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(bm.px(5, 5), (Bytes{255, 0, 0, 255}));
}

TEST(BitmapContext, ImageFillsRectTopRowUp)
{
    // 2 x 2 image: top row red, green; bottom row blue, white.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto image = Image::fromPixels(pixels, 2, 2, 8, PixelLayout::RGBAPremultipliedLast, false);
    ASSERT_NE(image, nullptr);
    for (PixelLayout layout : {PixelLayout::RGBAPremultipliedLast, PixelLayout::RGBX}) {
        Bitmap bm(8, 8, layout, 0, 0);
        ASSERT_TRUE(bm.open());
        // Each image pixel covers 2 x 2 bitmap pixels, with the image's top row at y 4..5. The
        // probes sit at the four corners of the rectangle and diagonally just outside it.
        bm.context->drawImage(Rect::make(2, 2, 4, 4), image);
        auto rgb = [&](int x, int y) {
            const Bytes p = bm.px(x, y);
            return Bytes(p.begin(), p.begin() + 3);
        };
        EXPECT_EQ(rgb(2, 5), (Bytes{255, 0, 0}));
        EXPECT_EQ(rgb(5, 5), (Bytes{0, 255, 0}));
        EXPECT_EQ(rgb(2, 2), (Bytes{0, 0, 255}));
        EXPECT_EQ(rgb(5, 2), (Bytes{255, 255, 255}));
        EXPECT_EQ(rgb(1, 1), (Bytes{0, 0, 0}));
        EXPECT_EQ(rgb(6, 6), (Bytes{0, 0, 0}));
    }
}

TEST(BitmapContext, ImageTakesGlobalAlpha)
{
    // A single white pixel has the same value wherever it is sampled, so the result depends on the
    // alpha alone: 127.5, rounded to 128.
    const uint8_t white[] = {255};
    auto image = Image::fromPixels(white, 1, 1, 1, PixelLayout::Gray8);
    Bitmap bm(4, 4, PixelLayout::Gray8);
    ASSERT_TRUE(bm.open());
    bm.context->setAlpha(0.5);
    bm.context->drawImage(Rect::make(0, 0, 4, 4), image);
    EXPECT_EQ(bm.px(1, 1), Bytes{128});
}

// An image made as opaque is drawn without alpha: every way of drawing it
// lays the same bytes as the same pixels with their alpha of 255, in the
// layouts drawn in place (RGBX, RGBA) and through a shadow (gray).
TEST(BitmapContext, AnOpaqueImageDrawsAsItsPixelsWithAlpha)
{
    // 5 x 3 pixels of varied colour, every alpha 255.
    std::vector<uint8_t> rgba;
    // At i = 14 the channels are 238, 73 and 188, so no value wraps when cast to a byte.
    for (int i = 0; i < 15; ++i) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(17 * i), static_cast<uint8_t>(255 - 13 * i),
                                 static_cast<uint8_t>(90 + 7 * i), 255});
    }
    // A named way of drawing the image. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    struct Way {
        const char* name;
        bool interpolate;
        void (*draw)(Context&, const std::shared_ptr<const Image>&);
    };
    const Way ways[] = {
        {"placed", false, [](Context& c, const auto& image) { c.drawImage(Rect::make(3, 2, 5, 3), image); }},
        {"scaled and turned, smoothed", true,
         [](Context& c, const auto& image) {
             c.rotateCTM(0.3);
             c.drawImage(Rect::make(6.25, -1.5, 11.5, 7.25), image);
         }},
        {"at half alpha", false,
         [](Context& c, const auto& image) {
             c.setAlpha(0.5);
             c.drawImage(Rect::make(1.5, 1.5, 13, 9), image);
         }},
        {"tiled", false,
         [](Context& c, const auto& image) {
             Paint tiles;
             tiles.kind = Paint::Kind::Tiles;
             tiles.tile = image;
             // Tiles of 5 x 3 units map one image pixel to one unit. Starting at (-2, 3) puts tile
             // edges at x = -2, 3, 8 and 13, so the area from 1 to 15 cuts through tiles at both
             // sides.
             tiles.tileRect = Rect::make(-2, 3, 5, 3);
             Path area;
             area.addRect(Rect::make(1, 1, 14, 10));
             c.setShouldAntialias(false);
             c.fillPath(area, tiles);
         }},
    };
    for (const Way& way : ways) {
        for (const PixelLayout layout : {PixelLayout::RGBX, PixelLayout::RGBAPremultipliedLast, PixelLayout::Gray8}) {
            SCOPED_TRACE(testing::Message() << way.name << ", layout " << static_cast<int>(layout));
            std::vector<Bytes> memories;
            for (const bool opaque : {false, true}) {
                // A nonzero background makes mistakes in alpha visible, because any share of 0x5A
                // let through changes the result.
                Bitmap b(16, 12, layout, 0, 0x5A);
                ASSERT_TRUE(b.open());
                // Both passes use the same bytes and differ only in the opaque flag.
                way.draw(*b.context, std::make_shared<const Image>(5, 3, rgba, way.interpolate, opaque));
                memories.push_back(b.memory);
            }
            // Two untouched bitmaps would also be equal, so the comparison below needs proof that
            // something was drawn.
            EXPECT_NE(memories[1], Bitmap(16, 12, layout, 0, 0x5A).memory) << "nothing drawn";
            EXPECT_EQ(memories[1], memories[0]);
        }
    }
}

TEST(BitmapContext, GradientsRunBetweenTheirEndsAndTilesRepeat)
{
    for (PixelLayout layout : {PixelLayout::RGBAPremultipliedLast, PixelLayout::RGBX}) {
        SCOPED_TRACE(static_cast<int>(layout));
        Bitmap b(20, 10, layout);
        ASSERT_TRUE(b.open());
        b.context->setShouldAntialias(false);
        Path all;
        all.addRect(Rect::make(0, 0, 20, 10));
        Paint linear;
        // The ends lie inside the 20-unit width, which leaves pixels on both sides where the
        // gradient has to hold its end colour.
        linear.p0 = {2, 0};
        linear.p1 = {18, 0};
        linear.c0 = kRed;
        linear.c1 = kBlue;
        b.context->fillPath(all, linear);
        EXPECT_EQ(b.px(0, 5)[0], 255);  // before the start: the start colour
        EXPECT_EQ(b.px(19, 5)[2], 255);
        EXPECT_EQ(b.px(19, 5)[0], 0);
        // The pixel centre is at 10.5, or (10.5 - 2) / 16 = 0.53 of the way, which leaves about
        // 120 of red and 135 of blue.
        EXPECT_GT(b.px(10, 5)[0], 100);  // halfway: a blend
        EXPECT_GT(b.px(10, 5)[2], 100);

        // A 2 x 1 tile (red, blue) laid over 4 x 4 units from the origin.
        const uint8_t tile[] = {255, 0, 0, 255, 0, 0, 255, 255};
        Paint tiles;
        tiles.kind = Paint::Kind::Tiles;
        tiles.tile = Image::fromPixels(tile, 2, 1, 8, PixelLayout::RGBAPremultipliedLast, false);
        // Each tile pixel is 2 units wide and 4 high: red for x 0..2, blue for x 2..4. At x = 5
        // the pattern is back at 1, red, and at x = 7 it is back at 3, blue.
        tiles.tileRect = Rect::make(0, 0, 4, 4);
        b.context->fillPath(all, tiles);
        EXPECT_EQ(b.px(1, 1)[0], 255);
        EXPECT_EQ(b.px(3, 1)[2], 255);
        EXPECT_EQ(b.px(5, 7)[0], 255);  // the next tile up and across
        EXPECT_EQ(b.px(7, 7)[2], 255);
    }
}

TEST(BitmapContext, ClipPathsFollowTheirFillRuleAndRestore)
{
    Bitmap b(20, 20, PixelLayout::RGBX, 0, 0xFF);
    ASSERT_TRUE(b.open());
    // The squares span 2..18 and 6..14, both made by addRect and thus wound alike. The centre is
    // enclosed twice: an even count is outside for even-odd, while the non-zero rule adds the two
    // windings and counts it as inside.
    Path ring;
    ring.addRect(Rect::make(2, 2, 16, 16));
    ring.addRect(Rect::make(6, 6, 8, 8));
    b.context->setShouldAntialias(false);
    b.context->setFillColor(kRed);
    b.context->saveGState();
    b.context->clipToPath(ring, FillRule::EvenOdd);
    b.context->fillRect(Rect::make(0, 0, 20, 20));
    // Drops the even-odd clip, which could otherwise keep the centre white in the non-zero part.
    b.context->restoreGState();
    EXPECT_EQ(b.px(3, 3), (Bytes{255, 0, 0, 0xFF}));
    EXPECT_EQ(b.px(10, 10), (Bytes{255, 255, 255, 0xFF})) << "the inner square is outside an even-odd clip";
    EXPECT_EQ(b.px(0, 0), (Bytes{255, 255, 255, 0xFF}));

    // Non-zero: both squares wind the same way, the centre is inside.
    b.context->saveGState();
    b.context->clipToPath(ring, FillRule::NonZero);
    b.context->setFillColor(kBlue);
    b.context->fillRect(Rect::make(0, 0, 20, 20));
    b.context->restoreGState();
    EXPECT_EQ(b.px(10, 10), (Bytes{0, 0, 255, 0xFF}));

    // An empty path leaves nothing to draw into.
    b.context->clipToPath(Path{});
    // The last restore brought back the red fill, since blue was set after the save. A clip that
    // let anything through would turn the still white corner red.
    b.context->fillRect(Rect::make(0, 0, 20, 20));
    EXPECT_EQ(b.px(0, 0), (Bytes{255, 255, 255, 0xFF}));
}

TEST(BitmapContext, LineCapsReachBeyondTheEndsExceptButt)
{
    struct Case {
        LineCap cap;
        bool pastEnd;
    };
    for (const Case& c : {Case{LineCap::Butt, false}, Case{LineCap::Square, true}, Case{LineCap::Round, true}}) {
        SCOPED_TRACE(static_cast<int>(c.cap));
        Bitmap b(20, 20, PixelLayout::RGBX, 0, 0xFF);
        ASSERT_TRUE(b.open());
        b.context->setShouldAntialias(false);
        b.context->setStrokeColor(kRed);
        // Half the width is 3, so a square or round cap extends the line from x = 8 back to x = 5.
        // The probe at x = 6 falls within that reach and is covered only when the cap adds it.
        b.context->setLineWidth(6);
        b.context->setLineCap(c.cap);
        Path line;
        line.moveTo({8, 10});
        line.lineTo({14, 10});
        b.context->strokePath(line);
        EXPECT_EQ(b.px(10, 10), (Bytes{255, 0, 0, 0xFF}));
        EXPECT_EQ(b.px(6, 10) == (Bytes{255, 0, 0, 0xFF}), c.pastEnd);
    }
}

// Tracking may flag more rows than were inked, but must not miss one. Every case is therefore
// checked both ways: each inked row is flagged, and flagged rows stay within slack of the first
// and last inked rows.
TEST(BitmapContext, TrackedRowsHoldEveryDrawnRowAndLittleElse)
{
    // Each case draws on a white 64 x 64 sheet; rows count from the top.
    struct Case {
        const char* name;
        void (*draw)(Context&);
        int slack = 3;  // rows flagged beyond the ink at most
    };
    const Case cases[] = {
        {"fill", [](Context& c) { c.fillRect(Rect::make(10, 20, 30, 5)); }},
        // Mitred joins are bounded by the miter limit, not by their angle.
        {"mitred stroke",
         [](Context& c) {
             // The join at (20, 40) is a right angle, so its tip rises 2 * 1.41 = 2.83 above the
             // vertex. A bound taken from the miter limit allows 2 * 4 = 8, hence the larger
             // slack.
             c.setLineWidth(4);
             c.setMiterLimit(4);
             Path v;
             v.moveTo({10, 30});
             v.lineTo({20, 40});
             v.lineTo({30, 30});
             c.strokePath(v);
         },
         14},
        {"round-capped line",
         [](Context& c) {
             c.setLineWidth(6);
             c.setLineCap(LineCap::Round);
             Path line;
             line.moveTo({10, 12});
             line.lineTo({40, 12});
             c.strokePath(line);
         },
         4},
        {"turned image",
         [](Context& c) {
             c.translateCTM(32, 32);
             c.rotateCTM(std::numbers::pi / 5);
             // A single black pixel stretched to 16 x 8 and turned, so the inked rows follow from
             // the rotated corners and not from the rectangle's own height.
             c.drawImage(Rect::make(-8, -4, 16, 8), std::make_shared<Image>(1, 1, std::vector<uint8_t>{0, 0, 0, 255}, false));
         }},
        {"clipped away",
         [](Context& c) {
             c.clipToRect(Rect::make(0, 0, 64, 10));
             // The fill starts at y = 40, well above the clip's end at 10, so there is no ink and
             // no row may be flagged.
             c.fillRect(Rect::make(10, 40, 20, 10));
         }},
        {"layer",
         [](Context& c) {
             c.beginTransparencyLayer();
             // The fill is made inside a layer, yet its rows have to be flagged on the sheet once
             // the layer has ended.
             c.fillRect(Rect::make(5, 50, 10, 4));
             c.endTransparencyLayer();
         }},
        {"knockout layer inside a clip",
         [](Context& c) {
             // The clip spans y 16..32 but the fill only 20..24. Flagging the whole clip would go
             // 8 rows past the ink on the upper side, beyond the slack of 3.
             c.clipToRect(Rect::make(0, 16, 64, 16));
             c.beginTransparencyLayer(true);
             c.fillRect(Rect::make(5, 20, 10, 4));
             c.endTransparencyLayer();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b(64, 64, PixelLayout::RGBX, 0, 0xFF);
        ASSERT_TRUE(b.open());
        // The span stays empty until tracking is switched on, which has to happen before the
        // drawing that is to be recorded.
        EXPECT_TRUE(b.context->drawnRows().empty());
        b.context->trackDrawnRows();
        b.context->setShouldAntialias(false);
        b.context->setFillColor(kBlue);
        c.draw(*b.context);
        const std::span<uint8_t> rows = b.context->drawnRows();
        ASSERT_EQ(rows.size(), 64u);
        // Starting values for no ink: the range check then asks for top >= 61 and top <= 2 at the
        // default slack, so any flagged row fails.
        int firstInk = 64;
        int lastInk = -1;
        for (int top = 0; top < 64; ++top) {
            bool ink = false;
            for (int x = 0; x < 64; ++x) {
                // px counts y from the bottom while the tracked rows count from the top, hence 63
                // - top.
                ink = ink || b.px(x, 63 - top) != (Bytes{0xFF, 0xFF, 0xFF, 0xFF});
            }
            if (ink) {
                EXPECT_NE(rows[static_cast<size_t>(top)], 0) << "row " << top;
                firstInk = std::min(firstInk, top);
                lastInk = std::max(lastInk, top);
            }
        }
        // A bound, but a close one: a few rows of margin, nothing beyond.
        for (int top = 0; top < 64; ++top) {
            if (rows[static_cast<size_t>(top)] != 0) {
                EXPECT_TRUE(top >= firstInk - c.slack && top <= lastInk + c.slack) << "row " << top;
            }
        }
    }
}

}  // namespace
}  // namespace platform::gfx
