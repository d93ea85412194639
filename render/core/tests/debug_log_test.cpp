// The diagnostic log: its settings file, its formats, and no links followed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "render/core/debug_log.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"

namespace render {
namespace {

// Runs the diagnostic log inside a temporary root, so the fixed paths below lead to files the test
// owns. The settings file decides whether a message is written to the log and whether it gets a
// time stamp. It is read again for later messages, so a test can rewrite it between two calls.
// Tests that compare the whole log remove it first, so that earlier output does not mix in.
constexpr const char* kEnv = "/Library/Printers/VORNA/ZavadEduzero/Preferences/Debug.env";
constexpr const char* kLog = "/Library/Printers/VORNA/ZavadEduzero/Preferences/Debug.log";

TEST(DebugLog, WithoutSettingsNothingIsWritten)
{
    test_support::TempRoot root;
    // The result is the length of the formatted text, "x=5", even when nothing is written.
    EXPECT_EQ(DebugPrintf("x=%d", 5), 3);
    EXPECT_FALSE(std::filesystem::exists(root.path(kLog)));
}

TEST(DebugLog, SettingsLinesAreReadAsTheirKeysAsk)
{
    struct Case {
        const char* text;
        int16_t time, console, logfile;
    };
    // A key counts at the start of a line or after a tab, but not after spaces or a #. A colon,
    // space or tab may come before the number. The number is kept as it is, a later line replaces
    // an earlier one, and a key without a number gives 0.
    const Case cases[] = {
        {"PUT_CONSOLE:1\n", 0, 1, 0},
        {"  PUT_CONSOLE:1\n", 0, 0, 0},
        {"#PUT_CONSOLE:1\n", 0, 0, 0},
        {"\tINSERTTIME 2\nPUT_LOGFILE\t3\n", 2, 0, 3},
        {"PUT_LOGFILE 1\nPUT_LOGFILE 0\nPUT_CONSOLE\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::TempRoot root;
        root.writeFile(kEnv, c.text);
        const debuglog::DebugLogContext context = debuglog::_debugInit();
        EXPECT_EQ(context.insertTime, c.time);
        EXPECT_EQ(context.putConsole, c.console);
        EXPECT_EQ(context.putLogfile, c.logfile);
    }
}

TEST(DebugLog, MessagesGoToTheLogWithOrWithoutTime)
{
    test_support::TempRoot root;
    root.writeFile(kEnv, "PUT_LOGFILE 1\nINSERTTIME 1\n");
    EXPECT_EQ(DebugPrintf("x=%d", 5), 3);
    const std::string timed = root.readFile(kLog);
    // The time itself cannot be predicted, but the stamp has a fixed width, so length, first
    // character and ending are compared. This assertion also keeps the substr below within the
    // string.
    ASSERT_EQ(timed.size(), std::string("[Jan 01 00:00:00]:x=5").size());
    EXPECT_EQ(timed.front(), '[');
    EXPECT_EQ(timed.substr(timed.size() - 5), "]:x=5");
    root.writeFile(kEnv, "PUT_LOGFILE 1\nINSERTTIME 0\n");
    std::filesystem::remove(root.path(kLog));
    DebugPrintf("x=%d", 5);
    EXPECT_EQ(root.readFile(kLog), "x=5");
}

TEST(DebugLog, StringsAndHexDumps)
{
    test_support::TempRoot root;
    root.writeFile(kEnv, "PUT_LOGFILE 1\n");
    // The first byte is the length, and there is no terminating zero, so the reader must stop
    // after three characters. The null title is printed as NoTitle.
    const unsigned char abc[] = {3, 'a', 'b', 'c'};
    DebugPString(nullptr, abc);
    EXPECT_EQ(root.readFile(kLog), "NoTitle = [abc]\n");
    std::filesystem::remove(root.path(kLog));
    uint8_t bytes[20];
    for (int i = 0; i < 20; ++i) {
        bytes[i] = static_cast<uint8_t>(0x41 + i);
    }
    // An unprintable byte, which must appear as a dot in the text column and as 07 in the hex
    // column.
    bytes[1] = 0x07;
    DebugHex("T", 20, bytes);
    char title[128];
    // The title contains the address of the buffer, which changes from run to run, so the expected
    // text is built here. The second row has 12 bytes fewer than a full one, and 12 * 3 = 36
    // spaces keep its text column in line.
    std::snprintf(title, sizeof title, "T(size=20,adr=%p)[1Byte]\n", static_cast<void*>(bytes));
    EXPECT_EQ(root.readFile(kLog), std::string(title) +
                                       "ADDR  +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F        - ASCII -\n"
                                       "0000: 41 07 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50     A.CDEFGHIJKLMNOP\n"
                                       "0010: 51 52 53 54" +
                                       std::string(36, ' ') + "     QRST\n");
    std::filesystem::remove(root.path(kLog));
    DebugHex("T", 0, bytes);
    // The size stands before the address, so the first "20" found is the size even if the address
    // contains the same digits. With no bytes the heading ends without a newline.
    EXPECT_EQ(root.readFile(kLog), std::string(title).replace(std::string(title).find("20"), 2, "0") +
                                       "ADDR  +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F        - ASCII -");
}

// The log path is a link to another file in the same root. That file must keep its content, so the
// message is dropped instead of written through the link.
TEST(DebugLog, APlantedLinkIsNotFollowed)
{
    test_support::TempRoot root;
    root.writeFile(kEnv, "PUT_LOGFILE 1\n");
    const std::filesystem::path target = root.dir() / "elsewhere";
    root.writeFile("/elsewhere", "kept");
    std::filesystem::create_symlink(target, root.path(kLog));
    DebugPrintf("secret");
    EXPECT_EQ(root.readFile("/elsewhere"), "kept");
}

TEST(DebugLog, TheLogIsOpenToEveryone)
{
    test_support::TempRoot root;
    root.writeFile(kEnv, "PUT_LOGFILE 1\n");
    DebugDate();
    struct stat info {};
    ASSERT_EQ(::stat(root.path(kLog).c_str(), &info), 0);
    // The exact mode matters: under the common umask of 022, creating the file with 0666 alone
    // would leave 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666u);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The settings file is anyone's to write: mutated files never crash the
// reader, and a file naming no key switches nothing on.
TEST(DebugLog, MutatedSettingsFilesAreReadSafely)
{
    test_support::TempRoot root;
    test_support::FuzzRun run("debug_env", 0x0DE6);
    const auto check = [&root](const std::string& input) {
        root.writeFile(kEnv, input);
        const debuglog::DebugLogContext context = debuglog::_debugInit();
        // Looks for the names anywhere in the input, which is looser than the reader's own rules.
        // Inputs containing a name are checked only for being read without a crash.
        const bool named = input.find("INSERTTIME") != std::string::npos ||
                           input.find("PUT_CONSOLE") != std::string::npos ||
                           input.find("PUT_LOGFILE") != std::string::npos;
        if (!named) {
            // The OR is zero only if all three settings are zero, so one comparison covers them.
            EXPECT_EQ(context.insertTime | context.putConsole | context.putLogfile, 0);
        }
    };
    const std::vector<std::string> seeds = {"PUT_LOGFILE 1\nINSERTTIME 1\n", "#x\n\tINSERTTIME:2\nPUT_CONSOLE 0\n"};
    // The number of rounds can be scaled, so the expected count goes through the same scaling.
    EXPECT_EQ(run.run(400, seeds, check), test_support::scaledRounds(400));
}

}  // namespace
}  // namespace render
