#pragma once
// A scripted device behind an I/O plug-in instance of the framework's
// shape, for driving the relay's handlers and write functions on the
// simulated clock. Each operation answers through a replaceable function;
// what the device received is recorded.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/iolink/xio.h"

namespace relay_test {

class ScriptedDevice {
public:
    ScriptedDevice();
    ~ScriptedDevice();
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    // The instance to hand to a handler; it lives as long as the device.
    XIOInstance* instance();

    // Answers; the defaults accept everything and report no status text.
    std::function<int32_t()> open;
    std::function<int32_t(const char* data, long* length)> write;
    std::function<int32_t(uint8_t mode)> flush;
    std::function<int32_t(char* text)> status;
    std::function<int32_t(char* buffer, long* length)> read;
    int16_t channelKind = 1;
    int16_t ioType = 4;

    // What happened, in clock milliseconds where a time is kept.
    std::string written() const;
    std::vector<uint64_t> statusTimes() const;
    int opens() const;
    int cancels() const;

    // Called by the interface.
    int32_t doOpen();
    int32_t doWrite(const char* data, long* length);
    int32_t doFlush(uint8_t mode);
    int32_t doStatus(char* text);
    int32_t doRead(char* buffer, long* length);
    void noteCancel();

private:
    struct Instance;
    Instance* instance_;
    mutable std::mutex mutex_;
    std::string written_;
    std::vector<uint64_t> statusTimes_;
    int opens_ = 0;
    int cancels_ = 0;
};

}  // namespace relay_test
