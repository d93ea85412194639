#pragma once
// The send loops, the only readers of the job's pipe, and the keep-alive of
// the lazily opened path.

#include <sys/types.h>

#include <cstdint>
#include <mutex>

#include "platform/core/unique_fd.h"

#include "relay/ferlay.h"

namespace ferlay {

constexpr size_t kChunkBytes = 8192;
// The pipe is read in blocks of many chunks: one system call per block, the
// device still written chunk by chunk.
constexpr size_t kPipeReadBytes = 32 * kChunkBytes;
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
// The host-based two-way loop (hb_stream.cpp): 0, or 1 when the buffer
// cannot be made or the pipe cannot be opened.
int32_t BackendBiDSendFileFW(const char* path, PMWriteProc write);

// The job's pipe opened for reading without blocking on a missing writer;
// invalid when it cannot be opened.
platform::core::UniqueFd openPipe(const char* path);
// One read of up to size bytes, restarted after a signal: the count, 0 at
// the end, negative on an error.
ssize_t readPipe(int fd, char* buffer, size_t size);
// Reads the pipe to its end so that its writer never blocks.
void drainPipe(int fd);

}  // namespace ferlay
