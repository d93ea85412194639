// The stand-in colour module's block and run-coded transforms: its fixed
// RGB-to-plane formula, plane layout, run marks and empty-plane flags,
// loaded as the writers load it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using BlockTransform = int32_t (*)(void*, void*, void*, void*, int32_t, int32_t, const uint32_t*, uint8_t**, int32_t*);

TEST(CmmStandin, BlockTransformFormula)
{
    void* module = dlopen(CMM_STANDIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto transform = reinterpret_cast<BlockTransform>(dlsym(module, "CMBlockTransformRGBXtoCMYKX64___"));
    ASSERT_NE(transform, nullptr);
    // Three pixels a row (four words with the even padding), two rows.
    const uint8_t rgbx[2][3][4] = {{{255, 255, 255, 0}, {200, 100, 50, 1}, {0, 0, 0, 0}},
                                   {{255, 0, 255, 1}, {10, 20, 30, 0}, {128, 128, 128, 1}}};
    std::vector<uint32_t> words(8, 0);
    for (int r = 0; r < 2; ++r) {
        std::memcpy(&words[static_cast<size_t>(r) * 4], rgbx[r], sizeof rgbx[r]);
    }
    std::vector<std::vector<uint8_t>> planes(5, std::vector<uint8_t>(16, 0xAA));
    uint8_t* out[5];
    for (int p = 0; p < 5; ++p) {
        out[p] = planes[static_cast<size_t>(p)].data();
    }
    int32_t flags[4] = {7, 7, 7, 7};
    ASSERT_EQ(transform(nullptr, nullptr, nullptr, nullptr, 2, 3, words.data(), out, flags), 0);
    for (int r = 0; r < 2; ++r) {
        for (int j = 0; j < 8; ++j) {
            SCOPED_TRACE(r * 10 + j);
            const size_t at = static_cast<size_t>(r) * 8 + static_cast<size_t>(j);
            if (j >= 3) {
                EXPECT_EQ(planes[3][at], 0);
                continue;
            }
            const uint8_t* px = rgbx[r][j];
            const int k = 255 - std::max({px[0], px[1], px[2]});
            EXPECT_EQ(planes[0][at], 255 - px[0] - k);
            EXPECT_EQ(planes[1][at], 255 - px[1] - k);
            EXPECT_EQ(planes[2][at], 255 - px[2] - k);
            EXPECT_EQ(planes[3][at], k);
            EXPECT_EQ(planes[4][at], px[3] & 1);
        }
    }
    // Every plane took ink: all four flags are cleared.
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[3], 0);
    // A white band leaves every plane empty.
    std::vector<uint32_t> white(2, 0xFFFFFFFFu);
    ASSERT_EQ(transform(nullptr, nullptr, nullptr, nullptr, 1, 2, white.data(), out, flags), 0);
    EXPECT_EQ(std::count(flags, flags + 4, -1), 4);
    dlclose(module);
}

// Two rows of eight words: the first blank by its mark, the second a red run
// of 2 (bits 2 and 3), a green word standing for itself, and a blue run of 5
// whose count stands in the byte after the attribute byte, over a word of
// another colour that the run makes redundant.
TEST(CmmStandin, RunCodedTransformFillsEachRun)
{
    void* module = dlopen(CMM_STANDIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using RunCoded = int32_t (*)(void*, int32_t, int32_t, const uint32_t*, uint8_t**, int32_t*);
    auto transform = reinterpret_cast<RunCoded>(dlsym(module, "CMinteporatRGBXtoCMYKX_C___"));
    ASSERT_NE(transform, nullptr);
    const uint8_t rgbx[2][8][4] = {{{0, 0, 0, 0x20},
                                    {0, 0, 0, 0},
                                    {0, 0, 0, 0},
                                    {0, 0, 0, 0},
                                    {0, 0, 0, 0},
                                    {0, 0, 0, 0},
                                    {0, 0, 0, 0},
                                    {0, 0, 0, 0}},
                                   {{255, 0, 0, 0x08},
                                    {9, 9, 9, 0},
                                    {0, 255, 0, 0x04},
                                    {0, 0, 255, 0x10},
                                    {5, 77, 77, 0},
                                    {1, 2, 3, 0},
                                    {1, 2, 3, 0},
                                    {1, 2, 3, 0}}};
    std::vector<uint32_t> words(16);
    std::memcpy(words.data(), rgbx, sizeof rgbx);
    std::vector<std::vector<uint8_t>> planes(5, std::vector<uint8_t>(16, 0xAA));
    uint8_t* out[5];
    for (int p = 0; p < 5; ++p) {
        out[p] = planes[static_cast<size_t>(p)].data();
    }
    int32_t flags[4] = {7, 7, 7, 7};
    ASSERT_EQ(transform(nullptr, 2, 8, words.data(), out, flags), 0);
    // Cyan, magenta, yellow of red, green and blue; no black anywhere.
    const std::vector<std::vector<uint8_t>> want = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255},
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 255, 255, 255, 255, 255},
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0},
                                                    std::vector<uint8_t>(16, 0),
                                                    std::vector<uint8_t>(16, 0)};
    for (size_t p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(planes[p], want[p]);
    }
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], -1);
    dlclose(module);
}

}  // namespace
