// The trapezoid list a clip region is collected into: taken in order of top,
// then of bottom, whatever the order the trapezoids came in.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/geometry/trapezoids.h"

namespace {

struct Piece {
    int32_t top, bottom, id;
};

// The list as the linear insertion makes it: each piece before the first
// whose top and bottom are not below its own.
std::vector<int32_t> referenceOrder(const std::vector<Piece>& pieces)
{
    std::vector<Piece> list;
    for (const Piece& p : pieces) {
        auto at = list.begin();
        while (at != list.end() && !(at->top > p.top || (at->top == p.top && at->bottom >= p.bottom))) {
            ++at;
        }
        list.insert(at, p);
    }
    std::vector<int32_t> ids;
    for (const Piece& p : list) {
        ids.push_back(p.id);
    }
    return ids;
}

TEST(TrapezoidList, PiecesKeepTheirOrderWhateverOrderTheyComeIn)
{
    std::mt19937 rng(17);
    std::vector<std::vector<Piece>> cases(4);
    for (int32_t i = 0; i < 300; ++i) {
        cases[0].push_back({i / 3, i / 3 + 1 + i % 3, i});                      // a sweep, several a row
        cases[1].push_back({300 - i, 301 - i, i});                              // upwards
        cases[2].push_back({int32_t(rng() % 20), int32_t(20 + rng() % 5), i});  // ties everywhere
        const int32_t top = i % 25 == 0 ? i / 2 : i;                            // a sweep with steps back
        cases[3].push_back({top, top + int32_t(rng() % 3), i});
    }
    for (const std::vector<Piece>& pieces : cases) {
        SCOPED_TRACE(&pieces - cases.data());
        render::DTrapezList list;
        for (const Piece& p : pieces) {
            render::trapezoid t{};
            t.yTop = p.top;
            t.yBottom = p.bottom;
            t.xLeftTop = p.id;
            ASSERT_EQ(render::dAppendTrapezList(&t, &list), render::kOK);
        }
        render::GDBox box{};
        render::trapezoid* taken = render::dTakeTrapezList(&list, &box);
        std::vector<int32_t> ids;
        for (const render::trapezoid* t = taken; t != nullptr; t = t->next) {
            ids.push_back(t->xLeftTop);
        }
        EXPECT_EQ(ids, referenceOrder(pieces));
        render::dUnlinkTrapezList(taken);
        // Taken, the list starts afresh.
        render::trapezoid t{};
        t.yTop = 5;
        t.yBottom = 6;
        ASSERT_EQ(render::dAppendTrapezList(&t, &list), render::kOK);
        ASSERT_NE(list.first, nullptr);
        EXPECT_EQ(list.first->next, nullptr);
        render::dUnlinkTrapezList(list.first);
    }
}

}  // namespace
