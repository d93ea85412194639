// TessaHB2's image row scanners against a sampler that maps every pixel in
// floating point, and their edge rules.

#include "render/tessahb2/image_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace render::tessahb2 {
namespace {

using Bytes = std::vector<uint8_t>;

// The image points into data's buffer, so the two must travel together: a move keeps the pointer
// good, while a copy would still point into the original.
struct Source {
    Bytes data;
    vora::VORAImage image{};
};

Source randomImage(std::mt19937& rng, uint8_t depth)
{
    Source s;
    const int32_t width = 1 + static_cast<int32_t>(rng() % 40);
    const int32_t height = 1 + static_cast<int32_t>(rng() % 30);
    const int32_t bits = depth == 255 ? 8 : depth;
    // Rounds the row up to whole bytes, then adds up to two of padding, so a scanner that took the
    // pitch from the width would read the wrong row. Nine pixels at four bits need 5 bytes.
    const int32_t rowBytes = (width * bits + 7) / 8 + static_cast<int32_t>(rng() % 3);
    s.data.resize(static_cast<size_t>(rowBytes * height));
    for (uint8_t& b : s.data) {
        // Plenty of the two ends, which the rule treats apart.
        const uint32_t r = rng() % 10;
        // Each end gets at least a tenth of the bytes, where a uniform draw would give 1 in 256.
        b = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    s.image = {s.data.data(), width, height, rowBytes, depth};
    return s;
}

// The source sample under device pixel i, mapped in floating point.
int referenceGray(const vora::VORAImage& im, const uint8_t* palette, const uint8_t* gamma, double sx, double sy)
{
    // Samples off the image take the nearest edge pixel: a start of -200000 is column -4 and reads
    // column 0. Rounding must be downwards, as a cast alone goes towards zero.
    const int col = std::clamp(static_cast<int>(std::floor(sx / 65536.0)), 0, im.width - 1);
    const int row = std::clamp(static_cast<int>(std::floor(sy / 65536.0)), 0, im.height - 1);
    const uint8_t* line = im.baseAddr + static_cast<ptrdiff_t>(row) * im.rowBytes;
    int g = 0;
    if (im.depth == 255) {
        g = line[col];
    } else if (im.depth == 8) {
        g = palette[line[col]];
    } else if (im.depth == 4) {
        g = palette[col % 2 == 0 ? line[col / 2] >> 4 : line[col / 2] & 15];
    } else {
        g = (line[col / 8] >> (7 - col % 8)) & 1;
    }
    // The tone table comes after the palette. One-bit samples skip it, because they are bits and
    // not grays.
    return gamma != nullptr && im.depth != 1 ? gamma[g] : g;
}

// Works out one packed row dot by dot, black as set bits. Each sample position is computed afresh
// from the dot's number, so no error builds up along the row.
Bytes referenceRow(const vora::VORAImage& im, const uint8_t* palette, const uint8_t* gamma, int32_t w, int32_t sx,
                   int32_t sy, const GDMatrix& m, const Bytes& dither, int32_t first, bool pgi)
{
    // A PGI row takes two bytes for every eight dots begun: 9 dots give 4 bytes, though 3 would
    // hold their 18 bits.
    const int32_t rowBytes = pgi ? (w + 7) / 8 * 2 : (w + 7) / 8;
    Bytes out(static_cast<size_t>(rowBytes));
    int32_t t = first;
    for (int32_t i = 0; i < w; ++i) {
        // In double, because 32 bits would overflow: the shrink to 1/1000 steps 65536000 a dot,
        // which passes the range after 33 steps.
        const int g =
            referenceGray(im, palette, gamma, sx + static_cast<double>(m.a) * i, sy + static_cast<double>(m.b) * i);
        if (pgi) {
            int level = 0;
            for (int k = 0; k < 3; ++k) {
                // The level is the number of the dot's three thresholds that reach the gray.
                // Reading t + 2 stays in bounds only while both the start and the dither's length
                // are multiples of three.
                level += dither[static_cast<size_t>(t + k)] >= g ? 1 : 0;
            }
            // The ends override the count: without this, gray 255 would darken under a threshold
            // of 255.
            level = g == 0 ? 3 : g == 255 ? 0 : level;
            // Four dots a byte, the first in the top two bits: dot 1 at level 2 adds 0x20.
            out[static_cast<size_t>(i / 4)] |= static_cast<uint8_t>(level << (6 - 2 * (i % 4)));
            t = (t + 3) % static_cast<int32_t>(dither.size());
        } else {
            // A threshold equal to the gray gives black.
            const bool black = g == 0 || (g != 255 && dither[static_cast<size_t>(t)] >= g);
            out[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(black ? 0x80 >> (i % 8) : 0);
            t = (t + 1) % static_cast<int32_t>(dither.size());
        }
    }
    return out;
}

// Inverse matrices (device to image) in 16.16: right angles, scales, 30
// degree turns and a shrink to 1/1000.
GDMatrix turned(double degrees, double scale)
{
    // The turn is reversed and the scale divided out. At 90 degrees and scale 1, a is 0 and b is
    // -65536, so a step along the device row goes up one image row.
    const double r = degrees * M_PI / 180.0;
    const auto fx = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    return {fx(std::cos(r) / scale), fx(-std::sin(r) / scale), fx(std::sin(r) / scale), fx(std::cos(r) / scale), 0, 0};
}

// The steps cover both signs of a and b, so rows are walked in either direction, and both
// enlarging and shrinking.
const GDMatrix kMatrices[] = {turned(0, 1),    turned(90, 1),    turned(180, 2.5), turned(270, 0.75),
                              turned(30, 1.7), turned(-30, 0.4), turned(0, 0.001), turned(90, 3)};

enum class Scan { kGray, kGrayPGI, kIndex, kDiagonal, kREVDiagonal, kIndexPGI };

TEST(Hb2ImageScan, RowsMatchAFloatingPointSampler)
{
    std::mt19937 rng(11603);
    Bytes palette(256);
    Bytes gamma(256);
    for (size_t i = 0; i < 256; ++i) {
        palette[i] = static_cast<uint8_t>(rng());
        // Swaps the ends: a source gray of 0 becomes 255 and must stay white, which shows that the
        // end rule looks at the gray after the tone table.
        gamma[i] = static_cast<uint8_t>(255 - i);
    }
    for (Scan scan :
         {Scan::kGray, Scan::kGrayPGI, Scan::kIndex, Scan::kDiagonal, Scan::kREVDiagonal, Scan::kIndexPGI}) {
        for (const GDMatrix& m : kMatrices) {
            for (int round = 0; round < 6; ++round) {
                SCOPED_TRACE(testing::Message() << "scan " << static_cast<int>(scan) << ", a " << m.a << " b " << m.b
                                                << ", round " << round);
                const bool pgi = scan == Scan::kGrayPGI || scan == Scan::kIndexPGI;
                const uint8_t depth = scan == Scan::kGray || scan == Scan::kGrayPGI ? 255 : (round % 2 == 0 ? 8 : 4);
                Source s = randomImage(rng, depth);
                // In a four-bit image a byte is two indexes, so the extra 0 and 255 bytes would
                // only favour indexes 0 and 15; the data are drawn again evenly.
                if (depth == 4) {
                    for (uint8_t& b : s.data) {
                        b = static_cast<uint8_t>(rng());
                    }
                }
                const uint8_t* table = depth == 255 ? nullptr : palette.data();
                // Rounds 0 and 3 use the tone table, so for index images it meets eight bits once
                // and four bits once.
                const uint8_t* tone = round % 3 == 0 ? gamma.data() : nullptr;
                // A multiple of three from 3 to 24, as PGI takes thresholds in triples.
                Bytes dither(static_cast<size_t>(3 * (1 + rng() % 8)));
                for (uint8_t& t : dither) {
                    t = static_cast<uint8_t>(rng());
                }
                const int32_t w = 1 + static_cast<int32_t>(rng() % 70);
                // PGI has to start on a triple; the other scans may start anywhere.
                const int32_t first = pgi ? 3 * static_cast<int32_t>(rng() % (dither.size() / 3))
                                          : static_cast<int32_t>(rng() % dither.size());
                // Start points a little off every edge of the image.
                const int32_t sx = static_cast<int32_t>(rng() % (s.image.width * 65536 + 400000)) - 200000;
                // 200000 is about three pixels in 16.16, so rows can start that far before the
                // first pixel or past the last.
                const int32_t sy = static_cast<int32_t>(rng() % (s.image.height * 65536 + 400000)) - 200000;
                const Bytes want = referenceRow(s.image, table, tone, w, sx, sy, m, dither, first, pgi);
                const int32_t rowBytes = static_cast<int32_t>(want.size());
                Bytes got(want.size());
                const uint8_t* row = dither.data();
                const uint8_t* end = row + dither.size();
                // Fresh for every round, together with the cache, so no row can take up samples of
                // an earlier image.
                int32_t lastCol = -1;
                int32_t lastRow = -1;
                Bytes cache(static_cast<size_t>(w));
                uint8_t* next = nullptr;
                switch (scan) {
                case Scan::kGray:
                    // The three dither pointers are the cell's start, the first threshold to use
                    // and the end, where reading wraps back to the start.
                    next = dScanImage(got.data(), w, rowBytes, &s.image, sx, sy, &m, row, row + first, end, tone,
                                      &lastCol, &lastRow, nullptr);
                    break;
                case Scan::kGrayPGI:
                    next = dScanImagePGI(got.data(), w, rowBytes, &s.image, sx, sy, &m, row, row + first, end, tone);
                    break;
                case Scan::kIndex:
                case Scan::kDiagonal:
                case Scan::kREVDiagonal: {
                    // All three walks share one signature and are held to the same expected row,
                    // so they may differ in how they sample but not in the result.
                    const IndexScan walk = scan == Scan::kIndex      ? &dScanIndexImage
                                           : scan == Scan::kDiagonal ? &dScanIndexImageDiagonal
                                                                     : &dScanIndexImageREVDiagonal;
                    next = walk(got.data(), w, rowBytes, &s.image, table, sx, sy, &m, row, row + first, end, tone,
                                &lastCol, &lastRow, cache.data());
                    break;
                }
                case Scan::kIndexPGI:
                    next = dScanIndexImagePGI(got.data(), w, rowBytes, &s.image, table, sx, sy, &m, row, row + first,
                                              end, tone);
                    break;
                }
                // The scanner returns the byte after its row, ready for the next one.
                EXPECT_EQ(next, got.data() + rowBytes);
                EXPECT_EQ(got, want);
            }
        }
    }
}

TEST(Hb2ImageScan, MaskRowsCopyTheMappedBits)
{
    std::mt19937 rng(11604);
    for (const GDMatrix& m : kMatrices) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << "a " << m.a << " b " << m.b << ", round " << round);
            Source s = randomImage(rng, 1);
            const int32_t w = 1 + static_cast<int32_t>(rng() % 70);
            const int32_t sx = static_cast<int32_t>(rng() % (s.image.width * 65536 + 400000)) - 200000;
            const int32_t sy = static_cast<int32_t>(rng() % (s.image.height * 65536 + 400000)) - 200000;
            Bytes want(static_cast<size_t>((w + 7) / 8));
            for (int32_t i = 0; i < w; ++i) {
                // A set source bit becomes a set mask bit, with no dither or palette between them.
                if (referenceGray(s.image, nullptr, nullptr, sx + static_cast<double>(m.a) * i,
                                  sy + static_cast<double>(m.b) * i) != 0) {
                    want[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8));
                }
            }
            Bytes got(want.size());
            // The row pitch argument is not the mask's: rows are ceil(w / 8) apart.
            EXPECT_EQ(dScanMaskImage(got.data(), w, 99, &s.image, sx, sy, &m), got.data() + want.size());
            EXPECT_EQ(got, want);
        }
    }
}

TEST(Hb2ImageScan, EndsOfTheGrayScaleIgnoreTheThresholds)
{
    // Grays 0, 255, 77, 77 against thresholds 255, 0, 77 and 76.
    Bytes gray = {0, 255, 77, 77};
    const vora::VORAImage image{gray.data(), 4, 1, 4, 255};
    const GDMatrix unit{65536, 0, 0, 65536, 0, 0};
    const Bytes dither = {255, 0, 77, 76};
    uint8_t out = 0;
    dScanImage(&out, 4, 1, &image, 0, 0, &unit, dither.data(), dither.data(), dither.data() + 4, nullptr, nullptr,
               nullptr, nullptr);
    EXPECT_EQ(out, 0xA0);  // black, white, equal gives black, above stays white

    // PGI: 0 is level 3 and 255 level 0 whatever the thresholds, each taking three.
    const Bytes cells = {0, 0, 0, 255, 255, 255, 77, 76, 200};
    Bytes packed(2);
    dScanImagePGI(packed.data(), 3, 2, &image, 0, 0, &unit, cells.data(), cells.data(), cells.data() + 9, nullptr);
    EXPECT_EQ(packed[0], 0xC8);  // 11 00 10: 77 is at most 77 and 200, not 76
    packed = {0, 0};
    // Starts at column 2 and leaves the image after column 3, so the third dot repeats the edge
    // pixel. The triples are 77, 76, 200, then 0, 0, 0 and 255, 255, 255.
    dScanImagePGI(packed.data(), 3, 2, &image, 2 << 16, 0, &unit, cells.data(), cells.data() + 6, cells.data() + 9,
                  nullptr);
    // Grays 77 from the last triple on, wrapping: levels 2, 0, 3.
    EXPECT_EQ(packed[0], 0x8C);
}

TEST(Hb2ImageScan, FourBitIndexesTakeTheHighNibbleFirst)
{
    Bytes data = {0x1E};
    const vora::VORAImage image{data.data(), 2, 1, 1, 4};
    Bytes palette(256, 255);
    palette[1] = 0;  // pixel 0 black, pixel 1 (index 14) white
    const GDMatrix unit{65536, 0, 0, 65536, 0, 0};
    // The dither is a single threshold, so reading wraps at every dot.
    const uint8_t t = 128;
    uint8_t out = 0;
    dScanIndexImage(&out, 2, 1, &image, palette.data(), 0, 0, &unit, &t, &t, &t + 1, nullptr, nullptr, nullptr,
                    nullptr);
    // With the low nibble first the black would fall on the second dot and give 0x40.
    EXPECT_EQ(out, 0x80);
}

TEST(Hb2ImageScan, AntiDiagonalRowsReuseTheirSamplesAgainstTheirOwnDither)
{
    // A quarter turn enlarged three times: rows 0..2 start in one column.
    Bytes data = {10, 200, 10, 200};
    const vora::VORAImage image{data.data(), 1, 4, 1, 8};
    Bytes palette(256);
    for (size_t i = 0; i < 256; ++i) {
        palette[i] = static_cast<uint8_t>(i);
    }
    // The added 1 makes three steps 65538, just past one pixel; 21845 alone would stop at 65535
    // and leave the fourth dot on the first gray.
    const GDMatrix m{0, 65536 / 3 + 1, 65536 / 3 + 1, 0, 0, 0};
    // Two cells of eight thresholds: even rows use the 100s and the odd row the 250s.
    const Bytes dither = {100, 100, 100, 100, 100, 100, 100, 100, 250, 250, 250, 250, 250, 250, 250, 250};
    // Declared outside the loop with the cache, because they carry the samples' place from row to
    // row.
    int32_t lastCol = -1;
    int32_t lastRow = -1;
    Bytes cache(8);
    uint8_t rows[3] = {};
    for (int32_t y = 0; y < 3; ++y) {
        const uint8_t* line = dither.data() + 8 * (y % 2);
        dScanIndexImageREVDiagonal(&rows[y], 8, 1, &image, palette.data(), int64_t{m.c} * y, 0, &m, line, line,
                                   line + 8, nullptr, &lastCol, &lastRow, cache.data());
        // The source whitens after the first row: the cached samples still show the old one.
        data[1] = 255;
    }
    // Pixels 0..2 over gray 10, 3..5 over 200, 6..7 over 10.
    EXPECT_EQ(rows[0], 0xE3);
    // Had the row been sampled again, dots 3 to 5 would be 255 and stay white, giving 0xE3.
    EXPECT_EQ(rows[1], 0xFF);  // thresholds 250 darken the 200s
    EXPECT_EQ(rows[2], 0xE3);
    EXPECT_EQ(lastCol, 0);
    EXPECT_EQ(lastRow, 0);
}

}  // namespace
}  // namespace render::tessahb2
