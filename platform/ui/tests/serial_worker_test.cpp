// Serial workers: tasks run one after another off the UI thread, in order,
// and their results come back on the UI thread; destroying the worker
// cancels a running task and drops what was not yet delivered.

#include "platform/ui/serial_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"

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

}  // namespace
}  // namespace platform::ui
