// Run-length bitmaps: the coded examples, grouping limits and round trips.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "../run_length_rows.h"
#include "render/core/memory.h"
#include "render/image/results.h"
#include "render/image/run_length.h"

namespace render::image {
namespace {

// Checks a coder for 1-bit bitmaps at three levels: single rows coded as run lengths, rows
// gathered into groups behind a signed header byte, and whole bitmaps decoded again. The coding
// helpers first ask for the coded size, allocate exactly that, then write and expect the same
// count back, so the sizing and writing passes are held to each other. A separate pixel-by-pixel
// coder supplies the expected bytes for the two row paths, while random bitmaps go through the
// grouped coder and the decoder. The rest covers the length-prefixed record and the streams the
// decoder must refuse.
std::vector<uint8_t> codeRow(const std::vector<uint8_t>& row, uint32_t width)
{
    std::vector<uint8_t> out(CountRunLength(row.data(), width));
    EXPECT_EQ(PutRunLength(row.data(), width, out.data()), out.size());
    return out;
}

// Codes a whole bitmap. The vector's size is the exact end of the stream, which the header walk
// and the decoder calls rely on as their limit.
std::vector<uint8_t> groups(const std::vector<uint8_t>& bits, uint32_t width, uint32_t rows)
{
    std::vector<uint8_t> out(RunLengthSize(width, rows, bits.data()));
    EXPECT_EQ(CreateRunLength(width, rows, bits.data(), out.data()), out.size());
    return out;
}

TEST(RunLength, RowsCodeAsAlternatingRunsStartingWithZero)
{
    // The pixels are 1, 1, 0. The first run always counts zeros, so a row that begins with ones
    // opens with a run of length 0.
    EXPECT_EQ(codeRow({0xC0}, 3), (std::vector<uint8_t>{0, 2, 1}));
    // A run byte holds at most 255, so a longer run goes on after an empty run of the other
    // colour: 600 = 255 + 255 + 90.
    EXPECT_EQ(codeRow(std::vector<uint8_t>(75, 0), 600), (std::vector<uint8_t>{255, 0, 255, 0, 90}));
    EXPECT_EQ(codeRow(std::vector<uint8_t>(32, 0), 256), (std::vector<uint8_t>{255, 0, 1}));
    // Exactly 255 left over fits one byte and is not split again. The 64 bytes hold 512 bits, and
    // the two past the width are not coded.
    EXPECT_EQ(codeRow(std::vector<uint8_t>(64, 0xFF), 510), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST(RunLength, PaddingBitsSplitGroupsYetCodeTheSame)
{
    const std::vector<uint8_t> bits{0xA0, 0xA1};  // width 4, padding differs
    // Rows are compared as bytes, so 1010 0000 and 1010 0001 differ although their four pixels
    // agree.
    EXPECT_FALSE(CmpScanline(&bits[0], &bits[1], 1));
    EXPECT_EQ(codeRow({bits[0]}, 4), codeRow({bits[1]}, 4));
    const auto g = groups(bits, 4, 2);
    EXPECT_EQ(g[0], 1);  // one literal group of two rows
}

TEST(RunLength, GroupHeadersFollowTheRowPattern)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> rows;  // one byte a row, width 8
        std::vector<int8_t> headers;
    };
    std::vector<uint8_t> distinct128;
    // The odd values 1 to 255 make each row differ from the one before, and the last, 255, also
    // differs from the zero rows appended below.
    for (int i = 0; i < 128; ++i) {
        distinct128.push_back(static_cast<uint8_t>(i * 2 + 1));
    }
    std::vector<uint8_t> then3 = distinct128;
    then3.insert(then3.end(), {0, 0, 0});
    // A header h of 0 or more announces h + 1 separately coded rows; a negative one announces a
    // single coded row that stands for 1 - h rows. So -128 covers 129 rows and the 130th needs its
    // own header 0, while 127 covers 128 rows and -2 the three that follow.
    const std::vector<Case> cases{
        {"one row", {0x55}, {0}},
        {"130 identical rows", std::vector<uint8_t>(130, 0x0F), {-128, 0}},
        {"three identical after 128 different", then3, {127, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = groups(c.rows, 8, static_cast<uint32_t>(c.rows.size()));
        std::vector<int8_t> headers;
        size_t at = 0;
        uint32_t done = 0;
        // Headers can only be found by walking the stream, since coded rows vary in length:
        // RLSpread's return value moves the position past each one.
        while (done < c.rows.size()) {
            const auto h = static_cast<int8_t>(g[at++]);
            headers.push_back(h);
            const uint32_t coded = h >= 0 ? static_cast<uint32_t>(h) + 1 : 1;
            for (uint32_t k = 0; k < coded; ++k) {
                std::vector<uint8_t> row(1, 0);
                at += RLSpread(g.data() + at, g.size() - at, 8, row.data());
            }
            done += h >= 0 ? static_cast<uint32_t>(h) + 1 : static_cast<uint32_t>(1 - h);
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(at, g.size());
    }
}

// Pixel by pixel, the plain reading of the row code.
std::vector<uint8_t> referenceRow(const std::vector<uint8_t>& row, uint32_t width)
{
    std::vector<uint8_t> out;
    unsigned colour = 0;
    uint32_t length = 0;
    const auto put = [&] {
        // The test is > 255, not >=, so a run of exactly 255 stays one byte with no empty run
        // after it.
        for (; length > 255; length -= 255) {
            out.insert(out.end(), {255, 0});
        }
        out.push_back(static_cast<uint8_t>(length));
    };
    for (uint32_t x = 0; x < width; ++x) {
        const unsigned pixel = row[x / 8] >> (7 - x % 8) & 1u;
        if (pixel != colour) {
            // If the first pixel is 1, this writes the opening zero-length run, because length is
            // still 0.
            put();
            colour = pixel;
            length = 0;
        }
        ++length;
    }
    // The last run has no colour change after it to write it out.
    put();
    return out;
}

// The baseline row coder and the one chosen at run time (where this
// processor has it) against the reference, on rows whose changes come from
// none to one a pixel, with long runs and widths around the word edges.
TEST(RunLength, BothRowPathsMatchThePixelReading)
{
    std::mt19937 random(52);
    const uint32_t widths[] = {1, 7, 63, 64, 65, 127, 128, 129, 511, 600, 1000, 4960, 20000};
    // Rate 0 gives a single run across the row, rate 1 a change at each pixel.
    const double changeRates[] = {0.0, 0.0005, 0.01, 0.1, 0.5, 1.0};
    for (const uint32_t width : widths) {
        for (const double rate : changeRates) {
            SCOPED_TRACE(testing::Message() << "width " << width << " rate " << rate);
            std::vector<uint8_t> row(bitRowBytes(width), 0);
            std::bernoulli_distribution flip(rate);
            unsigned colour = random() & 1u;
            // The loop runs on past width to the end of the last byte, so a coder that read
            // padding bits would disagree with the reference, which stops at width.
            for (uint32_t x = 0; x < 8 * bitRowBytes(width); ++x) {
                colour ^= flip(random) ? 1u : 0u;
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | colour << (7 - x % 8));
            }
            const std::vector<uint8_t> expected = referenceRow(row, width);
            for (const bool fast : {false, true}) {
                SCOPED_TRACE(fast ? "fast" : "baseline");
                // With a null output the call only counts.
                EXPECT_EQ(detail::codeRunLengthRow(fast, nullptr, row.data(), width), expected.size());
                std::vector<uint8_t> out(expected.size());
                ASSERT_EQ(detail::codeRunLengthRow(fast, out.data(), row.data(), width), expected.size());
                EXPECT_EQ(out, expected);
            }
        }
    }
    // Where the processor lacks the fast path, "fast" ran the baseline.
    RecordProperty("fastRows", detail::runLengthFastRows() ? "yes" : "no");
}

TEST(RunLength, RandomBitmapsRoundTrip)
{
    std::mt19937 rng(52);
    for (uint32_t width : {1u, 7u, 8u, 9u, 63u, 64u, 620u, 4960u}) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "width " << width << " kind " << kind);
            const uint32_t rows = 1 + rng() % 300;
            const uint64_t rowBytes = bitRowBytes(width);
            std::vector<uint8_t> bits(rows * rowBytes, 0);
            for (uint32_t r = 0; r < rows; ++r) {
                // Kind 1 repeats the previous row about two times in three, which produces repeat
                // groups; kind 0 is sparse and kind 2 is noise.
                if (kind == 1 && r > 0 && rng() % 3 != 0) {
                    std::memcpy(&bits[r * rowBytes], &bits[(r - 1) * rowBytes], rowBytes);
                    continue;
                }
                for (uint64_t b = 0; b < rowBytes; ++b) {
                    bits[r * rowBytes + b] = kind == 2 ? static_cast<uint8_t>(rng()) : (rng() % 8 == 0 ? 0xF0 : 0);
                }
            }
            const auto g = groups(bits, width, rows);
            std::vector<uint8_t> back(bits.size(), 0);
            ASSERT_EQ(gMakeRLBitmap(static_cast<int32_t>(width), static_cast<int32_t>(rows), g.data(), g.size(),
                                    back.data(), back.size()),
                      kImageCodeOk);
            // Padding bits are not coded: compare the pixels only.
            const uint8_t lastMask = static_cast<uint8_t>(0xFF00u >> (width - 8 * (rowBytes - 1)));
            for (uint32_t r = 0; r < rows; ++r) {
                for (uint64_t b = 0; b < rowBytes; ++b) {
                    // For width 620 the last byte holds 4 pixels, and 0xFF00 >> 4 leaves 0xF0 in
                    // the low byte. The decoded padding must therefore be 0.
                    const uint8_t mask = b + 1 == rowBytes ? lastMask : 0xFF;
                    ASSERT_EQ(back[r * rowBytes + b], bits[r * rowBytes + b] & mask) << "row " << r;
                }
            }
        }
    }
}

TEST(RunLength, RecordCarriesItsLengthOrStaysRaw)
{
    std::vector<uint8_t> blank(100 * 80, 0);
    uint8_t* record = pMakeRunLength(640, 100, blank.data());
    ASSERT_NE(record, nullptr);
    uint32_t length = 0;
    std::memcpy(&length, record, 4);
    // The stored length counts its own four bytes as well as the coded data.
    EXPECT_EQ(length, 4 + RunLengthSize(640, 100, blank.data()));
    VORAMem_Free(record);

    std::mt19937 rng(7);
    std::vector<uint8_t> noise(4 * 8);
    for (auto& b : noise) {
        b = static_cast<uint8_t>(rng());
    }
    // Noise changes colour at about every second pixel, near 32 runs a row against 8 raw bytes, so
    // no record is made and there is nothing to free.
    EXPECT_EQ(pMakeRunLength(64, 4, noise.data()), nullptr);
}

TEST(RunLength, DecoderReportsStreamsItCannotPlace)
{
    std::vector<uint8_t> out(2, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        int32_t rows;
    };
    // Width is 8 throughout, one output byte a row. Header -3 stands for 4 rows where only 2 are
    // asked for, and the last case asks for 3 rows from a 2-byte output.
    const std::vector<Case> cases{
        {"run past the width", {0, 9}, 1},
        {"zero runs that never cover the row", {0, 0, 0, 0, 0}, 1},
        {"cut after the header", {0}, 1},
        {"group past the row count", {static_cast<uint8_t>(-3), 8}, 2},
        {"more rows than the output holds", {1, 8, 8, 8}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(out.begin(), out.end(), 0);
        EXPECT_EQ(gMakeRLBitmap(8, c.rows, c.stream.data(), c.stream.size(), out.data(), out.size()), kImageCodeBad);
    }
}

}  // namespace
}  // namespace render::image
