// Who and where: the console user, the process user and the host name.

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/core/root.h"
#include "seat_state.h"

namespace platform::core {

namespace {

// The login manager's state of the first seat: the machine's local console.
constexpr const char* kSeatStateFile = "/run/systemd/seats/seat0";
constexpr std::streamsize kMaxSeatStateBytes = 64 * 1024;
constexpr size_t kMaxPasswdBuffer = 1024 * 1024;

// Yields the whole file or nothing, never a cut-off beginning, which could end in the middle of a
// value.
std::optional<std::string> readSmallFile(const char* file, std::streamsize limit)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // One byte beyond the limit tells a full file from an oversized one: with a limit of 65536, a
    // count of 65536 is accepted and 65537 is refused.
    std::string contents(static_cast<size_t>(limit) + 1, '\0');
    in.read(contents.data(), limit + 1);
    const std::streamsize got = in.gcount();
    if (got > limit) {
        return std::nullopt;
    }
    contents.resize(static_cast<size_t>(got));
    return contents;
}

std::string userNameOf(uid_t uid)
{
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed maximum, so the hint is only a starting size; from
    // 1024, doubling on ERANGE reaches the 1 MiB cap after ten steps.
    size_t size = hint > 0 ? static_cast<size_t>(hint) : 1024;
    while (size <= kMaxPasswdBuffer) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            size *= 2;
            continue;
        }
        if (rc != 0 || found == nullptr || found->pw_name == nullptr) {
            return {};
        }
        // pw_name points into buffer, so the name must be copied into the returned string before
        // buffer goes out of scope.
        return found->pw_name;
    }
    return {};
}

}  // namespace

// The first line starting with the key decides: "ACTIVE_UID=1000" gives 1000, while
// "ACTIVE_UID=1000x" gives nullopt without looking at later lines.
std::optional<uid_t> activeUidFromSeatState(std::string_view contents)
{
    constexpr std::string_view kKey = "ACTIVE_UID=";
    while (!contents.empty()) {
        const size_t end = contents.find('\n');
        const std::string_view line = contents.substr(0, end);
        // On a last line without a newline, npos + 1 would wrap to 0 and hand back the same text,
        // so the loop would not end.
        contents = end == std::string_view::npos ? std::string_view{} : contents.substr(end + 1);
        if (!line.starts_with(kKey)) {
            continue;
        }
        const std::string_view value = line.substr(kKey.size());
        uid_t uid = 0;
        const auto [next, ec] = std::from_chars(value.data(), value.data() + value.size(), uid);
        // (uid_t)-1 is "no user" to every uid-taking call.
        if (value.empty() || ec != std::errc{} || next != value.data() + value.size() ||
            uid == static_cast<uid_t>(-1)) {
            return std::nullopt;
        }
        return uid;
    }
    return std::nullopt;
}

std::string consoleUserName()
{
    if (const char* env = std::getenv("VORNA_CONSOLE_USER"); env != nullptr && *env != '\0') {
        return env;
    }
    // A missing file, an absent user id or an id without a passwd entry each falls through to the
    // process user.
    if (const auto seat = readSmallFile(kSeatStateFile, kMaxSeatStateBytes)) {
        if (const auto uid = activeUidFromSeatState(*seat)) {
            if (std::string name = userNameOf(*uid); !name.empty()) {
                return name;
            }
        }
    }
    return processUserName();
}

std::string hostName()
{
    // POSIX leaves open whether a truncated name is terminated; the zeroed last byte, withheld
    // from gethostname, ends it.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string processUserName()
{
    // The effective user id counts, so a set-user-ID program gets the name of the user it acts as.
    return userNameOf(geteuid());
}

}  // namespace platform::core
