// Workers: results come back on the UI thread, the progress sheet shows
// after half a second on the platform clock, Cancel reaches the task, and a
// result whose presenter is gone is dropped.

#include "platform/ui/worker.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "test_support/recording_views.h"

namespace platform::ui {
namespace {

using test_support::RecordingViews;

constexpr uint64_t kBound = 10000;  // real milliseconds a test waits for a thread at most

struct NoWindowActions : Window::Listener {
    void windowShouldClose(Window&) override {}
};

// A presenter in miniature: a window, a worker and what its tasks answered.
struct Presenter {
    Presenter(MainLoop& loop, RecordingViews& views)
        : window(views.window("Main", WindowKind::Normal, actions)), worker(loop, views, "Busy")
    {
        window->show();
    }
    bool start(std::function<std::string(const CancelFlag&)> task)
    {
        return worker.run<std::string>(std::move(task), [this](std::string r) { answers.push_back(std::move(r)); },
                                       {"Reading the printer", "Cancel", window.get()});
    }

    NoWindowActions actions;
    std::unique_ptr<Window> window;
    Worker worker;
    std::vector<std::string> answers;
};

class WorkerTest : public ::testing::Test {
protected:
    // Turns the loop until the posted result arrived.
    void runUntilDelivered()
    {
        ASSERT_TRUE(loop_.waitForWork(kBound)) << "the task did not answer";
        loop_.runPending();
    }

    core::SimulatedClock clock_{0};
    core::ScopedClock scoped_{clock_};
    MainLoop loop_;
    RecordingViews views_;
};

TEST_F(WorkerTest, AQuickTaskAnswersOnTheUIThreadWithoutASheet)
{
    Presenter p(loop_, views_);
    views_.clear();
    std::thread::id taskThread;
    ASSERT_TRUE(p.start([&](const CancelFlag&) {
        taskThread = std::this_thread::get_id();
        return std::string("status ready");
    }));
    EXPECT_TRUE(p.worker.isBusy());
    runUntilDelivered();
    EXPECT_EQ(p.answers, std::vector<std::string>{"status ready"});
    EXPECT_NE(taskThread, std::this_thread::get_id());
    EXPECT_FALSE(p.worker.isBusy());
    // The sheet was readied but never shown, and its timer is gone.
    for (const std::string& line : views_.lines()) {
        EXPECT_EQ(line.find("show"), std::string::npos) << line;
    }
    EXPECT_FALSE(loop_.nextDeadline());
}

TEST_F(WorkerTest, TheSheetShowsAfterHalfASecondAndGoesWithTheAnswer)
{
    Presenter p(loop_, views_);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(p.start([released](const CancelFlag&) {
        released.wait();
        return std::string("done");
    }));
    EXPECT_FALSE(p.start([](const CancelFlag&) { return std::string("second"); }));
    views_.clear();
    clock_.advance(Worker::kSheetDelayMillis - 1);
    loop_.runPending();
    EXPECT_TRUE(views_.lines().empty());
    clock_.advance(1);
    loop_.runPending();
    EXPECT_EQ(views_.takeLines(), std::vector<std::string>{"progress-sheet Busy: show on Main"});
    release.set_value();
    runUntilDelivered();
    EXPECT_EQ(views_.takeLines(), std::vector<std::string>{"progress-sheet Busy: hide"});
    EXPECT_EQ(p.answers, std::vector<std::string>{"done"});
}

TEST_F(WorkerTest, CancelOnTheSheetReachesTheTask)
{
    Presenter p(loop_, views_);
    ASSERT_TRUE(p.start([](const CancelFlag& cancel) {
        cancel.wait(0);
        return std::string(cancel.load() != 0 ? "cancelled" : "finished");
    }));
    clock_.advance(Worker::kSheetDelayMillis);
    loop_.runPending();
    views_.cancelProgress("Busy");
    runUntilDelivered();
    EXPECT_EQ(p.answers, std::vector<std::string>{"cancelled"});
    EXPECT_FALSE(views_.find<ProgressSheet>("Busy")->isShown());
}

TEST_F(WorkerTest, APresenterGoneWhileItsTaskRunsCancelsItAndDropsTheResult)
{
    auto p = std::make_unique<Presenter>(loop_, views_);
    std::promise<void> started;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(p->start([&started, cancelled](const CancelFlag& cancel) {
        started.set_value();
        cancel.wait(0);
        cancelled->store(true);
        return std::string("late");
    }));
    started.get_future().wait();
    p.reset();  // cancels, waits for the task, drops what it posts
    EXPECT_TRUE(cancelled->load());
    loop_.runPending();
    clock_.advance(Worker::kSheetDelayMillis);
    loop_.runPending();
}

TEST_F(WorkerTest, AResultArrivingAfterItsPresenterIsGoneIsDropped)
{
    auto p = std::make_unique<Presenter>(loop_, views_);
    auto answered = std::make_shared<int>(0);
    ASSERT_TRUE(p->worker.run<int>([](const CancelFlag&) { return 7; }, [answered](int v) { *answered = v; },
                                   {"Working", "Cancel", nullptr}));
    ASSERT_TRUE(loop_.waitForWork(kBound));  // the result waits in the loop
    p.reset();
    loop_.runPending();
    EXPECT_EQ(*answered, 0);
}

TEST_F(WorkerTest, TheAnswerMayStartTheNextTask)
{
    Presenter p(loop_, views_);
    std::vector<int> answers;
    std::function<void(int)> done = [&](int v) {
        answers.push_back(v);
        if (v < 3) {
            EXPECT_TRUE(p.worker.run<int>([v](const CancelFlag&) { return v + 1; }, done, {"Step", "Cancel", nullptr}));
        }
    };
    ASSERT_TRUE(p.worker.run<int>([](const CancelFlag&) { return 1; }, done, {"Step", "Cancel", nullptr}));
    for (int i = 0; i < 3; ++i) {
        runUntilDelivered();
    }
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace platform::ui
