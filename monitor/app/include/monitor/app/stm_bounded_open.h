#pragma once
// An opening on a window's serial worker that the window waits for at most
// a bound: the answer, or the time-out at the bound, reaches the main loop,
// and a late answer of the latest attempt still counts.

#include <cstdint>
#include <functional>

#include "platform/ui/main_loop.h"
#include "platform/ui/serial_worker.h"

namespace statora {

class STM_BoundedOpening {
public:
    // Runs on the main loop with the opening's result (timedOut at the
    // bound) and whether it was still awaited: false for a late answer.
    using Answered = std::function<void(int16_t result, bool awaited)>;

    STM_BoundedOpening(platform::ui::MainLoop& loop, uint64_t boundMillis, int16_t timedOut, Answered answered)
        : loop_(loop), boundMillis_(boundMillis), timedOut_(timedOut), answered_(std::move(answered))
    {}

    // Starts an attempt on the worker, which must be destroyed before this
    // object; an earlier attempt's answer is dropped.
    void start(platform::ui::SerialWorker& worker, std::function<int16_t()> open);
    // No answer is handed on any more.
    void stop();
    bool isOpening() const { return opening_; }

private:
    void answer(uint64_t attempt, int16_t result);

    platform::ui::MainLoop& loop_;
    uint64_t boundMillis_;
    int16_t timedOut_;
    Answered answered_;
    bool opening_ = false;
    bool stopped_ = false;
    uint64_t attempt_ = 0;
    platform::ui::Timer bound_;
};

}  // namespace statora
