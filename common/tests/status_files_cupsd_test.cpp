// The remote-queue policy of the status files against a real scheduler.

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/os_version.h"
#include "common/status_files.h"
#include "platform/core/clock.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaches = "/Library/Caches/Vorna/RKPrinter";

TEST(StatusFilesWithScheduler, LocalQueueKeepsItsFileUnknownQueueIsLogged)
{
    test_support::Cupsd cupsd;
    // Without a working scheduler there is no real queue to ask, so the macro decides between
    // skipping and failing.
    if (!cupsd.running()) {
        VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd.error());
    }
    ASSERT_TRUE(cupsd.addQueue("Office")) << cupsd.error();

    test_support::TempRoot root;
    // The OS version is cached for the whole process. It is reset here so that this root's version
    // is read, and again at the end for later tests.
    kernova::resetOSVersionCache();
    platform::core::SimulatedClock clock;
    const platform::core::ScopedClock clockGuard(clock);
    // This file switches logging on and names the log folder, which the test creates itself.
    root.writeFile("/Users/Shared/k9Rt4XbvPq3NzLw", "PUT_LOGFILE:1\nPUT_PATH:/logs\n");
    fs::create_directories(root.path("/logs"));

    _ZRKStatus record{};
    record.statusCode = 1234;
    record.printerID = 0x57;
    EXPECT_EQ(addZRKStatusDF(&record, "Office", 4), 0);
    EXPECT_TRUE(fs::exists(root.path(kCaches) / "Office_0004_VP4ZRK"));
    _ZRKStatus back{};
    EXPECT_EQ(readZRKStatusFromDF(&back, "Office", 4), 0);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
    // The scheduler knows Office, so both calls leave the log empty.
    EXPECT_EQ(root.readFile("/logs/Debug.log"), "");

    // An unknown queue is treated as local: its file is written and one line goes to the log.
    EXPECT_EQ(addZRKStatusDF(&record, "NoSuchQueue", 4), 0);
    EXPECT_TRUE(fs::exists(root.path(kCaches) / "NoSuchQueue_0004_VP4ZRK"));
    EXPECT_EQ(root.readFile("/logs/Debug.log"), "pmPrinter NULL\n");
    kernova::resetOSVersionCache();
}

}  // namespace
