// Printer requests on a status window's worker.

#include "monitor/app/stm_worker_requests.h"

#include <utility>

namespace statora {

void STM_BoundedOpening::start(platform::ui::SerialWorker& worker, std::function<int16_t()> open)
{
    opening_ = true;
    const uint64_t attempt = ++attempt_;
    bound_ = loop_.startTimer(boundMillis_, false, [this, attempt] { answer(attempt, timedOut_); });
    worker.run<int16_t>([open = std::move(open)](const platform::ui::CancelFlag&) { return open(); },
                        [this, attempt](int16_t result) { answer(attempt, result); });
}

void STM_BoundedOpening::stop()
{
    stopped_ = true;
    bound_.cancel();
}

void STM_BoundedOpening::answer(uint64_t attempt, int16_t result)
{
    // Dropped are answers to an earlier attempt, all answers after stop, and a timeout once this
    // attempt was answered. A worker result that arrives after the timeout still gets through,
    // unless it equals timedOut_; answered_ then receives false as its second argument.
    if (attempt != attempt_ || stopped_ || (!opening_ && result == timedOut_)) {
        return;
    }
    bound_.cancel();
    answered_(result, std::exchange(opening_, false));
}

}  // namespace statora
