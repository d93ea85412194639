// Fills through TessaPC2 read back from its stream: seeded star-shaped and
// nested polygons, both fill rules, two pixel rules, the announced page
// modes and several band heights, the stream's fill records replayed and
// compared with the reference rasteriser.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/vora_entries.h"
#include "render_standin/reference_raster.h"
#include "test_support/pcode_capture.h"
#include "test_support/pcode_replay.h"

namespace {

using render_standin::reference::PixelSet;
using Points = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t kSide = 96;

// Star-shaped around the page's centre, in 1/16 pixel: vertices by rising
// angle never cross.
Points star(std::mt19937& rng, int32_t n, int32_t radius, bool reverse)
{
    const int32_t c = kSide * 8;
    Points pts;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * (i + static_cast<double>(rng() % 80) / 100.0) / n;
        const double d = radius * (0.3 + static_cast<double>(rng() % 70) / 100.0);
        pts.emplace_back(c + static_cast<int32_t>(d * std::cos(a)), c + static_cast<int32_t>(d * std::sin(a)));
    }
    if (reverse) {
        std::reverse(pts.begin(), pts.end());
    }
    return pts;
}

// The shape filled on a page of the mode and band height under the pixel
// rule (0 the unit matrix, 2 the half turn), as the stream's fill records
// paint it. Page mode 8 draws in one window over the whole page.
PixelSet filled(const std::vector<Points>& shape, uint16_t mode, int32_t bandHeight, int32_t rule, int32_t fillRule)
{
    test_support::PcodeCapture capture;
    vora::JobInfo job{};
    job.ImgDataOut = test_support::PcodeCapture::callback;
    job.lParam = capture.user();
    vora::PageInfo page{kSide - 1, kSide - 1, bandHeight};
    const uint64_t h = VORAInit(&job, &page);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(mode), h), 0);
    if (mode == 8) {
        // A window mode draws only inside its window: one over the page.
        EXPECT_EQ(VORANextBand(static_cast<int16_t>((kSide + bandHeight - 1) / bandHeight), h), 0);
    }
    vora::VORAMatrix m = rule == 0 ? vora::VORAMatrix{1, 0, 0, 1, 0, 0} : vora::VORAMatrix{-1, 0, 0, -1, kSide, kSide};
    EXPECT_EQ(VORASetMatrix(&m, h), 0);
    EXPECT_EQ(VORASetScale(1.0F / 16.0F, h), 0);
    vora::VORAColor ink{10, 20, 30, 0};
    EXPECT_EQ(VORASetColor(&ink, 0, h), 0);
    EXPECT_EQ(VORASetLogicalFunc(0xF0, h), 0);
    for (const Points& pts : shape) {
        EXPECT_EQ(VORAMoveTo(pts[0].first, pts[0].second, h), 0);
        std::vector<vora::VORAPoint> rest;
        for (size_t i = 1; i < pts.size(); ++i) {
            rest.push_back(vora::VORAPoint{pts[i].first, pts[i].second});
        }
        EXPECT_EQ(VORALinesTo(rest.data(), static_cast<uint32_t>(rest.size()), h), 0);
        EXPECT_EQ(VORAClosePath(h), 0);
    }
    EXPECT_EQ(VORAFill(static_cast<uint16_t>(fillRule), h), 0);
    EXPECT_EQ(VORAClosePage(h), 0);
    EXPECT_EQ(VORAEnd(h), 0);
    return test_support::replayFills(test_support::replayRecords(capture, mode), kSide, kSide, bandHeight);
}

// The reference: the shape's pixels within the page's, both under the rule.
PixelSet reference(const std::vector<Points>& shape, int32_t rule, int32_t fillRule)
{
    std::vector<render_standin::reference::RasterEdge> edges;
    for (const Points& pts : shape) {
        std::vector<int64_t> xy;
        for (const auto& [x, y] : pts) {
            xy.push_back(rule == 0 ? x : kSide * 16 - x);
            xy.push_back(rule == 0 ? y : kSide * 16 - y);
        }
        const auto more = render_standin::reference::polygon(xy);
        edges.insert(edges.end(), more.begin(), more.end());
    }
    const std::vector<int64_t> page{0, 0, kSide * 16, 0, kSide * 16, kSide * 16, 0, kSide * 16};
    return render_standin::reference::intersect(
        render_standin::reference::rasterise(edges, rule, fillRule, kSide, kSide),
        render_standin::reference::rasterise(render_standin::reference::polygon(page), rule, 0, kSide, kSide));
}

TEST(FillReplay, SeededPolygonsReplayedFromTheStreamEqualTheReferenceRasteriser)
{
    std::mt19937 rng(27104);
    std::vector<std::vector<Points>> shapes;
    for (int k = 0; k < 4; ++k) {
        shapes.push_back(
            {star(rng, 3 + static_cast<int32_t>(rng() % 8), 200 + static_cast<int32_t>(rng() % 500), k % 2 == 1)});
    }
    shapes.push_back({star(rng, 7, 700, false), star(rng, 5, 250, true)});
    shapes.push_back({star(rng, 60, 700, false)});
    // Each shape on one page mode and band height, in turn; every stream
    // goes through the checker once.
    const std::pair<uint16_t, int32_t> pages[] = {{0, 7}, {8, 32}, {9, 255}};
    int compared = 0;
    for (size_t s = 0; s < shapes.size(); ++s) {
        const auto [mode, bandHeight] = pages[s % 3];
        for (int32_t rule : {0, 2}) {
            for (int32_t fillRule : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "shape " << s << " mode " << mode << " bands of " << bandHeight
                                                << " rule " << rule << " fill " << fillRule);
                const PixelSet expected = reference(shapes[s], rule, fillRule);
                ASSERT_GT(expected.count(), 0);
                EXPECT_TRUE(filled(shapes[s], mode, bandHeight, rule, fillRule) == expected);
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 24);
}

}  // namespace
