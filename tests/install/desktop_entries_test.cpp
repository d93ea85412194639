// The programs' desktop entries: each passes desktop-file-validate, starts a
// staged program and names an icon that is built beside it.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "test_support/run_command.h"

namespace {

namespace fs = std::filesystem;

// The "Key=value" lines of the entry's main group.
std::map<std::string, std::string> keysOf(const fs::path& entry)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && !line.starts_with("#")) {
            keys.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return keys;
}

// The program of an Exec line: its first word, quoted or not.
std::string programOf(const std::string& exec)
{
    if (exec.starts_with("\"")) {
        return exec.substr(1, exec.find('"', 1) - 1);
    }
    return exec.substr(0, exec.find(' '));
}

TEST(DesktopEntries, EveryEntryIsValidAndStartsAStagedProgram)
{
    const fs::path desktop = VORNA_DESKTOP_BUILD_DIR;
    const fs::path stage = std::getenv("VORNA_STAGE_DIR");
    std::set<std::string> names;
    for (const fs::directory_entry& file : fs::directory_iterator(desktop / "applications")) {
        const fs::path entry = file.path();
        SCOPED_TRACE(entry.filename().string());
        names.insert(entry.filename().string());
        const test_support::CommandResult validated = test_support::runCommand({"desktop-file-validate", entry});
        EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;
        EXPECT_EQ(validated.out + validated.err, "");

        const std::map<std::string, std::string> keys = keysOf(entry);
        ASSERT_TRUE(keys.count("Exec") && keys.count("Icon"));
        // The program's installed path below the root is its staged path.
        const std::string exec = programOf(keys.at("Exec"));
        const fs::path program = stage / fs::path(exec).lexically_relative(VORNA_INSTALL_ROOT);
        EXPECT_TRUE(fs::is_regular_file(program)) << exec;
        EXPECT_TRUE(fs::is_regular_file(desktop / "icons/scalable/apps" / (keys.at("Icon") + ".svg")));
    }
    for (const char* expected : {"vorna-lanzer.desktop", "vorna-lanzer2.desktop"}) {
        EXPECT_TRUE(names.count(expected)) << expected;
    }
}

}  // namespace
