// The busy flag of a printer's I/O channel, within one process and across
// processes.

#include "cmdaccess/busy_flag.h"

#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "direct_test_support.h"
#include "platform/core/clock.h"
#include "test_support/other_user.h"
#include "test_support/temp_root.h"

namespace {

constexpr int32_t kModel = 179;
constexpr int32_t kUSB = 1;

int32_t flagOf(int32_t id)
{
    void* at = ::shmat(id, nullptr, SHM_RDONLY);
    if (at == reinterpret_cast<void*>(-1)) {
        return -1;
    }
    const int32_t flag = *static_cast<const int32_t*>(at);
    ::shmdt(at);
    return flag;
}

// Runs the body in a child process; its exit code.
template <class Body>
int inChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class BusyFlagTest : public ::testing::Test {
protected:
    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{5000};
    platform::core::ScopedClock clockGuard_{clock_};
    cmdaccess_test::SegmentSweeper sweeper_;
};

TEST_F(BusyFlagTest, KeyOfTheModelsDataFile)
{
    const key_t key = makeKey(kModel, kUSB);
    EXPECT_NE(key, -1);
    EXPECT_EQ(makeKey(kModel, kUSB), key);
    EXPECT_NE(makeKey(kModel, 4), key);
    // Only the low 8 bits of the project number count.
    EXPECT_EQ(makeKey(kModel, kUSB + 256), key);
    EXPECT_EQ(makeKey(9999, kUSB), -1) << "no data file";
}

TEST_F(BusyFlagTest, SegmentLifeInOneProcess)
{
    const key_t key = sweeper_.watch(makeKey(kModel, kUSB));
    EXPECT_EQ(shm_check(key), -1);
    const int32_t id = shm_alloc(key);
    ASSERT_GE(id, 0);
    EXPECT_EQ(shm_alloc(key), -1) << "already exists";
    EXPECT_EQ(shm_check(key), id);
    shmid_ds info{};
    ASSERT_EQ(::shmctl(id, IPC_STAT, &info), 0);
    EXPECT_EQ(info.shm_segsz, 276u);
    EXPECT_EQ(info.shm_perm.mode & 0777, 0666u);

    EXPECT_EQ(shm_lock(id), 0);
    EXPECT_EQ(flagOf(id), 1);
    EXPECT_EQ(shm_unlock(id), 0);
    EXPECT_EQ(flagOf(id), 0);
    ASSERT_EQ(::shmctl(id, IPC_STAT, &info), 0);
    EXPECT_EQ(info.shm_nattch, 0u) << "no attachment is kept";
    EXPECT_EQ(clock_.nowMillis(), 5000u);

    EXPECT_EQ(shm_free(id), 0);
    EXPECT_EQ(shm_check(key), -1);
    EXPECT_EQ(shm_free(id), 1);
    EXPECT_EQ(shm_unlock(id), 1);
    EXPECT_EQ(shm_lock(id), 1);
    EXPECT_EQ(clock_.nowMillis(), 6000u) << "one pause before the second attach";
}

TEST_F(BusyFlagTest, FlagOfOneProcessIsSeenByAnotherWhileItRuns)
{
    const key_t key = sweeper_.watch(makeKey(kModel, kUSB));
    {
        // A holder that runs: the printer is busy for everyone else.
        cmdaccess_test::LiveHolder holder(key);
        ASSERT_TRUE(holder.holding());
        const int32_t id = shm_check(key);
        ASSERT_GE(id, 0);
        EXPECT_EQ(flagOf(id), 1);
        EXPECT_EQ(shm_alloc(key), -1);
        EXPECT_EQ(inChild([key] { return shm_check(key) >= 0 && shm_alloc(key) == -1 ? 0 : 1; }), 0);
    }
    // It ended without letting go: its segment is left, but marks nothing,
    // and the next holder's flag takes its place.
    ASSERT_GE(::shmget(key, 0, 0), 0);
    EXPECT_EQ(shm_check(key), -1);
    EXPECT_EQ(inChild([key] { return shm_check(key) == -1 ? 0 : 1; }), 0);
    const int32_t mine = shm_alloc(key);
    ASSERT_GE(mine, 0);
    EXPECT_EQ(shm_check(key), mine);
    EXPECT_EQ(inChild([key, mine] { return shm_check(key) == mine && shm_alloc(key) == -1 ? 0 : 1; }), 0);
    EXPECT_EQ(shm_free(mine), 0);
    EXPECT_EQ(inChild([key] { return shm_check(key) == -1 ? 0 : 1; }), 0) << "removed for everyone";
}

// A segment another local user made under the printer's key, and that this
// user may not remove, holds nothing for anybody but that user: it is not
// busy, and a holder goes on without a flag of its own.
TEST_F(BusyFlagTest, AFlagAnotherUserMadeIsNotTakenAsBusy)
{
    const std::optional<test_support::LocalUser> other = test_support::otherUser("nobody");
    const std::optional<test_support::LocalUser> asker = test_support::otherUser("daemon");
    if (!other || !asker) {
        GTEST_SKIP() << "making segments as other users needs root and the accounts nobody and daemon";
    }
    const key_t key = sweeper_.watch(makeKey(kModel, kUSB));
    cmdaccess_test::LiveHolder holder(key, other);
    ASSERT_TRUE(holder.holding());
    ASSERT_GE(::shmget(key, 0, 0), 0);
    EXPECT_EQ(test_support::runInChild(asker, [key] { return shm_check(key) == -1 && shm_alloc(key) == -1; }),
              test_support::ChildEnd::Passed);
    EXPECT_EQ(test_support::runInChild(other, [key] { return shm_check(key) >= 0; }),
              test_support::ChildEnd::Passed);
}

}  // namespace
