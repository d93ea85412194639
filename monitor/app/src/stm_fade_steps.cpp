// Hover fades on main-loop timer steps.

#include "monitor/app/stm_fade_steps.h"

#include "platform/core/clock.h"

namespace statora {

void STM_FadeSteps::pointer(bool entered)
{
    const double before = fade_.alpha();
    // A running fade jumps to its end value before the new one waits.
    fade_.pointer(entered, platform::core::clock().nowMillis());
    if (fade_.alpha() != before) {
        changed_();
    }
    schedule();
}

void STM_FadeSteps::schedule()
{
    if (!fade_.active()) {
        timer_.cancel();
        return;
    }
    const uint64_t now = platform::core::clock().nowMillis();
    const uint64_t due = fade_.nextMillis();
    timer_ = loop_.startTimer(due > now ? due - now : 1, false, [this] { step(); });
}

void STM_FadeSteps::step()
{
    if (fade_.tick(platform::core::clock().nowMillis())) {
        changed_();
    }
    schedule();
}

}  // namespace statora
