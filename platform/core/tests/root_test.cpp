/*
 * Checks how absolute paths are placed under a root taken from the environment, and how the OS
 * version is read from a property list below that root. The root is state shared by the whole
 * process, so a test sets it through a scoped object before it asks for a path or version. Those
 * objects nest, and the outer root applies again once the inner one is gone.
 */
#include "platform/core/root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using platform::core::osVersionString;
using platform::core::path;
using platform::core::root;
using test_support::ScopedEnv;
using test_support::TempRoot;

constexpr const char* kSystemVersion = "/System/Library/CoreServices/SystemVersion.plist";

TEST(Root, ComesFromTheEnvironmentWithoutTrailingSlashes)
{
    struct Case {
        const char* env;
        const char* root;
    };
    // A root of "/" shrinks to the empty string, so joining gives "/Library/Printers" and not a
    // doubled slash.
    for (const Case& c : {Case{"/srv/r", "/srv/r"}, Case{"/srv/r//", "/srv/r"}, Case{"/", ""}}) {
        ScopedEnv env("VORNA_ROOT", c.env);
        EXPECT_EQ(root(), c.root) << c.env;
        EXPECT_EQ(path("/Library/Printers"), std::string(c.root) + "/Library/Printers") << c.env;
    }
}

TEST(Root, FallsBackToTheBuildDefault)
{
    // The default gets the same trimming as a root from the environment, so the build may define
    // it with trailing slashes.
    std::string expected = VORNA_DEFAULT_ROOT;
    while (!expected.empty() && expected.back() == '/') {
        expected.pop_back();
    }
    // No value and an empty value both lead to the default.
    for (const std::optional<std::string>& value : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        ScopedEnv env("VORNA_ROOT", value);
        EXPECT_EQ(root(), expected);
    }
}

TEST(Root, RelativePathsStayAsTheyAre)
{
    ScopedEnv env("VORNA_ROOT", "/srv/r");
    // The root is put in front only of paths that start with a slash.
    EXPECT_EQ(path("Library/x"), "Library/x");
    EXPECT_EQ(path(""), "");
}

TEST(Root, TwoTempRootsNeverShareAPath)
{
    constexpr const char* kFile = "/tmp/VORNALaser/job";
    TempRoot outer;
    const std::string inOuter = path(kFile);
    EXPECT_EQ(inOuter, outer.path(kFile).string());
    {
        TempRoot inner;
        EXPECT_NE(inner.dir(), outer.dir());
        EXPECT_EQ(path(kFile), inner.path(kFile).string());
        EXPECT_NE(path(kFile), inOuter);
        inner.writeFile(kFile, "inner");
    }
    // The inner root has ended, so the same name resolves under the outer one again, where the
    // file written inside does not exist.
    EXPECT_EQ(path(kFile), inOuter);
    EXPECT_FALSE(std::filesystem::exists(inOuter));
}

TEST(OsVersion, StagedRootReportsTheServedVersion)
{
    // The expected version comes from the staged tree, so without that variable the test is
    // skipped, not failed.
    if (std::getenv("VORNA_STAGE_DIR") == nullptr) {
        GTEST_SKIP() << "run through ctest for the staged tree";
    }
    TempRoot r;
    EXPECT_EQ(osVersionString(), "10.15.7");
}

TEST(OsVersion, FollowsTheRootsSystemVersionFile)
{
    TempRoot r;
    r.setOSVersion("10.6.8");
    EXPECT_EQ(osVersionString(), "10.6.8");
    // The second write under the same root must show at once, so the version cannot be cached per
    // root.
    r.setOSVersion("11.2");
    EXPECT_EQ(osVersionString(), "11.2");
}

TEST(OsVersion, MissingOrBrokenFileGivesNothing)
{
    TempRoot r;
    std::filesystem::remove(r.path(kSystemVersion));
    EXPECT_EQ(osVersionString(), std::nullopt);

    r.writeFile(kSystemVersion, "not a property list");
    EXPECT_EQ(osVersionString(), std::nullopt);

    // This list parses, but its version is an integer where a string is required.
    r.writeFile(kSystemVersion, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>ProductVersion</key><integer>10</integer></dict></plist>\n");
    EXPECT_EQ(osVersionString(), std::nullopt);
}

}  // namespace
