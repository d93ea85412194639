/*
 * Feeds strings tables to parseStringsTable() as bytes in several encodings and compares the
 * resulting UTF-8 keys and values. One table, kTable16, is turned into UTF-16 of either byte order
 * by utf16() and into UTF-8 by utf8Table(), and every form has to yield kExpected. A malformed
 * table gives no result at all, which is kept apart from an empty table.
 */
#include "platform/cf/strings_table.h"

#include <gtest/gtest.h>

#include "test_support/temp_root.h"

namespace {

using namespace platform::cf;
using namespace std::string_literals;

// UTF-16 code units as bytes in either order.
std::string utf16(std::u16string_view units, bool littleEndian, bool bom)
{
    std::string out;
    const auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    };
    if (bom) {
        // The mark passes through put() like the other units, so it comes out as FF FE in
        // little-endian and FE FF in big-endian order.
        put(0xFEFF);
    }
    for (const char16_t unit : units) {
        put(unit);
    }
    return out;
}

// A doubled backslash reaches the parser as an escape to decode, while a single one before u makes
// the character itself. The commented-out x entry must not show up in kExpected.
constexpr std::u16string_view kTable16 = u"/* Menu titles */\n"
                                         u"\"Print\" = \"Drucken\";\n"
                                         u"// a line comment \"x\" = \"y\";\n"
                                         u"\"Quote \\\"x\\\"\" = \"Back\\\\slash\\nNew\\tTab\\rCR\";\n"
                                         u"\"Escapes\" = \"\\U00e9\\u65E5\\UD83D\\UDE00\";\n"
                                         u"bare_key.1-x=bare-value ;\n"
                                         u"\"\u65e5\u672c\" /* between */ = \"\u8a9e\";";

const StringsTable kExpected = {
    {"Print", "Drucken"},
    {"Quote \"x\"", "Back\\slash\nNew\tTab\rCR"},
    {"Escapes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
    {"bare_key.1-x", "bare-value"},
    {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"},
};

std::string utf8Table()
{
    std::string out;
    for (const char16_t unit : kTable16) {
        // Two branches are enough because each non-ASCII character in kTable16 is above U+07FF and
        // takes three bytes: U+65E5 becomes E6 97 A5. A character from U+0080 to U+07FF would need
        // a two-byte branch.
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

TEST(StringsTable, ReadsEveryEncoding)
{
    // Without a mark, the place of the zero byte shows the order: the leading slash is 2F 00 or 00
    // 2F.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-16LE with BOM", utf16(kTable16, true, true)},     {"UTF-16BE with BOM", utf16(kTable16, false, true)},
        {"UTF-16LE without BOM", utf16(kTable16, true, false)}, {"UTF-16BE without BOM", utf16(kTable16, false, false)},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8Table()},       {"UTF-8", utf8Table()},
    };
    for (const auto& c : cases) {
        const auto table = parseStringsTable(c.bytes);
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(*table, kExpected) << c.name;
    }
}

TEST(StringsTable, EmptyTablesAndRepeatedKeys)
{
    // An empty table is still a result, and a refusal would not equal it. A repeated key keeps its
    // last value, and an unknown escape stands for the character after the backslash.
    EXPECT_EQ(parseStringsTable(""), StringsTable{});
    EXPECT_EQ(parseStringsTable("\xFF\xFE"), StringsTable{});
    EXPECT_EQ(parseStringsTable("  // only a comment"), StringsTable{});
    EXPECT_EQ(parseStringsTable("/* only */ /* comments */\n"), StringsTable{});
    EXPECT_EQ(parseStringsTable("\"a\" = \"1\"; \"a\" = \"2\";"), (StringsTable{{"a", "2"}}));
    EXPECT_EQ(parseStringsTable("\"\" = \"\";"), (StringsTable{{"", ""}}));
    EXPECT_EQ(parseStringsTable("\"a\" = \"\\q\";"), (StringsTable{{"a", "q"}}));
}

TEST(StringsTable, MalformedTablesAreRefused)
{
    // One bad spot refuses the whole table: the open comment follows a complete entry, yet nothing
    // is returned.
    const std::string cases[] = {
        "\"a\" = \"b\"",           // no semicolon
        "\"a\" \"b\";",            // no '='
        "\"a\" = ;",               // no value
        "= \"b\";",                // no key
        "\"a\" = \"b;",            // unterminated string
        "\"a\" = \"b\"; /* open",  // unterminated comment
        "\"a\" = \"b\\",           // escape at the end
        "\"a\" = \"\\U12G4\";",    // bad hex
        "\"a\" = \"\\U12\";",      // too short
        "\"a\" = \"\\UD800\";",    // lone surrogate
        "\"a\" = \"\\UDE00\\UD83D\";",
        "@ = \"b\";",
        "\"a\" = \"\xFF\";",          // not UTF-8
        "\xFF\xFE\x41",               // odd UTF-16
        "\xFF\xFE\x00\xD8\x41\x00"s,  // unpaired surrogate
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(parseStringsTable(bytes)) << bytes;
    }
}

TEST(StringsTable, ReadsFiles)
{
    test_support::TempRoot root;
    root.writeFile("/Localizable.strings", utf16(kTable16, true, true));
    EXPECT_EQ(readStringsFile((root.dir() / "Localizable.strings").string()), kExpected);
    EXPECT_FALSE(readStringsFile((root.dir() / "Missing.strings").string()));
}

}  // namespace
