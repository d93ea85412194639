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

// A square page of side pixels in bands of bandHeight rows, its page mode.
struct Page {
    int32_t side;
    uint16_t mode;
    int32_t bandHeight;
};

// The shape filled on the page under the matrix (its points in 1/16 pixel,
// its translation in pixels), as the stream's fill records paint it; stray
// counts what they name outside the page or their band. Page mode 8 draws
// in one window over the whole page.
PixelSet filledUnder(const std::vector<Points>& shape, const Page& p, vora::VORAMatrix m, int32_t fillRule,
                     int64_t* stray = nullptr)
{
    test_support::PcodeCapture capture;
    vora::JobInfo job{};
    job.ImgDataOut = test_support::PcodeCapture::callback;
    job.lParam = capture.user();
    vora::PageInfo page{p.side - 1, p.side - 1, p.bandHeight};
    const uint64_t h = VORAInit(&job, &page);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(p.mode), h), 0);
    if (p.mode == 8) {
        // A window mode draws only inside its window: one over the page.
        EXPECT_EQ(VORANextBand(static_cast<int16_t>((p.side + p.bandHeight - 1) / p.bandHeight), h), 0);
    }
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
    return test_support::replayFills(test_support::replayRecords(capture, p.mode), p.side, p.side, p.bandHeight, stray);
}

// The same on a kSide page under pixel rule 0 (the unit matrix) or 2 (the
// half turn).
PixelSet filled(const std::vector<Points>& shape, uint16_t mode, int32_t bandHeight, int32_t rule, int32_t fillRule)
{
    const vora::VORAMatrix m =
        rule == 0 ? vora::VORAMatrix{1, 0, 0, 1, 0, 0} : vora::VORAMatrix{-1, 0, 0, -1, kSide, kSide};
    return filledUnder(shape, Page{kSide, mode, bandHeight}, m, fillRule);
}

// The reference: the shape's pixels within the page's, both under the rule
// (0 the unit matrix, 2 the half turn about the page's centre).
PixelSet reference(const std::vector<Points>& shape, int32_t rule, int32_t fillRule, int32_t side = kSide)
{
    std::vector<render_standin::reference::RasterEdge> edges;
    for (const Points& pts : shape) {
        std::vector<int64_t> xy;
        for (const auto& [x, y] : pts) {
            xy.push_back(rule == 0 ? x : side * 16 - x);
            xy.push_back(rule == 0 ? y : side * 16 - y);
        }
        const auto more = render_standin::reference::polygon(xy);
        edges.insert(edges.end(), more.begin(), more.end());
    }
    const std::vector<int64_t> page{0, 0, side * 16, 0, side * 16, side * 16, 0, side * 16};
    return render_standin::reference::intersect(
        render_standin::reference::rasterise(edges, rule, fillRule, side, side),
        render_standin::reference::rasterise(render_standin::reference::polygon(page), rule, 0, side, side));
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

// A square exactly over the page names no pixel past it, in column or row
// 64, nor past its band, whatever the pixel rule: the unit matrix (0), the
// quarter turns (1, 3), the half turn (2) and a scaled matrix (none, -1),
// each on whole-page, window and band-height pages. Under rules 1 to 3 the
// square's pixels are those of the page itself under the rule (its first
// column or row falls outside them); under no rule the fill paints nothing.
TEST(FillReplay, ASquareOverTheWholePageStaysOnThePageUnderEveryPixelRule)
{
    constexpr int32_t kPage = 64;
    struct Case {
        int32_t rule;
        vora::VORAMatrix m;
        int32_t side;  // the square's side in 1/16 pixel before the matrix
    };
    const Case cases[] = {
        {0, {1, 0, 0, 1, 0, 0}, 16 * kPage},           {1, {0, 1, -1, 0, kPage, 0}, 16 * kPage},
        {2, {-1, 0, 0, -1, kPage, kPage}, 16 * kPage}, {3, {0, -1, 1, 0, 0, kPage}, 16 * kPage},
        {-1, {2, 0, 0, 2, 0, 0}, 8 * kPage},
    };
    const Page pages[] = {{kPage, 0, 64}, {kPage, 0, 7}, {kPage, 8, 32}, {kPage, 9, 255}};
    for (const Case& c : cases) {
        const std::vector<Points> square{{{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}}};
        for (const Page& p : pages) {
            SCOPED_TRACE(testing::Message() << "rule " << c.rule << " mode " << p.mode << " bands of " << p.bandHeight);
            int64_t stray = 0;
            const PixelSet painted = filledUnder(square, p, c.m, 0, &stray);
            EXPECT_EQ(stray, 0);
            if (c.rule == -1) {
                EXPECT_EQ(painted.count(), 0);
            } else {
                // The square as the reference sees it: turned back onto the page's own axes.
                const std::vector<Points> onPage{{{0, 0}, {16 * kPage, 0}, {16 * kPage, 16 * kPage}, {0, 16 * kPage}}};
                EXPECT_TRUE(painted == reference(onPage, c.rule, 0, kPage));
            }
        }
    }
}

}  // namespace
