#pragma once
// The main loop's driver over Qt's event loop: posted work wakes it through
// a queued call, and one timer wakes it when the earliest timer of the loop
// is due on the platform clock.

#include <QObject>
#include <QTimer>

#include "platform/ui/main_loop.h"

namespace platform::ui::qt {

class QtLoopDriver : public MainLoop::Driver {
public:
    QtLoopDriver();
    // The loop it turns; set once, before anything is posted.
    void attach(MainLoop* loop) { loop_ = loop; }
    void wake() override;
    void wakeAt(std::optional<uint64_t> deadlineMillis) override;

private:
    void turn();

    QObject context_;  // lives on the UI thread; queued wakes are run there
    QTimer timer_;
    MainLoop* loop_ = nullptr;
};

}  // namespace platform::ui::qt
