// Tests of fonts by name, the alias table and metrics.

#include "platform/text/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/text/font_program.h"

#include "test_support/temp_root.h"
#include "text_test/pinned_fonts.h"

namespace platform::text {
namespace {

TEST(Font, FindsEveryPinnedFontByExactName)
{
    for (std::string_view name : text_test::kPinnedFonts) {
        auto font = Font::create(name, 10);
        ASSERT_NE(font, nullptr) << name;
        // The font must report the name it was asked by, so a similar font put in its place would
        // fail.
        EXPECT_EQ(font->postScriptName(), name);
    }
    EXPECT_EQ(Font::create("liberationsans", 10), nullptr);  // names are exact
    EXPECT_EQ(Font::create("NoSuchFont-Regular", 10), nullptr);
    EXPECT_EQ(Font::create("", 10), nullptr);
    // The length 12 takes in the null and the x, so a lookup that stopped at the null would
    // wrongly find DejaVuSans.
    EXPECT_EQ(Font::create(std::string_view("DejaVuSans\0x", 12), 10), nullptr);
}

TEST(Font, SystemNamesResolveThroughTheAliasTable)
{
    test_support::TempRoot root;
    // Each pair is the name asked for and the PostScript name of the installed font that answers.
    const std::pair<const char*, const char*> cases[] = {
        {"HiraKakuPro-W3", "IPAPGothic"},   {"HiraMinPro-W3", "IPAPMincho"},      {"Helvetica", "LiberationSans"},
        {"Times-Roman", "LiberationSerif"}, {"AppleGothic", "DroidSansFallback"},  // its first choice is not pinned
        {"STHeiti", "DroidSansFallback"},   {"LiHei Pro", "DroidSansFallback"},
    };
    for (const auto& [name, installed] : cases) {
        auto font = Font::create(name, 10);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->postScriptName(), installed) << name;
    }
    EXPECT_EQ(Font::create("Courier", 10), nullptr);  // none of its fonts is pinned
}

TEST(Font, AliasTableIsReadAgainWhenItChanges)
{
    test_support::TempRoot root;
    // This miss has to come first: if it were remembered, the lookup after the write would fail
    // too.
    EXPECT_EQ(Font::create("Mark-Font", 10), nullptr);
    root.writeFile("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/FontAliases.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>Mark-Font</key><string>IPAMincho</string></dict></plist>\n");
    auto font = Font::create("Mark-Font", 10);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->postScriptName(), "IPAMincho");
}

TEST(Font, AJobReadsTheAliasTableOnceAndKeepsEveryAnswer)
{
    test_support::TempRoot root;
    const std::string table = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/FontAliases.plist";
    {
        const FontLookupsHeld job;
        // Asked before the write, so the table is read and this miss recorded while the name has
        // no alias.
        EXPECT_EQ(Font::create("Mark-Font", 10), nullptr);
        ASSERT_NE(Font::create("Helvetica", 10), nullptr);
        root.writeFile(table, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>Mark-Font</key><string>IPAMincho</string>"
                              "<key>Other-Font</key><string>IPAMincho</string></dict></plist>\n");
        // The miss is kept, and the table the job read stays in force.
        EXPECT_EQ(Font::create("Mark-Font", 10), nullptr);
        // This name was not asked before the write, so its miss shows that the table itself is
        // held and not just earlier answers.
        EXPECT_EQ(Font::create("Other-Font", 10), nullptr);
        EXPECT_EQ(Font::create("Helvetica", 12)->postScriptName(), "LiberationSans");
        {
            // Ending an inner hold must leave the outer one in force.
            const FontLookupsHeld nested;
        }
        EXPECT_EQ(Font::create("Other-Font", 10), nullptr);
    }
    // With the outer hold gone the table is read afresh, and the kept miss no longer counts.
    const auto font = Font::create("Mark-Font", 10);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->postScriptName(), "IPAMincho");
}

TEST(Font, FamiliesAndTextsFindInstalledFontsByName)
{
    const std::optional<std::string> sans = fontNameForFamily("sans-serif");
    ASSERT_TRUE(sans.has_value());
    EXPECT_NE(Font::create(*sans, 13), nullptr) << *sans;

    // Two hiragana and a kanji: one font has to hold all three, which the loop below checks one by
    // one.
    const std::string kana = "\u3042\u3044\u6F22";
    const std::optional<std::string> japanese = fontNameForText(kana, "ja");
    ASSERT_TRUE(japanese.has_value());
    const auto font = Font::create(*japanese, 13);
    ASSERT_NE(font, nullptr) << *japanese;
    for (const char32_t c : {U'\u3042', U'\u3044', U'\u6F22'}) {
        EXPECT_TRUE(font->hasCharacter(c)) << *japanese;
    }
    // A character no installed font has, and text that is not UTF-8.
    EXPECT_EQ(fontNameForText("\U0010FFFD", "ja"), std::nullopt);
    // The byte FF occurs nowhere in UTF-8.
    EXPECT_EQ(fontNameForText("\xFF", "ja"), std::nullopt);
}

TEST(Font, InstalledFamiliesAreListedSortedAndOnce)
{
    const std::vector<std::string> families = availableFontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    // Equal names in a sorted list are neighbours, so finding no equal pair side by side rules out
    // duplicates anywhere.
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    // The family of the installed sans-serif fallback is among them.
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

TEST(Font, FamilyMembersCarryTheirStylesAndPostScriptNames)
{
    // The pinned set holds one face of the family.
    const std::vector<FontFamilyMember> members = fontFamilyMembers("DejaVu Sans");
    // Stops the test here when the list is empty, as members[0] is read below.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].style, "Book");
    EXPECT_EQ(members[0].postScriptName, "DejaVuSans");
    EXPECT_NE(Font::create(members[0].postScriptName, 12), nullptr);
    EXPECT_TRUE(fontFamilyMembers("No Such Family").empty());
}

TEST(Font, SizeZeroMeansTwelveAndBadSizesFail)
{
    EXPECT_EQ(Font::create("DejaVuSans", 0)->size(), 12);
    EXPECT_EQ(Font::create("DejaVuSans", -1), nullptr);
    EXPECT_EQ(Font::create("DejaVuSans", std::numeric_limits<double>::infinity()), nullptr);
}

TEST(Font, MetricsScaleWithSize)
{
    // LiberationSans: 2048 units per em, ascender 1854, descender -434,
    // underline top at -67, 150 thick.
    auto font = Font::create("LiberationSans", 2048);
    ASSERT_NE(font, nullptr);
    EXPECT_DOUBLE_EQ(font->ascent(), 1854);
    // Descent is a positive depth, although the font stores -434.
    EXPECT_DOUBLE_EQ(font->descent(), 434);
    EXPECT_DOUBLE_EQ(font->underlinePosition(), -67);
    EXPECT_DOUBLE_EQ(font->underlineThickness(), 150);
    auto half = Font::create("LiberationSans", 1024);
    // Half the size halves the metric: 1854 * 1024 / 2048 = 927.
    EXPECT_DOUBLE_EQ(half->ascent(), 927);
    EXPECT_TRUE(font->hasCharacter(U'A'));
    EXPECT_FALSE(font->hasCharacter(U'\u6F22'));
    EXPECT_TRUE(Font::create("IPAGothic", 10)->hasCharacter(U'\u6F22'));
}

TEST(Font, GlyphForCharacterAgreesWithFreeType)
{
    auto font = Font::create("IPAGothic", 0);
    ASSERT_NE(font, nullptr);
    std::ifstream in("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
    // The inner parentheses keep this from being read as a function declaration. An unreadable
    // file gives no bytes, which the null check below catches.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto program = FontProgram::load(bytes);
    ASSERT_NE(program, nullptr);
    for (char32_t c : {U'A', U'\u3042', U'\u6F22', U'\uFF71'}) {
        SCOPED_TRACE(static_cast<uint32_t>(c));
        // Checked first because two zeros would agree without either side having found the
        // character.
        EXPECT_NE(font->glyphForCharacter(c), 0u);
        EXPECT_EQ(font->glyphForCharacter(c), program->charIndex(c));
    }
    EXPECT_EQ(font->glyphForCharacter(U'\U0001F600'), 0u);
}

TEST(Font, DrawingFacesLoadFromFilesOfAnyFormat)
{
    // One Type 1 program and one OpenType file, so more than one font format goes through the same
    // call.
    EXPECT_NE(loadDrawingFace("/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"), nullptr);
    EXPECT_NE(loadDrawingFace("/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"), nullptr);
    EXPECT_EQ(loadDrawingFace("/nonexistent/font.ttf"), nullptr);
}

}  // namespace
}  // namespace platform::text
