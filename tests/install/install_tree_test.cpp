// `cmake --install` into a private DESTDIR: the same files as the staged
// tree, the shared folder and the settings files with their modes and
// owners, settings an administrator edited kept on a second install, and
// the filter, backends, PPDs and MIME files where CUPS finds them. VORNA_INSTALL_BUILD
// names another build of the same configuration to install instead (the
// install preset's), with VORNA_STAGE_DIR its stage.

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "install_run.h"
#include "test_support/model_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPreferences = "Library/Printers/VORNA/ZavadEduzero/Preferences";
constexpr const char* kSettingsFiles[] = {"SNMPSettings.plist", "KernovaSettings.plist"};
constexpr const char* kSharedFolder = "var/run/VornaEvents";
constexpr const char* kFilterFolder = "Library/Printers/VORNA/ZavadEduzero/RI2/Filter";
constexpr const char* kFilterNames[] = {"pdftoklxpage", "Cmdfilt"};
constexpr const char* kCupsFiles[] = {
#include "cups_files.inc"
};

std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every entry below the folder, relative, with "/" after folders and "@"
// after links.
std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            name += "@";
        } else if (entry.is_directory()) {
            name += "/";
        }
        entries.insert(name);
    }
    return entries;
}

struct stat statOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

class InstallTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/vorna-install-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        destdir_ = folder;
        installed_ = destdir_ / fs::path(VORNA_INSTALL_ROOT).relative_path();
    }
    void TearDown() override { fs::remove_all(destdir_); }

    void install() { ASSERT_EQ(install_run::installInto(destdir_), ""); }

    fs::path destdir_;
    fs::path installed_;
};

TEST_F(InstallTree, InstalledTreeHoldsTheStagedFiles)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const fs::path staged = std::getenv("VORNA_STAGE_DIR");
    const std::set<std::string> stagedEntries = entriesOf(staged);
    const std::set<std::string> installedEntries = entriesOf(installed_);
    for (const std::string& entry : stagedEntries) {
        EXPECT_TRUE(installedEntries.count(entry)) << "staged, not installed: " << entry;
    }
    for (const std::string& entry : installedEntries) {
        EXPECT_TRUE(stagedEntries.count(entry)) << "installed, not staged: " << entry;
    }
}

TEST_F(InstallTree, SharedFolderAndSettingsGetTheirModesAndOwners)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const struct stat shared = statOf(installed_ / kSharedFolder);
    EXPECT_TRUE(S_ISDIR(shared.st_mode));
    EXPECT_EQ(shared.st_mode & 07777, 01777u);

    const struct group* printGroup = ::getgrnam(VORNA_PRINT_GROUP);
    for (const char* name : kSettingsFiles) {
        SCOPED_TRACE(name);
        const fs::path file = installed_ / kPreferences / name;
        const struct stat info = statOf(file);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(contentsOf(file), contentsOf(fs::path(std::getenv("VORNA_STAGE_DIR")) / kPreferences / name));
        if (::geteuid() == 0) {
            EXPECT_EQ(info.st_uid, 0u);
            ASSERT_NE(printGroup, nullptr);
            EXPECT_EQ(info.st_gid, printGroup->gr_gid);
        }
    }
}

TEST_F(InstallTree, SecondInstallKeepsEditedSettingsAndRestoresMissingOnes)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const fs::path edited = installed_ / kPreferences / "SNMPSettings.plist";
    const fs::path removed = installed_ / kPreferences / "KernovaSettings.plist";
    const std::string defaults = contentsOf(removed);
    {
        std::ofstream(edited, std::ios::trunc) << "<plist>edited by the administrator</plist>";
    }
    fs::remove(removed);
    // A folder left with a wrong mode is made shared again.
    fs::permissions(installed_ / kSharedFolder, fs::perms::owner_all);

    ASSERT_NO_FATAL_FAILURE(install());
    EXPECT_EQ(contentsOf(edited), "<plist>edited by the administrator</plist>");
    EXPECT_EQ(contentsOf(removed), defaults);
    EXPECT_EQ(statOf(removed).st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(installed_ / kSharedFolder).st_mode & 07777, 01777u);
}

// Installed by root, what stands at a settings file's name in the shared
// folder and is not root's own file (another user's file, a link) is moved
// aside, never written through, and the defaults take its place; by another
// user it is kept, as that user cannot set owners.
TEST_F(InstallTree, ASettingsNameThatIsNotRootsFileIsMovedAsideAndGetsTheDefaults)
{
    const fs::path folder = installed_ / kPreferences;
    fs::create_directories(folder);
    const fs::path elsewhere = destdir_ / "elsewhere";
    {
        std::ofstream(elsewhere) << "not a settings file";
    }
    fs::create_symlink(elsewhere, folder / "KernovaSettings.plist");
    const fs::path planted = folder / "SNMPSettings.plist";
    {
        std::ofstream(planted) << "<plist>planted</plist>";
    }
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    }

    ASSERT_NO_FATAL_FAILURE(install());
    EXPECT_EQ(contentsOf(elsewhere), "not a settings file");
    if (!root) {
        EXPECT_TRUE(fs::is_symlink(folder / "KernovaSettings.plist"));
        return;
    }
    const fs::path staged = fs::path(std::getenv("VORNA_STAGE_DIR")) / kPreferences;
    std::set<std::string> aside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".not-root.") != std::string::npos) {
            aside.insert(name.substr(0, name.find(".not-root.")) + (entry.is_symlink() ? "@" : ""));
            if (!entry.is_symlink()) {
                EXPECT_EQ(contentsOf(entry.path()), "<plist>planted</plist>");
            }
        }
    }
    EXPECT_EQ(aside, (std::set<std::string>{"KernovaSettings.plist@", "SNMPSettings.plist"}));
    for (const char* name : kSettingsFiles) {
        SCOPED_TRACE(name);
        const struct stat info = statOf(folder / name);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(contentsOf(folder / name), contentsOf(staged / name));
    }
}

TEST_F(InstallTree, CupsFindsTheFilterTheBackendsAndThePpds)
{
    ASSERT_NO_FATAL_FAILURE(install());
    size_t backends = 0;
    size_t ppds = 0;
    size_t mimeFiles = 0;
    std::set<std::string> filters;
    for (std::string entry : kCupsFiles) {
        SCOPED_TRACE(entry);
        const bool link = entry.ends_with("@");
        if (link) {
            entry.pop_back();
        }
        const fs::path installed = destdir_ / fs::path(entry).relative_path();
        const struct stat info = statOf(installed);
        if (link) {
            // The filter folder links the program of its name below the root.
            ASSERT_TRUE(S_ISLNK(info.st_mode));
            const fs::path program = fs::path(kFilterFolder) / installed.filename();
            EXPECT_EQ(fs::read_symlink(installed), fs::path(VORNA_INSTALL_ROOT) / program);
            EXPECT_TRUE(fs::is_regular_file(installed_ / program));
            filters.insert(installed.filename().string());
            continue;
        }
        ASSERT_TRUE(S_ISREG(info.st_mode));
        if (entry.find("/backend/") != std::string::npos) {
            // Group and others may run it: the scheduler runs it as lp. It
            // refuses a backend that is not root's or that others may write.
            ++backends;
            EXPECT_EQ(info.st_mode & 07777, 0755u);
            if (::geteuid() == 0) {
                EXPECT_EQ(info.st_uid, 0u);
            }
        } else if (entry.find("/mime/") != std::string::npos) {
            ++mimeFiles;
            EXPECT_EQ(info.st_mode & 07777, 0644u);
        } else {
            ++ppds;
            EXPECT_TRUE(entry.ends_with(".ppd"));
            EXPECT_EQ(info.st_mode & 07777, 0644u);
        }
    }
    EXPECT_EQ(filters, std::set<std::string>(std::begin(kFilterNames), std::end(kFilterNames)));
    EXPECT_EQ(backends, 2u);
    EXPECT_EQ(mimeFiles, 2u);
    EXPECT_EQ(ppds, test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS).size());
}

}  // namespace
