// The TrueType converters: Type 42, Type 0 over Type 42 and CIDFontType 2
// output, loaded by FreeType or reassembled from its sfnts strings.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filter/fonts/truetype_font_file.h"
#include "font_program_files.h"

using namespace fontprog_test;
using platform::text::FontProgram;

namespace {

// The TrueType file inside the sfnts array that starts at "/<arrayName> [":
// every hex string decoded and stripped of its extra closing byte.
std::string sfntsOf(const std::string& ps, const std::string& arrayName)
{
    // The search text includes the bracket and the line end, so a mere use such as "/sfnts
    // SmallT0_sfnts def" does not match. When the array is missing, pos is npos, the loop never
    // runs and the result is empty.
    size_t pos = ps.find("/" + arrayName + " [\n");
    size_t end = ps.find("] def", pos);
    std::string out;
    while (pos != std::string::npos) {
        size_t open = ps.find('<', pos);
        // A string that opens beyond the closing "] def" belongs to later PostScript, so the scan
        // ends there.
        if (open == std::string::npos || open > end)
            break;
        size_t close = ps.find('>', open);
        std::string bytes;
        for (size_t i = open + 1; i < close; ++i) {
            // Line breaks inside a hex string are skipped one character at a time, while a digit
            // pair is consumed whole by the second ++i below. At the last character before '>' the
            // look-ahead reads '>', which is no hex digit.
            if (!std::isxdigit(static_cast<unsigned char>(ps[i])) ||
                !std::isxdigit(static_cast<unsigned char>(ps[i + 1])))
                continue;
            bytes += static_cast<char>(std::stoi(ps.substr(i, 2), nullptr, 16));
            ++i;
        }
        // Only the one extra byte is dropped. Bytes that pad the string to a multiple of four
        // stay, as they are part of the font file.
        out += bytes.substr(0, bytes.size() - 1);
        pos = close + 1;
    }
    return out;
}

// Members are initialised in the order of their declaration, and the initialisers of reader and ft
// both read data, so data must stay first.
struct Small {
    std::string data = readFile(fixture("small.ttf"));
    TrueTypeFontFile reader{data.data(), static_cast<int>(data.size())};
    std::unique_ptr<FontProgram> ft = FontProgram::load(bytesOf(data));
};

// The ASSERT macros leave only this helper when they fail, so the calling test goes on. Glyphs are
// compared by number, which requires the font to keep the glyph order of want.
void expectSameGlyphs(const FontProgram& want, const std::string& font)
{
    auto got = FontProgram::load(bytesOf(font));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->glyphCount(), want.glyphCount());
    for (int gid = 0; gid < want.glyphCount(); ++gid) {
        SCOPED_TRACE(gid);
        auto a = want.outline(gid);
        auto b = got->outline(gid);
        ASSERT_TRUE(a && b);
        expectSameOutline(*a, *b);
    }
}

// Sums the complete file as if it were a single table, directory included.
unsigned wholeChecksum(const std::string& font)
{
    return computeTableChecksum(reinterpret_cast<const unsigned char*>(font.data()), static_cast<int>(font.size()));
}

}  // namespace

TEST(TrueTypeConvert, Type42LoadsInFreeTypeWithTheSameGlyphs)
{
    Small small;
    ASSERT_TRUE(small.ft);
    int unicode = small.reader.findCmap(3, 1);
    unsigned short codeToGID[256];
    // Codes 0 to 255 are looked up as Unicode values in the (3, 1) cmap, and the loop below uses
    // the same array to find the source glyph of each name.
    for (int c = 0; c < 256; ++c)
        codeToGID[c] = static_cast<unsigned short>(small.reader.mapCodeToGID(unicode, c));
    std::string out;
    // With no encoding given, the converter makes up glyph names from the codes, and the loop
    // below relies on their form.
    small.reader.convertToType42("Small", nullptr, false, codeToGID, appendTo, &out);
    auto t42 = FontProgram::load(bytesOf(out));
    ASSERT_TRUE(t42) << out.substr(0, 1500);
    EXPECT_EQ(t42->format(), "Type 42");
    // FreeType numbers a Type 42 font's glyphs in CharStrings order.
    int seen = 0;
    for (int i = 0; i < t42->glyphCount(); ++i) {
        std::string name = t42->glyphName(i);
        SCOPED_TRACE(name);
        if (name == ".notdef")
            continue;
        ASSERT_EQ(name.size(), 3u);
        // The name is one character followed by the code in two hex digits, so a name ending in 41
        // gives code 65, whose source glyph is codeToGID[65].
        int code = std::stoi(name.substr(1), nullptr, 16);
        auto want = small.ft->outline(codeToGID[code]);
        auto got = t42->outline(i);
        ASSERT_TRUE(want && got);
        expectSameOutline(*want, *got);
        ++seen;
    }
    // This is 95 glyphs, one for each code from 0x20 to 0x7E. The count also keeps the loop above
    // from passing with nothing compared.
    EXPECT_EQ(seen, 0x7F - 0x20);
    std::string sfnt = sfntsOf(out, "sfnts");
    expectSameGlyphs(*small.ft, sfnt);
    // A TrueType file whose head table holds the right checksum adjustment sums to this constant
    // as a whole, so the written tables, directory and adjustment have to agree.
    EXPECT_EQ(wholeChecksum(sfnt), 0xB1B0AFBAu);
}

TEST(TrueTypeConvert, Type42WithAPdfEncodingNamesItsGlyphs)
{
    Small small;
    std::vector<std::string> names(256);
    // The encoding holds bare pointers into names, which therefore has its full size from the
    // start and must outlive the conversion. The null entries stand for codes without a name.
    std::vector<char*> encoding(256, nullptr);
    names['A'] = "A";
    encoding['A'] = names['A'].data();
    unsigned short codeToGID[256] = {};
    codeToGID['A'] = 36;
    std::string out;
    small.reader.convertToType42("Small", encoding.data(), true, codeToGID, appendTo, &out);
    EXPECT_NE(out.find("dup 65 /A put\n"), std::string::npos);
    // Code 66 has a null entry in the encoding and so falls back to .notdef.
    EXPECT_NE(out.find("dup 66 /.notdef put\n"), std::string::npos);
    // The 255 codes without a name add no entries of their own: CharStrings holds just .notdef and
    // A.
    EXPECT_NE(out.find("/CharStrings 256 dict dup begin\n/.notdef 0 def\n/A 36 def\nend readonly def\n"),
              std::string::npos);
}

TEST(TrueTypeConvert, CIDType2SfntsReassembleToTheSameGlyphs)
{
    Small small;
    int n = small.reader.getNumGlyphs();
    std::vector<unsigned short> cidMap(n);
    for (int i = 0; i < n; ++i)
        cidMap[i] = static_cast<unsigned short>(i);
    // The identity map and no map at all must select the same glyphs, but they are written
    // differently: as hex data in the first case, as a string of two bytes per CID in the second.
    for (bool withMap : {true, false}) {
        SCOPED_TRACE(withMap);
        std::string out;
        small.reader.convertToCIDType2("SmallCID", withMap ? cidMap.data() : nullptr, n, appendTo, &out);
        // Searching backwards from position 0 can match only at the very start of the output.
        EXPECT_EQ(out.rfind("%!PS-TrueTypeFont-1\n20 dict begin\n/CIDFontName /SmallCID def\n", 0), 0u);
        EXPECT_NE(out.find("/CIDCount " + std::to_string(n) + " def\n"), std::string::npos);
        if (withMap)
            EXPECT_NE(out.find("/CIDMap <\n  0000000100020003"), std::string::npos);
        else
            EXPECT_NE(out.find("/CIDMap " + std::to_string(2 * n) + " string\n"), std::string::npos);
        expectSameGlyphs(*small.ft, sfntsOf(out, "sfnts"));
    }
}

TEST(TrueTypeConvert, Type0SharesOneSfntsArrayAcrossItsBlocks)
{
    Small small;
    std::string out;
    small.reader.convertToType0("SmallT0", nullptr, 0, appendTo, &out);
    expectSameGlyphs(*small.ft, sfntsOf(out, "SmallT0_sfnts"));
    EXPECT_NE(out.find("/FontName /SmallT0_00 def\n"), std::string::npos);
    EXPECT_NE(out.find("/sfnts SmallT0_sfnts def\n"), std::string::npos);
    // Glyph names carry the code in hex: c72 is 0x72, or 114, which in block 00 is the glyph
    // number as well.
    EXPECT_NE(out.find("/c72 114 def\n"), std::string::npos);
    EXPECT_NE(out.find("/FMapType 2 def\n/Encoding [\n0\n] def\n/FDepVector [\n/SmallT0_00 findfont\n] def\n"),
              std::string::npos);
}

TEST(TrueTypeConvert, DumpStringPadsAndAddsTheExtraByte)
{
    std::string out;
    const unsigned char bytes[] = {0x01, 0xAB, 0x03};
    TrueTypeFontFile::dumpString(bytes, 3, appendTo, &out);
    // Three bytes are padded with one 00 to a multiple of four, and the extra byte adds another
    // 00.
    EXPECT_EQ(out, "<01AB030000>\n");
    out.clear();
    std::vector<unsigned char> big(40, 0xFF);
    TrueTypeFontFile::dumpString(big.data(), 40, appendTo, &out);
    // A line takes 32 bytes, or 64 digits, so 40 bytes leave 8 for the second line. As 40 is a
    // multiple of four, only the extra 00 follows.
    EXPECT_EQ(out, "<" + std::string(64, 'F') + "\n" + std::string(16, 'F') + "00>\n");
}

TEST(TrueTypeConvert, TableChecksumsPadTheLastWord)
{
    const unsigned char bytes[] = {0x00, 0x00, 0x00, 0x01, 0xFF, 0x00};
    // The last two bytes count as the word FF000000, and 00000001 + FF000000 gives FF000001.
    EXPECT_EQ(computeTableChecksum(bytes, 6), 0xFF000001u);
    EXPECT_EQ(computeTableChecksum(bytes, 0), 0u);
}
