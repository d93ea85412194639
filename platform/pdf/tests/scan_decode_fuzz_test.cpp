// Mutated JBIG2 and JPEG 2000 data never crash the decoders or read
// outside memory, and every byte their decoding took from the budget comes
// back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counting_budget.h"
#include "platform/pdf/filters.h"
#include "scan_pieces.h"
#include "test_support/fuzz_run.h"

namespace platform::pdf {
namespace {

// 64 MiB. Mutated headers can claim enormous pictures; the budget refuses such sizes beyond this
// limit.
constexpr uint64_t kBudget = uint64_t{64} << 20;

// A view without a copy, valid while the string lives.
std::span<const uint8_t> spanOf(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A JBIG2 input: the globals' length in four big-endian bytes, the globals,
// then the page's data.
std::string jbig2Input(const std::string& globals, const std::string& data)
{
    // The high byte goes first: a length of 300 is written as 00 00 01 2C. The fuzz test below
    // reads it back the same way.
    const auto n = static_cast<uint32_t>(globals.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           globals + data;
}

// Both parts of the input, and the length that separates them, are open to mutation, so bytes can
// also move between the globals and the page data.
TEST(ScanDecodeFuzz, MutatedJbig2DataNeverCrashTheDecoder)
{
    const scan_pieces::Pieces pieces = scan_pieces::make();
    ASSERT_TRUE(pieces.ok) << pieces.error;
    test_support::FuzzRun fuzz("jbig2_data", 2026, {.maxEdits = 6});
    fuzz.run(1500, {jbig2Input(pieces.jbig2Globals, pieces.jbig2Text), jbig2Input(pieces.none, pieces.jbig2Generic)},
             [&](const std::string& input) {
                 // A mutation may shorten the input below its length field, which leaves nothing
                 // to split.
                 if (input.size() < 4) {
                     return;
                 }
                 // The length is capped at what follows the field. For a 10-byte input that claims
                 // 300, n is 6 and the data starts at 10, which substr still accepts as an empty
                 // rest; uncapped, it would throw. The casts to uint8_t stop bytes from 0x80 up
                 // from being extended with sign bits.
                 const size_t n =
                     std::min<size_t>(input.size() - 4, (uint32_t{static_cast<uint8_t>(input[0])} << 24) |
                                                            (uint32_t{static_cast<uint8_t>(input[1])} << 16) |
                                                            (uint32_t{static_cast<uint8_t>(input[2])} << 8) |
                                                            static_cast<uint8_t>(input[3]));
                 const std::string globals = input.substr(4, n);
                 const std::string data = input.substr(4 + n);
                 CountingBudget budget(kBudget);
                 {
                     // The hold lives in an inner block so that it ends before the budget is
                     // checked; whatever it still has must be given back by then.
                     MemoryHold hold(&budget);
                     const auto rows = decodeJbig2(spanOf(data), spanOf(globals), pieces.width, hold);
                     // Failing to decode is a fine outcome for mutated data. When rows do come
                     // back, they must be whole and the hold must count exactly their bytes, with
                     // no working memory left in it.
                     if (rows) {
                         EXPECT_EQ(rows->size() % static_cast<size_t>((pieces.width + 7) / 8), 0u);
                         EXPECT_EQ(hold.bytes(), rows->size());
                     }
                 }
                 EXPECT_EQ(budget.held, 0u);
             });
}

TEST(ScanDecodeFuzz, MutatedJpeg2000DataNeverCrashTheDecoder)
{
    const scan_pieces::Pieces pieces = scan_pieces::make();
    ASSERT_TRUE(pieces.ok) << pieces.error;
    test_support::FuzzRun fuzz("jpx_data", 2026, {.maxEdits = 6, .tokens = {"\xFF\x4F\xFF\x51", "\xFF\x90", "jp2c"}});
    int round = 0;
    fuzz.run(1000, {pieces.grayJ2k, pieces.rgbJp2}, [&](const std::string& input) {
        static constexpr JpxSamples kForms[] = {JpxSamples::Components, JpxSamples::Indices, JpxSamples::RGBX};
        // The form changes with each call: Components, Indices, RGBX, then Components again. It
        // depends on the position in the run, not on the input.
        const JpxSamples form = kForms[round++ % 3];
        CountingBudget budget(kBudget);
        {
            MemoryHold hold(&budget);
            const auto image = decodeJpx(spanOf(input), form, 0, hold);
            if (image) {
                // One byte per sample: a 10 by 4 image with 3 components has 120.
                EXPECT_EQ(image->samples.size(), static_cast<size_t>(image->width) *
                                                     static_cast<size_t>(image->height) *
                                                     static_cast<size_t>(image->components));
                EXPECT_EQ(hold.bytes(), image->samples.size());
            }
        }
        // Checked after the hold has ended, for decoded and refused inputs alike.
        EXPECT_EQ(budget.held, 0u);
    });
}

}  // namespace
}  // namespace platform::pdf
