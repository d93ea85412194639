// The main loop turned by Qt's event loop: work posted from other threads,
// timers on the simulated clock, a worker's sheet and Cancel on real
// widgets, and the end of the program by signal.

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/core/clock.h"
#include "platform/ui/worker.h"
#include "qt_stage.h"

namespace platform::ui::qt {
namespace {

using ui_qt_testing::application;
using ui_qt_testing::settle;

// Turns Qt's event loop until done says so, for at most boundMillis of
// real time; true when done.
bool turnUntil(const std::function<bool()>& done, int boundMillis = 10000)
{
    // The check timer asks done every millisecond on this thread, so done may read what work on
    // the UI thread has written without a lock. Both timers are Qt's own and run on real time, so
    // the bound still ends the wait while a test has a SimulatedClock in place.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    bound.start(boundMillis);
    check.start(1);
    // A condition that already holds never enters the loop. The answer is asked anew at the end,
    // so running into the bound gives false unless the condition holds by then.
    if (!done()) {
        loop.exec();
    }
    return done();
}

TEST(QtLoop, WorkPostedFromAnotherThreadRunsOnTheUIThreadInOrder)
{
    MainLoop& loop = application().loop();
    std::vector<int> seen;
    std::thread poster([p = loop.poster(), &seen, &loop] {
        for (int i = 0; i < 100; ++i) {
            p.post([i, &seen, &loop] {
                EXPECT_TRUE(loop.isUIThread());
                seen.push_back(i);
            });
        }
    });
    // The UI thread is blocked here, so the posted items run only later, in turnUntil. Only they
    // write to seen.
    poster.join();
    ASSERT_TRUE(turnUntil([&] { return seen.size() == 100; }));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

TEST(QtLoop, TimersFollowTheSimulatedClock)
{
    core::SimulatedClock clock(0);
    core::ScopedClock scoped(clock);
    int fired = 0;
    Timer timer = application().loop().startTimer(1000, false, [&] { ++fired; });
    // 999 of the 1000 milliseconds leave the timer one short; the next single step makes it due.
    // The loop gets its turn after each step.
    clock.advance(999);
    settle();
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    settle();
    EXPECT_EQ(fired, 1);
}

TEST(QtLoop, AWorkersSheetShowsLateAndItsCancelButtonReachesTheTask)
{
    core::SimulatedClock clock(0);
    core::ScopedClock scoped(clock);
    QtStage s;
    s.show({});
    Worker worker(application().loop(), s.views, "Busy");
    std::string answer;
    ASSERT_TRUE(worker.run<std::string>(
        [](const CancelFlag& cancel) {
            cancel.wait(0);
            return std::string("cancelled");
        },
        [&](std::string a) { answer = std::move(a); }, {"Reading", "Cancel", s.window.get()}));
    settle();
    EXPECT_FALSE(worker.sheet().isShown());
    clock.advance(Worker::kSheetDelayMillis);
    settle();
    ASSERT_TRUE(worker.sheet().isShown());
    auto* dialog = qobject_cast<QDialog*>(widgetOf(&worker.sheet()));
    QTest::mouseClick(dialog->findChild<QPushButton*>("Busy.cancel"), Qt::LeftButton);
    // The answer arrives in real time while the simulated clock stands still, so the test waits
    // for the answer itself.
    ASSERT_TRUE(turnUntil([&] { return !answer.empty(); }));
    EXPECT_EQ(answer, "cancelled");
    EXPECT_FALSE(worker.sheet().isShown());
}

TEST(QtLoop, ASignalToEndReachesTheTerminateHandlerOnTheUIThread)
{
    bool asked = false;
    application().setTerminateHandler([&] {
        EXPECT_TRUE(application().loop().isUIThread());
        asked = true;
    });
    ::raise(SIGTERM);
    EXPECT_TRUE(turnUntil([&] { return asked; }));
    // The handler holds a reference to the local asked, so it must be taken out before the test
    // returns.
    application().setTerminateHandler(nullptr);
}

}  // namespace
}  // namespace platform::ui::qt
