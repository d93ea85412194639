#pragma once
// Printer requests on a status window's serial worker: an opening that the
// window waits for at most a bound, and a request that is not asked again
// while one is in flight.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/ui/main_loop.h"
#include "platform/ui/serial_worker.h"

namespace statora {

// The answer, or the time-out at the bound, reaches the main loop; a late
// answer of the latest attempt still counts.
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

// The worker must be destroyed before this object.
template <class R>
class STM_SingleRequest {
public:
    // Runs ask on the worker unless a request is in flight; answer runs on
    // the main loop with its result.
    void run(platform::ui::SerialWorker& worker, std::function<R()> ask, std::function<void(R)> answer)
    {
        if (busy_) {
            return;
        }
        busy_ = true;
        worker.run<R>([ask = std::move(ask)](const platform::ui::CancelFlag&) { return ask(); },
                      [this, answer = std::move(answer)](R result) {
                          busy_ = false;
                          answer(std::move(result));
                      });
    }
    bool busy() const { return busy_; }

private:
    bool busy_ = false;
};

}  // namespace statora
