#pragma once
// A blinking status icon in the phase that shows it, for a picture whatever
// time passed before it.

#include "monitor/app/stm_main_window.h"

namespace statora_test {

// The window's timers must be stopped first, so that only this phase shows.
inline void showBlinkingIcon(statora::STM_MainWindow& controller)
{
    while (controller.stm_IconFrameCount() % 2 != 1) {
        controller.stm_BlinkIconControl();
    }
    controller.stm_BlinkIconControl();
}

}  // namespace statora_test
