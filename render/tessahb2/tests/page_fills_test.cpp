// TessaHB2's trapezoid output: the rows and columns of the pixel rules, the
// choice of fill, the first failure kept, the clip region's order, and
// random trapezoids against the reference rasteriser.

#include "render/tessahb2/page_fills.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "render/geometry/edges.h"
#include "render/geometry/trapezoids.h"
#include "render_standin/reference_raster.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render::tessahb2;
using render::edge;
using render::trapezoid;
namespace reference = render_standin::reference;

// One emitter call with both ends inclusive: columns x0 to x1, rows y0 to y1. The block flag tells
// the two emitters apart, and the defaulted comparison lets whole lists be checked at once.
struct Call {
    int32_t x0, x1, y0, y1;
    bool block;
    bool operator==(const Call&) const = default;
};

// A page whose emitters record their calls and answer from a script.
struct Page {
    // Declared before dev because the device keeps a pointer to it; members go in reverse order,
    // so the job is still there when the device is disposed.
    gglobal job{nullptr, 64, 64, 64, 1, 0, 0, nullptr, nullptr};
    struct Free {
        void operator()(device* dev) const { GDDisposeGDevice(dev); }
    };
    std::unique_ptr<device, Free> dev{GDNewGDevice(&job)};
    std::vector<Call> calls;
    std::vector<uint16_t> answers;  // per call, 0 past the end

    explicit Page(int32_t rule)
    {
        dev->gdiRule = rule;
        // The emitters are plain function pointers and cannot capture this, so the page travels in
        // the device's pcodeGlobal field and is cast back inside them.
        dev->pcodeGlobal = reinterpret_cast<PcodeGlobal*>(this);  // the emitters' way back
        dev->rasterEmitter = [](int32_t x0, int32_t x1, int32_t y, device* d) {
            return reinterpret_cast<Page*>(d->pcodeGlobal)->note({x0, x1, y, y, false});
        };
        dev->blockEmitter = [](int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* d) {
            return reinterpret_cast<Page*>(d->pcodeGlobal)->note({x0, x1, y0, y1, true});
        };
    }
    // This body runs before dev is destroyed, so the disposal finds null there and not a Page
    // posing as a PcodeGlobal.
    ~Page() { dev->pcodeGlobal = nullptr; }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    uint16_t note(const Call& c)
    {
        calls.push_back(c);
        // The call is already recorded, so the first one has size 1 and takes answers[0]; with no
        // script every call succeeds.
        return calls.size() <= answers.size() ? answers[calls.size() - 1] : 0;
    }
};

// A trapezoid in 1/16 dot over two edges it owns.
struct Trap {
    edge left{};
    edge right{};
    trapezoid t{};
    // The x values come in pairs per side, top then bottom. t points at this object's own edges,
    // so a Trap must stay where it was built while t is in use.
    Trap(int32_t top, int32_t bottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, int32_t rule)
    {
        render::dSetEdgeMember4(xlt, top, xlb, bottom, &left, rule);
        render::dSetEdgeMember4(xrt, top, xrb, bottom, &right, rule);
        t = {nullptr, top, bottom, xlt, xlb, xrt, xrb, &left, &right};
    }
};

TEST(Hb2Fills, VerticalSidesGiveOneBlockCallPlacedByTheRule)
{
    // Sides at 160 and 320 are exactly 10 and 20 dots. Rules 0 and 3 own the column right of the
    // left side, 10 to 19; rules 1 and 2 shift both ends by one, 11 to 20.
    const Call want[] = {{10, 19, 0, 5, true}, {11, 20, 0, 5, true}, {11, 20, 0, 5, true}, {10, 19, 0, 5, true}};
    for (int32_t rule = 0; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        Page page(rule);
        Trap trap(0, 96, 160, 160, 320, 320, rule);
        // GDIFill is handed its rows, so 0 to 5 comes back unchanged under each rule and only the
        // columns move.
        EXPECT_EQ(GDIFill(&trap.t, 0, 5, page.dev.get()), 0);
        ASSERT_EQ(page.calls.size(), 1u);
        EXPECT_EQ(page.calls[0], want[rule]);
    }
}

TEST(Hb2Fills, TheRuleDecidesTheRowsOfATrapezoid)
{
    struct Case {
        int32_t rule, first, last;
    };
    // Top 32 and bottom 64 are 2 and 4 dots: two rows either way, starting at row 2 when the top
    // boundary belongs to the trapezoid and at row 3 when the bottom one does. Rule -1 acts like 2
    // and 3 here.
    for (const Case& c : {Case{0, 2, 3}, Case{1, 2, 3}, Case{2, 3, 4}, Case{3, 3, 4}, Case{-1, 3, 4}}) {
        SCOPED_TRACE(c.rule);
        for (int32_t fill : {0, 1}) {
            Page page(c.rule);
            Trap trap(32, 64, 0, 0, 160, 160, c.rule);
            EXPECT_EQ(dOutputTrapezoid(&trap.t, fill, page.dev.get()), 0);
            ASSERT_EQ(page.calls.size(), 1u);
            EXPECT_EQ(page.calls[0].y0, c.first);
            EXPECT_EQ(page.calls[0].y1, c.last);
        }
    }
    Page page(0);
    Trap trap(32, 64, 0, 0, 160, 160, 0);
    // Fill values -1 and 3 paint nothing, yet answer 0 and not an error.
    EXPECT_EQ(dOutputTrapezoid(&trap.t, -1, page.dev.get()), 0);
    EXPECT_EQ(dOutputTrapezoid(&trap.t, 3, page.dev.get()), 0);
    EXPECT_TRUE(page.calls.empty());
}

TEST(Hb2Fills, ANarrowRowIsSkippedAndTheNextPainted)
{
    Page page(0);
    // Left side vertical at 2 dots, right side from 2 to 6 dots over 4 rows.
    Trap trap(0, 64, 32, 32, 32, 96, 0);
    EXPECT_EQ(dOutputTrapezoid(&trap.t, 0, page.dev.get()), 0);
    // The right side moves one dot per row. At row 0 both sides stand at 32, so no column lies
    // between them and no call is made; at row 1 the right side is at 48, which leaves column 2
    // alone.
    const std::vector<Call> want = {{2, 2, 1, 1, false}, {2, 3, 2, 2, false}, {2, 4, 3, 3, false}};
    EXPECT_EQ(page.calls, want);
}

TEST(Hb2Fills, EveryRowIsTriedAndTheFirstFailureAnswered)
{
    Page page(0);
    // Five rows of slanted sides give five calls. The second fails with 0xFF01, the fourth with
    // another code that must not replace it, and the fifth, past the script, succeeds.
    page.answers = {0, 0xFF01, 0, 0x00FF};
    Trap trap(0, 80, 0, 16, 160, 170, 0);
    EXPECT_EQ(dOutputTrapezoid(&trap.t, 0, page.dev.get()), 0xFF01);
    EXPECT_EQ(page.calls.size(), 5u);
}

TEST(Hb2Fills, AClipRegionIsKeptInOrderOfTopThenBottom)
{
    Page page(0);
    device* dev = page.dev.get();
    struct Piece {
        int32_t top, bottom, tag;
    };
    // The second starts higher; two share a top and are ordered by bottom;
    // one equal to another goes before it.
    const Piece pieces[] = {{32, 64, 1}, {16, 48, 2}, {32, 48, 3}, {32, 48, 4}};
    for (const Piece& p : pieces) {
        // The tag is stored as the left side's x, tag * 16, so that the order can be read back
        // from the list.
        Trap trap(p.top, p.bottom, p.tag * 16, p.tag * 16, 320, 320, 0);
        ASSERT_EQ(dOutputTrapezoid(&trap.t, GDFillClip, dev), 0);
    }
    EXPECT_TRUE(page.calls.empty());
    render::GDBox box{};
    // Taking the list hands it to the test together with its bounding box, so it has to be
    // released with dUnlinkTrapezList below.
    trapezoid* region = render::dTakeTrapezList(&dev->regionList, &box);
    std::vector<int32_t> order;
    for (const trapezoid* t = region; t != nullptr; t = t->next) {
        order.push_back(t->xLeftTop / 16);
    }
    render::dUnlinkTrapezList(region);
    // Tag 2 has the smallest top, 16. Tags 3 and 4 are equal, so the later one leads, and tag 1
    // with the same top but bottom 64 comes last.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 3, 1}));
    EXPECT_EQ(box.ymin, 16);
    EXPECT_EQ(box.ymax, 64);
    EXPECT_EQ(box.xmin, 16);
    EXPECT_EQ(box.xmax, 320);

    // The next allocation fails; the region was taken above, so a null first afterwards shows that
    // the failed piece was not linked in. The count goes back to 0 so that later tests allocate
    // normally.
    render_standin::failAllocation(1);
    Trap trap(0, 16, 0, 0, 16, 16, 0);
    EXPECT_EQ(dOutputTrapezoid(&trap.t, GDFillClip, dev), render::kMemFull);
    render_standin::failAllocation(0);
    EXPECT_EQ(dev->regionList.first, nullptr);
}

// Random trapezoids on a 64 x 64 page, every rule, against the oracle.
TEST(Hb2Fills, RandomTrapezoidsCoverTheOraclesPixels)
{
    std::mt19937 random(97);
    std::uniform_int_distribution<int32_t> xs(0, 64 * 16);
    std::uniform_int_distribution<int32_t> ys(0, 64 * 16);
    for (int i = 0; i < 400; ++i) {
        // Runs through -1 to 3. As 5 and 7 share no factor, the vertical sides made below meet all
        // five rules too.
        const int32_t rule = i % 5 - 1;
        int32_t top = ys(random);
        int32_t bottom = ys(random);
        if (top > bottom) {
            std::swap(top, bottom);
        }
        int32_t xlt = xs(random), xrt = xs(random), xlb = xs(random), xrb = xs(random);
        if (i % 7 == 0) {
            // Set before the ends are sorted, so the vertical side may become the right one, or be
            // lost when the other side's ends lie on opposite sides of it.
            xlb = xlt;  // a vertical side now and then
        }
        // Top and bottom ends are sorted separately, which keeps the left side from crossing the
        // right one.
        if (xlt > xrt) {
            std::swap(xlt, xrt);
        }
        if (xlb > xrb) {
            std::swap(xlb, xrb);
        }
        SCOPED_TRACE(testing::Message() << "rule " << rule << " y " << top << ".." << bottom << " x " << xlt << ","
                                        << xlb << " " << xrt << "," << xrb);
        Page page(rule);
        Trap trap(top, bottom, xlt, xlb, xrt, xrb, rule);
        ASSERT_EQ(dOutputTrapezoid(&trap.t, 0, page.dev.get()), 0);
        reference::PixelSet got(64, 64);
        for (const Call& c : page.calls) {
            for (int32_t y = c.y0; y <= c.y1; ++y) {
                for (int32_t x = c.x0; x <= c.x1; ++x) {
                    // Checked before the write, because a column of 64 would otherwise land in the
                    // next row.
                    ASSERT_TRUE(x >= 0 && x < 64 && y >= 0 && y < 64);
                    got.bits[static_cast<size_t>(y) * 64 + x] = 1;
                }
            }
        }
        // Corners in order round the outline, so the polygon does not cross itself. Only coverage
        // is compared: how the rows are split into calls does not matter.
        const int64_t xy[] = {xlt, top, xrt, top, xrb, bottom, xlb, bottom};
        const auto edges = reference::polygon(xy);
        EXPECT_EQ(got, reference::rasterise(edges, rule, reference::kEvenOdd, 64, 64));
    }
}

}  // namespace
