// TessaHB2's curve flattening: where it splits and where it stops.

#include "render/tessahb2/page_outline.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "render/tessahb2/page_edges.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render::tessahb2;
using render::GDPoint;

int edgeCount(const device* dev)
{
    int n = 0;
    for (const render::edge* e = dev->edges.first; e != nullptr; e = e->next) {
        ++n;
    }
    return n;
}

// A symmetric arch over 64 dots whose midpoint stands bulge / 65536 dots
// above its chord's midpoint, as the halving computes it.
struct Arch {
    GDPoint p0{0, 0};
    GDPoint p1;
    GDPoint p2;
    GDPoint p3{0x400000, 0};
    explicit Arch(int32_t controlY) : p1{0x200000, controlY}, p2{0x200000, controlY} {}
};

TEST(Hb2Outline, ACurveIsSplitAtLevelZeroAndStopsWithinOneDotOfItsChord)
{
    struct Case {
        int32_t controlY;  // 87382 puts the midpoint exactly 0x10000 off
        int16_t level;
        bool split;
    };
    const Case cases[] = {{87382, 1, false}, {87384, 1, true}, {87382, 0, true}, {0, 0, true}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.controlY << " level " << c.level);
        tessahb2_test::MarkPage page(0);
        const Arch a(c.controlY);
        ASSERT_EQ(FixedBezier3Fill(a.p0, a.p1, a.p2, a.p3, c.level, 0x10000, page.dev.get()), render::kOK);
        if (c.split) {
            EXPECT_GE(edgeCount(page.dev.get()), 2);
        } else {
            EXPECT_EQ(edgeCount(page.dev.get()), 1);
        }
    }
}

TEST(Hb2Outline, AHugeCurveEndsInBoundedEdgesAndAFailingAppendEndsIt)
{
    tessahb2_test::MarkPage page(0);
    // Each halving quarters the midpoint's distance: 2^31 is flat within a
    // dot after sixteen levels.
    const Arch a(INT32_MAX);
    ASSERT_EQ(FixedBezier3Fill(a.p0, a.p1, a.p2, a.p3, 0, 0x10000, page.dev.get()), render::kOK);
    const int edges = edgeCount(page.dev.get());
    EXPECT_GT(edges, 2);
    EXPECT_LE(edges, 1 << 16);
    GDDisposeEdge(page.dev.get());
    render_standin::failAllocation(3);
    EXPECT_EQ(FixedBezier3Fill(a.p0, a.p1, a.p2, a.p3, 0, 0x10000, page.dev.get()), render::kMemFull);
    EXPECT_TRUE(render_standin::allocationFailed());
    render_standin::failAllocation(0);
}

}  // namespace
