// The polling thread that keeps the printer's status job list fresh. It
// sleeps on a condition variable until the next poll is due and wakes at
// once for Immediately, SetInterval and StopThread. Readers copy the
// published list under a lock that is never held during a poll.

#include <chrono>
#include <system_error>

#include "platform/core/clock.h"
#include "snmp/snmp_control.h"

namespace {

constexpr uint32_t kTicksPerSecond = 60;
// Immediately() leaves a poll younger than this alone.
constexpr uint32_t kImmediateMinimumTicks = 30;

}  // namespace

int SNMPControl::RunThread()
{
    if (Thread.joinable()) {
        if (Running) {
            return EBUSY;
        }
        Thread.join();
    }
    Running = true;
    {
        std::lock_guard lock(ListLock);
        Polling = false;
    }
    try {
        Thread = std::thread(&SNMPControl::threadBody, this);
    } catch (const std::system_error& error) {
        Running = false;
        return error.code().value();
    }
    return 0;
}

void SNMPControl::StopThread()
{
    Running = false;
    wake();
}

void SNMPControl::stopPolling()
{
    StopThread();
    if (Thread.joinable()) {
        Thread.join();
    }
}

void SNMPControl::SetInterval(uint32_t seconds)
{
    PollInterval = seconds * kTicksPerSecond;
    wake();
}

uint32_t SNMPControl::Immediately()
{
    const uint32_t elapsed = platform::core::tickCount() - LastPollTick;
    if (elapsed > kImmediateMinimumTicks) {
        LastPollTick = 0;
        wake();
    }
    return elapsed;
}

SNMPList* SNMPControl::GetThreadStatusJobList()
{
    std::lock_guard lock(ListLock);
    if (!Polling) {
        ReaderList->clear();
        ReaderList->append(ThreadList.get());
    }
    return ReaderList.get();
}

void SNMPControl::wake()
{
    {
        std::lock_guard lock(WakeLock);
        WakeRequested = true;
    }
    Wake.notify_all();
}

void SNMPControl::waitForNextPoll()
{
    std::unique_lock lock(WakeLock);
    const uint32_t last = LastPollTick;
    // A poll is due once more than PollInterval ticks have passed; a
    // LastPollTick of 0 asks for one at once.
    const uint32_t elapsed = platform::core::tickCount() - last;
    if (last == 0 || elapsed > PollInterval || WakeRequested || !Running) {
        WakeRequested = false;
        return;
    }
    const uint32_t remaining = PollInterval - elapsed + 1;
    const auto wait = std::chrono::milliseconds(uint64_t{remaining} * 1000 / kTicksPerSecond + 1);
    Wake.wait_for(lock, wait, [this] { return WakeRequested; });
    WakeRequested = false;
}

void SNMPControl::threadBody()
{
    SNMPList fresh(static_cast<int>(sizeof(SNMPStatusJobList)));
    // The first list is published at once, so that readers have one before
    // the first timed poll.
    SNMPGetStatusJobList(&fresh, nullptr);
    {
        std::lock_guard lock(ListLock);
        ThreadList->clear();
        ThreadList->append(&fresh);
    }
    while (Running) {
        waitForNextPoll();
        const uint32_t now = platform::core::tickCount();
        const uint32_t last = LastPollTick;
        if (!Running || (last != 0 && now - last <= PollInterval)) {
            continue;
        }
        // Noted before the poll, so that an Immediately() during the poll
        // asks for one more.
        LastPollTick = now;
        {
            std::lock_guard lock(ListLock);
            Polling = true;
        }
        if (!Alive()) {
            Retry();
        }
        SNMPGetStatusJobList(&fresh, nullptr);
        std::lock_guard lock(ListLock);
        ThreadList->clear();
        ThreadList->append(&fresh);
        Polling = false;
    }
}
