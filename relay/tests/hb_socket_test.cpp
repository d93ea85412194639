// The host-based two-way protocol through the whole relay over the I/O
// framework: the printer simulator on loopback as a printer on I/O type 1,
// one job of each generation fed as a synthetic record stream, and a printer
// that takes the connection but never answers.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/spool_files.h"
#include "common/status_files.h"
#include "hb_test_link.h"
#include "job_start.h"
#include "platform/core/clock.h"
#include "relay/ferlay.h"
#include "relay_state.h"
#include "relay_test_job.h"
#include "test_support/host_based_printer.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::HostBasedPrinter;
using test_support::PrinterKind;

constexpr const char* kQueue = "hb_socket";

struct Generation {
    int32_t type;       // printer type of the relay
    int32_t printerID;  // a sample model of that generation
    PrinterKind kind;
};

class HBSocket : public ::testing::TestWithParam<Generation> {
protected:
    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_;
};

TEST_P(HBSocket, EachGenerationFinishesAJobOverTheNetworkAsIOTypeOne)
{
    const Generation g = GetParam();
    auto printer = std::make_shared<HostBasedPrinter>(g.kind);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    const test_support::ScopedEnv queue("PRINTER", kQueue);
    const test_support::ScopedEnv device("DEVICE_URI",
                                         "socket://127.0.0.1:" + std::to_string(sim.port()) + "?iotype=1");
    // Replies come from a real peer: reads wait for them a real moment.
    clock_.setRealGraceMillis(2000);
    const platform::core::ScopedClock scoped(clock_);

    const hb_test::JobShape shape;
    relay_test::RelayJob relay(kQueue, g.printerID);
    relay.start();
    ASSERT_TRUE(relay.write(hb_test::jobStream(g.type, shape)));
    EXPECT_EQ(relay.finish(), 0);
    sim.change([](test_support::PrinterModel&) {});  // the simulator is done with the job

    EXPECT_EQ(printer->printedPages, hb_test::expectedPages(shape));
    EXPECT_EQ(printer->printer.status.jobRunning, 0);
    for (int page = 1; page <= shape.pages; ++page) {
        char path[256];
        FILE* file = OpenPageFileForRead(kQueue, shape.jobNumber, page, path, sizeof path);
        EXPECT_EQ(file, nullptr) << page;
        if (file != nullptr) {
            std::fclose(file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, HBSocket,
                         ::testing::Values(Generation{1, 160, PrinterKind::HostBased00},
                                           Generation{2, 170, PrinterKind::HostBased01},
                                           Generation{3, 167, PrinterKind::HostBased02}),
                         [](const auto& info) { return "Generation" + std::to_string(info.param.type - 1); });

// Only generations 00 to 02 speak the two-way protocol, whose page
// counters key the spool and the reprint. Set 03 and 04 models (set 04
// starts its pages with 'H') are page printers to the relay: their unframed
// stream is copied as it stands, and their pages are counted by the filter's
// "PAGE:" lines.
TEST(HBPrinterTypes, TheSampleSet04ModelTakesThePagePrinterPath)
{
    constexpr int32_t kSet04Model = 384;
    test_support::TempRoot root;
    ASSERT_EQ(ferlay::getDependInfo(kSet04Model), 0);
    EXPECT_EQ(ferlay::job().model.bd, ferlay::kFourthGeneration);
    EXPECT_TRUE(ferlay::isPagePrinterType(ferlay::job().model.bd));
    ASSERT_EQ(ferlay::getDependInfo(167), 0);
    EXPECT_EQ(ferlay::job().model.bd, ferlay::kHostBased02);
}

TEST(HBSocketSilent, APrinterThatNeverAnswersIsAskedTwiceAndLeavesStatusCodeMinusOne)
{
    test_support::TempRoot root;
    auto printer = std::make_shared<HostBasedPrinter>(PrinterKind::HostBased02);
    printer->silent = true;
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    const test_support::ScopedEnv queue("PRINTER", kQueue);
    const test_support::ScopedEnv device("DEVICE_URI",
                                         "socket://127.0.0.1:" + std::to_string(sim.port()) + "?iotype=1");
    // No real grace: every wait for the silent peer passes on the simulated
    // clock at once, while the bytes go over a real socket.
    platform::core::SimulatedClock clock;
    const platform::core::ScopedClock scoped(clock);

    relay_test::RelayJob relay(kQueue, 167);
    relay.start();
    ASSERT_TRUE(relay.write(hb_test::jobStream(3, hb_test::JobShape{})));
    relay.finish();
    sim.change([](test_support::PrinterModel&) {});  // the simulator is done with the job

    // The first status text waited for 10 s, then two status requests of
    // 10 s each and the device is cancelled (what the peer saw of them may
    // be lost with the connection's reset).
    EXPECT_GE(clock.nowMillis(), 30000u);
    EXPECT_LT(clock.nowMillis(), 40000u);
    EXPECT_EQ(printer->functions['@'], 0u);
    EXPECT_TRUE(printer->printedPages.empty());
    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDFV4(&stored, kQueue, 1), 0);
    EXPECT_EQ(stored.statusCode, -1);
    EXPECT_EQ(stored.isPMRunning, 0);
}

}  // namespace
