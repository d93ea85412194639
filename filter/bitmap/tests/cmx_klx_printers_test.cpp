// The page-language page printers: strip and band positions, padding, the
// coder choice and noise sheets, read back through the stream decoder.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter/bitmap/cmx_printers.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "test_codecs/klxpage_raster_decoders.h"
#include "test_support/klxpage_decoder.h"

namespace {

using filter::bitmap::CmxDirection;
using filter::bitmap::CmxPrinterSettings;
using filter::bitmap::CmxSheetPixels;

// Prints synthetic sheets into a memory writer and reads the resulting page stream back. Positions
// and sizes are checked as text commands, and raster blocks are decoded to compare pixels. Sheet
// owns the pixels, colour() builds the settings, commands() picks out one kind of command and
// firstBlock() cuts out the first coded raster. The tests cover strips and bands in four
// directions, stretching, blank bands and the mono printers, and end with noise in a range of
// formats and widths.
struct Sheet {
    std::vector<uint8_t> bytes;
    CmxSheetPixels pixels;
    Sheet(int w, int h, int bpp, uint8_t fill = 255)
    {
        bytes.assign(static_cast<size_t>(w) * h * bpp, fill);
        pixels = {bytes.data(), static_cast<size_t>(w) * bpp, w, h, bpp};
    }
};

// Decodes the whole stream first, so each use also checks that the stream is well formed. A
// decoding error is recorded as a test failure, but the lines found are still returned.
std::vector<std::string> commands(const std::string& stream, const std::string& prefix)
{
    const auto decoded = test_support::decodeKLXPage(stream);
    EXPECT_TRUE(decoded.ok) << decoded.error;
    std::vector<std::string> out;
    for (const auto& line : decoded.lines) {
        // Searching backwards from position 0 can match only at the start of the line, so "brI"
        // does not pick up "bcrI".
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// The first raster block of a stream: the bytes between "cr{I" and the
// "ecrI" after them.
std::span<const uint8_t> firstBlock(const std::string& stream)
{
    // If the marker is missing, npos + 4 wraps round to 3, which the test for start < 4 below
    // catches.
    const size_t start = stream.find("cr{I") + 4;
    // The literal is split because a hex escape takes in every hex digit after it: the "ec" of
    // "ecrI" would otherwise become part of the escape.
    const size_t end = stream.find("\x1d"
                                   "ecrI",
                                   start);
    if (start < 4 || end == std::string::npos) {
        return {};
    }
    // The span points into the stream, so callers must keep the string in a variable while they
    // decode.
    return {reinterpret_cast<const uint8_t*>(stream.data()) + start, end - start};
}

// The margin m applies to every side. The mono tests use these settings too and add their dither
// values and mono format.
CmxPrinterSettings colour(int w, int h, int m, int16_t format)
{
    CmxPrinterSettings s;
    s.pageWidth = w;
    s.pageHeight = h;
    s.bandShift = m;
    s.colorFormat = format;
    return s;
}

TEST(CmxKlxPrinters, StripsRightToLeftAndLeftToRight)
{
    Sheet sheet(4760, 8, 4, 0x80);
    for (const auto dir : {CmxDirection::R2L, CmxDirection::L2R}) {
        SCOPED_TRACE(static_cast<int>(dir));
        filter::pagelang::testing::MemoryWriter writer;
        ASSERT_EQ(doPrintPageColorDirection(writer, colour(4760, 8, 20, 20), sheet.pixels, dir), 0);
        const auto lba = commands(writer.bytes(), "lbaI");
        const auto dcr = commands(writer.bytes(), "dcrI");
        // 4760 columns and two margins of 20 make 4800, which is 75 strips of 64. The first and
        // last strips hold 44 page columns each, the 73 between them 64.
        ASSERT_EQ(lba.size(), 75U);
        EXPECT_EQ(lba.front(), "lbaI 0;0;1;1");
        EXPECT_EQ(lba.back(), "lbaI 0;74;1;1");
        // Format 20 announces widths rounded up to 8: 44 becomes 48.
        if (dir == CmxDirection::R2L) {
            // The last four numbers are x, y, width and height within the strip. The rightmost
            // strip starts with page columns at x 0, while the leftmost has the margin first and
            // starts at x 20. Left to right gives the same strips in the opposite order.
            EXPECT_EQ(dcr.front(), "dcrI 2;101;0;20;0;20;48;8");
            EXPECT_EQ(dcr[1], "dcrI 2;101;0;20;0;20;64;8");
            EXPECT_EQ(dcr.back(), "dcrI 2;101;0;20;20;20;48;8");
        } else {
            EXPECT_EQ(dcr.front(), "dcrI 2;101;0;20;20;20;48;8");
            EXPECT_EQ(dcr[1], "dcrI 2;101;0;20;0;20;64;8");
            EXPECT_EQ(dcr.back(), "dcrI 2;101;0;20;0;20;48;8");
        }
    }
}

TEST(CmxKlxPrinters, FormatTwentyPadsStripsWithWhite)
{
    // A strip of 37 columns: announced as 40, the three added pixels white.
    Sheet sheet(37, 4, 4, 0x10);
    filter::pagelang::testing::MemoryWriter writer;
    ASSERT_EQ(doPrintPageColorDirection(writer, colour(37, 4, 0, 20), sheet.pixels, CmxDirection::R2L), 0);
    const std::string stream = writer.bytes();
    // The strip is counted from the right edge, so 37 columns in a strip of 64 start at 64 - 37 =
    // 27.
    EXPECT_EQ(commands(stream, "dcrI"), std::vector<std::string>{"dcrI 2;101;0;20;27;0;40;4"});
    // Decoding uses the announced width of 40. The decoded pixels have 3 bytes, although those of
    // the sheet have 4.
    const auto decoded = test_codecs::decodeHufcl(firstBlock(stream), 40, 4);
    ASSERT_TRUE(decoded.has_value());
    const auto& rows = *decoded;
    ASSERT_EQ(rows.size(), 40U * 3 * 4);
    EXPECT_EQ(rows[0], 0x10);
    // Pixel 36 is the last one from the sheet and pixel 37 the first added one; 39 * 3 + 2 is the
    // last byte of the first row.
    EXPECT_EQ(rows[36 * 3], 0x10);
    EXPECT_EQ(rows[37 * 3], 0xFF);
    EXPECT_EQ(rows[39 * 3 + 2], 0xFF);
}

TEST(CmxKlxPrinters, BandsTopToBottomAndBottomToTop)
{
    Sheet sheet(16, 100, 4, 0x40);
    filter::pagelang::testing::MemoryWriter t2b;
    ASSERT_EQ(doPrintPageColorDirection(t2b, colour(16, 100, 20, 20), sheet.pixels, CmxDirection::T2B), 0);
    // The first band has 20 lines of margin and 44 of the page, the second the other 56 from its
    // top.
    EXPECT_EQ(commands(t2b.bytes(), "dcrI"),
              (std::vector<std::string>{"dcrI 2;101;0;20;20;20;16;44", "dcrI 2;101;0;20;20;0;16;56"}));
    filter::pagelang::testing::MemoryWriter b2t;
    ASSERT_EQ(doPrintPageColorDirection(b2t, colour(16, 100, 20, 20), sheet.pixels, CmxDirection::B2T), 0);
    // Counted from the bottom, the first band has its margin below, so 44 lines start at y 0. The
    // other 56 lines sit at the lower end of the next band, at 64 - 56 = 8.
    EXPECT_EQ(commands(b2t.bytes(), "dcrI"),
              (std::vector<std::string>{"dcrI 2;101;0;20;20;0;16;44", "dcrI 2;101;0;20;20;8;16;56"}));
}

TEST(CmxKlxPrinters, StretchMirrorsBandsUnderRotate180)
{
    Sheet sheet(32, 100, 4, 0x20);
    auto s = colour(32, 100, 0, 20);
    s.rotate180 = true;
    filter::pagelang::testing::MemoryWriter writer;
    ASSERT_EQ(doPrintPageColorStretch(writer, s, sheet.pixels), 0);
    // The bands have 64 and 36 lines. Mirrored on a page of 100 lines, the first moves to 100 - 64
    // = 36 and the second to 0.
    EXPECT_EQ(commands(writer.bytes(), "Y "), (std::vector<std::string>{"Y 36", "Y 0"}));
    // Half resolution doubles positions and destination sizes.
    s.rotate180 = false;
    s.halfResolution = true;
    // The page is now twice the sheet in both directions. A band of 32 x 64 sheet pixels is placed
    // as 64 x 128, so the second starts at 128.
    s.pageWidth = 64;
    s.pageHeight = 200;
    filter::pagelang::testing::MemoryWriter half;
    ASSERT_EQ(doPrintPageColorStretch(half, s, sheet.pixels), 0);
    EXPECT_EQ(commands(half.bytes(), "Y "), (std::vector<std::string>{"Y 0", "Y 128"}));
    EXPECT_EQ(commands(half.bytes(), "scrI").front(), "scrI 2;101;0;20;32;64;64;128;0");
}

TEST(CmxKlxPrinters, WhiteBandsAreNotSent)
{
    Sheet sheet(32, 130, 4);
    sheet.bytes[static_cast<size_t>(70) * 32 * 4 + 5] = 0;  // one dot in band 1
    filter::pagelang::testing::MemoryWriter writer;
    ASSERT_EQ(doPrintPageColorStretch(writer, colour(32, 130, 0, 20), sheet.pixels), 0);
    EXPECT_EQ(commands(writer.bytes(), "Y "), std::vector<std::string>{"Y 64"});
}

TEST(CmxKlxPrinters, MonoBandsAndThePgiCoderChoice)
{
    Sheet white(20, 100, 1);
    CmxPrinterSettings s = colour(20, 100, 0, 0);
    s.dither = {0, 1, 0, 1, 0, 0, 128};
    s.pgiDither = {0, 3, 0, 1, 0, 0, 64, 128, 192};
    filter::pagelang::testing::MemoryWriter bw;
    ASSERT_EQ(doPrintMonoBW(bw, s, white.pixels), 0);
    // The plain black and white printer skips blank bands, while the halftone printer below sends
    // both bands of a white page.
    EXPECT_TRUE(commands(bw.bytes(), "brI").empty());
    filter::pagelang::testing::MemoryWriter ht;
    ASSERT_EQ(doPrintMonoHalftone(ht, s, white.pixels), 0);
    EXPECT_EQ(commands(ht.bytes(), "brI").size(), 2U);
    struct Case {
        int16_t format;
        int16_t quality;
    };
    for (const Case c : {Case{10, 0}, Case{11, 3}, Case{11, 1}}) {
        SCOPED_TRACE(c.format * 10 + c.quality);
        s.monoFormat = c.format;
        s.pgiQuality = c.quality;
        filter::pagelang::testing::MemoryWriter pgi;
        ASSERT_EQ(doPrintMonoPGI(pgi, s, white.pixels), 0);
        const auto bcr = commands(pgi.bytes(), "bcrI");
        ASSERT_EQ(bcr.size(), 2U);
        EXPECT_EQ(bcr[0], "bcrI 1;8;1;" + std::to_string(c.format) + ";20;64;0");
        const std::string stream = pgi.bytes();
        EXPECT_TRUE(test_support::decodeKLXPage(stream).ok);
        if (c.format == 10) {
            const auto rows = test_codecs::decodeHuf(firstBlock(stream), 20, 64);
            ASSERT_TRUE(rows.has_value());
            // White comes out as 0, not 255: the coded values count ink.
            EXPECT_EQ(*rows, std::vector<uint8_t>(20 * 64, 0));
        } else {
            EXPECT_TRUE(test_codecs::decodeDst2Blocks(firstBlock(stream), 20, 64).has_value());
        }
    }
}

TEST(CmxKlxPrinters, HalftoneReadsRowsOfAWiderSheet)
{
    // A 13-dot page on a sheet padded to 16: the same bands as a sheet of
    // exactly 13 dots.
    Sheet exact(13, 70, 1);
    Sheet padded(16, 70, 1);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 13; ++x) {
            // A fixed pattern written to both sheets. Columns 13 to 15 of the padded sheet stay
            // white and must not affect the output, since the page width is 13.
            const auto v = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
            exact.bytes[static_cast<size_t>(y) * 13 + x] = v;
            padded.bytes[static_cast<size_t>(y) * 16 + x] = v;
        }
    }
    auto s = colour(13, 70, 0, 0);
    s.dither = {0, 1, 0, 1, 0, 0, 128};
    filter::pagelang::testing::MemoryWriter a;
    filter::pagelang::testing::MemoryWriter b;
    ASSERT_EQ(doPrintMonoHalftone(a, s, exact.pixels), 0);
    ASSERT_EQ(doPrintMonoHalftone(b, s, padded.pixels), 0);
    EXPECT_EQ(a.bytes(), b.bytes());
}

TEST(CmxKlxPrinters, BitRowsDropTheLastPartialByte)
{
    // 13 pixels: one whole byte a row; the five dots past it are dropped.
    Sheet sheet(13, 2, 1);
    for (int x = 8; x < 13; ++x) {
        // Only the first row is touched. Its whole byte, dots 0 to 7, stays white, so the band
        // counts as blank and no raster is sent.
        sheet.bytes[x] = 0;
    }
    filter::pagelang::testing::MemoryWriter writer;
    ASSERT_EQ(doPrintMonoBW(writer, colour(13, 2, 0, 0), sheet.pixels), 0);
    EXPECT_TRUE(commands(writer.bytes(), "brI").empty());
}

TEST(CmxKlxPrinters, NoiseSheetsInEveryFormat)
{
    std::mt19937 rng(49);
    for (const int16_t format : {0, 5, 10, 20, 30, 31}) {
        for (const int w : {1, 7, 37, 130}) {
            SCOPED_TRACE(format * 1000 + w);
            Sheet rgb(w, 70, 4);
            for (auto& b : rgb.bytes) {
                b = static_cast<uint8_t>(rng());
            }
            Sheet gray(w, 70, 1);
            for (auto& b : gray.bytes) {
                b = static_cast<uint8_t>(rng());
            }
            auto s = colour(w, 70, 20, format);
            s.monoFormat = format;
            s.dither = {0, 1, 0, 1, 0, 0, 128};
            // One writer collects the output of all the printers for a format and width, so the
            // final decoding checks that their output also holds together in sequence.
            filter::pagelang::testing::MemoryWriter writer;
            for (const auto dir : {CmxDirection::R2L, CmxDirection::L2R, CmxDirection::T2B, CmxDirection::B2T}) {
                const int r = doPrintPageColorDirection(writer, s, rgb.pixels, dir);
                // A coder may give up on noise, which is an accepted result here. Even then the
                // stream has to stay decodable.
                EXPECT_TRUE(r == 0 || r == filter::bitmap::kBitmapCoderFailed);
            }
            doPrintPageColorStretch(writer, s, rgb.pixels);
            doPrintPageColorGrayData(writer, s, gray.pixels);
            EXPECT_EQ(doPrintMonoBW(writer, s, gray.pixels), 0);
            EXPECT_EQ(doPrintMonoHalftone(writer, s, gray.pixels), 0);
            EXPECT_EQ(doPrintMonoPGI(writer, s, gray.pixels), 0);
            // From here on the mono printers read the sheet with 4 bytes a pixel, so the calls on
            // the gray sheet have to come before this.
            s.forceRGB = true;
            EXPECT_EQ(doPrintMonoBW(writer, s, rgb.pixels), 0);
            EXPECT_EQ(doPrintMonoPGI(writer, s, rgb.pixels), 0);
            EXPECT_TRUE(test_support::decodeKLXPage(writer.bytes()).ok);
        }
    }
}

}  // namespace
