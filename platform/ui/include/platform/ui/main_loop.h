#pragma once
// The main loop of a program with windows: work posted from any thread runs
// on the UI thread in the order posted, and timers run on the platform clock
// (platform::core::clock()), so that under a simulated clock a test moves
// time itself and no window test sleeps.
//
// The toolkit turns the loop through a Driver (the Qt part wakes its event
// loop); a loop without a driver is turned by hand with runPending, as the
// tests do.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace platform::ui {

class Timer;

class MainLoop {
public:
    class Driver {
    public:
        virtual ~Driver() = default;
        // Any thread: work was posted; have runPending called soon on the
        // UI thread. Never calls back into the loop from within.
        virtual void wake() = 0;
        // UI thread: have runPending called once the platform clock reaches
        // the deadline (replaces the previous request); nullopt: no timer.
        virtual void wakeAt(std::optional<uint64_t> deadlineMillis) = 0;
    };

    // A handle for other threads: posts to the loop while it lives; once it
    // is gone, posting drops the work. Cheap to copy.
    class Poster {
    public:
        Poster() = default;
        // false when the loop is gone and the work was dropped.
        bool post(std::function<void()> work) const;

    private:
        friend class MainLoop;
        struct Shared;
        explicit Poster(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    // Made on the UI thread, which it then belongs to. The driver (not
    // owned) must outlive the loop.
    explicit MainLoop(Driver* driver = nullptr);
    // Drops work still waiting; posters keep working (and drop their work).
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Any thread.
    void post(std::function<void()> work) { poster_.post(std::move(work)); }
    Poster poster() const { return poster_; }
    bool isUIThread() const { return std::this_thread::get_id() == uiThread_; }

    // UI thread. Runs fire after intervalMillis on the platform clock; a
    // repeating timer then every intervalMillis (at least 1 ms), counted
    // from when it ran, so a late timer runs once, not once per missed
    // interval. The timer stops when its handle is destroyed or cancelled.
    Timer startTimer(uint64_t intervalMillis, bool repeats, std::function<void()> fire);

    // UI thread. Runs the work that was waiting when called, in order, then
    // the timers that are due now, each at most once. Work posted meanwhile
    // waits for the next call (a nested loop's included). Returns how many
    // pieces of work and timers ran.
    size_t runPending();
    // UI thread: blocks until work waits or boundMillis of real time pass
    // (a bounded wait for a worker's answer in tests); true when work waits.
    bool waitForWork(uint64_t boundMillis);
    // When the earliest timer is due, on the platform clock.
    std::optional<uint64_t> nextDeadline() const;

private:
    struct Timers;
    friend class Timer;

    std::thread::id uiThread_;
    Driver* driver_;
    std::shared_ptr<Poster::Shared> shared_;
    Poster poster_;
    std::shared_ptr<Timers> timers_;
};

// A running timer; destroying or cancelling it stops it. Safe to destroy
// from within its own callback and after its loop is gone.
class Timer {
public:
    Timer() = default;
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    ~Timer() { cancel(); }

    void cancel();
    // A one-shot timer is inactive once it has run.
    bool isActive() const;

private:
    friend class MainLoop;
    Timer(std::weak_ptr<MainLoop::Timers> timers, uint64_t id) : timers_(std::move(timers)), id_(id) {}

    std::weak_ptr<MainLoop::Timers> timers_;
    uint64_t id_ = 0;
};

}  // namespace platform::ui
