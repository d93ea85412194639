// The second tripling kernel's classification against the reference on
// every guide window of two values: 2^25 windows.
#include "magnify_ref/magnify_ref.h"
#include "nmxt3_kernel.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Window = std::array<unsigned char, 25>;

TEST(Nmxt3KernelExhaustive, ClassificationEqualsTheReferenceOnEveryBinaryGuideWindow)
{
    Window w;
    for (uint32_t mask = 0; mask < (1u << 25); ++mask) {
        for (int k = 0; k < 25; ++k)
            w[static_cast<size_t>(k)] = (mask >> k) & 1 ? 255 : 0;
        const int fast = photo::magnify::nmxt3FillRule(w.data());
        const int slow = magnify_ref::fillRule(w.data());
        if (fast != slow) {
            FAIL() << "mask 0x" << std::hex << mask << std::dec << ": " << fast << " against " << slow;
        }
    }
}

}  // namespace
