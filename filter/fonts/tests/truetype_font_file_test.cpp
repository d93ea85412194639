// The TrueType reader against FreeType on DejaVu and Liberation, and on
// small directories that show the required-table and cmap-length rules.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "filter/core/ghash.h"
#include "filter/core/gstring.h"
#include "filter/fonts/truetype_font_file.h"
#include "font_program_files.h"

using namespace fontprog_test;
using platform::text::FontProgram;

namespace {

// Writes v in big-endian order over four existing bytes; the string is not grown, so at + 3 must
// lie inside it.
void putU32(std::string& s, size_t at, unsigned v)
{
    for (int k = 0; k < 4; ++k)
        s[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

// A directory of empty-data tables with the given tags, each 4 bytes long.
std::string directoryOf(const std::vector<std::string>& tags)
{
    // The directory takes 12 header bytes and 16 for each table. The table count goes into bytes 4
    // and 5, high byte first, so this helper is good for up to 255 tags.
    std::string s(12 + 16 * tags.size(), '\0');
    s[4] = 0;
    s[5] = static_cast<char>(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        s.replace(12 + 16 * i, 4, tags[i]);
        // The data follows the directory, four bytes per table: with three tags the directory ends
        // at 60 and the tables lie at 60, 64 and 68. Each tag must have four characters, or the
        // replace above would change s.size() and shift these offsets.
        putU32(s, 12 + 16 * i + 8, static_cast<unsigned>(s.size() + 4 * i));
        putU32(s, 12 + 16 * i + 12, 4);
    }
    return s + std::string(4 * tags.size(), '\0');
}

}  // namespace

TEST(TrueTypeFontFile, CodeToGlyphEqualsFreeTypeForEveryBmpCode)
{
    for (const char* path : {kDejaVuSans, kLiberationSerif}) {
        SCOPED_TRACE(path);
        std::string data = readFile(path);
        ASSERT_FALSE(data.empty());
        auto ft = FontProgram::load(bytesOf(data));
        TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
        ASSERT_TRUE(reader.isOK());
        EXPECT_FALSE(reader.isBitMap());
        int unicode = reader.findCmap(3, 1);
        ASSERT_GE(unicode, 0);
        // Differences are counted so that a broken cmap gives one failure per font instead of one
        // for each of the 65536 codes.
        int mismatches = 0;
        for (int c = 0; c < 0x10000; ++c)
            mismatches += reader.mapCodeToGID(unicode, c) != static_cast<int>(ft->charIndexIn(3, 1, c));
        EXPECT_EQ(mismatches, 0);
        int mac = reader.findCmap(1, 0);
        // A (1, 0) cmap is optional in a font; a negative index means that there is none.
        if (mac >= 0) {
            for (int c = 0; c < 256; ++c)
                EXPECT_EQ(reader.mapCodeToGID(mac, c), static_cast<int>(ft->charIndexIn(1, 0, c))) << c;
        }
        // A cmap index outside 0 to getNumCmaps() - 1 gives glyph 0, both below the range and just
        // past its end.
        EXPECT_EQ(reader.mapCodeToGID(-1, 'A'), 0);
        EXPECT_EQ(reader.mapCodeToGID(reader.getNumCmaps(), 'A'), 0);
    }
}

TEST(TrueTypeFontFile, PostNamesEqualFreeTypeGlyphNames)
{
    // Liberation's table is built on the heap; DejaVu's and the 60,010 names'
    // in one pre-faulted block (the latter in huge pages where there are any).
    for (const std::string& path :
         {std::string(kDejaVuSans), std::string(kLiberationSerif), fixture("many_glyphs.ttf")}) {
        SCOPED_TRACE(path);
        std::string data = readFile(path);
        auto ft = FontProgram::load(bytesOf(data));
        TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
        // The caller owns the returned table, so the test wraps it to have it deleted.
        std::unique_ptr<GHash> names(reader.getNameToGID());
        ASSERT_TRUE(names);
        std::map<std::string, int> want;  // a later glyph with the same name wins
        for (int gid = 0; gid < ft->glyphCount(); ++gid)
            want[ft->glyphName(gid)] = gid;
        // Equal sizes rule out extra names in the reader's table, and the loop then checks that
        // the expected ones lead to the right glyphs.
        EXPECT_EQ(names->getLength(), static_cast<int>(want.size()));
        // The table stores the glyph number itself in the pointer value, so the cast reads a
        // number and nothing is dereferenced.
        for (const auto& [name, gid] : want)
            EXPECT_EQ(reinterpret_cast<intptr_t>(names->lookup(name.c_str())), gid) << name;
    }
}

TEST(TrueTypeFontFile, PostNamesReferredOutOfOrderEqualFreeType)
{
    // Names are read in passing while each glyph wants the next string;
    // swapped and repeated references make the reader locate them all.
    std::string data = readFile(kDejaVuSans);
    TrueTypeFontFile probe(data.data(), static_cast<int>(data.size()));
    const int post = probe.seekTable("post");
    ASSERT_GT(post, 0);
    // In a version 2 post table, 32 header bytes and a two-byte glyph count come before the name
    // indexes, which take two bytes per glyph. The index of glyph 5 is thus at post + 44.
    auto indexAt = [&](int gid) { return static_cast<size_t>(post) + 34 + 2 * static_cast<size_t>(gid); };
    auto getIndex = [&](int gid) {
        return (static_cast<unsigned char>(data[indexAt(gid)]) << 8) |
               static_cast<unsigned char>(data[indexAt(gid) + 1]);
    };
    auto setIndex = [&](int gid, int v) {
        data[indexAt(gid)] = static_cast<char>(v >> 8);
        data[indexAt(gid) + 1] = static_cast<char>(v);
    };
    std::vector<int> own;  // glyphs with a name of their own
    // Indexes below 258 mean the standard Macintosh names; from 258 on they refer to the strings
    // stored in the table. Only the latter depend on the order in which the strings are read.
    for (int gid = 0; gid < probe.getNumGlyphs() && own.size() < 40; ++gid)
        if (getIndex(gid) >= 258)
            own.push_back(gid);
    ASSERT_EQ(own.size(), 40u);
    const int first = getIndex(own[0]);
    // Glyphs own[0] and own[30] trade names, so the first one points far ahead and the later one
    // points back.
    setIndex(own[0], getIndex(own[30]));
    setIndex(own[30], first);
    // The name of own[20] is now used by own[10] too, and own[20] must win as the later glyph. The
    // former name of own[10] drops out of the map.
    setIndex(own[10], getIndex(own[20]));  // two glyphs of the same name
    // Here the repeated reference points backwards, and own[35] takes the name over from own[5].
    setIndex(own[35], getIndex(own[5]));

    auto ft = FontProgram::load(bytesOf(data));
    // Both readings start only after the edits. The reader used for probing was built on the
    // unchanged table and serves just to find the positions.
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    std::unique_ptr<GHash> names(reader.getNameToGID());
    ASSERT_TRUE(names);
    std::map<std::string, int> want;  // a later glyph with the same name wins
    for (int gid = 0; gid < ft->glyphCount(); ++gid)
        want[ft->glyphName(gid)] = gid;
    EXPECT_EQ(names->getLength(), static_cast<int>(want.size()));
    for (const auto& [name, gid] : want)
        EXPECT_EQ(reinterpret_cast<intptr_t>(names->lookup(name.c_str())), gid) << name;
}

TEST(TrueTypeFontFile, PostVersionsOtherThanOneTwoAndTwoFiveGiveNoMap)
{
    std::string data = readFile(fixture("small.ttf"));
    TrueTypeFontFile probe(data.data(), static_cast<int>(data.size()));
    int post = probe.seekTable("post");
    ASSERT_GT(post, 0);
    // Version 3.0 of the table stores no glyph names, so the reader returns null and no empty map.
    putU32(data, post, 0x00030000);
    TrueTypeFontFile v3(data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(v3.getNameToGID(), nullptr);
    // The same bytes are patched again, now to version 1.0, which implies the 258 standard names
    // in their fixed order. A name's glyph number is its position there, which is 36 for "A".
    putU32(data, post, 0x00010000);
    TrueTypeFontFile v1(data.data(), static_cast<int>(data.size()));
    std::unique_ptr<GHash> names(v1.getNameToGID());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->getLength(), 258);
    EXPECT_EQ(reinterpret_cast<intptr_t>(names->lookup("A")), 36);
}

TEST(TrueTypeFontFile, RequiredTablesDecideOkAndBitmap)
{
    // Without glyf, the three bitmap tables are enough and make a bitmap font. As soon as glyf is
    // present, the outline tables are demanded as well, so the second case fails although its
    // bitmap set is complete. The last two cases each lack one table of their set.
    struct Case {
        std::vector<std::string> tags;
        bool ok;
        bool bitmap;
    } cases[] = {
        {{"bdat", "bhed", "bloc"}, true, true},
        {{"bdat", "bhed", "bloc", "glyf"}, false, false},
        {{"glyf", "head", "hhea", "hmtx", "loca", "maxp"}, true, false},
        {{"glyf", "head", "hhea", "loca", "maxp"}, false, false},
        {{"bhed", "bloc"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tags));
        std::string data = directoryOf(c.tags);
        TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(reader.isOK(), c.ok);
        EXPECT_EQ(reader.isBitMap(), c.bitmap);
    }
}

TEST(TrueTypeFontFile, TableEntriesOutsideTheDataAreAbsent)
{
    std::string data = directoryOf({"glyf", "head", "hhea", "hmtx", "loca", "maxp"});
    // Entry 3 starts at 12 + 48, with its length 12 bytes further on. The table lies at offset
    // 120, and 120 + 0xFFFFFFF0 wraps to 104 in 32 bits, which is inside the 132 bytes of data. A
    // plain 32-bit sum would therefore accept the entry.
    putU32(data, 12 + 16 * 3 + 12, 0xFFFFFFF0u);  // hmtx length overflows
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    // Dropping the bad entry leaves a required table missing, which makes the font unusable, while
    // the intact entries can still be found below.
    EXPECT_FALSE(reader.isOK());
    EXPECT_EQ(reader.seekTable("hmtx"), -1);
    EXPECT_EQ(reader.seekTableIdx("hmtx"), -1);
    EXPECT_GT(reader.seekTable("head"), 0);
}

TEST(TrueTypeFontFile, AShortCmapLengthIsEnlargedButStaysWithinTheData)
{
    std::string data = readFile(fixture("short_cmap.ttf"));
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    ASSERT_TRUE(reader.isOK());
    EXPECT_TRUE(reader.cmapLengthEnlarged());
    EXPECT_GT(reader.getNumCmaps(), 0);
    int unicode = reader.findCmap(3, 1);
    auto ft = FontProgram::load(bytesOf(readFile(fixture("small.ttf"))));
    // The expected glyph comes from small.ttf, so the damaged font must still map 'A' as that one
    // does.
    EXPECT_EQ(reader.mapCodeToGID(unicode, 'A'), static_cast<int>(ft->charIndex('A')));

    // A subtable whose length field reaches past the data: the enlarged
    // length ends with the data.
    int cmap = reader.seekTable("cmap");
    // The first cmap record starts 4 bytes into the table and holds platform, encoding and then
    // the subtable's offset at cmap + 8, counted from the start of the table.
    int sub = cmap + static_cast<int>(reader.getULong(cmap + 8));
    // Byte 2 is the high byte of the subtable's 16-bit length, which becomes at least 0x7F00, or
    // 32512. A new reader is built below to take in the changed length.
    data[sub + 2] = '\x7f';
    TrueTypeFontFile far(data.data(), static_cast<int>(data.size()));
    GString out;
    far.writeTTF(&out);
    TrueTypeFontFile rewritten(out.getCString(), out.getLength());
    ASSERT_TRUE(rewritten.isOK());
    EXPECT_TRUE(far.cmapLengthEnlarged());
    std::string written(out.getCString(), out.getLength());
    int n = (static_cast<unsigned char>(written[4]) << 8) | static_cast<unsigned char>(written[5]);
    for (int i = 0; i < n; ++i) {
        if (written.compare(12 + 16 * i, 4, "cmap") == 0) {
            // The written length runs from the start of cmap to the end of the source data, not to
            // the end the subtable claims.
            EXPECT_EQ(rewritten.getULong(12 + 16 * i + 12), data.size() - static_cast<size_t>(cmap));
        }
    }
}

TEST(TrueTypeFontFile, ByteReadsGiveZeroOutsideTheData)
{
    std::string data("\x01\x02\x03\x04\xff", 5);
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    // Five bytes cannot hold a table directory, yet the byte reads below still work on a reader
    // that is not OK.
    EXPECT_FALSE(reader.isOK());
    EXPECT_EQ(reader.getByte(4), 0xff);
    EXPECT_EQ(reader.getChar(4), -1);
    EXPECT_EQ(reader.getByte(5), 0);
    EXPECT_EQ(reader.getUShort(3), 0x04ff);
    // Only one of the two bytes exists here, and the result is 0 as a whole, not 0xff00. The read
    // at 3 just fits. The same holds for the four-byte reads at 1 and 2.
    EXPECT_EQ(reader.getUShort(4), 0);
    EXPECT_EQ(reader.getULong(1), 0x020304ffu);
    EXPECT_EQ(reader.getULong(2), 0u);
    EXPECT_EQ(reader.getShort(-1), 0);
    // The value is 16.16 fixed point: bytes 01 02 are the whole part, 258, and 03 04 are the
    // fraction, 772 / 65536.
    EXPECT_DOUBLE_EQ(reader.getFixed(0), 0x0102 + 0x0304 / 65536.0);
    EXPECT_EQ(reader.getName(), nullptr);
    // The encoding array itself exists with 256 slots even though no name is set.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(reader.getEncoding()[code], nullptr);
}
