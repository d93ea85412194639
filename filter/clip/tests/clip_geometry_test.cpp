// Worked geometry cases of the clip engine: intersection, trimming,
// staircase reduction and curve flattening.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "clip_test_lists.h"

using cliptest::ListGuard;
using cliptest::makeList;
using cliptest::Poly;
using cliptest::rect;
using cliptest::toPolys;

namespace {

// Holds the outcome as plain vectors, so the engine's list can be freed before anything is
// compared.
struct Region {
    int32_t result = 0;
    std::vector<Poly> polys;
};

Region intersect(Clip& clip, const std::vector<Poly>& path, const std::vector<Poly>& clipPolys)
{
    ListGuard p{makeList(path)};
    ListGuard c{makeList(clipPolys)};
    // Starts at a value no polygon count can have, so a usable count must have come from the call.
    int32_t count = -7;
    _PolyStorage* out = nullptr;
    Region r;
    r.result = clip.GetClipRegion(static_cast<int32_t>(path.size()), p.list, static_cast<int32_t>(clipPolys.size()),
                                  c.list, &count, &out);
    r.polys = toPolys(out, count);
    // The points have to be copied out by toPolys before the list is released.
    Clip::freePolyStorage(out);
    return r;
}

// A staircase of n points along the diagonal: steps (+1, 0), (0, +1).
Poly staircase(int n)
{
    // Five points give (0,0), (1,0), (1,1), (2,1), (2,2). Each step turns a corner, so no three
    // neighbours are collinear and trimming cannot shorten the path that way.
    Poly p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(i / 2 + i % 2, i / 2);
    return p;
}

// Points that doCurve appends after the start point.
Poly flatten(Clip& clip, double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    _CoordinatePoint* pts = clip.inlinePoints();
    int32_t capacity = Clip::kInlinePoints;
    int32_t count = 0;
    // An EXPECT is needed here because ASSERT returns without a value, which a function returning
    // Poly does not allow.
    EXPECT_EQ(clip.doCurve(&pts, &capacity, &count, x0, y0, x1, y1, x2, y2, x3, y3), filter::clip::kClipDone);
    Poly out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(pts[i].x, pts[i].y);
    // doCurve may have moved the points to the heap, and then the buffer is the caller's to free.
    // The inline one belongs to the Clip.
    if (pts != clip.inlinePoints())
        gfree(pts);
    return out;
}

// Compared with ==, so the starting corner and the direction count as well as the shape.
const Poly kUnitSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// An ASSERT that fails inside check leaves just that function, so the cases after it still run.
struct Case {
    const char* name;
    std::function<void(Clip&)> check;
};

}  // namespace

TEST(ClipGeometry, WorkedExamplesGiveTheirResults)
{
    const Case cases[] = {
        {"overlapping squares give the square from (5,5)",
         [](Clip& clip) {
             Region r = intersect(clip, {rect(0, 0, 10, 10)}, {rect(5, 5, 15, 15)});
             EXPECT_EQ(r.result, 0);
             ASSERT_EQ(r.polys.size(), 1u);
             ASSERT_EQ(r.polys[0].size(), 4u);
             // The first vertex is fixed as the one of smallest x and y. The others are sorted
             // before comparing, so the direction of travel is left open.
             EXPECT_EQ(r.polys[0][0], std::make_pair(5.0, 5.0));
             Poly sorted = r.polys[0];
             std::sort(sorted.begin(), sorted.end());
             EXPECT_EQ(sorted, (Poly{{5, 5}, {5, 10}, {10, 5}, {10, 10}}));
         }},
        {"disjoint squares give the unit square and -1",
         [](Clip& clip) {
             // Even without an overlap the caller receives one polygon, so the list is never
             // empty; the return value tells the placeholder from a real area.
             Region r = intersect(clip, {rect(0, 0, 10, 10)}, {rect(20, 20, 30, 30)});
             EXPECT_EQ(r.result, filter::clip::kClipNoArea);
             ASSERT_EQ(r.polys.size(), 1u);
             EXPECT_EQ(r.polys[0], kUnitSquare);
         }},
        {"pairs without area leave one placeholder, however many they are",
         [](Clip& clip) {
             // Two triangles and a square against two squares, none meeting:
             // by boxes far apart, by a touching corner, and by a dented one.
             const Poly dent = {{40, 40}, {60, 40}, {60, 60}, {50, 45}, {40, 60}};
             // Three path polygons against two clip polygons make six pairs, yet a single
             // placeholder comes back.
             Region r = intersect(clip, {rect(100, 100, 110, 110), {{10, 10}, {20, 10}, {15, 20}}, dent},
                                  {rect(0, 0, 10, 10), {{200, 0}, {210, 10}, {205, -10}}});
             EXPECT_EQ(r.result, filter::clip::kClipNoArea);
             ASSERT_EQ(r.polys.size(), 1u);
             EXPECT_EQ(r.polys[0], kUnitSquare);
         }},
        {"the placeholder of a missed polygon is dropped",
         [](Clip& clip) {
             // The first square misses the clip and the second meets it from 5 to 10 on both axes.
             // One real piece is enough for result 0.
             Region r = intersect(clip, {rect(100, 100, 110, 110), rect(5, 5, 15, 15)}, {rect(0, 0, 10, 10)});
             EXPECT_EQ(r.result, 0);
             ASSERT_EQ(r.polys.size(), 1u);
             Poly sorted = r.polys[0];
             std::sort(sorted.begin(), sorted.end());
             EXPECT_EQ(sorted, (Poly{{5, 5}, {5, 10}, {10, 5}, {10, 10}}));
         }},
        {"a triangle inside a rectangle comes back unchanged",
         [](Clip& clip) {
             // The sign is set to a known value first, so the last check can show that the
             // intersection leaves it alone.
             clip.setOrientationSign(-1);
             Region r = intersect(clip, {{{20, 50}, {60, 10}, {80, 70}}}, {rect(0, 0, 100, 100)});
             EXPECT_EQ(r.result, 0);
             ASSERT_EQ(r.polys.size(), 1u);
             EXPECT_EQ(r.polys[0], (Poly{{20, 50}, {60, 10}, {80, 70}}));
             EXPECT_EQ(clip.orientationSign(), -1);
         }},
        {"collinear or repeated points have no area",
         [](Clip& clip) {
             // Both shapes lie within the clip rectangle, so it is their lack of area and not
             // their position that gives -1.
             EXPECT_EQ(intersect(clip, {{{0, 0}, {5, 5}, {10, 10}}}, {rect(0, 0, 10, 10)}).result, -1);
             EXPECT_EQ(intersect(clip, {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}}, {rect(0, 0, 10, 10)}).result, -1);
         }},
        {"the trim example loses its repeated and collinear points",
         [](Clip& clip) {
             // (5,0) lies between its neighbours and the last point repeats the first, so six
             // points become four. The capacity is expected to shrink with them.
             ListGuard g{makeList({{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}})};
             EXPECT_EQ(clip.TrimPolygon(1, g.list), 0);
             EXPECT_EQ(toPolys(g.list, 1)[0], (Poly{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
             EXPECT_EQ(g.list->capacity, 4);
         }},
        {"equal points and triangles are not trimmed",
         [](Clip& clip) {
             // The triangle keeps its middle point although all three are collinear, and five
             // equal points stay five.
             ListGuard g{makeList({{{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}, {{0, 0}, {5, 0}, {10, 0}}})};
             clip.TrimPolygon(2, g.list);
             EXPECT_EQ(g.list->count, 5);
             EXPECT_EQ(g.list->next->count, 3);
         }},
        {"999 points are never approximated and 1000 are",
         [](Clip& clip) {
             ListGuard g{makeList({staircase(999), staircase(1000)})};
             // A count of 1 confines this call to the first polygon. The pattern length still at 0
             // shows that no approximation has run yet.
             clip.TrimPolygon(1, g.list);
             EXPECT_EQ(g.list->count, 999);
             EXPECT_EQ(clip.shortestPattern(), 0);
             clip.TrimPolygon(2, g.list);
             EXPECT_EQ(clip.shortestPattern(), 10);
             EXPECT_LT(g.list->next->count, 20);
         }},
        {"the shortest pattern follows the box: 10 below 1000 pixels, 15 at 1500",
         [](Clip& clip) {
             // This staircase has a box of 500 by 499. The extra point further down stretches it
             // to 1000 by 501, and the expected shortest pattern goes from 10 to 15.
             ListGuard small{makeList({staircase(1000)})};
             clip.Approximation(small.list);
             EXPECT_EQ(clip.shortestPattern(), 10);
             EXPECT_EQ(clip.longestPattern(), 20);
             Poly big = staircase(1000);
             big.emplace_back(1000, 501);
             ListGuard large{makeList({big})};
             clip.Approximation(large.list);
             EXPECT_EQ(clip.shortestPattern(), 15);
         }},
        {"a curve splits at 1.1 px and not at 0.9 px",
         [](Clip& clip) {
             // The offsets are those of the control points; the curve itself reaches three
             // quarters of them, 0.675 and 0.825. Without a split just the end point is appended.
             EXPECT_EQ(flatten(clip, 0, 0, 50, 0.9, 50, 0.9, 100, 0), (Poly{{100, 0}}));
             EXPECT_GT(flatten(clip, 0, 0, 50, 1.1, 50, 1.1, 100, 0).size(), 1u);
             EXPECT_EQ(flatten(clip, 0, 0, 50, 0, 50, 0, 100, 0), (Poly{{100, 0}}));
         }},
        {"the end point (10.5, -1.6) gives (11, -1)",
         [](Clip& clip) { EXPECT_EQ(flatten(clip, 0, 0, 3, 0, 7, 0, 10.5, -1.6).back(), std::make_pair(11.0, -1.0)); }},
        {"a deep S-curve gives at most 64 points",
         [](Clip& clip) {
             // Control points a million units out would call for far more pieces than 64, so this
             // checks the limit on splitting. The curve must still finish on its end point.
             Poly p = flatten(clip, 0, 0, 1e6, -1e6, -1e6, 1e6, 10, 10);
             EXPECT_LE(p.size(), 64u);
             EXPECT_EQ(p.back(), std::make_pair(10.0, 10.0));
         }},
        {"two dented polygons whose overlap falls apart give both pieces",
         [](Clip& clip) {
             // A U and a T: the T's bar crosses both legs of the U, its stem
             // stands in the U's gap.
             Poly u = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
             // The bar covers y from 15 to 25 and the legs x from 0 to 10 and from 20 to 30, which
             // leaves two 10 by 10 squares. The base of the U ends at y = 10, below the bar, so
             // nothing joins them.
             Poly t = {{-5, 15}, {35, 15}, {35, 25}, {16, 25}, {16, 40}, {14, 40}, {14, 25}, {-5, 25}};
             Region r = intersect(clip, {u}, {t});
             EXPECT_EQ(r.result, 0);
             ASSERT_EQ(r.polys.size(), 2u);
             std::vector<Poly> pieces;
             // Sorting copies of the pieces, and then the list of pieces, makes the comparison
             // independent of order. r.polys keeps the engine's own order for the last check.
             for (Poly p : r.polys) {
                 std::sort(p.begin(), p.end());
                 pieces.push_back(p);
             }
             std::sort(pieces.begin(), pieces.end());
             EXPECT_EQ(pieces[0], (Poly{{0, 15}, {0, 25}, {10, 15}, {10, 25}}));
             EXPECT_EQ(pieces[1], (Poly{{20, 15}, {20, 25}, {30, 15}, {30, 25}}));
             // Each piece starts at its vertex of smallest x, then smallest y.
             EXPECT_EQ(r.polys[0][0], std::make_pair(0.0, 15.0));
         }},
        {"two dented polygons that only touch give the unit square and -1",
         [](Clip& clip) {
             // The shapes share the edge x = 10 from y = 0 to 5, an overlap of zero width.
             Poly l1 = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
             Poly l2 = {{10, 0}, {20, 0}, {20, 10}, {15, 10}, {15, 5}, {10, 5}};
             Region r = intersect(clip, {l1}, {l2});
             EXPECT_EQ(r.result, filter::clip::kClipNoArea);
             ASSERT_EQ(r.polys.size(), 1u);
             EXPECT_EQ(r.polys[0], kUnitSquare);
         }},
        {"orientation and point tests",
         [](Clip& clip) {
             // The same square is listed in both directions, so the two results differ by
             // direction alone.
             _CoordinatePoint sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
             _CoordinatePoint rev[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
             EXPECT_EQ(Clip::checkSign2(sq, 4), 1);
             EXPECT_EQ(Clip::checkSign2(rev, 4), 0);
             _CoordinatePoint diamond[] = {{0, 10}, {10, 0}, {20, 10}, {10, 20}};
             clip.SetXYLimit(4, diamond, 4, diamond);
             // The four points are a corner of the diamond, a point on its edge (5 + 5 = 10), its
             // centre and a point outside. (1,1) is still within the bounding box, so a box test
             // alone could not give -1.
             EXPECT_EQ(clip.OutSignCheckSub(4, diamond, {10, 0}, 1), 1);
             EXPECT_EQ(clip.OutSignCheckSub(4, diamond, {5, 5}, 1), 0);
             EXPECT_EQ(clip.OutSignCheckSub(4, diamond, {10, 10}, 1), 1);
             EXPECT_EQ(clip.OutSignCheckSub(4, diamond, {1, 1}, 1), -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new engine, so an orientation sign or pattern length set by one cannot
        // reach the next.
        Clip clip;
        c.check(clip);
    }
}
