// The busy flag of a printer's I/O channel in System V shared memory.

#include "cmdaccess/busy_flag.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/root.h"

namespace {

constexpr size_t kSegmentBytes = 276;
constexpr int kSegmentMode = 0666;
constexpr uint64_t kAttachRetryMillis = 1000;
constexpr int32_t kFailed = 1;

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
    return ::shmget(key, kSegmentBytes, IPC_CREAT | IPC_EXCL | kSegmentMode);
}

extern "C" int32_t shm_check(key_t key)
{
    return ::shmget(key, 0, 0);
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
