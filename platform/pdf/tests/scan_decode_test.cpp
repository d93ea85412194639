// Scanned images: JBIG2 (with and without its globals) and JPEG 2000 (bare
// codestream and JP2 file) decoded to the pictures they were made from, by
// themselves and as a document's image streams, on the document's budget.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "counting_budget.h"
#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "platform/pdf/filters.h"
#include "scan_pieces.h"
#include "test_support/temp_root.h"

namespace platform::pdf {
namespace {

using scan_pieces::Pieces;

// Makes a copy. Passed straight to a decoder, the temporary vector lives until that call returns.
std::vector<uint8_t> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

// A picture's samples with every bit inverted: a PBM marks black with 1,
// an image's 1-bit samples with 0.
std::vector<uint8_t> inverted(const std::string& bits)
{
    std::vector<uint8_t> out;
    // The operator ~ widens to int, and the cast keeps the low 8 bits: 0x0F gives 0xF0. Bits that
    // pad the end of a row are flipped too.
    for (const unsigned char c : bits) {
        out.push_back(static_cast<uint8_t>(~c));
    }
    return out;
}

// Makes the sample pictures once for a whole suite rather than for each test. A derived fixture
// forms its own suite and runs this setup again, after the teardown of the suite before it. Tests
// share the pieces and must not change them.
class ScanDecodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pieces = new Pieces(scan_pieces::make()); }
    static void TearDownTestSuite()
    {
        delete pieces;
        // The pointer is shared with derived fixtures, so it must not be left pointing at the
        // deleted pieces between suites.
        pieces = nullptr;
    }
    // Static because suite setup runs without a fixture object.
    static Pieces* pieces;
};

Pieces* ScanDecodeTest::pieces = nullptr;

TEST_F(ScanDecodeTest, Jbig2PagesDecodeToTheirPicture)
{
    // Making the pieces can fail, and then their contents are of no use; the assertion stops the
    // test with the reason.
    ASSERT_TRUE(pieces->ok) << pieces->error;
    const struct {
        const char* what;
        // These refer to strings inside the shared pieces, so the table copies no picture data.
        const std::string& data;
        const std::string& globals;
    } cases[] = {{"symbols of the globals placed by a text region", pieces->jbig2Text, pieces->jbig2Globals},
                 {"one generic region", pieces->jbig2Generic, pieces->none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the hold, and so destroyed after it: the hold may still give bytes back
        // when it ends.
        CountingBudget budget;
        MemoryHold hold(&budget);
        const auto rows = decodeJbig2(bytesOf(c.data), bytesOf(c.globals), pieces->width, hold);
        ASSERT_TRUE(rows);
        EXPECT_EQ(*rows, inverted(pieces->bitmap));
        // On success the hold keeps only the returned rows; the working memory has already gone
        // back.
        EXPECT_EQ(hold.bytes(), rows->size());
        hold.release();
        EXPECT_EQ(budget.held, 0u) << "the decoder gave back all it took";
        // The peak outlasts the release, so it can still show that more than the rows was charged
        // during decoding.
        EXPECT_GT(budget.most, rows->size()) << "the decoder's own memory was counted";
    }
}

// The caller's column count, not the width in the JBIG2 data, sets the length of the rows. Here it
// is 12 columns wider than the page.
TEST_F(ScanDecodeTest, Jbig2RowsFollowTheColumnsAsked)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    MemoryHold hold;
    const auto wide = decodeJbig2(bytesOf(pieces->jbig2Generic), {}, pieces->width + 12, hold);
    ASSERT_TRUE(wide);
    // Bytes per row, as the picture has them and as asked for. A width of 100 would give 13 and
    // (100 + 19) / 8 = 14, so the picture must be compared row by row, at different offsets in the
    // two buffers.
    const size_t from = static_cast<size_t>(pieces->width + 7) / 8;
    const size_t to = static_cast<size_t>(pieces->width + 12 + 7) / 8;
    ASSERT_EQ(wide->size(), to * static_cast<size_t>(pieces->height));
    const std::vector<uint8_t> picture = inverted(pieces->bitmap);
    for (int y = 0; y < pieces->height; ++y) {
        SCOPED_TRACE(y);
        const auto* row = wide->data() + static_cast<size_t>(y) * to;
        // The last picture byte is compared whole, so the bits that pad it must match as well.
        EXPECT_TRUE(std::equal(row, row + from, picture.begin() + static_cast<ptrdiff_t>(y * from)));
        EXPECT_TRUE(std::all_of(row + from, row + to, [](uint8_t b) { return b == 0xFF; })) << "white past the page";
    }
}

TEST_F(ScanDecodeTest, Jbig2WithoutItsGlobalsOrPastTheBudgetGivesNothing)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    MemoryHold unbudgeted;
    // The text region places symbols that are defined in the globals, so without them there is
    // nothing to draw.
    EXPECT_FALSE(decodeJbig2(bytesOf(pieces->jbig2Text), {}, pieces->width, unbudgeted));
    EXPECT_FALSE(decodeJbig2({}, {}, pieces->width, unbudgeted));

    CountingBudget small(600);
    MemoryHold hold(&small);
    // The flag tells a refusal by the budget from damaged data; both return nothing.
    bool overBudget = false;
    EXPECT_FALSE(decodeJbig2(bytesOf(pieces->jbig2Generic), {}, pieces->width, hold, &overBudget));
    EXPECT_TRUE(overBudget);
    // The hold is still alive here, so the zero shows that the failing decoder itself gave back
    // what it took, not the hold's destructor.
    EXPECT_EQ(small.held, 0u);
}

TEST_F(ScanDecodeTest, Jpeg2000DecodesToItsPictureInEachForm)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    // The gray picture as R, G, B, 255.
    std::vector<uint8_t> grayRgbx;
    for (const unsigned char v : pieces->gray) {
        // A gray value of 90 becomes 90, 90, 90, 255.
        grayRgbx.insert(grayRgbx.end(), {v, v, v, 255});
    }
    std::vector<uint8_t> rgbx;
    // Takes three bytes at a time and adds the fourth, so 10 20 30 becomes 10 20 30 255. The
    // source length must be a multiple of three, or the last copy would run past its end.
    for (size_t i = 0; i < pieces->rgb.size(); i += 3) {
        rgbx.insert(rgbx.end(), pieces->rgb.begin() + static_cast<ptrdiff_t>(i),
                    pieces->rgb.begin() + static_cast<ptrdiff_t>(i + 3));
        rgbx.push_back(255);
    }
    // Components keeps the picture's own channels, while RGBX gives four bytes per pixel even for
    // gray. The 16-bit picture is expected to equal the 8-bit gray one, so deeper samples come out
    // reduced to one byte each.
    const struct {
        const char* what;
        const std::string& data;
        JpxSamples form;
        int components;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"gray codestream, components", pieces->grayJ2k, JpxSamples::Components, 1, bytesOf(pieces->gray)},
        {"gray codestream, indices", pieces->grayJ2k, JpxSamples::Indices, 1, bytesOf(pieces->gray)},
        {"gray codestream, RGBX", pieces->grayJ2k, JpxSamples::RGBX, 4, grayRgbx},
        {"16-bit gray codestream, components", pieces->gray16J2k, JpxSamples::Components, 1, bytesOf(pieces->gray)},
        {"RGB JP2, components", pieces->rgbJp2, JpxSamples::Components, 3, bytesOf(pieces->rgb)},
        {"RGB JP2, RGBX", pieces->rgbJp2, JpxSamples::RGBX, 4, rgbx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingBudget budget;
        MemoryHold hold(&budget);
        const auto image = decodeJpx(bytesOf(c.data), c.form, 0, hold);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, pieces->width);
        EXPECT_EQ(image->height, pieces->height);
        EXPECT_EQ(image->components, c.components);
        EXPECT_EQ(image->samples, c.expected);
        EXPECT_EQ(hold.bytes(), image->samples.size());
        EXPECT_GT(budget.most, image->samples.size()) << "the decoder's working memory was held";
    }
}

TEST_F(ScanDecodeTest, Jpeg2000ThatIsDamagedOrPastTheBudgetGivesNothing)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    MemoryHold hold;
    std::vector<uint8_t> notJpx = bytesOf(pieces->rgbJp2);
    // A JP2 file opens with a four-byte box length and then the box type, so this spoils the type
    // of the first box.
    notJpx[4] = 'X';
    EXPECT_FALSE(decodeJpx(notJpx, JpxSamples::RGBX, 0, hold));
    // The first 20 bytes end within the codestream's header, before any picture data.
    const std::vector<uint8_t> header(pieces->grayJ2k.begin(), pieces->grayJ2k.begin() + 20);
    EXPECT_FALSE(decodeJpx(header, JpxSamples::RGBX, 0, hold));

    CountingBudget small(4096);
    MemoryHold held(&small);
    bool overBudget = false;
    EXPECT_FALSE(decodeJpx(bytesOf(pieces->rgbJp2), JpxSamples::RGBX, 0, held, &overBudget));
    // The same input decodes under an unlimited budget in the test above, so only the limit of
    // 4096 bytes can cause this failure. As the hold is still alive, the zero that follows is
    // again the decoder's own doing.
    EXPECT_TRUE(overBudget);
    EXPECT_EQ(small.held, 0u);
}

class ScanStreamTest : public ScanDecodeTest {
protected:
    // The image streams as objects 5 on, listed in the page's /Probe array;
    // JBIG2 pages name the globals, object 20, when asked.
    Value load(const std::vector<std::pair<std::string, std::string>>& streams)
    {
        pdf_files::PdfBuilder b = pdf_files::onePage("");
        std::string refs;
        // Numbers run up from 5 and the globals sit at 20, so there is room for 15 streams before
        // they would collide.
        int num = 5;
        for (const auto& [dict, data] : streams) {
            b.stream(num, dict, data);
            // The number is raised after use: two streams give "5 0 R 6 0 R ", in the order of the
            // list, so index i of /Probe is object 5 + i.
            refs += std::to_string(num++) + " 0 R ";
        }
        b.stream(20, "/Filter /FlateDecode", pdf_files::deflate(pieces->jbig2Globals));
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Probe [" + refs + "] >>");
        const auto path = root.dir() / "scan.pdf";
        b.write(path);
        std::string report;
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        doc = Document::open(path.string());
        // Set before any stream is read, so that the decoding done by the tests is charged to it.
        doc.setMemoryBudget(&budget);
        return doc.pages().at(0).get("Probe");
    }
    // The entries each image shares; the caller adds its colour space, filters and the like.
    std::string image(const char* more) const
    {
        return "/Type /XObject /Subtype /Image /Width " + std::to_string(pieces->width) + " /Height " +
               std::to_string(pieces->height) + " " + more;
    }

    test_support::TempRoot root;
    CountingBudget budget;
    // Declared last, and so destroyed first: the document keeps a pointer to the budget, which
    // must outlive it.
    Document doc;
};

TEST_F(ScanStreamTest, ImageStreamsComeDecodedAsTheirDictionarySays)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    MemoryHold none;
    // Decoded directly and without a budget, this is the reference for the stream that names no
    // colour space.
    const auto rgbx = decodeJpx(bytesOf(pieces->rgbJp2), JpxSamples::RGBX, 0, none);
    ASSERT_TRUE(rgbx);
    const Value probe = load({
        {image("/BitsPerComponent 1 /ColorSpace /DeviceGray /Filter [/FlateDecode /JBIG2Decode] "
               "/DecodeParms [null << /JBIG2Globals 20 0 R >>]"),
         pdf_files::deflate(pieces->jbig2Text)},
        {image("/BitsPerComponent 1 /ImageMask true /Filter /JBIG2Decode"), pieces->jbig2Generic},
        {image("/ColorSpace /DeviceGray /Filter /JPXDecode"), pieces->grayJ2k},
        {image("/ColorSpace /CS0 /Filter /JPXDecode"), pieces->rgbJp2},
        {image("/Filter /JPXDecode"), pieces->rgbJp2},
    });
    // In the order of the streams above. The colour space decides the form of JPX samples: one
    // byte per pixel in the gray space, three in the named one, and RGBX when there is none.
    const struct {
        const char* what;
        StreamFormat format;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"JBIG2 under Flate with its globals", StreamFormat::Raw, inverted(pieces->bitmap)},
        {"JBIG2 mask", StreamFormat::Raw, inverted(pieces->bitmap)},
        {"JPX in a gray space", StreamFormat::JPEG2000, bytesOf(pieces->gray)},
        {"JPX in a named three-component space", StreamFormat::JPEG2000, bytesOf(pieces->rgb)},
        {"JPX without a space", StreamFormat::JPEG2000, rgbx->samples},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The format named before decoding tells JPEG 2000 apart, yet the data read next arrives
        // as plain samples and so reports Raw.
        EXPECT_EQ(probe.at(i).streamFormat(), cases[i].format);
        StreamData d = probe.at(i).streamData();
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.format, StreamFormat::Raw);
        EXPECT_EQ(d.bytes, cases[i].expected);
        EXPECT_EQ(budget.held, d.hold.bytes()) << "the samples alone stay held";
        // Assigning an empty result drops the old one with its hold, which returns the samples'
        // bytes to the budget.
        d = StreamData{};
        EXPECT_EQ(budget.held, 0u);
    }
    EXPECT_TRUE(budget.cuts.empty());
}

TEST_F(ScanStreamTest, ImagesThatCannotBeDecodedSaySoAndAreNotDecodedTwice)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    std::string damaged = pieces->rgbJp2;
    damaged.resize(40);
    // The third image names object 8 as its globals, which is the fourth stream here (5 + 3). That
    // stream has an unknown filter, so the globals exist but cannot be decoded.
    const Value probe = load({
        {image("/BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode"), pieces->jbig2Text},
        {image("/Filter /JPXDecode"), damaged},
        {image("/BitsPerComponent 1 /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 8 0 R >>"), pieces->jbig2Text},
        {"/Filter /NoSuchDecode", pieces->jbig2Globals},
    });
    // Stops at 3 because the fourth stream only serves as the third one's globals.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Taken before the two reads, so the difference below covers both together. The second
        // read must report the same failure as the first.
        const uint64_t decodes = doc.streamDecodes();
        for (int read = 0; read < 2; ++read) {
            const StreamData d = probe.at(i).streamData();
            EXPECT_FALSE(d.ok);
            EXPECT_TRUE(d.undecodable);
        }
        EXPECT_LE(doc.streamDecodes(), decodes + 2) << "one decode of the image (and of the globals named)";
    }
    EXPECT_EQ(budget.held, 0u);
    // Cuts are reported for lack of memory only; damaged images must not appear among them.
    EXPECT_TRUE(budget.cuts.empty());
}

TEST_F(ScanStreamTest, ImagesPastTheBudgetAreCutNotUndecodable)
{
    ASSERT_TRUE(pieces->ok) << pieces->error;
    const Value probe = load({{image("/Filter /JPXDecode"), pieces->rgbJp2}});
    // Room for the encoded data, not for the decoder's working memory.
    budget.limit = 20000;
    // The limit was lowered only after loading, so the file was built and opened under the
    // unlimited budget.
    const StreamData d = probe.at(0).streamData();
    EXPECT_FALSE(d.ok);
    // Lack of memory is not a property of the image, so it must not be marked undecodable; the
    // document reports it to the budget as one cut instead.
    EXPECT_FALSE(d.undecodable);
    EXPECT_EQ(budget.cuts.size(), 1u);
}

}  // namespace
}  // namespace platform::pdf
