// The program's command line: flags in both spellings, the user's -o
// texts as written, and one message per mistake.

#include "dialog/program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using dialog::program::parseCommandLine;
using Options = std::vector<std::pair<std::string, std::string>>;
using Files = std::vector<std::string>;

// Checks how arguments are sorted into a queue, name and value pairs and files, and which message
// a bad line gives. Each case hands a list of arguments to parseCommandLine and looks either at
// the parsed fields or at the exact error text.
TEST(CommandLine, QueueOptionsAndFiles)
{
    std::string error;
    const std::vector<std::string_view> args{
        "-P", "q", "-o", "KlxpageDuplex=1", "-oKlxpageUserName=a b=c", "-Poffice", "doc.pdf", "--", "-o", "x.pdf"};
    const auto line = parseCommandLine(args, error);
    ASSERT_TRUE(line.has_value()) << error;
    // The queue is given twice, as "-P q" and later as "-Poffice"; the later one wins.
    EXPECT_EQ(line->queue, "office");
    // The text is split at its first equals sign, so "KlxpageUserName=a b=c" keeps "a b=c" as its
    // value.
    EXPECT_EQ(line->options, (Options{{"KlxpageDuplex", "1"}, {"KlxpageUserName", "a b=c"}}));
    // After "--" even "-o" is a file name, and "--" itself is dropped.
    EXPECT_EQ(line->files, (Files{"doc.pdf", "-o", "x.pdf"}));

    // A lone "-" is taken as a file, not as an unknown option.
    const std::vector<std::string_view> plain{"-", "doc.pdf"};
    const auto noQueue = parseCommandLine(plain, error);
    ASSERT_TRUE(noQueue.has_value()) << error;
    EXPECT_EQ(noQueue->queue, std::nullopt);
    EXPECT_EQ(noQueue->files, (Files{"-", "doc.pdf"}));
}

TEST(CommandLine, MistakesAreNamed)
{
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // An empty queue name counts as a missing one, and "-o=1" fails because the text after the
    // flag, "=1", has no name before the equals sign.
    for (const Case& c : {Case{{}, "vornaprint: no file to print"}, Case{{"-P", "q"}, "vornaprint: no file to print"},
                          Case{{"doc.pdf", "-P"}, "vornaprint: -P needs a queue name"},
                          Case{{"-P", "", "doc.pdf"}, "vornaprint: -P needs a queue name"},
                          Case{{"doc.pdf", "-o"}, "vornaprint: -o needs name=value"},
                          Case{{"-o", "landscape", "doc.pdf"}, "vornaprint: -o needs name=value, not \"landscape\""},
                          Case{{"-o=1", "doc.pdf"}, "vornaprint: -o needs name=value, not \"=1\""},
                          Case{{"-x", "doc.pdf"}, "vornaprint: unknown option -x"}}) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
