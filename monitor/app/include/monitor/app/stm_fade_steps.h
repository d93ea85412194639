#pragma once
// A hover fade stepped by the main loop's timers: the pointer's coming and
// going start the fade, and every step that changes the alpha is handed on
// to be shown.

#include <functional>

#include "monitor/app/stm_tab2_fade.h"
#include "platform/ui/main_loop.h"

namespace statora {

class STM_FadeSteps {
public:
    // changed runs after each change of the alpha; the loop outlives this.
    STM_FadeSteps(platform::ui::MainLoop& loop, std::function<void()> changed)
        : loop_(loop), changed_(std::move(changed))
    {}

    void pointer(bool entered);
    double alpha() const { return fade_.alpha(); }

private:
    void schedule();
    void step();

    platform::ui::MainLoop& loop_;
    std::function<void()> changed_;
    STM_Fade fade_;
    platform::ui::Timer timer_;
};

}  // namespace statora
