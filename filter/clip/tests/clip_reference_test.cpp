// The intersection against a plain even-odd reference on a pixel grid, for
// fixed-seed random polygon pairs of every shape class.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "clip_test_lists.h"
#include "test_support/reference_clip.h"

using cliptest::ListGuard;
using cliptest::makeList;
using cliptest::Poly;

namespace {

// Builds pseudo-random polygon pairs, intersects each through the list-based clipper and samples
// inputs and result at the pixel centres of a 64 by 64 grid. Point vectors stay untouched as input
// for the reference, while gmalloc'ed copies of them are trimmed and then intersected. Pixels
// close to an edge are left out, since rounding may put them on either side. A final count keeps
// the test from passing because too many pairs ended without a result.
constexpr int kGrid = 64;

enum class Shape { Convex, Concave, SelfIntersecting };

// Whole-pixel vertices, as the devices produce them.
Poly randomPolygon(std::mt19937& rng, Shape shape, int points)
{
    // The raw generator output is reduced with a modulo instead of a standard distribution, whose
    // results may differ between library implementations. n must be positive.
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    double cx = 16 + below(32);
    double cy = 16 + below(32);
    Poly p;
    for (int i = 0; i < points; ++i) {
        double angle = 2 * M_PI * i / points;
        // The radius is drawn even for convex shapes, which then replace it by 20, so a convex
        // polygon uses up as many random numbers as a concave one.
        double radius = 6 + below(26);
        if (shape == Shape::Convex)
            radius = 20;
        // Random angles visit the vertices out of order around the centre, which makes the edges
        // cross.
        if (shape == Shape::SelfIntersecting)
            angle = 2 * M_PI * below(360) / 360.0;
        p.emplace_back(std::round(cx + radius * std::cos(angle)), std::round(cy + radius * std::sin(angle)));
    }
    return p;
}

std::string describe(const Poly& p)
{
    std::string out;
    for (const auto& [x, y] : p)
        out += "(" + std::to_string(x).substr(0, 6) + "," + std::to_string(y).substr(0, 6) + ") ";
    return out;
}

}  // namespace

// Wherever the intersection has area it covers what the reference covers,
// dented and self-crossing pairs included.
TEST(ClipReference, RandomPairsCoverWhatTheReferenceCovers)
{
    std::mt19937 rng(20261213);
    const Shape shapes[] = {Shape::Convex, Shape::Concave, Shape::SelfIntersecting};
    int compared = 0;
    for (Shape pathShape : shapes) {
        for (Shape clipShape : shapes) {
            for (int round = 0; round < 40; ++round) {
                // Every fourth round allows a path of 3 to 200 points, the others 3 to 14; the
                // clip gets its large range one round later, so the two are not large together.
                int pathPoints = 3 + static_cast<int>(rng() % (round % 4 == 0 ? 198 : 12));
                int clipPoints = 3 + static_cast<int>(rng() % (round % 4 == 1 ? 198 : 12));
                Poly a = randomPolygon(rng, pathShape, pathPoints);
                Poly b = randomPolygon(rng, clipShape, clipPoints);
                SCOPED_TRACE(testing::Message()
                             << "shapes " << int(pathShape) << "/" << int(clipShape) << " round " << round);
                Clip clip;
                ListGuard path{makeList({a})};
                ListGuard clipList{makeList({b})};
                clip.TrimPolygon(1, path.list);
                clip.TrimPolygon(1, clipList.list);
                int32_t count = 0;
                _PolyStorage* out = nullptr;
                int32_t r = clip.GetClipRegion(1, path.list, 1, clipList.list, &count, &out);
                // The guard takes the result before the assertion below, which may leave the
                // function early.
                ListGuard result{out};
                ASSERT_NE(r, filter::clip::kClipMemoryFull);
                if (r != 0)
                    continue;
                std::vector<test_support::RefPolygon> got;
                for (const Poly& p : cliptest::toPolys(out, count))
                    got.push_back(p);
                auto expected = test_support::coverageAll({a, b}, kGrid, kGrid);
                auto actual = test_support::coverageAny(got, kGrid, kGrid);
                int wrong = 0;
                for (int j = 0; j < kGrid; ++j) {
                    for (int i = 0; i < kGrid; ++i) {
                        size_t at = static_cast<size_t>(j * kGrid + i);
                        if (expected[at] == actual[at])
                            continue;
                        double x = i + 0.5;
                        double y = j + 0.5;
                        // Vertices were rounded to whole pixels, so a centre within one pixel of
                        // an input or result edge proves nothing.
                        bool nearEdge = test_support::distanceToEdges(a, x, y) <= 1.0 ||
                                        test_support::distanceToEdges(b, x, y) <= 1.0;
                        for (const auto& g : got)
                            nearEdge = nearEdge || test_support::distanceToEdges(g, x, y) <= 1.0;
                        if (!nearEdge)
                            ++wrong;
                    }
                }
                EXPECT_EQ(wrong, 0) << "path " << describe(a) << "\nclip " << describe(b) << "\nresult "
                                    << describe(got.empty() ? Poly{} : got[0]);
                ++compared;
            }
        }
    }
    // Three by three shapes with 40 rounds give 360 pairs; more than 250 must return 0 and be
    // compared.
    EXPECT_GT(compared, 250) << compared;
}
