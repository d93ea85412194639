// The device's colour bookkeeping, blend raster operations and screened
// pattern images, against a recording state cache.
#include <gtest/gtest.h>

#include <vector>

#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/c_status.h"
#include "filter/pagelang/testing/memory_writer.h"

using filter::clip::DeviceGState;

namespace {

class RecordingCache : public CStatus {
public:
    explicit RecordingCache(filter::job::GlobalVPParams& params) : CStatus(params, 0) {}
    void WriteFunction(GfxState*, long, long, long rop) override { rops.push_back(rop); }
    uint8_t GetBit(unsigned char level, long x, long y) override
    {
        return static_cast<uint8_t>(level ^ static_cast<unsigned char>(x * 7 + y * 13));
    }
    std::vector<long> rops;
};

}  // namespace

TEST(DeviceColour, BlendModesChooseTheirRasterOperations)
{
    auto params = filter::job::testing::makeOfflineJob();
    filter::pagelang::testing::MemoryWriter writer(params.get());
    Clip clip;
    DeviceGState device(&writer, &clip, false, 100, 100);
    RecordingCache cache(*params);
    device.setStateCache(&cache);
    device.setJobParams(params.get());
    GfxState state(72, 72, 0, 0, 100, 100, 0, 1);
    const GfxBlendMode modes[] = {gfxBlendNormal, gfxBlendMultiply, gfxBlendDarken, gfxBlendLighten, gfxBlendScreen};
    for (GfxBlendMode mode : modes) {
        state.setBlendMode(mode);
        device.blendWriteFunction(&state, 1, 2, 0xCC);
    }
    EXPECT_EQ(cache.rops, (std::vector<long>{0xCC, 0xA0, 0x88, 0xEE, 0xCC}));
    EXPECT_FALSE(device.IsSupportMonoGrayMode());
}

TEST(DeviceColour, ScreensRewriteOnlyPatternKindOne)
{
    auto params = filter::job::testing::makeOfflineJob();
    filter::pagelang::testing::MemoryWriter writer(params.get());
    Clip clip;
    DeviceGState device(&writer, &clip, false, 100, 100);
    RecordingCache cache(*params);
    device.setStateCache(&cache);
    device.setJobParams(params.get());
    std::vector<uint8_t> pixels = {10, 20, 30, 40, 50, 60};
    std::vector<uint8_t> before = pixels;
    device.putScreenPattern(2, 3, 2, 1.0, pixels.data(), 0, 0);
    EXPECT_EQ(pixels, before);
    ASSERT_FALSE(params->isPDEcolor());
    device.putScreenPattern(1, 3, 2, 2.0, pixels.data(), 5, 9);
    for (uint32_t j = 0; j < 2; ++j)
        for (uint32_t i = 0; i < 3; ++i) {
            auto level = static_cast<unsigned char>((before[j * 3 + i] * 2) & 0xFF);
            EXPECT_EQ(pixels[j * 3 + i], cache.GetBit(level, 5 + i, 9 + j));
        }
}

TEST(DeviceColour, ProcessColoursSetTheirBits)
{
    filter::pagelang::testing::MemoryWriter writer;
    Clip clip;
    DeviceGState device(&writer, &clip, true, 100, 100);
    device.addProcessColor(0.5, 0, 0, 0);
    device.addProcessColor(0, 0, 0.1, 0);
    EXPECT_EQ(device.processColors, 5);
    device.addProcessColor(0, 1, 0, 1);
    EXPECT_EQ(device.processColors, 15);
}
