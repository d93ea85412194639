// The backend shim against a recording library placed under a private root.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Runs the shim as a child process against a private root and checks its exit code, its standard
// error and the file that the recording library writes. SetUp makes an empty root for each test,
// installLibrary puts the library at the path below, run hands root and record file over in the
// environment, and recorded reads the file back. Exit code 37 is the library's own answer and so
// proves that its entry ran, while an absent record file shows that it did not.
constexpr const char* kLibrary =
    "Library/Printers/VORNA/Iolink/IolinkHelper.plugin/Contents/Libraries/vornabackend.dylib";

class BackshimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side apart. Leftovers under the same
        // name must go, since copy_file fails on an existing target.
        root_ = fs::temp_directory_path() / ("backshim-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Set outright so that the umask has no say: a root that group or others may write makes
        // the shim refuse the library.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        record_ = root_ / "record.txt";
    }
    void TearDown() override { fs::remove_all(root_); }

    void installLibrary() const
    {
        fs::create_directories((root_ / kLibrary).parent_path());
        fs::copy_file(RECORDING_BACKEND, root_ / kLibrary);
    }

    test_support::CommandResult run(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv{VORNA_BACKSHIM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        test_support::RunOptions options;
        options.environment = {"VORNA_ROOT=" + root_.string(), "BACKSHIM_RECORD=" + record_.string()};
        return test_support::runCommand(argv, {}, options);
    }

    std::vector<std::string> recorded() const
    {
        std::ifstream in(record_);
        std::vector<std::string> lines;
        // An empty argument comes back as an empty string, but one holding a line feed would come
        // back as two. A missing file gives an empty list.
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    fs::path root_;
    fs::path record_;
};

TEST_F(BackshimTest, HandsSelectorFourAndTheWholeCommandLineToTheEntry)
{
    installLibrary();
    const std::vector<std::vector<std::string>> cases{{}, {"12", "ann", "Title with spaces", "1", "a=b"}, {"x", ""}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.size());
        // Without this, a run that never reached the entry could be judged by the record of the
        // case before.
        fs::remove(record_);
        const test_support::CommandResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 37) << result.err;
        EXPECT_TRUE(result.err.empty()) << result.err;
        // The count includes the program name: for {"x", ""} the lines are 4, 3, the shim's path,
        // x and an empty one.
        std::vector<std::string> expected{"4", std::to_string(arguments.size() + 1), VORNA_BACKSHIM};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(recorded(), expected);
    }
}

TEST_F(BackshimTest, MissingLibraryFailsAJobButNotOtherCalls)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        bool error;
    };
    // Five or six arguments make a job, which must fail aloud; none or two must end quietly with
    // 0.
    const std::vector<Case> cases{
        {{}, 0, false},
        {{"1", "ann", "t", "1", "", "/tmp/f"}, 1, true},
        {{"1", "ann", "t", "1", ""}, 1, true},
        {{"1", "ann"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        const test_support::CommandResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.rfind("ERROR: ", 0) == 0, c.error) << result.err;
        EXPECT_FALSE(fs::exists(record_));
    }
}

TEST_F(BackshimTest, RefusesALibraryOrFolderOthersMayWrite)
{
    installLibrary();
    // The library, its own folder, a folder further up and the root: one writable place anywhere
    // on the path is enough for a refusal.
    const std::vector<fs::path> targets{root_ / kLibrary, (root_ / kLibrary).parent_path(), root_ / "Library/Printers",
                                        root_};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        // Put back after each run, so that every refusal is due to a single added bit on a single
        // target.
        const fs::perms before = fs::status(target).permissions();
        for (const fs::perms writable : {fs::perms::group_write, fs::perms::others_write}) {
            fs::permissions(target, writable, fs::perm_options::add);
            const test_support::CommandResult result = run({"1", "ann", "t", "1", ""});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err.rfind("ERROR: ", 0), 0u) << result.err;
            EXPECT_FALSE(fs::exists(record_));
            fs::permissions(target, before);
        }
    }
    // With the permissions restored the library is taken again, so the refusals came from the
    // added bits alone.
    EXPECT_EQ(run({}).exitCode, 37);
}

TEST_F(BackshimTest, TakesALibraryBelowAStickyFolderOthersMayWrite)
{
    installLibrary();
    const fs::path library = root_ / "Library";
    // In a sticky folder others may add entries but not rename or remove those of another owner,
    // so the path to the library holds.
    fs::permissions(library, fs::perms::all | fs::perms::sticky_bit);
    EXPECT_EQ(run({"1", "ann", "t", "1", ""}).exitCode, 37);
    // Only the sticky bit goes; the folder stays writable for all, and the same call must now
    // fail.
    fs::permissions(library, fs::perms::sticky_bit, fs::perm_options::remove);
    EXPECT_EQ(run({"1", "ann", "t", "1", ""}).exitCode, 1);
}

TEST_F(BackshimTest, RefusesALibraryOfAnotherUser)
{
    installLibrary();
    // Run as root, the test gives the library to user 65534; otherwise it tries user 0, which the
    // system normally denies, and the test is skipped. The group of -1 leaves the group as it is.
    const uid_t other = ::geteuid() == 0 ? 65534 : 0;
    if (::chown((root_ / kLibrary).c_str(), other, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "cannot give the library to another user";
    }
    const test_support::CommandResult result = run({"1", "ann", "t", "1", "", "/tmp/f"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("ERROR: ", 0), 0u) << result.err;
    EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
