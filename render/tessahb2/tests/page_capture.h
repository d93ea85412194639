#pragma once
// A TessaHB2 job with an open page of 100 x 100 dots under the unit
// matrix, painting in the caller's colour, whose bands are captured and
// decoded into dots when the page closes. On a PGI page every dot is two
// raster columns, a level 0..3.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "job_fixture.h"
#include "platform/gfx/context.h"
#include "test_codecs/rep3_decoder.h"
#include "test_support/cairo_dots.h"
#include "writer_fixture.h"

namespace hb2test {

constexpr int32_t kSide = 100;  // dots both ways, two bands of 64 rows
constexpr size_t kRowBytes = 16;
constexpr size_t kBandRows = 64;
constexpr size_t kPgiRowBytes = 28;
constexpr uint16_t kCallerCopy = 0xF0;

using Levels = std::vector<std::vector<int>>;

// A job whose bands are captured, with an open page under the unit matrix.
struct CapturedJob {
    tessahb2_test::Capture sent;
    Job job;
    bool pgi;
    explicit CapturedJob(bool pgiPage = false) : pgi(pgiPage)
    {
        job.info.ImgDataOut = tessahb2_test::capture;
        job.info.lParam = reinterpret_cast<uintptr_t>(&sent);
        job.info.pgiType = pgi ? 1 : 0;
        job.pageInfo = vora::PageInfo{kSide - 1, kSide - 1, static_cast<int32_t>(kBandRows)};
    }
    bool open() { return job.openUnitPage() && VORASetLogicalFunc(kCallerCopy, job.handle) == 0; }
    // The page closed and its bands decoded into levels of the page's dots
    // (0 or 1 off PGI pages).
    Levels closeLevels()
    {
        EXPECT_EQ(VORAClosePage(job.handle), 0);
        const size_t rowBytes = pgi ? kPgiRowBytes : kRowBytes;
        const auto bit = [](const std::vector<uint8_t>& row, size_t at) { return (row[at / 8] >> (7 - at % 8)) & 1; };
        Levels levels(kSide, std::vector<int>(kSide, 0));
        EXPECT_EQ(sent.bands.size(), 2u);
        for (const tessahb2_test::SentBand& band : sent.bands) {
            std::optional<std::vector<uint8_t>> rows;
            if (band.kind == vora::kVoraKindRawBand) {
                rows = band.data;
            } else {
                rows = test_codecs::decodeRep3(band.data, rowBytes, kBandRows);
            }
            EXPECT_TRUE(rows.has_value() && rows->size() == rowBytes * kBandRows);
            if (!rows.has_value() || rows->size() != rowBytes * kBandRows) {
                continue;
            }
            for (size_t r = 0; r < kBandRows; ++r) {
                const size_t y = band.band * kBandRows + r;
                const std::vector<uint8_t> row(rows->begin() + static_cast<ptrdiff_t>(r * rowBytes),
                                               rows->begin() + static_cast<ptrdiff_t>((r + 1) * rowBytes));
                for (size_t x = 0; y < kSide && x < kSide; ++x) {
                    levels[y][x] = pgi ? bit(row, 2 * x) << 1 | bit(row, 2 * x + 1) : bit(row, x);
                }
            }
        }
        return levels;
    }
    // The page closed, its dots marked or not.
    std::vector<std::vector<bool>> close()
    {
        const Levels levels = closeLevels();
        std::vector<std::vector<bool>> dots(kSide, std::vector<bool>(kSide, false));
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                dots[y][x] = levels[y][x] != 0;
            }
        }
        return dots;
    }
};

using test_support::cairoPath;
using test_support::expectAlike;

// What draw paints in black on a white page of the page's size.
inline std::vector<std::vector<bool>> cairoDots(const std::function<void(platform::gfx::Context&)>& draw)
{
    return test_support::cairoDots(kSide, draw);
}

}  // namespace hb2test
