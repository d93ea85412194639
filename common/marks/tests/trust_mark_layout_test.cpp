/*
 * Checks the bands that trust-mark lines run in, and the layout that picks a font size and line
 * count for a tile. The band tests pass plain figures to the geometry functions and compare
 * corners, start and length with worked values. The layout tests then use those same functions as
 * the yardstick, rebuilding the expected band from the size the layout reports. Text widths come
 * from the real measuring code through the fixture, so no font metrics are written down here.
 * Layouts are cached across the whole process, so a layout test needs a font ID of its own before
 * it asks for one.
 */
#include "common/trust_mark_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/mark_helpers.h"
#include "stamp_test_util.h"
#include "test_support/temp_root.h"

namespace {

using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;
using stamps_test::Mark;

// The figures of the examples are given to two decimals.
constexpr double kNear = 0.01;

void expectPoint(const Point& p, double x, double y, double tolerance = kNear)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// Corners are matched by position, so the list must keep the band's order and hold no more than
// four points. A shorter list leaves the remaining corners unchecked.
void expectCorners(const TrustMarkLineBand& b, std::initializer_list<Point> corners, double tolerance = kNear)
{
    int i = 0;
    for (const Point& p : corners) {
        SCOPED_TRACE(i);
        expectPoint(b.corner[i++], p.x, p.y, tolerance);
    }
}

// Compares exactly, without a tolerance. This holds only when the caller builds the band from the
// very float arguments the layout used, so pass the same size and gap, not rounded ones.
void expectLine(const TrustMarkTilingInfo& layout, int line, const TrustMarkLineBand& band)
{
    SCOPED_TRACE(line);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.corner[line][i], band.corner[i]);
    }
    EXPECT_EQ(layout.start[line], band.start);
    EXPECT_EQ(layout.size[line].length, band.length);
    EXPECT_EQ(layout.size[line].height, band.height);
}

TEST(TrustMarkBands, CentreLineAtZeroSpansTheTile)
{
    TrustMarkLineBand b{};
    getCenterPoint(200, 100, 0, 60, &b);
    // The line runs at y = 50 and half of 60 lies on either side, giving 80 and 20. The zero
    // tolerance works because the sine of 0 is exactly 0 and no rounding enters.
    expectCorners(b, {{200, 80}, {200, 20}, {0, 20}, {0, 80}}, 0);
    EXPECT_EQ(b.length, 200);
    EXPECT_EQ(b.height, 60);
    EXPECT_EQ(b.start, (Point{0, 35}));  // a quarter of the band above its lower edge
}

TEST(TrustMarkBands, CentreLineAtThirtyDegrees)
{
    TrustMarkLineBand b{};
    getCenterPoint(100, 100, 30, 10, &b);
    // The line meets the right border at 50 + 50 tan 30 = 78.87. Moving down by 5 / cos 30 = 5.77
    // puts the lower corner on the border at 73.09, and the upper corner lies 10 away at (95,
    // 81.75).
    expectCorners(b, {{95, 81.75}, {100, 73.09}, {5, 18.25}, {0, 26.91}});
    // Shorter than the centre line itself, 100 / cos 30 = 115.47, because the band's corners must
    // stay in the tile: 95 / cos 30 = 109.7.
    EXPECT_NEAR(b.length, 109.7, 0.05);
    expectPoint(b.start, 3.75, 20.41);
}

TEST(TrustMarkBands, CentreLineAtNinetyDegreesRunsUp)
{
    TrustMarkLineBand b{};
    getCenterPoint(200, 100, 90, 20, &b);
    // Ends (100, 100) and (100, 0); the band's upper side faces -x.
    expectCorners(b, {{90, 100}, {110, 100}, {110, 0}, {90, 0}}, 1e-3);
    EXPECT_NEAR(b.length, 100, 1e-3);
    expectPoint(b.start, 105, 0, 1e-3);
}

TEST(TrustMarkBands, SideLinesAtZeroDegrees)
{
    TrustMarkLineBand a{};
    TrustMarkLineBand b{};
    get2LinePointA(200, 200, 0, 33, 60, &a);  // d = round(16.5 + 60) = 77
    get2LinePointB(200, 200, 0, 33, 60, &b);
    // Anchor A lies at 100 + 77 = 177 and its band reaches 60 back toward the centre, to 117. B
    // mirrors this from 23 up to 83. Both starts lie 15, a quarter of 60, above the lower edge.
    expectCorners(a, {{200, 177}, {200, 117}, {0, 117}, {0, 177}}, 1e-4);
    expectPoint(a.start, 0, 132, 1e-4);
    expectCorners(b, {{200, 23}, {200, 83}, {0, 83}, {0, 23}}, 1e-4);
    expectPoint(b.start, 0, 38, 1e-4);
    EXPECT_NEAR(a.length, 200, 1e-4);
    EXPECT_EQ(b.height, 60);
}

TEST(TrustMarkBands, SideLineAtThirtyDegreesSlidesBackIntoTheTile)
{
    TrustMarkLineBand a{};
    get2LinePointA(100, 100, 30, 10, 10, &a);
    // Here d is 15 and the outer line leaves the tile at (100, 96.19). The shifted corner would be
    // (105, 87.53), so it slides back along the line to (100, 84.64) and takes its partner to (95,
    // 93.3).
    expectCorners(a, {{95, 93.3}, {100, 84.64}, {5, 29.79}, {0, 38.45}});
    EXPECT_NEAR(a.length, 109.7, 0.05);
    expectPoint(a.start, 3.75, 31.96);
}

TEST(TrustMarkBands, SideLineAnchorsAreClampedHalfAPointInside)
{
    TrustMarkLineBand a{};
    TrustMarkLineBand b{};
    get2LinePointA(100, 100, 0, 200, 10, &a);  // anchor 110 above the centre
    get2LinePointB(100, 100, 0, 200, 10, &b);
    // The anchor would be at y = 50 + 110 = 160 and is held at 99.5; for B, -60 becomes 0.5. The
    // band still extends its full 10 inward.
    expectCorners(a, {{100, 99.5}, {100, 89.5}, {0, 89.5}, {0, 99.5}}, 1e-4);
    expectCorners(b, {{100, 0.5}, {100, 10.5}, {0, 10.5}, {0, 0.5}}, 1e-4);
}

class TrustMarkLayout : public ::testing::Test {
protected:
    test_support::TempRoot root;
    // Each test keys the process-wide cache with its own font ID.
    static inline uint32_t nextFontID = 1000;

    void prepare(Mark& mark, float w, float h, float size, float lineSpace)
    {
        mark.info.trustMarkTileRect = Rect::make(0, 0, w, h);
        mark.info.fontInfo.fontSize = size;
        mark.info.strBlank = lineSpace;
        mark.info.fontInfo.fontID = nextFontID++;
    }

    // Measures a copy of the record at the given size, so the mark under test keeps its own font
    // size.
    static float frameWidth(const _TilingSecurityInfo& info, const std::u16string& text, float size)
    {
        _TilingSecurityInfo sized = info;
        sized.fontInfo.fontSize = size;
        Rect r;
        Point p;
        getCFStringRect(nullptr, &sized, &text, &r, &p);
        return static_cast<float>(r.size.width);
    }
};

TEST_F(TrustMarkLayout, ShortStringTakesTheCentreLine)
{
    Mark mark({"Short"});
    prepare(mark, 200, 100, 60, 0);
    TrustMarkTilingInfo layout{};
    // The widths are arguments, and the layout takes them as given: 150 is less than the line's
    // 200, so size 60 stays.
    getTrustMarkTilingInfo(nullptr, &mark.info, 150, 0, 0, &layout);
    EXPECT_EQ(layout.lineCount, 1);
    TrustMarkLineBand c{};
    getCenterPoint(200, 100, 0, 60, &c);
    expectLine(layout, 0, c);
    EXPECT_EQ(layout.start[0], (Point{0, 35}));
    EXPECT_EQ(layout.size[0].length, 200);
}

TEST_F(TrustMarkLayout, TwoStringsTakeTheSideLines)
{
    Mark mark({"One", "Two"});
    prepare(mark, 200, 200, 60, 50);  // gap 33.33, rounded 33; sides of height 60
    TrustMarkTilingInfo layout{};
    getTrustMarkTilingInfo(nullptr, &mark.info, 100, 100, 0, &layout);
    ASSERT_EQ(layout.lineCount, 2);
    expectPoint(layout.corner[0][1], 200, 117, 1e-4);
    expectPoint(layout.corner[0][0], 200, 177, 1e-4);
    expectPoint(layout.start[0], 0, 132, 1e-4);
    expectPoint(layout.corner[1][0], 200, 23, 1e-4);
    expectPoint(layout.start[1], 0, 38, 1e-4);
    EXPECT_EQ(layout.size[0].height, 60);
    EXPECT_EQ(layout.size[1].height, 60);
}

TEST_F(TrustMarkLayout, TwoLongStringsShrinkByWholePoints)
{
    Mark mark({"Something rather long", "Second line"});
    prepare(mark, 200, 100, 40, 0);
    const float w1 = frameWidth(mark.info, u"Something rather long", 40);
    TrustMarkTilingInfo layout{};
    getTrustMarkTilingInfo(nullptr, &mark.info, w1, 50, 0, &layout);
    ASSERT_EQ(layout.lineCount, 2);
    const double size = layout.size[0].height;
    EXPECT_EQ(size, std::trunc(size));
    EXPECT_LT(size, 40);
    TrustMarkLineBand a{};
    get2LinePointA(200, 100, 0, 0, static_cast<float>(size), &a);
    expectLine(layout, 0, a);
    // The first size at which the first string fits its line.
    EXPECT_LE(frameWidth(mark.info, u"Something rather long", static_cast<float>(size)), a.length);
    // At angle 0 the line is as long as the tile is wide whatever the size, so a.length is also
    // the right limit for one point more.
    EXPECT_GT(frameWidth(mark.info, u"Something rather long", static_cast<float>(size + 1)), a.length);
}

TEST_F(TrustMarkLayout, ThreeStringsTooLongEndBelowATenth)
{
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";
    Mark mark({alphabet, alphabet, alphabet});
    prepare(mark, 100, 100, 30, 0);  // minF 10, s3 30
    TrustMarkTilingInfo layout{};
    getTrustMarkTilingInfo(nullptr, &mark.info, 999, 999, 999, &layout);
    ASSERT_EQ(layout.lineCount, 3);
    // 29, 28, ... 10, 9: the first size below a tenth of the tile.
    TrustMarkLineBand a{}, c{}, b{};
    // The offset is round(5 + 9) = 14, so the upper band covers 55 to 64. The centre band covers
    // 45.5 to 54.5 and the lower one 36 to 45, which leaves half a point between neighbours.
    get2LinePointA(100, 100, 0, 10, 9, &a);  // offset 2 round(9/2 + 0)
    getCenterPoint(100, 100, 0, 9, &c);
    get2LinePointB(100, 100, 0, 10, 9, &b);
    expectLine(layout, 0, a);
    expectLine(layout, 1, c);
    expectLine(layout, 2, b);
}

TEST_F(TrustMarkLayout, OneStringSplitsOverTwoOrThreeLines)
{
    Mark mark({"Confidential copy"});
    prepare(mark, 200, 100, 60, 0);
    const float wide = frameWidth(mark.info, u"Confidential copy", 60);
    // Guards the premise: if the text fitted on one line at 60, the split would not be tested at
    // all.
    ASSERT_GT(wide, 200);
    TrustMarkTilingInfo layout{};
    getTrustMarkTilingInfo(nullptr, &mark.info, wide, 0, 0, &layout);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_TRUE(isStringEntered(nullptr, &mark.info, 4, nullptr, static_cast<float>(layout.size[0].height),
                                static_cast<float>(layout.size[0].length), static_cast<float>(layout.size[1].length),
                                0));

    Mark longer({"Confidential copy, not to be handed on"});
    prepare(longer, 200, 100, 60, 0);
    getTrustMarkTilingInfo(nullptr, &longer.info, 900, 0, 0, &layout);
    EXPECT_EQ(layout.lineCount, 3);
}

TEST_F(TrustMarkLayout, RepeatedLayoutComesFromTheCacheWithoutMeasuring)
{
    Mark mark({"Confidential copy"});
    prepare(mark, 200, 100, 60, 0);
    auto rec = Context::createRecording();
    TrustMarkTilingInfo first{};
    getTrustMarkTilingInfo(rec.get(), &mark.info, 500, 0, 0, &first);
    EXPECT_FALSE(rec->state().shouldSmoothFonts);  // measuring set the context up

    // Same figures, other text: the cached layout, and the context untouched.
    rec->setShouldSmoothFonts(true);
    mark.setString(0, "x");
    TrustMarkTilingInfo again{};
    getTrustMarkTilingInfo(rec.get(), &mark.info, 500, 0, 0, &again);
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
    EXPECT_TRUE(rec->state().shouldSmoothFonts);

    // A new font ID misses the cache, and the marker is cleared. This shows that the check above
    // can fail.
    mark.info.fontInfo.fontID = nextFontID++;
    getTrustMarkTilingInfo(rec.get(), &mark.info, 500, 0, 0, &again);
    EXPECT_FALSE(rec->state().shouldSmoothFonts);
}

TEST_F(TrustMarkLayout, FitTestCountsWhatDoesNotFit)
{
    Mark mark({"ABCDEFGHIJ", "KLMNO", "PQ"});
    mark.info.fontInfo.fontSize = 5;  // the size of the call is measured, not the record's
    // The added 0.01 keeps a string that exactly fills its line from being rejected through float
    // rounding.
    const auto w = [&](const char16_t* t) { return frameWidth(mark.info, t, 20) + 0.01f; };
    const _TilingSecurityInfo before = mark.info;
    // The value -7 stands for "not written", which a 0 could not show. Modes 1 to 3 leave the
    // count alone when the string fits, while mode 4 writes 0.
    int overflow = -7;
    EXPECT_FALSE(isStringEntered(nullptr, &mark.info, 1, &overflow, 20, w(u"ABCDE"), 0, 0));
    EXPECT_EQ(overflow, 5);
    overflow = -7;
    EXPECT_TRUE(isStringEntered(nullptr, &mark.info, 2, &overflow, 20, 0, w(u"KLMNO"), 0));
    EXPECT_EQ(overflow, -7);
    EXPECT_FALSE(isStringEntered(nullptr, &mark.info, 3, &overflow, 20, 0, 0, w(u"P")));
    EXPECT_EQ(overflow, 1);
    // Mode 4 spreads the first string over the three lengths: four characters, then three, and the
    // last three of ten have no room.
    EXPECT_FALSE(isStringEntered(nullptr, &mark.info, 4, &overflow, 20, w(u"ABCD"), w(u"EFG"), 0));
    EXPECT_EQ(overflow, 3);
    EXPECT_TRUE(isStringEntered(nullptr, &mark.info, 4, &overflow, 20, w(u"ABCD"), w(u"EFG"), w(u"HIJ")));
    EXPECT_EQ(overflow, 0);
    overflow = -7;
    EXPECT_TRUE(isStringEntered(nullptr, &mark.info, 5, &overflow, 20, 0, 0, 0));
    EXPECT_EQ(overflow, -7);
    EXPECT_EQ(std::memcmp(&before, &mark.info, sizeof before), 0);
}

TEST_F(TrustMarkLayout, ShrinkingStopsAtTheFirstFitOrBelowTheMinimum)
{
    Mark mark({"ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
    TrustMarkLineBand a{}, c{}, b{};
    checkFontSize(nullptr, &mark.info, 2, &a, &c, &b, 40, 0, 200, 100, 0, 10);
    const auto size = static_cast<float>(a.height);
    EXPECT_EQ(size * 2, std::trunc(size * 2));  // half-point steps
    EXPECT_TRUE(isStringEntered(nullptr, &mark.info, 4, nullptr, size, static_cast<float>(a.length),
                                static_cast<float>(b.length), 0));
    // Half a point more must not fit, otherwise the search went past the first fitting size.
    EXPECT_FALSE(isStringEntered(nullptr, &mark.info, 4, nullptr, size + 0.5f, 200, 200, 0));
    TrustMarkLineBand expected{};
    get2LinePointB(200, 100, 0, 0, size, &expected);
    EXPECT_EQ(b.start, expected.start);
    EXPECT_EQ(c.height, 0);  // two lines leave the centre band alone

    checkFontSize(nullptr, &mark.info, 3, &a, &c, &b, 40, 0, 200, 100, 30, 35);
    EXPECT_EQ(a.height, 34.5);                                            // 39.5 ... 35, 34.5: below the minimum
    // The offset is round(27.25 + 34.5) = 62, which puts the anchor at 112, so it is held at 99.5
    // and the band reaches down to 65.
    get2LinePointA(200, 100, 0, 2 * (34.5f / 2 + 10), 34.5f, &expected);  // gap 100/3 x 30%
    EXPECT_EQ(a.start, expected.start);
    getCenterPoint(200, 100, 0, 34.5f, &expected);
    EXPECT_EQ(c.start, expected.start);
}

}  // namespace
