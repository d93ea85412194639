// 1-bit band passes: the worked thinning and magnification examples, the
// bytes that once gained a dot, the line a short band reads, the sheet
// clearing of N-up sheets and the release callback.

#include <gtest/gtest.h>

#include <vector>

#include "filter/bitmap/bilevel_band.h"
#include "filter/core/gmem.h"
#include "render/vora_records.h"

namespace filter::bitmap {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(EdgeBand, BytesOnceGivenAnExtraDotKeepOnlyTheirOwn)
{
    // A group of 0x89 or 0x8A over black keeps each row's rightmost dot,
    // never the dot left of it (0x85, 0x86) that the byte lacks.
    for (const auto& [b, kept] : {std::pair{0x89, 0x81}, std::pair{0x8A, 0x82}}) {
        SCOPED_TRACE(b);
        Bytes band{static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(b),
                   0xFF};
        Bytes save(1, 0);
        GetEdgeBand(1, 4, band.data(), band.size(), save.data(), nullptr);
        const auto k = static_cast<uint8_t>(kept);
        EXPECT_EQ(band, (Bytes{k, k, k, k, 0xFF}));
    }
}

TEST(EdgeBand, SolidGroupOverBlackKeepsOnlyTheListedPixels)
{
    // Two bytes a row: a solid group and a black line below it.
    Bytes band(5 * 2, 0xFF);
    Bytes save(2, 0);
    GetEdgeBand(2, 4, band.data(), band.size(), save.data(), nullptr);
    EXPECT_EQ(band, (Bytes{0x40, 0x41, 0x00, 0x01, 0x04, 0x05, 0x00, 0x01, 0xFF, 0xFF}));
    EXPECT_EQ(save, (Bytes{0xFF, 0xFF})) << "the last line as it was";

    // Over a white line the last line stays black.
    Bytes overWhite(5 * 2, 0xFF);
    std::fill(overWhite.begin() + 8, overWhite.end(), 0);
    GetEdgeBand(2, 4, overWhite.data(), overWhite.size(), save.data(), nullptr);
    EXPECT_EQ(overWhite[6], 0xFF);
    EXPECT_EQ(overWhite[7], 0xFF);

    // A short band without the line after its last group breaks the contract.
    Bytes alone(4 * 2, 0xFF);
    EXPECT_DEBUG_DEATH(GetEdgeBand(2, 4, alone.data(), alone.size(), save.data(), nullptr), "bandBytes");
}

TEST(EdgeBand, ReadsTheLineAfterAShortBandAndTheNextLineAfterSixteenGroups)
{
    EXPECT_EQ(edgeBandBytesRead(3, 8), 9u * 3) << "two groups read a ninth line";
    EXPECT_EQ(edgeBandBytesRead(3, 10), 10u * 3) << "an incomplete group holds it";
    EXPECT_EQ(edgeBandBytesRead(3, 64), 64u * 3);

    // Band of 64 black lines: the sixteenth group's line below is next.
    Bytes band(64, 0xFF);
    const uint8_t white = 0;
    GetEdgeBand(1, 64, band.data(), band.size(), nullptr, &white);
    EXPECT_EQ(band[63], 0xFF);
    EXPECT_EQ(band[59], 0x01) << "the group above has black below";
    Bytes again(64, 0xFF);
    const uint8_t black = 0xFF;
    GetEdgeBand(1, 64, again.data(), again.size(), nullptr, &black);
    EXPECT_EQ(again[63], 0x01);

    // An incomplete last group is left alone.
    Bytes six(6, 0xFF);
    GetEdgeBand(1, 6, six.data(), six.size(), nullptr, nullptr);
    EXPECT_EQ(six[4], 0xFF);
    EXPECT_EQ(six[5], 0xFF);
    EXPECT_EQ(six[3], 0x01);
}

TEST(Magnify, DoublesEveryPixelBothWays)
{
    EXPECT_EQ(Byte2Short[0x80], (std::array<uint8_t, 2>{0xC0, 0x00}));
    EXPECT_EQ(Byte2Short[0x01], (std::array<uint8_t, 2>{0x00, 0x03}));
    EXPECT_EQ(Byte2Short[0xFF], (std::array<uint8_t, 2>{0xFF, 0xFF}));
    Bytes src{0x80, 0x0F};  // one row of two bytes
    Bytes dst(8, 0x77);
    vora::DSMImage s{src.data(), 16, 1, 2, 1};
    vora::DSMImage d{dst.data(), 0, 0, 0, 0};
    Interpolation(s, d);
    EXPECT_EQ(dst, (Bytes{0xC0, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x00, 0xFF}));
}

TEST(SheetMemory, ClearsAtTheFirstPageOfEachSheet)
{
    struct Case {
        uint16_t nUp;
        std::vector<int> cleared;  // of pages 1..9
    };
    for (const Case& c :
         {Case{4, {1, 5, 9}}, Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
        SCOPED_TRACE(c.nUp);
        std::vector<int> got;
        for (int index = 1; index <= 9; ++index) {
            Bytes sheet(16, 0);
            firstMemset(sheet.data(), sheet.size(), 0, index, c.nUp);
            if (sheet == Bytes(16, 0xFF)) {
                got.push_back(index);
            } else {
                EXPECT_EQ(sheet, Bytes(16, 0));
            }
        }
        EXPECT_EQ(got, c.cleared);
    }
}

TEST(SheetMemory, ReleaseCallbackFreesTheBlock)
{
    DataProviderReleaseDataCallback(nullptr, gmalloc(64), 64);  // a leak would fail under the sanitizer
    DataProviderReleaseDataCallback(nullptr, nullptr, 0);
}

}  // namespace
}  // namespace filter::bitmap
