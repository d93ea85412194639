// The CUPS helpers against a private scheduler.

#include <cups/cups.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cupsora/cupsora.h"
#include "platform/core/clock.h"
#include "platform/printcore/cups_owners.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using test_support::runCommand;

// Runs the exported queue functions against a real scheduler started for the tests, with one queue
// that has a PPD and one that has none. The fixture changes queue state through IPP requests and
// the CUPS command-line tools. Tests of the status request install a clock that jumps forward on
// each sleep, so its half-minute wait takes no real time and the number of polls can be checked
// exactly.
constexpr const char* kStatusFile = "/Library/Printers/VORNA/ZavadEduzero/RI2/env/status.pdf";

struct Text {
    char text[kCupsoraTextBytes];
};

using Ipp = platform::printcore::IppPtr;

// A clock that moves only when slept on and runs a hook on each sleep.
class HookClock final : public platform::core::Clock {
public:
    uint64_t nowMillis() override { return now_; }
    void sleepMillis(uint64_t ms) override
    {
        // Time and count move before the hook runs, so the hook sees 1 on the first sleep and any
        // change it makes is visible to the next poll.
        now_ += ms;
        ++sleeps_;
        if (onSleep) {
            onSleep(sleeps_);
        }
    }
    std::function<void(int)> onSleep;
    int sleeps() const { return sleeps_; }

private:
    uint64_t now_ = 0;
    int sleeps_ = 0;
};

// Each test gets a fixture of its own, so queue states and jobs set up in one test are not carried
// by these members into the next.
class CupsoraWithScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_.error());
        }
        // "Laser" has a PPD and a network device URI; "Raw" is added with neither, which gives the
        // tests their counterexample.
        ASSERT_TRUE(cupsd_.addQueue("Laser", "ipp://127.0.0.1:631/printers/ZE", kPpd)) << cupsd_.error();
        ASSERT_TRUE(cupsd_.addQueue("Raw")) << cupsd_.error();
    }

    // Sets the queue's state message as an administrator would.
    void setStateMessage(const char* queue, const char* message)
    {
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        const std::string uri = "ipp://localhost/printers/" + std::string(queue);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        // The operation group names the printer to change, while the printer group carries the new
        // value.
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-state-message", nullptr, message);
        // cupsDoRequest frees the request, so only the reply needs an owner here.
        const Ipp reply(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        ASSERT_TRUE(reply) << cupsLastErrorString();
        // The successful IPP status codes lie at or below this one, so a larger value means the
        // change was refused.
        ASSERT_LE(ippGetStatusCode(reply.get()), IPP_STATUS_OK_EVENTS_COMPLETE) << cupsLastErrorString();
    }

    void run(const std::vector<std::string>& command)
    {
        // Puts the server option directly behind the program name: {"cupsdisable", "Laser"} runs
        // as "cupsdisable -h <server> Laser", so the command reaches the test's scheduler.
        std::vector<std::string> argv{command.front(), "-h", cupsd_.server()};
        argv.insert(argv.end(), command.begin() + 1, command.end());
        const auto result = runCommand(argv);
        ASSERT_EQ(result.exitCode, 0) << command.front() << ": " << result.err;
    }

    const std::string kPpd = VORNA_TEST_PPD;
    test_support::Cupsd cupsd_;
    test_support::TempRoot root_;
};

TEST_F(CupsoraWithScheduler, ModelNumberAndNameFromThePpd)
{
    int16_t id = 0;
    EXPECT_EQ(CupsoraGetPrinterID("Laser", &id), 0);
    EXPECT_EQ(id, 179);
    Text name{};
    // Old text in the buffer shows that the call replaces it.
    std::strcpy(name.text, "old");
    EXPECT_EQ(CupsoraGetModelName("Laser", name.text), 0);
    EXPECT_STREQ(name.text, "VORNA ZE Test Laser");

    // id still holds 179 here, so the -1 below proves that a failing call resets it. "Raw" is a
    // listed queue without a PPD, and "NoSuchQueue" is not listed at all; both give the same code.
    EXPECT_EQ(CupsoraGetPrinterID("Raw", &id), kCupsoraNotFound);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(CupsoraGetModelName("Raw", name.text), kCupsoraNotFound);
    EXPECT_STREQ(name.text, "");
    EXPECT_EQ(CupsoraGetPrinterID("NoSuchQueue", &id), kCupsoraNotFound);
    EXPECT_EQ(id, -1);
}

TEST_F(CupsoraWithScheduler, DeviceUriAndQueueFromUri)
{
    Text uri{};
    EXPECT_EQ(CupsoraGetUri("Laser", uri.text), 0);
    EXPECT_STREQ(uri.text, "ipp://127.0.0.1:631/printers/ZE");
    EXPECT_EQ(CupsoraGetUri("Raw", uri.text), 0);
    EXPECT_STREQ(uri.text, "///dev/null");
    // The server part selects the connection, and only "Laser" is looked up on it.
    EXPECT_EQ(CupsoraGetUri("Laser@127.0.0.1", uri.text), 0);
    EXPECT_STREQ(uri.text, "ipp://127.0.0.1:631/printers/ZE");
    // An unlisted queue is no error for this call: it returns 0 and empties the text left by the
    // query before.
    EXPECT_EQ(CupsoraGetUri("NoSuchQueue", uri.text), 0);
    EXPECT_STREQ(uri.text, "");

    Text queue{};
    EXPECT_EQ(CupsoraGetQueueFromURI("ipp://127.0.0.1:631/printers/ZE", queue.text), 0);
    EXPECT_STREQ(queue.text, "Laser");
    EXPECT_EQ(CupsoraGetQueueFromURI("file:///dev/null", queue.text), 0);
    EXPECT_STREQ(queue.text, "Raw");
    EXPECT_EQ(CupsoraGetQueueFromURI("ipp://10.9.9.9/ipp/print", queue.text), 0);
    EXPECT_STREQ(queue.text, "");
}

TEST_F(CupsoraWithScheduler, StateAndMessage)
{
    setStateMessage("Laser", "Ready to print");
    Text message{};
    EXPECT_EQ(CupsoraGetStatus("Laser", message.text), 3);
    EXPECT_STREQ(message.text, "Ready to print");
    EXPECT_EQ(CupsoraGetStatus("Laser@127.0.0.1", message.text), 3);

    run({"cupsdisable", "Laser"});
    // Disabling the queue moves it from idle (3) to stopped (5).
    EXPECT_EQ(CupsoraGetStatus("Laser", message.text), 5);

    // A queue the server does not list is a failed lookup, not an idle one.
    std::strcpy(message.text, "old");
    EXPECT_EQ(CupsoraGetStatus("NoSuchQueue", message.text), kCupsoraNoServer);
    // The server was reached, so the empty answer is copied over "old"; without a connection the
    // text would stay.
    EXPECT_STREQ(message.text, "");
    // The lookup refuses "all" as a queue name, which leaves the queue unlisted.
    EXPECT_EQ(CupsoraGetStatus("all", message.text), kCupsoraNoServer);
}

TEST_F(CupsoraWithScheduler, NoConnectionLeavesTheTextAlone)
{
    Text text{};
    std::strcpy(text.text, "kept");
    // The top-level domain "invalid" is reserved and does not resolve, so connecting fails without
    // depending on the network.
    EXPECT_EQ(CupsoraGetStatus("Laser@no-such-host.invalid", text.text), kCupsoraNoServer);
    EXPECT_EQ(CupsoraGetUri("Laser@no-such-host.invalid", text.text), kCupsoraNoServer);
    EXPECT_EQ(CupsoraGetStatusRequest("Laser@no-such-host.invalid", text.text), kCupsoraNoServer);
    // One check covers the three calls, since a write by any of them would have replaced "kept".
    EXPECT_STREQ(text.text, "kept");
}

TEST_F(CupsoraWithScheduler, StatusRequestOfAStoppedQueueEndsAtOnce)
{
    // The file is present, so its absence cannot be the reason that no job is found below.
    root_.writeFile(kStatusFile, "%PDF-1.4\n%%EOF\n");
    run({"cupsdisable", "Laser"});
    HookClock clock;
    const platform::core::ScopedClock guard(clock);
    Text message{};
    EXPECT_EQ(CupsoraGetStatusRequest("Laser", message.text), kCupsoraStopped);
    EXPECT_EQ(clock.sleeps(), 0);
    cups_job_t* jobs = nullptr;
    // Asks for completed jobs as well, so a job that was sent and already finished would be
    // counted.
    EXPECT_EQ(cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laser", 0, CUPS_WHICHJOBS_ALL), 0);
    cupsFreeJobs(0, jobs);
}

TEST_F(CupsoraWithScheduler, StatusRequestPrintsTheStatusFileAndWaitsForIdle)
{
    root_.writeFile(kStatusFile, "%PDF-1.4\n%%EOF\n");
    // Held jobs keep the queue idle and its message as the test sets it.
    run({"lpadmin", "-p", "Laser", "-o", "job-hold-until-default=indefinite"});
    setStateMessage("Laser", "Warming up");
    HookClock clock;
    clock.onSleep = [this](int sleeps) {
        // The message changes during the third sleep. The polls before it see "Warming up", and
        // the fourth poll finds "[idle]" and ends the loop.
        if (sleeps == 3) {
            setStateMessage("Laser", "[idle] Ready");
        }
    };
    const platform::core::ScopedClock guard(clock);

    Text message{};
    EXPECT_EQ(CupsoraGetStatusRequest("Laser", message.text), 0);
    EXPECT_STREQ(message.text, "[idle] Ready");
    EXPECT_EQ(clock.sleeps(), 3);
    // Three sleeps of 150 ticks, each 2500 ms, make 7500 ms.
    EXPECT_EQ(clock.nowMillis(), 3 * 2500u);

    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laser", 0, CUPS_WHICHJOBS_ALL);
    // One job shows that the file is printed once before the loop and not again on each poll.
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(jobs[0].title, "CUPS status");
    // The id is copied out because the job array is freed on the next line.
    const int jobId = jobs[0].id;
    cupsFreeJobs(count, jobs);

    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string jobUri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri.c_str());
    const Ipp reply(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    ASSERT_TRUE(reply);
    // The option given with the print call comes back as a job attribute; IPP_TAG_ZERO accepts it
    // with any value type.
    ipp_attribute_t* option = ippFindAttribute(reply.get(), "VORNALaser", IPP_TAG_ZERO);
    ASSERT_NE(option, nullptr);
    EXPECT_STREQ(ippGetString(option, 0, nullptr), "status");
}

TEST_F(CupsoraWithScheduler, StatusRequestTimesOutAfterThirtySeconds)
{
    // Without the status file no job goes out and the message stays.
    setStateMessage("Laser", "Warming up");
    HookClock clock;
    const platform::core::ScopedClock guard(clock);
    Text message{};
    EXPECT_EQ(CupsoraGetStatusRequest("Laser", message.text), kCupsoraTimeout);
    EXPECT_STREQ(message.text, "Warming up");
    // Polls every 2.5 s until more than 30 s have passed.
    EXPECT_GT(clock.nowMillis(), 30000u);
    // The twelfth sleep reaches exactly 30000 ms, which is not yet past the limit, so a thirteenth
    // ends the wait at 32500 ms.
    EXPECT_LE(clock.nowMillis(), 32500u);
    cups_job_t* jobs = nullptr;
    EXPECT_EQ(cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laser", 0, CUPS_WHICHJOBS_ACTIVE), 0);
    cupsFreeJobs(0, jobs);
}

TEST_F(CupsoraWithScheduler, StatusRequestForAnUnlistedQueueFails)
{
    HookClock clock;
    const platform::core::ScopedClock guard(clock);
    Text message{};
    EXPECT_EQ(CupsoraGetStatusRequest("NoSuchQueue", message.text), kCupsoraNoServer);
    // The first lookup already fails, so the call returns before it prints or polls.
    EXPECT_EQ(clock.sleeps(), 0);
}

}  // namespace
