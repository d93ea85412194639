// The compact font program reader against python3-fonttools' reading of
// Latin Modern's programs, and on small hand-made programs.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "filter/fonts/font_encodings.h"
#include "filter/fonts/type1c_font_file.h"
#include "font_program_files.h"

using namespace fontprog_test;

namespace {

// An INDEX with 1-byte offsets.
std::string index(const std::vector<std::string>& items)
{
    std::string out;
    out += static_cast<char>(items.size() >> 8);
    out += static_cast<char>(items.size());
    // An empty INDEX is only its two count bytes: no offset size, offsets or data follow.
    if (items.empty())
        return out;
    out += '\x01';
    // Offsets count from the byte before the data, so the first is 1, and n items take n + 1
    // offsets, the last marking the end. {"Tiny"} becomes 00 01 01 01 05 and then the four
    // letters. With one byte per offset, the items together must stay below 255 bytes.
    int offset = 1;
    out += static_cast<char>(offset);
    for (const std::string& s : items) {
        offset += static_cast<int>(s.size());
        out += static_cast<char>(offset);
    }
    for (const std::string& s : items)
        out += s;
    return out;
}

// A program named "Tiny" with three empty glyphs; extraTop goes in front of
// the CharStrings offset in the Top DICT.
std::string tinyCff(const std::string& extraTop = "")
{
    // The explicit length keeps the zero byte inside the literal; without it the string would end
    // after the first byte.
    std::string header("\x01\x00\x04\x01", 4);
    std::string names = index({"Tiny"});
    std::string strings = index({});
    std::string gsubrs = index({});
    // The Top DICT's own size is fixed: extraTop, then "<offset> 17" with a
    // 2-byte (28) operand.
    size_t topLen = extraTop.size() + 4;
    // The 5 is what an INDEX adds around a single item: two count bytes, the offset size and two
    // offsets. With no extraTop the sum is 4 + 9 + 5 + 4 + 2 + 2 = 26, the position of the
    // CharStrings INDEX.
    size_t charStringsPos = header.size() + names.size() + 5 + topLen + strings.size() + gsubrs.size();
    std::string top = extraTop + "\x1c" + std::string(1, static_cast<char>(charStringsPos >> 8)) +
                      std::string(1, static_cast<char>(charStringsPos)) + "\x11";
    // The order must match the sum in charStringsPos. Each glyph is a lone endchar (0E), so an
    // unextended program is 26 + 10 = 36 bytes long.
    return header + names + index({top}) + strings + gsubrs + index({"\x0e", "\x0e", "\x0e"});
}

}  // namespace

TEST(Type1CFontFile, CharsetsAndStringsOfLatinModernMatchFontTools)
{
    for (const char* font : {"lmroman10-regular", "lmsans10-bold"}) {
        SCOPED_TRACE(font);
        std::string data = readFile(fixture(std::string(font) + ".cff"));
        ASSERT_FALSE(data.empty());
        std::istringstream expected(readFile(fixture(std::string(font) + ".charset.txt")));
        std::string fontName, name;
        // The first line of the expected file is the font name; each further line names one glyph,
        // in glyph order.
        std::getline(expected, fontName);
        std::vector<std::string> names;
        while (std::getline(expected, name))
            names.push_back(name);

        Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
        ASSERT_TRUE(reader.isOk());
        EXPECT_EQ(fontName, reader.getName());
        Type1CTopDict top;
        reader.readTopDict(&top);
        int nGlyphs = reader.getIndexLen(top.charStrings);
        // A fatal check, because the loop below indexes names by glyph number and would run past
        // its end on a mismatch.
        ASSERT_EQ(static_cast<size_t>(nGlyphs), names.size());
        Type1CCharset charset = reader.readCharset(top.charset, nGlyphs);
        ASSERT_EQ(charset.count, nGlyphs);
        char buf[256];
        for (int gid = 0; gid < nGlyphs; ++gid)
            EXPECT_EQ(names[gid], reader.getString(charset.ids[gid], buf)) << "glyph " << gid;
    }
}

TEST(Type1CFontFile, ALeadingBlankIsSkipped)
{
    std::string data = " " + tinyCff();
    Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
    ASSERT_TRUE(reader.isOk());
    EXPECT_STREQ(reader.getName(), "Tiny");
}

TEST(Type1CFontFile, NoEncodingEntryGivesStandardAndCharsetZeroGivesIsoAdobeNames)
{
    std::string data = tinyCff();
    Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
    ASSERT_TRUE(reader.isOk());
    char** enc = reader.getEncoding();
    for (int code = 0; code < 256; ++code) {
        // Codes without a name in the standard table must come back as null, not as an empty
        // string or ".notdef".
        if (standardEncoding[code])
            EXPECT_STREQ(enc[code], standardEncoding[code]);
        else
            EXPECT_EQ(enc[code], nullptr);
    }
    // In the predefined charset 0 the glyph number equals the string ID for these glyphs, so glyph
    // 1 is SID 1, "space", and glyph 2 is SID 2, "exclam".
    Type1CCharset charset = reader.readCharset(0, 3);
    char buf[256];
    EXPECT_STREQ(reader.getString(charset.ids[1], buf), "space");
    EXPECT_STREQ(reader.getString(charset.ids[2], buf), "exclam");
}

TEST(Type1CFontFile, ACustomEncodingNamesGlyphsThroughTheCharset)
{
    // Encoding format 0 at the end of the data: codes 0x41 and 0x42 for
    // glyphs 1 and 2 of charset 0, plus a supplement 0x43 -> "C" (SID 36).
    std::string base = tinyCff(std::string("\x1c\x00\x00\x10", 4));
    // The first build carries a placeholder operand only to learn the length. The real operand
    // takes the same four bytes, so the second build is as long as the first (36 + 4 = 40) and the
    // encoding appended to it starts exactly at this offset.
    int at = static_cast<int>(base.size());
    std::string data = tinyCff(std::string("\x1c", 1) + static_cast<char>(at >> 8) + static_cast<char>(at) + "\x10");
    // 80 is format 0 with the supplement bit set, 02 the number of codes, then the codes for
    // glyphs 1 and 2; 01 is the number of supplements, followed by code 43 and the two-byte SID
    // 0024.
    data += std::string("\x80\x02\x41\x42\x01\x43\x00\x24", 8);
    Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
    ASSERT_TRUE(reader.isOk());
    char** enc = reader.getEncoding();
    EXPECT_STREQ(enc[0x41], "space");
    EXPECT_STREQ(enc[0x42], "exclam");
    EXPECT_STREQ(enc[0x43], "C");
    // Code 0x20 is "space" in the standard encoding, so null here shows that a custom encoding is
    // not filled up from it.
    EXPECT_EQ(enc[0x20], nullptr);
}

TEST(Type1CFontFile, DictNumbersDecodeEveryForm)
{
    // advance is how far getNum must move the position. Worked values: F7 00 is (247 - 247) * 256
    // + 0 + 108 = 108, and FE FF is -(254 - 251) * 256 - 255 - 108 = -1131. After 1E the nibbles E
    // 2 A 2 5 F read as minus, 2, point, 2, 5, end.
    struct Case {
        std::string bytes;
        double value;
        int advance;
        bool isFP;
    } cases[] = {
        {"\x8b", 0, 1, false},
        {"\xef", 100, 1, false},
        {std::string("\xf7\x00", 2), 108, 2, false},
        {"\xfe\xff", -1131, 2, false},
        {std::string("\x1c\x80\x00", 3), -32768, 3, false},
        {std::string("\x1d\x00\x01\x00\x00", 5), 65536, 5, false},
        {"\x1e\xe2\xa2\x5f", -2.25, 4, true},
        {"\x1e\x1a\x2c\x3f", 1.2e-3, 4, true},
        {"\x1c\x01", 0, 0, false},  // cut short: 0, position unchanged
        {"\x0c", 0, 0, false},      // an operator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // The number goes at the very end of the data, so the cut-short case really runs out of
        // bytes instead of reading what follows.
        std::string data = tinyCff() + c.bytes;
        Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
        int pos = static_cast<int>(data.size() - c.bytes.size()) - 0;
        // The reader's positions count from the header it found.
        int start = pos;
        // Left unset on purpose of the check: getNum has to write it in every case, also when it
        // decodes nothing.
        bool isFP;
        EXPECT_DOUBLE_EQ(reader.getNum(&pos, &isFP), c.value);
        EXPECT_EQ(pos - start, c.advance);
        EXPECT_EQ(isFP, c.isFP);
    }
}

TEST(Type1CFontFile, IndexAccessRefusesWhatLiesOutsideTheData)
{
    // count 2, offset size 1, offsets 1, 3, 9 (past the end).
    std::string data = tinyCff();
    // Two count bytes, the offset size and three offsets put the item data at pos + 6. Item 0
    // spans offsets 1 to 3, two bytes; item 1 would need offsets 3 to 9, but the data ends after
    // "xy".
    int pos = static_cast<int>(data.size());
    data += std::string("\x00\x02\x01\x01\x03\x09xy", 8);
    Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
    int len = -1;
    EXPECT_EQ(reader.getIndexLen(pos), 2);
    EXPECT_EQ(reader.getIndexValPos(pos, 0, &len), pos + 6);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(reader.getIndexValPos(pos, 1, &len), -1);
    EXPECT_EQ(reader.getIndexValPos(pos, 2, &len), -1);
    EXPECT_EQ(reader.getIndexValPos(-1, 0, &len), -1);
    // The end of an INDEX follows from its last offset, so the 9 that spoils item 1 spoils this
    // too, though item 0 stays readable.
    EXPECT_EQ(reader.getIndexEnd(pos), -1);
    // Only one byte is left there, too few for the two-byte count.
    EXPECT_EQ(reader.getIndexLen(static_cast<int>(data.size()) - 1), -1);
    char buf[256];
    // SIDs below 391 are the standard strings; 396 is entry 5 of the program's own String INDEX,
    // which is empty here.
    EXPECT_STREQ(reader.getString(391 + 5, buf), "");
    EXPECT_EQ(reader.getWord(static_cast<int>(data.size()) - 1, 2), 0u);
}

TEST(Type1CFontFile, TooShortOrNamelessProgramsAreNotOk)
{
    // The first program ends within its four-byte header. The second has a Name INDEX with offset
    // size 5, outside the format's 1 to 4, and too few bytes for its offsets.
    for (std::string data : {std::string("\x01\x00\x04", 3), std::string("\x01\x00\x04\x01\x00\x01\x05\x01", 8)}) {
        Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
        EXPECT_FALSE(reader.isOk());
    }
}

TEST(Type1CFontFile, CustomCharsetsStopAtTheData)
{
    std::string data = tinyCff();
    // Format 0 lists one two-byte SID per glyph from glyph 1 on; glyph 0 is not stored and always
    // has SID 0.
    int format0 = static_cast<int>(data.size());
    data += std::string("\x00\x00\x05\x00\x06", 5);
    // Format 1 stores ranges: first SID 10 and one more after it, which covers glyphs 1 and 2 with
    // 10 and 11. The bytes that follow, read as a further range, start at SID 0, so glyph 3 is 0.
    int format1 = static_cast<int>(data.size());
    data += std::string("\x01\x00\x0a\x01", 4);
    // This charset has to stay last: four glyphs need 1 + 3 * 2 = 7 bytes and only 5 remain.
    // Anything appended later would supply the third SID.
    int cutFormat0 = static_cast<int>(data.size());
    data += std::string("\x00\x00\x05\x00\x06", 5);
    Type1CFontFile reader(data.data(), static_cast<int>(data.size()));
    Type1CCharset c0 = reader.readCharset(format0, 3);
    EXPECT_EQ(std::vector<unsigned short>(c0.ids, c0.ids + 3), (std::vector<unsigned short>{0, 5, 6}));
    Type1CCharset cut = reader.readCharset(cutFormat0, 4);  // the third ID is missing: none read
    EXPECT_EQ(std::vector<unsigned short>(cut.ids, cut.ids + 4), (std::vector<unsigned short>{0, 0, 0, 0}));
    Type1CCharset c1 = reader.readCharset(format1, 4);
    EXPECT_EQ(std::vector<unsigned short>(c1.ids, c1.ids + 4), (std::vector<unsigned short>{0, 10, 11, 0}));
    // Charset 2 is the predefined ExpertSubset with 87 glyphs, so count can be lower than the
    // number asked for, and ids may be indexed only below count.
    Type1CCharset expert = reader.readCharset(2, 100);
    EXPECT_EQ(expert.count, 87);
}
