// Dialog texts from the framework's strings table: alert formatting and the
// wording exchanges, field limits, paper-type names, tool tip, stamp angles.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "lexwrin/dialog_strings.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;

// Calls the exported C functions as the dialog would and compares the texts they return. Most
// cases write a small strings table into the framework's bundle under a temporary root, choose the
// language through the environment and then ask, because the table is loaded on each call. Other
// cases read the table the root already holds, or remove the bundle to see what each function
// answers without it. The last test loads the built library itself and looks up the exported
// names.
constexpr const char* kFramework =
    "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Frameworks/Lexwrin.framework";

// The entries are chosen for their edge cases. Alerts 2 and 4 repeat a word in another letter
// case, to show that one occurrence is exchanged; alert 5 mixes in printf-style placeholders; type
// -1 can be reached through a signed byte. Numbers left out, such as alert 9999, type 7 and angle
// 6, exercise the fallbacks.
constexpr const char* kTable = R"(/* test table */
"Alert Message 1" = "Load %@ paper into %@. Paper type %@; %@ end.";
"Alert Message 2" = "paper type first, then PAPER TYPE again";
"Alert Message 3" = "%@|%2$@|%3$@|%4$@";
"Alert Message 4" = "In Printing Mode: Standard Printing, Fine Printing, Secure Printing, standard printing.";
"Alert Message 5" = "%d%% of %s, 100%% %@";
"Paper Type Str_0_1" = "Paper Type";
"Paper Type Str_0_2" = "Media Type";
"Paper Type Str_-1_1" = "Automatic";
"Printing Mode Str_1" = "Printing Mode";
"Printing Mode Str_2" = "Output Mode";
"Printing Mode Str_0_1" = "Standard Printing";
"Printing Mode Str_0_2" = "Standard Color";
"Printing Mode Str_0_3" = "Standard Mono";
"Printing Mode Str_1_1" = "Fine Printing";
"Printing Mode Str_1_2" = "Fine Color";
"Printing Mode Str_1_3" = "Fine Mono";
"Printing Mode Str_2_1" = "Secure Printing";
"Printing Mode Str_2_2" = "Secure Color";
"Printing Mode Str_2_3" = "Secure Mono";
"Password Alphanumeric" = "letters and digits";
"Password Digit" = "digits";
"Stamp Mark Angle_5" = "30";
"Stamp Mark Angle_99" = "45";
"ToolTip Paper Source" = "Where the paper comes from";
)";

// Takes a returned text; nullopt for NULL.
std::optional<std::string> take(char* text)
{
    // The exports allocate with malloc, so the deleter has to be free. The returned string is
    // built before owned is destroyed, so the copy is made while the text is still alive.
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Sets up the root, the console user and an English language, but writes no table, so a test can
// supply its own or read what is there.
class DialogStrings : public ::testing::Test {
protected:
    void writeTable(const std::string& table, const char* localization = "English")
    {
        // The folder carries a language name such as "English" or "French", while LANGUAGE holds
        // codes such as en_US and fr_CA; the tests rely on the one being matched to the other.
        root.writeFile(std::string(kFramework) + "/Resources/" + localization + ".lproj/Localizable.strings", table);
    }

    test_support::TempRoot root;
    ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    ScopedEnv language{"LANGUAGE", "en_US"};
};

class TestTable : public DialogStrings {
protected:
    // The base class is built first, so the root exists by the time the table is written into it.
    TestTable() { writeTable(kTable); }
};

TEST_F(TestTable, AlertTakesItsInsertsAndOnlyPlaceholders)
{
    // The NULL third insert counts as empty, which leaves the gap before the semicolon.
    EXPECT_EQ(take(PDEWPgetAlertString(1, 0, "A4", "Tray 1", nullptr, "x")),
              "Load A4 paper into Tray 1. Paper type ; x end.");
    // Numbered and plain placeholders are mixed: the plain one takes the first insert and the
    // others the one they name.
    EXPECT_EQ(take(PDEWPgetAlertString(3, 0, "a", "b", "c", "d")), "a|b|c|d");
    // The insert "%s%n" comes out unchanged, so inserted text is not scanned for placeholders. In
    // the format itself "%%" becomes "%", while "%d" and "%s" stay as they are and use up no
    // insert.
    EXPECT_EQ(take(PDEWPgetAlertString(5, 0, "%s%n", nullptr, nullptr, nullptr)), "%d% of %s, 100% %s%n");
}

TEST_F(TestTable, AlertWithoutTextIsEmpty)
{
    EXPECT_EQ(take(PDEWPgetAlertString(9999, 0, "a", nullptr, nullptr, nullptr)), "");
    // With the flags set, the exchanges run on an empty text, find nothing and leave it empty.
    EXPECT_EQ(take(PDEWPgetAlertString(9999, 1, "a", nullptr, nullptr, nullptr)), "");
    EXPECT_EQ(take(PDEWPgetAlertOfTrustString(9999, 1, 1, 1, 0, "a", nullptr, nullptr, nullptr)), "");
}

TEST_F(TestTable, PaperTypeWordExchangedOnceWhateverItsCase)
{
    EXPECT_EQ(take(PDEWPgetAlertString(2, 1, nullptr, nullptr, nullptr, nullptr)),
              "Media Type first, then PAPER TYPE again");
    // "paper into" comes first but does not match the whole phrase, so the exchange falls on
    // "Paper type" further on.
    EXPECT_EQ(take(PDEWPgetAlertString(1, 1, "A4", "Tray 1", "Plain", "x")),
              "Load A4 paper into Tray 1. Media Type Plain; x end.");
    // 2 shows that a flag must equal 1 and not merely differ from 0. The flag is printed as an int
    // because a uint8_t would appear as a character.
    for (uint8_t flag : {0, 2}) {
        EXPECT_EQ(take(PDEWPgetAlertString(2, flag, nullptr, nullptr, nullptr, nullptr)),
                  "paper type first, then PAPER TYPE again")
            << int(flag);
    }
}

TEST_F(TestTable, PrintingModeWordsExchangedForColourOrMono)
{
    // The 9 goes to the unused mode and has no effect. The closing "standard printing" stays,
    // because the first occurrence has already been exchanged.
    EXPECT_EQ(take(PDEWPgetAlertOfTrustString(4, 0, 1, 1, 9, nullptr, nullptr, nullptr, nullptr)),
              "In Output Mode: Standard Color, Fine Color, Secure Color, standard printing.");
    EXPECT_EQ(take(PDEWPgetAlertOfTrustString(4, 0, 1, 0, 0, nullptr, nullptr, nullptr, nullptr)),
              "In Output Mode: Standard Mono, Fine Mono, Secure Mono, standard printing.");
    // The colour flag alone changes nothing: the printing-mode flag decides whether any mode word
    // is exchanged.
    EXPECT_EQ(take(PDEWPgetAlertOfTrustString(4, 0, 0, 1, 0, nullptr, nullptr, nullptr, nullptr)),
              "In Printing Mode: Standard Printing, Fine Printing, Secure Printing, standard printing.");
    // Both exchanges are switched on, but alert 2 has no printing-mode words, so just the paper
    // type changes.
    EXPECT_EQ(take(PDEWPgetAlertOfTrustString(2, 1, 1, 1, 0, nullptr, nullptr, nullptr, nullptr)),
              "Media Type first, then PAPER TYPE again");
}

TEST_F(TestTable, PasswordAlertCarriesTheFieldLimit)
{
    struct Case {
        const char* keyword;
        uint8_t mode2;
        uint8_t mode3;
        const char* limit;
    };
    // The values 2 and 8 show that anything but 0 raises the name limits, while the password limit
    // stays at 4 even with both set. The keyword one letter short must not match, and it gives an
    // empty limit just as NULL does.
    const Case cases[] = {
        {"KlxpagePasswordUserName", 0, 0, "13"},  {"KlxpagePasswordUserName", 1, 0, "14"},
        {"KlxpagePasswordUserName", 0, 8, "14"},  {"KlxpagePasswordJobName", 0, 0, "13"},
        {"KlxpagePasswordJobName", 2, 0, "14"},   {"KlxpagePasswordPass", 1, 1, "4"},
        {"KlxpageReserveJobJobPass", 0, 0, "4"},  {"KlxpageReserveJobUserName", 0, 0, "14"},
        {"KlxpageReserveJobJobName", 0, 0, "14"}, {"KlxpageStampTextString", 0, 0, "32"},
        {"KlxpageStampTextStrin", 0, 0, ""},      {nullptr, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string limit = c.limit;
        // Alert 3 puts bars between its four inserts, so the result shows where each one went:
        // limit, limit, kind and an empty fourth.
        EXPECT_EQ(take(PDEWPgetPasswordAlertString(3, 0, 0, c.mode2, c.mode3, c.keyword)),
                  limit + "|" + limit + "|digits|")
            << (c.keyword ? c.keyword : "(null)") << " " << int(c.mode2) << " " << int(c.mode3);
    }
    EXPECT_EQ(take(PDEWPgetPasswordAlertString(3, 0, 1, 0, 0, "KlxpagePasswordPass")), "4|4|letters and digits|");
    // Alert 2 has no placeholders, so the inserts vanish, yet the paper-type exchange still
    // applies to password alerts.
    EXPECT_EQ(take(PDEWPgetPasswordAlertString(2, 1, 1, 0, 0, "KlxpagePasswordPass")),
              "Media Type first, then PAPER TYPE again");
    // A missing alert gives an empty text, not NULL, as long as the kind of characters has a text.
    EXPECT_EQ(take(PDEWPgetPasswordAlertString(9999, 0, 1, 0, 0, "KlxpagePasswordPass")), "");
}

TEST_F(DialogStrings, PasswordAlertWithoutAKindOfCharactersIsNone)
{
    // "Password Digit" is present but empty, and "Password Alphanumeric" is left out, which are
    // two different cases. The alert has one placeholder, so just the limit can show in it.
    writeTable("\"Alert Message 3\" = \"%@\";\n\"Password Digit\" = \"\";\n");
    EXPECT_EQ(take(PDEWPgetPasswordAlertString(3, 0, 0, 0, 0, "KlxpagePasswordPass")), std::nullopt);
    // Untranslated, the kind is its key, which is not empty.
    EXPECT_EQ(take(PDEWPgetPasswordAlertString(3, 0, 1, 0, 0, "KlxpagePasswordPass")), "4");
}

TEST_F(TestTable, PaperTypeNames)
{
    EXPECT_EQ(take(getPaperTypeString(1, 0)), "Media Type");
    EXPECT_EQ(take(getPaperTypeString(0, 0)), "Paper Type");
    EXPECT_EQ(take(getPaperTypeString(0, 255)), "Automatic");  // a signed byte
    // Flag 2 is not set, so form 1 is asked for; type 7 has no entry, so the key itself comes
    // back.
    EXPECT_EQ(take(getPaperTypeString(2, 7)), "Paper Type Str_7_1");
}

TEST_F(TestTable, ToolTipAndStampAngles)
{
    EXPECT_EQ(take(getTipPaperSourceStr()), "Where the paper comes from");
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(5)), "30");
    // Neither 6 nor -1 has an entry, so both answer the text of 99.
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(6)), "45");
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(-1)), "45");
}

TEST_F(DialogStrings, TextsInTheUsersLanguage)
{
    writeTable(kTable);
    // Both tables are present and the French one holds a single entry, so the angle below shows
    // that missing French texts are not filled in from English.
    writeTable("\"ToolTip Paper Source\" = \"Origine du papier\";\n", "French");
    // Set after the fixture's en_US, this value is the one in force for the calls below.
    ScopedEnv french{"LANGUAGE", "fr_CA"};
    EXPECT_EQ(take(getTipPaperSourceStr()), "Origine du papier");
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(5)), "Stamp Mark Angle_99");  // French has neither key
}

TEST_F(DialogStrings, WithoutTheBundle)
{
    // The whole framework goes, not just its table, so opening the bundle fails. The answers then
    // differ by function: NULL for alerts and paper types, an empty tool tip, and the fallback key
    // for the angle.
    fs::remove_all(root.path(kFramework));
    EXPECT_EQ(take(PDEWPgetAlertString(8040, 0, nullptr, nullptr, nullptr, nullptr)), std::nullopt);
    EXPECT_EQ(take(PDEWPgetAlertOfTrustString(8133, 0, 1, 1, 0, nullptr, nullptr, nullptr, nullptr)), std::nullopt);
    EXPECT_EQ(take(PDEWPgetPasswordAlertString(8105, 0, 0, 0, 0, "KlxpagePasswordUserName")), std::nullopt);
    EXPECT_EQ(take(getPaperTypeString(0, 0)), std::nullopt);
    EXPECT_EQ(take(getTipPaperSourceStr()), "");
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(5)), "Stamp Mark Angle_99");
}

TEST_F(DialogStrings, ShippedTableHasTheDialogsTexts)
{
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        // Chosen anew on each pass; the calls below pick it up because each one loads the table
        // again.
        ScopedEnv chosen{"LANGUAGE", language};
        for (int alert :
             {7968, 7969, 7973, 7990, 7991, 7993, 8039, 8040, 8043, 8044, 8048, 8049, 8050, 8051, 8055, 8064,
              8067, 8068, 8069, 8072, 8073, 8075, 8076, 8081, 8087, 8094, 8095, 8096, 8097, 8098, 8100, 8101,
              8102, 8104, 8105, 8106, 8107, 8108, 8109, 8110, 8111, 8112, 8113, 8114, 8115, 8116, 8118, 8119,
              8120, 8121, 8123, 8124, 8125, 8127, 8129, 8130, 8131, 8132, 8133, 8134, 8135, 8136, 8137, 8138}) {
            // All four inserts are filled, so a "%" left in the result points to a placeholder
            // that took none of them.
            const std::optional<std::string> text = take(PDEWPgetAlertString(alert, 1, "I", "I", "I", "I"));
            ASSERT_TRUE(text.has_value()) << alert;
            EXPECT_FALSE(text->empty()) << alert;
            EXPECT_EQ(text->find('%'), std::string::npos) << alert << ": " << *text;
        }
        EXPECT_FALSE(take(getTipPaperSourceStr()).value_or("").empty());
        EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(4)), "0");
    }
    {
        // The inner block limits Japanese to this one check; the English texts that follow need
        // the fixture's language again.
        ScopedEnv japanese{"LANGUAGE", "ja_JP"};
        EXPECT_EQ(take(getPaperTypeString(1, 0)), "メディアタイプ");
    }
    // A NULL result becomes an empty text, so the two searches below report the failure instead of
    // dereferencing nothing.
    const std::string password =
        take(PDEWPgetPasswordAlertString(8105, 0, 1, 0, 0, "KlxpagePasswordUserName")).value_or("");
    // Both modes are 0 in the call, so the user name gets the lower limit, 13 and not 14.
    EXPECT_NE(password.find("up to 13 characters"), std::string::npos) << password;
    EXPECT_NE(password.find("letters and digits"), std::string::npos) << password;
    EXPECT_EQ(take(getPaperTypeString(1, 0)), "Media type");
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(4)), "0");
    // The shipped table is expected to have no angle 77, so the text of 99 answers.
    EXPECT_EQ(take(PDEWPgetStampMarkDefaultAngle(77)), "45");
    EXPECT_FALSE(take(getTipPaperSourceStr()).value_or("").empty());
}

TEST(LexwrinExports, StagedFrameworkExportsEveryNameWithCLinkage)
{
    const char* stage = std::getenv("VORNA_STAGE_DIR");
    ASSERT_NE(stage, nullptr);
    // The framework path begins with a slash, so it can be appended to the stage directory
    // directly.
    const std::string library = std::string(stage) + kFramework + "/Lexwrin";
    // RTLD_NOW resolves undefined functions while loading, so an unresolved one fails here and not
    // at a later call.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name : {"PDEWPgetAlertString", "PDEWPgetAlertOfTrustString", "PDEWPgetPasswordAlertString",
                             "getPaperTypeString", "getTipPaperSourceStr", "PDEWPgetStampMarkDefaultAngle"}) {
        // dlsym takes the name literally, so a function exported under a C++ mangled name would
        // not be found.
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    }
    dlclose(handle);
}

}  // namespace
