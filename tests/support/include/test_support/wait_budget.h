#pragma once
// How long a test waits on another process (the scheduler, the printer
// simulator, snmpd, a filter, a child, a window): one base limit per kind of
// wait, times the build's factor (sanitizer builds run slower), times
// $VORNA_TEST_WAIT_SCALE where a busy machine needs more. A wait that runs
// out says what it waited for, how long, and the last state it saw.

#include <chrono>
#include <string>
#include <string_view>

namespace test_support {

enum class WaitKind {
    ServerStart,  // a private cupsd or snmpd accepts its first request
    ServerStop,   // a server or child ends after SIGTERM
    Answer,       // a peer's next answer: bytes, a connection, a reply line
    Child,        // a forked child or a helper program runs to its end
    Job,          // a job through the scheduler, from submission to its end
    Window,       // a program under Xvfb opens, paints and answers
};

// The kind's base limit (a quiet machine, an unsanitized build, with room
// to spare) and its name for messages.
std::chrono::milliseconds baseLimit(WaitKind kind);
const char* kindName(WaitKind kind);

// The build's factor: VORNA_TEST_WAIT_FACTOR of the build (3 under ASan,
// 5 under TSan, 1 otherwise).
double buildWaitFactor();
// $VORNA_TEST_WAIT_SCALE when it is a number of at least 1, else 1: it can
// raise the budgets, never cut them. Every test program that starts on a
// busy machine with the variable unset sets it to machineLoadScale(), for
// itself and the programs it runs (whose clocks it stretches in test builds).
double environmentWaitScale();
// The machine's one-minute load average per core, in whole numbers, when it
// is 2 or more (a machine loaded past twice its cores); else 1.
double machineLoadScale();
// The kind's base limit times both factors.
std::chrono::milliseconds waitBudget(WaitKind kind);

// One wait's deadline, started when it is made. Not a timing: it only
// guards against a hang, so the budget is generous and a test never checks
// how long a wait took.
class WaitBudget {
public:
    using Clock = std::chrono::steady_clock;

    explicit WaitBudget(WaitKind kind);
    // A wait with a base limit of its own (a test of the waits themselves),
    // scaled like every other.
    WaitBudget(const char* name, std::chrono::milliseconds base);

    std::chrono::milliseconds total() const { return total_; }
    Clock::time_point deadline() const { return start_ + total_; }
    bool ranOut() const { return Clock::now() >= deadline(); }
    // What is left, never negative; for poll() and timed waits.
    std::chrono::milliseconds left() const;
    int leftMillis() const;
    std::chrono::milliseconds waited() const;

    // "waited 181.0 s for <what> (budget 180 s: job 60 s x 3 build x 1
    // VORNA_TEST_WAIT_SCALE); last seen: <lastSeen>".
    std::string ranOutMessage(std::string_view what, std::string_view lastSeen = {}) const;

private:
    const char* name_;
    std::chrono::milliseconds base_;
    std::chrono::milliseconds total_;
    Clock::time_point start_;
};

}  // namespace test_support
