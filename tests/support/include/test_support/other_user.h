#pragma once
// Another local user for tests of the shared folders: functions run in a
// child process under that user's uid (when the test runs as root), and
// every child is waited for with a bound, so that a hang fails the test
// instead of blocking the suite.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "test_support/wait_budget.h"

namespace test_support {

struct LocalUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The named account ("nobody", "daemon", ...) when the test runs as root
// and the account exists; nullopt otherwise (only root can become it).
std::optional<LocalUser> otherUser(const std::string& name = "nobody");

enum class ChildEnd { Passed, Failed, TimedOut };

// Runs the function in a forked child, as the user when one is given, and
// waits for it within the kind's budget; a child still running then is
// killed, and what it waited is written to standard error. Passed when the
// function returned true.
ChildEnd runInChild(const std::optional<LocalUser>& user, const std::function<bool()>& function,
                    WaitKind kind = WaitKind::Child);

// What a hostile user leaves in a shared folder; each returns true when it
// is in place. Parents must exist.
bool plantFile(const std::string& path, const std::string& contents, mode_t mode);
bool plantLink(const std::string& path, const std::string& target);
bool plantFifo(const std::string& path);
bool plantFolder(const std::string& path, mode_t mode);

}  // namespace test_support
