// The demo's view of every sample queue's settings (titles, current choices
// with their display texts, valid choices) equals the reviewed dump of each
// language. The version numbers, which depend on what the build staged,
// are named rather than compared.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "model_fixture.h"
#include "test_support/harness_files.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

std::string withoutVersionNumbers(const std::string& dump)
{
    static const std::regex version("[0-9]+\\.[0-9]+|-\\.--");
    std::istringstream lines(dump);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        out += (line.starts_with("_VersionInfo") ? std::regex_replace(line, version, "<version>") : line) + "\n";
    }
    return out;
}

TEST(DialogTextsDemo, ShowsTheReviewedSettingsOfEverySampleInEachLanguage)
{
    const test_support::TempRoot root;
    for (const char* language : {"English", "Japanese"}) {
        SCOPED_TRACE(language);
        const test_support::CommandResult run =
            test_support::runCommand({VORNA_DIALOG_DEMO, "--language", language}, {}, {{"VORNA_CONSOLE_USER=tester"}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string dump = withoutVersionNumbers(run.out);
        const std::filesystem::path file =
            std::filesystem::path(VORNA_SETTINGS_EXPECTED_DIR) / ("dialog_texts_" + std::string(language) + ".txt");
        if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
            std::ofstream(file, std::ios::binary) << dump;
            continue;
        }
        const std::string expected = test_support::readTextFile(file);
        ASSERT_FALSE(expected.empty()) << "no reviewed dump " << file << "; write it with VORNA_UPDATE_GOLDEN=1";
        dialog_test::expectSameLines(dump, "demo", expected, "reviewed");
    }
}

}  // namespace
