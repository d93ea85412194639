// The fast pixel kernel and the one-pixel call against the reference
// interpolation: every RGB input in an optimised build, a seeded million
// under the sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cm_functions.h"
#include "cm_kernel.h"
#include "cm_pixel_path.h"
#include "transform_handles.h"
#include "transform_reference.h"

namespace colour_test {
namespace {

// Checks several ways of converting a pixel against the reference interpolation: PixelPath, each
// KernelLut routine the processor supports, and the two one-pixel calls. Handles come from fixed
// seeds, so a failure can be repeated. Inks are compared as packed 32-bit words in the batch test,
// which covers plain handles only, while the one-pixel test goes through the adjusted and gray
// kinds too. A build switch decides whether the batch test walks the whole RGB cube or a random
// sample.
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

// Each routine the processor runs, forced in turn, beside the scalar one
// the band transforms use for single pixels.
std::vector<colour::KernelPath> runnablePaths()
{
    std::vector<colour::KernelPath> paths;
    for (auto p : {colour::KernelPath::kScalar, colour::KernelPath::kSse2, colour::KernelPath::kAvx2}) {
        // Forcing an unsupported routine would run instructions this processor lacks, so those
        // paths are left out.
        if (colour::KernelLut::supported(p)) {
            paths.push_back(p);
        }
    }
    return paths;
}

TEST(ColourKernel, FastInterpolationEqualsTheReferenceOnEveryInput)
{
    const std::vector<colour::KernelPath> paths = runnablePaths();
    // Odd so that every routine also runs its tail.
    constexpr std::size_t kBatch = 4093;
    std::vector<uint32_t> inputs(kBatch), inks(kBatch);
    for (uint8_t n : {uint8_t{9}, uint8_t{17}}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "grid " << int{n} << " seed " << seed);
            // Gives each grid and seed pair its own sequence: grid 17 with seed 2 starts from 217.
            // The same generator fills the table first and then supplies the sampled inputs.
            std::mt19937 rng(seed * 100 + n);
            const auto h = randomHandle(rng, n, 0, HandleKind::kPlain);
            ASSERT_NE(h, nullptr);
            const colour::PixelPath path(**h);
            const colour::KernelLut lut(**h);
            // Every RGB value means 2^24 = 16777216 inputs for each table; the sample takes
            // 1048576/3 = 349525.
            const uint32_t count = kExhaustive ? 1u << 24 : kSeededInputs;
            int mismatches = 0;
            // Five mismatches end the work on this table, but only once the current batch is
            // finished.
            for (uint32_t start = 0; start < count && mismatches < 5; start += kBatch) {
                // The last batch is shorter. The exhaustive run ends with 9 pixels, as 4093·4099 =
                // 16777207, so the routines also meet a very small count.
                const std::size_t batch = std::min<std::size_t>(kBatch, count - start);
                std::vector<uint32_t> expected(batch);
                for (std::size_t i = 0; i < batch; ++i) {
                    const uint32_t rgb =
                        kExhaustive ? start + static_cast<uint32_t>(i) : static_cast<uint32_t>(rng()) & 0xFFFFFF;
                    // The top byte is not a level: every routine must ignore it.
                    inputs[i] = rgb | (static_cast<uint32_t>(i) << 24);
                    // Red is the lowest byte. Blue needs no mask because rgb stays below 2^24.
                    const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb >> 16;
                    expected[i] = packed(referenceTetra(h->get()->lut.nodes, n, static_cast<int>(r),
                                                        static_cast<int>(g), static_cast<int>(b)));
                    const uint32_t fast = path.tetra(r, g, b);
                    // The count rises only on a difference, and only the first five are printed,
                    // so a broken routine does not flood the log.
                    if (fast != expected[i] && ++mismatches <= 5) {
                        ADD_FAILURE() << std::hex << "rgb " << rgb << ": " << fast << " != " << expected[i];
                    }
                }
                for (colour::KernelPath p : paths) {
                    // All routines get the same inputs and overwrite the same output buffer, so
                    // each must be compared before the next one runs.
                    lut.convert(p, inputs.data(), batch, inks.data());
                    for (std::size_t i = 0; i < batch; ++i) {
                        if (inks[i] != expected[i] && ++mismatches <= 5) {
                            ADD_FAILURE() << "routine " << static_cast<int>(p) << std::hex << " rgb "
                                          << (inputs[i] & 0xFFFFFF) << ": " << inks[i] << " != " << expected[i];
                        }
                    }
                }
            }
        }
    }
}

TEST(ColourKernel, TheDispatchedRoutineIsOneThisProcessorRuns)
{
    EXPECT_TRUE(colour::KernelLut::supported(colour::KernelLut::best()));
}

TEST(ColourKernel, OnePixelCallsEqualTheReferenceForEveryHandleKind)
{
    // One generator serves all eight kind and grid pairs, so changing the pixel count for one
    // alters the handles and pixels of those after it.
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
                // The word goes in with its random top byte still set, so a match also shows that
                // this byte has no effect.
                ASSERT_EQ(CMTransformRGBtoCMYK___(h->get(), word, &rgbx[0], &rgbx[1], &rgbx[2], &rgbx[3], nullptr),
                          kCMNoErr);
                // The shift moves red, green and blue up one byte for the XRGB order: 0xAA332211
                // becomes 0x33221100, dropping the old top byte.
                ASSERT_EQ(
                    CMTransformXRGBtoCMYK___(h->get(), word << 8, &xrgb[0], &xrgb[1], &xrgb[2], &xrgb[3], nullptr),
                    kCMNoErr);
                ASSERT_EQ(rgbx, expected) << std::hex << word;
                ASSERT_EQ(xrgb, expected) << std::hex << word;
                // convert is checked here for all four handle kinds, whereas the batch test calls
                // tetra on plain ones alone.
                ASSERT_EQ(path.convert(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF), packed(expected));
            }
        }
    }
}

}  // namespace
}  // namespace colour_test
