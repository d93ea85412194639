// Switching off the utility's work mode.

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/marbex.h"
#include "platform/cf/plist.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPreferences = "/Library/Preferences/Vorna/com.vorna.Marbex.plist";

TEST(MarbexStop, WithoutTheFileNothingIsCreated)
{
    // The root has to exist before marbexStop runs, so that the absolute preference path leads
    // into the temporary folder.
    test_support::TempRoot root;
    EXPECT_EQ(marbexStop(), 0);
    EXPECT_FALSE(fs::exists(root.path(kPreferences)));
}

TEST(MarbexStop, ReplacesTheFileWithExactlyTheTwoKeys)
{
    test_support::TempRoot root;
    platform::cf::Value before;
    before.set("WorkMode", true);
    before.set("InstallState", false);
    // The whole value is compared below, so this extra key makes the test fail if the old contents
    // are merged instead of replaced.
    before.set("LastServer", "10.0.0.5");
    root.writeFile(kPreferences, platform::cf::writeXmlPlist(before));

    EXPECT_EQ(marbexStop(), 1);
    const platform::cf::ReadResult after = platform::cf::readPlistFile(root.path(kPreferences).string());
    ASSERT_TRUE(after.ok());
    platform::cf::Value expected;
    expected.set("WorkMode", false);
    expected.set("InstallState", true);
    EXPECT_EQ(after.value, expected);
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // file begins as XML text and is not a binary property list.
    EXPECT_EQ(root.readFile(kPreferences).rfind("<?xml", 0), 0u);
}

TEST(MarbexStop, ReadOnlyFileIsLeftAlone)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "every file is writable for root";
    }
    test_support::TempRoot root;
    root.writeFile(kPreferences, "unchanged");
    // With only the owner's read permission left, the result is the same 0 as for a missing file.
    fs::permissions(root.path(kPreferences), fs::perms::owner_read);
    EXPECT_EQ(marbexStop(), 0);
    EXPECT_EQ(root.readFile(kPreferences), "unchanged");
}

TEST(MarbexStop, FailedWriteIsReported)
{
    test_support::TempRoot root;
    // A folder in the file's place can be written to but not replaced.
    fs::create_directories(root.path(kPreferences) / "inside");
    // This failure has a code of its own, distinct from the 0 of a file that is absent or not
    // writable.
    EXPECT_EQ(marbexStop(), -4);
    EXPECT_TRUE(fs::is_directory(root.path(kPreferences) / "inside"));
}

}  // namespace
