// Tests of starting applications with and without a launch event.

#include "platform/events/launch.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/events/receiver.h"
#include "stub_watcher.h"
#include "test_support/temp_root.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;

// Runs a stub application under a temporary root and checks what it reports. The fixture installs
// the stub with the signature "Mntr"; the tests open it, send it events or start its program
// directly, then compare the lines the watcher returns, in order. A test that starts the stub ends
// it with a quit event, and the destructor sends another in case an assertion stopped the test
// early.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() { events_test::installStubApp(app_, "Mon", "Mntr"); }

    // Ends the stand-in when a test left it running.
    ~LaunchTest() override { ev::sendEvent(ev::fourCharCode("Mntr"), ev::quitApplicationEvent()); }

    // The bytes count up from first and wrap at 256, so launchEvent(7) holds 0 at index 249.
    // Different starting values let a test tell two events apart.
    static ev::Event launchEvent(uint8_t first)
    {
        std::vector<uint8_t> data(792);
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<uint8_t>(first + i);
        }
        return {ev::fourCharCode("appl"), ev::fourCharCode("IIDM"), ev::fourCharCode("fmsc"), ev::fourCharCode("appa"),
                data};
    }

    static std::string expectedLine(const ev::Event& event)
    {
        // The codes are the hexadecimal forms of "appl" and "IIDM". Keyword and type are not in
        // the line, so this comparison does not cover them.
        return "event 6170706C 4949444D 792 " + events_test::hex(event.data.data(), event.data.size());
    }

    // Must stay the first member: watcher_ and app_ are initialised from it, and it is destroyed
    // after them.
    test_support::TempRoot root_;
    events_test::StubWatcher watcher_{root_.dir()};
    const fs::path app_ = root_.path("/Applications/Monitor.app");
};

TEST_F(LaunchTest, StartsTheApplicationWithItsEventThenDeliversToTheRunningOne)
{
    EXPECT_EQ(ev::applicationSignature(app_.string()), ev::fourCharCode("Mntr"));

    const ev::Event first = launchEvent(1);
    ASSERT_EQ(ev::openApplication(app_.string(), &first), 0);
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));
    EXPECT_EQ(watcher_.nextLine(), expectedLine(first));

    const ev::Event second = launchEvent(7);
    ASSERT_EQ(ev::openApplication(app_.string(), &second), 0);
    // A second start would put another "started" line before this one, so the match shows that the
    // running instance took the event.
    EXPECT_EQ(watcher_.nextLine(), expectedLine(second));
    ASSERT_EQ(ev::openApplication(app_.string(), nullptr), 0);
    EXPECT_EQ(watcher_.nextLine(), "activated");

    ASSERT_EQ(ev::sendEvent(ev::fourCharCode("Mntr"), ev::quitApplicationEvent()), 0);
    EXPECT_EQ(watcher_.nextLine(), "quit");
    EXPECT_EQ(watcher_.nextLine(), "closed");
}

TEST_F(LaunchTest, OpeningWithoutAnEventOnlyStarts)
{
    ASSERT_EQ(ev::openApplication(app_.string(), nullptr), 0);
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));
    ASSERT_EQ(ev::sendEvent(ev::fourCharCode("Mntr"), ev::quitApplicationEvent()), 0);
    // Coming straight after "started", this line also shows that no "activated" was reported for a
    // launch without an event.
    EXPECT_EQ(watcher_.nextLine(), "quit");
}

TEST_F(LaunchTest, BundlesThatCannotBeOpened)
{
    EXPECT_EQ(ev::openApplication(root_.path("/Applications/None.app").string(), nullptr), ev::kApplicationNotFound);
    EXPECT_FALSE(ev::isApplicationPackage(root_.path("/Applications/None.app").string()));
    EXPECT_TRUE(ev::isApplicationPackage(app_.string()));

    const fs::path unsigned_ = root_.path("/Applications/Unsigned.app");
    events_test::installStubApp(unsigned_, "Unsigned", "????");
    EXPECT_EQ(ev::openApplication(unsigned_.string(), nullptr), ev::kApplicationNotFound);

    const fs::path empty = root_.path("/Applications/Empty.app");
    events_test::installStubApp(empty, "Empty", "Mpty");
    // The signature stays readable, so the open gets past sendEvent and fails at the check of the
    // executable.
    fs::remove(empty / "Contents/MacOS/Empty");
    EXPECT_EQ(ev::openApplication(empty.string(), nullptr), ev::kNoExecutable);
    EXPECT_FALSE(ev::isApplicationPackage(empty.string()));

    // Marked executable but no program the system can start.
    const fs::path broken = root_.path("/Applications/Broken.app");
    events_test::installStubApp(broken, "Broken", "Brkn");
    std::ofstream(broken / "Contents/MacOS/Broken", std::ios::trunc) << "\x01\x02 not a program";
    // The file passes the X_OK check, so the failure comes from execve; the child writes its errno
    // to the status pipe, and spawnDetached turns that into kLaunchFailed.
    EXPECT_EQ(ev::openApplication(broken.string(), nullptr), ev::kLaunchFailed);
}

// A program gets its arguments as they are, whatever a shell would make of
// them.
TEST_F(LaunchTest, AProgramStartsWithItsArgumentsUntouched)
{
    const std::vector<std::string> arguments = {"/Guides/My Guide.pdf", "LP-900; rm -rf ~", "$(id) `id` *", "7"};
    ASSERT_EQ(ev::startProgram((app_ / "Contents/MacOS/Mon").string(), arguments), 0);
    EXPECT_TRUE(watcher_.nextLine().value_or("").starts_with("started "));
    for (const std::string& argument : arguments) {
        EXPECT_EQ(watcher_.nextLine(), "argument " + argument);
    }
    ASSERT_EQ(ev::sendEvent(ev::fourCharCode("Mntr"), ev::quitApplicationEvent()), 0);
    EXPECT_EQ(watcher_.nextLine(), "quit");

    EXPECT_EQ(ev::startProgram(root_.path("/Applications/None").string(), {}), ev::kNoExecutable);
    // The bundle path exists but is a directory, so the regular-file test rejects it.
    EXPECT_EQ(ev::startProgram(app_.string(), {}), ev::kNoExecutable);
}

}  // namespace
