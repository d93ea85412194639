#pragma once
// Shared pieces of the direct-road tests: addresses, the busy-flag segments
// a test may leave, and a handler that spends simulated time where a device
// makes its caller wait.

#include <sys/shm.h>

#include <memory>
#include <string>
#include <vector>

#include "cmdaccess/busy_flag.h"
#include "common/io_handler.h"
#include "platform/core/clock.h"
#include "platform/iolink/owned.h"

namespace cmdaxa_test {

using Address = platform::iolink::OwnedAddress;

// Removes the segments of the keys at the end, so that no test leaves a
// printer marked busy for the machine.
class SegmentSweeper {
public:
    SegmentSweeper() = default;
    ~SegmentSweeper()
    {
        for (const key_t key : keys_) {
            for (int id = shm_check(key); id >= 0; id = shm_check(key)) {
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
        const int32_t result = inner_.Read(buffer, length);
        if (result != 0 || *length == 0) {
            clock_.advance(waitMillis_);
        }
        return result;
    }
    int32_t Status(char* buffer) override
    {
        const int32_t result = inner_.Status(buffer);
        if (result != 0 || buffer[0] == '\0') {
            clock_.advance(waitMillis_);
        }
        return result;
    }
    int32_t Control(ControlElement* element) override { return inner_.Control(element); }
    int32_t GetInfo(XIOXInfo* info) override { return inner_.GetInfo(info); }
    int32_t IOCTL(long code, void* argument) override { return inner_.IOCTL(code, argument); }

private:
    CXIOHandler& inner_;
    platform::core::SimulatedClock& clock_;
    uint64_t waitMillis_;
};

}  // namespace cmdaxa_test
