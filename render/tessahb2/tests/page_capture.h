#pragma once
// A TessaHB2 job with an open page of 100 x 100 dots under the unit
// matrix, painting in the caller's colour, whose bands are captured and
// decoded into dots when the page closes.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "job_fixture.h"
#include "test_codecs/rep3_decoder.h"
#include "writer_fixture.h"

namespace hb2test {

constexpr int32_t kSide = 100;  // dots both ways, two bands of 64 rows
constexpr size_t kRowBytes = 16;
constexpr size_t kBandRows = 64;
constexpr uint16_t kCallerCopy = 0xF0;

// A job whose bands are captured, with an open page under the unit matrix.
struct CapturedJob {
    tessahb2_test::Capture sent;
    Job job;
    CapturedJob()
    {
        job.info.ImgDataOut = tessahb2_test::capture;
        job.info.lParam = reinterpret_cast<uintptr_t>(&sent);
        job.pageInfo = vora::PageInfo{kSide - 1, kSide - 1, static_cast<int32_t>(kBandRows)};
    }
    bool open() { return job.openUnitPage() && VORASetLogicalFunc(kCallerCopy, job.handle) == 0; }
    // The page closed and its bands decoded into rows of the page.
    std::vector<std::vector<bool>> close()
    {
        EXPECT_EQ(VORAClosePage(job.handle), 0);
        std::vector<std::vector<bool>> dots(kSide, std::vector<bool>(kSide, false));
        EXPECT_EQ(sent.bands.size(), 2u);
        for (const tessahb2_test::SentBand& band : sent.bands) {
            std::optional<std::vector<uint8_t>> rows;
            if (band.kind == vora::kVoraKindRawBand) {
                rows = band.data;
            } else {
                rows = test_codecs::decodeRep3(band.data, kRowBytes, kBandRows);
            }
            EXPECT_TRUE(rows.has_value() && rows->size() == kRowBytes * kBandRows);
            if (!rows.has_value() || rows->size() != kRowBytes * kBandRows) {
                continue;
            }
            for (size_t r = 0; r < kBandRows; ++r) {
                const size_t y = band.band * kBandRows + r;
                for (size_t x = 0; y < kSide && x < kSide; ++x) {
                    dots[y][x] = ((*rows)[r * kRowBytes + x / 8] >> (7 - x % 8) & 1) != 0;
                }
            }
        }
        return dots;
    }
};

}  // namespace hb2test
