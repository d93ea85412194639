#pragma once
// What the panel's presenter tests share: a printer link that records what
// the presenters send and answers as the test sets (the worker's thread and
// the test share it), the worker's answer let in, and the last value a view
// property was given.

#include <gtest/gtest.h>

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "panel/host_commands.h"
#include "panel/setting_controller2.h"
#include "platform/core/clock.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "test_support/recording_views.h"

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

// The newer settings window's printer reads, as the test sets them.
// What the printer reports, and how often it was asked.
struct Reports {
    std::string defaults;
    int32_t defaultsResult = 0;
    MibItems mib;
    int32_t mibResult = 0;
    int totalStatusReads = 0;
    int defaultsReads = 0;
    int mibReads = 0;
};

class FakeRoad final : public PrinterSettingsRoad {
public:
    explicit FakeRoad(Reports& reports) : reports_(reports) {}
    int16_t totalStatus() override
    {
        ++reports_.totalStatusReads;
        return 0;
    }
    int32_t defaults(std::string& replies) override
    {
        ++reports_.defaultsReads;
        replies = reports_.defaults;
        return reports_.defaultsResult;
    }
    int32_t mib(MibItems& items) override
    {
        ++reports_.mibReads;
        items = reports_.mib;
        return reports_.mibResult;
    }

private:
    Reports& reports_;
};

// What a presenter runs on: the simulated clock, the strings (keys stand
// for themselves), the loop and the recording views. Fixtures derive from
// it, so these are made before what the fixture makes with them.
struct PresenterWorld {
    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scoped_{clock_};
    platform::locale::LocalizedStrings strings_;
    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
};

// Lets the worker's answer reach the presenter.
inline void settleWorker(platform::ui::MainLoop& loop)
{
    constexpr uint64_t kBound = 10000;  // real milliseconds a worker's answer may take at most
    ASSERT_TRUE(loop.waitForWork(kBound));
    loop.runPending();
}

// The last value the presenter gave the view property the prefix names
// ("button iEEPROMClear: hidden ").
inline std::string lastValue(const test_support::RecordingViews& views, const std::string& prefix)
{
    std::string value;
    for (const std::string& line : views.lines()) {
        if (line.starts_with(prefix)) {
            value = line.substr(prefix.size());
        }
    }
    return value;
}

}  // namespace panel
