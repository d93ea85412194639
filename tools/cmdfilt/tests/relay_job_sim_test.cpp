// The relay job with the relay itself: the sheet's bytes reach the printer
// simulator, and a device that never opens ends the relay within its bound
// on the simulated clock.

#include "relay_job.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/clock.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;

constexpr int16_t kPagePrinter = 197;
// The longest the relay may take over a device that never opens.
constexpr uint64_t kRelayEndBoundMillis = 60000;

class RelayJobOnADevice : public ::testing::Test {
protected:
    RelayJobOnADevice() { environment.mPrinterID = kPagePrinter; }

    test_support::TempRoot root;
    _TabrixEnvironment environment{};
    ScopedEnv printer{"PRINTER", "office"};
};

TEST_F(RelayJobOnADevice, TheSheetsBytesReachThePrinter)
{
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    test_support::PrinterState state;
    sim.setPrinter(state);
    const ScopedEnv device("DEVICE_URI", sim.deviceUri());
    {
        cmdfilt::RelayJob job(environment, "office", false);
        ASSERT_TRUE(job.running());
        job.writeKLXPAGEData(cmdfilt::kSuppliesSheet);
    }
    ASSERT_TRUE(sim.waitForHangUps());
    EXPECT_EQ(test_support::withoutStatusRequests(sim.received()), cmdfilt::kSuppliesSheet);
    // The relay's status files stay; the FIFO's folder does not.
    for (const auto& entry : std::filesystem::directory_iterator(root.path("/Library/Caches/Vorna/RKPrinter"))) {
        EXPECT_FALSE(entry.is_directory()) << entry.path();
    }
}

TEST_F(RelayJobOnADevice, ADeviceThatNeverOpensEndsTheRelayWithinItsBound)
{
    const ScopedEnv device("DEVICE_URI",
                           "socket://127.0.0.1:" + std::to_string(test_support::freeLoopbackPort(SOCK_STREAM)));
    platform::core::SimulatedClock clock;
    const platform::core::ScopedClock scoped(clock);
    {
        cmdfilt::RelayJob job(environment, "office", false);
        ASSERT_TRUE(job.running());
        job.writeKLXPage();
        job.resetRelay();
    }
    EXPECT_GT(clock.nowMillis(), 0U);
    EXPECT_LE(clock.nowMillis(), kRelayEndBoundMillis);
}

}  // namespace
