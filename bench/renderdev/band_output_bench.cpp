// The host-based band callbacks' own work per 64-line RGBX band of a
// 600 dpi A4 page (clearing, quantisation or continuity marks, plane order),
// with the colour module and plane coders as trivial doubles, beside memcpy
// of the same band bytes measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/host_band_coders.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/band_output.h"

namespace {

using namespace filter::renderdev;

// The fake model table and the sample PPD must both carry this number, or the job would not find
// the model set up for it.
constexpr int16_t kModel = 4323;
constexpr uint32_t kPixels = 4960;  // A4 at 600 dpi
// A row is 4960 * 4 = 19840 bytes, and 64 rows make 1269760 bytes. The cast to size_t comes first
// so that the whole product is computed in that type.
constexpr size_t kBandBytes = size_t{kPixels} * 4 * kBandLines;

// Sends nothing and codes every plane to 64 bytes.
class NullWriter : public filter::pagelang::testing::MemoryWriter, public HostBaseBandCoders {
public:
    using MemoryWriter::MemoryWriter;
    int hostBaseSendBand(char*, short, int) override { return 0; }
// Six plane coders share one signature, so the macro writes their overrides. With override, a
// change to the interface stops the build here instead of leaving a double that is never called.
#define NULL_CODER(NAME)                                                                                               \
    int32_t NAME(const uint8_t*, int32_t, int32_t, uint8_t*, size_t, uint8_t*, uint8_t*, int16_t, int32_t, int16_t)    \
        override                                                                                                       \
    {                                                                                                                  \
        return 64;                                                                                                     \
    }
    NULL_CODER(CompressPlane)
    NULL_CODER(CompressPlaneRev)
    NULL_CODER(CompressPlaneREP)
    NULL_CODER(CompressPlaneREPRev)
    NULL_CODER(CompressPlaneREPGray)
    NULL_CODER(CompressPlaneREPRevGray)
#undef NULL_CODER
    int32_t CompressXMbit(const uint8_t*, int32_t, int32_t, uint8_t*, size_t, uint8_t*, int16_t) override
    {
        return 64;
    }
    int32_t CompressXMbitRev(const uint8_t*, int32_t, int32_t, uint8_t*, size_t, uint8_t*, int16_t) override
    {
        return 64;
    }
    // Unlike the coders above, this one hands the length back through size and returns 0, so both
    // have to be set.
    int32_t RGBXVip2Rhv2Compress(const uint8_t*, uint8_t*, size_t, int32_t, int32_t, size_t* size) override
    {
        *size = 64;
        return 0;
    }
    int32_t PlaneVip2Rhv2CompressGray(const uint8_t*, uint8_t*, size_t, int16_t, int16_t, int32_t, int32_t,
                                      size_t* size) override
    {
        *size = 64;
        return 0;
    }
};

// Writes nothing: the module's own cost is not the callbacks'.
int32_t nullTransform(CMControl*, CMControl*, CMControl*, CMControl*, int32_t, int32_t, const uint32_t*, uint8_t**,
                      int32_t* flags)
{
    // Clears four flags, 16 bytes, so the caller's array must hold at least that many. Without
    // this the callback would go on with whatever the array held before.
    std::memset(flags, 0, 4 * sizeof(int32_t));
    return 0;
}
// Fills two slots of the procedure table, since both interpolation entries have the same
// signature.
int32_t nullInterpolate(CMControl*, int32_t, int32_t, const uint32_t*, uint8_t**, int32_t* flags)
{
    std::memset(flags, 0, 4 * sizeof(int32_t));
    return 0;
}
int32_t nullAttribute(CMControl*, uint8_t*)
{
    return 0;
}

// Text-like band: white with short coloured runs and a gray ramp block.
std::vector<uint8_t> makeBand()
{
    std::vector<uint8_t> band(kBandBytes, 0xFF);
    for (size_t y = 0; y < kBandLines; ++y) {
        for (size_t x = 0; x < kPixels; ++x) {
            uint8_t* p = band.data() + (y * kPixels + x) * 4;
            // Integer division makes blocks of 7 by 5 pixels, one in six coloured. In rows 0 to 4
            // the pixels 0 to 6 are coloured, then 42 to 48; in rows 5 to 9 the pattern moves one
            // block left, to 35 to 41.
            if ((x / 7 + y / 5) % 6 == 0) {
                // The cast wraps at 256, so the value climbs and starts again: x = 86 gives 258,
                // stored as 2. The fourth byte keeps its 0xFF.
                p[0] = static_cast<uint8_t>(x * 3);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = 40;
            }
        }
    }
    return band;
}

// Owns all that a band callback needs. The order of the members matters: the writer is made from
// the job, globals holds plain pointers to both, and scope refers to globals, so destruction in
// reverse never leaves a user without its target.
struct Page {
    std::unique_ptr<filter::job::GlobalVPParams> job;
    std::unique_ptr<NullWriter> writer;
    HBBandGlobals globals;
    std::unique_ptr<ScopedBandGlobals> scope;

    // s04 sets the model's S04 field and quantised sets the luminosity conversion to 25 or 0; the
    // two benchmarks pass opposite values to reach different work in the callbacks.
    Page(bool s04, bool quantised)
    {
        const auto edit = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mColorPrinter = 1;
            env.mCompressonType = 1;
            env.mKLXPAGES03Support = 1;
            env.mUseDependentCMM = 1;
        };
        // The table is shared state outside this object, so it is filled before the job is made
        // from services that point at it, and the destructor empties it again.
        filter::job::test::setFakeModels(
            {{.id = kModel, .hostbased = 1, .klxpageS04 = static_cast<uint8_t>(s04), .edit = edit}});
        auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kModel));
        services.modelTables = &filter::job::test::fakeModelCalls();
        job = filter::job::testing::makeOfflineJob({}, std::move(services));
        job->setcurPageColor(1);
        job->setCurrentPrintMode(4);
        job->userParams().record().printSetting.luminosityConv = quantised ? 25 : 0;
        // 19840 fits the unsigned short; a page wider than 16383 pixels would not.
        job->setHBbandByte(static_cast<unsigned short>(kPixels * 4));
        job->setHBSPbandWidth(static_cast<int>(kPixels * 4));
        writer = std::make_unique<NullWriter>(job.get());
        // The callbacks reach the colour module through these slots, so they are pointed at the
        // doubles before any band is sent.
        writer->cmProcTable().CMBlockTransformRGBXtoCMYKX64___ = nullTransform;
        writer->cmProcTable().CMinteporatXRGBtoCMYKX___ = nullInterpolate;
        writer->cmProcTable().CMinteporatRGBXtoCMYKX_C___ = nullInterpolate;
        writer->cmProcTable().CMGetAttributeX___ = nullAttribute;
        globals.pcmd = writer.get();
        globals.params = job.get();
        // The two allocation calls below get neither job nor writer as an argument, so globals
        // must be filled and put in scope before them.
        scope = std::make_unique<ScopedBandGlobals>(globals);
        const vora::VORAReturnColorPageInfo info{static_cast<uint16_t>(job->getHBbandByte()), 1, 0, 0, 0, 0};
        VoraGetTransformBuffer(&info);
        allocDataOutBuffer();
    }
    ~Page()
    {
        // Ends the scope by hand so that the band globals are let go before the model table is
        // emptied; left to the members' own destruction it would happen afterwards.
        scope.reset();
        filter::job::test::setFakeModels({});
    }
};

// The baseline copies as many bytes as one band holds and reports bytes per second like the other
// two, so the rates compare directly.
void Memcpy(benchmark::State& state)
{
    const auto band = makeBand();
    std::vector<uint8_t> out(band.size());
    for (auto _ : state) {
        std::memcpy(out.data(), band.data(), band.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(band.size()));
}

// The older callback on a quantising model: 4x4 quantisation, clearing,
// five planes in order.
void QuantisedBands(benchmark::State& state)
{
    Page page(false, true);
    auto band = makeBand();
    // Stays 0, so each round sends the first band, and the job's current band number agrees with
    // the number given to the callback.
    uint16_t n = 0;
    for (auto _ : state) {
        page.job->setHBcurrentBandNum(static_cast<short>(n));
        // The edges are inclusive: 0 to 63 is 64 lines and 0 to 4959 is 4960 pixels.
        vora::Rect rect{0, 0, 63, static_cast<int16_t>(kPixels - 1)};
        VoraImgDataOutHB(vora::kVoraKindDirect, n, band.data(), static_cast<uint32_t>(band.size()), 256, &rect, &rect);
        benchmark::DoNotOptimize(band.data());
    }
    // Looked at once after the loop, so the test adds nothing to the time, and a run whose output
    // failed is reported as an error instead of a speed.
    if (page.globals.isSendErr) {
        state.SkipWithError("band output failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(band.size()));
}

// The newer callback on an S04 model: continuity marks, clearing, two-bit
// x-plane, five planes in order.
void ContinuityBands(benchmark::State& state)
{
    Page page(true, false);
    // Taken from the job, not from kBandBytes, so that the size, the rectangle's right edge and
    // the reported rate follow the same row length. It must not exceed the size of band, which is
    // allocated from the constant.
    const size_t bytes = size_t{page.job->getHBbandByte()} * kBandLines;
    auto band = makeBand();
    uint16_t n = 0;
    for (auto _ : state) {
        page.job->setHBcurrentBandNum(static_cast<short>(n));
        // With rows of 19840 bytes the right edge is 19840 / 4 - 1 = 4959.
        vora::Rect rect{0, 0, 63, static_cast<int16_t>(page.job->getHBbandByte() / 4 - 1)};
        VoraImgDataOutHB2(vora::kVoraKindDirect, n, band.data(), static_cast<uint32_t>(bytes), 256, &rect, &rect);
        benchmark::DoNotOptimize(band.data());
    }
    if (page.globals.isSendErr) {
        state.SkipWithError("band output failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// Registered first, so the baseline's row stands above the two callbacks. No iteration count is
// fixed, so the library chooses one for each.
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantisedBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(ContinuityBands)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
