// A serial worker: one thread, tasks in order, results to the main loop.

#include "platform/ui/serial_worker.h"

#include <chrono>
#include <utility>

#include "platform/ui/left_threads.h"

namespace platform::ui {

struct SerialWorker::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Body> tasks;
    bool running = false;  // a task is being served
    bool stopping = false;
    bool ended = false;  // the thread left its loop
    CancelFlag cancel{0};
    MainLoop::Poster poster;
    // Goes with the state, which the thread holds until it ends.
    std::shared_ptr<const void> keep;
};

SerialWorker::SerialWorker(MainLoop& loop) : state_(std::make_shared<State>()), alive_(std::make_shared<int>(0))
{
    state_->poster = loop.poster();
    thread_ = std::thread([state = state_] { serve(state); });
}

SerialWorker::~SerialWorker()
{
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->tasks.clear();
    state_->cancel.store(1);
    state_->cancel.notify_all();
    state_->changed.notify_all();
    const bool ended =
        state_->changed.wait_for(lock, std::chrono::milliseconds(kJoinBoundMillis), [this] { return state_->ended; });
    lock.unlock();
    if (ended) {
        thread_.join();
    } else {
        leaveToEnd(std::move(thread_));
    }
}

size_t SerialWorker::pending() const
{
    std::lock_guard lock(state_->mutex);
    return state_->tasks.size() + (state_->running ? 1 : 0);
}

void SerialWorker::keepWhileWorking(std::shared_ptr<const void> keep)
{
    std::lock_guard lock(state_->mutex);
    state_->keep = std::move(keep);
}

void SerialWorker::enqueue(Body body)
{
    std::weak_ptr<int> alive = alive_;
    std::lock_guard lock(state_->mutex);
    // The delivery is dropped once the worker is gone (checked on the UI
    // thread, where the worker is destroyed).
    state_->tasks.push_back([body = std::move(body), alive](const CancelFlag& cancel) -> std::function<void()> {
        std::function<void()> deliver = body(cancel);
        return [deliver = std::move(deliver), alive] {
            if (!alive.expired()) {
                deliver();
            }
        };
    });
    state_->changed.notify_all();
}

void SerialWorker::serve(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    while (true) {
        state->changed.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (state->stopping) {
            break;
        }
        Body body = std::move(state->tasks.front());
        state->tasks.pop_front();
        state->running = true;
        lock.unlock();
        std::function<void()> deliver = body(state->cancel);
        state->poster.post(std::move(deliver));
        lock.lock();
        state->running = false;
    }
    state->ended = true;
    state->changed.notify_all();
}

}  // namespace platform::ui
