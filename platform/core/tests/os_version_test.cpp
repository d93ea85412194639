// The OS-version cut-offs against versions written into the test root.

#include "platform/core/os_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/temp_root.h"

namespace {

using platform::core::kOsCachesFolder;
using platform::core::kOsCommandFilters;
using platform::core::kOsQueueTypeFromScheduler;
using platform::core::osAtLeast;
using platform::core::OsVersion;
using test_support::TempRoot;

constexpr const char* kSystemVersion = "/System/Library/CoreServices/SystemVersion.plist";

// Each version is written into the root and then asked about through both overloads, the named
// cut-off and the plain pair of numbers, which have to agree.
TEST(OsAtLeast, AnswersEachCutOffForVersionsAroundIt)
{
    struct Case {
        const char* version;
        bool queueTypes;      // 10.5
        bool commandFilters;  // 10.6
        bool cachesFolder;    // 10.7
    };
    // The numbers compare as integers, not as text: 10.10 passes the 10.7 cut-off because 10 is
    // above 7, though as a string it would sort before it. A third part such as the 8 in 10.5.8
    // changes no answer.
    const Case cases[] = {
        {"9.9", false, false, false},   {"10.4.11", false, false, false}, {"10.5", true, false, false},
        {"10.5.0", true, false, false}, {"10.5.8", true, false, false},   {"10.6", true, true, false},
        {"10.6.8", true, true, false},  {"10.7", true, true, true},       {"10.7.5", true, true, true},
        {"10.10", true, true, true},    {"10.15.7", true, true, true},    {"11.0", true, true, true},
        {"11.2.3", true, true, true},
    };
    TempRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // One root is rewritten for all rows, so an answer kept from an earlier row would fail
        // here.
        root.setOSVersion(c.version);
        EXPECT_EQ(osAtLeast(kOsQueueTypeFromScheduler), c.queueTypes);
        EXPECT_EQ(osAtLeast(kOsCommandFilters), c.commandFilters);
        EXPECT_EQ(osAtLeast(kOsCachesFolder), c.cachesFolder);
        EXPECT_EQ(osAtLeast(10, 5), c.queueTypes);
        EXPECT_EQ(osAtLeast(10, 6), c.commandFilters);
        EXPECT_EQ(osAtLeast(10, 7), c.cachesFolder);
    }
}

TEST(OsAtLeast, ComparesTheMajorNumberFirst)
{
    TempRoot root;
    root.setOSVersion("11.0");
    // The minor number counts only when the majors are equal, so 11.0 is past 10.99.
    EXPECT_TRUE(osAtLeast(10, 99));
    EXPECT_TRUE(osAtLeast(11, 0));
    EXPECT_FALSE(osAtLeast(11, 1));
    EXPECT_FALSE(osAtLeast(12, 0));
}

// When no version can be read, each cut-off counts as reached, so the newer behaviour applies.
TEST(OsAtLeast, UnreadableVersionCountsAsTheNewest)
{
    const OsVersion cutOffs[] = {kOsQueueTypeFromScheduler, kOsCommandFilters, kOsCachesFolder};
    TempRoot root;
    struct Case {
        const char* what;
        const char* contents;  // null: no file at all
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"not a property list", "not a property list"},
        {"no version string", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>ProductVersion</key><integer>10</integer></dict></plist>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file first keeps the null case from seeing an earlier row's file; removing
        // a missing file is no error.
        std::filesystem::remove(root.path(kSystemVersion));
        if (c.contents != nullptr) {
            root.writeFile(kSystemVersion, c.contents);
        }
        for (const OsVersion& cutOff : cutOffs) {
            EXPECT_TRUE(osAtLeast(cutOff));
        }
    }
    SCOPED_TRACE("no dot");
    // Read as 10.0 this would fall short of 10.7 and answer false, so the true below shows that a
    // version without a dot counts as unreadable.
    root.setOSVersion("10");
    EXPECT_TRUE(osAtLeast(kOsCachesFolder));
}

}  // namespace
