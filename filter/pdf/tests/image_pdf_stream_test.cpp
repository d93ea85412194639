// ImagePDFStream: lines of 1, 2, 4, 8 and 16 bits unpacked to one byte per
// value, 255 past the end, skipped lines, unusable sizes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "filter/pdf/pdf_stream.h"
#include "pdf_fixture.h"

namespace {

using platform::pdf::Document;

// Image data with known bytes is read through ImagePDFStream as lines, single pixels and runs, and
// compared with values worked out by hand or with a second reader. The fixture writes the bytes as
// object 5 of a new file, opens it and keeps the document and the stream as members, because
// ImagePDFStream is given only a pointer. The next load replaces both, so a pointer from an
// earlier load must not be used after it. Each reader is Reset before its first read.
class ImageStreamTest : public ::testing::Test {
protected:
    PDFStream* load(const std::string& data)
    {
        auto b = pdf_fixture::withProbe(5);
        b.stream(5, "/Type /XObject /Subtype /Image", data);
        doc = pdf_fixture::open(root, b, "image" + std::to_string(files++) + ".pdf");
        stream = std::make_unique<PDFStream>(doc.pages().at(0).get("Probe"));
        return stream.get();
    }

    test_support::TempRoot root;
    Document doc;
    std::unique_ptr<PDFStream> stream;
    int files = 0;
};

// Copies the first n values of the next line. Nothing checks n, so it must not exceed width times
// comps.
std::vector<int> line(ImagePDFStream& img, size_t n)
{
    const unsigned char* p = img.GetLine();
    return std::vector<int>(p, p + n);
}

TEST_F(ImageStreamTest, EachDepthUnpacksToOneByteAValue)
{
    // Values are packed from the high bit down. A5 C0 is 10100101 11000000, of which width 10
    // takes 1010010111 and leaves six bits as padding. 1B is 00 01 10 11, giving 0, 1, 2, 3. At 16
    // bits 0x1234 gives 0x12, the low byte being dropped.
    const struct {
        const char* what;
        std::string data;
        int width, comps, bits;
        std::vector<int> values;
    } cases[] = {
        {"1 bit, width 10", std::string("\xA5\xC0", 2), 10, 1, 1, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
        {"2 bits", std::string("\x1B\xE4", 2), 8, 1, 2, {0, 1, 2, 3, 3, 2, 1, 0}},
        {"4 bits, 3 components", std::string("\x12\x34\x5F", 3), 2, 3, 4, {1, 2, 3, 4, 5, 15}},
        {"8 bits", "abc", 3, 1, 8, {'a', 'b', 'c'}},
        {"16 bits keep the high byte", std::string("\x12\x34\xAB\xCD", 4), 2, 1, 16, {0x12, 0xAB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePDFStream img(load(c.data), c.width, c.comps, c.bits);
        img.Reset();
        EXPECT_EQ(line(img, c.values.size()), c.values);
        // The next line is past the end: 255, cut to the depth for 1 bit.
        const int past = c.bits == 1 ? 1 : c.bits == 2 ? 3 : c.bits == 4 ? 15 : 255;
        EXPECT_EQ(line(img, 1), std::vector<int>{past});
    }
}

// A stream that serves its bytes through getChar alone, as the streams of
// other code do: ImagePDFStream reads it byte by byte.
class ByteStream : public PDFStream {
public:
    // The base class gets an empty Value, so the bytes can come only from the overrides below.
    explicit ByteStream(std::string bytes) : PDFStream(platform::pdf::Value{}), data(std::move(bytes)) {}
    void reset() override { pos = 0; }
    void reset(int) override { pos = 0; }
    // Without the cast a byte of 0xFF could turn into -1 where char is signed, and would read as
    // the end of the data.
    int getChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1; }
    int lookChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos]) : -1; }

private:
    std::string data;
    size_t pos = 0;
};

TEST(ImageStream, LinesReadInBlocksEqualLinesReadByteByByte)
{
    // Random bytes from a fixed seed that end inside the fourth line.
    std::string bytes;
    unsigned seed = 12345;
    for (int i = 0; i < 200; ++i) {
        // The unsigned product wraps by definition, so the bytes are the same on each run. They
        // are taken from bit 16 up, as the low bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    for (int bits : {1, 2, 4, 8, 16}) {
        for (int comps : {1, 3, 4}) {
            for (int width : {1, 5, 7, 13}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(comps) + " comps, width " +
                             std::to_string(width));
                // Lines start on whole bytes, so the bits are rounded up. Width 5 with 3
                // components of 4 bits is 60 bits, hence 8 bytes, and the data asked for is 8 * 3
                // + 4 = 28 bytes.
                const size_t lineBytes = (static_cast<size_t>(width * comps * bits) + 7) / 8;
                const std::string data = bytes.substr(0, lineBytes * 3 + lineBytes / 2);
                std::vector<uint8_t> owned(data.begin(), data.end());
                PDFStream block(owned, platform::pdf::StreamFormat::Raw, nullptr);
                ByteStream single(data);
                ImagePDFStream a(&block, width, comps, bits);
                ImagePDFStream b(&single, width, comps, bits);
                a.Reset();
                b.Reset();
                for (int y = 0; y < 5; ++y) {
                    const size_t n = static_cast<size_t>(width * comps);
                    if (y == 1) {
                        // Both readers skip the second line, so the lines compared after it also
                        // show that a skip moves each of them equally far.
                        a.SkipLine();
                        b.SkipLine();
                        continue;
                    }
                    EXPECT_EQ(line(a, n), line(b, n)) << "line " << y;
                }
                // Pixels after lines: the next pixel starts a fresh line.
                unsigned char pa[4] = {};
                unsigned char pb[4] = {};
                EXPECT_EQ(a.GetPixel(pa), b.GetPixel(pb));
                EXPECT_EQ(std::vector<int>(pa, pa + comps), std::vector<int>(pb, pb + comps));
            }
        }
    }
}

TEST_F(ImageStreamTest, PixelsComeInComponentsAndSkipLineDropsOneLine)
{
    // Two pixels of 3 bytes make a line of 6, so the skip passes over the capitals and the first
    // pixel is "abc".
    ImagePDFStream img(load("ABCDEFabcdef"), 2, 3, 8);
    img.Reset();
    img.SkipLine();
    unsigned char pix[3];
    ASSERT_TRUE(img.GetPixel(pix));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pix), 3), "abc");
    ASSERT_TRUE(img.GetPixel(pix));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pix), 3), "def");
    // GetPixel still returns true past the end of the data. Its result tells whether the sizes are
    // usable, not whether bytes are left.
    ASSERT_TRUE(img.GetPixel(pix));
    EXPECT_EQ(pix[0], 255);
}

TEST_F(ImageStreamTest, RunsOfPixelsAreThePixelsOneByOne)
{
    // Runs across line ends and past the data's end, at every depth.
    std::string data;
    for (int i = 0; i < 200; ++i) {
        // The cast keeps the value modulo 256. As 37 is odd, no value comes twice within these 200
        // bytes, so a read from a wrong place shows.
        data += static_cast<char>(i * 37 + 11);
    }
    const struct {
        int width, comps, bits;
    } cases[] = {{7, 3, 8}, {5, 4, 8}, {13, 1, 1}, {9, 3, 4}, {6, 2, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.comps << " @ " << c.bits);
        load(data);
        // The next load would destroy this stream, so it is moved out of the fixture first and
        // stays alive beside the second one.
        const std::unique_ptr<PDFStream> first = std::move(stream);
        ImagePDFStream one(first.get(), c.width, c.comps, c.bits);
        ImagePDFStream runs(load(data), c.width, c.comps, c.bits);
        one.Reset();
        runs.Reset();
        // Each run goes on where the last one stopped. At width 7 the counts 1 and 3 end at pixel
        // 4 of the line, so the run of 7 crosses into the next line and the run of 15 crosses two
        // line ends.
        for (int count : {1, 3, c.width, 2 * c.width + 1, 5 * c.width}) {
            SCOPED_TRACE(count);
            std::vector<unsigned char> want(static_cast<size_t>(count * c.comps));
            std::vector<unsigned char> got(want.size());
            for (int p = 0; p < count; ++p) {
                one.GetPixel(&want[static_cast<size_t>(p * c.comps)]);
            }
            runs.GetPixels(got.data(), count);
            EXPECT_EQ(got, want);
        }
    }
}

TEST_F(ImageStreamTest, UnusableSizesReadAsWhiteWithoutTouchingMemoryOutside)
{
    // Zero and negative widths, a size whose product overflows an int, no components, and depths
    // of 3 and 32 bits.
    const struct {
        int width, comps, bits;
    } cases[] = {{0, 1, 8}, {-5, 3, 8}, {2147483647, 32, 16}, {10, 0, 8}, {10, 3, 3}, {10, 3, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.comps << " @ " << c.bits);
        ImagePDFStream img(load("xyz"), c.width, c.comps, c.bits);
        img.Reset();
        // Room for 32 components, the largest count in the table.
        unsigned char pix[32] = {};
        EXPECT_FALSE(img.GetPixel(pix));
        if (c.comps > 0) {
            EXPECT_EQ(pix[0], 255);
        }
        // Even with unusable sizes a line is handed out, so a caller need not test for null.
        EXPECT_NE(img.GetLine(), nullptr);
        img.SkipLine();
    }
}

}  // namespace
