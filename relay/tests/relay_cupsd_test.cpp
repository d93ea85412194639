// The relay under a private scheduler: a tcpipvorna:// queue whose filter
// writes through PageCommand to standard output and whose backend (ours)
// carries the data to the printer simulator.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "relay_test_job.h"
#include "test_support/cupsd.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

// Sends one random job to the same simulated printer twice, first through a relay run inside the
// test and then through a queue of a private CUPS scheduler, and checks that both runs deliver the
// same bytes. The setup starts the simulator, gives it a status line to answer with, and then
// starts the scheduler with the relay's backend. A test has to add the queue before it submits,
// since both helpers use the fixed name relayq. The simulator keeps the bytes of both runs, so the
// second one is read from the tail of what it received.
std::string statusLine()
{
    test_support::PrinterState printer;
    printer.status.statusCode = 10001;
    return test_support::jobLanguageStatusLine(printer);
}

class RelayUnderCupsd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend and the filter run as the scheduler's user.
        root_.openToScheduler();
        ASSERT_TRUE(sim_.running()) << sim_.error();
        sim_.setStatusReplies({statusLine()});
        const fs::path backend = fs::path(VORNA_BACKEND);
        test_support::Cupsd::letFiltersReach(RELAY_TEST_FILTER);
        test_support::Cupsd::letFiltersReach(backend);
        test_support::Cupsd::Options options;
        // CUPS picks the backend by the scheme of the device URI, so this name must match the one
        // the test passes to addQueue().
        options.backends = {{"tcpipvorna", backend}};
        // The test filter's page-language writer brings the job library's
        // Kernova2 beside the relay's Kernova, as in the installed filter.
        options.extraFilesConf = "SetEnv VORNA_ROOT " + root_.dir().string() +
                                 "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running()) {
            // A machine on which the scheduler cannot start skips the test; a simulator that does
            // not run fails it.
            GTEST_SKIP() << "no private scheduler: " << cupsd_->error();
        }
    }

    bool addQueue(const std::string& uri)
    {
        const fs::path ppd = root_.dir() / "relay.ppd";
        // The stream is a temporary that closes at the end of this statement, so the PPD is
        // complete on disk before the queue is added. Its cupsFilter2 line sends text/plain jobs
        // through the test filter at cost 0.
        std::ofstream(ppd) << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
                              "*Manufacturer: \"Vorna\"\n*ModelName: \"Relay Test\"\n*NickName: \"Relay Test\"\n"
                              "*ShortNickName: \"Relay Test\"\n*PCFileName: \"RELAY.PPD\"\n*cupsModelNumber: 32513\n"
                              "*cupsFilter2: \"text/plain application/vnd.vorna-relay 0 "
                           << RELAY_TEST_FILTER
                           << "\"\n"
                              "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
                              "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
        return cupsd_->addQueue("relayq", uri, ppd);
    }

    std::string submit(const std::string& bytes)
    {
        const fs::path file = root_.dir() / "job.txt";
        std::ofstream(file, std::ios::binary) << bytes;
        // The format is stated because CUPS would not take random bytes for text, and the filter
        // rule applies to text/plain only. The output of lp is returned for failure messages;
        // success is judged by the bytes that arrive.
        const auto result = test_support::runCommand(
            {"lp", "-h", cupsd_->server(), "-d", "relayq", "-o", "document-format=text/plain", file.string()});
        return result.out + result.err;
    }

    test_support::TempRoot root_;
    test_support::PrinterSim sim_;
    std::unique_ptr<test_support::Cupsd> cupsd_;
};

TEST_F(RelayUnderCupsd, PrinterGetsExactlyTheBytesOfAStandaloneRun)
{
    const std::string job = relay_test::randomBytes(2 * 1024 * 1024, 11);
    const std::string port = std::to_string(sim_.port());
    {
        // Another queue name: the status files of this root's user are not the scheduler's.
        const test_support::ScopedEnv printer("PRINTER", "standalone");
        const test_support::ScopedEnv device("DEVICE_URI", "socket://127.0.0.1:" + port + "?iotype=4");
        relay_test::RelayJob standalone("standalone");
        standalone.start();
        ASSERT_TRUE(standalone.write(job));
        ASSERT_EQ(standalone.finish(), 0);
    }
    ASSERT_TRUE(sim_.waitForBytes(job.size()));
    // Status requests depend on timing and may differ between runs, so they are taken out before
    // comparing.
    const std::string alone = test_support::withoutStatusRequests(sim_.received());
    ASSERT_EQ(alone.size(), job.size());

    ASSERT_TRUE(addQueue("tcpipvorna://127.0.0.1:" + port)) << cupsd_->error();
    // Taken from the raw stream, status requests included, because the wait below counts raw bytes
    // too.
    const size_t before = sim_.received().size();
    const std::string lp = submit(job);
    ASSERT_TRUE(sim_.waitForBytes(before + job.size(), test_support::WaitKind::Job))
        << lp << " got " << sim_.received().size() - before << " of " << job.size() << cupsd_->errorLog();
    const std::string both = test_support::withoutStatusRequests(sim_.received());
    ASSERT_EQ(both.size(), 2 * job.size()) << cupsd_->errorLog();
    // The first 2 MiB are the standalone run, the rest the scheduler's. EXPECT_TRUE keeps a
    // mismatch from printing megabytes of binary data.
    EXPECT_TRUE(both.substr(job.size()) == alone);
}

}  // namespace
