// Budgets of the tests' waits on other processes.

#include "test_support/wait_budget.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "test_support/env_factor.h"

#ifndef VORNA_TEST_WAIT_FACTOR
#error "the build sets its wait factor"
#endif

namespace test_support {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Turns a kind of wait into a time limit and tracks how much of it is left. The limit is the
// kind's base time multiplied by the build's factor and the scale from the environment, neither of
// which can shorten it. It is fixed when a WaitBudget is constructed, and the clock starts then
// too, so a budget should be made just before the wait it covers. The machine's load is measured
// separately and is not part of that product.
constexpr const char* kScaleVariable = "VORNA_TEST_WAIT_SCALE";

std::string secondsText(milliseconds span)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(span.count()) / 1000.0);
    return text;
}

std::string factorText(double factor)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", factor);
    return text;
}

}  // namespace

milliseconds baseLimit(WaitKind kind)
{
    switch (kind) {
    case WaitKind::ServerStart:
        return seconds(15);
    case WaitKind::ServerStop:
        return seconds(5);
    case WaitKind::Answer:
        return seconds(5);
    case WaitKind::Child:
        return seconds(20);
    case WaitKind::Job:
        return seconds(60);
    case WaitKind::Window:
        return seconds(40);
    }
    // Reached for a value outside the cases above. Leaving out a default label lets the compiler
    // warn when a new kind has no case.
    return seconds(20);
}

const char* kindName(WaitKind kind)
{
    switch (kind) {
    case WaitKind::ServerStart:
        return "server start";
    case WaitKind::ServerStop:
        return "server stop";
    case WaitKind::Answer:
        return "answer";
    case WaitKind::Child:
        return "child";
    case WaitKind::Job:
        return "job";
    case WaitKind::Window:
        return "window";
    }
    return "wait";
}

double buildWaitFactor()
{
    return std::max(1.0, static_cast<double>(VORNA_TEST_WAIT_FACTOR));
}

double machineLoadScale()
{
    double load = 0;
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr) {
        return 1;
    }
    // The first number in the file is the load average over the last minute.
    const bool read = std::fscanf(file, "%lf", &load) == 1;
    std::fclose(file);
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (!read || cores <= 0 || !std::isfinite(load)) {
        return 1;
    }
    // Whole multiples count from 2 up: a load of 13 on 4 cores gives 3, while 7 on 4 cores gives
    // 1.
    const double perCore = std::floor(load / static_cast<double>(cores));
    return perCore >= 2 ? perCore : 1;
}

double environmentWaitScale()
{
    // An unset variable or a value below 1 leaves the budget as it is.
    return std::max(1.0, factorFromEnvironment(kScaleVariable).value_or(1.0));
}

milliseconds waitBudget(WaitKind kind)
{
    return WaitBudget(kind).total();
}

WaitBudget::WaitBudget(WaitKind kind) : WaitBudget(kindName(kind), baseLimit(kind))
{}

// Fractions round up to a whole millisecond. A base of 5 s with a build factor of 2 and a scale of
// 1.5 gives 15 s.
WaitBudget::WaitBudget(const char* name, milliseconds base)
    : name_(name), base_(base), total_(static_cast<milliseconds::rep>(std::ceil(
                                    static_cast<double>(base.count()) * buildWaitFactor() * environmentWaitScale()))),
      start_(Clock::now())
{}

milliseconds WaitBudget::left() const
{
    // Rounding up keeps a last fraction of a millisecond from becoming 0, which would make a
    // polling caller spin until the deadline.
    const auto rest = std::chrono::ceil<milliseconds>(deadline() - Clock::now());
    // Never negative, because poll takes a negative timeout as waiting without end.
    return std::max(rest, milliseconds(0));
}

int WaitBudget::leftMillis() const
{
    // Capped at one hour, 3600000 ms, so the count fits an int.
    return static_cast<int>(std::min<milliseconds::rep>(left().count(), 1000 * 60 * 60));
}

milliseconds WaitBudget::waited() const
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start_);
}

std::string WaitBudget::ranOutMessage(std::string_view what, std::string_view lastSeen) const
{
    // The factors are read again here, while the total is the one fixed at construction. A typical
    // text has "(budget 10.0 s: answer 5.0 s x 2 build x 1 VORNA_TEST_WAIT_SCALE)".
    std::string message = "waited " + secondsText(waited()) + " for " + std::string(what) + " (budget " +
                          secondsText(total_) + ": " + name_ + " " + secondsText(base_) + " x " +
                          factorText(buildWaitFactor()) + " build x " + factorText(environmentWaitScale()) + " " +
                          kScaleVariable + ")";
    if (!lastSeen.empty()) {
        message += "; last seen: ";
        message += lastSeen;
    }
    return message;
}

}  // namespace test_support
