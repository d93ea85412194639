// The busy flag of a printer's I/O channel in System V shared memory.

#include "cmdaccess/busy_flag.h"

#include <grp.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/root.h"

namespace {

constexpr size_t kSegmentBytes = 276;
constexpr int kSegmentMode = 0666;
constexpr uint64_t kAttachRetryMillis = 1000;
constexpr int32_t kFailed = 1;
// The field of /proc/<pid>/stat that holds the start time, counted after
// the command's closing parenthesis (which ends field 2).
constexpr int kStartTimeField = 22 - 2;

// The printing system's group, as whose member the relay of every job runs.
std::optional<gid_t> printGroup()
{
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (::getgrnam_r(VORNA_PRINT_GROUP, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    return found->gr_gid;
}

// When the process started, in seconds of the wall clock; none when it
// cannot be told.
std::optional<time_t> startOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    const size_t command = line.rfind(')');
    if (command == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(command + 1));
    std::string field;
    for (int i = 0; i < kStartTimeField && fields >> field;) {
        ++i;
    }
    unsigned long long ticks = 0;
    if (!(std::istringstream(field) >> ticks)) {
        return std::nullopt;
    }
    std::ifstream system("/proc/stat");
    for (std::string entry; std::getline(system, entry);) {
        if (entry.starts_with("btime ")) {
            const long perSecond = ::sysconf(_SC_CLK_TCK);
            return perSecond > 0 ? std::optional<time_t>(std::stoll(entry.substr(6)) +
                                                         static_cast<time_t>(ticks / static_cast<unsigned long long>(perSecond)))
                                 : std::nullopt;
        }
    }
    return std::nullopt;
}

// The process that made the segment still runs: its pid is in use by a
// process that started no later than the segment was made.
bool creatorRuns(const shmid_ds& info)
{
    if (::kill(info.shm_cpid, 0) != 0 && errno == ESRCH) {
        return false;
    }
    const std::optional<time_t> started = startOf(info.shm_cpid);
    // Whole seconds on both sides: one of rounding.
    return !started || *started <= info.shm_ctime + 1;
}

// Whether the segment marks that a process holds the printer: made by this
// user, root or the printing system, by a process that still runs or that
// some process still has attached. Another user's segment, or one whose
// maker is gone, holds nothing.
bool marksHold(int32_t id)
{
    shmid_ds info{};
    if (::shmctl(id, IPC_STAT, &info) != 0) {
        return false;
    }
    const uid_t maker = info.shm_perm.cuid;
    const std::optional<gid_t> printing = printGroup();
    const bool trusted = maker == 0 || maker == ::geteuid() || (printing && info.shm_perm.cgid == *printing);
    return trusted && (info.shm_nattch > 0 || creatorRuns(info));
}

void* attach(int32_t id)
{
    void* at = ::shmat(id, nullptr, 0);
    return at == reinterpret_cast<void*>(-1) ? nullptr : at;
}

// Writes the flag through a fresh attachment and lets the attachment go:
// the segment itself is the mark, the flag only reports the holder's state.
void setFlag(void* at, int32_t value)
{
    *static_cast<volatile int32_t*>(at) = value;
    ::shmdt(at);
}

}  // namespace

extern "C" key_t makeKey(int32_t printerID, int32_t ioType)
{
    char file[256];
    std::snprintf(file, sizeof file,
                  "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer%d.bundle/Contents/"
                  "Resources/Printer%d.xml",
                  printerID, printerID);
    const std::string path = platform::core::path(file);
    const auto project = static_cast<int>(static_cast<uint32_t>(printerID) + static_cast<uint32_t>(ioType)) & 0xFF;
    return ::ftok(path.c_str(), project);
}

extern "C" int32_t shm_alloc(key_t key)
{
    int32_t id = ::shmget(key, kSegmentBytes, IPC_CREAT | IPC_EXCL | kSegmentMode);
    if (id < 0 && errno == EEXIST) {
        // A segment that holds nothing is taken away, where we may, and
        // made anew; the exclusive creation still decides between two.
        const int32_t existing = ::shmget(key, 0, 0);
        if (existing >= 0 && !marksHold(existing) && ::shmctl(existing, IPC_RMID, nullptr) == 0) {
            id = ::shmget(key, kSegmentBytes, IPC_CREAT | IPC_EXCL | kSegmentMode);
        }
    }
    return id;
}

extern "C" int32_t shm_check(key_t key)
{
    const int32_t id = ::shmget(key, 0, 0);
    return id >= 0 && marksHold(id) ? id : -1;
}

extern "C" int32_t shm_lock(int32_t id)
{
    void* at = attach(id);
    if (at == nullptr) {
        platform::core::delayMillis(kAttachRetryMillis);
        at = attach(id);
        if (at == nullptr) {
            return kFailed;
        }
    }
    setFlag(at, 1);
    return 0;
}

extern "C" int32_t shm_unlock(int32_t id)
{
    void* at = attach(id);
    if (at == nullptr) {
        return kFailed;
    }
    setFlag(at, 0);
    return 0;
}

extern "C" int32_t shm_free(int32_t id)
{
    return ::shmctl(id, IPC_RMID, nullptr) == 0 ? 0 : kFailed;
}
