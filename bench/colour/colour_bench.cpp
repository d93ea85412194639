// Run: build/release/bench/colour/colour_bench (a Release build gives the
// figures worth recording). Each case has a baseline that copies the bytes
// it reads, so the ratio holds on a shared, noisy machine.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cm_functions.h"
#include "colour/colour_block_check.h"

namespace {

std::vector<uint8_t> sampleBlock()
{
    std::ifstream in(CMMRV_SAMPLE_BLOCK, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gamma 250, brightness, contrast, strengths and rate 120 on a 17-point LUT.
void settingEnable(benchmark::State& state)
{
    std::vector<uint8_t> block = sampleBlock();
    char* table = reinterpret_cast<char*>(block.data());
    uint32_t offset = 0;
    CMControl* h = nullptr;
    if (block.empty() || CMOpen___(&table, 0, 0, &offset) != kCMNoErr ||
        CMInitialize___(&h, table, offset) != kCMNoErr) {
        state.SkipWithError("no sample block");
        return;
    }
    CMSetInputGamma___(h, 250);
    CMSetBrightness___(h, 15);
    CMSetContrast___(h, -20);
    CMSetRedStrength___(h, 10);
    CMSetCyanStrength___(h, 20);
    CMSetLutOutRate___(h, 120);
    CMSetColorMatchIntent___(h, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CMSettingEnable___(h));
    }
    CMEnd___(&h);
}
BENCHMARK(settingEnable)->Unit(benchmark::kMicrosecond);

// Baseline: copying one LUT record, the least an enable does.
void copyLutRecord(benchmark::State& state)
{
    std::vector<uint8_t> from(19672, 7);
    std::vector<uint8_t> to(19672);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copyLutRecord)->Unit(benchmark::kMicrosecond);

void validateSample(benchmark::State& state)
{
    const std::vector<uint8_t> block = sampleBlock();
    if (block.empty()) {
        state.SkipWithError("no sample block");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(colour::validate(block.data(), block.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}
BENCHMARK(validateSample)->Unit(benchmark::kMicrosecond);

// Baseline: copying the whole sample block once.
void copySample(benchmark::State& state)
{
    const std::vector<uint8_t> block = sampleBlock();
    std::vector<uint8_t> to(block.size());
    for (auto _ : state) {
        std::memcpy(to.data(), block.data(), block.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}
BENCHMARK(copySample)->Unit(benchmark::kMicrosecond);

}  // namespace
