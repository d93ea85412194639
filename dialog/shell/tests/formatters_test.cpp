// The input formatters' verdicts on the texts a keystroke would leave:
// ranges, half steps, password modes, byte limits and character classes.

#include "dialog/shell/formatters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using dialog::shell::PDEIntegerFormatter;
using dialog::shell::PDEStringFormatter;

// "take", "refuse", or "replace <text>"; each with " beep" when it beeps.
std::string verdictText(const platform::ui::InputVerdict& v)
{
    // Acceptance is looked at first, then a replacement; a verdict with neither reads as "refuse".
    std::string text = v.accepted ? "take" : v.replacement ? "replace " + *v.replacement : "refuse";
    return v.beep ? text + " beep" : text;
}

// One setup of the formatter and the text it judges. The verdict is written in verdictText's form,
// so the beep is compared along with the decision.
struct IntegerCase {
    const char* what;
    int32_t minimum;
    int32_t maximum;
    bool decimal;
    int64_t passwordMode;
    int64_t length;
    std::string text;
    std::string verdict;
};

TEST(PDEIntegerFormatter, JudgesEachTextByCharactersThenRange)
{
    // A length of 0 sets no limit here: the run of 20 digits is judged by its value, which is
    // beyond 64 bits, and comes back as 99 instead of being refused as too long. Characters go
    // before range, so 1.55 is refused although it lies within -9..9, while 150 has good
    // characters and is replaced by the bound it passed. Password mode 3 differs over the top:
    // 1234 becomes 123 by losing its last digit, not 999.
    const std::vector<IntegerCase> cases = {
        {"1-99: an empty text counts as 0", 1, 99, false, 0, 0, "", "replace 1 beep"},
        {"1-99: 150 is cut to the maximum", 1, 99, false, 0, 0, "150", "replace 99 beep"},
        {"1-99: 15 stands", 1, 99, false, 0, 0, "15", "take"},
        {"1-99: a minus after the first place", 1, 99, false, 0, 0, "1-", "refuse beep"},
        {"1-99: a lone minus counts as 0", 1, 99, false, 0, 0, "-", "replace 1 beep"},
        {"1-99: no point without half steps", 1, 99, false, 0, 0, "1.", "refuse beep"},
        {"1-99: letters", 1, 99, false, 0, 0, "1a", "refuse beep"},
        {"1-99: long digit runs saturate", 1, 99, false, 0, 0, "99999999999999999999", "replace 99 beep"},
        {"-9..9 half steps: 1.5", -9, 9, true, 0, 0, "1.5", "take"},
        {"-9..9 half steps: 1. while typing", -9, 9, true, 0, 0, "1.", "take"},
        {"-9..9 half steps: 1.3", -9, 9, true, 0, 0, "1.3", "refuse beep"},
        {"-9..9 half steps: 1.55", -9, 9, true, 0, 0, "1.55", "refuse beep"},
        {"-9..9 half steps: two points", -9, 9, true, 0, 0, "1..", "refuse beep"},
        {"-9..9 half steps: 12", -9, 9, true, 0, 0, "12", "replace 9 beep"},
        {"-9..9 half steps: -12", -9, 9, true, 0, 0, "-12", "replace -9 beep"},
        {"-9..9 half steps: -8.5", -9, 9, true, 0, 0, "-8.5", "take"},
        {"-9..9 half steps: 9.5 over the top", -9, 9, true, 0, 0, "9.5", "replace 9 beep"},
        {"-9..0 half steps: a bound of 0 lets 3 stand", -9, 0, true, 0, 0, "3", "take"},
        {"password 1, 0-4444: 5 is no key", 0, 4444, false, 1, 0, "5", "refuse beep"},
        {"password 1, 0-4444: 4321", 0, 4444, false, 1, 0, "4321", "take"},
        {"password 1: a minus", 0, 4444, false, 1, 0, "-", "refuse beep"},
        {"password 2, 0-9999, 4 long: a fifth digit", 0, 9999, false, 2, 4, "12345", "refuse beep"},
        {"password 2, 0-9999, 4 long: 0042", 0, 9999, false, 2, 4, "0042", "take"},
        {"password 3, 0-999: over the top drops the last digit", 0, 999, false, 3, 0, "1234", "replace 123 beep"},
        {"password 2, 100-999: under the bottom", 100, 999, false, 2, 0, "5", "replace 100 beep"},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.what);
        PDEIntegerFormatter f;
        // The rows keep the minimum at or below the maximum, so setting the maximum second leaves
        // the minimum as given.
        f.setMinimum(c.minimum);
        f.setMaximum(c.maximum);
        f.setDecimalPointSupport(c.decimal);
        f.setPasswordMode(c.passwordMode);
        f.setLength(c.length);
        EXPECT_EQ(verdictText(f.isPartialStringValid(c.text)), c.verdict);
    }
}

TEST(PDEIntegerFormatter, BoundsKeepTheRangeARange)
{
    PDEIntegerFormatter f;
    f.setMaximum(10);
    // A minimum above the maximum pulls the maximum up with it: 10, then a minimum of 20, gives
    // 20..20 rather than an empty range.
    f.setMinimum(20);
    EXPECT_EQ(f.minimum(), 20);
    EXPECT_EQ(f.maximum(), 20);
    // A missing maximum counts as 0, and the minimum of 20 comes down to 0 with it.
    f.setMaximum(std::nullopt);
    EXPECT_EQ(f.minimum(), 0);
    EXPECT_EQ(f.maximum(), 0);
    f.setLength(std::nullopt);
    EXPECT_EQ(f.getLength(), 0);
}

// Two-byte characters in the measuring encoding (Shift JIS).
const std::string kWide = "\xE3\x81\x82";  // HIRAGANA A

// Builds n copies of the character. Each takes 3 bytes in this source's UTF-8 but 2 in Shift JIS,
// so wide(8) is 24 bytes long here and 16 to the limit.
std::string wide(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += kWide;
    }
    return text;
}

// The accepted text seeds the change string, and it is also what the formatter must still hold
// after a verdict other than take.
struct StringCase {
    const char* what;
    int64_t mode;
    int64_t limit;
    std::string accepted;  // the change string before
    std::string text;
    std::string verdict;
};

TEST(PDEStringFormatter, CutsToTheByteLimitAndChecksCharacterClasses)
{
    // The cut drops whole characters from the end: a letter and 7 wide measure 1 + 14 = 15 bytes,
    // and losing the last wide one leaves 13, not half a character at 14. One wide character
    // against a limit of 1 is cut to nothing, so z comes back. A limit of 0 cuts nothing, and no
    // verdict in the table beeps.
    const std::vector<StringCase> cases = {
        {"mode 13: letters and digits", 13, 14, "ab", "ab1", "take"},
        {"mode 13: a space puts the last text back", 13, 14, "ab", "ab ", "replace ab"},
        {"mode 13: an underscore puts the last text back", 13, 14, "ab", "a_b", "replace ab"},
        {"mode 13: a wide character", 13, 14, "ab", "ab" + kWide, "replace ab"},
        {"mode 13: 15 letters are cut to 14", 13, 14, "", "abcdefghijklmno", "replace abcdefghijklmn"},
        {"mode 15: symbols", 15, 14, "", "a_b-c", "take"},
        {"mode 61: wide characters and spaces", 61, 14, "", "a " + kWide, "take"},
        {"mode 61: a symbol", 61, 14, "x", "x!", "replace x"},
        {"mode 61: 8 wide (16 bytes) are cut to 7", 61, 14, "", wide(8), "replace " + wide(7)},
        {"mode 61: a letter and 7 wide (15, wide last) to 13 bytes", 61, 14, "", "a" + wide(7), "replace a" + wide(6)},
        {"mode 61: 7 wide and a letter (15, narrow last) to 14 bytes", 61, 14, "", wide(7) + "a", "replace " + wide(7)},
        {"a cut that leaves nothing puts the last text back", 61, 1, "z", kWide, "replace z"},
        {"mode 0 checks no characters", 0, 0, "", "any text _!", "take"},
        {"the limit does not judge an empty text", 13, 14, "ab", "", "take"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.what);
        PDEStringFormatter f;
        f.setFormatterMode(c.mode);
        f.setLength(c.limit);
        f.setChangeStr(c.accepted);
        EXPECT_EQ(verdictText(f.isPartialStringValid(c.text)), c.verdict);
        // An accepted text is the one a later refusal puts back.
        EXPECT_EQ(f.getChangeStr(), c.verdict == "take" ? c.text : c.accepted);
    }
}

TEST(PDEStringFormatter, TheChangeFlagForcesTheNextEditOnce)
{
    PDEStringFormatter f;
    f.setChangeStr("fixed");
    f.setChangeFlag(true);
    // With the flag on, the typed text is not judged on its own: the change string replaces it,
    // and this one verdict turns the flag off, so the same text passes on the second try.
    EXPECT_EQ(verdictText(f.isPartialStringValid("typed")), "replace fixed");
    EXPECT_FALSE(f.getChangeFlag());
    EXPECT_EQ(verdictText(f.isPartialStringValid("typed")), "take");
    // An edit that already is the change string passes and clears the flag.
    f.setChangeStr("same");
    f.setChangeFlag(true);
    EXPECT_EQ(verdictText(f.isPartialStringValid("same")), "take");
    EXPECT_FALSE(f.getChangeFlag());
}

}  // namespace
