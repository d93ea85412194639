// Tasks off the UI thread, their results posted back, the delayed progress
// sheet and its Cancel.

#include "platform/ui/worker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/left_threads.h"
#include "platform/ui/view_factory.h"

namespace platform::ui {

struct Worker::Job {
    CancelFlag cancel{0};
    std::function<void()> deliver;  // UI thread only
    // The worker that waits for the result; null once it is gone. UI thread
    // only.
    Worker* owner = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool bodyEnded = false;
};

Worker::Worker(MainLoop& loop, ViewFactory& views, std::string sheetName)
    : loop_(loop), sheet_(views.progressSheet(std::move(sheetName), *this))
{}

Worker::~Worker()
{
    sheetTimer_.cancel();
    if (!job_) {
        return;
    }
    std::shared_ptr<Job> job = std::move(job_);
    job->owner = nullptr;
    // What done holds is the presenter's; it goes here, on the UI thread.
    job->deliver = nullptr;
    job->cancel.store(1);
    job->cancel.notify_all();
    std::unique_lock lock(job->mutex);
    const bool ended =
        job->ended.wait_for(lock, std::chrono::milliseconds(kJoinBoundMillis), [&] { return job->bodyEnded; });
    lock.unlock();
    // A task that ignores its flag is left to end alone; it holds the job,
    // and its result finds no worker.
    if (ended) {
        job->thread.join();
    } else {
        leaveToEnd(std::move(job->thread));
    }
}

bool Worker::start(std::function<void(const CancelFlag&)> body, std::function<void()> deliver, Sheet sheet)
{
    if (job_) {
        return false;
    }
    auto job = std::make_shared<Job>();
    job->deliver = std::move(deliver);
    job->owner = this;
    job_ = job;

    sheet_->setMessage(sheet.message);
    sheet_->setCancelTitle(sheet.cancelTitle);
    sheet_->setFraction(std::nullopt);
    sheetTimer_ = loop_.startTimer(kSheetDelayMillis, false, [this, parent = sheet.parent] {
        if (job_) {
            sheet_->show(parent);
        }
    });

    job->thread = std::thread([job, body = std::move(body), poster = loop_.poster()] {
        body(job->cancel);
        // The result goes to the UI thread first; only then may a waiting
        // destructor join.
        poster.post([job] {
            if (job->owner != nullptr) {
                job->owner->finish(job);
            }
        });
        std::lock_guard lock(job->mutex);
        job->bodyEnded = true;
        job->ended.notify_all();
    });
    return true;
}

void Worker::finish(const std::shared_ptr<Job>& job)
{
    if (job != job_) {
        return;
    }
    sheetTimer_.cancel();
    if (sheet_->isShown()) {
        sheet_->hide();
    }
    job->thread.join();
    std::function<void()> deliver = std::move(job->deliver);
    job_.reset();
    // Last: done may start the next task or destroy the presenter.
    deliver();
}

void Worker::cancel()
{
    if (job_) {
        job_->cancel.store(1);
        job_->cancel.notify_all();
    }
}

void Worker::progressCancelled(ProgressSheet& sender)
{
    (void)sender;
    cancel();
}

}  // namespace platform::ui
