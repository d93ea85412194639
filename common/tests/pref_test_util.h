#pragma once
// Shared by the tests of the preference, state and launch files: a private
// root with a console user and a home folder, an instant clock for the
// retries, file helpers and Python's plistlib as an outside reader.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/os_version.h"
#include "platform/core/clock.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace kernova_test {

namespace fs = std::filesystem;

inline constexpr const char* kUserFolder = "/Users/tester/Library/Preferences/VORNALaser";
inline constexpr const char* kMachineFolder = "/Library/Printers/VORNA/ZavadEduzero/Preferences";
inline constexpr const char* kCachesFolder = "/Library/Caches/Vorna/RKPrinter";
inline constexpr uint64_t kClockStart = 1'000'000;

inline mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class PrefFilesTest : public ::testing::Test {
protected:
    PrefFilesTest() { kernova::resetOSVersionCache(); }
    ~PrefFilesTest() override { kernova::resetOSVersionCache(); }

    void setOSVersion(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    fs::path userFile(const std::string& name) const { return root_.path(kUserFolder) / name; }
    fs::path machineFile(const std::string& name) const { return root_.path(kMachineFolder) / name; }
    fs::path cachesFile(const std::string& name) const { return root_.path(kCachesFolder) / name; }

    uint64_t elapsed() { return clock_.nowMillis() - kClockStart; }

    // Runs a Python script with the arguments; skips the test without python3.
    std::string python(const char* script, const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> argv{"python3", "-c", script};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const test_support::CommandResult result = test_support::runCommand(argv);
        if (result.exitCode == -1 || result.exitCode == 127) {
            ADD_FAILURE() << "python3 could not run: " << result.err;
        }
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    test_support::ScopedEnv home_{"HOME", root_.path("/home/tester").string()};
    platform::core::SimulatedClock clock_{kClockStart};
    platform::core::ScopedClock clockGuard_{clock_};
};

}  // namespace kernova_test
