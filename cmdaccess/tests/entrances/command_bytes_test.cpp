// Free command bytes on a scripted device: the order of the steps, the
// pauses of each timing and the windows of the waits, on the simulated clock.

#include "command_bytes.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io_handler_limits.h"
#include "scripted_printer.h"

namespace {

using cmdaccess::CommandTiming;
using cmdaccess::sendCommandBytes;

constexpr uint64_t kStart = 1'000'000;
const std::string kBytes("\x1B%-ZRK\0X", 8);

struct Fixture {
    platform::core::SimulatedClock clock{kStart};
    platform::core::ScopedClock guard{clock};
    cmdaccess_test::ScriptedPrinter printer{clock};

    int32_t send(CommandTiming timing, bool ultraSleep = false)
    {
        return sendCommandBytes(printer, kBytes.data(), static_cast<int32_t>(kBytes.size()), timing, ultraSleep);
    }
    uint64_t elapsed() { return clock.nowMillis() - kStart; }
};

TEST(CommandBytes, EachTimingWritesOnceBetweenItsPauses)
{
    struct Case {
        CommandTiming timing;
        bool ultraSleep;
        std::vector<std::string> calls;
        uint64_t millis;
    };
    for (const Case& c : {
             // A pause before the open, the ready flush, the write and the
             // drain flush; 3 s before the close.
             Case{CommandTiming::Entrance, false, {"ioctl 4 0", "open", "write", "close"}, 4 * 1500 + 3000},
             // Only the pause after the drain.
             Case{CommandTiming::ForModuleType, true, {"ioctl 4 0", "ioctl 108 10", "open", "write", "close"}, 1500},
         }) {
        Fixture f;
        EXPECT_EQ(f.send(c.timing, c.ultraSleep), 0);
        EXPECT_EQ(f.printer.calls, c.calls);
        EXPECT_EQ(f.printer.written, kBytes);
        EXPECT_EQ(f.printer.flushModes, (std::vector<int>{1, 0}));
        EXPECT_EQ(f.elapsed(), c.millis);
    }
}

TEST(CommandBytes, OpenIsRetriedWithinThirtySeconds)
{
    Fixture later;
    later.printer.openResults = {-3, -3, 0};
    EXPECT_EQ(later.send(CommandTiming::ForModuleType), 0);
    EXPECT_EQ(later.printer.written, kBytes);
    // Two pauses between the tries, one after the drain.
    EXPECT_EQ(later.elapsed(), 3 * 1500u);

    for (const CommandTiming timing : {CommandTiming::Entrance, CommandTiming::ForModuleType}) {
        Fixture never;
        never.printer.openResults = {-3};
        EXPECT_EQ(never.send(timing), -3);
        EXPECT_EQ(never.printer.calls.back(), "open");
        EXPECT_TRUE(never.printer.written.empty());
        EXPECT_GT(never.elapsed(), 30'000u);
        EXPECT_LE(never.elapsed(), 32'000u);
    }
}

TEST(CommandBytes, BusyOrFailingStepsCloseTheDevice)
{
    struct Case {
        const char* name;
        CommandTiming timing;
        std::deque<int32_t> flushes;
        int32_t result;
        bool written;
        int32_t writeResult = 0;
    };
    const std::deque<int32_t> alwaysBusy(100, 1);
    std::deque<int32_t> busyAfterWrite = alwaysBusy;
    busyAfterWrite.push_front(0);
    for (const Case& c : {
             Case{"ready flush stays busy", CommandTiming::Entrance, alwaysBusy, 1, false},
             Case{"ready flush stays busy", CommandTiming::ForModuleType, alwaysBusy, 1, false},
             Case{"ready flush fails", CommandTiming::ForModuleType, {1, -5}, -5, false},
             Case{"drain stays busy", CommandTiming::Entrance, busyAfterWrite, 1, true},
             Case{"drain fails", CommandTiming::ForModuleType, {0, -6}, -6, true},
             Case{"write fails", CommandTiming::Entrance, {}, -7, true, -7},
         }) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.printer.flushResults = c.flushes;
        f.printer.writeResult = c.writeResult;
        EXPECT_EQ(f.send(c.timing), c.result);
        EXPECT_EQ(f.printer.calls.back(), "close");
        EXPECT_EQ(f.printer.written.empty(), !c.written);
        EXPECT_FALSE(f.printer.isOpen);
    }
}

// A drain that answers busy at once, without the pauses of the entrance
// timing, is asked at most once per poll pause until its window passes.
TEST(CommandBytes, DrainBusyAtOnceIsPacedWithinItsWindow)
{
    Fixture f;
    f.printer.flushResults = std::deque<int32_t>(5000, 1);
    f.printer.flushResults.push_front(0);
    EXPECT_EQ(f.send(CommandTiming::ForModuleType), 1);
    EXPECT_EQ(f.printer.calls.back(), "close");
    const size_t drains = f.printer.flushModes.size() - 1;
    EXPECT_GE(drains, 30'000 / cmdaccess::PollPacer::kPollPauseMillis);
    EXPECT_LE(drains, 31'000 / cmdaccess::PollPacer::kPollPauseMillis + 1);
    EXPECT_GT(f.elapsed(), 30'000u);
    EXPECT_LE(f.elapsed(), 31'000u);
}

TEST(CommandBytes, NothingToSendIsRefused)
{
    Fixture f;
    EXPECT_EQ(sendCommandBytes(f.printer, nullptr, 4, CommandTiming::Entrance, false), -50);
    EXPECT_EQ(sendCommandBytes(f.printer, kBytes.data(), 0, CommandTiming::Entrance, false), -50);
    EXPECT_TRUE(f.printer.calls.empty());
}

}  // namespace
