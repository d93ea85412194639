// Turning the main loop from Qt's event loop.

#include "qt_loop.h"

#include <algorithm>
#include <limits>

#include "platform/core/clock.h"

namespace platform::ui::qt {

// Runs the main loop's pending work on the UI thread, from a queued call after wake() or from a
// one-shot timer armed by wakeAt(); both paths end in turn().
QtLoopDriver::QtLoopDriver()
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { turn(); });
}

void QtLoopDriver::wake()
{
    QMetaObject::invokeMethod(
        &context_, [this] { turn(); }, Qt::QueuedConnection);
}

void QtLoopDriver::wakeAt(std::optional<uint64_t> deadlineMillis)
{
    if (!deadlineMillis) {
        timer_.stop();
        return;
    }
    const uint64_t now = core::clock().nowMillis();
    const uint64_t wait = *deadlineMillis > now ? *deadlineMillis - now : 0;
    // Clamped because a QTimer interval is an int; a longer wait fires early, after about 24.8
    // days.
    timer_.start(static_cast<int>(std::min<uint64_t>(wait, std::numeric_limits<int>::max())));
}

void QtLoopDriver::turn()
{
    if (loop_ != nullptr) {
        loop_->runPending();
    }
}

}  // namespace platform::ui::qt
