// The interpolation against an independent peer: lcms2 evaluates the same
// LUT in floating point as a curve stage (level to grid position, from the
// same weights) followed by a CLUT stage with the same nodes.

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <memory>
#include <random>

#include "cm_functions.h"
#include "transform_handles.h"

namespace colour_test {
namespace {

struct PipelineFree {
    void operator()(cmsPipeline* p) const { cmsPipelineFree(p); }
};
struct CurveFree {
    void operator()(cmsToneCurve* c) const { cmsFreeToneCurve(c); }
};

// Position of a level on the grid, as a fraction of the whole axis: the
// cell plus its 16.16 weight, over n − 1 cells.
float gridPosition(int n, int level)
{
    const int width = n == 9 ? 32 : 16;
    const int cell = level / width;
    const double weight =
        level < width ? std::floor(level * 65536.0 / (width - 1)) : (level % width + 1) * (65536 / width);
    return static_cast<float>((cell + weight / 65536.0) / (n - 1));
}

std::unique_ptr<cmsPipeline, PipelineFree> peerPipeline(const colour::LutRecord& lut)
{
    const int n = lut.gridSize;
    std::vector<float> positions(256);
    for (int v = 0; v < 256; ++v) {
        positions[static_cast<std::size_t>(v)] = gridPosition(n, v);
    }
    std::unique_ptr<cmsToneCurve, CurveFree> curve(cmsBuildTabulatedToneCurveFloat(nullptr, 256, positions.data()));
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    // Nodes with the four outputs side by side, red the slowest input.
    const std::size_t n3 = static_cast<std::size_t>(n) * n * n;
    std::vector<float> table(n3 * 4);
    for (std::size_t node = 0; node < n3; ++node) {
        for (std::size_t p = 0; p < 4; ++p) {
            table[node * 4 + p] = lut.nodes[p * n3 + node] / 255.0f;
        }
    }
    std::unique_ptr<cmsPipeline, PipelineFree> pipeline(cmsPipelineAlloc(nullptr, 3, 4));
    cmsPipelineInsertStage(pipeline.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    cmsPipelineInsertStage(pipeline.get(), cmsAT_END,
                           cmsStageAllocCLutFloat(nullptr, static_cast<cmsUInt32Number>(n), 3, 4, table.data()));
    return pipeline;
}

TEST(ColourPeer, InterpolationAgreesWithLcms2WithinOneLevel)
{
    std::mt19937 rng(0x1C5);
    std::vector<std::unique_ptr<OpenHandle>> handles;
    handles.push_back(std::make_unique<OpenHandle>(sampleColourBlock(179)));
    handles.push_back(randomHandle(rng, 9, 0, HandleKind::kPlain));
    handles.push_back(randomHandle(rng, 17, 0, HandleKind::kPlain));
    for (const auto& h : handles) {
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->result(), kCMNoErr);
        ASSERT_EQ(CMSettingEnable___(h->get()), kCMNoErr);
        SCOPED_TRACE(testing::Message() << "grid " << int{h->get()->lut.gridSize});
        const auto pipeline = peerPipeline(h->get()->lut);
        ASSERT_NE(pipeline, nullptr);
        int worst = 0;
        long exact = 0;
        constexpr long kPixels = 1 << 20;
        for (long i = 0; i < kPixels; ++i) {
            const uint32_t word = static_cast<uint32_t>(rng()) & 0xFFFFFF;
            uint8_t ours[4];
            ASSERT_EQ(CMTransformRGBtoCMYK___(h->get(), word, &ours[0], &ours[1], &ours[2], &ours[3], nullptr),
                      kCMNoErr);
            const float in[3] = {(word & 0xFF) / 255.0f, ((word >> 8) & 0xFF) / 255.0f, (word >> 16) / 255.0f};
            float peer[4];
            cmsPipelineEvalFloat(in, peer, pipeline.get());
            bool same = true;
            for (int p = 0; p < 4; ++p) {
                const float level = peer[p] * 255.0f;
                worst = std::max(worst, std::abs(ours[p] - static_cast<int>(std::lround(level))));
                // Ours truncates its 16.16 sum: the peer's level truncated,
                // less a hair of float error, is the same number.
                same = same && ours[p] == static_cast<int>(level + 1e-3f);
            }
            exact += same ? 1 : 0;
        }
        EXPECT_LE(worst, 1);
        EXPECT_GT(exact, kPixels * 95 / 100);
        RecordProperty("exact_permille", static_cast<int>(exact * 1000 / kPixels));
    }
}

}  // namespace
}  // namespace colour_test
