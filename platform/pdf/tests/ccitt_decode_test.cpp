// CCITT fax data: bitmaps encoded by libtiff's encoder in each of its
// schemes decode back, inverted unless BlackIs1, and through a PDF stream.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>
#include <string>

#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "platform/pdf/filters.h"
#include "test_support/temp_root.h"

namespace platform::pdf {
namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 40;
// Rounds up to whole bytes: (100 + 7) / 8 = 13, so a row has room for 104 bits and its last 4 are
// padding. The whole bitmap takes 13 * 40 = 520 bytes.
constexpr size_t kRowBytes = (kWidth + 7) / 8;

// Blocks of black on white with random specks; 1 is black. Pad bits stay 0.
std::vector<uint8_t> bitmap()
{
    std::vector<uint8_t> bits(kRowBytes * kHeight, 0);
    // The fixed seed makes each call return the same picture. The tests call bitmap() afresh for
    // each comparison, so a varying seed would compare against a different image.
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Blocks are 9 pixels wide and 5 rows high. At x = 9, y = 10 the sum is 1 + 2 = 3, so
            // the pixel is black; at x = 9, y = 0 it is 1 and only a speck can blacken it. A
            // number is drawn only outside the black blocks.
            const bool black = ((x / 9 + y / 5) % 3 == 0) || random() % 17 == 0;
            if (black) {
                // The leftmost pixel is the high bit: x = 10 falls in byte 1 under the mask 0x80
                // >> 2 = 0x20.
                bits[static_cast<size_t>(y) * kRowBytes + static_cast<size_t>(x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return bits;
}

// The strip that libtiff's encoder writes for the bitmap.
std::string encode(const std::filesystem::path& path, uint16_t compression, uint32_t group3Options)
{
    auto bits = bitmap();
    TIFF* out = TIFFOpen(path.c_str(), "w");
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    // With this photometric 0 is white, so a set bit is black, as in bitmap().
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // One strip holds all rows, so strip 0 is the complete encoded picture.
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
    // The Group 3 options tag belongs to that codec, so it can be set only after the compression
    // has been chosen.
    if (compression == COMPRESSION_CCITTFAX3) {
        TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, group3Options);
    }
    TIFFWriteEncodedStrip(out, 0, bits.data(), static_cast<tmsize_t>(bits.size()));
    // Closing writes out the directory, without which the file could not be opened again for
    // reading below.
    TIFFClose(out);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    // The raw calls return the strip as stored, still compressed, which is the form a PDF stream
    // carries.
    const auto size = TIFFRawStripSize(in, 0);
    std::string raw(static_cast<size_t>(size), '\0');
    TIFFReadRawStrip(in, 0, raw.data(), size);
    TIFFClose(in);
    return raw;
}

// Works on its own copy. The padding bits flip along with the picture, so the expected rows end in
// four 1 bits.
std::vector<uint8_t> inverted(std::vector<uint8_t> bits)
{
    for (auto& b : bits) {
        b = static_cast<uint8_t>(~b);
    }
    return bits;
}

// A view without a copy: the string must live as long as the span is in use.
std::span<const uint8_t> span(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(CcittFax, EachSchemeDecodesToTheEncodedBitmap)
{
    test_support::TempRoot root;
    // The parameters have to agree with how libtiff was told to encode: k is -1 for Group 4, 0 for
    // one-dimensional Group 3 and positive for the mixed two-dimensional form.
    const struct {
        const char* what;
        uint16_t compression;
        uint32_t options;
        CcittParams params;
    } cases[] = {
        {"G4", COMPRESSION_CCITTFAX4, 0, {.k = -1, .columns = kWidth, .rows = kHeight}},
        {"G3 1D", COMPRESSION_CCITTFAX3, 0, {.k = 0, .endOfLine = true, .columns = kWidth, .rows = kHeight}},
        {"G3 2D",
         COMPRESSION_CCITTFAX3,
         GROUP3OPT_2DENCODING,
         {.k = 4, .endOfLine = true, .columns = kWidth, .rows = kHeight}},
        {"G4 rows unknown", COMPRESSION_CCITTFAX4, 0, {.k = -1, .columns = kWidth, .rows = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = encode(root.dir() / "f.tif", c.compression, c.options);
        // A copy, because the same case is decoded a second time with blackIs1 switched on.
        CcittParams params = c.params;
        auto decoded = decodeCcittFax(span(data), params);
        ASSERT_TRUE(decoded);
        if (params.rows == 0) {
            // Without a row count the decoder stops where the data ends.
            ASSERT_GE(decoded->size(), bitmap().size());
            decoded->resize(bitmap().size());
        }
        EXPECT_EQ(*decoded, inverted(bitmap()));
        params.blackIs1 = true;
        auto black1 = decodeCcittFax(span(data), params);
        ASSERT_TRUE(black1);
        // Matters for the case without a row count, whose output may run past the 520 bytes of the
        // picture.
        black1->resize(bitmap().size());
        EXPECT_EQ(*black1, bitmap());
    }
}

TEST(CcittFax, DataThatBreaksOffGivesTheRowsBeforeAndBadParametersNothing)
{
    test_support::TempRoot root;
    const std::string data = encode(root.dir() / "f.tif", COMPRESSION_CCITTFAX4, 0);
    // With blackIs1 set the output can be compared with bitmap() directly.
    const CcittParams params{.k = -1, .columns = kWidth, .rows = kHeight, .blackIs1 = true};
    // The temporary half string lives until the call returns, which is long enough for the span
    // over it.
    auto cut = decodeCcittFax(span(data.substr(0, data.size() / 2)), params);
    ASSERT_TRUE(cut);
    // Cut data is no failure: the result holds some rows but fewer than all 40, and the first 13
    // bytes must be the true first row.
    EXPECT_GT(cut->size(), 0u);
    EXPECT_LT(cut->size(), bitmap().size());
    EXPECT_TRUE(std::equal(cut->begin(), cut->begin() + kRowBytes, bitmap().begin()));

    // Each set has one value out of range: no columns, too many columns, or a negative row count.
    // The data itself is good, so the refusal comes from the parameters.
    for (const CcittParams& bad :
         {CcittParams{.columns = 0}, CcittParams{.columns = 40000}, CcittParams{.columns = kWidth, .rows = -1}}) {
        EXPECT_FALSE(decodeCcittFax(span(data), bad));
    }
    EXPECT_FALSE(decodeCcittFax({}, params));
}

TEST(CcittFax, AStreamWithTheFilterDecodesThroughItsParameters)
{
    test_support::TempRoot root;
    const std::string data = encode(root.dir() / "f.tif", COMPRESSION_CCITTFAX4, 0);
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Probe 5 0 R >>");
    // Filters are listed in decoding order, so the fax data is deflated last. The null in
    // /DecodeParms pairs with /FlateDecode and the dictionary with /CCITTFaxDecode; it leaves out
    // /Rows.
    b.stream(5,
             "/Type /XObject /Subtype /Image /Width 100 /Height 40 /BitsPerComponent 1 /ImageMask true "
             "/Filter [/FlateDecode /CCITTFaxDecode] /DecodeParms [null << /K -1 /Columns 100 >>]",
             pdf_files::deflate(data));
    const auto path = root.dir() / "fax.pdf";
    b.write(path);
    std::string report;
    // Checking the file with qpdf first keeps a badly built test file from looking like a decoder
    // failure.
    ASSERT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
    const Document doc = Document::open(path.string());
    const StreamData d = doc.pages().at(0).get("Probe").streamData();
    EXPECT_TRUE(d.ok);
    // Raw means that both filters have been undone and the bytes are samples.
    EXPECT_EQ(d.format, StreamFormat::Raw);
    // Rows come from the image's Height when the parameters give none.
    EXPECT_EQ(d.bytes, inverted(bitmap()));
}

}  // namespace
}  // namespace platform::pdf
