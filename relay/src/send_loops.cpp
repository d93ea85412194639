// The send loops that copy the job's pipe to a write function.

#include "send_loops.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

#include "job_start.h"
#include "platform/core/clock.h"
#include "platform/core/unique_fd.h"
#include "relay_state.h"
#include "results.h"

namespace ferlay {

namespace {

constexpr int32_t kSendLoopOpenFailed = 1;

// The flag that keeps the keep-alive thread running.
std::atomic<uint8_t> gIsSendData{0};

uint64_t now()
{
    return platform::core::clock().nowMillis();
}

// The block buffer is left unfilled: an empty job touches none of it.
std::unique_ptr<char[]> blockBuffer()
{
    return std::make_unique_for_overwrite<char[]>(kPipeReadBytes);
}

ssize_t readBlock(int fd, char* buffer)
{
    return readPipe(fd, buffer, kPipeReadBytes);
}

// Reads the pipe to its end so that its writer never blocks.
void drain(int fd, char* buffer)
{
    while (readBlock(fd, buffer) > 0) {
    }
}

// The chunks of one block read from the pipe, each at most kChunkBytes.
template <typename Write>
void eachChunk(char* block, ssize_t size, Write&& write)
{
    // The last chunk takes what is left: a read of 20000 bytes becomes writes of 8192, 8192 and
    // 3616 bytes.
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(kChunkBytes)) {
        write(block + at, std::min<long>(static_cast<long>(kChunkBytes), size - at));
    }
}

}  // namespace

ssize_t readPipe(int fd, char* buffer, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno == EINTR) {
            if (got >= 0) {
                return got;
            }
            continue;
        }
        // These two codes come only from a descriptor still in non-blocking mode. The poll waits
        // without a timeout for data or for the writer to go, and the read is then tried again, so
        // callers do not see the case as an error.
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return got;
        }
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, -1);
    }
}

void drainPipe(int fd)
{
    const std::unique_ptr<char[]> buffer = blockBuffer();
    drain(fd, buffer.get());
}

platform::core::UniqueFd openPipe(const char* path)
{
    // Never blocks: with no writer left the reads see the end at once.
    platform::core::UniqueFd fd(path == nullptr ? -1 : ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // O_NONBLOCK is for the open alone, which on a named pipe would otherwise wait for a writer.
    // With the flag cleared, a later read sleeps until data arrive.
    if (fd.valid()) {
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

KeepAlive::KeepAlive(PMWriteProc write) : write_(write), mTime_(now())
{}

void KeepAlive::chunk(char* data, long length)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    mTime_ = now();
    write_(data, &length, kPMWriteData);
    // Noted again because the write itself may take long: idle time counts from its end. A tick
    // cannot look in between, as it waits for the mutex.
    mTime_ = now();
}

void KeepAlive::touch()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    mTime_ = now();
}

bool KeepAlive::tick()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // The time is read under the lock, so a chunk finished while this thread waited has already
    // restarted the idle time. The limit itself is not enough: 100000 ms idle sends nothing,
    // 100001 ms sends the byte.
    if (now() - mTime_ <= kKeepAliveIdleMs) {
        return false;
    }
    char byte = kKeepAliveByte;
    long length = 1;
    write_(&byte, &length, kPMWriteUnit);
    mTime_ = now();
    return true;
}

int32_t BackendSendFileFW(const char* path, PMWriteProc write)
{
    const std::unique_ptr<char[]> buffer = blockBuffer();
    const platform::core::UniqueFd pipe = openPipe(path);
    if (!pipe.valid()) {
        return kSendLoopOpenFailed;
    }
    flags().gIsOpenComplete.store(1);
    for (;;) {
        const ssize_t got = readBlock(pipe.get(), buffer.get());
        if (got <= 0) {
            break;
        }
        // The write function's result is not looked at, so the pipe is read on to its end and its
        // writer is not left blocked after a failed write.
        eachChunk(buffer.get(), got, [&](char* chunk, long length) { write(chunk, &length, kPMWriteData); });
    }
    write(nullptr, nullptr, kPMFlush);
    return kRelayNoErr;
}

void MyTimerThread(KeepAlive* keepAlive)
{
    while (gIsSendData.load() != 0) {
        platform::core::delayMillis(kKeepAlivePollMs);
        keepAlive->tick();
    }
}

int32_t BackendSendFileCUPS(const char* path, int32_t startTimer, PMWriteProc write)
{
    const std::unique_ptr<char[]> buffer = blockBuffer();
    const platform::core::UniqueFd pipe = openPipe(path);
    if (!pipe.valid()) {
        return kSendLoopOpenFailed;
    }
    flags().gIsOpenComplete.store(1);
    gIsSendData.store(0);
    bool gIsOpenCIO = false;
    KeepAlive keepAlive(write);
    std::thread timer;
    JobState& state = job();
    for (;;) {
        const ssize_t got = readBlock(pipe.get(), buffer.get());
        if (got <= 0) {
            break;
        }
        // Set-up waits for the first block, so a job without data never opens the device from
        // here.
        if (!gIsOpenCIO) {
            gIsOpenCIO = true;
            if (SetSharedMemoryAndZRKFile() != kRelayNoErr) {
                // No timer runs yet, so after the drain the function can return without a join.
                drain(pipe.get(), buffer.get());
                return kRelayNoErr;
            }
            const int32_t opened = OpenCIO();
            state.pmIsOpen = opened == kRelayNoErr;
            if (opened == kRelayNoErr && startTimer != 0) {
                // The flag goes up before the thread starts, since MyTimerThread would end at once
                // on finding 0. The touch drops the time spent waiting for the first block and
                // opening the device, which would otherwise count as idle.
                gIsSendData.store(1);
                keepAlive.touch();
                timer = std::thread(MyTimerThread, &keepAlive);
            }
        }
        eachChunk(buffer.get(), got, [&](char* chunk, long length) { keepAlive.chunk(chunk, length); });
    }
    // The order matters: with the flag still set the join would never return. The join comes
    // before the flush, which does not take the KeepAlive lock, and before keepAlive goes out of
    // scope while the thread holds its address.
    gIsSendData.store(0);
    if (timer.joinable()) {
        timer.join();
    }
    if (state.pmIsOpen) {
        write(nullptr, nullptr, kPMFlush);
    }
    return kRelayNoErr;
}

}  // namespace ferlay
