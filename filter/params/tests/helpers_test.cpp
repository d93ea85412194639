// Bounded copies, number readers, log lines, argument files, the option
// table parser and the PPD source asked once a queue.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "filter/params/arg_files.h"
#include "filter/params/bounded.h"
#include "filter/params/job_ppd.h"
#include "filter/params/log_message.h"
#include "filter/params/parse_args.h"

namespace filter::params {
namespace {

// Pins down the edge behaviour of the small helpers that the rest of the parameter code leans on.
// Table-driven cases feed text, numbers and options through them and compare exact results,
// including null and out-of-range input. Tests that write to standard error capture it first, and
// those that read argument files use a temporary file rewound before reading. The last test counts
// calls into a wrapped PPD source to show that answers are remembered.
TEST(Bounded, CopiesAreCutToTheFieldWithoutSplittingACharacter)
{
    struct Case {
        const char* text;
        size_t size;
        std::string expected;
    };
    // A size of 16 leaves 15 bytes for text, as one goes to the terminator. Fourteen letters plus
    // a two-byte character need 16, so the whole character goes and 14 letters stay. With size 4,
    // one three-byte character fits exactly and the second is dropped.
    const Case cases[] = {
        {"abc", 16, "abc"},
        {"abcdefghijklmnopqrstuvwxyz", 16, "abcdefghijklmno"},
        {"abcdefghijklmn\xc3\xa9", 16, "abcdefghijklmn"},  // two-byte character across the cut
        {"abcdefghijklm\xe3\x81\x82", 16, "abcdefghijklm"},
        {"\xe3\x81\x82\xe3\x81\x82", 4, "\xe3\x81\x82"},
        {"", 16, ""},
        {nullptr, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        char field[300];
        // Filling with X makes a missing terminator visible: the compared string would carry stray
        // X's after the expected text.
        std::memset(field, 'X', sizeof(field));
        copyField(field, c.size, c.text);
        EXPECT_EQ(std::string(field), c.expected);
    }
}

TEST(Bounded, NumbersReadLikeAtoiButSaturate)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Leading blanks and a trailing suffix are tolerated, while text that starts with a letter
    // gives 0. 99999999999 exceeds 2147483647, so it stops at the limit instead of wrapping. Null
    // reads as 0.
    const Case cases[] = {{"12", 12},
                          {"  -7x", -7},
                          {"600dpi", 600},
                          {"dpi600", 0},
                          {"99999999999", std::numeric_limits<int32_t>::max()},
                          {"-99999999999", std::numeric_limits<int32_t>::min()},
                          {"", 0},
                          {nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(readInt(c.text), c.expected);
    }
}

TEST(Bounded, TruncationIsDefinedForEveryDouble)
{
    // Converting NaN or an out-of-range double to an integer with a plain cast is undefined in
    // C++, so these results have to be chosen by the helper. Fractions are cut toward zero: -2.9
    // becomes -2, not -3.
    EXPECT_EQ(truncSaturated(std::nan("")), 0);
    EXPECT_EQ(truncSaturated(INFINITY), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(truncSaturated(-INFINITY), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(truncSaturated(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(truncSaturated(-2.9), -2);
    EXPECT_EQ(truncSaturated(2.9), 2);
}

TEST(LogLine, IsOneLineCutAtAUtf8BoundaryWithoutControlCharacters)
{
    EXPECT_EQ(formatLogLine("ERROR", "PPGetDependEnvironment error(-50)"),
              "ERROR: PPGetDependEnvironment error(-50)\n");
    // The severity is cleaned like the text. Each control character, 0x7F included, becomes one
    // space, so the closing newline is the only one in the line.
    EXPECT_EQ(formatLogLine("ERR\nOR", "a\tb\rc\x7f"), "ERR OR: a b c \n");
    // The two-byte character would bring the text to exactly kLogTextBytes, one byte more than is
    // allowed. It is dropped whole, and so is the tail after it.
    std::string longText(kLogTextBytes - 2, 'a');
    longText += "\xc3\xa9tail";
    const std::string line = formatLogLine("INFO", longText);
    EXPECT_EQ(line, "INFO: " + std::string(kLogTextBytes - 2, 'a') + "\n");
}

TEST(LogLine, PasswordOptionsAreMasked)
{
    // The mask has the same four characters for values of six, four and one characters, so it does
    // not give away a length.
    EXPECT_EQ(loggableValue("KlxpagePasswordPass", "secret"), "****");
    EXPECT_EQ(loggableValue("KlxpageReserveJobJobPass", "1234"), "****");
    EXPECT_EQ(loggableValue("com.vorna.laser.setting.PasswordPass", "x"), "****");
    EXPECT_EQ(loggableValue("KlxpagePaperType", "3"), "3");
}

TEST(LogLine, WritesToStandardError)
{
    testing::internal::CaptureStderr();
    LogMessageWithCFString("ERROR", "PPGetDependTables error(%d)", -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: PPGetDependTables error(-1)\n");
}

TEST(ParseArgs, NumbersAreRecognised)
{
    EXPECT_TRUE(isInt(""));
    EXPECT_TRUE(isInt("-"));
    EXPECT_TRUE(isInt("+12"));
    EXPECT_FALSE(isInt("1.5"));
    // An exponent needs digits after it and a mantissa before it, yet the mantissa may start with
    // the point. A lone sign passes as an integer, so isInt does not prove that digits are
    // present.
    EXPECT_FALSE(isFP("1.5e"));
    EXPECT_FALSE(isFP("e5"));
    EXPECT_TRUE(isFP(".5"));
    EXPECT_TRUE(isFP("-1.5E+3"));
}

TEST(ParseArgs, TakesTableOptionsOutOfArgv)
{
    int level = 0;
    int first = 0;
    char name[4] = {};
    // A row with a null name ends the table. For a string the fourth column is the buffer size:
    // four bytes keep "abc" of "abcdef" plus the terminator.
    const ArgDesc table[] = {{"-f", argInt, &first, 0, "first page"},
                             {"-level", argFlag, &level, 0, "level"},
                             {"-name", argString, name, sizeof(name), nullptr},
                             {nullptr, 0, nullptr, 0, nullptr}};
    // Writable arrays are needed because argv is compacted in place. From eight entries, "-f 12"
    // and "-name abcdef" go with their values, and "--" goes too while ending option parsing. That
    // leaves prog, x and the now ordinary "-level".
    char a0[] = "prog", a1[] = "-f", a2[] = "12", a3[] = "x", a4[] = "-name", a5[] = "abcdef", a6[] = "--",
         a7[] = "-level";
    char* argv[] = {a0, a1, a2, a3, a4, a5, a6, a7, nullptr};
    int argc = 8;
    EXPECT_TRUE(parseArgs(table, &argc, argv));
    EXPECT_EQ(first, 12);
    EXPECT_STREQ(name, "abc");
    EXPECT_EQ(level, 0);  // after "--"
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "x");
    EXPECT_STREQ(argv[2], "-level");

    // "x1" is not an integer, so parsing reports failure, but argc has still gone from 3 to 2;
    // callers cannot assume argv is untouched after an error.
    char b0[] = "prog", b1[] = "-f", b2[] = "x1";
    char* bad[] = {b0, b1, b2, nullptr};
    int badc = 3;
    EXPECT_FALSE(parseArgs(table, &badc, bad));
    EXPECT_EQ(badc, 2);
}

TEST(ParseArgs, UsageAlignsTheUsageTexts)
{
    int f = 0, level = 0;
    const ArgDesc table[] = {
        {"-f", argInt, &f, 0, "first"}, {"-level", argFlag, &level, 0, "level"}, {nullptr, 0, nullptr, 0, nullptr}};
    testing::internal::CaptureStderr();
    printUsage("prog", "<file>", table);
    // Both option columns are padded to 15 characters, so the colons line up.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Usage: prog [options] <file>\n"
                                                      "  -f <int>       : first\n"
                                                      "  -level         : level\n");
}

TEST(ArgFiles, ReadContinuedAndQuotedValues)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // A backslash before a newline joins the lines with a space, giving "a b". Blank and comment
    // lines are skipped, and in the last line the tab and everything from the percent sign on
    // vanish, giving "cd". Then 0 reports the end.
    std::fputs("a\\\nb\n\n%comment\nc\td%x\n", f);
    std::rewind(f);
    char out[64];
    ASSERT_EQ(getParam(out, sizeof(out), f), 1);
    EXPECT_STREQ(out, "a b");
    ASSERT_EQ(getParam(out, sizeof(out), f), 1);
    EXPECT_STREQ(out, "cd");
    EXPECT_EQ(getParam(out, sizeof(out), f), 0);
    std::fclose(f);

    f = std::tmpfile();
    // Only lines of the quoted argv form yield a value, so the plain "x" line is passed over.
    std::fputs("x\nargv[5]=\"copies=2\"\nargv[6]=\"\"\n", f);
    std::rewind(f);
    ASSERT_EQ(getParamSimple(out, sizeof(out), f), 1);
    EXPECT_STREQ(out, "copies=2");
    ASSERT_EQ(getParamSimple(out, sizeof(out), f), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(getParamSimple(out, sizeof(out), f), 0);
    std::fclose(f);
}

TEST(RememberedPpdSource, EachQueueIsAskedOnceAndCopiesShareTheAnswers)
{
    // Captured by reference below, so the map must outlive both the source and its copy.
    std::map<std::string, int> asked;
    PpdSource remembered = rememberedPpdSource([&](const char* queue) -> std::optional<std::string> {
        ++asked[queue];
        if (std::string(queue) == "gone") {
            return std::nullopt;
        }
        return std::string("*PPD-Adobe: \"4.3\"\n*% ") + queue;
    });
    // Copied before the first question, so later answers can reach it only through shared state,
    // not through a snapshot of the cache.
    const PpdSource copy = remembered;
    EXPECT_EQ(remembered("a").value(), "*PPD-Adobe: \"4.3\"\n*% a");
    EXPECT_EQ(copy("a").value(), "*PPD-Adobe: \"4.3\"\n*% a");
    EXPECT_EQ(copy("b").value(), "*PPD-Adobe: \"4.3\"\n*% b");
    EXPECT_FALSE(remembered("gone").has_value());
    EXPECT_FALSE(copy("gone").has_value());
    // "a" and "gone" were each asked for twice but reached the source once, which shows that a
    // refusal is remembered just like a text.
    EXPECT_EQ(asked, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"gone", 1}}));
    // Without a source there is no PPD.
    EXPECT_FALSE(rememberedPpdSource(PpdSource{})("a").has_value());
}

}  // namespace
}  // namespace filter::params
