// Stream data: the general filters applied, DCT handed back encoded with its
// format, unknown filters undecodable, damaged data cut short.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "counting_budget.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "platform/pdf/filters.h"
#include "test_support/temp_root.h"

namespace platform::pdf {
namespace {

using pdf_files::deflate;

// Builds the string from the two iterators, so zero bytes inside the data survive and the length
// is the data's own. The tests compare decoded bytes as strings through this.
std::string text(const StreamData& d)
{
    return std::string(d.bytes.begin(), d.bytes.end());
}

const std::string kContent = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET\n";

// A test calls load() first and then works on doc through the returned array. Members are
// destroyed in reverse order, so doc is gone before root and its directory.
class StreamDataTest : public ::testing::Test {
protected:
    // Streams as objects 5 on, each listed in the page's /Probe array.
    Value load(const std::vector<std::pair<std::string, std::string>>& streams, bool check = true)
    {
        pdf_files::PdfBuilder b = pdf_files::onePage(kContent);
        std::string refs;
        // The test streams are numbered from 5 because the page dictionary written below is object
        // 3 and its content stream object 4.
        int num = 5;
        for (const auto& [dict, data] : streams) {
            b.stream(num, dict, data);
            // The number is used and then advanced, so two streams give "5 0 R 6 0 R ". The array
            // index therefore follows the order of the list: probe.at(i) is streams[i].
            refs += std::to_string(num++) + " 0 R ";
        }
        // Defines object 3 with the /Probe key added. It comes after the loop because the
        // references must all be collected first.
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Probe [" + refs + "] >>");
        // The counter gives each load in a test its own file, streams0.pdf, then streams1.pdf, so
        // a second load does not write over the file that doc was opened from.
        const auto path = root.dir() / ("streams" + std::to_string(files++) + ".pdf");
        b.write(path);
        // Tests that write broken data or odd filters on purpose pass false, since qpdf's own
        // check is expected to succeed here.
        if (check) {
            std::string report;
            EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        }
        // Replaces the document of an earlier load. Tests set the budget or the cancel flag after
        // this call, so that it applies to the document they read from.
        doc = Document::open(path.string());
        return doc.pages().at(0).get("Probe");
    }

    test_support::TempRoot root;
    Document doc;
    int files = 0;
};

TEST_F(StreamDataTest, StandardFiltersDecodeToTheOriginalBytes)
{
    // Each row is a PNG filter byte, 2 for Up, and three differences from the row above. The first
    // row is added to zeros and gives 1 2 3; the second adds 1 1 1 to that and gives 2 3 4, the
    // six bytes expected below.
    const std::string row0 = std::string("\x02\x01\x02\x03", 4);
    const std::string row1 = std::string("\x02\x01\x01\x01", 4);
    // The order of the table is the order of the streams in /Probe. The RunLength literal is split
    // after its first byte because a hex escape takes as many hex digits as follow, and a, b and c
    // are hex digits too.
    const struct {
        const char* what;
        std::string dict;
        std::string data;
        std::string expected;
    } cases[] = {
        {"none", "", kContent, kContent},
        {"Flate", "/Filter /FlateDecode", deflate(kContent), kContent},
        {"ASCIIHex", "/Filter /ASCIIHexDecode", "48656C6C6F>", "Hello"},
        {"ASCII85", "/Filter /ASCII85Decode", "87cURD]i,\"Ebo7~>", "Hello World"},
        {"LZW", "/Filter /LZWDecode", std::string("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9), "-----A---B"},
        {"RunLength", "/Filter /RunLengthDecode",
         std::string("\x02"
                     "abc\xFEx\x80",
                     7),
         "abcxxx"},
        {"AHx then Flate", "/Filter [/ASCIIHexDecode /FlateDecode]", "", kContent},
        {"Flate with PNG Up predictor", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 3 >>",
         deflate(row0 + row1), std::string("\x01\x02\x03\x02\x03\x04", 6)},
    };
    std::vector<std::pair<std::string, std::string>> streams;
    for (const auto& c : cases) {
        std::string data = c.data;
        // This case has no data in the table. It is built here by deflating first and writing the
        // result as hex, the reverse of the order in /Filter, because a reader undoes the filters
        // from the front of the array.
        if (std::string(c.what) == "AHx then Flate") {
            static const char* hex = "0123456789ABCDEF";
            for (unsigned char ch : deflate(kContent)) {
                // The high half of the byte comes first, so 0x4B becomes "4B". The loop variable
                // is unsigned, as a negative char would index before the digits.
                data += hex[ch >> 4];
                data += hex[ch & 15];
            }
            // The closing > marks the end of ASCIIHex data.
            data += '>';
        }
        streams.emplace_back(c.dict, data);
    }
    const Value probe = load(streams);
    // Asserted rather than expected, since the loop pairs each case with the element at the same
    // index.
    ASSERT_EQ(probe.count(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const StreamData d = probe.at(i).streamData();
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.format, StreamFormat::Raw);
        EXPECT_EQ(text(d), cases[i].expected);
        // The format can also be asked for without taking the data, and both answers must agree.
        EXPECT_EQ(probe.at(i).streamFormat(), StreamFormat::Raw);
    }
}

// Writes bytes as ASCIIHex data with the closing >, so the byte 0xFF alone gives "FF>". The result
// is twice the input plus one character, with no line breaks.
std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex + ">";
}

TEST_F(StreamDataTest, JpegComesBackEncodedWithItsFormat)
{
    const std::string jpeg = image_files::makeJpeg(8, 8, 10, 20, 30);
    // The DCT filter stands last in each chain. The filters before it must be undone while the
    // JPEG data stay as they are, so all three streams end in the same bytes.
    const Value probe = load({
        {"/Filter /DCTDecode", jpeg},
        {"/Filter [/FlateDecode /DCTDecode]", deflate(jpeg)},
        {"/Filter [/ASCIIHexDecode /DCTDecode]", hexOf(jpeg)},
    });
    for (size_t i = 0; i < probe.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probe.at(i).streamFormat(), StreamFormat::JPEG);
        const StreamData d = probe.at(i).streamData();
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.format, StreamFormat::JPEG);
        // Equality with the encoded file shows that no pixels were decoded and that no wrapper
        // filter was left on.
        EXPECT_EQ(text(d), jpeg);
    }
}

TEST_F(StreamDataTest, UnknownOrMisplacedFiltersGiveNothing)
{
    const std::string jpeg = image_files::makeJpeg(8, 8, 10, 20, 30);
    // Four ways to be undecodable: a name nobody knows, a DCT filter with another filter after it,
    // a filter that is a number, and an array with a number among its names. In the last one the
    // valid Flate step must not let partly decoded data through.
    const Value probe = load(
        {
            {"/Filter /NoSuchDecode", "abc"},
            {"/Filter [/DCTDecode /FlateDecode]", deflate(jpeg)},
            {"/Filter 12", "abc"},
            {"/Filter [/FlateDecode 3]", deflate("abc")},
        },
        false);
    for (size_t i = 0; i < probe.count(); ++i) {
        SCOPED_TRACE(i);
        const StreamData d = probe.at(i).streamData();
        EXPECT_FALSE(d.ok);
        // The flag tells a filter chain that cannot be handled apart from other failures, which
        // also leave ok false.
        EXPECT_TRUE(d.undecodable);
        EXPECT_TRUE(d.bytes.empty());
    }
    EXPECT_FALSE(probe.streamData().ok);  // an array is no stream
}

TEST_F(StreamDataTest, DamagedFlateDataGivesTheBytesBeforeTheDamage)
{
    std::string original;
    // Numbered lines make 708,890 bytes of text that differ along the way, so a position in the
    // output can be told from any other.
    for (int i = 0; i < 20000; ++i) {
        original += "line " + std::to_string(i) + " of a long content stream\n";
    }
    std::string damaged = deflate(original);
    // Every byte from the middle to the end is changed, since an XOR with a value other than zero
    // never leaves a byte as it was. The first half stays valid and must still inflate.
    for (size_t i = damaged.size() / 2; i < damaged.size(); ++i) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    }
    const Value probe = load({{"/Filter /FlateDecode", damaged}}, false);
    const StreamData d = probe.at(0).streamData();
    // Damage inside the data does not make the read fail: what came out before it is kept and
    // reported as ok.
    EXPECT_TRUE(d.ok);
    // The damage sits half-way into the compressed data; the inflater may
    // emit a little garbage before it notices, so only the first part is
    // compared.
    const size_t good = original.size() / 4;
    // This must hold before the comparison below, which takes the first quarter of both strings,
    // 177,222 bytes. Ending short of the full size shows that the damage was noticed.
    ASSERT_GT(d.bytes.size(), good);
    EXPECT_LT(d.bytes.size(), original.size());
    EXPECT_EQ(original.compare(0, good, text(d).substr(0, good)), 0);
}

}  // namespace
}  // namespace platform::pdf

namespace platform::pdf {
namespace {

TEST_F(StreamDataTest, PrefixStopsDecodingOnceEnoughBytesAreAtHand)
{
    // 1.2 MB that compresses well, so the Flate case holds many pieces.
    std::string original;
    for (int i = 0; original.size() < 1200000; ++i) {
        original += "row " + std::to_string(i) + " of an image's samples\n";
    }
    // At 37 bytes this is below the 1000 asked for, so the prefix is the whole stream and must be
    // marked complete.
    const std::string small = "a stream shorter than the wanted size";
    // Under the size where stopping pays: decoded whole, the rest dropped.
    const std::string medium = original.substr(0, 20000);
    const std::string jpeg = image_files::makeJpeg(8, 8, 10, 20, 30);
    const Value probe = load({{"/Filter /FlateDecode", deflate(original)},
                              {"", original},
                              {"/Filter [/ASCIIHexDecode /FlateDecode]", hexOf(deflate(original))},
                              {"/Filter /FlateDecode", deflate(small)},
                              {"/Filter /DCTDecode", jpeg},
                              {"", medium},
                              {"/Filter /FlateDecode", deflate(medium)}});
    // The entries follow the order of the streams above. stops says whether the prefix ends before
    // the stream does; whole is a reference, so the strings above must outlive the table.
    const struct {
        const char* what;
        const std::string& whole;
        bool stops;
    } cases[] = {
        {"Flate", original, true},     {"no filter", original, true},    {"ASCIIHex then Flate", original, true},
        {"short", small, false},       {"DCT comes whole", jpeg, false}, {"short, no filter", medium, true},
        {"short, Flate", medium, true}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string& whole = cases[i].whole;
        // The size is a lower bound on what comes back, not an exact length: decoding works in
        // pieces and may hand over more than 1000 bytes.
        const StreamData d = probe.at(i).streamDataPrefix(1000);
        EXPECT_TRUE(d.ok);
        // complete is the only sign that bytes were left out, as ok is true in both cases.
        EXPECT_EQ(d.complete, !cases[i].stops);
        if (cases[i].stops) {
            // Started at the front and stopped well before the end.
            ASSERT_GE(d.bytes.size(), 1000u);
            // For the 20,000 byte stream the result must lie between 1000 and 4999 bytes, for the
            // large ones below about 300,000.
            EXPECT_LT(d.bytes.size(), whole.size() / 4);
            EXPECT_EQ(text(d), whole.substr(0, d.bytes.size()));
        } else {
            // The JPEG lands here whatever its size, because encoded image data are handed over
            // whole.
            EXPECT_EQ(text(d), whole);
        }
        // Read after the prefix on purpose: a shortened read must not be kept and served as the
        // full stream later.
        const StreamData all = probe.at(i).streamData();
        EXPECT_TRUE(all.ok && all.complete);
        EXPECT_EQ(text(all), whole);
    }
}

// A small stream that inflates past the limit is refused, and the document
// remembers it: a pattern drawn in every cell does not decode it again.
TEST_F(StreamDataTest, AStreamOverTheLimitIsDecodedOnceForTheDocument)
{
    // Asks for one mebibyte more than the limit, so the stream fails on its size and not on
    // damage.
    const std::string bomb = pdf_files::deflateBomb(kMaxStreamBytes + (size_t{1} << 20));
    const Value probe = load({{"/Filter [/FlateDecode /FlateDecode]", bomb}, {"/Filter /FlateDecode", deflate("q Q")}});
    // Three rounds with a full read and a prefix read each make six attempts on the same stream.
    // Both kinds of read must respect the remembered failure.
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        const StreamData whole = probe.at(0).streamData();
        EXPECT_FALSE(whole.ok);
        EXPECT_TRUE(whole.bytes.empty());
        EXPECT_FALSE(probe.at(0).streamDataPrefix(16).ok);
    }
    // One decode for six attempts: the first ran into the limit, the other five were answered from
    // the record.
    EXPECT_EQ(doc.streamDecodes(), 1u);
    // A good stream is decoded at each read, as before.
    EXPECT_EQ(text(probe.at(1).streamData()), "q Q");
    EXPECT_EQ(text(probe.at(1).streamData()), "q Q");
    // The two reads of the good stream add two to the one before, so successful data are not
    // cached and the failure of one stream does not touch its neighbour.
    EXPECT_EQ(doc.streamDecodes(), 3u);
}

// Decoded data are held on the document's budget while they live; data or
// predictor rows past it fail their stream alone, and every byte comes back.
TEST_F(StreamDataTest, DecodedDataDrawFromTheDocumentsBudget)
{
    // Three mebibytes against a budget of two, while the deflated stream itself is tiny. Only the
    // inflated size can cause the refusal.
    const std::string big(3 << 20, 'x');
    // One PNG filter byte of 0 and four data bytes, a full row when /Columns is 4. With 16777216
    // columns of 4 colours at the default 8 bits the same bytes claim a row of 64 MiB, so the row
    // buffer is refused before its size matters to the data.
    const std::string rowOfZeros = std::string(1, '\0') + std::string(4, '\0');
    const Value probe = load(
        {{"/Filter /FlateDecode", deflate(big)},
         {"/Filter /FlateDecode", deflate("q Q")},
         {"/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 16777216 /Colors 4 >>", deflate(rowOfZeros)},
         {"/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 4 >>", deflate(rowOfZeros)},
         {"/Filter [/ASCIIHexDecode /DCTDecode]", "FFD8FFD9>"}},
        false);
    // refused is the label the budget records when it turns a request down. It tells the two
    // failures apart: one while the output grows, one for the predictor's rows.
    const struct {
        size_t index;
        bool ok;
        const char* refused;
    } cases[] = {
        {0, false, "more stream data"},
        {1, true, nullptr},
        {2, false, "predictor rows"},
        {3, true, nullptr},
        {4, true, nullptr},
    };
    CountingBudget budget(2 << 20);
    doc.setMemoryBudget(&budget);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Refusals pile up in the budget, so they are cleared for each case before the comparison
        // with a single label.
        budget.refused.clear();
        {
            // The inner block ends the life of data before the check that nothing is held. The
            // charge lasts as long as the StreamData does.
            const StreamData data = probe.at(c.index).streamData();
            EXPECT_EQ(data.ok, c.ok);
            // At least, not exactly, since the budget may hold more than the bytes in use. For a
            // refused stream this only says that held is not below zero bytes.
            EXPECT_GE(budget.held, data.bytes.size());
            if (c.refused != nullptr) {
                EXPECT_EQ(budget.refused, std::vector<std::string>{c.refused});
                EXPECT_TRUE(data.bytes.empty());
            } else {
                EXPECT_TRUE(budget.refused.empty());
            }
        }
        // Holds after refused reads as well: whatever was charged on the way to the failure has
        // been given back.
        EXPECT_EQ(budget.held, 0u);
    }
    // Without a budget the data are only held to the stream limit.
    doc.setMemoryBudget(nullptr);
    // The same 3 MiB that were refused under the budget now come back in full.
    const Value again = load({{"/Filter /FlateDecode", deflate(big)}});
    EXPECT_EQ(again.at(0).streamData().bytes.size(), big.size());
}

// Inline image data and their predictor rows draw from a budget handed in
// the same way.
TEST(InlineDataBudget, InlineDataDrawFromTheBudgetHandedIn)
{
    const std::string big(3 << 20, 'x');
    const std::string deflated = deflate(big);
    const std::string small = deflate("abc");
    const std::string rowOfZeros = deflate(std::string(5, '\0'));
    // raw refers to the strings above, which stay alive for the whole test. Data with no filter at
    // all are charged too, under a label of their own, so the second case fails although nothing
    // is inflated.
    const struct {
        const char* what;
        const std::string& raw;
        std::vector<InlineFilter> filters;
        bool ok;
        const char* refused;
    } cases[] = {
        {"flate past", deflated, {{"Fl", {}, {}}}, false, "more inline image data"},
        {"unfiltered past", big, {}, false, "inline image data"},
        {"flate within", small, {{"Fl", {}, {}}}, true, nullptr},
        {"predictor rows past",
         rowOfZeros,
         {{"Fl", {{"Predictor", 15}, {"Columns", 1 << 24}, {"Colors", 4}}, {}}},
         false,
         "inline predictor rows"},
        {"predictor rows within", rowOfZeros, {{"Fl", {{"Predictor", 15}, {"Columns", 4}}, {}}}, true, nullptr},
    };
    CountingBudget budget(2 << 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        budget.refused.clear();
        {
            // The span only views the bytes of the string, so c.raw has to stay unchanged during
            // the call.
            const std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(c.raw.data()), c.raw.size());
            const StreamData data = decodeInlineData(raw, c.filters, 1, &budget);
            EXPECT_EQ(data.ok, c.ok);
            EXPECT_GE(budget.held, data.bytes.size());
            // A case that should pass expects an empty list, so one comparison covers both
            // outcomes.
            EXPECT_EQ(budget.refused,
                      c.refused != nullptr ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
        }
        EXPECT_EQ(budget.held, 0u);
    }
}

}  // namespace
}  // namespace platform::pdf

namespace platform::pdf {
namespace {

// Reads until the reader gives 0 bytes. That happens at the end of the data but also after a
// limit, so callers look at stop() to learn which it was.
std::string readAll(StreamReader& reader, size_t piece = 65536)
{
    std::string out;
    std::string buf(piece, '\0');
    for (size_t got; (got = reader.read(reinterpret_cast<uint8_t*>(buf.data()), piece)) > 0;) {
        // Only the bytes of this read are appended. The buffer is reused, and past them it still
        // holds those of an earlier, longer read.
        out.append(buf.data(), got);
    }
    return out;
}

// PNG rows filtered with each of the five kinds, as an encoder writes them:
// the predictor gives the rows back.
std::string pngFiltered(const std::string& rows, size_t rowBytes, size_t bpp)
{
    std::string out;
    // The row above the first one counts as zeros.
    std::string prev(rowBytes, '\0');
    for (size_t r = 0; r * rowBytes < rows.size(); ++r) {
        const std::string row = rows.substr(r * rowBytes, rowBytes);
        // The kinds take turns by row: 0 none, 1 Sub, 2 Up, 3 Average, 4 Paeth, then 0 again.
        const int kind = static_cast<int>(r % 5);
        out += static_cast<char>(kind);
        for (size_t i = 0; i < rowBytes; ++i) {
            // a is the byte one pixel to the left, b the one above and c the one above a. Left of
            // the row's start a and c are 0.
            const int a = i >= bpp ? static_cast<uint8_t>(row[i - bpp]) : 0;
            const int b = static_cast<uint8_t>(prev[i]);
            const int c = i >= bpp ? static_cast<uint8_t>(prev[i - bpp]) : 0;
            const int p = a + b - c;
            // Picks the neighbour closest to a + b - c, and on a tie prefers a, then b, an order
            // the decoder has to share. With a = 10, b = 20 and c = 15 the estimate is 15, the
            // distances are 5, 5 and 0, and c is chosen.
            const int paeth = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c) ? a
                              : std::abs(p - b) <= std::abs(p - c)                                    ? b
                                                                                                      : c;
            const int predicted[] = {0, a, b, (a + b) / 2, paeth};
            // The difference is kept modulo 256: 5 less a prediction of 10 is stored as 251, and
            // adding 10 again wraps back to 5.
            out += static_cast<char>(static_cast<uint8_t>(row[i]) - predicted[kind]);
        }
        // The unfiltered row is kept, because the decoder also predicts from rows it has already
        // restored.
        prev = row;
    }
    return out;
}

// TIFF rows of samples of `bits` bits: each sample less the one a pixel
// before it.
std::string tiffDifferenced(const std::string& rows, size_t rowBytes, int colors, int bits)
{
    // Starting from a copy leaves the first pixel of each row as it is; it has nothing before it
    // to be subtracted.
    std::string out = rows;
    // Counts single colour samples, not pixels: 60 bytes at 4 bits are 120 samples. The rows used
    // here fill their bytes exactly, with no padding bits at the end.
    const size_t samples = rowBytes * 8 / static_cast<size_t>(bits);
    const unsigned mask = (1u << bits) - 1;
    for (size_t r = 0; r * rowBytes < rows.size(); ++r) {
        const auto* in = reinterpret_cast<const uint8_t*>(rows.data() + r * rowBytes);
        auto* o = reinterpret_cast<uint8_t*>(out.data() + r * rowBytes);
        const auto get = [&](const uint8_t* row, size_t s) -> unsigned {
            if (bits == 16) {
                // Samples of 16 bits are stored with the high byte first.
                return unsigned{row[2 * s]} << 8 | row[2 * s + 1];
            }
            const size_t bit = s * static_cast<size_t>(bits);
            // Samples are packed from the high end of the byte. At 4 bits, sample 1 starts at bit
            // 4 and is shifted by 8 - 4 - 4 = 0, so it is the low half of byte 0. Sizes up to 8
            // bits never cross a byte.
            return (unsigned{row[bit / 8]} >> (8 - bits - bit % 8)) & mask;
        };
        for (size_t s = static_cast<size_t>(colors); s < samples; ++s) {
            // Both samples come from the untouched input; taken from out, the left one would
            // already be a difference. The mask wraps the result to the sample size, so at 4 bits
            // 3 - 5 gives 14.
            const unsigned v = (get(in, s) - get(in, s - static_cast<size_t>(colors))) & mask;
            if (bits == 16) {
                o[2 * s] = static_cast<uint8_t>(v >> 8);
                o[2 * s + 1] = static_cast<uint8_t>(v);
            } else {
                const size_t bit = s * static_cast<size_t>(bits);
                const unsigned shift = static_cast<unsigned>(8 - bits - static_cast<int>(bit % 8));
                // Clears the sample's own bits before setting them, so the others packed in the
                // same byte are kept.
                o[bit / 8] = static_cast<uint8_t>((o[bit / 8] & ~(mask << shift)) | (v << shift));
            }
        }
    }
    return out;
}

// Every PNG filter kind and the TIFF predictor at 1, 4, 8 and 16 bits give
// back the rows, read whole or on demand in odd pieces.
TEST_F(StreamDataTest, PredictorsGiveBackTheRowsOnEveryRoad)
{
    std::string rows;
    // A fixed seed and unsigned wrap-around give the same mixed bytes on each run. Twelve rows of
    // 60 bytes let each of the five PNG kinds occur at least twice.
    for (uint32_t seed = 11; rows.size() < 12 * 60;) {
        seed = seed * 1103515245u + 12345u;
        rows += static_cast<char>(seed >> 24);
    }
    // Each set of parameters describes the same 60 byte row, for example 3 colours x 20 columns at
    // 8 bits, or 240 columns at 2 bits. Below one byte a pixel, PNG filters still look back a
    // whole byte, hence the 1 for the 2 bit case.
    const struct {
        const char* what;
        std::string parms;
        std::string encoded;
    } cases[] = {
        {"PNG, 3 bytes a pixel", "/Predictor 15 /Colors 3 /Columns 20", pngFiltered(rows, 60, 3)},
        {"PNG, 2 bits", "/Predictor 10 /Colors 1 /BitsPerComponent 2 /Columns 240", pngFiltered(rows, 60, 1)},
        {"TIFF, 8 bits", "/Predictor 2 /Colors 3 /Columns 20", tiffDifferenced(rows, 60, 3, 8)},
        {"TIFF, 16 bits", "/Predictor 2 /Colors 2 /BitsPerComponent 16 /Columns 15", tiffDifferenced(rows, 60, 2, 16)},
        {"TIFF, 4 bits", "/Predictor 2 /Colors 3 /BitsPerComponent 4 /Columns 40", tiffDifferenced(rows, 60, 3, 4)},
        {"TIFF, 1 bit", "/Predictor 2 /Colors 1 /BitsPerComponent 1 /Columns 480", tiffDifferenced(rows, 60, 1, 1)},
    };
    std::vector<std::pair<std::string, std::string>> streams;
    for (const auto& c : cases) {
        streams.emplace_back("/Filter /FlateDecode /DecodeParms << " + c.parms + " >>", deflate(c.encoded));
    }
    const Value probe = load(streams);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(text(probe.at(i).streamData()), rows);
        StreamReader reader = probe.at(i).streamReader();
        ASSERT_TRUE(reader.ok());
        // Pieces of 7 do not divide a row of 60, so reads end inside rows and the reader must
        // carry its place from one call to the next.
        EXPECT_EQ(readAll(reader, 7), rows);
        EXPECT_EQ(reader.stop(), ReadStop::None);
    }
}

// A reader decodes no further than it reads and holds only its encoded
// bytes; a bomb inside a bomb stops at the ratio bound, the budget is told,
// and the document does not decode it again. Streams with a specialised
// filter have no reader.
TEST_F(StreamDataTest, AReaderDecodesAsItReadsAndStopsAtTheRatioBound)
{
    std::string original;
    for (int i = 0; original.size() < (size_t{4} << 20); ++i) {
        original += "line " + std::to_string(i) + " of a long content stream\n";
    }
    const std::string encoded = deflate(original);
    const Value probe = load({{"/Filter /FlateDecode", encoded},
                              {"/Filter [/FlateDecode /FlateDecode]", pdf_files::deflateBomb(size_t{64} << 20)},
                              {"/Filter /DCTDecode", image_files::makeJpeg(8, 8, 10, 20, 30)}});
    // One gibibyte is far more than this test needs, so a stop has to come from the ratio bound
    // and not from a refusal by the budget.
    CountingBudget budget(uint64_t{1} << 30);
    doc.setMemoryBudget(&budget);

    StreamReader reader = probe.at(0).streamReader();
    ASSERT_TRUE(reader.ok());
    std::string start(1000, '\0');
    ASSERT_EQ(reader.read(reinterpret_cast<uint8_t*>(start.data()), start.size()), start.size());
    EXPECT_EQ(start, original.substr(0, start.size()));
    // After 1000 bytes read, the charge stays within 64 KiB of the encoded size, though the
    // decoded stream is over 4 MiB.
    EXPECT_LT(budget.held, encoded.size() + (size_t{1} << 16));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text. The first
    // 1000 bytes are already consumed and are put back in front.
    EXPECT_TRUE(start + readAll(reader) == original);

    StreamReader bomb = probe.at(1).streamReader();
    ASSERT_TRUE(bomb.ok());
    // The reader opens without trouble; the bound is met only while reading, so what was decoded
    // up to there is still handed out.
    const std::string decoded = readAll(bomb);
    EXPECT_LE(decoded.size(), kRatioFloor);
    EXPECT_GT(decoded.size(), kRatioFloor / 2);
    EXPECT_EQ(bomb.stop(), ReadStop::OverLimit);
    ASSERT_EQ(budget.cuts.size(), 1u);
    // Depends on the reader above having run into the bound. From then on the document turns the
    // stream down for readers and for whole decodes alike.
    EXPECT_FALSE(probe.at(1).streamReader().ok());
    EXPECT_FALSE(probe.at(1).streamData().ok);

    EXPECT_FALSE(probe.at(2).streamReader().ok());
    // The cut was reported through cuts alone; no request for memory was turned down.
    EXPECT_TRUE(budget.refused.empty());
}

// Once the document's cancel flag is set, reads and decodes stop.
TEST_F(StreamDataTest, TheCancelFlagStopsDecoding)
{
    const std::string original(size_t{2} << 20, 'c');
    const Value probe = load({{"/Filter /FlateDecode", deflate(original)}});
    std::atomic<int32_t> cancel{0};
    // The document is given the address of the flag, so changing the variable later takes effect
    // without another call.
    doc.setCancelFlag(&cancel);
    StreamReader reader = probe.at(0).streamReader();
    uint8_t buf[100];
    EXPECT_EQ(reader.read(buf, sizeof buf), sizeof buf);
    cancel = 1;
    // The reader was opened before the flag was set and has data left, so the 0 comes from the
    // flag being looked at during reads.
    EXPECT_EQ(reader.read(buf, sizeof buf), 0u);
    EXPECT_EQ(reader.stop(), ReadStop::Cancelled);
    EXPECT_FALSE(probe.at(0).streamData().ok);
    // A cancelled decode is not remembered as a failed stream.
    cancel = 0;
    EXPECT_TRUE(text(probe.at(0).streamData()) == original);
}

}  // namespace
}  // namespace platform::pdf

