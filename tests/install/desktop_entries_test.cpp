// The programs' desktop entries: each passes desktop-file-validate, starts a
// staged program and names an icon of its own that is built beside it, as
// SVG and as PNG at every size; those of programs with windows name the
// class their windows carry.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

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

// A PNG file's width and height from its header; 0 x 0 when it is none.
std::pair<int, int> pngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N' ||
        header[3] != 'G') {
        return {0, 0};
    }
    const auto word = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {word(16), word(20)};
}

TEST(DesktopEntries, EveryEntryIsValidAndStartsAStagedProgramWithItsIcons)
{
    const fs::path desktop = VORNA_DESKTOP_BUILD_DIR;
    const fs::path stage = std::getenv("VORNA_STAGE_DIR");
    std::set<std::string> names, windowed, icons;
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
        // PNG renderings at every size of the theme.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
            const fs::path png = desktop / "icons" / dimension / "apps" / (keys.at("Icon") + ".png");
            EXPECT_EQ(pngSize(png), std::make_pair(size, size)) << png;
        }
        // A program with windows: docks match them by their class, which
        // is the program's name.
        if (keys.count("StartupWMClass") != 0) {
            EXPECT_EQ(keys.at("StartupWMClass"), fs::path(exec).filename().string());
            windowed.insert(entry.filename().string());
        }
        icons.insert(keys.at("Icon"));
    }
    for (const char* expected : {"vorna-lanzer.desktop", "vorna-lanzer2.desktop"}) {
        EXPECT_TRUE(names.count(expected)) << expected;
    }
    for (const char* expected : {"vorna-statora.desktop", "vorna-statora3.desktop", "vorna-panelix.desktop",
                                 "vorna-panelixlite.desktop", "vorna-vornaprint.desktop"}) {
        EXPECT_TRUE(windowed.count(expected)) << expected << " has no StartupWMClass";
    }
    // Each program has an icon of its own.
    EXPECT_EQ(icons.size(), names.size());
}

}  // namespace
