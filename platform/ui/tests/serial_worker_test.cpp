// Serial workers: tasks run one after another off the UI thread, in order,
// and their results come back on the UI thread; destroying the worker
// cancels a running task and drops what was not yet delivered.

#include "platform/ui/serial_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/ui/left_threads.h"

namespace platform::ui {
namespace {

constexpr uint64_t kBound = 10000;  // real milliseconds a test waits for a thread at most

class SerialWorkerTest : public ::testing::Test {
protected:
    void deliverAll(size_t expected)
    {
        while (answers_.size() < expected) {
            ASSERT_TRUE(loop_.waitForWork(kBound)) << "a task did not answer";
            loop_.runPending();
        }
    }

    core::SimulatedClock clock_{0};
    core::ScopedClock scoped_{clock_};
    MainLoop loop_;
    std::vector<std::string> answers_;
};

TEST_F(SerialWorkerTest, TasksRunInOrderOffTheUIThreadAndAnswerOnIt)
{
    SerialWorker worker(loop_);
    const std::thread::id ui = std::this_thread::get_id();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int i = 0; i < 3; ++i) {
        worker.run<std::string>(
            [i, ui, released](const CancelFlag&) {
                EXPECT_NE(std::this_thread::get_id(), ui);
                if (i == 0) {
                    released.wait();  // a stalled printer holds back the later tasks
                }
                return "task " + std::to_string(i);
            },
            [this, ui](std::string answer) {
                EXPECT_EQ(std::this_thread::get_id(), ui);
                answers_.push_back(std::move(answer));
            });
    }
    // The UI thread goes on while the first task stalls.
    EXPECT_EQ(worker.pending(), 3u);
    loop_.runPending();
    EXPECT_TRUE(answers_.empty());
    release.set_value();
    deliverAll(3);
    EXPECT_EQ(answers_, (std::vector<std::string>{"task 0", "task 1", "task 2"}));
}

TEST_F(SerialWorkerTest, DestroyingTheWorkerCancelsTheTaskAndDropsTheRest)
{
    std::promise<void> started;
    std::atomic<bool> cancelled{false};
    {
        SerialWorker worker(loop_);
        worker.run<std::string>(
            [&](const CancelFlag& cancel) {
                started.set_value();
                cancel.wait(0);
                cancelled = true;
                return std::string("cancelled");
            },
            [this](std::string answer) { answers_.push_back(std::move(answer)); });
        worker.run<std::string>([](const CancelFlag&) { return std::string("never"); },
                                [this](std::string answer) { answers_.push_back(std::move(answer)); });
        started.get_future().wait();
    }
    EXPECT_TRUE(cancelled);
    loop_.runPending();
    EXPECT_TRUE(answers_.empty());
}

// What a task reaches; it tells when it goes.
struct Kept {
    Kept(std::string kept, std::promise<void>& told) : text(std::move(kept)), gone(told) {}
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() { gone.set_value(); }
    std::string text;
    std::promise<void>& gone;
};

// A task that ignores its cancel outlives the worker (which waits a bound,
// then leaves it to end alone): what it was kept for stays until it ends, its
// answer is dropped, and the application's end waits for it.
TEST_F(SerialWorkerTest, WhatATaskIsKeptForOutlivesTheWorkerUntilTheTaskEnds)
{
    std::promise<void> started;
    std::promise<void> release;
    std::promise<void> gone;
    std::future<void> goneFuture = gone.get_future();
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::string> seen;
    {
        auto side = std::make_shared<Kept>("printer side", gone);
        SerialWorker worker(loop_);
        worker.keepWhileWorking(side);
        worker.run<std::string>(
            [&started, released, &seen, read = side.get()](const CancelFlag&) {
                started.set_value();
                released.wait();
                seen.set_value(read->text);
                return read->text;
            },
            [this](std::string answer) { answers_.push_back(std::move(answer)); });
        side.reset();
        started.get_future().wait();
    }
    EXPECT_EQ(goneFuture.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    release.set_value();
    // The application's end waits for the left thread: by then the task
    // has ended and the thread has let go of what it was kept for.
    joinLeftThreads();
    std::future<std::string> read = seen.get_future();
    ASSERT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(read.get(), "printer side");
    EXPECT_EQ(goneFuture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    loop_.runPending();
    EXPECT_TRUE(answers_.empty());
}

}  // namespace
}  // namespace platform::ui
