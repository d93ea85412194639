// The font of a second-generation text stamp, over the fonts installed by
// bootstrap (not a pinned set: the Hangul the chain is for needs a Korean
// font) and the root's alias table.

#include <gtest/gtest.h>

#include <string>

#include "filter/security/security.h"
#include "platform/text/font.h"
#include "test_support/temp_root.h"

namespace filter::security {
namespace {

// The fonts the system names come from the root's alias table.
class TextStampFonts : public ::testing::Test {
protected:
    test_support::TempRoot root_;
};

TEST_F(TextStampFonts, TheTextTakesTheFirstFontThatHasAllItsCharacters)
{
    struct Row {
        const char* name;
        std::u16string text;
        const char* recordFont;
        const char* chosen;
        const char* face;  // the installed face drawn
    };
    const Row rows[] = {
        {"Latin in the record's font", u"Vertraulich", "DejaVuSans", "DejaVuSans", "DejaVuSans"},
        {"kana beyond the record's font", u"\u79d8\u5bc6\u30b3\u30d4\u30fc", "DejaVuSans", "HiraKakuPro-W3",
         "IPAPGothic"},
        {"Hangul beyond the Japanese font", u"\ub300\uc678\ube44", "DejaVuSans", "AppleGothic", "NanumGothic"},
        {"a character no font tested has", u"A\U0010FFFD", "DejaVuSans", "LiGothicMed", "NanumGothic"},
        {"an unknown record font counts as having them", u"\ub300\uc678\ube44", "No-Such-Font", "No-Such-Font",
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string chosen = Security::textStampFont(row.text, row.recordFont, 36);
        EXPECT_EQ(chosen, row.chosen);
        if (row.face != nullptr) {
            const auto font = platform::text::Font::create(chosen, 36);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->postScriptName(), row.face);
        }
    }
    // The last of the chain covers Japanese, Korean and Chinese.
    const auto last = platform::text::Font::create("LiGothicMed", 12);
    ASSERT_NE(last, nullptr);
    for (const char32_t c : {U'\u30b3', U'\ub300', U'\u4e2d'}) {
        EXPECT_TRUE(last->hasCharacter(c)) << static_cast<uint32_t>(c);
    }
    EXPECT_FALSE(Security::isStringMemberWithFont(u"A\xD800", "DejaVuSans", 12));
    EXPECT_TRUE(Security::isStringMemberWithFont(u"", "DejaVuSans", 12));
}

TEST_F(TextStampFonts, AFontNameForJapaneseText)
{
    const std::optional<std::string> name = Security::createCTFontName(u"\u79d8\u5bc6", 12);
    ASSERT_TRUE(name);
    const auto font = platform::text::Font::create(*name, 12);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasCharacter(U'\u79d8'));
    EXPECT_EQ(Security::createCTFontName(u"\U0010FFFD", 12), std::nullopt);
}

}  // namespace
}  // namespace filter::security
