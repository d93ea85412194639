#pragma once
// Shared pieces of the direct-road tests: addresses, the busy-flag segments
// a test may leave, and a handler that spends simulated time where a device
// makes its caller wait.

#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmdaccess/busy_flag.h"
#include "common/io_handler.h"
#include "platform/core/clock.h"
#include "platform/iolink/owned.h"
#include "test_support/other_user.h"

namespace cmdaccess_test {

using Address = platform::iolink::OwnedAddress;

// Removes the segments of the keys at the end, so that no test leaves a
// printer marked busy for the machine.
class SegmentSweeper {
public:
    SegmentSweeper() = default;
    ~SegmentSweeper()
    {
        // Every segment of the keys, also those that mark no hold.
        for (const key_t key : keys_) {
            for (int id = ::shmget(key, 0, 0); id >= 0; id = ::shmget(key, 0, 0)) {
                if (shm_free(id) != 0) {
                    break;
                }
            }
        }
    }
    SegmentSweeper(const SegmentSweeper&) = delete;
    SegmentSweeper& operator=(const SegmentSweeper&) = delete;

    key_t watch(key_t key)
    {
        keys_.push_back(key);
        return key;
    }

private:
    std::vector<key_t> keys_;
};

// Forwards to a real handler. A Read or Status that delivers nothing stands
// for the device's wait: it moves the simulated clock on by waitMillis, so
// that time limits pass after a few real calls.
class DeviceWaitHandler final : public CXIOHandler {
public:
    DeviceWaitHandler(CXIOHandler& inner, platform::core::SimulatedClock& clock, uint64_t waitMillis)
        : inner_(inner), clock_(clock), waitMillis_(waitMillis)
    {}

    int32_t Open() override { return inner_.Open(); }
    int32_t Close() override { return inner_.Close(); }
    int32_t Cancel() override { return inner_.Cancel(); }
    int32_t Write(char* buffer, long* length) override { return inner_.Write(buffer, length); }
    int32_t Flush(unsigned char mode) override { return inner_.Flush(mode); }
    int32_t Tab() override { return inner_.Tab(); }
    int32_t Read(char* buffer, long* length) override
    {
        ++tries;
        const int32_t result = inner_.Read(buffer, length);
        if (result != 0 || *length == 0) {
            clock_.advance(waitMillis_);
        }
        return result;
    }
    int32_t Status(char* buffer) override
    {
        ++tries;
        const int32_t result = inner_.Status(buffer);
        if (result != 0 || buffer[0] == '\0') {
            clock_.advance(waitMillis_);
        }
        return result;
    }
    int32_t Control(ControlElement* element) override { return inner_.Control(element); }
    int32_t GetInfo(XIOXInfo* info) override { return inner_.GetInfo(info); }
    int32_t IOCTL(long code, void* argument) override { return inner_.IOCTL(code, argument); }

    // Reads and status polls made through the handler.
    int tries = 0;

private:
    CXIOHandler& inner_;
    platform::core::SimulatedClock& clock_;
    uint64_t waitMillis_;
};

// A process that takes the flag, as the user when one is given, and runs
// until the object goes; it ends without letting go.
class LiveHolder {
public:
    explicit LiveHolder(key_t key, const std::optional<test_support::LocalUser>& user = std::nullopt)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const bool taken = (!user || (::setgid(user->gid) == 0 && ::setuid(user->uid) == 0)) && [key] {
                const int32_t id = shm_alloc(key);
                return id >= 0 && shm_lock(id) == 0;
            }();
            const char answer = taken ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
            char ignored = 0;
            [[maybe_unused]] const ssize_t got = ::read(go[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char answer = 'n';
        holding_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~LiveHolder()
    {
        if (go_ >= 0) {
            ::close(go_);
        }
        if (child_ > 0) {
            ::waitpid(child_, nullptr, 0);
        }
    }
    LiveHolder(const LiveHolder&) = delete;
    LiveHolder& operator=(const LiveHolder&) = delete;

    bool holding() const { return holding_; }

private:
    pid_t child_ = -1;
    int go_ = -1;
    bool holding_ = false;
};

}  // namespace cmdaccess_test
