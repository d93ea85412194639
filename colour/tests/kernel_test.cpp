// The fast pixel kernel and the one-pixel call against the reference
// interpolation: every RGB input in an optimised build, a seeded million
// under the sanitizers.

#include <gtest/gtest.h>

#include <random>

#include "cm_functions.h"
#include "cm_pixel_path.h"
#include "transform_handles.h"
#include "transform_reference.h"

namespace colour_test {
namespace {

uint32_t packed(const Ink& ink)
{
    return colour::packInk(ink[0], ink[1], ink[2], ink[3]);
}

#ifdef CMMRV_EXHAUSTIVE
constexpr bool kExhaustive = true;
#else
constexpr bool kExhaustive = false;
#endif
// A million per grid, shared by its three tables.
constexpr uint32_t kSeededInputs = (1u << 20) / 3;

TEST(ColourKernel, FastInterpolationEqualsTheReferenceOnEveryInput)
{
    for (uint8_t n : {uint8_t{9}, uint8_t{17}}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "grid " << int{n} << " seed " << seed);
            std::mt19937 rng(seed * 100 + n);
            const auto h = randomHandle(rng, n, 0, HandleKind::kPlain);
            ASSERT_NE(h, nullptr);
            const colour::PixelPath path(**h);
            const uint32_t count = kExhaustive ? 1u << 24 : kSeededInputs;
            int mismatches = 0;
            for (uint32_t i = 0; i < count && mismatches < 5; ++i) {
                const uint32_t rgb = kExhaustive ? i : static_cast<uint32_t>(rng()) & 0xFFFFFF;
                const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb >> 16;
                const uint32_t fast = path.tetra(r, g, b);
                const uint32_t expected = packed(referenceTetra(h->get()->lut.nodes, n, static_cast<int>(r),
                                                                static_cast<int>(g), static_cast<int>(b)));
                if (fast != expected) {
                    ++mismatches;
                    ADD_FAILURE() << std::hex << "rgb " << rgb << ": " << fast << " != " << expected;
                }
            }
        }
    }
}

TEST(ColourKernel, OnePixelCallsEqualTheReferenceForEveryHandleKind)
{
    std::mt19937 rng(58);
    const HandleKind kinds[] = {HandleKind::kPlain, HandleKind::kAdjusted, HandleKind::kGray,
                                HandleKind::kGrayAdjusted};
    for (HandleKind kind : kinds) {
        for (uint8_t n : {uint8_t{9}, uint8_t{17}}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " grid " << int{n});
            const auto h = randomHandle(rng, n, 0, kind);
            ASSERT_NE(h, nullptr);
            const colour::PixelPath path(**h);
            for (int i = 0; i < 20000; ++i) {
                const uint32_t word = static_cast<uint32_t>(rng());
                const Ink expected =
                    referencePixel(**h, static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                                   static_cast<int>((word >> 16) & 0xFF), false);
                Ink rgbx{}, xrgb{};
                ASSERT_EQ(CMTransformRGBtoCMYK___(h->get(), word, &rgbx[0], &rgbx[1], &rgbx[2], &rgbx[3], nullptr),
                          kCMNoErr);
                ASSERT_EQ(
                    CMTransformXRGBtoCMYK___(h->get(), word << 8, &xrgb[0], &xrgb[1], &xrgb[2], &xrgb[3], nullptr),
                    kCMNoErr);
                ASSERT_EQ(rgbx, expected) << std::hex << word;
                ASSERT_EQ(xrgb, expected) << std::hex << word;
                ASSERT_EQ(path.convert(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF), packed(expected));
            }
        }
    }
}

}  // namespace
}  // namespace colour_test
