#pragma once
// The fade of a page button's hover panel, stepped by main-loop timers:
// after a 0.1 s wait the alpha goes in steps of 0.1 every 0.2 s from one
// end to the other. A new fade stops the running one, which jumps to its
// own end value first.

#include <cstdint>

namespace statora {

class STM_Fade {
public:
    static constexpr uint64_t kWaitMillis = 100;
    static constexpr uint64_t kStepMillis = 200;

    // The pointer entered the panel (fade in) or left it (fade out).
    void pointer(bool entered, uint64_t nowMillis);
    // A timer step; true when the alpha changed and the panel is redrawn.
    bool tick(uint64_t nowMillis);
    // When the next step is due; meaningful while active().
    uint64_t nextMillis() const;
    bool active() const { return iState != State::Idle; }
    double alpha() const { return iAlpha; }

private:
    enum class State { Idle, Waiting, Fading };
    void stop();

    State iState = State::Idle;
    bool iShow = false;
    uint64_t iTime = 0;  // the wait's end, then the last step
    int iTenths = 0;     // the alpha of the next step
    double iAlpha = 0;   // the panel starts invisible
};

}  // namespace statora
