// Seeded mutations of formats and locale names must neither crash nor grow
// output beyond what the arguments can add.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/locale/localization.h"
#include "platform/locale/preferred_languages.h"
#include "platform/locale/string_format.h"
#include "test_support/fuzz_run.h"

namespace {

// The NUL byte is part of the alphabet.
constexpr char kCharacters[] = "%@$0123456789-_.ab Zz\xC3\xA9";

// Each mutated text serves as a format, a locale name and a preferred language in turn, which is
// why the seeds mix formats with identifiers.
TEST(LocaleFuzz, FormatsAndIdentifiersSurviveMutation)
{
    // The explicit length keeps the terminating NUL, which a string built from the pointer alone
    // would drop.
    test_support::FuzzRun fuzz("locale_text", 20240611,
                               {.maxEdits = 6, .alphabet = std::string(kCharacters, sizeof kCharacters)});
    const std::vector<std::string> seeds = {
        "Alert %@ of %2$@ %%", "%1$@%@%3$@", "zh-Hans_CN.UTF-8@x", "pt-BR", "English", "sr-Latn-RS-1996"};
    const std::vector<std::string_view> arguments = {"one", "two", "three"};
    const std::vector<std::string> offered = {"English", "zh_CN", "pt", "pt_BR"};
    fuzz.run(5000, seeds, [&](const std::string& text) {
        const std::string formatted = platform::locale::formatString(text, arguments);
        // The longest argument, "three", has 5 characters and a placeholder takes at least 2, so 5
        // per input character is a generous bound.
        EXPECT_LE(formatted.size(), text.size() * 5 + 1);
        if (auto canonical = platform::locale::canonicalLocaleIdentifier(text)) {
            // A canonical identifier must be its own canonical form.
            EXPECT_EQ(platform::locale::canonicalLocaleIdentifier(*canonical), canonical) << text;
        }
        const std::vector<std::string> languages = {text};
        // The list is not empty, so some name must come back even when the text is no language.
        EXPECT_TRUE(platform::locale::preferredLocalization(offered, languages, "English").has_value());
    });
}

}  // namespace
