/*
 * Checks the debug log by what it leaves behind: log files, capture files and standard error. A
 * configuration file in one of four folders decides whether and where messages go, and since it is
 * looked up again for each message, a test can write or remove it between two calls. The fixture
 * keeps these folders inside a temporary root and points HOME there as well. Tests that need
 * output therefore write a configuration first, then print, then compare the log's whole text.
 * Tagged messages and captured data work without that file.
 */
#include "common/debug_log.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;
using test_support::TempRoot;

// Starts with a slash because it is appended directly to a folder.
constexpr const char* kConfigName = "/k9Rt4XbvPq3NzLw";
constexpr const char* kCachesFolder = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData";
constexpr const char* kHomeFolder = "/home/tester";
constexpr const char* kSharedFolder = "/Users/Shared";
constexpr const char* kPrefsFolder = "/Library/Printers/VORNA/ZavadEduzero/Preferences";
constexpr const char* kLog = "/logs/Debug.log";

class DebugLogTest : public ::testing::Test {
protected:
    // root_ is declared before home_, so it already exists when HOME is derived from it.
    DebugLogTest() : home_("HOME", root_.path(kHomeFolder).string())
    {
        fs::create_directories(root_.path(kHomeFolder));
        fs::create_directories(root_.path("/logs"));
    }

    void writeConfig(const std::string& folder, const std::string& text) const
    {
        root_.writeFile(folder + kConfigName, text);
    }

    // The shortest configuration that sends messages to kLog; the folder /logs is made by the
    // constructor.
    void logToFile() const { writeConfig(kCachesFolder, "PUT_LOGFILE:1\nPUT_PATH:/logs\n"); }

    std::string log() const { return root_.readFile(kLog); }

    TempRoot root_;
    ScopedEnv home_;
};

TEST_F(DebugLogTest, ConfigurationIsLookedForOnEveryMessage)
{
    // The result is the length of the formatted text, here the 6 characters of "one 1" and its
    // newline, even though nothing is written without a configuration.
    EXPECT_EQ(DebugPrintf("one %d\n", 1), 6);
    EXPECT_EQ(log(), "");
    logToFile();
    EXPECT_EQ(DebugPrintf("two %s\n", "x"), 6);
    EXPECT_EQ(log(), "two x\n");
    fs::remove(root_.path(std::string(kCachesFolder) + kConfigName));
    EXPECT_EQ(DDebugLog("three\n"), 6);
    EXPECT_EQ(log(), "two x\n");
    EXPECT_EQ(DebugPrintfDummy("four\n"), 0);
}

TEST_F(DebugLogTest, ConfigurationLines)
{
    struct Case {
        const char* text;
        int16_t insertTime;
        int16_t putConsole;
        int16_t putLogFile;
        const char* putPath;
    };
    // Colons and tabs both separate, and several in a row count as one. A later line overrides an
    // earlier one, names are case-sensitive, and the last line needs no newline.
    for (const Case& c : {
             Case{"PUT_CONSOLE:1\n", 0, 1, 0, ""},
             Case{"PUT_CONSOLE\t1\n", 0, 1, 0, ""},
             Case{"#PUT_CONSOLE:1\n", 0, 0, 0, ""},
             Case{"PUT_CONSOLE\n", 0, 0, 0, ""},
             Case{"PUT_CONSOLE:1\nPUT_CONSOLE:0\n", 0, 0, 0, ""},
             Case{"PUT_CONSOLE:\t:1", 0, 1, 0, ""},
             Case{"INSERTTIME:2\nPUT_LOGFILE:1\nPUT_PATH:/x/y\n", 2, 0, 1, "/x/y"},
             Case{"UNKNOWN:1\n\nput_console:1\n", 0, 0, 0, ""},
         }) {
        writeConfig(kCachesFolder, c.text);
        DebugOutConfig config;
        // Filled with a pattern so that a field DebugOutInit() fails to set shows up as a wrong
        // value.
        std::memset(&config, 0x55, sizeof config);
        DebugOutInit(&config);
        EXPECT_EQ(config.insertTime, c.insertTime) << c.text;
        EXPECT_EQ(config.putConsole, c.putConsole) << c.text;
        EXPECT_EQ(config.putLogFile, c.putLogFile) << c.text;
        EXPECT_STREQ(config.putPath, c.putPath) << c.text;
    }
}

TEST_F(DebugLogTest, FoldersAreSearchedInOrder)
{
    // Listed from the last place searched to the first. Earlier files stay in place, so each new
    // one must win over all those written before it.
    const char* folders[] = {kPrefsFolder, kSharedFolder, kHomeFolder, kCachesFolder};
    for (const char* folder : folders) {
        writeConfig(folder, std::string("PUT_PATH:") + folder + "\n");
        DebugOutConfig config{};
        DebugOutInit(&config);
        EXPECT_STREQ(config.putPath, folder);
    }
}

TEST_F(DebugLogTest, WithoutPathTheLogLiesInTheRootFolder)
{
    writeConfig(kSharedFolder, "PUT_LOGFILE:1\n");
    DebugPrintf("at the root\n");
    EXPECT_EQ(root_.readFile("/Debug.log"), "at the root\n");
    struct stat info {};
    ASSERT_EQ(::stat(root_.path("/Debug.log").c_str(), &info), 0);
    // A usual umask of 022 would reduce a newly created file to 0644, so the log's mode has to be
    // set explicitly for other users to append.
    EXPECT_EQ(info.st_mode & 07777, 0666u);
}

TEST_F(DebugLogTest, TimeStampGoesInFront)
{
    writeConfig(kCachesFolder, "INSERTTIME:1\nPUT_LOGFILE:1\nPUT_PATH:/logs\n");
    DebugPrintf("stamped\n");
    // regex_match() must cover the whole log, for example "[Jan 05 12:34:56]:stamped" and its
    // newline.
    EXPECT_TRUE(std::regex_match(log(), std::regex(R"(\[[A-Z][a-z]{2} \d{2} \d{2}:\d{2}:\d{2}\]:stamped\n)"))) << log();
}

TEST_F(DebugLogTest, ConsoleOutputGoesToStandardError)
{
    writeConfig(kCachesFolder, "PUT_CONSOLE:1\n");
    testing::internal::CaptureStderr();
    DebugPrintf("to the console\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the console\n");
}

TEST_F(DebugLogTest, HexDumpOfTwentyBytes)
{
    logToFile();
    const unsigned char data[20] = {'0', '1', '2', '3', '4', '5', '6', '7', '8',  '9',
                                    ':', ';', '<', '=', '>', '?', 'A', 0,   0x7F, ' '};
    DebugHex("dump", 20, data);
    // Twenty bytes make one full row and a row of 4. That row is padded by 3 columns for each of
    // the 12 absent bytes plus the gap of 5, so the text column lines up. 0 and 0x7F print as
    // dots. The adr field shows the first data byte, 0x30.
    EXPECT_EQ(log(), "dump(size=20,adr=0x30)[1Byte]\n"
                     "ADDR  +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F        - ASCII -"
                     "\n0000: 30 31 32 33 34 35 36 37-38 39 3A 3B 3C 3D 3E 3F     0123456789:;<=>?"
                     "\n0010: 41 00 7F 20" +
                         std::string(12 * 3 + 5, ' ') + "A.. " + "\n");
}

TEST_F(DebugLogTest, HexDumpOfNothingHasNoRowsAndReadsNoByte)
{
    logToFile();
    // This byte would appear in the adr field if it were read; with size 0 the field must show 0.
    const unsigned char none[1] = {0x99};
    DebugHex(nullptr, 0, none);
    EXPECT_EQ(log(), "(size=0,adr=0)[1Byte]\n"
                     "ADDR  +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F        - ASCII -");
}

TEST_F(DebugLogTest, OneLinePrints)
{
    logToFile();
    // The lowest byte is printed first, so the value built as "Ezaw" appears as "wazE".
    DebugSignature(nullptr, 'E' << 24 | 'z' << 16 | 'a' << 8 | 'w');
    // The first byte is the length. The literal is split because a hex escape would otherwise take
    // in the letters "abc" as further digits.
    DebugPString(nullptr, reinterpret_cast<const unsigned char*>("\x03"
                                                                 "abc"));
    DebugCGPoint(nullptr, 1, 2.5);
    DebugCGSize("size", 3, 4);
    DebugCGRect(nullptr, KernovaCGRect{1, 2, 3, 4});
    // The fields are top, left, bottom and right, so the width is 220 - 20 = 200 and the height
    // 110 - 10 = 100.
    DebugRect(nullptr, KernovaQDRect{10, 20, 110, 220});
    DebugCTM(nullptr, KernovaCGAffineTransform{1, 0, 0, 1, 5, 6});
    // The byte 0xFF is not valid text and is printed as a question mark; the rest of the message
    // is kept.
    DebugCFString("%s and \xFF", "text");
    EXPECT_EQ(log(), "Signature = [wazE]\n"
                     "NoTitle = [abc]\n"
                     "CGPoint = (x = 1.000000 y = 2.500000)\n"
                     "size = (width = 3.000000 height = 4.000000)\n"
                     "CGRect = (x = 1.000000 y = 2.000000 width = 3.000000 height = 4.000000)\n"
                     "Rect = (top = 10 left = 20 right = 220 bottom = 110 : W = 200 H = 100)\n"
                     "CTM = (a = 1.000000 b = 0.000000 c = 0.000000 d = 1.000000 tx = 5.000000 ty = 6.000000)\n"
                     "text and ?\n");
}

TEST_F(DebugLogTest, LongLabelsAreCut)
{
    logToFile();
    DebugCGPoint(std::string(100, 'L').c_str(), 0, 0);
    // Of the 100 letters 87 remain, and the values behind the label are still printed in full.
    EXPECT_EQ(log(), std::string(87, 'L') + " = (x = 0.000000 y = 0.000000)\n");
}

TEST_F(DebugLogTest, TaggedMessagesUseTheCallersConfigAndPrintTheTagAsText)
{
    DebugOutConfig config{};
    config.putLogFile = 1;
    std::strcpy(config.putPath, "/logs");
    // The tag contains format directives on purpose: used as a format, %s and %n would access
    // arguments that do not belong to them. The 14 counts the brackets, the colon and the added
    // newline.
    EXPECT_EQ(DebugOutWithTag(&config, "100%s%n", "n=%d", 3), 14);
    EXPECT_EQ(log(), "[100%s%n]:n=3\n");
    // Without a configuration nothing is printed and the result is 0.
    EXPECT_EQ(DebugOutWithTag(nullptr, "tag", "x"), 0);
}

TEST_F(DebugLogTest, LinkAtTheLogNameIsNotFollowed)
{
    logToFile();
    root_.writeFile("/victim", "keep");
    // The link takes the log's place before the first message, so an open that followed it would
    // write into /victim.
    fs::create_symlink(root_.path("/victim"), root_.path(kLog));
    DebugPrintf("must not land\n");
    EXPECT_EQ(root_.readFile("/victim"), "keep");
}

TEST_F(DebugLogTest, NumberedNamesTakeTheFirstFreeOne)
{
    const std::string base = root_.path("/captures/file").string();
    // Numbers 1 and 2 are taken, so the search must end at 3. The file without a number need not
    // exist.
    root_.writeFile("/captures/file-0001", "");
    root_.writeFile("/captures/file-0002", "");
    char name[512];
    EXPECT_EQ(getFileNamePlusCount(base.c_str(), name), 1);
    EXPECT_EQ(std::string(name), base + "-0003");
}

TEST_F(DebugLogTest, CaptureWithModeWTakesTheNextNumber)
{
    const std::string capture = std::string(kPrefsFolder) + "/Debug.data";
    root_.writeFile(capture + "-0001", "old");
    const char data[] = "abcdef";
    // Like fwrite(), it returns the number of items, 3, and not the 6 bytes written.
    EXPECT_EQ(DebugPutData(data, 2, 3, "w"), 3u);
    EXPECT_EQ(root_.readFile(capture + "-0002"), "abcdef");
    EXPECT_EQ(root_.readFile(capture + "-0001"), "old");
    struct stat info {};
    ASSERT_EQ(::stat(root_.path(capture + "-0002").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);

    // Mode "a" uses the name without a number and adds to it, so the two calls together leave
    // "abcd".
    EXPECT_EQ(DebugPutData(data, 1, 2, "a"), 2u);
    EXPECT_EQ(DebugPutData(data + 2, 1, 2, "a"), 2u);
    EXPECT_EQ(root_.readFile(capture), "abcd");
    // A mode other than the known ones is refused with a count of 0.
    EXPECT_EQ(DebugPutData(data, 1, 2, "q"), 0u);
}

}  // namespace
