// The command filter's small rules: the language set-up, its message lines,
// the status reply's text, the command bytes and the ticket info's keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "command_filter.h"
#include "messages.h"
#include "platform/bundle/bundle.h"
#include "platform/locale/preferred_languages.h"
#include "test_support/model_files.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;

// Checks the command filter's text helpers by calling them directly, with no scheduler or printer.
// The Language tests depend on the process environment: the fixture starts with three variables
// unset, and a test then sets some of them and calls SetLocale before it looks at the result. The
// remaining tests pass in literal input and compare what comes back, with long inputs for the
// length limits.
class Language : public ::testing::Test {
protected:
    ScopedEnv apple{"APPLE_LANGUAGE", std::nullopt};
    ScopedEnv lang{"LANG", std::nullopt};
    // Has to be absent at the start, or a value inherited from the caller would break the check
    // that SetLocale sets nothing when the other two are missing.
    ScopedEnv own{platform::locale::kProcessLanguagesVariable, std::nullopt};
};

// APPLE_LANGUAGE, else LANG, becomes the process's own language; nothing
// is stored anywhere else.
TEST_F(Language, TheJobsLanguageBecomesTheProcesss)
{
    cmdfilt::SetLocale();
    EXPECT_EQ(std::getenv(platform::locale::kProcessLanguagesVariable), nullptr);
    {
        const ScopedEnv l("LANG", "de_DE.UTF-8");
        cmdfilt::SetLocale();
        // The encoding suffix is dropped: "de_DE.UTF-8" gives "de_DE".
        EXPECT_EQ(platform::locale::preferredLanguages(), std::vector<std::string>{"de_DE"});
        // LANG still holds the German value here, so getting "ja" shows that APPLE_LANGUAGE wins.
        const ScopedEnv a("APPLE_LANGUAGE", "ja");
        cmdfilt::SetLocale();
        EXPECT_EQ(platform::locale::preferredLanguages(), std::vector<std::string>{"ja"});
    }
}

TEST_F(Language, MessagesAreTranslatedFormattedAndKeptToOneLine)
{
    test_support::TempRoot root;
    root.writeFile("/Cmdfilt.bundle/Contents/Info.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleDevelopmentRegion</key><string>English</string></dict></plist>\n");
    // The escaped quotes are part of the key, which has to equal the English format exactly for
    // the lookup to succeed.
    root.writeFile("/Cmdfilt.bundle/Contents/Resources/French.lproj/Localizable.strings",
                   test_support::utf16("\"Unknown printer command \\\"%@\\\"!\" = \"Commande inconnue : %@\";\n"));
    root.writeFile("/Cmdfilt.bundle/Contents/Resources/English.lproj/Localizable.strings", "");
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(root.path("/Cmdfilt.bundle").string());
    ASSERT_TRUE(bundle.has_value());

    // The language is set before the strings are loaded, and "fr_FR" has to lead to the folder
    // named French.lproj.
    const ScopedEnv french("LANG", "fr_FR");
    cmdfilt::SetLocale();
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    EXPECT_EQ(cmdfilt::messageLine(strings, "Unknown printer command \"%@\"!", {"frob"}),
              "ERROR: Commande inconnue : frob\n");
    // Without a translation, the English text.
    EXPECT_EQ(cmdfilt::messageLine(strings, "Unable to open PPD file: %@", {"No such file or directory"}),
              "ERROR: Unable to open PPD file: No such file or directory\n");
    // A word cannot start a line of its own; a long one is cut on a
    // character boundary.
    EXPECT_EQ(cmdfilt::messageLine({}, "Unknown printer command \"%@\"!", {"a\rSTATE: +x\nb"}),
              "ERROR: Unknown printer command \"a STATE: +x b\"!\n");
    // 2046 bytes and a two-byte character make 2048, one more than the limit of 2047. Cutting at
    // 2047 would split the character, so both its bytes go and 2046 remain. The "ERROR: " in front
    // does not count towards the limit.
    const std::string line = cmdfilt::messageLine({}, "%@", {std::string(2046, 'x') + "\xC3\xA9"});
    EXPECT_EQ(line, "ERROR: " + std::string(2046, 'x') + "\n");
}

TEST(StatusReplyText, TagTextAndLineFeedWithinTheBuffer)
{
    EXPECT_EQ(cmdfilt::statusReplyText("RCP", "@ZRK STATUS"), "RCP@ZRK STATUS\n");
    // Without a tag no line feed is added either.
    EXPECT_EQ(cmdfilt::statusReplyText(std::nullopt, "@ZRK STATUS"), "@ZRK STATUS");
    const std::string status(300, 'S');
    // The tag uses up room of the status: 5 and 258 bytes make 263, and the closing line feed no
    // longer fits.
    EXPECT_EQ(cmdfilt::statusReplyText("OTHER", status), "OTHER" + std::string(258, 'S'));
    EXPECT_EQ(cmdfilt::statusReplyText(std::nullopt, status).size(), cmdfilt::kStatusReplyBytes);
}

TEST(CommandBytes, DecodedBoundedAndUpToTheFirstZero)
{
    EXPECT_EQ(cmdfilt::commandBytes("G0BQSU5H"), "\x1b@PING");
    // Characters outside the alphabet are skipped.
    EXPECT_EQ(cmdfilt::commandBytes("G0B\nQSU5H!"), "\x1b@PING");
    EXPECT_EQ(cmdfilt::commandBytes(""), "");
    // 1023 characters of six bits hold 767 whole bytes, none of them zero for this letter, so it
    // is the size limit and not the stop at a zero that is tested.
    EXPECT_EQ(cmdfilt::commandBytes(std::string(1023, 'Q')).size(), cmdfilt::kSendCommandBytes);
}

TEST(TicketInfo, OnlyItsKeysAndCharacters)
{
    struct Case {
        const char* key;
        bool accepted;
    };
    // After the prefix come either digits alone or the one word "Devision", in exactly this case;
    // the bare prefix is refused.
    for (const Case& c : {Case{"TicketInfo1", true}, Case{"TicketInfo12", true}, Case{"TicketInfoDevision", true},
                          Case{"TicketInfo", false}, Case{"TicketInfo1a", false}, Case{"ticketinfo1", false},
                          Case{"DefaultPageSize", false}, Case{"TicketInfo-1", false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cmdfilt::isTicketInfoKey(c.key), c.accepted);
    }
    EXPECT_TRUE(cmdfilt::isTicketInfoValue("Ab0_%41"));
    EXPECT_TRUE(cmdfilt::isTicketInfoValue(""));
    // A blank or '=' would let a value carry a second setting, as in "x DefaultPageSize=Letter";
    // quotes, backslashes, braces and tabs are refused as well.
    for (const char* value : {"a b", "a'", "\"a\"", "a\\b", "a=b", "{a}", "a\tb"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(cmdfilt::isTicketInfoValue(value));
    }
}

}  // namespace
