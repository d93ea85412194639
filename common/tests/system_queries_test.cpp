// Tests of the system queries and the OS version codes.

#include "common/system_queries.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/os_version.h"
#include "platform/core/wall_time.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using test_support::ScopedEnv;
using test_support::TempRoot;

// Joined to the temporary root with root_.path(), so the tests change a copy under that root, not
// the file of the machine they run on.
constexpr const char* kVersionFile = "/System/Library/CoreServices/SystemVersion.plist";

// The body becomes the content of the top-level dictionary, so each caller supplies whole key and
// value pairs.
std::string plistWith(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// getOSVersion keeps its first successful answer for the whole process. Resetting it before and
// after each test keeps a version read under one temporary root from answering in another test.
class OSVersionTest : public ::testing::Test {
protected:
    void SetUp() override { kernova::resetOSVersionCache(); }
    void TearDown() override { kernova::resetOSVersionCache(); }

    TempRoot root_;
};

TEST(PathText, SplitsAtTheLastSeparator)
{
    char out[64];
    EXPECT_EQ(dirName("/a/b/c.txt", out), 0);
    EXPECT_STREQ(out, "/a/b");
    EXPECT_EQ(dirName("plain", out), -1);
    EXPECT_EQ(baseName("/a/b/c.txt", out), 0);
    EXPECT_STREQ(out, "c.txt");
    EXPECT_EQ(baseName("plain", out), -1);
    // The output pointer may be null: the result code alone then tells whether there is a
    // separator.
    EXPECT_EQ(baseName("/a/b", nullptr), 0);
    // Only the part after the last dot counts, so "c.tar.gz" gives "gz" and not "tar.gz".
    EXPECT_EQ(getPathExtension("/a/b/c.tar.gz", out), 0);
    EXPECT_STREQ(out, "gz");
    EXPECT_EQ(getPathExtension("/a/b/c", nullptr), -1);
}

TEST(SystemQueries, HomeComesFromTheEnvironment)
{
    {
        const ScopedEnv home("HOME", "/some/home");
        ASSERT_NE(getHomeDirectory(), nullptr);
        EXPECT_STREQ(getHomeDirectory(), "/some/home");
    }
    // With no value the variable is absent for the rest of the scope, and the query answers null
    // and not an empty string.
    const ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(getHomeDirectory(), nullptr);
}

TEST(SystemQueries, NamesAreCopiedWhenTheyFit)
{
    char buffer[64];
    EXPECT_EQ(getOSHostName(buffer, 0), -50);
    // 65536 is 0x10000, whose low 16 bits are 0, so this fails exactly like the size 0 above.
    EXPECT_EQ(getOSHostName(buffer, 65536), -50);  // taken as a 16-bit size
    EXPECT_EQ(getOSHostName(buffer, sizeof buffer), 0);
    EXPECT_GT(std::strlen(buffer), 0u);

    const ScopedEnv user("VORNA_CONSOLE_USER", "consoleuser");
    EXPECT_EQ(getOSUserName(buffer, -1), -50);
    EXPECT_EQ(getOSUserName(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "consoleuser");
    // The fill proves that the empty string below is written by the call. "consoleuser" needs 12
    // bytes with its terminator, so a size of 5 can't hold it, yet the call still returns 0. A
    // caller can't tell a name that didn't fit from the result code.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(getOSUserName(buffer, 5), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(SystemQueries, FixedAnswers)
{
    EXPECT_EQ(getCPUType(), -1);
    EXPECT_EQ(getRAMSize(), -1);
    EXPECT_EQ(isBigEndian(), __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0);
    long stored = 0;
    const long now = getGMTTimer(&stored);
    // The time is both returned and stored through the pointer, from one reading, so the two can
    // be compared exactly.
    EXPECT_EQ(now, stored);
    LocalDateTime local{};
    getLocalDateTime(&local);
    EXPECT_GE(local.year, 2000);
    EXPECT_GE(local.month, 1);
    EXPECT_LE(local.month, 12);
}

TEST(SystemQueries, LocalDateTimeFollowsThePinnedWallTime)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("a pinned wall time");
    const ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, "1700000000");  // 2023-11-14 22:13:20 UTC
    LocalDateTime local{};
    getLocalDateTime(&local);
    // These are the UTC fields of the pinned second, so the test passes only when local time is
    // taken without a zone offset.
    EXPECT_EQ(local.year, 2023);
    EXPECT_EQ(local.month, 11);
    EXPECT_EQ(local.day, 14);
    EXPECT_EQ(local.hour, 22);
    EXPECT_EQ(local.minute, 13);
    EXPECT_EQ(local.second, 20);
}

TEST(SystemQueries, MacRomanTextBecomesCountedUTF16)
{
    // Unit 0 holds the count and the text starts at unit 1, so 256 units have room for 255
    // characters at most.
    uint16_t units[256] = {};
    EXPECT_EQ(strCToUnicode("A\x8E", units), 0);  // 0x8E is e acute
    EXPECT_EQ(units[0], 2);
    EXPECT_EQ(units[1], 0x0041);
    EXPECT_EQ(units[2], 0x00E9);
    EXPECT_EQ(strCToUnicode(std::string(255, 'a').c_str(), units), 0);
    EXPECT_EQ(units[0], 255);
    // One character more than the array can hold is refused with -2; the text is not cut to fit.
    EXPECT_EQ(strCToUnicode(std::string(256, 'a').c_str(), units), -2);
    EXPECT_EQ(strCToUnicode(nullptr, units), -1);
}

// Each part of the version fills two hex digits that read like its decimal form: 10.10.5 becomes
// 0x10, 0x10, 0x05, so 0x101005. The returned code has the last two digits cleared (0x101000),
// while the full code goes out through the pointer. A missing third part counts as 0.
TEST_F(OSVersionTest, CodesLeaveTheFixDigitsOutOfTheResult)
{
    struct Case {
        const char* version;
        uint32_t result;
        uint32_t full;
    };
    for (const Case& c : {Case{"10.6.8", 0x100600, 0x100608}, Case{"10.10.5", 0x101000, 0x101005},
                          Case{"10.7", 0x100700, 0x100700}, Case{"10.15.7", 0x101500, 0x101507}}) {
        // Without this reset the second and later cases would still get the code of 10.6.8.
        kernova::resetOSVersionCache();
        root_.setOSVersion(c.version);
        uint32_t full = 0;
        EXPECT_EQ(getOSVersion(&full), c.result) << c.version;
        EXPECT_EQ(full, c.full) << c.version;
    }
}

TEST_F(OSVersionTest, ReadOncePerProcess)
{
    root_.setOSVersion("10.6.8");
    EXPECT_EQ(getOSVersion(nullptr), 0x100600u);
    // The file now says 10.10, but the earlier answer stands because nothing reset the cache in
    // between.
    root_.setOSVersion("10.10");
    EXPECT_EQ(getOSVersion(nullptr), 0x100600u);
}

TEST_F(OSVersionTest, MissingFileFailsAndIsReadAgainLater)
{
    std::filesystem::remove(root_.path(kVersionFile));
    // A marker value: after the failure it must be unchanged, which shows that the output is
    // written only on success. The failure isn't cached either, so the next call finds the new
    // file without a reset.
    uint32_t full = 0xABCD;
    EXPECT_EQ(getOSVersion(&full), 0xFFFFFFFFu);
    EXPECT_EQ(full, 0xABCDu);
    root_.setOSVersion("10.5.8");
    EXPECT_EQ(getOSVersion(&full), 0x100500u);
    EXPECT_EQ(full, 0x100508u);
}

// The reader is called directly here and goes to the file each time, so new contents show up
// without a cache reset.
TEST_F(OSVersionTest, ReaderResultCodes)
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t fix = 0;
    root_.setOSVersion("10.6.8");
    EXPECT_EQ(getOSVersionInSystemVersionPlist(&major, &minor, &fix), 0);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 6);
    EXPECT_EQ(fix, 8);
    root_.setOSVersion("10.7");
    EXPECT_EQ(getOSVersionInSystemVersionPlist(&major, nullptr, &fix), 0);
    // The earlier call left 8 in fix, so the 0 shows that a missing third part is written out and
    // not skipped.
    EXPECT_EQ(fix, 0);
    // The minor output may be null, as in the call before, but the major one is required.
    EXPECT_EQ(getOSVersionInSystemVersionPlist(nullptr, &minor, &fix), -50);

    struct Case {
        std::string contents;
        int32_t result;
    };
    // A version without a dot gives the same -6 as a missing key, a value that is no string gives
    // -5, and contents that can't be parsed give -3. A missing file, checked after the loop, also
    // gives -3.
    for (const Case& c :
         {Case{plistWith("<key>ProductVersion</key><string>10</string>\n"), -6},
          Case{plistWith("<key>ProductName</key><string>Mac OS X</string>\n"), -6},
          Case{plistWith("<key>ProductVersion</key><integer>10</integer>\n"), -5}, Case{"not a property list", -3}}) {
        root_.writeFile(kVersionFile, c.contents);
        EXPECT_EQ(getOSVersionInSystemVersionPlist(&major, &minor, &fix), c.result) << c.contents;
    }
    std::filesystem::remove(root_.path(kVersionFile));
    EXPECT_EQ(getOSVersionInSystemVersionPlist(&major, &minor, &fix), -3);
}

}  // namespace
