// Children under another uid with a bounded wait, and planted names.

#include "test_support/other_user.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/core/unique_fd.h"

namespace test_support {
namespace {

using platform::core::UniqueFd;

// The uid goes last: once setuid has given up root, the process may no longer change its groups or
// gid. The step cannot be undone, so it belongs in a forked child.
bool becomeUser(const LocalUser& user)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

// Waits for the child through its process descriptor; true when it ended
// within the budget.
bool waitWithinBudget(pid_t child, const WaitBudget& budget, int* status)
{
    // The descriptor turns readable when the child ends, which lets poll sleep until then. If it
    // cannot be opened, the loop gives up after one check.
    const UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    for (;;) {
        // Checked before the budget, so a child that ended just as time ran out still counts as
        // ended. WNOHANG gives 0 while it is running.
        const pid_t ended = ::waitpid(child, status, WNOHANG);
        if (ended == child) {
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            return false;
        }
        if (budget.ranOut() || !pidfd.valid()) {
            return false;
        }
        // The added millisecond keeps poll from spinning on a zero timeout. Its result is not
        // needed, as waitpid decides on the next turn.
        pollfd entry{pidfd.get(), POLLIN, 0};
        ::poll(&entry, 1, budget.leftMillis() + 1);
    }
}

}  // namespace

std::optional<LocalUser> otherUser(const std::string& name)
{
    // Taking on another user's ids needs root.
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // An unknown name gives a zero return with found left null, so both are tested. Uid 0 is
    // refused because it would be root again.
    if (::getpwnam_r(name.c_str(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
        found->pw_uid == 0) {
        return std::nullopt;
    }
    return LocalUser{found->pw_uid, found->pw_gid};
}

ChildEnd runInChild(const std::optional<LocalUser>& user, const std::function<bool()>& function, WaitKind kind)
{
    // The child works on a copy of memory, so what function changes there does not reach the
    // caller; the exit status carries the answer back.
    const pid_t child = ::fork();
    if (child < 0) {
        return ChildEnd::Failed;
    }
    if (child == 0) {
        // If becomeUser fails, function is not run, so it cannot run with the caller's rights by
        // mistake. _exit skips the exit handlers and the flush of stdio buffers copied from the
        // parent.
        const bool passed = (!user || becomeUser(*user)) && function();
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    // The real clock: a test may have put a simulated one in place.
    const WaitBudget budget(kind);
    if (!waitWithinBudget(child, budget, &status)) {
        // SIGKILL cannot be caught, so the blocking waitpid after it can collect the child and
        // leave no zombie.
        const std::string message = budget.ranOutMessage("child process " + std::to_string(child) + " to end");
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        std::fprintf(stderr, "runInChild: %s; killed it\n", message.c_str());
        return ChildEnd::TimedOut;
    }
    // A child ended by a signal has no exit code and counts as Failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
}

bool plantFile(const std::string& path, const std::string& contents, mode_t mode)
{
    // O_EXCL refuses a name that already exists, a symbolic link included. fchmod sets the final
    // mode afterwards, free of the umask.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return fd.valid() && ::write(fd.get(), contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()) &&
           ::fchmod(fd.get(), mode) == 0;
}

bool plantLink(const std::string& path, const std::string& target)
{
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool plantFifo(const std::string& path)
{
    // The umask trims the mode given to mkfifo, 0666 to 0644 under 022, so chmod sets it again.
    return ::mkfifo(path.c_str(), 0666) == 0 && ::chmod(path.c_str(), 0666) == 0;
}

bool plantFolder(const std::string& path, mode_t mode)
{
    return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0;
}

}  // namespace test_support
