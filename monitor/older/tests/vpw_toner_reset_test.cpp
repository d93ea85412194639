// The toner reset against the loopback printer, and handed over to the relay
// while a job prints.

#include "monitor/older/vpw_toner_reset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/app_state_files.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "platform/iolink/owned.h"
#include "test_support/model_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using test_support::PrinterKind;

// A status record decides the path of a toner reset: with no job running the command goes to the
// address in the record, here a simulated printer, and with isPMRunning set a value is left in a
// file named after the queue. The result tells which path was taken or why none was. The clock is
// simulated as well, so waiting for the file costs no real time.
class TonerResetTest : public ::testing::Test {
protected:
    // The status record of a printer at the loopback simulator.
    _ZRKStatus statusAt(const test_support::PrinterSim& printer)
    {
        // The member owns the address, while the record gets its own copy of the bytes and their
        // length.
        address_ = platform::iolink::OwnedAddress(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
        _ZRKStatus status{};
        status.addressSize = address_->length;
        std::memcpy(status.printerAddress, address_->bytes, address_->length);
        return status;
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{1'000'000};
    // Puts clock_ in use for the life of the fixture, so it has to be declared after it.
    platform::core::ScopedClock scoped_{clock_};
    platform::iolink::OwnedAddress address_{nullptr};
};

TEST_F(TonerResetTest, TheCommandReachesThePrinter)
{
    // Only 387 gets a model file here; 160 is loaded without one.
    test_support::writeModel(root_, 387, {{"HostbasedPrinter", platform::cf::Value(1)}});
    struct Case {
        int32_t model;
        PrinterKind kind;
        std::string sent;  // framed for the model's generation
    };
    // The lengths are given because the second command ends in a zero byte, which a plain literal
    // would lose. It is 10 bytes with that zero, the first is 12. The literal is split after 1D
    // because the following 3 would be read as another hex digit.
    for (const Case& c : {Case{160, PrinterKind::HostBased00, std::string("\x09\x01RESET TNRC", 12)},
                          Case{387, PrinterKind::HostBased01,
                               std::string("\x1D"
                                           "3vrn{I\x20\x20\x00",
                                           10)}}) {
        SCOPED_TRACE(c.model);
        STM_Tabrix model;
        model.stm_Tabrix(c.model);
        ASSERT_TRUE(model.stm_IsOK());
        ASSERT_TRUE(vpw_HasTonerReset(*model.stm_DependEnvPtr(), model.stm_ClassicHostbase()));
        test_support::PrinterSim printer;
        ASSERT_TRUE(printer.running()) << printer.error();
        test_support::PrinterState state;
        state.kind = c.kind;
        // The printer must be of the expected kind before the reset is sent to it.
        printer.setPrinter(state);
        _ZRKStatus status = statusAt(printer);
        EXPECT_EQ(vpw_ResetTonerLevel(*model.stm_DependEnvPtr(), model.stm_ClassicHostbase(), status, "Q"),
                  TonerResetResult::Sent);
        // Sent can be returned before the simulator has taken in the bytes, so the comparison
        // waits for them.
        ASSERT_TRUE(printer.waitForBytes(c.sent.size()));
        EXPECT_EQ(printer.received(), c.sent);
    }
}

TEST_F(TonerResetTest, WhileAJobPrintsTheRelayIsHandedTheReset)
{
    STM_Tabrix model;
    model.stm_Tabrix(160);
    _ZRKStatus status{};
    // The record has no address; the flag alone must lead to the relay.
    status.isPMRunning = 1;
    EXPECT_EQ(vpw_ResetTonerLevel(*model.stm_DependEnvPtr(), true, status, "Q"), TonerResetResult::HandedOver);
    int32_t value = 0;
    // Reading also removes the file, so the reset is handed over once.
    ASSERT_EQ(readAndDeleteVPWFile("Q", &value), 0);
    EXPECT_EQ(value, kHandOverTonerReset);
}

TEST_F(TonerResetTest, AHandOverThatCannotBeWrittenGivesUpAfterFiveSeconds)
{
    STM_Tabrix model;
    model.stm_Tabrix(160);
    _ZRKStatus status{};
    status.isPMRunning = 1;
    const uint64_t start = clock_.nowMillis();
    // A queue name that names no file.
    EXPECT_EQ(vpw_ResetTonerLevel(*model.stm_DependEnvPtr(), true, status, "a/b"), TonerResetResult::NotHandedOver);
    // Time moves only on the simulated clock, so the wait can be compared exactly with the limit.
    EXPECT_EQ(clock_.nowMillis() - start, kHandOverLimitMillis);
}

TEST_F(TonerResetTest, OtherModelsHaveNoReset)
{
    STM_Tabrix model;
    model.stm_Tabrix(179);
    ASSERT_TRUE(model.stm_IsOK());
    EXPECT_FALSE(vpw_HasTonerReset(*model.stm_DependEnvPtr(), model.stm_ClassicHostbase()));
    _ZRKStatus status{};
    // The call itself refuses too, so it does not rely on the caller having asked
    // vpw_HasTonerReset first.
    EXPECT_EQ(vpw_ResetTonerLevel(*model.stm_DependEnvPtr(), false, status, "Q"), TonerResetResult::Failed);
}

}  // namespace
