// The generated tables hold the counts and telling rows the font layer relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "filter/fonts/builtin_font_widths_tables.h"
#include "filter/fonts/font_encodings.h"
#include "filter/fonts/name_to_unicode_table.h"

namespace {

// Pins the generated name, width and encoding tables to known counts and chosen rows. nameTable
// turns the name list into a map for the first two tests, and named counts the filled codes of an
// encoding for the last one. Counts catch missing or extra entries, while the rows catch values
// that moved under an unchanged count.
std::map<std::string, unsigned> nameTable()
{
    std::map<std::string, unsigned> m;
    for (int i = 0; nameToUnicodeTab[i].name; ++i)
        m[nameToUnicodeTab[i].name] = nameToUnicodeTab[i].u;
    return m;
}

// Codes without a glyph name are null, and each comparison adds 0 or 1.
int named(const char* const* enc)
{
    int n = 0;
    for (int c = 0; c < 256; ++c)
        n += enc[c] != nullptr;
    return n;
}

}  // namespace

TEST(NameToUnicodeTab, EveryNameOnceAndTellingRows)
{
    auto m = nameTable();
    // A repeated name would overwrite its earlier entry in the map and leave it smaller than the
    // table, so equal sizes show that each name occurs once.
    EXPECT_EQ(static_cast<int>(m.size()), nameToUnicodeTabSize);
    // Includes names with more than one plausible code point: Omega is the ohm sign 0x2126 and not
    // the Greek letter 0x3A9, and Asmall gives the plain capital 0x41 while Acutesmall has a
    // private-use value.
    const std::map<std::string, unsigned> telling = {
        {"space", 0x20},          {"quotedbl", 0x22},       {"quotesingle", 0x27},
        {"hyphen", 0x2D},         {"grave", 0x60},          {"asciicircum", 0x5E},
        {"asciitilde", 0x7E},     {"nbspace", 0xA0},        {"mu", 0xB5},
        {"periodcentered", 0xB7}, {"Tcommaaccent", 0x162},  {"circumflex", 0x2C6},
        {"tilde", 0x2DC},         {"bullet", 0x2022},       {"Euro", 0x20AC},
        {"Omega", 0x2126},        {"trademark", 0x2122},    {"Delta", 0x2206},
        {"minus", 0x2212},        {"commaaccent", 0xF6C3},  {"ff", 0xFB00},
        {"fi", 0xFB01},           {"fl", 0xFB02},           {"ffi", 0xFB03},
        {"ffl", 0xFB04},          {"Asmall", 0x41},         {"Aacutesmall", 0xC1},
        {"AEsmall", 0xC6},        {"Acutesmall", 0xF6C9},   {"Dieresissmall", 0xF6CB},
        {"Brevesmall", 0xF6F4},   {"Cedillasmall", 0xF7B8}, {"Tildesmall", 0xF6FE},
        {"SF010000", 0x250C},     {"H18533", 0x25CF},       {"Upsilon1", 0x3D2},
        {"sigma1", 0x3C2},
    };
    for (const auto& [name, u] : telling) {
        SCOPED_TRACE(name);
        // Checked first because m[name] would insert a missing name with the value 0.
        ASSERT_TRUE(m.count(name));
        EXPECT_EQ(m[name], u);
    }
}

TEST(NameToUnicodeTab, OneCharacterAndSmallCapitalNames)
{
    auto m = nameTable();
    int oneChar = 0, small = 0;
    for (const auto& [name, u] : m) {
        if (name.size() == 1) {
            ++oneChar;
            // A one-character name must map to its own character code, as A does to 0x41.
            EXPECT_EQ(u, static_cast<unsigned char>(name[0])) << name;
        }
        // The length test leaves out a glyph named just "small".
        if (name.size() > 5 && name.ends_with("small"))
            ++small;
    }
    EXPECT_EQ(oneChar, 93);
    EXPECT_EQ(m.count("["), 0u);
    EXPECT_EQ(small, 79);
}

TEST(WidthTables, EntryCounts)
{
    struct Row {
        const char* name;
        int size;
    };
    const Row rows[] = {
        {"Courier", courierWidthsTabSize},
        {"Courier-Bold", courierBoldWidthsTabSize},
        {"Courier-BoldOblique", courierBoldObliqueWidthsTabSize},
        {"Courier-Oblique", courierObliqueWidthsTabSize},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.size, 260) << r.name;
    for (int n :
         {helveticaWidthsTabSize, helveticaBoldObliqueWidthsTabSize, helveticaObliqueWidthsTabSize,
          timesBoldWidthsTabSize, timesBoldItalicWidthsTabSize, timesItalicWidthsTabSize, timesRomanWidthsTabSize})
        EXPECT_EQ(n, 228);
    EXPECT_EQ(helveticaBoldWidthsTabSize, 229);
    EXPECT_EQ(symbolWidthsTabSize, 189);
    EXPECT_EQ(zapfDingbatsWidthsTabSize, 202);
    // A set drops duplicates, so a size equal to the table's shows that the Courier names are all
    // distinct.
    std::set<std::string> names;
    for (int i = 0; i < courierWidthsTabSize; ++i)
        names.insert(courierWidthsTab[i].name);
    EXPECT_EQ(static_cast<int>(names.size()), courierWidthsTabSize);
    EXPECT_TRUE(names.count("prescription"));
}

TEST(Encodings, NamedCodesAndTellingRows)
{
    EXPECT_EQ(named(standardEncoding), 149);
    // 224 is what codes 32 to 255 give when none is empty; the 223 of macRomanEncoding fits the
    // same span less code 127, which is checked to be null below.
    EXPECT_EQ(named(winAnsiEncoding), 224);
    EXPECT_EQ(named(macRomanEncoding), 223);
    EXPECT_EQ(named(symbolEncoding), 188);
    EXPECT_EQ(named(zapfDingbatsEncoding), 188);
    struct Row {
        const char* const* enc;
        int code;
        const char* name;
    };
    // The same code can differ between tables: 39 is quoteright and 96 quoteleft in
    // standardEncoding, but quotesingle and grave in winAnsiEncoding and macRomanEncoding.
    const Row rows[] = {
        {standardEncoding, 39, "quoteright"}, {standardEncoding, 96, "quoteleft"},
        {standardEncoding, 164, "fraction"},  {standardEncoding, 169, "quotesingle"},
        {winAnsiEncoding, 39, "quotesingle"}, {winAnsiEncoding, 96, "grave"},
        {winAnsiEncoding, 128, "Euro"},       {winAnsiEncoding, 127, "bullet"},
        {winAnsiEncoding, 157, "bullet"},     {winAnsiEncoding, 160, "space"},
        {winAnsiEncoding, 173, "hyphen"},     {macRomanEncoding, 39, "quotesingle"},
        {macRomanEncoding, 96, "grave"},      {macRomanEncoding, 202, "space"},
        {macRomanEncoding, 219, "currency"},  {macRomanEncoding, 240, "apple"},
        {symbolEncoding, 0x57, "Omega"},      {zapfDingbatsEncoding, 0x21, "a1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        ASSERT_NE(r.enc[r.code], nullptr);
        EXPECT_STREQ(r.enc[r.code], r.name);
    }
    EXPECT_EQ(macRomanEncoding[127], nullptr);
}
