// Job-language inquiries against the loopback printer, through the I/O
// plug-in that the library loads itself.

#include "cmdaccess/inquiry.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/io_handler.h"
#include "direct_test_support.h"
#include "platform/iolink/iolink.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using cmdaccess_test::Address;
using test_support::PrinterState;

// Every run starts from this simulated time in milliseconds, so a test reads the time that passed
// as the clock's value minus kStart.
constexpr uint64_t kStart = 1'000'000;

// These lines are compared byte by byte with what the printer received. One undisturbed inquiry is
// 9 + 21 + 26 + 21 + 2 = 79 bytes.
const std::string kOpening("\x1B\x01@ZRK \r\n", 9);
const std::string kStop = "@ZRK RQ STATUS = 0 \r\n";
const std::string kAsk = "@ZRK INQUIRE TOTALSTATUS\r\n";
const std::string kResume = "@ZRK RQ STATUS = 1 \r\n";
const std::string kClosing("\x1B\x01", 2);

// Members are built in declaration order, and the tests rely on it: the simulated clock is
// installed before the simulator starts, and the address is made from the URI of a printer that
// already exists. On the way out the clock guard goes before the clock it refers to.
class InquirySimTest : public ::testing::Test {
protected:
    InquirySimTest()
    {
        // A fatal assertion cannot be used in a constructor, so a simulator that did not start is
        // only recorded here and the test body still runs.
        EXPECT_TRUE(printer_.running()) << printer_.error();
        PrinterState state;
        state.answers["TOTALSTATUS"] = "0100000000000A";
        // The inquiry takes the status line a printer reports before it asks.
        printer_.reportStatus(state);
        // The record has to carry the address, since GetTotalStatus gets no other hint of where
        // the printer is.
        status_.addressSize = address_->length;
        std::memcpy(status_.printerAddress, address_->bytes, address_->length);
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{kStart};
    platform::core::ScopedClock clockGuard_{clock_};
    test_support::PrinterSim printer_;
    const Address address_{IolinkCreateCIOAddressFromDeviceURI(printer_.deviceUri().c_str())};
    _ZRKStatus status_{};
    char answer_[INQUIRY_ANSWER_BYTES] = {};
};

TEST_F(InquirySimTest, TotalStatusIsAskedWithStatusReportsStoppedAndAnswered)
{
    ASSERT_EQ(GetTotalStatus(answer_, &status_), 0);
    EXPECT_STREQ(answer_, " ANSWER TOTALSTATUS=0100000000000A\r\n");
    ASSERT_TRUE(printer_.waitForBytes(kOpening.size() + kStop.size() + kAsk.size() + kResume.size() + kClosing.size()));
    const std::string expected = kOpening + kStop + kAsk + kResume + kClosing;
    // The closing lines get no answer: wait until the simulator has read them.
    printer_.waitForBytes(expected.size());
    EXPECT_EQ(printer_.received(), expected);
    EXPECT_EQ(printer_.model().inquiries, std::vector<std::string>{"TOTALSTATUS"});
}

// The stop line goes out again with the second question, while the opening, resume and closing
// lines are sent once: 79 + 21 + 26 = 126 bytes.
TEST_F(InquirySimTest, ReplyOfAnotherKindMakesItAskAgainAfterTwoSeconds)
{
    printer_.change([](test_support::PrinterModel& model) { model.wrongReplies = 1; });
    ASSERT_EQ(GetTotalStatus(answer_, &status_), 0);
    EXPECT_STREQ(answer_, " ANSWER TOTALSTATUS=0100000000000A\r\n");
    // The pause passes on the simulated clock. Only its lower bound is checked, so other waits may
    // add to it.
    EXPECT_GE(clock_.nowMillis() - kStart, 2000u);
    EXPECT_EQ(printer_.model().inquiries, (std::vector<std::string>{"TOTALSTATUS", "TOTALSTATUS"}));
    ASSERT_TRUE(
        printer_.waitForBytes(kOpening.size() + 2 * (kStop.size() + kAsk.size()) + kResume.size() + kClosing.size()));
    const std::string expected = kOpening + kStop + kAsk + kStop + kAsk + kResume + kClosing;
    // The closing lines get no answer: wait until the simulator has read them.
    printer_.waitForBytes(expected.size());
    EXPECT_EQ(printer_.received(), expected);
}

TEST_F(InquirySimTest, SilentPrinterFailsLikeAReadThatNeverCame)
{
    printer_.setSilent(true);
    char keyword[] = "TOTALSTATUS";
    {
        // The inner block ends the life of both handlers before the results are checked. The
        // wrapper is declared second because it refers to the first, and so it is destroyed first.
        IOHandler handler(address_.get(), nullptr, nullptr);
        cmdaccess_test::DeviceWaitHandler waiting(handler, clock_, 1000);
        EXPECT_EQ(hostBaseInquireCommandSub(&waiting, &status_, keyword, answer_), -1);
    }
    EXPECT_STREQ(answer_, "");
    // A failing read leaves the record's status alone.
    EXPECT_EQ(status_.statusCode, 0);
}

TEST_F(InquirySimTest, NoAddressAsksNothing)
{
    // A zeroed record has an address size of 0. It must be refused just like a null record, and
    // before any connection is made, which the count at the end confirms.
    _ZRKStatus empty{};
    EXPECT_EQ(GetTotalStatus(answer_, &empty), -1);
    EXPECT_EQ(GetTotalStatus(answer_, nullptr), -1);
    EXPECT_EQ(printer_.connections(), 0u);
}

}  // namespace
