// Time for the monitors' windows in road tests.

#include "window_time.h"

#include <memory>

#include "ui_qt_testing/window_harness.h"

namespace window_time {

namespace {

// A no-op queued on the worker; the flag is set once it has answered, which
// is after every task queued before it. Shared, as the answer may come
// after the wait for it has ended.
std::shared_ptr<bool> queueMarker(platform::ui::SerialWorker& worker)
{
    auto answered = std::make_shared<bool>(false);
    worker.run<int>([](const platform::ui::CancelFlag&) { return 0; }, [answered](int) { *answered = true; });
    return answered;
}

}  // namespace

::testing::AssertionResult workerCaughtUp(platform::ui::SerialWorker& worker,
                                          const std::function<std::string()>& lastSeen)
{
    const std::shared_ptr<bool> answered = queueMarker(worker);
    return ui_qt_testing::turnUntil(
        "the window's worker", [&] { return *answered; }, lastSeen);
}

WindowTime::WindowTime()
{
    clock_.setRealGraceMillis(2000);
}

::testing::AssertionResult WindowTime::step(platform::ui::SerialWorker& worker, uint64_t stepMillis)
{
    clock_.advance(stepMillis);
    ui_qt_testing::settle();  // the timers that came due queue their tasks first
    return workerCaughtUp(worker);
}

::testing::AssertionResult WindowTime::turnWithTime(std::string_view what, platform::ui::SerialWorker& worker,
                                                    const std::function<bool()>& done,
                                                    const std::function<std::string()>& lastSeen, uint64_t stepMillis)
{
    std::shared_ptr<bool> caughtUp = std::make_shared<bool>(true);
    const auto doneOrStep = [&] {
        if (done()) {
            return true;
        }
        if (*caughtUp) {
            clock_.advance(stepMillis);
            ui_qt_testing::settle();  // the timers that came due queue their tasks first
            caughtUp = queueMarker(worker);
        }
        return done();
    };
    return ui_qt_testing::turnUntil(what, doneOrStep, lastSeen);
}

}  // namespace window_time
