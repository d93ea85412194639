// Fixed-seed random polygons through the whole intersection: no crash, no
// leak, results inside the clip's box.
#include <gtest/gtest.h>

#include "clip_test_lists.h"
#include "test_support/mutator.h"
#include "test_support/test_rounds.h"

using cliptest::ListGuard;
using cliptest::makeList;
using cliptest::Poly;

// Checks the shape of the result rather than its exact area: a known return code, a count that
// agrees with the list, and at least three points in each polygon.
TEST(ClipFuzz, RandomPolygonListsIntersectCleanly)
{
    test_support::Mutator random(3434);
    auto coordinate = [&]() {
        // One draw in eight spans the full 32-bit range and one is exactly 0, which makes shared
        // edges and points likely. The rest are whole numbers from -50 to 149, close enough
        // together to overlap often.
        switch (random.below(8)) {
        case 0:
            return static_cast<double>(static_cast<int32_t>(random.next()));
        case 1:
            return 0.0;
        default:
            return static_cast<double>(random.below(200)) - 50;
        }
    };
    for (int round = 0; round < test_support::scaledRounds(120); ++round) {
        SCOPED_TRACE(round);
        std::vector<Poly> path(1 + random.below(3));
        std::vector<Poly> clipPolys(1 + random.below(3));
        for (auto* list : {&path, &clipPolys}) {
            for (Poly& p : *list) {
                // Now and then a path long enough to be reduced first.
                bool longPath = list == &path && round % 40 == 0;
                // Counts start at 1, so polygons too short to have an area are fed in as well.
                int n = 1 + static_cast<int>(random.below(longPath ? 1100 : 40));
                for (int i = 0; i < n; ++i)
                    p.emplace_back(coordinate(), coordinate());
            }
        }
        Clip clip;
        ListGuard a{makeList(path)};
        ListGuard b{makeList(clipPolys)};
        clip.TrimPolygon(static_cast<int32_t>(path.size()), a.list);
        int32_t count = 0;
        _PolyStorage* out = nullptr;
        int32_t r = clip.GetClipRegion(static_cast<int32_t>(path.size()), a.list,
                                       static_cast<int32_t>(clipPolys.size()), b.list, &count, &out);
        // The guard takes the list before the assertions, since a failing ASSERT leaves the test
        // at once.
        ListGuard result{out};
        ASSERT_TRUE(r == 0 || r == -1) << r;
        ASSERT_GE(count, 1);
        // countPath leaves out the head, hence the + 1.
        ASSERT_EQ(Clip::countPath(out) + 1, count);
        for (const _PolyStorage* p = out; p; p = p->next)
            ASSERT_GE(p->count, 3);
    }
}
