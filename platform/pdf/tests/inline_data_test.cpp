// Inline image data through abbreviated and full filter names, DCT left
// encoded, and refused filter chains.

#include <gtest/gtest.h>

#include <string>

#include "pdf_files.h"
#include "platform/pdf/filters.h"

namespace {

using platform::pdf::decodeInlineData;
using platform::pdf::InlineFilter;
using platform::pdf::StreamFormat;

// A view without a copy. A temporary string passed here lasts until the end of the enclosing call,
// so the result must not be stored beyond it.
std::span<const uint8_t> bytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Copies by length, so zero bytes in the data survive the comparison.
std::string text(const std::vector<uint8_t>& v)
{
    return {v.begin(), v.end()};
}

TEST(InlineData, AbbreviatedAndFullNamesDecodeAlike)
{
    const std::string flat = pdf_files::deflate("ABC");
    struct Case {
        const char* name;
        std::vector<InlineFilter> filters;
        std::string raw;
    };
    // Each input decodes to "ABC", with filters applied in the order listed. In the run-length
    // case 0x02 means copy the next 2 + 1 = 3 bytes and 0x80 ends the data. Its literal is split
    // because "\x02ABC" would read A, B and C as further hex digits.
    const Case cases[] = {
        {"none", {}, "ABC"},
        {"AHx", {{"AHx", {}, {}}}, "414243>"},
        {"ASCIIHexDecode", {{"ASCIIHexDecode", {}, {}}}, "41 42 43>"},
        {"Fl", {{"Fl", {}, {}}}, flat},
        {"A85 then Fl",
         {{"AHx", {}, {}}, {"Fl", {}, {}}},
         [&] {
             static const char* hex = "0123456789ABCDEF";
             std::string h;
             for (unsigned char c : flat) {
                 // High half first: the byte 0x4B becomes "4B". The ">" added at the end marks the
                 // end of the hex data.
                 h += hex[c >> 4];
                 h += hex[c & 15];
             }
             return h + ">";
         }()},
        {"RL",
         {{"RL", {}, {}}},
         std::string("\x02"
                     "ABC\x80",
                     5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = decodeInlineData(bytes(c.raw), c.filters, 1);
        ASSERT_TRUE(data.ok);
        EXPECT_EQ(data.format, StreamFormat::Raw);
        EXPECT_EQ(text(data.bytes), "ABC");
    }
}

TEST(InlineData, FlatePredictorsTakeTheirParameters)
{
    // PNG Up rows of two bytes: the second row adds to the first.
    const std::string rows = std::string("\x02\x01\x02\x02\x01\x01", 6);
    // Each row is a tag byte, 2 for Up, and two data bytes. The first row, 01 02, adds to an
    // implied row of zeros and stays 01 02; the second, 01 01, becomes 02 03. The tags are
    // dropped, so 6 bytes give 4.
    InlineFilter fl{"Fl", {{"Predictor", 12}, {"Columns", 2}}, {}};
    auto data = decodeInlineData(bytes(pdf_files::deflate(rows)), {fl}, 2);
    ASSERT_TRUE(data.ok);
    EXPECT_EQ(text(data.bytes), std::string("\x01\x02\x02\x03", 4));
}

TEST(InlineData, DctIsLeftEncodedAndBadChainsAreRefused)
{
    // Only the hex layer is undone. "ABC" is no JPEG picture, yet the call succeeds, so the DCT
    // data is handed on without being parsed.
    auto dct = decodeInlineData(bytes("414243>"), {{"AHx", {}, {}}, {"DCT", {}, {}}}, 1);
    ASSERT_TRUE(dct.ok);
    EXPECT_EQ(dct.format, StreamFormat::JPEG);
    EXPECT_EQ(text(dct.bytes), "ABC");

    // DCT is accepted as the last filter only: its output stays encoded, so a filter listed after
    // it has nothing decoded to work on.
    const std::vector<std::vector<InlineFilter>> refused = {
        {{"JBIG2Decode", {}, {}}},
        {{"Bogus", {}, {}}},
        {{"DCT", {}, {}}, {"AHx", {}, {}}},
        {{"JPXDecode", {}, {}}},
    };
    for (const auto& chain : refused) {
        SCOPED_TRACE(chain.front().name);
        EXPECT_FALSE(decodeInlineData(bytes("00"), chain, 1).ok);
    }
}

}  // namespace
