// Stamp marks and the preset watermark on a recording context: what each
// operation draws, where and how turned, and that every call leaves the
// context's state as it found it. PDF pages come from a page drawer that
// fills the stamp page's rectangle, so the tests see where a page lands.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "drawing_fixture.h"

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

// Draws stamps and watermark patterns through Security and checks the recorded calls, their
// matrices and clips, or the resulting pixels. A test usually fills the job's layout with stamp(),
// lets setInfo() turn the areas into an _Info record, and passes that record to a drawing call, so
// this order matters. Many tests take a DrawingState before and after the call to show that the
// context is restored. Matrices that come from a rotation are compared here with a tolerance,
// because sines and cosines leave rounding errors; offsets get a wider one than the other four
// terms.
bool near(const AffineTransform& m, const AffineTransform& n)
{
    return std::fabs(m.a - n.a) < 1e-6 && std::fabs(m.b - n.b) < 1e-6 && std::fabs(m.c - n.c) < 1e-6 &&
           std::fabs(m.d - n.d) < 1e-6 && std::fabs(m.tx - n.tx) < 1e-3 && std::fabs(m.ty - n.ty) < 1e-3;
}

// The centre is moved to the origin, the turn is applied there, and the centre is moved back. The
// order of the concatenations matters: for the centre (200, 250) the point goes to (0, 0), stays
// there through the turn and returns to (200, 250).
AffineTransform turnAbout(Point c, double degrees)
{
    const AffineTransform r = AffineTransform::rotation(degrees * std::numbers::pi / 180);
    return AffineTransform::translation(-c.x, -c.y).concat(r).concat(AffineTransform::translation(c.x, c.y));
}

class StampDrawing : public security_test::StandInPagesTest {
protected:
    // The job's stamp drawn into its own rectangle in dots.
    std::unique_ptr<Context> drawStamp(const Rect& mark)
    {
        auto ctx = Context::createRecording();
        _Info info{};
        // The paper is 4960 by 7016 dots; its longer side is the limit that the offscreen bitmap
        // test relies on. The info record has to be filled before drawStampMark reads it.
        security().setInfo(&info, Rect::make(0, 0, 4960, 7016), mark);
        const DrawingState before(*ctx);
        security().drawStampMark(&info, *ctx);
        EXPECT_EQ(DrawingState(*ctx), before);
        return ctx;
    }
};

TEST_F(StampDrawing, EdgeCasesOfTheStampDrawing)
{
    const Rect mark = Rect::make(100, 200, 200, 100);
    const Point centre{200, 250};
    struct Row {
        const char* name;
        // Runs after build() and before the drawing, so it can still change the layout that the
        // drawing will use.
        std::function<void(StampDrawing&)> choose;
        std::function<void(const Context&)> check;
    };
    const Row rows[] = {
        {"a PNG stamp whose file is missing draws nothing",
         [](StampDrawing& t) { t.stamp(5, 40, "missing.png", Rect::make(0, 0, 10, 10)); },
         [](const Context& ctx) { EXPECT_TRUE(ctx.recordedCalls()->empty()); }},
        {"a PDF picture in print mode 4: a white bitmap of 800-byte rows under the stamp alpha",
         [](StampDrawing& t) {
             t.stamp(4, 40, "stamp.pdf", Rect::make(0, 0, 200, 100));
             // Density 3 is expected back as an alpha of 0.5 in the recorded state.
             t.layout().stampDensity = 3;
         },
         [&](const Context& ctx) {
             const auto images = callsOf(ctx, DrawOp::Kind::DrawImage);
             // One call in all and one image call together prove that nothing was drawn beside the
             // bitmap.
             ASSERT_EQ(ctx.recordedCalls()->size(), 1u);
             ASSERT_EQ(images.size(), 1u);
             const auto& image = *images[0].op.image;
             ASSERT_EQ(image.width(), 200);
             ASSERT_EQ(image.height(), 100);
             // Total bytes divided by the 100 rows give the row length: 200 pixels of 4 bytes are
             // 800, with no padding.
             EXPECT_EQ(image.rgba().size() / 100, 800u);
             const auto at = [&](int x, int yFromTop) {
                 // Rows run from the top and each pixel takes 4 bytes, so (2, 2) is found at (2 *
                 // 200 + 2) * 4 = 1608.
                 const uint8_t* p = &image.rgba()[(static_cast<size_t>(yFromTop) * 200 + x) * 4];
                 return std::vector<int>{p[0], p[1], p[2], p[3]};
             };
             // The page of 100 x 50 is doubled to fill 200 x 100, which puts its rectangle of (10,
             // 10, 80, 30) at 20 to 180 across and 20 to 80 up. (100, 50) lies inside it; (2, 2)
             // and (199, 99) lie outside.
             EXPECT_EQ(at(2, 2), (std::vector<int>{255, 255, 255, 255}));  // blank page
             EXPECT_EQ(at(100, 50), (std::vector<int>{0, 0, 255, 255}));   // its rectangle
             EXPECT_EQ(at(199, 99), (std::vector<int>{255, 255, 255, 255}));
             EXPECT_EQ(images[0].op.rect, mark);
             // The pixels above are opaque, so the stamp's transparency comes from the context's
             // alpha and not from the bitmap.
             EXPECT_FLOAT_EQ(images[0].state.alpha, 0.5);
         }},
        {"a stamp turned 30 degrees is turned by 330 about its centre",
         [](StampDrawing& t) {
             t.stamp(5, 40, "stamp.png", Rect::make(0, 0, 10, 10));
             t.layout().rotateAngle = 30;
         },
         [&](const Context& ctx) {
             const auto images = callsOf(ctx, DrawOp::Kind::DrawImage);
             ASSERT_EQ(images.size(), 1u);
             // The layout's angle runs against the context's: 30 becomes 330, and in a later row
             // -30 becomes 30. The rectangle stays the unturned mark, as the turn lives in the
             // matrix.
             EXPECT_TRUE(near(images[0].state.ctm, turnAbout(centre, 330)));
             EXPECT_EQ(images[0].op.rect, mark);
         }},
        {"a stamp of angle 0 is not turned",
         [](StampDrawing& t) { t.stamp(6, 40, "stamp.jpg", Rect::make(0, 0, 10, 10)); },
         [&](const Context& ctx) {
             const auto images = callsOf(ctx, DrawOp::Kind::DrawImage);
             ASSERT_EQ(images.size(), 1u);
             // An exact comparison is possible here because no rotation is concatenated; even a
             // turn by 0 that left rounding errors would fail.
             EXPECT_EQ(images[0].state.ctm, AffineTransform{});
             // The picture is handed over at its own 40 pixels, not resampled to the mark's 200;
             // the draw rectangle does the scaling.
             EXPECT_EQ(images[0].op.image->width(), 40);
         }},
        {"a stamp turned -30 degrees is turned by 30",
         [](StampDrawing& t) {
             t.stamp(5, 40, "stamp.png", Rect::make(0, 0, 10, 10));
             t.layout().rotateAngle = -30;
         },
         [&](const Context& ctx) {
             const auto images = callsOf(ctx, DrawOp::Kind::DrawImage);
             ASSERT_EQ(images.size(), 1u);
             EXPECT_TRUE(near(images[0].state.ctm, turnAbout(centre, 30)));
         }},
        {"a PDF stamp is fitted into the mark, never turned",
         [](StampDrawing& t) {
             t.stamp(7, 3, "stamp.pdf", Rect::make(0, 0, 10, 10));
             // An angle is set on purpose, so that the unturned matrix below shows it has no
             // effect on this type.
             t.layout().rotateAngle = 45;
         },
         [&](const Context& ctx) {
             // Unlike the type 4 picture, which arrives as one bitmap, this page draws straight
             // into the context, so its own fill is recorded.
             const auto fills = callsOf(ctx, DrawOp::Kind::FillRect);
             ASSERT_EQ(fills.size(), 1u);
             // The page's 100 x 50 scaled to 200 x 100 at the mark's corner.
             EXPECT_EQ(fills[0].state.ctm, (AffineTransform{2, 0, 0, 2, 100, 200}));
             // The rectangle is recorded in page units; the matrix takes its corner (10, 10) to
             // (10 * 2 + 100, 10 * 2 + 200) = (120, 220).
             EXPECT_EQ(fills[0].op.rect, Rect::make(10, 10, 80, 30));
         }},
        {"a stamp file outside the mark folders draws nothing",
         [](StampDrawing& t) {
             t.stamp(5, 40, "stamp.png", Rect::make(0, 0, 10, 10));
             // The name is replaced after stamp() has set up a usable PNG stamp, so the location
             // of the file is the only thing that can stop the drawing.
             std::strcpy(t.layout().stampName, "file://localhost/etc/passwd");
         },
         [](const Context& ctx) { EXPECT_TRUE(ctx.recordedCalls()->empty()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The job is built anew for each row, as the rows write angles, densities and names into
        // the layout.
        build();
        row.choose(*this);
        row.check(*drawStamp(mark));
    }
}

TEST_F(StampDrawing, AnOffscreenBitmapIsHeldToThePaper)
{
    struct Row {
        const char* name;
        Rect mark;
        int width, height;  // of the picture drawn; 0: none
    };
    // The limit is the longer side of the paper, 7016, even for the width of a mark on a sheet
    // 4960 wide. A side that gives less than one whole dot, is negative or is not a number leaves
    // no bitmap to draw.
    const Row rows[] = {
        {"a mark as long as the paper", Rect::make(0, 0, 7016, 10), 7016, 10},
        {"a longer one", Rect::make(0, 0, 9000, 10), 7016, 10},
        {"a fraction of a dot", Rect::make(0, 0, 0.5, 10), 0, 0},
        {"a negative height", Rect::make(0, 0, 10, -5), 0, 0},
        {"a height that is no number", Rect::make(0, 0, 10, std::nan("")), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build();
        stamp(4, 40, "stamp.pdf", Rect::make(0, 0, 10, 10));
        const auto ctx = drawStamp(row.mark);
        const auto images = callsOf(*ctx, DrawOp::Kind::DrawImage);
        // A width of 0 in the row means that no picture may be recorded, so there is nothing
        // further to compare.
        if (row.width == 0) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].op.image->width(), row.width);
        EXPECT_EQ(images[0].op.image->height(), row.height);
    }
}

// The preset watermark's pattern on a host-based mono model in print mode
// 4: turned as the model receives the page bitmap.
TEST_F(StampDrawing, ThePatternTurnsAsTheModelReceivesTheBitmap)
{
    // The rows run through all eight combinations of the three flags, since the turn depends on
    // them together: rotate180 adds a half turn in some rows, such as portrait with direction 0,
    // but not in others.
    struct Row {
        bool landscape, rotate180, direction;
        // Negative values turn clockwise, so -1 is a quarter turn to the right.
        int quarterTurns;  // counterclockwise
    };
    const Row rows[] = {
        {true, true, true, 2},   {true, true, false, -1}, {true, false, true, 0},   {true, false, false, -1},
        {false, true, false, 2}, {false, true, true, 1},  {false, false, false, 0}, {false, false, true, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.landscape) + std::to_string(row.rotate180) + std::to_string(row.direction));
        // The model's values are passed into build() because they belong to the environment the
        // job is made from; the landscape and rotation flags are set on the finished parameters.
        build([&row](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
            env.mHostbasedPrinter = 1;
            env.mColorPrinter = 0;
            next.mS04Printer = 0;
            env.mPaperRecord.paperArea[0].paperDirection = row.direction ? 1 : 0;
        });
        params().setIsLandScape(row.landscape ? 1 : 0);
        stamp(1, 5, "", Rect::make(0, 0, 10, 10));
        params().userParams().record().pageSetup.rotate180 = row.rotate180 ? 1 : 0;
        _Info info{};
        // An error here must end the test, since painting from an unfilled record would prove
        // nothing about the turn.
        ASSERT_EQ(security().setInfo(&info, Rect::make(0, 0, 400, 300), Rect::make(50, 50, 100, 50)), 0);
        auto ctx = Context::createRecording();
        const DrawingState before(*ctx);
        security().coloredPatternPainting(&info, *ctx, Rect::make(0, 0, 400, 300));
        EXPECT_EQ(DrawingState(*ctx), before);
        const auto cells = callsOf(*ctx, DrawOp::Kind::DrawImage);
        ASSERT_FALSE(cells.empty());
        // For -1 this gives about a = 0, b = -1, c = 1, d = 0. The cosine of a quarter turn is not
        // exactly zero in floating point, hence the comparison through near().
        const AffineTransform turn = AffineTransform::rotation(row.quarterTurns * std::numbers::pi / 2);
        for (const DrawCall& cell : cells) {
            // The offsets are replaced by zeros because each cell has its own place; only the turn
            // is common to them all.
            EXPECT_TRUE(near(
                AffineTransform{cell.state.ctm.a, cell.state.ctm.b, cell.state.ctm.c, cell.state.ctm.d, 0, 0}, turn));
        }
        // Clipped to the area, in the page's own space.
        ASSERT_FALSE(cells[0].state.clips.empty());
        // The clip carries the identity matrix, so it was set before the turn. Set afterwards, it
        // would turn with the pattern and no longer match the area.
        EXPECT_EQ(cells[0].state.clips[0].rect, Rect::make(0, 0, 400, 300));
        EXPECT_EQ(cells[0].state.clips[0].ctm, AffineTransform{});
    }
}

TEST_F(StampDrawing, ThePatternIsMirroredForMirrorPrintingOnOtherModels)
{
    params().userParams().record().printSetting.flip = 1;
    stamp(1, 5, "", Rect::make(0, 0, 10, 10));
    _Info info{};
    ASSERT_EQ(security().setInfo(&info, Rect::make(0, 0, 400, 300), Rect::make(50, 50, 100, 50)), 0);
    auto ctx = Context::createRecording();
    security().coloredPatternPainting(&info, *ctx, Rect::make(0, 0, 400, 300));
    const auto cells = callsOf(*ctx, DrawOp::Kind::DrawImage);
    ASSERT_FALSE(cells.empty());
    for (const DrawCall& cell : cells) {
        // Only the x axis is reversed: a of -1 mirrors left to right, while d of 1 keeps the
        // pattern upright.
        EXPECT_EQ(cell.state.ctm.a, -1);
        EXPECT_EQ(cell.state.ctm.d, 1);
        EXPECT_EQ(cell.state.ctm.b, 0);
    }
}

TEST_F(StampDrawing, TwoAndSixUpSwapTheFilledArea)
{
    for (const int16_t pages : {1, 2, 4, 6}) {
        SCOPED_TRACE(pages);
        // The page count is overwritten on each round, so the one job serves all four without
        // being rebuilt.
        layout().layoutPage = pages;
        stamp(1, 5, "", Rect::make(0, 0, 10, 10));
        _Info info{};
        ASSERT_EQ(security().setInfo(&info, Rect::make(0, 0, 400, 300), Rect::make(50, 50, 100, 50)), 0);
        auto ctx = Context::createRecording();
        security().coloredPatternPainting(&info, *ctx, Rect::make(0, 0, 400, 300));
        const bool swapped = pages == 2 || pages == 6;
        const auto cells = callsOf(*ctx, DrawOp::Kind::DrawImage);
        // Cells of the area's size cover the swapped fill too.
        ASSERT_EQ(cells.size(), swapped ? 2u : 1u);
        ASSERT_FALSE(cells[0].state.clips.empty());
        EXPECT_EQ(cells[0].state.clips[0].rect, swapped ? Rect::make(0, 0, 300, 400) : Rect::make(0, 0, 400, 300));
    }
}

TEST_F(StampDrawing, TheWatermarkCellIsThePageWhereItIsPainted)
{
    stamp(1, 5, "", Rect::make(0, 0, 10, 10));
    layout().stampColor = 2;
    // Density 3 means half coverage here as well: 0.5 * 255 rounds to 128, which is both the alpha
    // and, through premultiplying, the blue value expected below.
    layout().stampDensity = 3;
    _Info info{};
    ASSERT_EQ(security().setInfo(&info, Rect::make(0, 0, 400, 300), Rect::make(100, 100, 200, 100)), 0);
    auto ctx = Context::createRecording();
    security().coloredPatternPainting(&info, *ctx, Rect::make(0, 0, 400, 300));
    const auto cells = callsOf(*ctx, DrawOp::Kind::DrawImage);
    ASSERT_EQ(cells.size(), 1u);
    // Only the part of the cell the page reaches is drawn: the mark and a
    // dot around it.
    EXPECT_EQ(cells[0].op.rect, Rect::make(99, 99, 202, 102));
    const auto& cell = *cells[0].op.image;
    ASSERT_EQ(cell.width(), 202);
    ASSERT_EQ(cell.height(), 102);
    EXPECT_TRUE(cell.shouldInterpolate());
    // The page, 100 x 50 fitted to the mark: its rectangle covers (120, 120)
    // to (280, 180) from the bottom, in the stamp colour at its alpha,
    // premultiplied; the rest is clear.
    const auto at = [&](int x, int y) {
        // Turns page coordinates, counted from the bottom, into image rows, counted from the top.
        // The cell spans 99 to 201 in height, so y = 200 is row 0; the point (200, 150) becomes
        // row 50, column 101.
        const uint8_t* p = &cell.rgba()[(static_cast<size_t>(200 - y) * 202 + (x - 99)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<int> blue = {0, 0, 128, 128};
    const std::vector<int> clear = {0, 0, 0, 0};
    EXPECT_EQ(at(200, 150), blue);
    EXPECT_EQ(at(121, 121), blue);
    // Left of the rectangle, which begins at 120; the next point, at height 190, lies above its
    // upper edge of 180.
    EXPECT_EQ(at(110, 150), clear);
    EXPECT_EQ(at(200, 190), clear);
    EXPECT_EQ(at(100, 100), clear);

    // The cell alone, in the context's fill colour.
    ctx = Context::createRecording();
    // The colour differs from the stamp's blue, so the pixel read below shows which of the two
    // drawPDFPattern uses.
    ctx->setFillColor({1, 0, 1, 1});
    const DrawingState before(*ctx);
    security().drawPDFPattern(&info, *ctx);
    EXPECT_EQ(DrawingState(*ctx), before);
    const auto own = callsOf(*ctx, DrawOp::Kind::DrawImage);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].op.rect, Rect::make(99, 99, 202, 102));
    // The same point as (200, 150) above: row 50, column 101. It is opaque magenta, so neither the
    // stamp's colour nor its density is applied on this path.
    const uint8_t* magenta = &own[0].op.image->rgba()[(50 * 202 + 101) * 4];
    EXPECT_EQ((std::vector<int>{magenta[0], magenta[1], magenta[2], magenta[3]}), (std::vector<int>{255, 0, 255, 255}));
}

TEST_F(StampDrawing, AWatermarkThatCannotBeReadPaintsNothing)
{
    stamp(5, 3, "stamp.png", Rect::make(0, 0, 10, 10));
    _Info info{};
    // setInfo still reports success for this PNG stamp, so its result does not tell the caller
    // that there is no watermark page; each of the three painting calls has to cope with that.
    ASSERT_EQ(security().setInfo(&info, Rect::make(0, 0, 400, 300), Rect::make(0, 0, 10, 10)), 0);
    EXPECT_STREQ(info.waterMarkURL, "");
    auto ctx = Context::createRecording();
    const DrawingState before(*ctx);
    security().coloredPatternPainting(&info, *ctx, Rect::make(0, 0, 400, 300));
    security().drawPDFPattern(&info, *ctx);
    security().coloredPresetStampMark(&info, *ctx, {});
    EXPECT_EQ(DrawingState(*ctx), before);
    EXPECT_TRUE(ctx->recordedCalls()->empty());
}

TEST_F(StampDrawing, APatternWithoutAPageTilesStars)
{
    _Info info{};
    // Selects the star pattern directly; the record is not passed through setInfo, as this path
    // needs no stamp.
    info.isPDFPattern = 0;
    auto ctx = Context::createRecording();
    const DrawingState before(*ctx);
    security().coloredPatternPainting(&info, *ctx, Rect::make(0, 0, 300, 200));
    EXPECT_EQ(DrawingState(*ctx), before);
    // Cells of 128 over 300 x 200: three by two stars, five points each.
    const auto stars = callsOf(*ctx, DrawOp::Kind::FillPath);
    ASSERT_EQ(stars.size(), 6u);
    const auto& star = stars[0].op.path;
    ASSERT_EQ(star.elements().size(), 6u);
    // The star starts at its top point, 25.6 from its centre, a fifth of the cell's 128.
    EXPECT_EQ(star.elements()[0].points[0], (Point{0, 25.6}));
    // Each point lies two fifths of a circle, 144 degrees, after the last, which makes the lines
    // cross into a star and not a pentagon. The second point is at about (15.05, -20.71).
    EXPECT_NEAR(star.elements()[1].points[0].x, 25.6 * std::sin(4 * std::numbers::pi / 5), 1e-9);
    EXPECT_NEAR(star.elements()[1].points[0].y, 25.6 * std::cos(4 * std::numbers::pi / 5), 1e-9);
    // A star's centre is 32 in from its cell's corner on both axes. The last one belongs to the
    // third column and second row, hence 256 and 128 plus 32.
    EXPECT_EQ(stars[0].state.ctm, AffineTransform::translation(32, 32));
    EXPECT_EQ(stars[5].state.ctm, AffineTransform::translation(256 + 32, 128 + 32));
}

TEST_F(StampDrawing, ThePresetStampMarkKeepsTheMarksInTheStampColourOnWhite)
{
    stamp(1, 5, "", Rect::make(0, 0, 10, 10));
    layout().stampColor = 4;
    // Density 6 gives full opacity, so the green below is not mixed with the white.
    layout().stampDensity = 6;
    _Info info{};
    ASSERT_EQ(security().setInfo(&info, Rect::make(0, 0, 200, 100), Rect::make(0, 0, 200, 100)), 0);
    // The context draws into this buffer, which therefore has to outlive it. It starts as zeros,
    // so white pixels in the checks must have been painted.
    std::vector<uint8_t> pixels(200 * 100 * 4, 0);
    // The last size is the row length in bytes, 200 * 4 = 800, and must agree with the index
    // computed in at().
    auto ctx = Context::createBitmap(pixels.data(), 200, 100, 800, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    const DrawingState before(*ctx);
    security().coloredPresetStampMark(&info, *ctx, {});
    EXPECT_EQ(DrawingState(*ctx), before);
    const auto at = [&](int x, int yFromTop) {
        const uint8_t* p = &pixels[(static_cast<size_t>(yFromTop) * 200 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // The page's rectangle (20, 20) to (180, 80) in green, the rest white.
    EXPECT_EQ(at(100, 50), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(at(5, 5), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(at(190, 95), (std::vector<int>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace filter::security
