// GfxState and GfxPath: fixed-point conversions, the page matrix by
// rotation, matrix clamping, q/Q, paths, the clip box and blend modes.

#include "filter/interp/gfx_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_path.h"
#include "pdf_text.h"

namespace {

// Colour components are ints in which 0x10000 stands for 1.0, and a byte is x * 255 + 0x8000
// shifted right by 16. The added half rounds to nearest: 0x8000 gives 8388608 >> 16 = 128, while
// 0x7fff falls just short and gives 127.
TEST(GfxColor, ConversionsGiveTheFixedPointValuesAndStayDefinedOutOfRange)
{
    struct ByteCase {
        int x;
        int expected;
    };
    const ByteCase bytes[] = {
        {0x10000, 255}, {0x8000, 128}, {0, 0},
        {0x7fff, 127},  {-5, 0},       {300 * 0x10000, 255},  // "0 0 300 rg" saturates instead of overflowing
        {INT_MAX, 255}, {INT_MIN, 0},
    };
    for (const ByteCase& c : bytes) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(colToByte(c.x), c.expected);
    }
    // In range the 64-bit form equals the formula.
    for (int x = 0; x <= 0x10000; x += 0x101) {
        // With x at most 0x10000 the sum stays below 2^24, so plain int arithmetic can serve as
        // the reference here.
        EXPECT_EQ(colToByte(x), (x * 255 + 0x8000) >> 16) << x;
    }
    struct DblCase {
        double x;
        int expected;
    };
    // Casting a NaN or a double too large for an int is undefined in C++, so these must be caught
    // before the cast: huge values go to the int limits and NaN to 0. There is no clipping to 0 ..
    // 1.0, as -0.5 stays -0x8000.
    const DblCase dbls[] = {
        {0.5, 0x8000}, {1.0, 0x10000}, {-0.5, -0x8000}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {std::nan(""), 0},
    };
    for (const DblCase& c : dbls) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(dblToCol(c.x), c.expected);
    }
    EXPECT_DOUBLE_EQ(colToDbl(0x8000), 0.5);
    // The argument's type picks the scale: ints are limited to 0 .. 0x10000, doubles to 0 .. 1.
    EXPECT_EQ(clip01(-1), 0);
    EXPECT_EQ(clip01(0x20000), 0x10000);
    EXPECT_DOUBLE_EQ(clip01(1.5), 1.0);
    EXPECT_DOUBLE_EQ(clip01(-0.5), 0.0);
}

TEST(GfxState, PageMatrixAndSizeFollowTheRotation)
{
    // The 100 by 200 box becomes 200 by 400 at k = 2, and 90 and 270 swap the sides. Unrotated,
    // the translation is -2 * 10 = -20 and -2 * 20 = -40; upside down, y runs the other way from 2
    // * 220 = 440. An angle such as 45 gives the same result as 0.
    struct Case {
        int rotation;
        int upsideDown;
        double ctm[6];
        double width;
        double height;
    };
    // 144 dpi (k = 2), page box (10, 20, 110, 220).
    const Case cases[] = {
        {0, 0, {2, 0, 0, 2, -20, -40}, 200, 400},     {0, 1, {2, 0, 0, -2, -20, 440}, 200, 400},
        {90, 0, {0, -2, 2, 0, -40, 220}, 400, 200},   {90, 1, {0, 2, 2, 0, -40, -20}, 400, 200},
        {180, 0, {-2, 0, 0, -2, 220, 440}, 200, 400}, {180, 1, {-2, 0, 0, 2, 220, -40}, 200, 400},
        {270, 0, {0, 2, -2, 0, 440, -20}, 400, 200},  {270, 1, {0, -2, -2, 0, 440, 220}, 400, 200},
        {45, 0, {2, 0, 0, 2, -20, -40}, 200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " upside down " << c.upsideDown);
        GfxState state(144, 144, 10, 20, 110, 220, c.rotation, c.upsideDown);
        for (int i = 0; i < 6; ++i) {
            EXPECT_DOUBLE_EQ(state.getCTM()[i], c.ctm[i]) << i;
        }
        EXPECT_DOUBLE_EQ(state.getPageWidth(), c.width);
        EXPECT_DOUBLE_EQ(state.getPageHeight(), c.height);
        double x0, y0, x1, y1;
        state.getClipBBox(&x0, &y0, &x1, &y1);
        // The starting clip box is expected at the matrix's translation, with the page size added:
        // the first case gives x0 = -20 and y1 = -40 + 400 = 360.
        EXPECT_DOUBLE_EQ(x0, c.ctm[4]);
        EXPECT_DOUBLE_EQ(y1, c.ctm[5] + c.height);
    }
}

TEST(GfxState, ANewPageStateAt72DpiIsTheIdentity)
{
    // A type local to the test shows that the constructor is not tied to one rectangle class.
    struct Rect {
        double x1, y1, x2, y2;
    } page{0, 0, 612, 792};
    GfxState state(72, 72, &page, 0, 0);
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(state.getCTM()[i], identity[i]);
    }
    double x0, y0, x1, y1;
    state.getClipBBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x1, 612);
    EXPECT_EQ(y1, 792);
    EXPECT_EQ(state.getFillColorSpace()->getMode(), csDeviceGray);
    EXPECT_EQ(state.getFillColor()->c[0], 0);
    EXPECT_EQ(state.getMiterLimit(), 10.0);
    EXPECT_EQ(state.getFlatness(), 1);
}

// The two scalings multiply to 1e12 and the x translation to 3e10 * 1e6 = 3e16, so each is cut to
// 1e10 with its sign kept. Doubling a clamped entry gives 2e10, which is cut again, so repeated cm
// operators cannot grow the matrix without limit.
TEST(GfxState, ConcatClampsEachEntryTo1e10)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    state.concatCTM(1e6, 0, 0, 1e6, 0, 0);
    state.concatCTM(1e6, 0, 0, -1e6, 3e10, 0);
    EXPECT_EQ(state.getCTM()[0], 1e10);
    EXPECT_EQ(state.getCTM()[3], -1e10);
    EXPECT_EQ(state.getCTM()[4], 1e10);
    state.concatCTM(2, 0, 0, 2, 0, 0);
    EXPECT_EQ(state.getCTM()[0], 1e10);
    state.shiftCTM(5, 7);  // shifting is not clamped
    EXPECT_EQ(state.getCTM()[4], 1e10 + 5);
}

TEST(GfxState, RestoreBringsBackTheStateButKeepsTheCurrentPoint)
{
    auto* state = new GfxState(72, 72, 0, 0, 612, 792, 0, 0);
    state->setLineWidth(2);
    state->moveTo(1, 1);
    // The caller must go on with the pointer that save() returns, since that is the state now in
    // force; restore() hands back the earlier one in the same way.
    state = state->save();
    EXPECT_TRUE(state->hasSaves());
    state->setLineWidth(5);
    state->setFillColorSpace(new GfxDeviceRGBColorSpace());
    state->moveTo(30, 40);
    // Sets the text line position only: the current point stays at (30, 40), which the checks
    // after the restore rely on.
    state->textSetPos(3, 4);
    state = state->restore();
    EXPECT_EQ(state->getLineWidth(), 2);
    EXPECT_EQ(state->getFillColorSpace()->getMode(), csDeviceGray);
    // The current point and the text line position are carried over from the inner state, while
    // line width and colour space return to their saved values.
    EXPECT_EQ(state->getCurX(), 30);
    EXPECT_EQ(state->getCurY(), 40);
    EXPECT_EQ(state->getLineX(), 3);
    EXPECT_FALSE(state->hasSaves());
    // An unmatched Q changes nothing.
    EXPECT_EQ(state->restore(), state);
    EXPECT_EQ(state->getLineWidth(), 2);
    delete state;
}

// Deleting the newest state also frees the saved ones behind it. With 200000 of them, a destructor
// that called itself for each saved state could exhaust the stack, so the chain has to be walked
// in a loop.
TEST(GfxState, ADeepSaveChainIsFreedWithoutRecursion)
{
    auto* state = new GfxState(72, 72, 0, 0, 612, 792, 0, 0);
    for (int i = 0; i < 200000; ++i) {
        state = state->save();
    }
    delete state;
}

TEST(GfxState, CopiesOwnTheirDashArrayAndSpaces)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    // The state takes over both the array and the colour space, so the test deletes neither.
    state.setLineDash(new double[2]{3, 1}, 2, 0.5);
    state.setFillColorSpace(new GfxDeviceCMYKColorSpace());
    std::unique_ptr<GfxState> copy(state.copy());
    // Dropping the original's dash before reading the copy's shows that the copy holds an array of
    // its own.
    state.setLineDash(nullptr, 0, 0);
    double* dash = nullptr;
    int length = 0;
    double phase = 0;
    copy->getLineDash(&dash, &length, &phase);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(dash[1], 1);
    EXPECT_EQ(phase, 0.5);
    EXPECT_NE(copy->getFillColorSpace(), state.getFillColorSpace());
    EXPECT_EQ(copy->getFillColorSpace()->getMode(), csDeviceCMYK);
    state.getLineDash(&dash, &length, &phase);
    EXPECT_EQ(dash, nullptr);
    EXPECT_FALSE(copy->hasSaves());
}

// A moveTo alone sets a current point but adds no subpath, so isCurPt() is true while isPath() is
// still false. Closing turns the pending point into a real subpath; it already ends where it
// starts, so no second point is added.
TEST(GfxPath, MoveAndCloseGiveAClosedOnePointSubpath)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    EXPECT_FALSE(state.isCurPt());
    state.moveTo(10, 10);
    EXPECT_TRUE(state.isCurPt());
    EXPECT_FALSE(state.isPath());
    state.closePath();
    GfxPath* path = state.getPath();
    ASSERT_EQ(path->getNumSubpaths(), 1);
    EXPECT_EQ(path->getSubpath(0)->getNumPoints(), 1);
    EXPECT_TRUE(path->getSubpath(0)->isClosed());
    EXPECT_EQ(state.getCurX(), 10);
    EXPECT_EQ(state.getCurY(), 10);
}

TEST(GfxPath, CurvesAreFlaggedAndCloseAddsALineOnlyWhenNeeded)
{
    GfxPath path;
    path.lineTo(1, 1);  // no current point: ignored
    EXPECT_FALSE(path.isCurPt());
    path.moveTo(0, 0);
    path.curveTo(1, 0, 2, 1, 2, 2);
    path.lineTo(0, 2);
    path.close();
    path.moveTo(5, 5);
    path.lineTo(6, 5);
    path.lineTo(5, 5);
    path.close();
    // The first subpath has one start point, three curve points, one line end and the closing line
    // back to (0, 0), six in total. Only the two control points, at 1 and 2, carry the curve flag.
    ASSERT_EQ(path.getNumSubpaths(), 2);
    GfxSubpath* curve = path.getSubpath(0);
    ASSERT_EQ(curve->getNumPoints(), 6);
    const int flags[6] = {0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(curve->getCurve(i), flags[i]) << i;
    }
    EXPECT_EQ(curve->getX(5), 0);
    EXPECT_EQ(curve->getY(5), 0);
    EXPECT_EQ(path.getSubpath(1)->getNumPoints(), 3);  // already closed: no extra point
    for (int i = 0; i < 40; ++i) {
        path.moveTo(i, i);
        path.lineTo(i + 1, i);
    }
    std::unique_ptr<GfxPath> copy(path.copy());
    // Appending a path to itself must take the source's count up front and survive the arrays
    // growing meanwhile. Here 2 + 40 = 42 subpaths become 84.
    copy->append(copy.get());
    EXPECT_EQ(copy->getNumSubpaths(), 84);
    copy->offset(1, 2);
    // Subpath 83 is the duplicate of 41, built with i = 39 and ending at (40, 39), so the offset
    // moves its end to (41, 41). The original path keeps 40.
    EXPECT_EQ(copy->getSubpath(83)->getLastX(), 40 + 1);
    EXPECT_EQ(copy->getSubpath(83)->getLastY(), 39 + 2);
    EXPECT_EQ(path.getSubpath(41)->getLastX(), 40);
}

TEST(GfxState, ClipShrinksTheBoxAndKeepsThePathBox)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    state.moveTo(-10, -20);
    state.lineTo(700, -20);
    state.lineTo(700, 900);
    state.closePath();
    state.clip();
    double x0, y0, x1, y1;
    // This box is the old clip intersected with the path's bounds: -10 .. 700 by -20 .. 900 is cut
    // down to the page. getClipBBox2 returns the path's bounds uncut.
    state.getClipBBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(x1, 612);
    EXPECT_EQ(y1, 792);
    state.getClipBBox2(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, -10);
    EXPECT_EQ(y0, -20);
    EXPECT_EQ(x1, 700);
    EXPECT_EQ(y1, 900);

    // Starts from an empty path so that only the new segment shapes the stroke box. The matrix
    // takes its ends to (20, 10) and (40, 30), and half the line width is then added on each side,
    // scaled per axis: 4 in x and 2 in y.
    state.clearPath();
    state.setLineWidth(4);
    state.concatCTM(2, 0, 0, 1, 0, 0);
    state.moveTo(10, 10);
    state.lineTo(20, 30);
    state.clipToStrokePath();
    state.getClipBBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 16);  // 20 - 0.5 * 4 * 2
    EXPECT_EQ(y0, 8);   // 10 - 0.5 * 4 * 1
    EXPECT_EQ(x1, 44);
    EXPECT_EQ(y1, 32);
    state.getClipBBox2(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, -10);  // left as the last clip set it
}

// The device clip box is taken back through the inverse matrix, so 0 .. 200 at 144 dpi becomes 0
// .. 100. An all-zero scale has no inverse, and the box then collapses to zeros instead of
// dividing by a zero determinant.
TEST(GfxState, UserClipBoxInvertsTheMatrixAndStaysFiniteWhenSingular)
{
    GfxState state(144, 144, 0, 0, 100, 100, 0, 0);
    double x0, y0, x1, y1;
    state.getUserClipBBox(&x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(x0, 0);
    EXPECT_DOUBLE_EQ(y1, 100);
    state.setCTM(0, 0, 0, 0, 5, 5);
    state.getUserClipBBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
}

TEST(GfxState, TextPositioningAndFontMatrix)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    state.setTextMat(2, 0, 0, 3, 10, 20);
    // textMoveTo applies the whole text matrix, 2 * 1 + 10 = 12 and 3 * 1 + 20 = 23. textShift
    // leaves out the translation and adds (2, 3), and shift adds its arguments unscaled.
    state.textMoveTo(1, 1);
    EXPECT_EQ(state.getCurX(), 12);
    EXPECT_EQ(state.getCurY(), 23);
    state.textShift(1, 1);
    EXPECT_EQ(state.getCurX(), 14);
    EXPECT_EQ(state.getCurY(), 26);
    state.shift(1, -1);
    EXPECT_EQ(state.getCurX(), 15);
    state.setHorizScaling(50);
    EXPECT_EQ(state.getHorizScaling(), 0.5);
    state.setFont(nullptr, 10);
    state.concatCTM(2, 0, 0, 2, 0, 0);
    // The size follows the vertical scale: 10 * 3 from the text matrix * 2 from the page matrix =
    // 60.
    EXPECT_DOUBLE_EQ(state.getTransformedFontSize(), 60);
    double m11, m12, m21, m22;
    state.getFontTransMat(&m11, &m12, &m21, &m22);
    // 10 * 2 * 2 = 40: the horizontal scaling of 0.5 is not part of this matrix, so a caller has
    // to apply it separately.
    EXPECT_EQ(m11, 40);
    EXPECT_EQ(m22, 60);
    EXPECT_EQ(m12, 0);
    state.setLineWidth(3);
    EXPECT_DOUBLE_EQ(state.getTransformedLineWidth(), 6);
}

TEST(GfxState, BlendModesFromNamesAndArrays)
{
    struct Case {
        const char* text;
        int result;
        GfxBlendMode mode;
    };
    // In an array, unknown names are skipped and the first known one wins; with none left the
    // result is Normal and still counts as success. A non-name reached before a known name fails
    // the array, even if a valid name follows.
    const Case cases[] = {
        {"/Multiply", 1, gfxBlendMultiply},
        {"/Compatible", 1, gfxBlendNormal},
        {"/Foo", 0, gfxBlendScreen},
        {"[/Foo /Multiply]", 1, gfxBlendMultiply},
        {"[/Foo]", 1, gfxBlendNormal},
        {"[/Foo 3 /Multiply]", 0, gfxBlendScreen},
        {"[]", 1, gfxBlendNormal},
        {"7", 0, gfxBlendScreen},
        {"/Luminosity", 1, gfxBlendLuminosity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pdf_text::Obj obj(c.text);
        ASSERT_TRUE(obj.ok());
        // Screen is a marker that no successful case yields, so finding it afterwards proves that
        // a failed parse left the output untouched.
        GfxBlendMode mode = gfxBlendScreen;
        EXPECT_EQ(GfxState::parseBlendMode(obj.get(), &mode), c.result);
        EXPECT_EQ(mode, c.mode);
    }
}

}  // namespace
