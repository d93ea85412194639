#pragma once
// A printer behind a handler, answering from a script: status lines in
// turn, and binary replies in turn for each request packet written. A Read
// or Status that delivers nothing spends simulated time, as a device makes
// its caller wait.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/io_handler.h"
#include "platform/core/clock.h"

namespace cmdaccess_test {

class ScriptedPrinter final : public CXIOHandler {
public:
    explicit ScriptedPrinter(platform::core::SimulatedClock& clock) : clock_(clock) {}

    // Results of Open in turn, the last one repeating; none means 0.
    std::vector<int32_t> openResults;
    // Runs at each Open with the number of the try (from 0).
    std::function<void(int)> atOpen;
    // Runs at each Status and Read, as the printer sees the exchange.
    std::function<void()> atExchange;
    // The result of every Write (the bytes count as written all the same).
    int32_t writeResult = 0;
    // Results of Flush in turn, then 0.
    std::deque<int32_t> flushResults;
    std::deque<std::string> statusLines;
    std::map<std::string, std::deque<std::string>> replies;
    uint64_t waitMillis = 1000;
    // What GetInfo reports: a printer with a back channel unless a test says otherwise.
    int16_t channelKind = kXIOChannelNetwork;

    // What the handler was asked: "open", "close", "write", "ioctl <code>
    // <argument>" (flushes, reads and status polls are counted instead).
    std::vector<std::string> calls;
    std::string written;
    std::vector<int> flushModes;
    int reads = 0;
    int polls = 0;
    bool isOpen = false;

    int32_t Open() override
    {
        calls.emplace_back("open");
        const int attempt = opens_++;
        if (atOpen) {
            atOpen(attempt);
        }
        const int32_t result = openResults.empty() ? 0 : openResults[std::min<size_t>(attempt, openResults.size() - 1)];
        isOpen = result == 0;
        return result;
    }
    int32_t Close() override
    {
        calls.emplace_back("close");
        isOpen = false;
        return 0;
    }
    int32_t Cancel() override
    {
        calls.emplace_back("cancel");
        return 0;
    }
    int32_t Write(char* buffer, long* length) override
    {
        calls.emplace_back("write");
        last_.assign(buffer, static_cast<size_t>(*length));
        written += last_;
        return writeResult;
    }
    int32_t Flush(unsigned char mode) override
    {
        flushModes.push_back(mode);
        if (flushResults.empty()) {
            return 0;
        }
        const int32_t result = flushResults.front();
        flushResults.pop_front();
        return result;
    }
    int32_t Tab() override { return 0; }
    int32_t Read(char* buffer, long* length) override
    {
        ++reads;
        if (atExchange) {
            atExchange();
        }
        std::deque<std::string>& queue = replies[last_];
        if (queue.empty()) {
            *length = 0;
            clock_.advance(waitMillis);
            return 0;
        }
        const std::string reply = queue.front();
        queue.pop_front();
        const size_t count = std::min(reply.size(), static_cast<size_t>(*length));
        std::memcpy(buffer, reply.data(), count);
        *length = static_cast<long>(count);
        return 0;
    }
    int32_t Status(char* buffer) override
    {
        ++polls;
        if (atExchange) {
            atExchange();
        }
        buffer[0] = '\0';
        if (statusLines.empty()) {
            clock_.advance(waitMillis);
            return 0;
        }
        const std::string line = statusLines.front().substr(0, 255);
        statusLines.pop_front();
        std::memcpy(buffer, line.c_str(), line.size() + 1);
        return 0;
    }
    int32_t Control(ControlElement*) override { return 0; }
    int32_t GetInfo(XIOXInfo* info) override
    {
        info->channelKind = channelKind;
        return 0;
    }
    int32_t IOCTL(long code, void* argument) override
    {
        calls.push_back("ioctl " + std::to_string(code) + " " + std::to_string(reinterpret_cast<intptr_t>(argument)));
        return 0;
    }

private:
    platform::core::SimulatedClock& clock_;
    int opens_ = 0;
    std::string last_;
};

// A binary reply: the code in byte 0, the given bytes at their places, the
// rest 0, size bytes in all.
inline std::string replyOf(unsigned char code, const std::map<size_t, unsigned char>& bytes, size_t size = 128)
{
    std::string reply(size, '\0');
    reply[0] = static_cast<char>(code);
    for (const auto& [place, value] : bytes) {
        reply[place] = static_cast<char>(value);
    }
    return reply;
}

}  // namespace cmdaccess_test
