// Posted work in order and timers on the platform clock.

#include "platform/ui/main_loop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/core/clock.h"

namespace platform::ui {

// The queue that other threads post to; it outlives the loop while posters
// hold it.
struct MainLoop::Poster::Shared {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> work;
    MainLoop::Driver* driver = nullptr;  // null once the loop is gone
    bool alive = true;
    // A wake is on its way; posting again need not send another.
    bool wakeSent = false;
};

bool MainLoop::Poster::post(std::function<void()> work) const
{
    if (!shared_ || !work) {
        return false;
    }
    std::lock_guard lock(shared_->mutex);
    if (!shared_->alive) {
        return false;
    }
    shared_->work.push_back(std::move(work));
    shared_->posted.notify_all();
    // Woken under the lock, so that the loop cannot go (and take its driver
    // with it) in between.
    if (shared_->driver != nullptr && !shared_->wakeSent) {
        shared_->wakeSent = true;
        shared_->driver->wake();
    }
    return true;
}

// Timers live on the UI thread only.
struct MainLoop::Timers {
    struct Entry {
        uint64_t deadline = 0;
        uint64_t interval = 0;
        bool repeats = false;
        uint64_t lastPass = 0;
        // Shared so that a timer destroyed from its own callback does not
        // destroy the callback while it runs.
        std::shared_ptr<std::function<void()>> fire;
    };
    std::map<uint64_t, Entry> entries;
    uint64_t nextId = 1;
    uint64_t pass = 0;
};

MainLoop::MainLoop(Driver* driver)
    : uiThread_(std::this_thread::get_id()), driver_(driver), shared_(std::make_shared<Poster::Shared>()),
      poster_(shared_), timers_(std::make_shared<Timers>())
{
    shared_->driver = driver;
}

MainLoop::~MainLoop()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
        shared_->driver = nullptr;
        dropped.swap(shared_->work);
    }
}

Timer MainLoop::startTimer(uint64_t intervalMillis, bool repeats, std::function<void()> fire)
{
    Timers::Entry entry;
    entry.interval = repeats ? std::max<uint64_t>(intervalMillis, 1) : intervalMillis;
    entry.deadline = core::clock().nowMillis() + intervalMillis;
    entry.repeats = repeats;
    entry.fire = std::make_shared<std::function<void()>>(std::move(fire));
    const uint64_t id = timers_->nextId++;
    timers_->entries.emplace(id, std::move(entry));
    if (driver_ != nullptr) {
        driver_->wakeAt(nextDeadline());
    }
    return Timer(timers_, id);
}

size_t MainLoop::runPending()
{
    size_t ran = 0;
    // Work is taken one piece at a time, so that a nested loop started by
    // one piece (a modal alert) runs the next ones in their order; the
    // driver is woken for them before each piece runs.
    {
        size_t count = 0;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->wakeSent = false;
            count = shared_->work.size();
        }
        for (; count > 0; --count) {
            std::function<void()> work;
            {
                std::lock_guard lock(shared_->mutex);
                if (shared_->work.empty()) {
                    break;
                }
                work = std::move(shared_->work.front());
                shared_->work.pop_front();
                if (!shared_->work.empty() && driver_ != nullptr && !shared_->wakeSent) {
                    shared_->wakeSent = true;
                    driver_->wake();
                }
            }
            work();
            ++ran;
        }
    }

    const uint64_t now = core::clock().nowMillis();
    const uint64_t pass = ++timers_->pass;
    for (;;) {
        auto due = timers_->entries.end();
        for (auto it = timers_->entries.begin(); it != timers_->entries.end(); ++it) {
            if (it->second.deadline <= now && it->second.lastPass != pass &&
                (due == timers_->entries.end() || it->second.deadline < due->second.deadline)) {
                due = it;
            }
        }
        if (due == timers_->entries.end()) {
            break;
        }
        std::shared_ptr<std::function<void()>> fire = due->second.fire;
        if (due->second.repeats) {
            due->second.lastPass = pass;
            due->second.deadline = core::clock().nowMillis() + due->second.interval;
        } else {
            timers_->entries.erase(due);
        }
        (*fire)();
        ++ran;
    }

    if (driver_ != nullptr) {
        driver_->wakeAt(nextDeadline());
    }
    return ran;
}

bool MainLoop::waitForWork(uint64_t boundMillis)
{
    std::unique_lock lock(shared_->mutex);
    return shared_->posted.wait_for(lock, std::chrono::milliseconds(boundMillis),
                                    [&] { return !shared_->work.empty(); });
}

std::optional<uint64_t> MainLoop::nextDeadline() const
{
    std::optional<uint64_t> earliest;
    for (const auto& [id, entry] : timers_->entries) {
        if (!earliest || entry.deadline < *earliest) {
            earliest = entry.deadline;
        }
    }
    return earliest;
}

Timer::Timer(Timer&& other) noexcept : timers_(std::move(other.timers_)), id_(other.id_)
{
    other.id_ = 0;
}

Timer& Timer::operator=(Timer&& other) noexcept
{
    if (this != &other) {
        cancel();
        timers_ = std::move(other.timers_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void Timer::cancel()
{
    if (auto timers = timers_.lock()) {
        timers->entries.erase(id_);
    }
    timers_.reset();
    id_ = 0;
}

bool Timer::isActive() const
{
    const auto timers = timers_.lock();
    return timers && timers->entries.contains(id_);
}

}  // namespace platform::ui
