// A text page through TessaPC2 over the stand-in encoders: 2000 glyphs of
// 60 cells in lines on a page of mode 9. Each cell is downloaded once, every
// glyph is placed by number, the replayed page equals the glyphs drawn
// directly, and the stream is pinned (its bytes' hash and record counts,
// and the replayed picture, reviewed once; VORNA_UPDATE_GOLDEN=1 rewrites
// them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "platform/gfx/image.h"
#include "replay_cells.h"
#include "test_support/fnv1a.h"
#include "test_support/pcode_replay.h"

namespace {

using pc2_test::Job;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 520;
// The 520 rows make nine bands: eight of 64 and a last one of 8.
constexpr int32_t kBand = 64;
constexpr int kCells = 60;
constexpr int kGlyphs = 2000;

struct Glyph {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rows;

    bool at(int32_t x, int32_t y) const
    {
        // Rows are whole bytes with the leftmost pixel in the top bit. At width 10 a row takes 2
        // bytes, so (9, 3) is byte 3 * 2 + 1 = 7, shifted right by 6. Nothing checks the range;
        // callers keep x and y inside the cell.
        return ((rows[static_cast<size_t>(y * ((width + 7) / 8) + x / 8)] >> (7 - x % 8)) & 1) != 0;
    }
};

// Seeded glyphs: a stem, a bar and noise; every third one of repeated rows
// (its run-length form is smaller).
std::vector<Glyph> makeGlyphs()
{
    // The pinned stream depends on the order of draws from this fixed seed: width, height, stem,
    // bar, then noise. Adding or moving a draw changes the later glyphs and needs new golden
    // files.
    std::mt19937 rng(90);
    std::vector<Glyph> glyphs;
    for (int i = 0; i < kCells; ++i) {
        Glyph g{static_cast<int32_t>(5 + rng() % 8), static_cast<int32_t>(7 + rng() % 8), {}};
        const int32_t rowBytes = (g.width + 7) / 8;
        g.rows.assign(static_cast<size_t>(rowBytes * g.height), 0);
        const auto set = [&g, rowBytes](int32_t x, int32_t y) {
            g.rows[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        };
        const int32_t stem = static_cast<int32_t>(rng() % static_cast<uint32_t>(g.width));
        const int32_t bar = static_cast<int32_t>(rng() % static_cast<uint32_t>(g.height));
        for (int32_t y = 0; y < g.height; ++y) {
            for (int32_t x = 0; x < g.width; ++x) {
                // The short circuit decides when noise is drawn: not on the stem, not on the bar,
                // and not at all for every third glyph, whose rows therefore all equal the stem's.
                // Reordering the terms shifts the sequence for the cells that follow.
                if (x == stem || (i % 3 != 0 && (y == bar || rng() % 5 == 0))) {
                    set(x, y);
                }
            }
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

struct Placed {
    int slot;
    int32_t x, y;
};

// Fills lines from left to right and wraps before a glyph would pass column 636. Glyphs are at
// most 14 rows high and lines are 16 apart, with a blank column after each glyph, so no two
// overlap.
std::vector<Placed> layout(const std::vector<Glyph>& glyphs)
{
    std::vector<Placed> placed;
    int32_t x = 4;
    int32_t y = 3;
    for (int i = 0; i < kGlyphs; ++i) {
        // Steps through the cells by 7, and by 8 after every 13 glyphs: i = 12 gives 84 % 60 = 24,
        // i = 13 gives 92 % 60 = 32. Over the 2000 glyphs every slot is used.
        const int slot = (i * 7 + i / 13) % kCells;
        if (x + glyphs[static_cast<size_t>(slot)].width > kWidth - 4) {
            x = 4;
            y += 16;
        }
        placed.push_back(Placed{slot, x, y});
        x += glyphs[static_cast<size_t>(slot)].width + 1 + (i % 11 == 10 ? 5 : 0);
    }
    return placed;
}

// The map sorts the counts by record name, so the text does not depend on the order of the
// records. Only the hash is printed in hex.
std::string summary(const test_support::PcodeCapture& capture, const std::vector<test_support::PcodeRecord>& records)
{
    const std::vector<uint8_t> bytes = capture.received();
    std::map<std::string, int> counts;
    for (const test_support::PcodeRecord& r : records) {
        ++counts[r.name];
    }
    std::ostringstream out;
    out << "bytes " << bytes.size() << " fnv1a " << std::hex << test_support::fnv1a(bytes.data(), bytes.size())
        << std::dec << "\n";
    for (const auto& [name, n] : counts) {
        out << name << " " << n << "\n";
    }
    return out.str();
}

TEST(TessaPC2Text, TwoThousandGlyphsOfSixtyCellsGoByNumberEachCellDownloadedOnce)
{
    const std::vector<Glyph> glyphs = makeGlyphs();
    const std::vector<Placed> placed = layout(glyphs);
    // The expected page below is written without bounds checks and relies on the last line fitting
    // here.
    ASSERT_LT(placed.back().y + 16, kHeight);

    Job job(kWidth - 1, kHeight - 1, kBand);
    ASSERT_EQ(VORASetImageCacheInfo(kCells, job.handle), 0);
    job.open(9);
    for (int slot = 0; slot < kCells; ++slot) {
        // A copy for each registration keeps the reference glyphs untouched. It dies with the
        // iteration, so the entry must be done with the rows when it returns.
        std::vector<uint8_t> rows = glyphs[static_cast<size_t>(slot)].rows;
        ASSERT_EQ(VORASetImageCache(0, static_cast<int16_t>(glyphs[static_cast<size_t>(slot)].width),
                                    static_cast<int16_t>(glyphs[static_cast<size_t>(slot)].height), 0, rows.data(),
                                    static_cast<uint16_t>(slot), job.handle),
                  0);
    }
    for (const Placed& p : placed) {
        ASSERT_EQ(VORAPutImageCache(p.x, p.y, static_cast<uint16_t>(p.slot), job.handle), 0);
    }
    ASSERT_EQ(VORAClosePage(job.handle), 0);

    const std::vector<test_support::PcodeRecord> records = test_support::replayRecords(job.capture, 9);
    std::map<int64_t, int> downloads;
    int putImages = 0;
    int runLength = 0;
    for (const test_support::PcodeRecord& r : records) {
        if (r.opcode == 0xC0) {
            ++downloads[r.number("cell")];
            runLength += r.number("type") == 3 ? 1 : 0;
        }
        putImages += r.opcode == 0xC1 ? 1 : 0;
        EXPECT_NE(r.opcode, 0x83) << "no glyph goes as a bitmap";
    }
    EXPECT_EQ(downloads.size(), static_cast<size_t>(kCells));
    for (const auto& [cell, n] : downloads) {
        EXPECT_EQ(n, 1) << "cell " << cell;
    }
    EXPECT_GT(runLength, 0);
    EXPECT_LT(runLength, kCells);
    // A lower bound, because a glyph can straddle bands: one of 14 rows on the line at y = 51
    // reaches row 64, the first of the next band, and may take more than one record.
    EXPECT_GE(putImages, kGlyphs);

    // The replayed page is the glyphs drawn directly.
    const test_support::ReplayedImage page =
        test_support::replayImages(records, kWidth, kHeight, kBand, pc2_test::decodeCellRows);
    std::vector<uint8_t> expected(static_cast<size_t>(kWidth) * kHeight, 0);
    for (const Placed& p : placed) {
        const Glyph& g = glyphs[static_cast<size_t>(p.slot)];
        for (int32_t y = 0; y < g.height; ++y) {
            for (int32_t x = 0; x < g.width; ++x) {
                if (g.at(x, y)) {
                    expected[static_cast<size_t>((p.y + y) * kWidth + p.x + x)] = 1;
                }
            }
        }
    }
    int32_t wrong = 0;
    std::vector<uint32_t> picture(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const bool inked = page.values[i] == 1;
        // The counter moves only on a mismatch, so all are counted but just the first three are
        // reported.
        if (inked != (expected[i] == 1) && wrong++ < 3) {
            ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth;
        }
        picture[i] = inked ? 0x000000u : 0xFFFFFFu;
    }
    EXPECT_EQ(wrong, 0);

    // The pinned stream and its reviewed picture.
    const auto dir = std::filesystem::path(VORNA_TESSAPC2_DATA_DIR);
    const std::string got = summary(job.capture, records);
    // Any value of the variable, even an empty one, rewrites both files. The run then goes on to
    // the comparisons; the temporary stream is closed at the end of its statement, so the text is
    // complete before it is read back.
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(dir / "text_page.txt") << got;
        ASSERT_TRUE(platform::gfx::writePNGFile((dir / "text_page.png").string(), picture.data(), kWidth, kHeight,
                                                kWidth * 4, platform::gfx::PixelLayout::RGBX));
    }
    std::ifstream pinned(dir / "text_page.txt");
    ASSERT_TRUE(pinned) << "write it with VORNA_UPDATE_GOLDEN=1 and review it";
    std::ostringstream want;
    want << pinned.rdbuf();
    EXPECT_EQ(got, want.str());
    const auto png = platform::gfx::Image::fromPNGFile((dir / "text_page.png").string(), false);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->width(), kWidth);
    ASSERT_EQ(png->height(), kHeight);
    for (size_t i = 0; i < picture.size(); ++i) {
        // The picture is pure black or white, so one channel of the four decides a pixel. The
        // assertion stops at the first difference rather than reporting up to 332800.
        ASSERT_EQ(png->rgba()[4 * i], picture[i] & 0xFF) << "pixel " << i % kWidth << "," << i / kWidth;
    }
}

}  // namespace
