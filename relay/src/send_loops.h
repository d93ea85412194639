#pragma once
// The send loops, the only readers of the job's pipe, and the keep-alive of
// the lazily opened path.

#include <cstdint>
#include <mutex>

#include "relay/ferlay.h"

namespace ferlay {

constexpr size_t kChunkBytes = 8192;
constexpr uint64_t kKeepAliveIdleMs = 100000;
constexpr uint64_t kKeepAlivePollMs = 1;
inline constexpr char kKeepAliveByte = 0x08;

// Chunk writes and the keep-alive byte share one lock, so that the idle
// test and the keep-alive write are one step as seen from the send loop.
class KeepAlive {
public:
    explicit KeepAlive(PMWriteProc write);
    // Writes one chunk (mode 0) and notes the time.
    void chunk(char* data, long length);
    // Restarts the idle time.
    void touch();
    // Sends the keep-alive byte (mode 2) when the device has been idle for
    // more than kKeepAliveIdleMs; true when it did.
    bool tick();

private:
    PMWriteProc write_;
    std::mutex mutex_;
    uint64_t mTime_ = 0;
};

// Copies the pipe to the write function in chunks, then flushes. 0, or 1
// when the pipe cannot be opened.
int32_t BackendSendFileFW(const char* path, PMWriteProc write);
// The same for page printers on I/O type 4: the status set-up and the
// device's open happen on the first chunk, and with startTimer a keep-alive
// thread runs while data flows.
int32_t BackendSendFileCUPS(const char* path, int32_t startTimer, PMWriteProc write);
// The keep-alive thread's body: ticks until data stop flowing.
void MyTimerThread(KeepAlive* keepAlive);
// The host-based two-way loop; for now the one-way copy.
int32_t BackendBiDSendFileFW(const char* path, PMWriteProc write);

}  // namespace ferlay
