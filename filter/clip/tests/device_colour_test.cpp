// The device's colour bookkeeping, blend raster operations and screened
// pattern images, against a recording state cache.
#include <gtest/gtest.h>

#include <vector>

#include "filter/clip/device_gstate.h"
#include "filter/core/gstring.h"
#include "filter/interp/function.h"
#include "filter/interp/gfx_color_space.h"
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
        // The result depends on level, column and row, so a swapped or shifted coordinate shows
        // up. Level 20 at (5, 9) gives 20 ^ (35 + 117) = 20 ^ 152 = 140.
        return static_cast<uint8_t>(level ^ static_cast<unsigned char>(x * 7 + y * 13));
    }
    std::vector<long> rops;
};

// A tint transform into CMYK that scales fixed inks by the tint.
class InkTint : public Function {
public:
    InkTint(double c, double m, double y, double k) : inks_{c, m, y, k}
    {
        // The constructor's parameter m hides the inherited member, hence the explicit this. One
        // input, the tint, yields four outputs, one per ink.
        this->m = 1;
        n = 4;
        domain[0][1] = 1;
    }
    Function* copy() override { return new InkTint(inks_[0], inks_[1], inks_[2], inks_[3]); }
    int getType() override { return 2; }
    void transform(double* in, double* out) override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = in[0] * inks_[i];
    }
    int isOk() override { return 1; }

private:
    double inks_[4];
};

GfxSeparationColorSpace* separation(const char* name, double c, double m, double y, double k)
{
    // A null name stays null instead of becoming an empty string, which is what the unnamed case
    // further down relies on.
    return new GfxSeparationColorSpace(name ? new GString(name) : nullptr, new GfxDeviceCMYKColorSpace(),
                                       new InkTint(c, m, y, k));
}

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
    // One entry per mode in the order of the loop: normal and screen pass the caller's 0xCC
    // through, while multiply, darken and lighten replace it by 0xA0, 0x88 and 0xEE.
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
    // With 2 as the first argument the pixels must come back unchanged, even though a cache is
    // set.
    device.putScreenPattern(2, 3, 2, 1.0, pixels.data(), 0, 0);
    EXPECT_EQ(pixels, before);
    ASSERT_FALSE(params->isPDEcolor());
    device.putScreenPattern(1, 3, 2, 2.0, pixels.data(), 5, 9);
    for (uint32_t j = 0; j < 2; ++j)
        for (uint32_t i = 0; i < 3; ++i) {
            // The fourth argument scales the pixel before the screen is asked: the first one, 10,
            // becomes level 20 and is looked up at (5, 9), the offset given in the call. The
            // result is written back in place.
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
    // Bits add up over calls: cyan sets 1 and yellow 4, giving 5; magenta 2 and black 8 then
    // complete 15. Any amount above zero counts, as the 0.1 of yellow shows.
    EXPECT_EQ(device.processColors, 5);
    device.addProcessColor(0, 1, 0, 1);
    EXPECT_EQ(device.processColors, 15);
}

TEST(DeviceColour, CustomColoursKeepOneEntryPerNameAtFullStrength)
{
    filter::pagelang::testing::MemoryWriter writer;
    Clip clip;
    DeviceGState device(&writer, &clip, false, 100, 100);
    std::unique_ptr<GfxSeparationColorSpace> gold(separation("Gold", 0.0, 0.25, 0.75, 0.125));
    // Same name but other inks: the first entry must win, so the values checked below are those of
    // the first Gold.
    std::unique_ptr<GfxSeparationColorSpace> goldAgain(separation("Gold", 1, 1, 1, 1));
    std::unique_ptr<GfxSeparationColorSpace> teal(separation("Teal", 0.5, 0, 0.25, 0));
    device.addCustomColor(gold.get());
    device.addCustomColor(goldAgain.get());
    ASSERT_NE(device.customColors, nullptr);
    EXPECT_EQ(device.customColors->next, nullptr);
    device.addCustomColor(teal.get());

    // Newest first; each holds the CMYK of its colour at tint 1.0 and its
    // own copy of the name.
    struct Want {
        const char* name;
        double c, m, y, k;
    };
    const Want wants[] = {{"Teal", 0.5, 0, 0.25, 0}, {"Gold", 0.0, 0.25, 0.75, 0.125}};
    const PSOutCustomColor* entry = device.customColors.get();
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->name, nullptr);
        EXPECT_STREQ(entry->name->getCString(), w.name);
        // Comparing pointers, not text, shows that the entry does not share the colour space's
        // string.
        EXPECT_NE(entry->name, gold->getName());
        EXPECT_NEAR(entry->c, w.c, 1e-4);
        EXPECT_NEAR(entry->m, w.m, 1e-4);
        EXPECT_NEAR(entry->y, w.y, 1e-4);
        EXPECT_NEAR(entry->k, w.k, 1e-4);
        entry = entry->next.get();
    }
    EXPECT_EQ(entry, nullptr);

    // A space without a name matches nothing, not even another one.
    std::unique_ptr<GfxSeparationColorSpace> unnamed(separation(nullptr, 0, 0, 0, 1));
    device.addCustomColor(unnamed.get());
    device.addCustomColor(unnamed.get());
    int entries = 0;
    for (const PSOutCustomColor* e = device.customColors.get(); e; e = e->next.get())
        ++entries;
    // Two named entries plus one for each of the two unnamed calls, although both pass the same
    // object.
    EXPECT_EQ(entries, 4);
    EXPECT_EQ(device.customColors->name, nullptr);
    EXPECT_NEAR(device.customColors->k, 1.0, 1e-4);
}
