// The host-based page printers: the colour page's fields, the mono bands
// (memory protect, toner save, REP3) and allocation failures.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter/bitmap/cmx_hb_printers.h"
#include "filter/bitmap/results.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "test_codecs/rep3_decoder.h"

namespace {

using filter::bitmap::CmxPrinterSettings;
using filter::bitmap::CmxSheetPixels;

// A writer that logs the page operations and keeps every band sent.
class PageLog : public filter::pagelang::testing::MemoryWriter {
public:
    int doPrintHBpre() override
    {
        events.push_back("pre");
        return 0;
    }
    int doPrintHBpost(long status, unsigned char last) override
    {
        events.push_back("post " + std::to_string(status) + " " + std::to_string(last));
        return 0;
    }
    int hostBaseSendBand(char* data, short mode, int size) override
    {
        events.push_back("band " + std::to_string(mode));
        // Copies the bytes, so a band can be decoded after the print call whatever becomes of the
        // printer's buffer.
        bands.emplace_back(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
        return 0;
    }
    std::vector<std::string> events;
    std::vector<std::vector<uint8_t>> bands;
};

// Rows have no padding: the row length is exactly w * bpp. The pixels point into bytes, so bytes
// may be changed in place but not resized, and a copied Sheet would still point at the source's
// bytes.
struct Sheet {
    std::vector<uint8_t> bytes;
    CmxSheetPixels pixels;
    Sheet(int w, int h, int bpp, uint8_t fill = 255)
    {
        bytes.assign(static_cast<size_t>(w) * h * bpp, fill);
        pixels = {bytes.data(), static_cast<size_t>(w) * bpp, w, h, bpp};
    }
};

// Both dither sets are filled in, so the same settings serve modes 1, 2 and 3.
CmxPrinterSettings mono(int w, int h)
{
    CmxPrinterSettings s;
    s.pageWidth = w;
    s.pageHeight = h;
    s.dither = {0, 1, 0, 1, 0, 0, 128};
    s.pgiDither = {0, 3, 0, 1, 0, 0, 64, 128, 192};
    return s;
}

// The page start is handed over as a callback and not called here, so doPrintMonoHB decides when
// the page opens. The allocation test relies on this: "pre" must be missing if a buffer was
// refused.
int runMono(PageLog& writer, const CmxPrinterSettings& s, const Sheet& sheet, int mode)
{
    return filter::bitmap::doPrintMonoHB(writer, s, sheet.pixels, mode, true,
                                         [&writer] { return writer.doPrintHBpre(); });
}

TEST(CmxHostPrinters, ColourPageFields)
{
    struct Case {
        bool colour;
        bool protect;
        uint8_t mode;
        int screen;
    };
    for (const Case c : {Case{true, true, 0x35, 0}, Case{true, false, 0x30, 0}, Case{false, false, 0x20, 4}}) {
        SCOPED_TRACE(c.mode);
        const auto page = filter::bitmap::hostColourPage(4760, 6800, 20, false, c.colour, c.protect, false, 0);
        EXPECT_EQ(page.pageDataMode, c.mode);
        EXPECT_EQ(page.kindOfScreen, c.screen);
        // 6800 lines and two margins of 20 make 6840, and (6840 + 63) / 64 is 107 bands: 535 for a
        // colour page, 107 for a gray one.
        EXPECT_EQ(page.allBandNum, (c.colour ? 5 : 1) * ((6840 + 63) / 64));
    }
    // dw 4801: the band's right edge 4801, the dot width 4808 with REP planes.
    const auto page = filter::bitmap::hostColourPage(4781, 100, 10, false, true, false, true, 7);
    EXPECT_EQ(page.dotWidth, 4801);
    EXPECT_EQ(page.rectRight, 4801);
    EXPECT_EQ(page.bandDotWidth, 4808);
    // The colour page keeps the screen passed in last, here 7; the gray case above was passed 0
    // and got 4.
    EXPECT_EQ(page.kindOfScreen, 7);
    // A quarter turn swaps the sides.
    const auto turned = filter::bitmap::hostColourPage(100, 200, 10, true, false, false, false, 0);
    // The 200 lines become the width: 200 + 2 * 10 = 220 dots, stored in rows of 224 bytes. The
    // 100 columns become 120 lines.
    EXPECT_EQ(turned.dotWidth, 220);
    EXPECT_EQ(turned.lines, 120);
    EXPECT_EQ(turned.rowBytes, 224);
}

TEST(CmxHostPrinters, MonoBandsDecodeToTheirBits)
{
    // A black square across the band boundary, threshold printer.
    Sheet sheet(20, 100, 1);
    for (int y = 60; y < 70; ++y) {
        for (int x = 0; x < 8; ++x) {
            sheet.bytes[static_cast<size_t>(y) * 20 + x] = 0;
        }
    }
    PageLog writer;
    ASSERT_EQ(runMono(writer, mono(20, 100), sheet, 1), 0);
    EXPECT_EQ(writer.events, (std::vector<std::string>{"pre", "band 1", "band 1", "post 0 1"}));
    for (size_t b = 0; b < 2; ++b) {
        const auto rows = test_codecs::decodeRep3(writer.bands[b], 3, 64);
        ASSERT_TRUE(rows.has_value());
        for (int r = 0; r < 64; ++r) {
            const int y = static_cast<int>(b) * 64 + r;
            EXPECT_EQ((*rows)[static_cast<size_t>(r) * 3], y >= 60 && y < 70 ? 0xFF : 0) << y;
        }
    }
}

TEST(CmxHostPrinters, MemoryProtectMagnifiesHalfBands)
{
    Sheet sheet(16, 100, 1, 0);
    auto s = mono(16, 100);
    // Each band now takes 32 sheet lines and doubles them to 64 rows, so 100 lines need 4 bands.
    // The 16 dots double to 32, which is 4 bytes a row.
    s.memoryProtect = true;
    PageLog writer;
    ASSERT_EQ(runMono(writer, s, sheet, 1), 0);
    ASSERT_EQ(writer.bands.size(), 4U);
    const auto rows = test_codecs::decodeRep3(writer.bands[3], 4, 64);
    ASSERT_TRUE(rows.has_value());
    // The last band has 4 lines: 8 magnified rows of 4 bytes, then nothing.
    EXPECT_EQ((*rows)[7 * 4], 0xFF);
    EXPECT_EQ((*rows)[8 * 4], 0);
    // The multi-level printer ignores memory protect and toner save.
    s.tonerSave = true;
    PageLog pgi;
    ASSERT_EQ(runMono(pgi, s, sheet, 3), 0);
    // Two bands mean 64 sheet lines in each, so nothing was magnified. The row is 4 bytes here
    // too, but for 16 dots of two bits.
    EXPECT_EQ(pgi.bands.size(), 2U);
    EXPECT_TRUE(test_codecs::decodeRep3(pgi.bands[0], 4, 64).has_value());
}

TEST(CmxHostPrinters, TonerSaveThinsSolidAreas)
{
    Sheet sheet(32, 100, 1, 0);
    auto s = mono(32, 100);
    PageLog plain;
    ASSERT_EQ(runMono(plain, s, sheet, 2), 0);
    s.tonerSave = true;
    PageLog saved;
    ASSERT_EQ(runMono(saved, s, sheet, 2), 0);
    ASSERT_EQ(saved.bands.size(), 2U);
    // The decoded rows are compared and not the coded bytes, so the difference has to lie in the
    // dots themselves.
    const auto a = test_codecs::decodeRep3(plain.bands[0], 4, 64);
    const auto b = test_codecs::decodeRep3(saved.bands[0], 4, 64);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_NE(*a, *b);
}

TEST(CmxHostPrinters, FailingAllocationLeavesNoPageOpen)
{
    Sheet sheet(40, 100, 4, 0x80);
    for (const int mode : {1, 2, 3}) {
        for (int failAt = 1; failAt <= 8; ++failAt) {
            SCOPED_TRACE(mode * 100 + failAt);
            auto s = mono(40, 100);
            // The sheet has 4 bytes a pixel, which the mono printer reads as such only with this
            // flag.
            s.forceRGB = true;
            s.memoryProtect = true;
            int calls = 0;
            // Refuses just the request numbered failAt and would grant later ones, so the printer
            // has to stop by itself after a refusal.
            s.mayAllocate = [&calls, failAt] { return ++calls != failAt; };
            PageLog writer;
            const int r = runMono(writer, s, sheet, mode);
            // Modes may ask for fewer than 8 buffers. If the refusal was never reached, the page
            // must have been printed in full; otherwise nothing may have been logged, not even
            // "pre".
            if (calls >= failAt) {
                EXPECT_EQ(r, filter::bitmap::kBitmapNoBuffer);
                EXPECT_TRUE(writer.events.empty());
            } else {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(writer.events.front(), "pre");
                EXPECT_EQ(writer.events.back(), "post 0 1");
            }
        }
    }
}

TEST(CmxHostPrinters, NoiseSheetsEveryMode)
{
    std::mt19937 rng(112);
    // Widths below a byte, off a byte boundary and on one. The 130 lines make two full bands and a
    // last one of 2 lines.
    for (const int w : {1, 7, 13, 64, 131}) {
        for (const bool rgb : {false, true}) {
            Sheet sheet(w, 130, rgb ? 4 : 1);
            for (auto& b : sheet.bytes) {
                b = static_cast<uint8_t>(rng());
            }
            for (const int mode : {1, 2, 3}) {
                // Values 0 to 3 combine memory protect (bit 0) and toner save (bit 1). The value 4
                // has neither bit and turns on mirroring alone.
                for (const int flags : {0, 1, 2, 3, 4}) {
                    // Width 13, mode 2 and flags 3 show up as 13023.
                    SCOPED_TRACE(w * 1000 + mode * 10 + flags);
                    auto s = mono(w, 130);
                    s.forceRGB = rgb;
                    s.memoryProtect = (flags & 1) != 0;
                    s.tonerSave = (flags & 2) != 0;
                    s.mirror = flags == 4;
                    PageLog writer;
                    EXPECT_EQ(runMono(writer, s, sheet, mode), 0);
                    EXPECT_EQ(writer.events.back(), "post 0 1");
                }
            }
        }
    }
}

}  // namespace
