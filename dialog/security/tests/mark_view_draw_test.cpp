// The tiling mark view's drawing: what the menu selection draws, the
// records handed to the common drawers, the text mark, the picture mark's
// placement, and the frame, knobs and rotation circle.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "common/os_version.h"
#include "common/stamp_marks.h"
#include "common/trust_mark_draw.h"
#include "dialog/security/mark_canvas.h"
#include "mark_view_fixture.h"
#include "platform/cf/url.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

namespace {

using mark_view_test::FlippedCanvas;
using mark_view_test::MarkViewTest;
using mark_view_test::PDEMarkTextView2;
using platform::gfx::Point;
using platform::gfx::Rect;

// The drawer's own picture of the record on the paper (10, 20, 200, 300)
// flipped into the view, clipped a point inside, equals what the view drew;
// and the mark has ink.
template <class Drawer>
void expectDrawersPicture(const FlippedCanvas& drawn, _TilingSecurityInfo record, Drawer drawer)
{
    // Paints the record with the common drawer on a fresh canvas and compares it byte for byte
    // with the view's picture. The record is a copy, so a drawer that changes it does not touch
    // the caller's.
    FlippedCanvas expected;
    // The clip is set before the flip, so it is in view coordinates: x 11 to 209 and y 21 to 319,
    // one point inside the paper on each side.
    expected.ctx->clipToRect(Rect::make(11, 21, 198, 298));
    // Translating before scaling maps y to 300 - y, so 100 lands at 200. In the other order 100
    // would land at -400, outside the canvas.
    expected.ctx->translateCTM(0, 300);
    expected.ctx->scaleCTM(1, -1);
    // A failed assertion leaves this helper but not the test that called it, so the caller's later
    // steps still run.
    ASSERT_EQ(drawer(expected.ctx.get(), &record), 0);
    EXPECT_EQ(drawn.px, expected.px);
    size_t inked = 0;
    // Starts at the first alpha byte and counts pixels that are not fully transparent. Without
    // this count two empty pictures would pass as equal.
    for (size_t i = 3; i < drawn.px.size(); i += 4) {
        inked += drawn.px[i] != 0;
    }
    EXPECT_GT(inked, 500U);
}

// Starts each test with both marks switched on and the menu on the stamp mark, so a test changes
// just the choice it is about.
class MarkViewDrawing : public MarkViewTest {
protected:
    MarkViewDrawing()
    {
        settings.choices["KlxpageMenuSelect"] = "192";
        settings.choices["KlxpageStampMarkSwitch"] = "1";
        settings.choices["KlxpageTrustMarkSwitch"] = "1";
        info->setCurrentStampmarkforColor("6");
        info->setCurrentStampmarkforDensity("5");
    }
    // Looks in the list of writes and not in choices, because choices also holds the values a test
    // has put there itself.
    bool wrote(std::string_view keyword) const
    {
        for (const auto& [k, v] : settings.written) {
            if (k == keyword) {
                return true;
            }
        }
        return false;
    }
};

// 64 is 0x40 and 192 is 0xC0, which contains 0x40 as well, so the view cannot choose the trust
// mark by that one bit. The refit of the stamp's text leaves a written keyword, and that shows
// which mark was drawn.
TEST_F(MarkViewDrawing, MenuSelectionChoosesTheMark)
{
    // 0x40: the trust mark, even with the stamp switched on.
    settings.choices["KlxpageMenuSelect"] = "64";
    FlippedCanvas trust;
    view->drawRect(*trust.ctx);
    // The trust case must run before the stamp case: the list of writes is never cleared here, so
    // the keyword would still be found afterwards.
    EXPECT_FALSE(wrote("KlxpageTrustMarkTextFontSize"));
    EXPECT_NEAR(trust.at(5, 5)[0], 128, 1);  // the gray around the paper

    // 0xC0: the stamp mark, whose text is refitted to its frame.
    settings.choices["KlxpageMenuSelect"] = "192";
    FlippedCanvas stamp;
    view->drawRect(*stamp.ctx);
    EXPECT_TRUE(wrote("KlxpageTrustMarkTextFontSize"));

    settings.choices["KlxpageMenuSelect"] = "0";
    FlippedCanvas none;
    view->drawRect(*none.ctx);
    // Alpha 0 at a point where the trust case had gray: with no mark selected even the surround is
    // not painted.
    EXPECT_EQ(none.at(5, 5)[3], 0);
}

// The view hands the drawer a changed copy of the model's record. If the model itself were scaled,
// every redraw would shrink the font again.
TEST_F(MarkViewDrawing, WholePageStampIsDrawnAtPreviewSizeOnACopy)
{
    info->setCurrentStampmarkforTilingType("1");
    info->setCurrentStampmarkforFontSize("40");
    settings.choices["PaperViewWRect"] = "297";  // s = 595 / 297, about 2
    const float s = view->_getScale();
    const auto record = view->stampRecordForDrawing();
    ASSERT_TRUE(record);
    // With s = 595 / 297, about 2.003, a font of 40 is drawn at about 19.97.
    EXPECT_FLOAT_EQ(record->fontInfo.fontSize, 40 / s);
    EXPECT_EQ(record->previewPaperRect, paper);
    EXPECT_EQ(info->getCurrentTilingSecurityInfo()->fontInfo.fontSize, 40);

    settings.monoCapability = 1;
    settings.choices["KlxpageColorMode"] = "0";
    // The stamp has colour 6, but a printer with the mono capability in colour mode 0 gets colour
    // 1.
    EXPECT_EQ(view->stampRecordForDrawing()->colorNo, 1);

    // The view's picture is the drawer's own on the flipped paper.
    settings.monoCapability = 0;
    settings.choices["KlxpageColorMode"] = "1";
    FlippedCanvas drawn;
    view->_drawStampMark(*drawn.ctx);
    expectDrawersPicture(drawn, *view->stampRecordForDrawing(), &drawTilingStampMark);
}

// Follows the values the trust record gets for the preview: tile size, alpha, colour and font
// size, and last the case where no record can be made.
TEST_F(MarkViewDrawing, TrustRecordTakesThePreviewsTileAlphaAndColour)
{
    make(dialog::security::kTintBlockTarget);
    info->setCurrentStampmarkforDensity("3");
    info->setCurrentStampmarkforColor("2");
    info->setCurrentStampmarkforTilingType("2");
    info->setCurrentStampmarkforTileSize("1");
    // k = 200 / 400 = 0.5 preview points per page point.
    settings.page = Rect::make(0, 0, 400, 600);
    auto record = view->trustRecordForDrawing();
    ASSERT_TRUE(record);
    // 0.5 x 72 / 600 = 0.06, and 2048 x 0.06 = 122.88. The expression keeps the float arithmetic
    // so that the exact comparison holds.
    EXPECT_EQ(record->trustMarkTileRect.size.width, 2048 * (0.5F * 72 / 600));
    EXPECT_FLOAT_EQ(static_cast<float>(record->trustMarkTileRect.size.width), 122.88F);
    // Density 3 of 5 with 0.6 as the strongest alpha: 3 x 0.6 / 5 = 0.36.
    EXPECT_FLOAT_EQ(record->alpha, static_cast<float>(3 * 0.6 / 5));
    EXPECT_EQ(record->colorNo, 2);
    EXPECT_EQ(record->isBitmapTarget, 0);

    settings.choices["KlxpageColorMode"] = "0";
    info->setCurrentStampmarkforTilingType("1");
    info->setCurrentStampmarkforFontSize("60");
    record = view->trustRecordForDrawing();
    // Colour mode 0 gives the trust mark colour 0, where the stamp mark's record gets 1.
    EXPECT_EQ(record->colorNo, 0);
    // The whole-page type scales its font by the same k: 60 x 0.5 = 30.
    EXPECT_FLOAT_EQ(record->fontInfo.fontSize, 30);

    // A page of width 0 leaves no scale to divide by, so the view returns no record instead of one
    // with infinite sizes.
    settings.page = Rect::make(0, 0, 0, 600);
    EXPECT_FALSE(view->trustRecordForDrawing());
}

// A model that reports a largest density of 0 would make the alpha a division by zero. The view
// puts 6 in its place, so a density of 3 gives 3 x 0.6 / 6 = 0.3.
TEST_F(MarkViewDrawing, TrustMarkWithoutADensityRangeCountsSix)
{
    make(dialog::security::kTintBlockTarget, "SECRET", 40, 0);
    info->setCurrentStampmarkforDensity("3");
    ASSERT_EQ(info->getDensityMax(), 0U);
    const auto record = view->trustRecordForDrawing();
    ASSERT_TRUE(record);
    // Takes the density from the record and not the 3 set above, so the check is about the divisor
    // alone.
    EXPECT_FLOAT_EQ(record->alpha, static_cast<float>(record->density * 0.6 / 6));
    EXPECT_TRUE(std::isfinite(record->alpha));
}

// A stamp of colour 1, or a trust mark in colour mode 0, gets a thin blue frame. The other two
// cases get a frame of full width in a neutral gray.
TEST_F(MarkViewDrawing, DecorationColoursFollowTheMarkColour)
{
    info->setCurrentStampmarkforFrameRect(Rect::make(40, 60, 120, 80));
    // The frame's top edge half-way between the knobs, and the pixel
    // above it.
    const struct {
        const char* target;
        const char* colour;
        const char* colourMode;
        bool blue;
        int coverage;  // of the line across the edge
    } cases[] = {
        {"StampMark", "1", "1", true, 128},
        {"StampMark", "6", "1", false, 255},
        {"TintBlock", "2", "0", true, 128},
        {"TintBlock", "2", "1", false, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + c.colour + c.colourMode);
        // make builds the marks anew for the target, so colour, angle and frame all have to be set
        // after it.
        make(c.target);
        info->setCurrentStampmarkforColor(c.colour);
        info->setCurrentStampmarkforAngle("0");
        settings.choices["KlxpageColorMode"] = c.colourMode;
        // The half points put the top edge on the middle of pixel row 60. A line of width 1 then
        // covers that row fully (255) and one of half that width covers half of it (128).
        info->setCurrentStampmarkforFrameRect(Rect::make(40.5, 60.5, 120, 80));
        FlippedCanvas canvas;
        view->_drawResizeFrame(*canvas.ctx);
        int alpha = 0;
        for (int y = 58; y <= 62; ++y) {
            // Adding up five rows measures the width of the line even if antialiasing spreads it
            // over neighbouring rows.
            alpha += canvas.at(100, y)[3];
        }
        EXPECT_NEAR(alpha, c.coverage, 3);
        const uint8_t* edge = canvas.at(100, 60);
        if (c.blue) {
            EXPECT_EQ(edge[0], 0);
            EXPECT_GT(edge[2], 0);
        } else {
            // Equal red and blue with some red present means gray; a blue line would have no red
            // at all.
            EXPECT_EQ(edge[0], edge[2]);
            EXPECT_GT(edge[0], 0);
        }
    }
}

// The radius is half the frame's diagonal, hypot(30, 40) = 50. From the centre (80, 140) the knob
// stands at (80, 90) for angle 0 and turns clockwise to (130, 140) for 90.
TEST_F(MarkViewDrawing, RotationKnobSitsAboveTheCentreAndTurnsWithTheMark)
{
    info->setCurrentStampmarkforFrameRect(Rect::make(50, 100, 60, 80));  // centre (80, 140), R 50
    const struct {
        const char* angle;
        Point knob;
    } cases[] = {{"0", {80, 90}}, {"90", {130, 140}}, {"-90", {30, 140}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        info->setCurrentStampmarkforAngle(c.angle);
        FlippedCanvas canvas;
        view->_drawRotateFrame(*canvas.ctx);
        const Rect r = view->circleRect();
        // The rectangle is 8 points wide, so adding 4 to its origin gives the middle of the knob.
        EXPECT_NEAR(r.origin.x + 4, c.knob.x, 1e-3);
        EXPECT_NEAR(r.origin.y + 4, c.knob.y, 1e-3);
        EXPECT_EQ(r.size.width, 8);
        const uint8_t* disc = canvas.at(static_cast<int>(c.knob.x), static_cast<int>(c.knob.y));
        EXPECT_EQ(disc[2], 255);
        EXPECT_EQ(disc[0], 0);
    }
}

// The centroid and the direction of the ink's long axis (degrees,
// clockwise on screen).
struct InkShape {
    double cx = 0;
    double cy = 0;
    double angle = 0;
};

// Finds the centroid in a first pass and the second moments about it in a second, since the
// moments need the finished centroid. With no ink at all n is 0, the results are not numbers, and
// the callers' EXPECT_NEAR checks fail.
InkShape inkShape(const FlippedCanvas& c)
{
    double n = 0;
    double sx = 0;
    double sy = 0;
    for (int y = 0; y < FlippedCanvas::kHeight; ++y) {
        for (int x = 0; x < FlippedCanvas::kWidth; ++x) {
            const uint8_t* p = c.at(x, y);
            // Takes strong red with little green as ink. The gray around the paper, at about 128
            // in each channel, fails the test on green.
            if (p[0] > 128 && p[1] < 100) {
                n += 1;
                sx += x;
                sy += y;
            }
        }
    }
    InkShape s{sx / n, sy / n, 0};
    double xx = 0;
    double yy = 0;
    double xy = 0;
    for (int y = 0; y < FlippedCanvas::kHeight; ++y) {
        for (int x = 0; x < FlippedCanvas::kWidth; ++x) {
            const uint8_t* p = c.at(x, y);
            if (p[0] > 128 && p[1] < 100) {
                xx += (x - s.cx) * (x - s.cx);
                yy += (y - s.cy) * (y - s.cy);
                xy += (x - s.cx) * (y - s.cy);
            }
        }
    }
    // The long axis of the ink from its moments. Ink at (-1, -1) and (1, 1) about the centre has
    // xx = yy = 2 and xy = 2, so atan2(4, 0) is 90 degrees and half of it 45. As y grows downward,
    // a positive angle is clockwise on screen.
    s.angle = 0.5 * std::atan2(2 * xy, xx - yy) * 180 / std::numbers::pi;
    return s;
}

TEST_F(MarkViewDrawing, TextStampFillsItsFrameAndTurnsClockwise)
{
    // Ten equal upright strokes spread their ink evenly along the line, so the centroid lies near
    // the middle of the text and the long axis runs along it.
    make(dialog::security::kStampMarkTarget, "IIIIIIIIII", 24);
    info->setCurrentStampmarkforDensity("5");
    view->update();
    // Read after update, which fits the frame to the text; the frame from before would not match
    // what is drawn.
    const Rect f = info->getCurrentStampmarkforFrameRect();
    const double cx = f.origin.x + f.size.width / 2;
    const double cy = f.origin.y + f.size.height / 2;
    for (const char* angle : {"0", "30"}) {
        SCOPED_TRACE(angle);
        info->setCurrentStampmarkforAngle(angle);
        FlippedCanvas canvas;
        view->_drawStampMark(*canvas.ctx);
        const InkShape ink = inkShape(canvas);
        // The text starts at the frame's left edge and fills its width; its
        // ink sits above the descent room at the frame's bottom.
        EXPECT_NEAR(ink.cx, cx, 0.1 * f.size.height);
        EXPECT_NEAR(ink.cy, cy, 0.25 * f.size.height);
        EXPECT_NEAR(ink.angle, std::stod(angle), 2);
    }
    // Drawing at either angle must leave the stored frame as it was: the turn is applied while
    // painting and not to the model.
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), f);
}

// Checks the geometry handed to the picture view, without painting. The frame's origin has to move
// with the angle, because the picture is turned about that origin and not about its centre.
TEST_F(MarkViewDrawing, TurnedPictureKeepsItsCentre)
{
    const std::filesystem::path file = root.dir() / "mark.png";
    const std::vector<uint8_t> pixels(40 * 20 * 4, 0xFF);
    // 160 is the length of a row in bytes: 40 pixels of four bytes.
    ASSERT_TRUE(platform::gfx::writePNGFile(file.string(), pixels.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    info->setCurrentStampmarkforSecurityType("5");
    info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(file.string()));
    if (!info->getCurrentSecurityImage()) {
        GTEST_SKIP() << "the model takes pictures only from the stamp folders";
    }
    view->update();
    const Rect container = view->pictureView().containerFrame;
    EXPECT_EQ(container, paper);
    info->setCurrentStampmarkforFrameRect(Rect::make(60, 100, 80, 40));
    for (const char* angle : {"0", "90", "-30"}) {
        SCOPED_TRACE(angle);
        info->setCurrentStampmarkforAngle(angle);
        FlippedCanvas canvas;
        view->_drawStampMark(*canvas.ctx);
        const auto& picture = view->pictureView();
        EXPECT_FALSE(picture.containerHidden);
        ASSERT_TRUE(picture.image);
        // The frame turned about its origin, counter-clockwise in the
        // container's y-up space, puts its centre where the unturned
        // centre is: (100, 120) in the view, (90, 300 - 100) in the
        // container.
        const double a = picture.frameRotation * std::numbers::pi / 180;
        const double hw = picture.imageFrame.size.width / 2;
        const double hh = picture.imageFrame.size.height / 2;
        // Turns the vector from origin to centre, (hw, hh), by the frame's rotation. For a mark of
        // 80 x 40 at angle 90 the rotation is -90, so the centre is origin + (20, -40) and the
        // origin has to be (70, 240) to give (90, 200).
        EXPECT_NEAR(picture.imageFrame.origin.x + hw * std::cos(a) - hh * std::sin(a), 90, 1e-3);
        EXPECT_NEAR(picture.imageFrame.origin.y + hw * std::sin(a) + hh * std::cos(a), 200, 1e-3);
        // The mark's angle counts clockwise and the container's counter-clockwise, so the sign
        // changes.
        EXPECT_EQ(picture.frameRotation, -std::stof(angle));
    }
}

// Compares the tiled trust mark with the common drawer's own picture, so placement, tile size and
// alpha are all covered by one pixel comparison.
TEST_F(MarkViewDrawing, TiledTrustMarkIsTheDrawersOwnOnTheFlippedPaper)
{
    make(dialog::security::kTintBlockTarget, "SECRET", 40);
    info->setCurrentStampmarkforTilingType("2");
    info->setCurrentStampmarkforTileSize("1");
    info->setCurrentStampmarkforDensity("5");
    FlippedCanvas drawn;
    view->_drawTrustMark(*drawn.ctx);
    expectDrawersPicture(drawn, *view->trustRecordForDrawing(), [](platform::gfx::Context* c, _TilingSecurityInfo* r) {
        return drawTilingTrustMarkToPDE(c, r);
    });
}

// Goes one step further than the geometry test above and looks at painted pixels, with a plain red
// picture so that position is all that matters.
TEST_F(MarkViewDrawing, TurnedPictureIsPaintedTurnedAboutItsCentre)
{
    const std::filesystem::path file = root.dir() / "red.png";
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 40 * 20; ++i) {
        pixels.insert(pixels.end(), {255, 0, 0, 255});
    }
    ASSERT_TRUE(platform::gfx::writePNGFile(file.string(), pixels.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    info->setCurrentStampmarkforSecurityType("5");
    info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(file.string()));
    info->setCurrentStampmarkforDensity("5");
    view->update();
    info->setCurrentStampmarkforFrameRect(Rect::make(60, 100, 80, 40));
    info->setCurrentStampmarkforAngle("90");
    FlippedCanvas canvas;
    view->_drawStampMark(*canvas.ctx);
    // _drawStampMark leaves the placed picture in pictureView; this call paints it onto the canvas
    // so that the pixels can be probed.
    dialog::security::drawMarkPicture(*canvas.ctx, view->pictureView());
    // Upright 80 x 40 about (100, 120); turned a quarter it stands 40 x 80.
    const struct {
        int x;
        int y;
        // The turned mark covers x 80 to 120 and y 80 to 160. (100, 84) and (100, 156) are red
        // only after the turn, while (70, 120) and (130, 120) would be red only without it.
        bool red;
    } probes[] = {{100, 84, true},  {100, 156, true},  {82, 120, true}, {118, 120, true},
                  {70, 120, false}, {130, 120, false}, {100, 76, false}};
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const uint8_t* px = canvas.at(p.x, p.y);
        EXPECT_EQ(px[0] > 200 && px[3] > 200, p.red);
    }
}

// Compares the width of the circle's line under the fixture's version and under 10.6.8, where it
// is 1.1 times as wide.
TEST_F(MarkViewDrawing, RotationCircleIsWiderOnTenSix)
{
    // The centre is (80, 140.5), the middle of pixel row 140, and the radius is 50. The circle
    // therefore meets that row upright at x 30.
    info->setCurrentStampmarkforFrameRect(Rect::make(50, 100.5, 60, 80));
    const auto coverageLeftOfCentre = [&] {
        FlippedCanvas canvas;
        view->_drawRotateFrame(*canvas.ctx);
        // The circle crosses the horizontal through the centre at x 30.
        int alpha = 0;
        // Where the line runs upright, the alpha summed across it is its width times 255. That
        // gives 255 for a width of 1 and 280.5 for 1.1.
        for (int x = 26; x <= 34; ++x) {
            alpha += canvas.at(x, 140)[3];
        }
        return alpha;
    };
    info->setCurrentStampmarkforColor("6");  // a frame of width 1
    const int modern = coverageLeftOfCentre();
    root.setOSVersion("10.6.8");
    // Without this the second drawing would still use the version cached by the first, and both
    // widths would be equal.
    kernova::resetOSVersionCache();
    const int old = coverageLeftOfCentre();
    kernova::resetOSVersionCache();
    EXPECT_NEAR(modern, 255, 8);
    EXPECT_NEAR(old, 1.1 * 255, 8);
}

// The category's drawings that nothing calls: an upright picture in the
// mark's frame, and the two underlines.
TEST_F(MarkViewDrawing, UnusedDrawingsPaintWhereTheyShould)
{
    const std::filesystem::path file = root.dir() / "halves.png";
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 20; ++y) {
        // The left half is red and the right half blue, so a mirrored picture would be noticed.
        for (int x = 0; x < 40; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(x < 20 ? 255 : 0), 0, static_cast<uint8_t>(x < 20 ? 0 : 255), 255});
        }
    }
    ASSERT_TRUE(platform::gfx::writePNGFile(file.string(), pixels.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    info->setCurrentStampmarkforSecurityType("5");
    info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(file.string()));
    info->setCurrentStampmarkforFrameRect(Rect::make(60, 100, 80, 40));
    FlippedCanvas image;
    view->_drawImageStampMark(*image.ctx);
    // The frame covers x 60 to 140, so x 70 falls in the red half and x 130 in the blue one. The
    // third probe, at y 95, lies above the frame's top at 100 and must be empty.
    EXPECT_EQ(image.at(70, 120)[0], 255);
    EXPECT_EQ(image.at(130, 120)[2], 255);
    EXPECT_EQ(image.at(100, 95)[3], 0);

    info->setCurrentStampmarkforSecurityType("7");
    info->setCurrentStampmarkforAngle("0");
    Rect m;
    // Measures the text to learn its width, which is where the first underline has to end.
    ASSERT_EQ(view->_getStringFrameRectFromATSUFont(nullptr, &m), 0);
    // Size 24 at scale 1: an underline of 1 point, 1 point above the origin.
    FlippedCanvas under;
    // The y of -100 comes out at 100 on the canvas, and the line lies just above it.
    view->_drawUnderLine(*under.ctx, 40, -100, {}, {}, false);
    const int end = static_cast<int>(40 + m.size.width);
    // Two rows are added because the line may fall across a pixel border and share its coverage
    // between them.
    EXPECT_GT(under.at(60, 98)[3] + under.at(60, 99)[3], 200);
    // Three pixels past the end of the text there must be no ink, so the line stops with the text.
    EXPECT_EQ(under.at(end + 3, 99)[3], 0);
    EXPECT_EQ(under.at(60, 103)[3], 0);

    FlippedCanvas second;
    // Here the length comes from the rectangle passed in: 50 points from x 40 end at 90, which is
    // why x 95 has to be empty.
    view->_drawUnderLine2(*second.ctx, 40, -100, Rect::make(0, 0, 50, 10), {}, true);
    EXPECT_GT(second.at(60, 99)[3] + second.at(60, 100)[3], 200);
    EXPECT_EQ(second.at(95, 100)[3], 0);
    EXPECT_EQ(second.at(60, 99)[0], second.at(60, 99)[3]);  // opaque red
}

}  // namespace
