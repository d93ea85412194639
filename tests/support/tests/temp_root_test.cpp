// Tests of the private root of a test.

#include "test_support/temp_root.h"

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "test_support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;
using test_support::TempRoot;

// An unset variable comes back as nullopt and one set to nothing as an empty string. The value is
// copied because a later change to the environment may invalidate the pointer.
std::optional<std::string> env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// A private stage tree, itself built in a TempRoot.
struct FakeStage {
    FakeStage()
    {
        stage.writeFile("/small.txt", "small");
        // One byte over 256 KiB, to be big enough to be linked.
        stage.writeFile("/Library/big.bin", std::string(256 * 1024 + 1, 'x'));
        // The literal is split because the E would otherwise be read as a hex digit of the escape.
        // The file is only ten bytes long, so its ELF start and not its size is what gets it
        // linked.
        stage.writeFile("/Library/Lib.framework/Lib", std::string("\x7f"
                                                                  "ELF") +
                                                          "object");
        fs::create_symlink("small.txt", stage.path("/link"));
    }
    TempRoot stage;
};

TEST(TempRoot, CopiesSmallFilesAndLinksBigOnesAndObjects)
{
    FakeStage fake;
    // The variable must be set before r is built, as the staged tree is taken up then. Destruction
    // runs in reverse, so r goes before the stage its links point into.
    ScopedEnv useStage("VORNA_STAGE_DIR", fake.stage.dir().string());
    TempRoot r;

    // Reading follows links, so the content alone would not show that the file is a copy.
    EXPECT_FALSE(fs::is_symlink(r.path("/small.txt")));
    EXPECT_EQ(r.readFile("/small.txt"), "small");
    EXPECT_EQ(fs::read_symlink(r.path("/Library/big.bin")), fake.stage.path("/Library/big.bin"));
    EXPECT_EQ(fs::read_symlink(r.path("/Library/Lib.framework/Lib")), fake.stage.path("/Library/Lib.framework/Lib"));
    // A link in the stage keeps its own relative target and so leads to the copy in the new root,
    // not to the stage.
    EXPECT_EQ(fs::read_symlink(r.path("/link")), "small.txt");
}

TEST(TempRoot, WritingReplacesALinkInsteadOfWritingThroughIt)
{
    FakeStage fake;
    ScopedEnv useStage("VORNA_STAGE_DIR", fake.stage.dir().string());
    TempRoot r;

    r.writeFile("/Library/big.bin", "mine");
    EXPECT_FALSE(fs::is_symlink(r.path("/Library/big.bin")));
    EXPECT_EQ(r.readFile("/Library/big.bin"), "mine");
    // The stage's file keeps its full size, so the write did not reach it through the link.
    EXPECT_EQ(fs::file_size(fake.stage.path("/Library/big.bin")), 256u * 1024 + 1);

    r.writeFile("/small.txt", "");
    EXPECT_EQ(r.readFile("/small.txt"), "");
}

TEST(TempRoot, StartsEmptyWithoutAStagedTree)
{
    // An unset variable and a path that does not exist both have to give an empty root.
    for (const std::optional<std::string>& stage :
         {std::optional<std::string>{}, std::optional<std::string>{"/nonexistent/stage"}}) {
        ScopedEnv useStage("VORNA_STAGE_DIR", stage);
        TempRoot r;
        EXPECT_TRUE(fs::is_empty(r.dir()));
        EXPECT_EQ(r.readFile("/missing"), "");
    }
}

TEST(TempRoot, LeavesNothingBehindAndRestoresTheRoot)
{
    const std::optional<std::string> before = env("VORNA_ROOT");
    fs::path dir;
    {
        // The inner scope ends r's life before the checks below, which look at what its destructor
        // did. The deep path makes it remove a tree and not just an empty folder.
        TempRoot r;
        dir = r.dir();
        EXPECT_EQ(env("VORNA_ROOT"), dir.string());
        r.writeFile("/Users/someone/Library/Preferences/p.plist", "x");
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(env("VORNA_ROOT"), before);
}

TEST(TempRoot, PathIsBelowTheRoot)
{
    TempRoot r;
    // Joining a std::filesystem path with an absolute one drops the left side, so the leading
    // slash must not reach the join as it is.
    EXPECT_EQ(r.path("/Library/X"), r.dir() / "Library/X");
    EXPECT_EQ(r.path("Library/X"), r.dir() / "Library/X");
}

}  // namespace

namespace {

// A failed call is reported as a test failure and still returns a zeroed record, so the caller
// goes on.
shmid_ds statOf(int id)
{
    shmid_ds ds{};
    EXPECT_EQ(::shmctl(id, IPC_STAT, &ds), 0);
    return ds;
}

}  // namespace

// A System V segment outlives the process that made it, so a child creates two and exits while the
// test makes a third itself. Each of the last three checks changes one thing from the first: the
// age asked for, a living creator, or the size.
TEST(TempRoot, OnlyOldFlagsOfExitedProcessesCountAsOrphans)
{
    using std::chrono::seconds;
    constexpr size_t kBusyFlagBytes = 276;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int ids[2] = {::shmget(IPC_PRIVATE, kBusyFlagBytes, IPC_CREAT | 0600),
                            ::shmget(IPC_PRIVATE, kBusyFlagBytes + 1, IPC_CREAT | 0600)};
        // The pipe carries the ids back, as the child's memory is its own after the fork. The
        // child leaves by _exit so that it does not run the parent's exit handlers or the rest of
        // the tests.
        const ssize_t written = ::write(pipeEnds[1], ids, sizeof ids);
        ::_exit(written == sizeof ids ? 0 : 1);
    }
    int ids[2] = {-1, -1};
    ASSERT_EQ(::read(pipeEnds[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
    const int orphan = ids[0];
    const int other = ids[1];
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    int status = 0;
    // An exited child keeps its process id until it is waited for, so it must be reaped before its
    // segment can count as an orphan's.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_GE(orphan, 0);
    ASSERT_GE(other, 0);
    const int mine = ::shmget(IPC_PRIVATE, kBusyFlagBytes, IPC_CREAT | 0600);
    ASSERT_GE(mine, 0);

    EXPECT_TRUE(test_support::isOrphanedBusyFlag(statOf(orphan), seconds(0)));
    EXPECT_FALSE(test_support::isOrphanedBusyFlag(statOf(orphan), seconds(60))) << "may be a running test's";
    EXPECT_FALSE(test_support::isOrphanedBusyFlag(statOf(mine), seconds(0))) << "its creator lives";
    EXPECT_FALSE(test_support::isOrphanedBusyFlag(statOf(other), seconds(0))) << "not a busy flag";
    // The kernel keeps these segments until they are removed, so each id is released here.
    for (const int id : {orphan, mine, other}) {
        ::shmctl(id, IPC_RMID, nullptr);
    }
}
