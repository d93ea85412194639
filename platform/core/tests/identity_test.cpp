/*
 * Checks the names the process reports for its user, the console user and the host, and the parser
 * that takes the active user id out of seat state text. The names are compared with what id and
 * uname print, or with an environment override. The parser is handed plain strings, so no real
 * seat file is involved: a table fixes which values count, then a seeded loop feeds it damaged
 * copies.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/core/root.h"
#include "seat_state.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"

namespace {

using platform::core::activeUidFromSeatState;

std::string firstLine(const std::string& text)
{
    // Without a newline, find gives npos and the whole text is returned.
    return text.substr(0, text.find('\n'));
}

TEST(ConsoleUser, HonoursTheOverride)
{
    test_support::ScopedEnv env("VORNA_CONSOLE_USER", "alice");
    EXPECT_EQ(platform::core::consoleUserName(), "alice");
}

TEST(Identity, MatchesTheSystemTools)
{
    const test_support::CommandResult user = test_support::runCommand({"id", "-un"});
    ASSERT_EQ(user.exitCode, 0);
    EXPECT_EQ(platform::core::processUserName(), firstLine(user.out));

    const test_support::CommandResult host = test_support::runCommand({"uname", "-n"});
    ASSERT_EQ(host.exitCode, 0);
    EXPECT_EQ(platform::core::hostName(), firstLine(host.out));
}

TEST(SeatState, ReadsTheActiveUid)
{
    struct Case {
        const char* contents;
        std::optional<uid_t> uid;
    };
    // The key must start its line and the value must be digits to the line's end; the last line
    // may lack a newline. 4294967295 is refused because it equals uid_t(-1), the "no user" value.
    const Case cases[] = {
        {"# private\nIS_SEAT0=1\nACTIVE=c2\nACTIVE_UID=1000\nSESSIONS=c2 c1\nUIDS=1000 0\n", 1000},
        {"ACTIVE_UID=0", 0},
        {"ACTIVE=c1\nUIDS=1000\n", std::nullopt},
        {"", std::nullopt},
        {"ACTIVE_UID=\n", std::nullopt},
        {"ACTIVE_UID=12x\n", std::nullopt},
        {"ACTIVE_UID= 12\n", std::nullopt},
        {"ACTIVE_UID=-1\n", std::nullopt},
        {"ACTIVE_UID=4294967295\n", std::nullopt},
        {"ACTIVE_UID=99999999999\n", std::nullopt},
        {"XACTIVE_UID=5\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(activeUidFromSeatState(c.contents), c.uid) << c.contents;
    }
}

TEST(SeatState, MutatedFilesNeverCrashOrInventAUid)
{
    std::mt19937 rng(20240601);
    const std::string seed = "IS_SEAT0=1\nACTIVE=c2\nACTIVE_UID=1000\nUIDS=1000\n";
    for (int i = 0; i < 4000; ++i) {
        std::string s = seed;
        const int edits = 1 + static_cast<int>(rng() % 6);
        // An erase can empty the string, and a remainder by size 0 would be undefined, so the loop
        // stops then.
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const size_t at = rng() % s.size();
            switch (rng() % 3) {
            case 0:
                s[at] = static_cast<char>(rng());
                break;
            case 1:
                s.erase(at, 1 + rng() % 8);
                break;
            default:
                // The literal has 13 characters before its terminator, so no NUL is inserted from
                // here.
                s.insert(at, 1, "0123456789=\n-"[rng() % 13]);
                break;
            }
        }
        if (const auto uid = activeUidFromSeatState(s)) {
            // An edit may validly change the number, say from 1000 to 100, so the test asks only
            // that the key and the reported digits appear in the text.
            EXPECT_NE(s.find("ACTIVE_UID="), std::string::npos) << s;
            EXPECT_NE(s.find(std::to_string(*uid)), std::string::npos) << s;
        }
    }
}

}  // namespace
