#pragma once
// A printer link for presenter tests: it records what the presenters send
// and answers as the test sets. The worker's thread and the test share it.

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "panel/host_commands.h"

namespace panel {

// What the printer side saw, shared with the links the worker makes.
struct PrinterLog {
    std::mutex mutex;
    std::vector<std::string> sent;  // each send as text (host lists as their entries)
    int32_t statusResult = 0;
    uint8_t inUse = 0;
    int32_t sendResult = 0;
    int32_t launchResult = 0;
    std::vector<_LaunchParam> launches;
};

class FakeLink : public PanelLink {
public:
    FakeLink(PrinterLog& log, _ZRKStatus& status) : log_(log), status_(status) {}
    int32_t refreshStatus() override
    {
        const std::lock_guard lock(log_.mutex);
        status_.isPMRunning = log_.inUse;
        return log_.statusResult;
    }
    int32_t sendCommand(std::span<const uint8_t> bytes) override
    {
        const std::lock_guard lock(log_.mutex);
        log_.sent.emplace_back(bytes.begin(), bytes.end());
        return log_.sendResult;
    }
    int32_t sendHostCommands(const CommandList& list) override
    {
        const std::lock_guard lock(log_.mutex);
        std::string entries;
        for (int32_t i = 0; i < list.count(); ++i) {
            entries.push_back(static_cast<char>(list.command(i).size()));
            entries.append(list.command(i).begin(), list.command(i).end());
        }
        log_.sent.push_back(entries);
        return log_.sendResult;
    }
    int32_t launchMonitor(const _LaunchParam& record) override
    {
        const std::lock_guard lock(log_.mutex);
        log_.launches.push_back(record);
        return log_.launchResult;
    }

private:
    PrinterLog& log_;
    _ZRKStatus& status_;
};

}  // namespace panel
