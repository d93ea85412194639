// A planted hang: a printer that takes a job and never hangs up, so the job
// stays processing. The wait for its end must give up within its budget,
// naming the job's state, and the budget must grow with the environment's
// scale.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/wait_budget.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;
using test_support::WaitBudget;

constexpr int kCompleted = 9;
// A short base of its own: the hang is certain, only the budget's shape is
// under test.
constexpr milliseconds kBase{500};

// A backend that sends the job to host:port from its device URI and then
// waits for the printer to hang up, as network backends do.
constexpr const char* kBackend = R"(#!/bin/bash
[ $# -eq 0 ] && exit 0
address=${DEVICE_URI#*://}
exec 3<>"/dev/tcp/${address%:*}/${address#*:}" || exit 1
if [ -n "$6" ]; then cat "$6"; else cat; fi >&3
cat <&3 >/dev/null
)";

class PlantedHang : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = test_support::makeTempFolder("planted-hang");
        ASSERT_FALSE(folder_.empty());
        ASSERT_TRUE(test_support::writeTextFile(folder_ / "hang", kBackend));
        ASSERT_TRUE(sim_.running()) << sim_.error();
        test_support::Cupsd::Options options;
        options.backends = {{"hang", folder_ / "hang"}};
        cupsd_.emplace(options);
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_->error());
        }
        ASSERT_TRUE(cupsd_->addQueue("hang", "hang://127.0.0.1:" + std::to_string(sim_.port()))) << cupsd_->error();
        ASSERT_TRUE(test_support::writeTextFile(folder_ / "job.txt", "a job the printer never finishes\n"));
    }
    void TearDown() override
    {
        cupsd_.reset();
        fs::remove_all(folder_);
    }

    int submit()
    {
        const auto lp = test_support::runCommand(
            {"lp", "-h", cupsd_->server(), "-d", "hang", "-o", "raw", (folder_ / "job.txt").string()});
        EXPECT_EQ(lp.exitCode, 0) << lp.err;
        std::smatch m;
        return std::regex_search(lp.out, m, std::regex("hang-([0-9]+)")) ? std::stoi(m[1]) : 0;
    }

    // The wait for the job's completion, which cannot come; its budget.
    ::testing::AssertionResult waitForCompletion(int job, const WaitBudget& budget) const
    {
        return cupsd_->waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state == kCompleted; }, "to complete", nullptr,
            budget);
    }

    fs::path folder_;
    test_support::PrinterSim sim_;
    std::optional<test_support::Cupsd> cupsd_;
};

TEST_F(PlantedHang, TheWaitGivesUpWithinItsBudgetNamingTheJobsState)
{
    const test_support::ScopedEnv scale("VORNA_TEST_WAIT_SCALE", std::nullopt);
    const int job = submit();
    ASSERT_GT(job, 0);
    // The printer has the job; the backend now waits for it to hang up.
    ASSERT_TRUE(sim_.waitForConnections(1, test_support::WaitKind::Job));

    const WaitBudget budget("planted hang", kBase);
    const ::testing::AssertionResult completed = waitForCompletion(job, budget);
    ASSERT_FALSE(completed) << "the planted hang completed";
    EXPECT_GE(budget.waited(), budget.total());
    const std::string message = completed.message();
    EXPECT_NE(message.find("for job " + std::to_string(job) + " to complete (budget "), std::string::npos) << message;
    EXPECT_NE(message.find("last seen: processing (5)"), std::string::npos) << message;
    EXPECT_NE(message.find("its log ends:"), std::string::npos) << message;
}

TEST_F(PlantedHang, TheBudgetGrowsWithTheEnvironmentsScale)
{
    const int job = submit();
    ASSERT_GT(job, 0);
    ASSERT_TRUE(sim_.waitForConnections(1, test_support::WaitKind::Job));

    milliseconds plain{0};
    {
        const test_support::ScopedEnv scale("VORNA_TEST_WAIT_SCALE", std::nullopt);
        plain = WaitBudget("planted hang", kBase).total();
    }
    const test_support::ScopedEnv scale("VORNA_TEST_WAIT_SCALE", "3");
    const WaitBudget budget("planted hang", kBase);
    EXPECT_EQ(budget.total(), 3 * plain);
    const ::testing::AssertionResult completed = waitForCompletion(job, budget);
    ASSERT_FALSE(completed) << "the planted hang completed";
    EXPECT_GE(budget.waited(), 3 * plain);
    EXPECT_NE(std::string(completed.message()).find(" x 3 VORNA_TEST_WAIT_SCALE)"), std::string::npos)
        << completed.message();
}

}  // namespace
