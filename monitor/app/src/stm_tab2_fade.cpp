// Hover panel fades on timer steps.

#include "monitor/app/stm_tab2_fade.h"

namespace statora {

// Fades a hover panel in steps: pointer starts a wait, tick turns it into alpha changes, and stop
// jumps an unfinished fade to its end value.
void STM_Fade::stop()
{
    if (iState == State::Fading) {
        iAlpha = iShow ? 1 : 0;
    }
    iState = State::Idle;
}

void STM_Fade::pointer(bool entered, uint64_t nowMillis)
{
    stop();
    iShow = entered;
    iState = State::Waiting;
    iTime = nowMillis + kWaitMillis;
}

uint64_t STM_Fade::nextMillis() const
{
    // The extra millisecond matches tick, which needs strictly more than kStepMillis to pass.
    return iState == State::Waiting ? iTime : iTime + kStepMillis + 1;
}

bool STM_Fade::tick(uint64_t nowMillis)
{
    if (iState == State::Waiting && nowMillis >= iTime) {
        iState = State::Fading;
        iTenths = iShow ? 0 : 10;
    }
    if (iState != State::Fading || nowMillis <= iTime + kStepMillis) {
        return false;
    }
    iTime = nowMillis;
    iAlpha = iTenths / 10.0;
    // Fading in takes eleven steps, from 0 through 0.1 up to 1; the count then reaches 11 and the
    // fade ends.
    iTenths += iShow ? 1 : -1;
    if (iTenths < 0 || iTenths > 10) {
        iState = State::Idle;  // at its end value
    }
    return true;
}

}  // namespace statora
