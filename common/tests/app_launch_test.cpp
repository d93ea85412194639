// The launcher and the launch-record receivers, played by stand-in
// programs that report what reaches them.

#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "platform/events/launch.h"
#include "stub_watcher.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;

// Absolute paths as the launch code names them. The tests pass them through root_.path(), which
// places them inside the temporary root.
constexpr const char* kLauncher = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app";
constexpr const char* kMonitor = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app";
constexpr const char* kStatusSheet =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/StatusSheet/Status181.app";

constexpr ev::FourCharCode kLauncherSignature = ev::fourCharCode("Lnzr");
constexpr ev::FourCharCode kMonitorSignature = ev::fourCharCode("Ezaw");
constexpr ev::FourCharCode kSheetSignature = ev::fourCharCode("Esta");

class AppLaunchTest : public ::testing::Test {
protected:
    ~AppLaunchTest() override
    {
        // Ends stand-ins that a failed test left running.
        for (const ev::FourCharCode signature : {kLauncherSignature, kMonitorSignature, kSheetSignature}) {
            ev::sendEvent(signature, ev::quitApplicationEvent());
        }
    }

    static std::string eventLine(const void* record, size_t size)
    {
        return "event 6170706C 4949444D " + std::to_string(size) + " " + events_test::hex(record, size);
    }

    // Lines are read in order, so a test must have taken all earlier lines before calling this. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void quit(ev::FourCharCode signature)
    {
        ASSERT_EQ(ev::sendEvent(signature, ev::quitApplicationEvent()), 0);
        EXPECT_EQ(watcher_.nextLine(), "quit");
        EXPECT_EQ(watcher_.nextLine(), "closed");
    }

    static _LaunchParam monitorRecord()
    {
        // Zeroed first, because the tests compare every byte, including those behind the names'
        // terminators.
        _LaunchParam record{};
        record.Mode = 0;
        record.ID = 181;
        std::strcpy(reinterpret_cast<char*>(record.PrinterName), "Office");
        std::strcpy(reinterpret_cast<char*>(record.PrinterNameIOType), "Office Laser");
        std::strcpy(reinterpret_cast<char*>(record.EntityName), "laser.local");
        record.PIOXType = 3;
        record.Signature = kernova::launch::kStatusMonitorSignature;
        return record;
    }

    test_support::TempRoot root_;
    // Must stay below root_: members are initialized in order of declaration, and this one needs
    // root_.dir().
    events_test::StubWatcher watcher_{root_.dir()};
};

TEST_F(AppLaunchTest, LaunchLanzerStartsTheLauncherOnce)
{
    // The stand-in takes the staged launcher's place.
    fs::remove_all(root_.path(kLauncher));
    EXPECT_EQ(LaunchLanzer(), ev::kApplicationNotFound);

    events_test::installStubApp(root_.path(kLauncher), "Lanzer", "Lnzr");
    ASSERT_EQ(LaunchLanzer(), 0);
    // value_or("") turns a missing line into a failed expectation instead of a crash.
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));
    // Already running: brought forward, not started again.
    ASSERT_EQ(LaunchLanzer(), 0);
    EXPECT_EQ(watcher_.nextLine(), "activated");
    quit(kLauncherSignature);
}

TEST_F(AppLaunchTest, LaunchApplsStartsTheMonitorOrDeliversToTheRunningOne)
{
    const fs::path monitor = root_.path(kMonitor);
    events_test::installStubApp(monitor, "Statora3", "Ezaw");

    // The record in event order, with the event record's last 8 bytes zero.
    const _LaunchParam record = monitorRecord();
    // The memcpy fills only the part shared with _LaunchParam, so the extra tail stays zero.
    _LaunchParam2 expected{};
    std::memcpy(&expected, &record, sizeof record);
    LaunchParam2Swap(&expected);

    ASSERT_EQ(launchAppls(&record, monitor.c_str()), 0);
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));
    EXPECT_EQ(watcher_.nextLine(), eventLine(&expected, sizeof expected));

    _LaunchParam2 second{};
    std::memcpy(&second, &record, sizeof record);
    second.ID = 183;
    // Seven letters and the terminator fill the 8 bytes. The expected record keeps zeros there, so
    // these bytes must not reach the monitor.
    std::memcpy(second.dummy, "garbage", 8);
    // The expected record is already swapped, so the new ID has to be stored swapped too: 183 is
    // 0xB7 and becomes 0xB7000000.
    expected.ID = static_cast<int32_t>(__builtin_bswap32(183));
    ASSERT_EQ(launchAppls(&second, monitor.c_str()), 0);
    // No "started" line comes before this one, which shows that the running monitor received the
    // record.
    EXPECT_EQ(watcher_.nextLine(), eventLine(&expected, sizeof expected));
    quit(kMonitorSignature);

    EXPECT_EQ(launchAppls(nullptr, monitor.c_str()), -50);
    EXPECT_EQ(launchAppls(&record, root_.path("/none.app").c_str()), ev::kApplicationNotFound);
}

TEST_F(AppLaunchTest, LaunchApplsForParam3HandsOverTheWholeRecord)
{
    const fs::path sheet = root_.path(kStatusSheet);
    events_test::installStubApp(sheet, "Status181", "Esta");
    _LaunchParam3 record{};
    record.ID = 181;
    std::strcpy(reinterpret_cast<char*>(record.PrinterQueueName), "Office");
    std::strcpy(reinterpret_cast<char*>(record.StatusInfo), "sheet");
    record.Signature = kernova::launch::kStatusSheetSignature;
    // Only the copy is swapped. The caller's record goes in with native byte order.
    _LaunchParam3 expected = record;
    LaunchParam3Swap(&expected);

    ASSERT_EQ(launchApplsForParam3(&record, sheet.c_str()), 0);
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));
    EXPECT_EQ(watcher_.nextLine(), eventLine(&expected, sizeof expected));
    quit(kSheetSignature);
}

TEST_F(AppLaunchTest, TheMonitorRefusesAnotherUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    const fs::path monitor = root_.path(kMonitor);
    events_test::installStubApp(monitor, "Statora3", "Ezaw");
    ASSERT_EQ(ev::openApplication(monitor.string(), nullptr), 0);
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));

    _LaunchParam2 record{};
    // Uses the same "appl" and "IIDM" codes as the line built by eventLine().
    const ev::Event event{
        ev::fourCharCode("appl"), ev::fourCharCode("IIDM"), ev::fourCharCode("fmsc"), ev::fourCharCode("appa"),
        std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&record), reinterpret_cast<uint8_t*>(&record) + sizeof record)};
    // With the socket open to others, the connection itself succeeds and the refusal has to come
    // from the receiver.
    const std::string socket = events_test::socketOpenToOtherUsers(root_.dir(), kMonitorSignature);
    ASSERT_EQ(events_test::sendAsOtherUser(socket, events_test::encodedEvent(event)), 0);
    EXPECT_EQ(watcher_.nextLine(), "refused");
    // The refusal must not end the monitor; it still obeys its own user.
    quit(kMonitorSignature);
}

}  // namespace
