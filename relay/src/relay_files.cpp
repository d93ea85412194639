// The launch-parameter file and the capture file of a relayed job.

#include "relay_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/status_files.h"
#include "common/system_queries.h"
#include "platform/core/root.h"
#include "relay_state.h"

namespace ferlay {

namespace {

// Prepares the files that go with a job: the launch record, built from the job state and the
// caller's names, and the capture file, for which a free name is sought. Where captures go depends
// on the system version. Both functions report failure by their result and leave it to the caller
// how to go on.
constexpr uint32_t kCaptureInCachesFrom = 0x100600;
constexpr int kNoCaptureFile = -1;
// O_EXCL makes an existing name fail with EEXIST, which is what moves the search on to the next
// number.
constexpr int kCaptureCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// N is the field's own size, so at most N - 1 bytes are copied and the last byte keeps its zero.
// This relies on the record having been cleared; a null text leaves the field empty.
template <size_t N>
void copyField(uint8_t (&field)[N], const char* text)
{
    if (text != nullptr) {
        std::strncpy(reinterpret_cast<char*>(field), text, N - 1);
    }
}

std::string captureBasePath()
{
    if (getOSVersion(nullptr) < kCaptureInCachesFrom) {
        return platform::core::path("/users/shared/Data");
    }
    char folder[256]{};
    if (checkCachesDirWithCreate("PrinterDebugData", nullptr, folder) != 0) {
        return {};
    }
    return std::string(folder) + "/Data";
}

}  // namespace

int32_t writeLaunchParamFile(const FerlayInfo& info, const char* entityName, const char* modelName)
{
    const JobState& state = job();
    _LaunchParam record;
    std::memset(&record, 0, sizeof record);
    record.Mode = 1;
    record.ID = info.printerID;
    copyField(record.PrinterName, info.queueName);
    copyField(record.PrinterNameIOType, info.displayName);
    if (state.pmIOXType == 3) {
        copyField(record.EntityName, entityName);
    }
    copyField(record.ModelName, modelName);
    record.PIOXType = static_cast<int16_t>(state.pmIOXType);
    record.Signature =
        state.model.launchSignature != 0 ? state.model.launchSignature : kernova::launch::kStatusMonitorSignature;
    // Swaps the record in place, so every field has to be filled before this call.
    LaunchParamSwap(&record);
    return writeLaunchFile(&record);
}

int openCaptureFile(std::string* made)
{
    const std::string base = captureBasePath();
    if (base.empty()) {
        return kNoCaptureFile;
    }
    for (int number = 1; number <= kCaptureNumbers; ++number) {
        char name[512];
        // With number 7 the name ends in "Data-07.klxpage".
        std::snprintf(name, sizeof name, "%s-%02d.klxpage", base.c_str(), number);
        const int fd = ::open(name, kCaptureCreateFlags, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            *made = name;
            return fd;
        }
        // Only a taken name is worth another number; any other error, such as a folder without
        // write permission, would meet the next names too.
        if (errno != EEXIST) {
            return kNoCaptureFile;
        }
    }
    // All numbers taken: the base path is replaced, but never through a link.
    const int fd = ::open(base.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat info {};
        // Without O_EXCL the open may reach something that already exists, so anything but a
        // regular file is closed again and *made stays untouched.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return kNoCaptureFile;
        }
        ::fchmod(fd, 0600);
        *made = base;
    }
    return fd;
}

}  // namespace ferlay
