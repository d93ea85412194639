// "%@" and "%n$@" placeholders, and nothing else.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/locale/string_format.h"

namespace {

using platform::locale::formatString;

// Runs formatString and formatTyped over tables of format, arguments and expected text. The rows
// fix what counts as a placeholder, what a missing or unfitting argument leaves behind, and that
// everything else passes through unchanged, including placeholders inside arguments.
struct Case {
    std::string_view format;
    std::vector<std::string_view> arguments;
    std::string_view expected;
};

TEST(FormatString, FillsPlaceholdersOnly)
{
    // In "%1$@, %@, %@" the position does not advance the running count, so the first "%@" takes
    // "a" again. Positions 0 and 9999 are read but have no argument and add nothing, while five
    // digits are too many and stay text.
    const Case cases[] = {
        {"no placeholders", {"x"}, "no placeholders"},
        {"%@ and %@", {"one", "two"}, "one and two"},
        {"%2$@ before %1$@", {"one", "two"}, "two before one"},
        {"%1$@, %@, %@", {"a", "b"}, "a, a, b"},
        {"%@ %@ %@", {"a"}, "a  "},
        {"%3$@|%0$@|%9999$@", {"a", "b", "c"}, "c||"},
        {"100%% sure, %d %s %n %x %1$d", {"a"}, "100% sure, %d %s %n %x %1$d"},
        {"%12345$@", {"a"}, "%12345$@"},
        {"trailing %", {}, "trailing %"},
        {"%@", {"%@ %s %n"}, "%@ %s %n"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatString(c.format, c.arguments), c.expected) << c.format;
    }
}

// Covers the pairing of placeholder and type: a number under "%@" or a text under "%d" prints
// nothing but still counts as used.
TEST(FormatTyped, NumbersAndTextsTakeTheirOwnPlaceholders)
{
    using platform::locale::formatTyped;
    using platform::locale::TypedArgument;
    struct TypedCase {
        std::string_view format;
        std::vector<TypedArgument> arguments;
        std::string_view expected;
    };
    // In the "%d %d" row the second number is missing and leaves only the space before it.
    const TypedCase cases[] = {
        {"%d / %d", {int64_t{3}, int64_t{12}}, "3 / 12"},
        {"%d %@", {int64_t{-4}, std::string_view("sheets")}, "-4 sheets"},
        {"%@|%d|", {int64_t{1}, std::string_view("x")}, "||"},
        {"%d %d", {int64_t{7}}, "7 "},
        {"100%% %s %n %x %1$d %", {int64_t{1}}, "100% %s %n %x %1$d %"},
        {"%@", {std::string_view("%d %@")}, "%d %@"},
    };
    for (const TypedCase& c : cases) {
        EXPECT_EQ(formatTyped(c.format, c.arguments), c.expected) << c.format;
    }
}

}  // namespace
