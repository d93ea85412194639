#pragma once
// Control handles over seeded random LUTs for the transform tests: colour
// and gray path, with and without the input stage.

#include <memory>
#include <random>

#include "open_handle.h"

namespace colour_test {

enum class HandleKind { kPlain, kAdjusted, kGray, kGrayAdjusted };

// A handle over one random n-point LUT whose attribute byte is `attribute`,
// enabled with the settings of `kind`.
inline std::unique_ptr<OpenHandle> randomHandle(std::mt19937& rng, uint8_t n, uint8_t attribute, HandleKind kind)
{
    std::uniform_int_distribution<int> level(0, 255);
    Bytes record = lutRecord(
        n, [&](int, int, int, int) { return static_cast<uint8_t>(level(rng)); }, attribute);
    auto h = std::make_unique<OpenHandle>(blockWith({record}));
    if (h->result() != kCMNoErr) {
        return nullptr;
    }
    const bool gray = kind == HandleKind::kGray || kind == HandleKind::kGrayAdjusted;
    const bool adjusted = kind == HandleKind::kAdjusted || kind == HandleKind::kGrayAdjusted;
    CMSetColorMatchIntent___(h->get(), gray ? 0x80 : 0);
    if (adjusted) {
        CMSetInputGamma___(h->get(), 150 + level(rng));
        CMSetBrightness___(h->get(), level(rng) % 101 - 50);
        CMSetContrast___(h->get(), level(rng) % 101 - 50);
        CMSetSaturation___(h->get(), level(rng) % 100 - 50 + 1);
        CMSetRedStrength___(h->get(), level(rng) % 101 - 50);
    }
    if (CMSettingEnable___(h->get()) != kCMNoErr) {
        return nullptr;
    }
    return h;
}

}  // namespace colour_test
