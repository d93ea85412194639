// Unicode output maps: the built-in encodings and map files.
#include <gtest/gtest.h>

#include <string>

#include "filter/fonts/cfont.h"
#include "filter/fonts/unicode_map.h"
#include "test_files.h"

namespace {

// size is the room reported to the map, not the real buffer, so a row can ask for a short one; it
// must not exceed the 16 bytes of buf.
std::string out(UnicodeMap* map, unsigned u, int size = 16)
{
    char buf[16];
    int n = map->mapUnicode(u, buf, size);
    // Built with the returned length, since UCS-2 output may hold zero bytes; a length of 0 gives
    // the empty string that stands for "no output".
    return std::string(buf, n);
}

}  // namespace

TEST(UnicodeMap, BuiltInMaps)
{
    CFont cfont(nullptr);
    struct Row {
        const char* map;
        unsigned u;
        int size;
        std::string expect;
    };
    // Output is all or nothing: U+FB03 needs the three bytes "ffi", so a size of 2 yields none. A
    // lone surrogate such as D800 is still encoded in UTF-8, while 0x110000, above the last code
    // point, is not. Symbol answers to the ohm sign 2126 but not to the Greek letter 3A9.
    const Row rows[] = {
        {"UTF-8", 0xE9, 16, "\xC3\xA9"},
        {"UTF-8", 0x1F600, 16, "\xF0\x9F\x98\x80"},
        {"UTF-8", 0xE9, 1, ""},
        {"UTF-8", 0x110000, 16, ""},
        {"UTF-8", 0xD800, 16, "\xED\xA0\x80"},
        {"UCS-2", 0x3042, 16, "\x30\x42"},
        {"UCS-2", 0x10000, 16, ""},
        {"UCS-2", 0x41, 1, ""},
        {"Latin1", 0x2026, 16, "..."},
        {"Latin1", 0xAD, 16, ""},
        {"Latin1", 0xE9, 16, "\xE9"},
        {"Latin1", 0xFB03, 16, "ffi"},
        {"Latin1", 0xFB03, 2, ""},
        {"ASCII7", 0xE9, 16, "e"},
        {"ASCII7", 0xBD, 16, "1/2"},
        {"ASCII7", 0x60, 16, ""},
        {"ASCII7", 0xD2, 16, "O"},
        {"ASCII7", 0xF7E6, 16, "AE"},
        {"ASCII7", 0xDF, 16, ""},
        {"Symbol", 0x3A9, 16, ""},
        {"Symbol", 0x2126, 16, "W"},
        {"Symbol", 0xF8E5, 16, "\x60"},
        {"ZapfDingbats", 0x2701, 16, "\x21"},
        {"ZapfDingbats", 0x27BE, 16, "\xFE"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.map) + " " + std::to_string(r.u));
        GString name(r.map);
        EXPECT_EQ(out(cfont.getResidentUnicodeMap(&name), r.u, r.size), r.expect);
    }
}

TEST(UnicodeMap, FileMapsRangesAndLongCodes)
{
    test_support::TempRoot root;
    // Two tokens map one code, three map a range from its first output code, all in hexadecimal.
    // The 34 digits make a 17-byte code, and the last line has a single token and so maps nothing.
    std::string file = fonts_test::writeFile(root, "enc",
                                             "20 7E 20\n2022 A5\n3042 82A0\n"
                                             "4E00 0102030405\n4E01 4E02 0102030405\n"
                                             "4E03 " +
                                                 std::string(34, '1') + "\nshort\n");
    std::string config = fonts_test::writeFile(root, "config", "unicodeMap Test " + file + "\n");
    CFont cfont(config.c_str());
    GString name("Test");
    UnicodeMap* map = cfont.getUnicodeMap(&name);
    ASSERT_NE(map, nullptr);
    // 0x41 lies 0x21 into the range 20 to 7E, which starts at output 20, hence 20 + 21 = 41.
    EXPECT_EQ(out(map, 0x41), "A");
    EXPECT_EQ(out(map, 0x2022), "\xA5");
    EXPECT_EQ(out(map, 0x3042), "\x82\xA0");
    EXPECT_EQ(out(map, 0x3042, 1), "");
    EXPECT_EQ(out(map, 0x4E00), std::string("\x01\x02\x03\x04\x05"));
    EXPECT_EQ(out(map, 0x4E01), "");             // three tokens with a long code: skipped
    EXPECT_EQ(out(map, 0x4E03), "");             // longer than the record: dropped
    EXPECT_EQ(cfont.getUnicodeMap(&name), map);  // from the cache
    // Both successful look-ups returned a counted reference to the same map, so it is released
    // twice.
    map->decRefCnt();
    map->decRefCnt();
    GString none("None");
    EXPECT_EQ(cfont.getUnicodeMap(&none), nullptr);
}
