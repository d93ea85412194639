// Continuity marks and white tests: a walker re-reads every mark.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/core/results.h"
#include "render/image/continuity.h"

namespace render::image {
namespace {

// Marks bands of 32-bit words with CountContiLen and checks the outcome by reading the marks back.
// The marks are written into the band itself, so a test that needs the earlier content copies it
// first. The walker steps through a row by the marks alone and uses the copy only to prove that
// each run holds equal words. White words carry an attribute in the top byte over 0xFFFFFF, and
// that whole word decides what counts as white.
uint32_t whiteWordOf(uint32_t attribute)
{
    return attribute << 24 | 0xFFFFFFu;
}

// Walks the marked band: every line is either marked all white (and white
// in the original) or a chain of runs of equal original words that covers
// the row exactly.
void walk(const std::vector<uint32_t>& marked, const std::vector<uint32_t>& original, int32_t rowWords, int32_t rows,
          uint32_t white, unsigned bits)
{
    for (int32_t y = 0; y < rows; ++y) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        const size_t base = static_cast<size_t>(y) * static_cast<size_t>(rowWords);
        const uint8_t firstAttr = static_cast<uint8_t>(marked[base] >> 24);
        // One mark in the first word speaks for the whole row, so the remaining words carry
        // nothing to follow and the loop goes on to the next row.
        if ((firstAttr & kAllWhiteMark) != 0) {
            for (int32_t x = 0; x < rowWords; ++x) {
                ASSERT_EQ(original[base + x], white);
            }
            continue;
        }
        int32_t x = 0;
        while (x < rowWords) {
            const uint8_t attr = static_cast<uint8_t>(marked[base + x] >> 24);
            int32_t n = 0;
            if ((attr & kLongRunMark) != 0) {
                // A long run keeps its count as a full word in its second position, so a marked
                // run must span at least two words.
                n = static_cast<int32_t>(marked[base + x + 1]);
            } else {
                // A short count has two bits, so it reaches 3 at most. It starts at bit 1 or bit 2
                // depending on `bits`: with bits 1, attribute byte 2 gives (2 >> 1) & 3 = 1.
                n = bits == 2 ? (attr >> 2) & 3 : (attr >> 1) & 3;
            }
            // A count of 0 would leave x where it is and loop forever; the assertion leaves walk
            // instead.
            ASSERT_GT(n, 0) << "at " << x;
            // A run may end exactly at the row's end but must not continue into the next row.
            ASSERT_LE(x + n, rowWords);
            for (int32_t k = 1; k < n; ++k) {
                ASSERT_EQ(original[base + x + k], original[base + x]) << "at " << x + k;
            }
            x += n;
        }
    }
}

TEST(Continuity, FourEqualWordsWriteTheLongMarkAndTheCount)
{
    CContinuity counter{1};
    const uint32_t red = 0x000000FFu;
    // The top bytes start at 0, so what is read there after the call was put there by the marking.
    std::vector<uint32_t> row{red, red, red, red, 0x00FF0000u};
    EXPECT_EQ(CountContiLen(&counter, 5, 1, row.data(), whiteWordOf(0), 0, 0, 0, 4), kNotWhite);
    EXPECT_EQ(row[0] >> 24, kLongRunMark);
    EXPECT_EQ(row[1], 4u);
    EXPECT_EQ(row[4] >> 24, 2u);  // one-word run: 1 x 2
}

TEST(Continuity, WalkerReadsEveryMarkOfRandomBands)
{
    std::mt19937 rng(52);
    for (unsigned bits : {1u, 2u}) {
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(testing::Message() << "bits " << bits << " round " << round);
            const int32_t rowWords = 1 + static_cast<int32_t>(rng() % 90);
            const int32_t rows = 1 + static_cast<int32_t>(rng() % 12);
            // Attributes here and in the palette are 0 or 1, which stay below the count field for
            // both values of `bits`.
            const uint32_t white = whiteWordOf(rng() % 2);
            std::vector<uint32_t> band(static_cast<size_t>(rowWords * rows), white);
            const uint32_t palette[3] = {white, 0x00000000u, 0x01123456u};
            for (auto& w : band) {
                if (rng() % 3 == 0) {
                    w = palette[rng() % 3];
                }
            }
            // Every fourth round whitens the band from its middle row down. With a single row rows
            // / 2 is 0, so the whole band turns white and the result 0 is expected.
            if (round % 4 == 0) {
                std::fill(band.begin() + rowWords * (rows / 2), band.end(), white);
            }
            const auto original = band;
            CContinuity counter{static_cast<uint8_t>(bits)};
            const int32_t result =
                CountContiLen(&counter, rowWords, rows, band.data(), white, 0, rows - 1, 0, rowWords - 1);
            const bool allWhite = std::all_of(original.begin(), original.end(), [&](uint32_t w) { return w == white; });
            EXPECT_EQ(result, allWhite ? 0 : kNotWhite);
            walk(band, original, rowWords, rows, white, bits);
        }
    }
}

TEST(Continuity, RowsOutsideTheActiveAreaAreMarkedWhite)
{
    CContinuity counter{1};
    const uint32_t white = whiteWordOf(0x40);
    std::vector<uint32_t> band(4 * 3, white);
    // Four words a row put word 5 at row 1, column 1, inside the active rows 1 to 1.
    band[5] = 0;  // row 1
    EXPECT_EQ(CountContiLen(&counter, 4, 3, band.data(), white, 1, 1, 0, 3), kNotWhite);
    EXPECT_EQ(band[0] >> 24, 0x40u | kAllWhiteMark);
    EXPECT_EQ(band[8] >> 24, 0x40u | kAllWhiteMark);
    // An area reaching past the band is clipped to it.
    std::vector<uint32_t> small(4, white);
    EXPECT_EQ(CountContiLen(&counter, 2, 2, small.data(), white, -5, 9, -3, 7), 0);
    // The first active row lies after the last, so the area is empty and gives 0, although the
    // call before has already written marks into these words.
    EXPECT_EQ(CountContiLen(&counter, 2, 2, small.data(), white, 1, 0, 0, 1), 0);
}

TEST(Continuity, WhiteMeansTheWholeWordPassed)
{
    for (uint32_t attribute : {0x00u, 0x40u, 0xFFu}) {
        SCOPED_TRACE(testing::Message() << "attribute " << attribute);
        const uint32_t white = whiteWordOf(attribute);
        std::vector<uint32_t> band(64 * 8, white);
        auto marked = band;
        CContinuity counter{1};
        EXPECT_EQ(CountContiLen(&counter, 64, 8, marked.data(), white, 0, 7, 0, 63), 0);
        EXPECT_EQ(CheckWHITE(static_cast<int32_t>(band.size()), band.data(), white), 0);
        // Word 300 is row 4, column 44 of the 64-word rows. It differs from white in its lowest
        // bit alone, so a check that ignored any low bit would miss it.
        band[300] = 0x00FFFFFEu | attribute << 24;
        marked = band;
        EXPECT_EQ(CountContiLen(&counter, 64, 8, marked.data(), white, 0, 7, 0, 63), kNotWhite);
        EXPECT_EQ(CheckWHITE(static_cast<int32_t>(band.size()), band.data(), white), kNotWhite);
    }
    std::vector<uint32_t> gray(100, 0xFFFFFFFFu);
    EXPECT_EQ(CheckWHITEGray(100, gray.data()), 0);
    // The change sits in the last word, so a check that stopped early would still report white.
    gray[99] = 0xFFFFFF00u;
    EXPECT_EQ(CheckWHITEGray(100, gray.data()), kNotWhite);
}

}  // namespace
}  // namespace render::image
