// The stricter status-file policy of the printer-access libraries.

#include "cmdaccess/status_files_cmd.h"

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/os_version.h"
#include "platform/core/clock.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Checks where printer status records are kept, and what a read answers when none is kept. From OS
// 10.6 on, adding a record succeeds without leaving a file, and reading yields a blank record
// whose printer ID comes from the CUPS helpers; before that, records go to files under the old
// temporary folder and come back unchanged. The fixture supplies a temporary root, a fake helper
// library and a simulated clock, and resets the cached OS version whenever the root's version
// changes.
constexpr const char* kCaches = "/Library/Caches/Vorna/RKPrinter";
constexpr const char* kOldTmp = "/tmp/VORNALaser";

class CmdStatusFilesTest : public ::testing::Test {
protected:
    CmdStatusFilesTest()
    {
        // The OS version is cached beyond a single test, so a value from an earlier root must be
        // dropped before the first call.
        kernova::resetOSVersionCache();
        const fs::path framework =
            root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cupsora.framework");
        fs::remove_all(framework);
        fs::create_directories(framework);
        fs::copy_file(CMDAXA_FAKE_CUPSORA, framework / "Cupsora");
    }
    ~CmdStatusFilesTest() override { kernova::resetOSVersionCache(); }

    // Both steps are needed: without the reset, a version already cached would go on deciding the
    // policy.
    void setOSVersion(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    static _ZRKStatus sample()
    {
        _ZRKStatus record{};
        record.statusCode = 3050;
        record.printerID = 179;
        std::strcpy(record.printerName, "ZE C7900");
        return record;
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_;
    // Declared after clock_, so it is destroyed first and the guard never outlives the clock it
    // refers to.
    platform::core::ScopedClock clockGuard_{clock_};
};

TEST_F(CmdStatusFilesTest, FromOS106NoQueueKeepsAFile)
{
    // The fake helpers know "Shared" (printer ID 0x0123) as remote and
    // nothing of "Local"; neither gets a file.
    const _ZRKStatus record = sample();
    for (const char* queue : {"Local", "Shared"}) {
        EXPECT_EQ(addZRKStatusDF(&record, queue, 4), 0) << queue;
    }
    EXPECT_FALSE(fs::exists(root_.path(kCaches) / "Local_0004_VP4ZRK"));
    EXPECT_FALSE(fs::exists(root_.path(kCaches) / "Shared_0004_VP4ZRK"));

    ASSERT_EQ(addZRKStatusDFV4(&record, "Local", 4), 0);
    // Starts out filled, so the comparison shows that the read overwrote the whole record: zeros
    // except for printer ID -1 and status code 1000.
    _ZRKStatus blank = sample();
    EXPECT_EQ(readZRKStatusFromDF(&blank, "Local", 4), 0);
    _ZRKStatus expected{};
    expected.printerID = -1;
    expected.statusCode = 1000;
    EXPECT_EQ(std::memcmp(&blank, &expected, sizeof blank), 0);

    EXPECT_EQ(readZRKStatusFromDF(&blank, "Shared", 4), 0);
    expected.printerID = 0x0123;
    EXPECT_EQ(std::memcmp(&blank, &expected, sizeof blank), 0);

    // Without the CUPS helpers the identifier stays -1 and the load error shows.
    fs::remove_all(root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cupsora.framework"));
    // The read reports the load error and still blanks the record, resetting the ID 0x0123 found a
    // moment ago.
    EXPECT_EQ(readZRKStatusFromDF(&blank, "Shared", 4), -4960);
    expected.printerID = -1;
    EXPECT_EQ(std::memcmp(&blank, &expected, sizeof blank), 0);

    // Refused arguments leave the record alone, unlike the failed helper load above.
    _ZRKStatus untouched = sample();
    EXPECT_EQ(readZRKStatusFromDF(&untouched, "", 4), -1);
    EXPECT_EQ(readZRKStatusFromDF(nullptr, "Local", 4), -1);
    EXPECT_EQ(untouched.statusCode, 3050);
}

TEST_F(CmdStatusFilesTest, UnreadableOSVersionCountsAsNew)
{
    fs::remove(root_.path("/System/Library/CoreServices/SystemVersion.plist"));
    kernova::resetOSVersionCache();
    const _ZRKStatus record = sample();
    EXPECT_EQ(addZRKStatusDF(&record, "Local", 1), 0);
    EXPECT_FALSE(fs::exists(root_.path(kOldTmp) / "Local_0001_VP4ZRK"));
    EXPECT_FALSE(fs::exists(root_.path(kCaches) / "Local_0001_VP4ZRK"));
    _ZRKStatus blank = sample();
    readZRKStatusFromDF(&blank, "Local", 1);
    EXPECT_EQ(blank.statusCode, 1000);
}

TEST_F(CmdStatusFilesTest, BeforeOS106EveryQueueKeepsItsFile)
{
    setOSVersion("10.5.8");
    const _ZRKStatus record = sample();
    EXPECT_EQ(addZRKStatusDF(&record, "Shared", 13), 0);
    // The number in the file name is decimal, padded to four digits: 13 becomes 0013.
    EXPECT_TRUE(fs::exists(root_.path(kOldTmp) / "Shared_0013_VP4ZRK"));
    _ZRKStatus back{};
    EXPECT_EQ(readZRKStatusFromDF(&back, "Shared", 13), 0);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
    // On this road a missing file is an error; no blank record stands in for it.
    EXPECT_EQ(readZRKStatusFromDF(&back, "Missing", 13), -1);
    EXPECT_EQ(addZRKStatusDF(&record, "", 13), -1);
    EXPECT_EQ(addZRKStatusDF(&record, "a/b", 13), -1);
}

TEST_F(CmdStatusFilesTest, CheckIsAlwaysZero)
{
    EXPECT_EQ(checkZRKStatusFile(), 0);
}

}  // namespace
