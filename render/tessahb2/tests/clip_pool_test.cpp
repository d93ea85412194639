// TessaHB2's clip regions and the stack's pool of edge areas: the status of
// every area through clips, pushes, pops and failures.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "page_capture.h"
#include "render/core/edge_records.h"
#include "render_standin/render_standin.h"

namespace {

using hb2test::Job;
using namespace render::tessahb2;

// In these tests a clip call returns 0xFF01 when an allocation fails partway and 0xFF02 when the
// pool has no free area to give.
constexpr uint16_t kNoMemory = 0xFF01;
constexpr uint16_t kBadArgument = 0xFF02;

// Areas by status: free, new, current, saved.
using Counts = std::array<int, 4>;

// The status is used directly as the index, so it must lie in 0 to 3. The four counts add up to
// the size of the pool, 15 areas on the pages below.
Counts countsOf(const render::_CClip* stack)
{
    Counts counts{};
    for (const render::_CEdgeArea* area : stack->edgeStore->areas) {
        ++counts[static_cast<size_t>(area->status)];
    }
    return counts;
}

// The status of the area holding the clip's edges; -1 for none.
int statusOf(const render::_CClip* stack, const render::GClip& clip)
{
    for (const render::_CEdgeArea* area : stack->edgeStore->areas) {
        // Areas are matched by the address of their storage. An empty clip has null storage and
        // must not match an area whose storage is null too, so it falls through to -1.
        if (clip.storage != nullptr && area->storage == clip.storage) {
            return area->status;
        }
    }
    return -1;
}

// The accessors go through the job on each call, so they follow the live state after pushes, pops
// and clips. The clip is returned by reference; a test that compares before and after has to copy
// it.
struct ClipPage : ::testing::Test {
    Job job;
    void SetUp() override { ASSERT_TRUE(job.openUnitPage()); }
    uint64_t h() const { return job.handle; }
    render::_CClip* stack() const { return job.job()->page->clipStack; }
    const render::GClip& clip() const { return job.state()->clip; }
    // Mode 0 replaces the clip in force and mode 1 intersects with it. The path result is checked
    // with EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns one.
    uint16_t clipTo(int32_t x, int32_t y, int32_t w, int32_t hgt, uint16_t mode)
    {
        EXPECT_EQ(VORARectPath(x, y, w, hgt, h()), 0);
        return VORAClip(0, mode, h());
    }
};

TEST_F(ClipPage, AreasMoveFromFreeToCurrentToSavedAndBack)
{
    const Counts oneCurrent{14, 0, 1, 0};
    struct Step {
        const char* what;
        uint16_t (*run)(ClipPage& p);
        Counts counts;
        int clipStatus;
    };
    // The steps run on one page and build on each other, so their order matters. A clip over an
    // unsaved one still ends with one area in use, as the old area goes back to the pool. Above a
    // saved clip a second area is needed: 15 areas are then 13 free, 1 current and 1 saved. The
    // pop frees the upper area and makes the saved one current again. The rectangle at 80, 80
    // misses the clip from 10 to 70, so the emptied clip holds no area.
    const Step steps[] = {
        {"the page", [](ClipPage&) -> uint16_t { return 0; }, oneCurrent, 2},
        {"intersected", [](ClipPage& p) { return p.clipTo(10, 10, 60, 60, 1); }, oneCurrent, 2},
        {"pushed", [](ClipPage& p) { return VORAPushClip(p.h()); }, Counts{14, 0, 0, 1}, 3},
        {"intersected above the saved one", [](ClipPage& p) { return p.clipTo(20, 20, 30, 30, 1); },
         Counts{13, 0, 1, 1}, 2},
        {"replaced above the saved one", [](ClipPage& p) { return p.clipTo(0, 0, 40, 40, 0); }, Counts{13, 0, 1, 1}, 2},
        {"popped", [](ClipPage& p) { return VORAPopClip(p.h()); }, oneCurrent, 2},
        {"pushed twice", [](ClipPage& p) { return static_cast<uint16_t>(VORAPushClip(p.h()) | VORAPushClip(p.h())); },
         Counts{14, 0, 0, 1}, 3},
        // The clip in force is the one saved: the pops only count down, its
        // area stays saved until a later clip frees it.
        {"popped once", [](ClipPage& p) { return VORAPopClip(p.h()); }, Counts{14, 0, 0, 1}, 3},
        {"popped again", [](ClipPage& p) { return VORAPopClip(p.h()); }, Counts{14, 0, 0, 1}, 3},
        {"emptied", [](ClipPage& p) { return p.clipTo(80, 80, 10, 10, 1); }, Counts{15, 0, 0, 0}, -1},
        {"replaced", [](ClipPage& p) { return p.clipTo(5, 5, 50, 50, 0); }, oneCurrent, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.run(*this), 0);
        EXPECT_EQ(countsOf(stack()), s.counts);
        EXPECT_EQ(statusOf(stack(), clip()), s.clipStatus);
    }
    EXPECT_EQ(clip().region == nullptr, false);
    EXPECT_EQ(VORAClosePage(h()), 0);
}

// A clip that fails gives its new area back and keeps the clip; with no
// free area the clip is refused and the path kept.
TEST_F(ClipPage, AFailedOrRefusedClipLeavesThePoolAsItWas)
{
    ASSERT_EQ(clipTo(10, 10, 60, 60, 1), 0);
    const Counts counts = countsOf(stack());
    // Round n lets the nth allocation fail, and the loop ends with the first round in which
    // nothing was left to fail. The pool must show the same counts after every round, whether the
    // clip failed or not.
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        const render::GClip before = clip();
        render_standin::failAllocation(n);
        const uint16_t r = clipTo(20, 5, 30, 80, 1);
        // The flag is read before the failure is disarmed, and it is disarmed before the clip that
        // restores the starting state, which must succeed.
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        // A failed clip must leave both region and storage as they were. After a clip that worked,
        // only replacing brings back the first rectangle, since intersecting could not widen the
        // narrower clip again.
        if (r != 0) {
            EXPECT_EQ(r, kNoMemory);
            EXPECT_EQ(clip().region, before.region);
            EXPECT_EQ(clip().storage, before.storage);
        } else {
            // Back to the first clip for the next round.
            ASSERT_EQ(clipTo(10, 10, 60, 60, 0), 0);
        }
        EXPECT_EQ(countsOf(stack()), counts);
        if (!failed) {
            // The last round had no failure, so n - 1 allocations were hit; more than 2 means that
            // at least two different failures were tried.
            EXPECT_GT(n, 2u);
            break;
        }
    }
    // Copied afresh, since the last round replaced the clip and with it the storage.
    const render::GClip before = clip();

    // Every other area held by saved clips (as a deep stack would).
    for (render::_CEdgeArea* area : stack()->edgeStore->areas) {
        if (area->status == render::VORA_EdgeFree) {
            area->status = render::VORA_EdgePushed;
        }
    }
    ASSERT_EQ(VORARectPath(20, 20, 10, 10, h()), 0);
    // Even an intersection that would let go of the current area needs a free one for its result
    // first, so it is refused here.
    EXPECT_EQ(VORAClip(0, 1, h()), kBadArgument);
    EXPECT_NE(job.state()->path.first, nullptr);
    EXPECT_EQ(clip().storage, before.storage);
    // No clip was pushed in this test, so every pushed area is one marked above and can be freed
    // again before the page closes.
    for (render::_CEdgeArea* area : stack()->edgeStore->areas) {
        if (area->status == render::VORA_EdgePushed) {
            area->status = render::VORA_EdgeFree;
        }
    }
    EXPECT_EQ(VORAClosePage(h()), 0);
}

}  // namespace

namespace {

// Shapes over the whole page reach its first and last column and row
// under every turn of the page, whatever clips them.
TEST(Hb2DefaultClip, ShapesReachEveryEdgeOfThePage)
{
    using hb2test::CapturedJob;
    using hb2test::kSide;
    // The four quarter turns, each with the translation that brings the page back onto itself. The
    // second maps x, y to kSide - 1 - y, x, so row 0 lands in the last column.
    const vora::VORAMatrix turns[] = {{1, 0, 0, 1, 0, 0},
                                      {0, 1, -1, 0, kSide - 1, 0},
                                      {-1, 0, 0, -1, kSide - 1, kSide - 1},
                                      {0, -1, 1, 0, 0, kSide - 1}};
    enum class Clip { kPage, kCleared, kReplacedWithAHole, kIntersectedWithAHole };
    for (const bool pgi : {false, true}) {
        for (const vora::VORAMatrix& turn : turns) {
            for (const Clip c : {Clip::kPage, Clip::kCleared, Clip::kReplacedWithAHole, Clip::kIntersectedWithAHole}) {
                for (const bool triangle : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "turn " << turn.a << " " << turn.b << ", clip " << static_cast<int>(c)
                                 << (triangle ? ", triangle" : "") << (pgi ? ", PGI" : ""));
                    CapturedJob page(pgi);
                    page.job.info.ImgDataOut = tessahb2_test::capture;
                    ASSERT_NE(page.job.init(), 0u);
                    const uint64_t h = page.job.handle;
                    vora::VORAMatrix m = turn;
                    ASSERT_EQ(VORANewPage(0, h), 0);
                    ASSERT_EQ(VORASetMatrix(&m, h), 0);
                    ASSERT_EQ(VORASetLogicalFunc(hb2test::kCallerCopy, h), 0);
                    if (c == Clip::kCleared) {
                        ASSERT_EQ(VORAClearClip(h), 0);
                    } else if (c != Clip::kPage) {
                        // The page less a hole in its middle, even-odd.
                        ASSERT_EQ(VORARectPath(-50, -50, 200, 200, h), 0);
                        ASSERT_EQ(VORARectPath(40, 40, 20, 20, h), 0);
                        ASSERT_EQ(VORAClip(0, c == Clip::kReplacedWithAHole ? 0 : 1, h), 0);
                        // Proves that the hole made the clip a true region, so the fill does not
                        // run through a plain rectangle clip.
                        ASSERT_EQ(page.job.state()->clip.isRect, 0);
                    }
                    if (triangle) {
                        // With the starting point this triangle spans x from -250 to 350 at y = 0
                        // and from -200 to 300 at y = 100, so its slanted sides stay outside the
                        // page there.
                        std::vector<vora::VORAPoint> rest = {{400, -100}, {50, 600}};
                        ASSERT_EQ(VORAMoveTo(-300, -100, h), 0);
                        ASSERT_EQ(VORALinesTo(rest.data(), 2, h), 0);
                    } else {
                        ASSERT_EQ(VORARectPath(-20, -20, 300, 300, h), 0);
                    }
                    ASSERT_EQ(VORAFill(1, h), 0);
                    const hb2test::Levels ours = page.closeLevels();
                    // A fully black dot reads as level 3 in PGI and as level 1 otherwise.
                    const int full = pgi ? 3 : 1;
                    std::string lost;
                    for (int32_t i = 0; i < kSide; ++i) {
                        for (const auto& [x, y] :
                             {std::pair{i, 0}, std::pair{i, kSide - 1}, std::pair{0, i}, std::pair{kSide - 1, i}}) {
                            // The hole lies inside the page, so the border must be full under
                            // every clip. Missing dots are gathered by coordinate, and one failure
                            // then shows them all; a corner can be listed twice.
                            if (ours[y][x] != full) {
                                lost += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
                            }
                        }
                    }
                    EXPECT_EQ(lost, "");
                }
            }
        }
    }
}

}  // namespace
