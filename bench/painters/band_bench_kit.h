#pragma once
// What the painter benchmarks share: the services with the painters over
// the stand-ins, the host behaviour, a band callback that drops the band,
// seeded random bytes and the pixel count of an iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/core/band.h"
#include "render/core/replay.h"
#include "render/painters/painters.h"
#include "render_standin/render_standin.h"

namespace painters_bench {

inline uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

inline const render::RenderServices& services()
{
    static const render::RenderServices kServices = [] {
        render::RenderServices s = render_standin::services();
        render::painters::installPainters(s);
        return s;
    }();
    return kServices;
}

inline const render::PcodeBehaviour& behaviour()
{
    static const render::PcodeBehaviour kBehaviour = render::hostBehaviour();
    return kBehaviour;
}

inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

inline void pixelsPerIteration(benchmark::State& state, int64_t pixels)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
}

}  // namespace painters_bench
