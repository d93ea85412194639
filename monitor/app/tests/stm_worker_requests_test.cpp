// Printer requests on a status window's worker, on the simulated clock: the
// bounded opening and the request not asked twice.

#include "monitor/app/stm_worker_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "simulated_loop.h"

namespace {

using statora::STM_BoundedOpening;
using statora::STM_SingleRequest;

// Differs from each value the requests below return (0, 5, 1, 7, 3), so an answer of -2 can only
// come from the bound.
constexpr int16_t kTimedOut = -2;

// The member order matters: the loop comes first because the opening and the worker both refer to
// it, and the answers precede the opening whose callback appends to them.
class WorkerRequests : public ::testing::Test {
protected:
    void runUntil(const std::function<bool()>& until) { sim_.runUntil(until); }

    statora_test::SimulatedLoop sim_;
    std::vector<std::string> answers_;
    // Each answer becomes one string, so a single comparison checks the result, whether it was
    // awaited, and the order.
    STM_BoundedOpening opening_{sim_.loop, 1000, kTimedOut, [this](int16_t result, bool awaited) {
                                    answers_.push_back(std::to_string(result) + (awaited ? " awaited" : " late"));
                                }};
    // Last: destroyed first.
    platform::ui::SerialWorker worker_{sim_.loop};
};

TEST_F(WorkerRequests, AnOpeningAnswersOnceAndALateAnswerStillCounts)
{
    opening_.start(worker_, [] { return int16_t{0}; });
    EXPECT_TRUE(opening_.isOpening());
    runUntil([&] { return !answers_.empty(); });
    EXPECT_EQ(answers_, std::vector<std::string>{"0 awaited"});
    // Its bound was cancelled.
    sim_.advance(5000);
    // 5000 is well past the bound of 1000; a bound still pending would have added "-2 awaited".
    EXPECT_EQ(answers_.size(), 1u);

    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    answers_.clear();
    // The request blocks on the future, so the clock can reach the bound while no result exists.
    opening_.start(worker_, [held] {
        held.wait();
        return int16_t{5};
    });
    // 999 must not trip the bound; the one more step makes exactly 1000 and does.
    sim_.advance(999);
    EXPECT_TRUE(answers_.empty());
    sim_.advance(1);
    EXPECT_FALSE(opening_.isOpening());
    release.set_value();
    runUntil([&] { return answers_.size() == 2; });
    EXPECT_EQ(answers_, (std::vector<std::string>{"-2 awaited", "5 late"}));
}

TEST_F(WorkerRequests, OnlyTheLatestAttemptAnswersAndNothingAfterTheStop)
{
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    opening_.start(worker_, [held] {
        held.wait();
        return int16_t{1};
    });
    // Started while the first attempt is still held, so this one replaces it: the 1 that is
    // released later gives no answer.
    opening_.start(worker_, [] { return int16_t{7}; });
    release.set_value();
    runUntil([&] { return !answers_.empty(); });
    EXPECT_EQ(answers_, std::vector<std::string>{"7 awaited"});

    answers_.clear();
    opening_.start(worker_, [] { return int16_t{3}; });
    opening_.stop();
    sim_.advance(2000);
    // A marker queued behind the stopped request: had the 3 or the bound still answered, it would
    // stand before "after" in the list.
    worker_.run<int>([](const platform::ui::CancelFlag&) { return 0; }, [&](int) { answers_.push_back("after"); });
    runUntil([&] { return !answers_.empty(); });
    EXPECT_EQ(answers_, std::vector<std::string>{"after"});
}

TEST_F(WorkerRequests, ARequestInFlightIsNotAskedAgain)
{
    STM_SingleRequest<int> request;
    int asked = 0;
    std::vector<int> answered;
    // The loop does not run between the rounds, so the first answer cannot be delivered and rounds
    // two and three find the request busy.
    for (int round = 0; round < 3; ++round) {
        request.run(
            worker_,
            [&asked] {
                ++asked;
                return 4;
            },
            [&answered](int value) { answered.push_back(value); });
    }
    EXPECT_TRUE(request.busy());
    runUntil([&] { return !answered.empty(); });
    EXPECT_FALSE(request.busy());
    EXPECT_EQ(asked, 1);
    // Once the answer is delivered the same object takes a new request, so 9 follows 4.
    request.run(
        worker_, [] { return 9; }, [&answered](int value) { answered.push_back(value); });
    runUntil([&] { return answered.size() == 2; });
    EXPECT_EQ(answered, (std::vector<int>{4, 9}));
}

}  // namespace
