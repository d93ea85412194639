// Random sizes, contents and tight capacities for every raster coder: none
// writes past its capacity (the buffers are exact heap blocks under ASan),
// and whatever one reports as done decodes back.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec/value_code.h"
#include "filter/pagelang/page_command.h"
#include "filter/pagelang/raster_coders.h"
#include "test_codecs/klxpage_raster_decoders.h"
#include "test_support/test_rounds.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Draws one of three styles for the whole buffer: independent noise, a held byte redrawn with a
// chance of 1 in 16 per position so that runs form, or a base byte plus 0 to 4. The last sum wraps
// at 8 bits, so a base of 254 yields 254, 255, 0, 1 and 2.
Bytes randomContent(std::mt19937& rng, size_t n)
{
    Bytes b(n);
    const unsigned style = rng() % 3;
    uint8_t v = static_cast<uint8_t>(rng());
    for (auto& x : b) {
        if (style == 0) {
            x = static_cast<uint8_t>(rng());
        } else if (style == 1 && rng() % 16 == 0) {
            v = static_cast<uint8_t>(rng());
            x = v;
        } else {
            x = style == 2 ? static_cast<uint8_t>(v + rng() % 5) : v;
        }
    }
    return b;
}

TEST(RasterCodersFuzz, TightCapacitiesNeverOverflowAndSuccessDecodes)
{
    std::mt19937 rng(0x33C0DE);
    codec::HuffmanTable table{};
    PageCommand::MakeHufmanTable30(&table);
    for (int iteration = 0; iteration < test_support::scaledRounds(1500); ++iteration) {
        // One draw in eight allows widths up to 2000, the rest stay within 1 to 70, so long rows
        // are covered without slowing down each round.
        const size_t width = 1 + rng() % (rng() % 8 == 0 ? 2000 : 70);
        const size_t rows = 1 + rng() % 12;
        const unsigned coder = rng() % 7;
        SCOPED_TRACE("iteration " + std::to_string(iteration) + " coder " + std::to_string(coder));
        // Capacities from nothing to a little over what the data needs.
        const size_t bound = 4 * width * rows + 64;
        // Half the rounds pick from 0 to bound inclusive, the other half from 0 to 63, where
        // refusals are likely. For width 10 and 2 rows, bound is 144.
        const size_t capacity = rng() % 2 ? rng() % (bound + 1) : rng() % 64;
        // The block has one byte more than the coder is told about. A write at out[capacity] lies
        // inside the allocation, so ASan stays quiet and the guard has to reveal it; anything
        // further leaves the block and ASan reports it.
        auto out = std::make_unique<uint8_t[]>(capacity + 1);
        out[capacity] = 0xA5;  // a guard byte no coder may touch
        uint8_t* o = out.get();
        switch (coder) {
        case 0: {
            const Bytes gray = randomContent(rng, width * rows);
            uint8_t* end =
                klxpage::compressHUF(gray.data(), o, capacity, static_cast<int32_t>(width), static_cast<int32_t>(rows));
            // A null end means the coder gave up for lack of room, which is a valid result here.
            // Every case below treats it the same way and decodes just what was reported as
            // complete.
            if (end != nullptr) {
                EXPECT_EQ(test_codecs::decodeHuf({o, end}, width, rows), gray);
            }
            break;
        }
        case 1: {
            // Rows start at multiples of 4 bytes: width 5 has 15 colour bytes and a stride of (15
            // + 3) & ~3 = 16.
            const size_t stride = (3 * width + 3) & ~size_t{3};
            // The padding bytes are random too, so a coder that let them into its output would
            // fail the comparison with rgb, which is built without them.
            Bytes padded = randomContent(rng, stride * rows);
            Bytes rgb;
            for (size_t r = 0; r < rows; ++r) {
                rgb.insert(rgb.end(), padded.begin() + static_cast<ptrdiff_t>(r * stride),
                           padded.begin() + static_cast<ptrdiff_t>(r * stride + 3 * width));
            }
            uint8_t* end = klxpage::compressHUFCL(padded.data(), o, capacity, static_cast<int32_t>(width),
                                                  static_cast<int32_t>(rows));
            if (end != nullptr) {
                EXPECT_EQ(test_codecs::decodeHufcl({o, end}, width, rows), rgb);
            }
            break;
        }
        case 2:
        case 3: {
            const size_t bpp = coder == 2 ? 3 : 4;
            const Bytes px = randomContent(rng, bpp * width * rows);
            uint8_t* end = klxpage::compressData(
                px.data(), coder == 2 ? klxpage::kFormRephuf : klxpage::kFormRephufRGBA, static_cast<int32_t>(width),
                static_cast<int32_t>(rows), 0, o, static_cast<int32_t>(capacity), &table);
            if (end != nullptr) {
                EXPECT_EQ(test_codecs::decodeRephufPixels({o, end}, width, rows, bpp), px);
            }
            break;
        }
        case 4: {
            const Bytes bytes = randomContent(rng, width * rows);
            uint8_t* end =
                klxpage::compressData(bytes.data(), klxpage::kFormREP3, static_cast<int32_t>(width),
                                      static_cast<int32_t>(rows), 0, o, static_cast<int32_t>(capacity), nullptr);
            if (end != nullptr) {
                EXPECT_EQ(test_codecs::decodeForm5({o, end}, width, rows), bytes);
            }
            break;
        }
        case 5: {
            // In this case width counts bytes, not pixels. Up to 7 extra pixels make no whole byte
            // and must be ignored: width 3 gives 24 to 31 pixels and still 3 bytes per row.
            const size_t pixels = 8 * width + rng() % 8;
            const Bytes bits = randomContent(rng, width * rows);
            uint8_t* end = klxpage::compressREP(bits.data(), o, capacity, static_cast<int32_t>(pixels),
                                                static_cast<int32_t>(rows));
            if (end != nullptr) {
                EXPECT_EQ(test_codecs::decodeRepRows({o, end}, width, rows), bits);
            }
            break;
        }
        // Coder 6 is lossy, so the pixels can't be compared; the check is that the stream parses
        // into blocks.
        default: {
            const Bytes gray = randomContent(rng, width * rows);
            uint8_t* end = klxpage::compressDST2(gray.data(), o, capacity, static_cast<int32_t>(width),
                                                 static_cast<int32_t>(rows), static_cast<int16_t>(rng() % 3));
            if (end != nullptr) {
                EXPECT_TRUE(test_codecs::decodeDst2Blocks({o, end}, width, rows).has_value());
            }
            break;
        }
        }
        // Runs for refused calls as well, since a coder may have written a partial stream before
        // it gave up.
        EXPECT_EQ(out[capacity], 0xA5);
    }
}

TEST(RasterCodersFuzz, GlyphRunsStayInsideTheirCapacity)
{
    std::mt19937 rng(0x61F);
    for (int iteration = 0; iteration < test_support::scaledRounds(500); ++iteration) {
        const auto rows = static_cast<int16_t>(1 + rng() % 16);
        const auto rowBytes = static_cast<int16_t>(1 + rng() % 16);
        const Bytes source = randomContent(rng, static_cast<size_t>(rows) * static_cast<size_t>(rowBytes));
        const size_t capacity = rng() % (klxpage::klxpageDataRoom(source.size()) + 1);
        auto out = std::make_unique<uint8_t[]>(capacity + 1);
        // Starts at a value no result can have, so the failure branch proves that the coder itself
        // set the length to 0.
        int length = -1;
        // The stride equals the row bytes and the width fills them completely, so there are no
        // gaps or pad bits and the decoded runs must equal source as it stands.
        if (klxpage::compressKlxpageData(rows, rowBytes, static_cast<int16_t>(rowBytes * 8), rowBytes, source.data(),
                                         out.get(), capacity, &length)) {
            EXPECT_EQ(test_codecs::decodeGlyphRuns({out.get(), static_cast<size_t>(length)}), source);
        } else {
            EXPECT_EQ(length, 0);
        }
    }
}

}  // namespace
