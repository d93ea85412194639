// Fixed-seed mutation run: the block check over mutated sample blocks, then
// the module on every block the check accepts. Inputs kept in the corpus
// folder are replayed first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "colour/colour_block_check.h"
#include "open_handle.h"
#include "test_support/test_rounds.h"

namespace colour_test {
namespace {

// Runs the module as the job filter's colour set-up would, with settings
// drawn from `rng` (out-of-range values included).
void exercise(const Bytes& block, std::mt19937& rng)
{
    // A refused block is a normal outcome, not a failure. It also draws nothing from the
    // generator, so which blocks are accepted decides the settings that later blocks meet.
    if (colour::validate(block.data(), block.size()) != colour::BlockCheck::kBlockOK) {
        return;
    }
    OpenHandle h(block);
    ASSERT_EQ(h.result(), kCMNoErr);
    std::uniform_int_distribution<int32_t> amount(-60, 60);
    std::uniform_int_distribution<int32_t> gamma(-5, 910);
    std::uniform_int_distribution<int32_t> byte(0, 300);
    // All three rounds use the same handle, so the second and third change settings on one that
    // has already been through an enable.
    for (int round = 0; round < 3; ++round) {
        CMSetInputGamma___(h.get(), gamma(rng));
        CMSetBrightness___(h.get(), amount(rng));
        CMSetContrast___(h.get(), amount(rng));
        CMSetSaturation___(h.get(), amount(rng));
        CMSetRedStrength___(h.get(), amount(rng));
        CMSetGreenStrength___(h.get(), amount(rng));
        CMSetBlueStrength___(h.get(), amount(rng));
        CMSetCyanStrength___(h.get(), amount(rng));
        CMSetBlackStrength___(h.get(), amount(rng));
        CMSetMediaType___(h.get(), byte(rng));
        CMSetHalftoneType___(h.get(), byte(rng));
        CMSetColorMatchIntent___(h.get(), byte(rng));
        CMSetLutOutRate___(h.get(), byte(rng));
        // The setters' results are ignored because the draws may be out of range. Only the enable
        // is judged, and a calculation error is as acceptable there as success.
        const int32_t result = CMSettingEnable___(h.get());
        ASSERT_TRUE(result == kCMNoErr || result == kCMCalcErr) << result;
    }
}

void mutate(Bytes& block, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 5);
    // Most of the structure sits in the first few kilobytes: aim there often.
    const std::size_t head = std::min<std::size_t>(block.size(), 12 * 1024);
    // The block must not be empty: size() − 1 would wrap round to a huge upper bound.
    std::uniform_int_distribution<std::size_t> anywhere(0, block.size() - 1);
    std::uniform_int_distribution<std::size_t> inHead(0, head - 1);
    std::uniform_int_distribution<uint32_t> word;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && block.size() > 24; ++e) {
        // Three edits in four land in the head, the fourth anywhere in the block.
        const std::size_t at = (rng() % 4 == 0 ? anywhere(rng) : inHead(rng));
        switch (kind(rng)) {
        case 0:
            block[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            block[at] = static_cast<uint8_t>(rng());
            break;
        case 2:
            // A word that would run past the end is skipped, yet it still counts as one of the
            // edits.
            if (at + 4 <= block.size()) {
                put32(block, at, word(rng));
            }
            break;
        case 3:
            if (at + 4 <= block.size()) {
                // Gives a value from the block's size down to 19999 below it. Read as an offset,
                // it leaves room for about one 19672-byte record or less, which tries the
                // end-of-block checks.
                put32(block, at, static_cast<uint32_t>(block.size() - rng() % 20000));
            }
            break;
        case 4:
            block.resize(block.size() - 1 - rng() % 64);
            break;
        default:
            // 9 and 17 are the grid sizes these tests build, so a changed size byte can still look
            // plausible.
            block[at] = static_cast<uint8_t>(rng() % 2 == 0 ? 9 : 17);
            break;
        }
    }
}

TEST(ColourFuzz, KeptInputsReplayClean)
{
    const std::filesystem::path corpus = CMMRV_CORPUS_DIR;
    if (!std::filesystem::exists(corpus)) {
        GTEST_SKIP() << "no kept inputs";
    }
    std::mt19937 rng(57);
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const Bytes block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        exercise(block, rng);
    }
}

TEST(ColourFuzz, MutatedSampleBlocksRunClean)
{
    std::vector<Bytes> seeds;
    for (int32_t id : {179, 384}) {
        seeds.push_back(sampleColourBlock(id));
        // sampleColourBlock returns an empty block when the staged data cannot be loaded, and
        // mutate needs at least one byte.
        ASSERT_FALSE(seeds.back().empty());
    }
    std::mt19937 rng(0xC0104);
    int accepted = 0;
    const int runs = test_support::scaledRounds(1500);
    for (int run = 0; run < runs; ++run) {
        // Each run starts from a fresh copy, alternating between the two seeds, so mutations do
        // not pile up from run to run.
        Bytes block = seeds[static_cast<std::size_t>(run) % seeds.size()];
        mutate(block, rng);
        SCOPED_TRACE(run);
        // Only counts acceptance; exercise repeats the check for itself.
        if (colour::validate(block.data(), block.size()) == colour::BlockCheck::kBlockOK) {
            ++accepted;
        }
        exercise(block, rng);
        // A failed ASSERT inside exercise leaves only that function, so the loop has to stop
        // itself.
        if (HasFatalFailure()) {
            return;
        }
    }
    // Both roads are taken: some mutations are refused, some accepted.
    EXPECT_GT(accepted, runs / 20);
    // With 1500 runs, more than 75 must be accepted and at least one refused.
    EXPECT_LT(accepted, runs);
}

}  // namespace
}  // namespace colour_test
