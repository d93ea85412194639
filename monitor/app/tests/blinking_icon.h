#pragma once
// A blinking status icon drawn in a chosen phase, for a picture whatever
// time passed before it.

#include <cstdint>

#include "monitor/app/stm_main_window.h"

namespace statora_test {

// Phase 1 shows the icon, phase 0 leaves it out. The window's timers must be
// stopped first, so that only this phase shows.
inline void drawBlinkPhase(statora::STM_MainWindow& controller, int16_t phase)
{
    while (controller.stm_IconFrameCount() % 2 != phase) {
        controller.stm_BlinkIconControl();
    }
    controller.stm_BlinkIconControl();
}

inline void showBlinkingIcon(statora::STM_MainWindow& controller)
{
    drawBlinkPhase(controller, 1);
}

}  // namespace statora_test
