// The TrueType rewriter: untouched fonts byte for byte, damaged fonts made
// with python3-fonttools repaired so FreeType reads the same outlines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/fonts/truetype_font_file.h"
#include "font_program_files.h"

using namespace fontprog_test;
using platform::text::FontProgram;

namespace {

// One 16-byte directory record, with its fields in the order they have in the file.
struct Entry {
    std::string tag;
    unsigned checksum, offset, length;
};

// Reads four bytes in big-endian order without a range check, so at + 3 must lie inside s. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the result.
unsigned u32(const std::string& s, size_t at)
{
    unsigned v = 0;
    for (int k = 0; k < 4; ++k)
        v = (v << 8) | static_cast<unsigned char>(s[at + k]);
    return v;
}

// Reads four bytes and keeps the upper two, so two more bytes must follow the value.
unsigned u16(const std::string& s, size_t at)
{
    return u32(s, at) >> 16;
}

// Takes the table count from bytes 4 and 5 and keeps the records in file order, which the tests on
// tag order and on matching entries depend on.
std::vector<Entry> directory(const std::string& font)
{
    std::vector<Entry> out;
    for (unsigned i = 0; i < u16(font, 4); ++i) {
        size_t at = 12 + 16 * i;
        out.push_back({font.substr(at, 4), u32(font, at + 4), u32(font, at + 8), u32(font, at + 12)});
    }
    return out;
}

std::string rewrite(const std::string& data)
{
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    // The function returns a value, so an ASSERT, which returns nothing, would not compile here.
    EXPECT_TRUE(reader.isOK());
    GString out;
    reader.writeTTF(&out);
    // The length is passed along because a font contains zero bytes, at which a plain C string
    // would end.
    return {out.getCString(), static_cast<size_t>(out.getLength())};
}

}  // namespace

TEST(WriteTTF, FontsThatNeedNothingComeOutUnchanged)
{
    for (std::string path : {std::string(kDejaVuSans), std::string(kLiberationSerif), fixture("small.ttf")}) {
        SCOPED_TRACE(path);
        std::string data = readFile(path);
        // The comparison is done inside EXPECT_TRUE so that a failure does not print two whole
        // fonts.
        EXPECT_TRUE(rewrite(data) == data);
    }
}

TEST(WriteTTF, DamagedFontsLoadWithIdenticalOutlines)
{
    std::string original = readFile(fixture("small.ttf"));
    auto want = FontProgram::load(bytesOf(original));
    ASSERT_TRUE(want);
    for (const char* name : {"no_post.ttf", "no_cmap_name_post.ttf", "reversed_loca.ttf", "short_cmap.ttf"}) {
        SCOPED_TRACE(name);
        std::string damaged = readFile(fixture(name));
        std::string repaired = rewrite(damaged);
        // Makes sure that the rewriter changed something, as an untouched copy could load in
        // FreeType all the same.
        EXPECT_NE(repaired, damaged);
        auto got = FontProgram::load(bytesOf(repaired));
        ASSERT_TRUE(got);
        ASSERT_EQ(got->glyphCount(), want->glyphCount());
        for (int gid = 0; gid < want->glyphCount(); ++gid) {
            SCOPED_TRACE(gid);
            auto a = want->outline(gid);
            auto b = got->outline(gid);
            ASSERT_TRUE(a && b);
            expectSameOutline(*a, *b);
        }
        // Table offsets must be multiples of four, whatever the lengths of the tables before them.
        for (const Entry& e : directory(repaired))
            EXPECT_EQ(e.offset % 4, 0u) << e.tag;
    }
}

TEST(WriteTTF, AMissingPostIsInsertedInTagOrderWithTheTemplate)
{
    std::string repaired = rewrite(readFile(fixture("no_post.ttf")));
    std::vector<Entry> dir = directory(repaired);
    size_t post = 0, prep = 0;
    for (size_t i = 0; i < dir.size(); ++i) {
        if (dir[i].tag == "post")
            post = i;
        if (dir[i].tag == "prep")
            prep = i;
    }
    // Both indexes start at 0, so this shows that prep was found. The next line then requires post
    // directly before it, as "post" sorts just ahead of "prep".
    ASSERT_GT(prep, 0u);
    EXPECT_EQ(post + 1, prep);
    EXPECT_EQ(dir[post].length, 32u);
    // The inserted table gets a checksum of 0, not a computed one. Its 32 bytes are version 1.0
    // followed by zeros.
    EXPECT_EQ(dir[post].checksum, 0u);
    EXPECT_EQ(repaired.substr(dir[post].offset, 32), std::string("\x00\x01\x00\x00", 4) + std::string(28, '\0'));
}

TEST(WriteTTF, ChecksumsAreCopiedNotRecomputed)
{
    std::string damaged = readFile(fixture("reversed_loca.ttf"));
    std::string repaired = rewrite(damaged);
    std::vector<Entry> before = directory(damaged), after = directory(repaired);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].tag);
        EXPECT_EQ(before[i].tag, after[i].tag);
        EXPECT_EQ(before[i].checksum, after[i].checksum);
        if (before[i].tag == "head") {
            // Offset 8 of the head table is the checksum adjustment for the whole file. It is
            // carried over too, although the file around it has changed.
            EXPECT_EQ(u32(damaged, before[i].offset + 8), u32(repaired, after[i].offset + 8));
        }
        if (before[i].tag == "loca" || before[i].tag == "glyf") {
            std::string table = repaired.substr(after[i].offset, after[i].length);
            // The loca and glyf tables are rebuilt, so the sum of their new bytes differs from the
            // copied entry. This would fail if the rewriter began to recompute checksums.
            EXPECT_NE(computeTableChecksum(reinterpret_cast<const unsigned char*>(table.data()),
                                           static_cast<int>(table.size())),
                      before[i].checksum);
        }
    }
}

TEST(WriteTTF, ReversedGlyphsGetAnAscendingLocaAndPaddedGlyphs)
{
    std::string repaired = rewrite(readFile(fixture("reversed_loca.ttf")));
    TrueTypeFontFile reader(repaired.data(), static_cast<int>(repaired.size()));
    int loca = reader.seekTable("loca");
    // The field at offset 50 of head selects the loca format: 0 means two-byte entries that hold
    // half the offset, so a stored 6 stands for byte 12.
    bool longFormat = reader.getShort(reader.seekTable("head") + 50) != 0;
    unsigned prev = 0;
    // The loca table has one entry more than there are glyphs, since the last one marks the end of
    // the final glyph.
    for (int i = 0; i <= reader.getNumGlyphs(); ++i) {
        unsigned cur = longFormat ? reader.getULong(loca + 4 * i) : 2u * reader.getUShort(loca + 2 * i);
        EXPECT_GE(cur, prev);
        EXPECT_EQ(cur % 4, 0u);
        prev = cur;
    }
}

TEST(WriteTTF, ZeroLengthTablesAreDroppedAndTheHeaderFollowsTheCount)
{
    // 12 tables, one of them empty and no 'name': still 12 after the rewrite.
    std::string data = readFile(fixture("small.ttf"));
    std::vector<Entry> dir = directory(data);
    // The tags are in ascending byte order, with capitals first, as the directory requires.
    std::vector<std::string> keep = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf",
                                     "head", "hhea", "hmtx", "loca", "maxp", "post"};
    std::string font(12 + 16 * 12, '\0');
    font.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
    font[5] = 12;
    std::string body;
    int i = 0;
    for (const std::string& tag : keep) {
        const Entry* e = nullptr;
        // Keeps the matching entry and otherwise leaves e as it was, so e stays null only if the
        // tag is not in the source font.
        for (const Entry& d : dir)
            e = d.tag == tag ? &d : e;
        ASSERT_NE(e, nullptr) << tag;
        // The entry for gasp stays in the directory with length 0, which is the case under test.
        std::string table = tag == "gasp" ? "" : data.substr(e->offset, e->length);
        size_t at = 12 + 16 * i++;
        font.replace(at, 4, tag);
        for (int k = 0; k < 4; ++k) {
            font[at + 4 + k] = static_cast<char>(e->checksum >> (24 - 8 * k));
            // The directory is filled in place, so font.size() stays at 204 while body grows.
            // Their sum is the offset of the table about to be appended.
            font[at + 8 + k] = static_cast<char>((font.size() + body.size()) >> (24 - 8 * k));
            font[at + 12 + k] = static_cast<char>(table.size() >> (24 - 8 * k));
        }
        // Pads to a multiple of four: a length of 5 gets 3 bytes, and the outer remainder turns
        // the 4 for a length of 8 into 0.
        body += table + std::string((4 - table.size() % 4) % 4, '\0');
    }
    font += body;
    std::string repaired = rewrite(font);
    EXPECT_EQ(u16(repaired, 4), 12u);
    // The search fields follow from 12 tables: the largest power of two within 12 is 8, so the
    // range is 8 * 16 = 128, the selector is 3, and 12 * 16 - 128 leaves 64.
    EXPECT_EQ(u16(repaired, 6), 128u);
    EXPECT_EQ(u16(repaired, 8), 3u);
    EXPECT_EQ(u16(repaired, 10), 64u);
    bool hasName = false, hasGasp = false;
    for (const Entry& e : directory(repaired)) {
        hasName |= e.tag == "name";
        hasGasp |= e.tag == "gasp";
    }
    EXPECT_TRUE(hasName);
    EXPECT_FALSE(hasGasp);
    EXPECT_TRUE(FontProgram::load(bytesOf(repaired)));
}

TEST(WriteTTF, TheStreamFormWritesTheSameBytes)
{
    std::string damaged = readFile(fixture("no_cmap_name_post.ttf"));
    TrueTypeFontFile reader(damaged.data(), static_cast<int>(damaged.size()));
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    reader.writeTTF(f);
    // The buffer address and size are dependable only after a flush or close, so the stream is
    // closed before they are read. The buffer then belongs to the caller and is freed below.
    std::fclose(f);
    std::string viaStream(buf, size);
    std::free(buf);
    EXPECT_EQ(viaStream, rewrite(damaged));
}
