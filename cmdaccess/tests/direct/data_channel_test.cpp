// Data channels to the loopback printer, with time limits on a clock that
// moves on whenever it is read.

#include "cmdaccess/data_channel.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/iolink/xio.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::PrinterSim;

// Exercises opening, writing, reading and closing data channels against a simulated printer on the
// loopback address. The fixture points the queue's device at the simulator through environment
// variables and installs a clock that tests drive themselves, so limits of 10 and 30 seconds pass
// without real waiting. Tests first open a channel, then usually set the clock's step or change
// the simulator's behaviour, and check the result codes, the length passed back and the time used
// up.
constexpr uint64_t kStart = 1'000'000;
const std::string kRequest(test_support::StatusRequestHandler::kRequest);
const std::string kReply = "@ZRK INFO STATUS=ST:0102\r\n";

// Every reading of the clock moves it on by a step, so that polls without a
// pause reach their limits; a hook may run at a chosen reading.
class SteppingClock final : public platform::core::Clock {
public:
    uint64_t nowMillis() override
    {
        // The count goes up before the hook runs, so readings made inside the hook cannot start it
        // again. The hook sees the time before this step is added.
        if (++readings_ == hookAt_ && hook_) {
            hook_();
        }
        return now_ += step_;
    }
    // Returns at once and moves the time on, so pauses in the tested code cost nothing. With a
    // step of 0, sleeping is all that makes time pass.
    void sleepMillis(uint64_t ms) override { now_ += ms; }

    void setStep(uint64_t step) { step_ = step; }
    // Runs the hook at the given reading from now on.
    void runAt(uint64_t readingsFromNow, std::function<void()> hook)
    {
        // After 7 readings, runAt(3) sets the hook for reading 10.
        hookAt_ = readings_ + readingsFromNow;
        hook_ = std::move(hook);
    }
    // Looks at the time without counting as a reading, so measuring neither moves the clock nor
    // sets off the hook.
    uint64_t peek() const { return now_; }

private:
    uint64_t now_ = kStart;
    uint64_t step_ = 0;
    uint64_t readings_ = 0;
    uint64_t hookAt_ = 0;
    std::function<void()> hook_;
};

// A bound socket that does not listen: every connection to it is refused.
struct RefusingPort {
    RefusingPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The member initialiser has already opened fd by the time this body runs. Port 0 in the
        // address lets the system pick a free port, and getsockname tells which one; on failure
        // port stays 0, which the test asserts against.
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() { ::close(fd); }
    // A copy would close the same descriptor a second time.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
};

struct ChannelCloser {
    void operator()(DataChannel* channel) const noexcept { closeDataChannel(channel); }
};
using Channel = std::unique_ptr<DataChannel, ChannelCloser>;

// Length goes both ways: it is set to the text's size here and comes back as the channel left it.
int32_t writeText(DataChannel* channel, const std::string& text, long* length)
{
    *length = static_cast<long>(text.size());
    return writeDataChannel(channel, text.data(), length);
}

class DataChannelTest : public ::testing::Test {
protected:
    DataChannelTest()
    {
        printer_.setStatusReplies({kReply});
        // The variable sits in an optional so that a test can point the queue elsewhere; emplace
        // ends the old setting before it makes the new one.
        device_.emplace("DEVICE_URI", printer_.deviceUri());
    }

    Channel open() { return Channel(openDataChannel(&status_, "Office")); }
    uint64_t elapsed() const { return clock_.peek() - kStart; }

    test_support::TempRoot root_;
    SteppingClock clock_;
    // Has to come after clock_: the guard needs a finished clock, and is destroyed before it.
    platform::core::ScopedClock clockGuard_{clock_};
    PrinterSim printer_;
    const test_support::ScopedEnv queue_{"PRINTER", "Office"};
    std::optional<test_support::ScopedEnv> device_;
    _ZRKStatus status_{};
};

TEST_F(DataChannelTest, RequestAndAnswer)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    const Channel channel = open();
    ASSERT_TRUE(channel);
    EXPECT_EQ(status_.pIOXType, kXIOTypeTCPIP);
    EXPECT_GT(status_.addressSize, 0u);

    long length = 0;
    EXPECT_EQ(writeText(channel.get(), kRequest, &length), 0);
    EXPECT_EQ(length, static_cast<long>(kRequest.size()));
    char answer[256] = {};
    // On the way in this is the buffer's size, on the way out the number of bytes read.
    length = sizeof answer;
    ASSERT_EQ(readDataChannel(channel.get(), answer, &length), 0);
    EXPECT_EQ(std::string(answer, static_cast<size_t>(length)), kReply);
    EXPECT_EQ(printer_.received(), kRequest);
    // The step is 0 here, so any pause in the exchange would show as elapsed time.
    EXPECT_EQ(elapsed(), 0u);
}

TEST_F(DataChannelTest, SecondOpenUsesTheCachedAddress)
{
    ASSERT_TRUE(open());
    // Replaces the simulator's address, so an open that still reaches the simulator must have used
    // the address kept from the first one.
    device_.emplace("DEVICE_URI", "socket://127.0.0.1:1");
    for (const _ModuleType type : {kModuleTypeCommandFilter, kModuleTypeRemotePanel}) {
        const Channel channel(openDataChannelForModuleType(&status_, "Office", type));
        EXPECT_TRUE(channel) << type;
    }
    // One connection from the first open and one for each of the two module types.
    EXPECT_TRUE(printer_.waitForConnections(3));
}

TEST_F(DataChannelTest, WritesOfNothingOnlyFlush)
{
    const Channel channel = open();
    ASSERT_TRUE(channel);
    // A negative length has to behave like zero, and the length comes back as 0 in both cases.
    for (const long given : {0L, -5L}) {
        long length = given;
        EXPECT_EQ(writeDataChannel(channel.get(), "x", &length), 0);
        EXPECT_EQ(length, 0);
        length = given;
        EXPECT_EQ(writeDataChannelForRCP(channel.get(), "x", &length), 0);
        length = given;
        EXPECT_EQ(writeDataChannelForModuleType(channel.get(), "x", &length, kModuleTypeCommandFilter), 0);
        EXPECT_EQ(length, 0);
    }
    long length = 1;
    EXPECT_EQ(writeText(channel.get(), kRequest, &length), 0);
    // The real request follows the empty writes, so comparing all received bytes would reveal any
    // stray "x" ahead of it.
    ASSERT_TRUE(printer_.waitForBytes(kRequest.size()));
    EXPECT_EQ(printer_.received(), kRequest) << "nothing else was sent";
}

TEST_F(DataChannelTest, MissingPiecesAreHarmless)
{
    EXPECT_EQ(closeDataChannel(nullptr), 0);
    long length = 3;
    // Writing with a missing channel or length does nothing and reports 0, whereas reading with a
    // missing piece or an empty buffer is a parameter error.
    EXPECT_EQ(writeDataChannel(nullptr, "abc", &length), 0);
    const Channel channel = open();
    ASSERT_TRUE(channel);
    EXPECT_EQ(writeDataChannel(channel.get(), "abc", nullptr), 0);
    char buffer[4];
    EXPECT_EQ(readDataChannel(nullptr, buffer, &length), kXIOParamErr);
    EXPECT_EQ(readDataChannel(channel.get(), nullptr, &length), kXIOParamErr);
    length = 0;
    EXPECT_EQ(readDataChannel(channel.get(), buffer, &length), kXIOParamErr);
    EXPECT_EQ(openDataChannel(nullptr, "Office"), nullptr);
    _ZRKStatus other{};
    EXPECT_EQ(openDataChannel(&other, ""), nullptr) << "no address";
    EXPECT_TRUE(printer_.waitForConnections(1));
}

TEST_F(DataChannelTest, PrinterThatNeverAcceptsIsGivenUpAfterThirtySeconds)
{
    // A refusal comes back at once, so the time measured is made up of the pauses between tries.
    const RefusingPort refusing;
    ASSERT_GT(refusing.port, 0);
    device_.emplace("DEVICE_URI", "socket://127.0.0.1:" + std::to_string(refusing.port));
    EXPECT_EQ(open(), nullptr);
    EXPECT_GT(elapsed(), 30'000u);
    // Twenty pauses of 1.5 s make exactly 30,000 ms, which is not yet over the limit; the
    // twenty-first makes 31,500, inside both bounds.
    EXPECT_LE(elapsed(), 32'000u) << "tries every 1.5 s";
}

TEST_F(DataChannelTest, SilentPrinterGivesMinusOneAfterTenSeconds)
{
    printer_.setSilent(true);
    const Channel channel = open();
    ASSERT_TRUE(channel);
    long length = 0;
    ASSERT_EQ(writeText(channel.get(), kRequest, &length), 0);
    // Set only after the write, so that opening and writing use no time and each reading during
    // the read adds one second.
    clock_.setStep(1000);
    const uint64_t before = clock_.peek();
    char answer[64];
    length = sizeof answer;
    EXPECT_EQ(readDataChannel(channel.get(), answer, &length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_GT(clock_.peek() - before, 10'000u);
    // The extra two seconds leave room for the coarse step, which cannot hit the limit exactly.
    EXPECT_LE(clock_.peek() - before, 12'000u);
    // The handler was cancelled: the channel no longer carries bytes.
    length = 1;
    EXPECT_NE(writeText(channel.get(), kRequest, &length), 0);
}

// A try that reads nothing must not leave the size at 0 for the next one:
// the request goes out only after the first, empty read.
TEST_F(DataChannelTest, EmptyReadKeepsTheBufferSizeForTheNextTry)
{
    const Channel channel = open();
    ASSERT_TRUE(channel);
    clock_.setStep(100);
    // Readings 1 and 2 start the read's limit and its pacing; reading 3
    // comes after the first try.
    clock_.runAt(3, [&] {
        long length = 0;
        EXPECT_EQ(writeText(channel.get(), kRequest, &length), 0);
    });
    char answer[256] = {};
    long length = sizeof answer;
    ASSERT_EQ(readDataChannel(channel.get(), answer, &length), 0);
    EXPECT_EQ(std::string(answer, static_cast<size_t>(length)), kReply);
}

TEST_F(DataChannelTest, FailedReadCancelsAndReportsTheFailure)
{
    const Channel channel = open();
    ASSERT_TRUE(channel);
    // The simulator must have the connection before it is told to drop it.
    ASSERT_TRUE(printer_.waitForConnections(1));
    printer_.setDropping(true);
    char answer[16];
    long length = sizeof answer;
    clock_.setStep(100);
    // A broken connection gives its own error, unlike the -1 of a printer that merely stays
    // silent.
    EXPECT_EQ(readDataChannel(channel.get(), answer, &length), kXIOIoErr);
}

TEST_F(DataChannelTest, DeviceBusyForTenSecondsReportsBusy)
{
    // A small receive buffer and a printer that stops reading make the connection fill up, so that
    // writes begin to block.
    PrinterSim stalled(PrinterSim::Options{.receiveBufferBytes = 4096});
    stalled.setStalled(true);
    device_.emplace("DEVICE_URI", stalled.deviceUri());
    const Channel channel = open();
    ASSERT_TRUE(channel);
    clock_.setStep(1000);
    const std::string block(1 << 20, 'j');
    int32_t result = 0;
    long length = 0;
    // Up to 64 writes of 1 MiB each, since the first ones may still fit into the system's buffers;
    // the loop stops at the first failure. The length is set again each round because the write
    // changes it.
    for (int round = 0; round < 64 && result == 0; ++round) {
        length = static_cast<long>(block.size());
        result = writeDataChannel(channel.get(), block.data(), &length);
    }
    EXPECT_EQ(result, kXIOBusy);
    EXPECT_EQ(length, 0);
    // Lets the simulator read on before the channel closes, which happens ahead of the simulator's
    // own end because locals are destroyed in reverse order.
    stalled.setStalled(false);
}

}  // namespace
