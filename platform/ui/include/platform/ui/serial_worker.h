#pragma once
// A serial worker: the printer I/O of one window runs off the UI thread, one
// task after another in the order given, on a thread of its own; each
// task's result is posted to the main loop. No progress sheet: the window
// goes on while its printer is slow, and a later task simply waits.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui/main_loop.h"
#include "platform/ui/worker.h"

namespace platform::ui {

class SerialWorker {
public:
    // How long destroying the worker waits (real time) for a cancelled task
    // to end before leaving the thread to end alone.
    static constexpr uint64_t kJoinBoundMillis = Worker::kJoinBoundMillis;

    // UI thread.
    explicit SerialWorker(MainLoop& loop);
    // Cancels the running task, drops the waiting ones and every result not
    // yet delivered.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues the task; done runs on the UI thread with its result unless the
    // worker is gone by then.
    template <class R>
    void run(std::function<R(const CancelFlag&)> task, std::function<void(R)> done)
    {
        enqueue([task = std::move(task), done = std::move(done)](const CancelFlag& cancel) -> std::function<void()> {
            auto result = std::make_shared<R>(task(cancel));
            return [done, result] { done(std::move(*result)); };
        });
    }

    // Tasks queued or running.
    size_t pending() const;

    // What the tasks reach beyond their own copies (a window's printer
    // side): held until the thread ends, so a task the worker's end could
    // not wait for still finds it. Tasks must reach nothing else of their
    // owner. UI thread.
    void keepWhileWorking(std::shared_ptr<const void> keep);

private:
    struct State;
    using Body = std::function<std::function<void()>(const CancelFlag&)>;

    void enqueue(Body body);
    static void serve(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::shared_ptr<int> alive_;
    std::thread thread_;
};

}  // namespace platform::ui
