// CFF table reading and the FDArray repair on hand-made programs.

#include "filter/embfonts/cff_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/font.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a CFF INDEX: a two-byte count, offset size 1, offsets that start at 1, then the data. One
// item 'X' gives 0 1 1 1 2 'X'. Counts and offsets are single bytes here, so it holds at most 255
// items and 254 data bytes. An empty INDEX is just two zero bytes and is written by hand below.
Bytes cffIndex(const std::vector<Bytes>& items)
{
    Bytes out = {0, static_cast<uint8_t>(items.size()), 1, 1};
    size_t off = 1;
    for (const Bytes& it : items)
        out.push_back(static_cast<uint8_t>(off += it.size()));
    for (const Bytes& it : items)
        out.insert(out.end(), it.begin(), it.end());
    return out;
}

// Always five bytes, whatever the value, so that the Top DICT's size is known before its offsets
// are. Only the low 16 bits are written, which is enough for these small programs.
Bytes fiveByte(size_t v)
{
    return {29, 0, 0, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// A CID-keyed program with fdCount Font DICTs (no FontName, no FDSelect),
// three glyphs whose CIDs are 0, 7 and 9 (not the identity) and a Top DICT
// whose last 248-form operand is 248 28 (SID 392, "Test"; 393 is "Test-FD").
Bytes cidProgram(int fdCount)
{
    // The header: version 1.0, four bytes long, offset size 1.
    Bytes p = {1, 0, 4, 1};
    const Bytes names = cffIndex({{'X'}});
    p.insert(p.end(), names.begin(), names.end());
    // 248 28 decodes to (248 - 247) * 256 + 28 + 108 = 392 and 139 to 0. The ROS operator 12 30
    // must come first and is what makes the program CID-keyed.
    const Bytes ros = {248, 28, 248, 28, 139, 12, 30};
    // 7 + 18 + 1 = 26 bytes: three operands of five bytes with one operator byte each, and one
    // more because the FDArray operator takes two.
    const size_t topSize = ros.size() + 3 * 6 + 1;  // charset, CharStrings, FDArray in 5-byte form
    const Bytes strings = cffIndex({{'a'}, {'T', 'e', 's', 't'}, {'T', 'e', 's', 't', '-', 'F', 'D'}});
    // Format 0, then one two-byte CID for each glyph after glyph 0, which is not listed.
    const Bytes charset = {0, 0, 7, 0, 9};
    const Bytes charStrings = cffIndex({{14}, {14}, {14}});  // endchar each
    // The 5 is what an INDEX with one item adds around its data, and the 2 is the empty global
    // subroutine INDEX after the strings.
    const size_t charsetAt = p.size() + 5 + topSize + strings.size() + 2;
    const size_t charStringsAt = charsetAt + charset.size();
    const size_t fdArrayAt = charStringsAt + charStrings.size();
    const size_t fdDictSize = 1 + 5 + 1;  // Private: size, offset, op
    // An INDEX has 4 fixed bytes, then one offset byte and seven dictionary bytes per Font DICT: 4
    // + 2 * 8 = 20 for two of them.
    const size_t privatesAt = fdArrayAt + 4 + static_cast<size_t>(fdCount) * (1 + fdDictSize);

    Bytes top = ros;
    for (auto [op, at] : {std::pair{15, charsetAt}, {17, charStringsAt}}) {
        const Bytes b = fiveByte(at);
        top.insert(top.end(), b.begin(), b.end());
        top.push_back(static_cast<uint8_t>(op));
    }
    const Bytes fd = fiveByte(fdArrayAt);
    top.insert(top.end(), fd.begin(), fd.end());
    top.insert(top.end(), {12, 36});
    std::vector<Bytes> fdDicts;
    for (int i = 0; i < fdCount; ++i) {
        // 141 encodes 2, the size of a Private DICT; its offset and operator 18 follow.
        Bytes d = {139 + 2};  // each Private DICT is "0 defaultWidthX", two bytes
        const Bytes o = fiveByte(privatesAt + 2 * static_cast<size_t>(i));
        d.insert(d.end(), o.begin(), o.end());
        d.push_back(18);
        fdDicts.push_back(d);
    }
    // The order must match the offsets worked out above; moving a part makes the Top DICT point at
    // the wrong bytes.
    for (const Bytes& part : {cffIndex({top}), strings, Bytes{0, 0}, charset, charStrings, cffIndex(fdDicts)})
        p.insert(p.end(), part.begin(), part.end());
    for (int i = 0; i < fdCount; ++i)
        p.insert(p.end(), {139, 20});
    return p;
}

TEST(CFFTables, OperandEncodingTakesTheShortestForm)
{
    // The values sit at the edges of each form: one byte up to 107, two up to 1131, then 28 with
    // 16 bits, 29 with 32 bits and 30 for reals. For example, 250 255 is 3 * 256 + 255 + 108 =
    // 1131, and the nibbles 0 A 5 F spell "0.5" and its end mark.
    const struct {
        double v;
        Bytes want;
    } cases[] = {{0, {139}},
                 {107, {246}},
                 {-107, {32}},
                 {108, {247, 0}},
                 {1131, {250, 255}},
                 {-108, {251, 0}},
                 {2000, {28, 7, 208}},
                 {-32768, {28, 128, 0}},
                 {70000, {29, 0, 1, 17, 112}},
                 {0.5, {30, 0x0A, 0x5F}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(embfonts::OperandEncoding(c.v), c.want);
        double back = 0;
        size_t len = 0;
        const Bytes enc = embfonts::OperandEncoding(c.v);
        // Reading the bytes back must give the same value and use up exactly the bytes written.
        ASSERT_TRUE(embfonts::MakeValue(enc.data(), enc.data() + enc.size(), &back, &len));
        EXPECT_EQ(back, c.v);
        EXPECT_EQ(len, enc.size());
    }
}

TEST(CFFTables, ReadsACIDProgramWithANonIdentityCharset)
{
    const Bytes p = cidProgram(2);
    embfonts::CFFTables t;
    ASSERT_TRUE(embfonts::GetCharsets(p, t));
    // Glyph 0 is left out, so the first entry belongs to glyph 1.
    EXPECT_EQ(t.charset, (std::vector<uint16_t>{7, 9}));
    EXPECT_NE(t.fdArrayOffset, 0u);
    EXPECT_FALSE(t.hasFDSelect);
    // The field holds the two raw operand bytes, not the decoded id 392.
    EXPECT_EQ(t.lastSIDOperand, (248 << 8) | 28);
}

TEST(CFFTables, TruncatedProgramsAreRefused)
{
    const Bytes p = cidProgram(2);
    // For this 101-byte program the cuts fall before the header, inside it, in the Top DICT INDEX,
    // in the strings and inside the first Private DICT.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{12}, p.size() / 2, p.size() - 3}) {
        SCOPED_TRACE(cut);
        embfonts::CFFTables t;
        EXPECT_FALSE(embfonts::GetCharsets(std::span<const uint8_t>(p.data(), cut), t));
    }
}

TEST(CFFTables, RepairGivesEveryFontDictTheNextFontName)
{
    // One, two and three Font DICTs, because the repair changes each of them and moves whatever
    // follows.
    for (int fds : {1, 2, 3}) {
        SCOPED_TRACE(fds);
        const Bytes p = cidProgram(fds);
        embfonts::CFFTables t;
        ASSERT_TRUE(embfonts::GetCharsets(p, t));
        const Bytes r = embfonts::SetFDSelect(p, t);
        ASSERT_FALSE(r.empty());
        embfonts::CFFTables again;
        ASSERT_TRUE(embfonts::GetCharsets(r, again));
        // The repair must not change which CID each glyph has.
        EXPECT_EQ(again.charset, t.charset);
        EXPECT_TRUE(again.hasFDSelect);
        // FreeType refuses the program before the repair and loads it after.
        int error = 0;
        EXPECT_EQ(platform::text::Font::createFromProgram(std::make_shared<const Bytes>(p), 10, &error), nullptr);
        EXPECT_NE(error, 0);
        const auto face = platform::text::Font::createFromProgram(std::make_shared<const Bytes>(r), 10, &error);
        ASSERT_NE(face, nullptr) << error;
        EXPECT_EQ(face->glyphCount(), 10);  // a CID-keyed face counts up to its highest CID
        // Each Font DICT starts with the FontName 248 29 (12 38).
        const Bytes name = {248, 29, 12, 38};
        size_t found = 0;
        // The step past each match is needed, or the search would find the same one forever.
        for (auto it = r.begin(); (it = std::search(it, r.end(), name.begin(), name.end())) != r.end(); ++it)
            ++found;
        EXPECT_EQ(found, static_cast<size_t>(fds));
        // A repaired program needs no second repair.
        EXPECT_TRUE(embfonts::SetFDSelect(r, again).empty());
    }
}

}  // namespace
