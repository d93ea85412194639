// Seeded mutations of formats and locale names must neither crash nor grow
// output beyond what the arguments can add.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale/localization.h"
#include "platform/locale/preferred_languages.h"
#include "platform/locale/string_format.h"

namespace {

std::string mutate(std::string text, std::mt19937& random) {
    // The NUL byte is part of the alphabet.
    static constexpr char kCharacters[] = "%@$0123456789-_.ab Zz\xC3\xA9";
    static constexpr std::string_view kAlphabet{kCharacters, sizeof kCharacters};
    std::uniform_int_distribution<int> edits(1, 6);
    for (int n = edits(random); n > 0; --n) {
        const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        const char c = kAlphabet[random() % kAlphabet.size()];
        switch (random() % 3) {
        case 0:
            text.insert(at, 1, c);
            break;
        case 1:
            if (at < text.size()) {
                text[at] = c;
            }
            break;
        default:
            if (at < text.size()) {
                text.erase(at, 1);
            }
        }
    }
    return text;
}

TEST(LocaleFuzz, FormatsAndIdentifiersSurviveMutation) {
    std::mt19937 random(20240611);
    const std::vector<std::string> seeds = {"Alert %@ of %2$@ %%", "%1$@%@%3$@", "zh-Hans_CN.UTF-8@x",
                                            "pt-BR", "English", "sr-Latn-RS-1996"};
    const std::vector<std::string_view> arguments = {"one", "two", "three"};
    const std::vector<std::string> offered = {"English", "zh_CN", "pt", "pt_BR"};
    for (int i = 0; i < 5000; ++i) {
        const std::string text = mutate(seeds[i % seeds.size()], random);
        const std::string formatted = platform::locale::formatString(text, arguments);
        EXPECT_LE(formatted.size(), text.size() * 5 + 1);
        if (auto canonical = platform::locale::canonicalLocaleIdentifier(text)) {
            EXPECT_EQ(platform::locale::canonicalLocaleIdentifier(*canonical), canonical) << text;
        }
        const std::vector<std::string> languages = {text};
        EXPECT_TRUE(platform::locale::preferredLocalization(offered, languages, "English").has_value());
    }
}

}  // namespace
