#pragma once
// Workers: a task runs off the UI thread (printer I/O never runs on it) and
// its result is posted back to the presenter on the UI thread. When the task
// takes longer than half a second on the platform clock, a modal progress
// sheet appears; its Cancel reaches the task as the cancel flag.
//
// The task must not touch the presenter or its views: it takes copies of
// what it needs and hands back a value. When the presenter (and with it the
// worker) goes away first, the task is cancelled and its result is dropped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/main_loop.h"
#include "platform/ui/progress_sheet.h"

namespace platform::ui {

class ViewFactory;
class Window;

// Non-zero once cancelled; the type the cancellable printer calls take. A
// task may block on it with wait(0): a cancel notifies.
using CancelFlag = std::atomic<int32_t>;

class Worker : private ProgressSheet::Listener {
public:
    // After this long the progress sheet shows.
    static constexpr uint64_t kSheetDelayMillis = 500;
    // How long destroying a busy worker waits (real time) for its cancelled
    // task to end before leaving it to end alone.
    static constexpr uint64_t kJoinBoundMillis = 2000;

    // What the progress sheet says and where it shows (nullptr parent:
    // modal for the application).
    struct Sheet {
        std::string message{};
        std::string cancelTitle{};
        Window* parent = nullptr;
    };

    // The progress sheet is made with views under the given name. UI thread.
    Worker(MainLoop& loop, ViewFactory& views, std::string sheetName);
    // Cancels a running task and waits for it at most kJoinBoundMillis; its
    // result is dropped.
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts task on a thread of its own. done runs on the UI thread with
    // the task's result once it has ended (also after a cancel: the task
    // says in its result what became of it), unless the worker is gone or
    // started another task meanwhile. false, starting nothing, while a task
    // runs.
    template <class R>
    bool run(std::function<R(const CancelFlag&)> task, std::function<void(R)> done, Sheet sheet)
    {
        auto result = std::make_shared<std::optional<R>>();
        return start([task = std::move(task), result](const CancelFlag& cancel) { result->emplace(task(cancel)); },
                     [done = std::move(done), result] { done(std::move(**result)); }, std::move(sheet));
    }

    // Sets the running task's cancel flag (what the sheet's Cancel does).
    void cancel();
    bool isBusy() const { return job_ != nullptr; }
    // The sheet, for presenters that change its message while it shows.
    ProgressSheet& sheet() { return *sheet_; }

private:
    struct Job;

    bool start(std::function<void(const CancelFlag&)> body, std::function<void()> deliver, Sheet sheet);
    void finish(const std::shared_ptr<Job>& job);
    void progressCancelled(ProgressSheet& sender) override;

    MainLoop& loop_;
    std::unique_ptr<ProgressSheet> sheet_;
    std::shared_ptr<Job> job_;
    Timer sheetTimer_;
};

}  // namespace platform::ui
