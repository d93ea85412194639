// The retrying steps, the command exchange and the resets on a scripted
// device that can answer busy, take part of a write or stay silent.

#include "cmdaccess/hb_exchange.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/request_packets.h"
#include "scripted_printer.h"
#include "test_support/temp_root.h"

namespace {

using cmdaxa_test::ScriptedPrinter;

constexpr uint64_t kStart = 1'000'000;
// A device that answers busy makes its caller wait this long.
constexpr uint64_t kBusyWaitMillis = 500;

// Built from a range and not from a C string, so a zero byte inside a packet would not cut the
// result short.
std::string bytesOf(std::span<const unsigned char> packet)
{
    return {packet.begin(), packet.end()};
}

// A scripted printer behind a device that answers busy to the first flushes
// and writes, takes at most a few bytes per write, or fails its writes.
class Device final : public CXIOHandler {
public:
    // Both references are kept, so the printer and the clock must outlive the device. The fixture
    // declares them first for that reason.
    Device(ScriptedPrinter& printer, platform::core::SimulatedClock& clock) : printer_(printer), clock_(clock) {}

    int busyFlushes = 0;  // -1: always busy
    // Counts down like busyFlushes, and a negative value again means busy for good.
    int busyWrites = 0;
    long writeTakes = 0;  // 0: all
    int32_t writeFailure = 0;
    // Counts every call, including those that fail or answer busy, so a test can tell a single
    // attempt from a repeated one.
    int writes = 0;

    int32_t Open() override { return printer_.Open(); }
    int32_t Close() override { return printer_.Close(); }
    int32_t Cancel() override { return printer_.Cancel(); }
    // The faults are tried in a fixed order: a set failure wins over busy, and busy wins over a
    // partial write. The length is the number of bytes offered on entry and the number taken on
    // return; a failure leaves it as it was.
    int32_t Write(char* buffer, long* length) override
    {
        ++writes;
        if (writeFailure != 0) {
            return writeFailure;
        }
        if (busy(busyWrites)) {
            *length = 0;
            return kXIOBusy;
        }
        // With a limit of 3, ten bytes go through as 3, 3, 3 and 1, provided the caller moves its
        // pointer on by the length handed back.
        if (writeTakes > 0 && *length > writeTakes) {
            *length = writeTakes;
        }
        return printer_.Write(buffer, length);
    }
    // A busy flush never reaches the scripted printer, so flushModes lists accepted flushes only.
    int32_t Flush(unsigned char mode) override { return busy(busyFlushes) ? kXIOBusy : printer_.Flush(mode); }
    int32_t Tab() override { return 0; }
    int32_t Read(char* buffer, long* length) override { return printer_.Read(buffer, length); }
    int32_t Status(char* buffer) override { return printer_.Status(buffer); }
    int32_t Control(ControlElement* element) override { return printer_.Control(element); }
    int32_t GetInfo(XIOXInfo* info) override { return printer_.GetInfo(info); }
    int32_t IOCTL(long code, void* argument) override { return printer_.IOCTL(code, argument); }

private:
    // Zero means ready, a positive count is used up by one per call, and a negative count is never
    // used up. Each busy answer moves the simulated clock by 500 ms, so three of them cost 1500 ms
    // and a caller's time limit can run out without real waiting.
    bool busy(int& count)
    {
        if (count == 0) {
            return false;
        }
        if (count > 0) {
            --count;
        }
        clock_.advance(kBusyWaitMillis);
        return true;
    }

    ScriptedPrinter& printer_;
    platform::core::SimulatedClock& clock_;
};

class HbExchangeTest : public ::testing::Test {
protected:
    // Prepares the environment for one model and a record with a recognisable status. The value 77
    // differs from the -1 and 1000 that the tests expect from the library, so finding it later
    // proves that the record was not written. A failed assertion leaves only this helper, not the
    // test that called it.
    void useModel(int32_t model)
    {
        env_ = {};
        env_.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model, &env_), 0) << model;
        status_ = {};
        status_.statusCode = 77;
    }

    // Counts from the start of the test, so a test that measures a later step must take its own
    // starting value first.
    uint64_t elapsed() { return clock_.nowMillis() - kStart; }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{kStart};
    platform::core::ScopedClock clockGuard_{clock_};
    ScriptedPrinter printer_{clock_};
    Device device_{printer_, clock_};
    _TabrixEnvironment env_{};
    _ZRKStatus status_{};
};

TEST_F(HbExchangeTest, FlushRepeatsWhileBusyForTenSeconds)
{
    device_.busyFlushes = 3;
    // Three busy answers are absorbed, and the mode arrives at the printer exactly once.
    EXPECT_EQ(hostBaseIOFlash(&device_, 1), 0);
    EXPECT_EQ(printer_.flushModes, std::vector<int>{1});

    // Now the device never gets ready. The step has to give up with 1, and the upper bound leaves
    // room for the last attempt to overrun the ten seconds.
    device_.busyFlushes = -1;
    const uint64_t before = elapsed();
    EXPECT_EQ(hostBaseIOFlash(&device_, 0), 1);
    EXPECT_GT(elapsed() - before, 10'000u);
    EXPECT_LE(elapsed() - before, 11'000u);
}

TEST_F(HbExchangeTest, WriteSendsEveryByteOnceThroughBusyAndPartialWrites)
{
    // Two busy answers come first, then the bytes go in pieces of at most three. The written text
    // shows that none is lost or repeated, and the length comes back as the total of 10, not as
    // the size of the last piece.
    device_.busyWrites = 2;
    device_.writeTakes = 3;
    char bytes[] = "0123456789";
    int32_t length = 10;
    EXPECT_EQ(hostBaseIOWrite(&device_, bytes, &length), 0);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(printer_.written, "0123456789");

    device_.writeFailure = kXIOIoErr;
    // The first half already made several calls, so the counter starts again before the single
    // attempt is checked.
    device_.writes = 0;
    EXPECT_EQ(hostBaseIOWrite(&device_, bytes, &length), kXIOIoErr);
    EXPECT_EQ(device_.writes, 1) << "other failures are not repeated";
}

TEST_F(HbExchangeTest, ReadWaitsForBytesAndGivesUpAfterTenSeconds)
{
    printer_.replies[""] = {"AB"};
    char buffer[8] = {};
    // The length is the room in the buffer on entry and the number of bytes read on return: 8 goes
    // in, 2 comes out. It must be set again before each read.
    int32_t length = sizeof buffer;
    EXPECT_EQ(hostBaseIORead(&device_, buffer, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "AB");

    length = sizeof buffer;
    const uint64_t before = elapsed();
    EXPECT_EQ(hostBaseIORead(&device_, buffer, &length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_GT(elapsed() - before, 10'000u);
    EXPECT_LE(elapsed() - before, 11'000u);

    // No room at all is refused with -50, a different result from the -1 of a read that timed out.
    length = 0;
    EXPECT_EQ(hostBaseIORead(&device_, buffer, &length), -50);
}

TEST_F(HbExchangeTest, ExchangeFailuresMarkTheRecordAndCloseTheDevice)
{
    useModel(170);
    char payload[] = {0x11, 0x01};
    struct Case {
        const char* name;
        int busyFlushes;
        int32_t writeFailure;
        int32_t result;
    };
    // Each case breaks a later step of the exchange: the flush, the write, then the read. The
    // result is that of the failing step, while the record and the device end up the same way in
    // all three.
    for (const Case& c : {Case{"flush stays busy", -1, 0, 1}, Case{"write fails", 0, kXIOIoErr, kXIOIoErr},
                          Case{"no reply", 0, 0, -1}}) {
        SCOPED_TRACE(c.name);
        // The case before left -1 here. Without setting the marker again, the later cases would
        // pass even if the record were not touched.
        status_.statusCode = 77;
        device_.busyFlushes = c.busyFlushes;
        device_.writeFailure = c.writeFailure;
        EXPECT_EQ(execHBPrinterCommandUSBSub(&device_, &env_, payload, 2, &status_), c.result);
        EXPECT_EQ(status_.statusCode, -1);
        EXPECT_FALSE(printer_.isOpen);
    }
}

TEST_F(HbExchangeTest, DeviceThatNeverOpensLeavesTheRecordAlone)
{
    useModel(170);
    printer_.openResults = {kXIOIoErr};
    // Each attempt to open costs one simulated second, so the limit of fifteen seconds is passed
    // within a second of overrun.
    printer_.atOpen = [&](int) { clock_.advance(1000); };
    char payload[] = {0x11, 0x01};
    EXPECT_EQ(execHBPrinterCommandUSBSub(&device_, &env_, payload, 2, &status_), kXIOIoErr);
    EXPECT_EQ(status_.statusCode, 77);
    EXPECT_GT(elapsed(), 15'000u);
    EXPECT_LE(elapsed(), 16'000u);
    // This comes after the time checks because its own attempts to open move the same clock.
    EXPECT_EQ(sendResetPrinterForWendleSub(&device_, &status_), kXIOIoErr);
    EXPECT_TRUE(printer_.written.empty());
}

TEST_F(HbExchangeTest, CommandsTheModelCannotTakeAreNotSent)
{
    // A page-language model: the device is opened, nothing is sent.
    useModel(179);
    char small[] = {0x11, 0x01};
    // Success is reported although nothing was written, so a result of 0 alone does not prove that
    // a command went out.
    EXPECT_EQ(execHBPrinterCommandUSBSub(&device_, &env_, small, 2, &status_), 0);
    EXPECT_TRUE(printer_.isOpen);

    // A framed command fills the 256-byte buffer at most: "\x1D247vrn{I"
    // and 247 bytes do; one byte more does not.
    useModel(170);
    std::vector<char> payload(248, 0x11);
    EXPECT_EQ(execHBPrinterCommandUSBSub(&device_, &env_, payload.data(), 248, &status_), -50);
    EXPECT_TRUE(printer_.written.empty());
    // The page-language half left the printer open, so a closed printer here shows that the
    // refusal closes the device.
    EXPECT_FALSE(printer_.isOpen);
    // The literal is split after \x1D because a hex escape takes in every hex digit that follows,
    // and the 247 would become part of it.
    printer_.replies[std::string("\x1D"
                                 "247vrn{I") +
                     std::string(247, 0x11)] = {cmdaxa_test::replyOf(0x11, {})};
    EXPECT_EQ(execHBPrinterCommandUSBSub(&device_, &env_, payload.data(), 247, &status_), 0);
    EXPECT_EQ(printer_.written.size(), 256u);
    EXPECT_EQ(status_.statusCode, 1000);
}

TEST_F(HbExchangeTest, ResetIsSentAgainUntilThePrinterAnswersIt)
{
    const std::string wendle = bytesOf(cmdaccess::packetOf(kRESETPRINTER00));
    // The command starts with 0x0E, and only the reply of that same kind ends the reset. The 0x05
    // reply makes it send the packet again, hence two packets in the output. After success the
    // device stays open.
    printer_.replies[wendle] = {cmdaxa_test::replyOf(0x05, {}), cmdaxa_test::replyOf(0x0E, {})};
    EXPECT_EQ(sendResetPrinterForWendleSub(&device_, &status_), 0);
    EXPECT_EQ(printer_.written, wendle + wendle);
    EXPECT_TRUE(printer_.isOpen);

    // A printer that keeps answering otherwise ends the reset like a step
    // that timed out.
    printer_.written.clear();
    printer_.replies[wendle] = std::deque<std::string>(20, cmdaxa_test::replyOf(0x05, {}));
    EXPECT_EQ(sendResetPrinterForWendleSub(&device_, &status_), 1);
    EXPECT_EQ(status_.statusCode, -1);
    EXPECT_FALSE(printer_.isOpen);
    // Fewer than twenty packets means that the reset stopped by itself and not because the
    // scripted replies had run out.
    EXPECT_LT(printer_.written.size(), 20 * wendle.size());
}

TEST_F(HbExchangeTest, SilentPrinterEndsTheResetAfterTheReadStep)
{
    // A read that times out gives -1 in hostBaseIORead, but the reset reports 1. Only one packet
    // is written: silence, unlike a wrong reply, does not make it send again.
    EXPECT_EQ(sendResetPrinterForBrennetSub(&device_, &status_), 1);
    EXPECT_EQ(status_.statusCode, -1);
    EXPECT_FALSE(printer_.isOpen);
    EXPECT_EQ(printer_.written, std::string("\x1D"
                                            "3vrn{I\x25\x01\x01",
                                            10));
    EXPECT_GT(elapsed(), 10'000u);
    EXPECT_LE(elapsed(), 11'000u);
}

// The record from useModel has an address size of 0. These forms must open a device themselves, so
// they return -1 without it and leave the status at 77.
TEST_F(HbExchangeTest, HandlerlessFormsNeedTheRecordsAddress)
{
    useModel(170);
    char payload[] = {0x11, 0x01};
    EXPECT_EQ(execHBPrinterCommandUSB(&env_, payload, 2, nullptr), -1);
    EXPECT_EQ(execHBPrinterCommandUSB(&env_, payload, 2, &status_), -1);
    EXPECT_EQ(sendResetPrinterForWendle(&status_), -1);
    EXPECT_EQ(sendResetPrinterForBrennet(&status_), -1);
    EXPECT_EQ(resetPrinterToPrinter(&status_), -1);
    EXPECT_EQ(status_.statusCode, 77);
}

}  // namespace
