// The driver package's maintainer scripts, as the build writes them, run on
// a root of their own: the shared folders and root's settings files made,
// what another user left at a settings name moved aside with one line
// saying so, root's edited settings kept; remove leaves the root, purge
// takes it away without following a link another user left in it.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_support/harness_files.h"
#include "test_support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Runs the postinst and postrm scripts as root against a throwaway root folder and checks what
// they leave on disk and print. Each test gets its own copies of the scripts, with their root and
// defaults folders pointed into a temporary folder. The first test plants foreign entries,
// configures, then configures again; the second configures, removes and purges in that order,
// since each step works on what the one before left.
constexpr const char* kPreferences = "Library/Printers/VORNA/ZavadEduzero/Preferences";
constexpr const char* kSettingsFiles[] = {"SNMPSettings.plist", "KernovaSettings.plist"};
constexpr uid_t kNobody = 65534;

class PackageScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Giving a file to another user with chown and expecting owner 0 afterwards both need
        // root.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the maintainer scripts run as root";
        }
        dir_ = test_support::makeTempFolder("vorna-package-scripts");
        root_ = dir_ / "root";
        const fs::path defaults = dir_ / "defaults";
        fs::create_directories(defaults);
        const fs::path staged = fs::path(std::getenv("VORNA_STAGE_DIR")) / kPreferences;
        for (const char* name : kSettingsFiles) {
            fs::copy_file(staged / name, defaults / name);
        }
        // The scripts with their folders pointed into the test's own.
        for (const char* script : {"postinst", "postrm"}) {
            std::string text = test_support::readTextFile(fs::path(VORNA_PACKAGE_SCRIPTS) / script);
            // A match needs the assignment at the start of a line with its value in double quotes.
            // The newline is part of the match, so the replacement puts it back.
            text = std::regex_replace(text, std::regex("\nroot=\"[^\"]*\""), "\nroot=\"" + root_.string() + "\"");
            text = std::regex_replace(text, std::regex("\ndefaults=\"[^\"]*\""),
                                      "\ndefaults=\"" + defaults.string() + "\"");
            ASSERT_TRUE(test_support::writeTextFile(dir_ / script, text));
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when dir_ is still empty.
        if (!dir_.empty()) {
            fs::remove_all(dir_);
        }
    }

    // The script is handed to sh, so the copy needs no execute bit; the action becomes its first
    // argument.
    test_support::CommandResult run(const char* script, const char* action)
    {
        return test_support::runCommand({"sh", (dir_ / script).string(), action});
    }

    // Holds the scripts, the defaults and root_, and also the targets of the planted links, which
    // lie outside root_ so that a script following a link would show.
    fs::path dir_;
    fs::path root_;
};

TEST_F(PackageScripts, ConfigureReplacesWhatIsNotRootsAndKeepsRootsOwnSettings)
{
    const fs::path preferences = root_ / kPreferences;
    fs::create_directories(preferences);
    ::chmod(preferences.c_str(), 01777);
    const fs::path planted = preferences / "SNMPSettings.plist";
    ASSERT_TRUE(test_support::writeTextFile(planted, "<plist>planted</plist>"));
    // The link made below belongs to root, so the two names cover different cases: a wrong owner
    // here, a wrong file type there.
    ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
    const fs::path elsewhere = dir_ / "elsewhere";
    ASSERT_TRUE(test_support::writeTextFile(elsewhere, "not a settings file"));
    fs::create_symlink(elsewhere, preferences / "KernovaSettings.plist");

    const test_support::CommandResult first = run("postinst", "configure");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(test_support::readTextFile(elsewhere), "not a settings file");
    for (const char* name : kSettingsFiles) {
        SCOPED_TRACE(name);
        struct stat info {};
        // lstat looks at the name itself, so a link still standing here fails the regular file
        // check.
        ASSERT_EQ(::lstat((preferences / name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(test_support::readTextFile(preferences / name), test_support::readTextFile(dir_ / "defaults" / name));
        const std::regex said(std::string("vorna-driver-suite: ") + (preferences / name).string() +
                              " was not root's file; moved to " + (preferences / name).string() +
                              "\\.not-root\\.[A-Za-z0-9]+ and replaced with the defaults\n");
        // The first run reports both names, so each line is searched for within the output rather
        // than matched against the whole of it.
        EXPECT_TRUE(std::regex_search(first.err, said)) << first.err;
    }
    size_t aside = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(preferences)) {
        aside += entry.path().filename().string().find(".not-root.") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(aside, 2u);
    struct stat shared {};
    ASSERT_EQ(::lstat((root_ / "var/run/VornaEvents").c_str(), &shared), 0);
    EXPECT_EQ(shared.st_mode & 07777, 01777u);

    // Root's own file, edited, stays as it is, without a word.
    ASSERT_TRUE(test_support::writeTextFile(planted, "<plist>edited</plist>"));
    const test_support::CommandResult second = run("postinst", "configure");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Silence also shows that the defaults put in place by the first run now pass as root's own
    // files.
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(test_support::readTextFile(planted), "<plist>edited</plist>");
}

TEST_F(PackageScripts, RemoveLeavesTheRootAndPurgeTakesItWithoutFollowingALink)
{
    ASSERT_EQ(run("postinst", "configure").exitCode, 0);
    // Another user's link in a shared folder, to a folder of theirs.
    const fs::path theirs = dir_ / "theirs";
    fs::create_directories(theirs);
    ASSERT_TRUE(test_support::writeTextFile(theirs / "keep.txt", "kept"));
    // The configure run above made this folder; without it, creating the link would throw.
    fs::create_symlink(theirs, root_ / "var/run/VornaEvents/link");
    ASSERT_TRUE(test_support::writeTextFile(root_ / "var/run/VornaEvents/socket", ""));

    const test_support::CommandResult removed = run("postrm", "remove");
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_TRUE(fs::exists(root_ / kPreferences / "SNMPSettings.plist"));
    EXPECT_TRUE(fs::exists(root_ / "var/run/VornaEvents/socket"));

    const test_support::CommandResult purged = run("postrm", "purge");
    ASSERT_EQ(purged.exitCode, 0) << purged.err;
    // symlink_status does not follow links, so even a dangling link left at root_ would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_)));
    EXPECT_EQ(test_support::readTextFile(theirs / "keep.txt"), "kept");
}

}  // namespace
