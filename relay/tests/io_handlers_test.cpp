// The relay's I/O handlers on the simulated clock: busy devices, silent
// printers, failing opens and reads, against a scripted device.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/status_files.h"
#include "io_handlers.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"
#include "scripted_device.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using ferlay::CPIOHandler;
using ferlay::CPIOHandlerHB;
using platform::core::clock;
using platform::core::ScopedClock;
using platform::core::SimulatedClock;
using relay_test::ScriptedDevice;

// Drives the page handler and the host-based handler against a scripted device, whose callbacks
// decide what open, write, read and status return. Each test sets its script, opens the handler
// and makes the call under test, then checks the result code, the time taken and often the status
// record stored for the queue. The fixture puts a simulated clock in place of the global one, so
// waits of up to an hour are measured in simulated time. The cancel flag is shared by the whole
// process and has to be reset by the test that sets it.
constexpr const char* kQueue = "relay_q";
constexpr uint64_t kSecond = 1000;

// A job-language status line that reports the status code.
std::string statusLine(int16_t code)
{
    test_support::PrinterState printer;
    printer.status.statusCode = code;
    return test_support::jobLanguageStatusLine(printer);
}

void answer(char* text, const std::string& line)
{
    // strncpy fills the rest of the kStatusTextBytes - 1 bytes with zeros but leaves the last byte
    // of the buffer alone, so a line must be shorter than that to be sure of its terminator.
    std::strncpy(text, line.c_str(), ferlay::kStatusTextBytes - 1);
}

_ZRKStatus storedStatus(int16_t ioType)
{
    _ZRKStatus record{};
    // EXPECT is used because ASSERT cannot return from a function with a result. The record starts
    // zeroed, so a failed read does not hand back random memory.
    EXPECT_EQ(readZRKStatusFromDFV4(&record, kQueue, ioType), 0);
    return record;
}

class RelayHandlers : public ::testing::Test {
protected:
    RelayHandlers() : address_(CIOAddressCreate("VCIOtest", 8)) {}
    ~RelayHandlers() override { CIOAddressRelease(address_); }

    test_support::TempRoot root_;
    SimulatedClock simulated_{1000 * kSecond};
    // Declared after simulated_, and so destroyed before it: the global clock must not outlive the
    // object it points to.
    ScopedClock scoped_{simulated_};
    ScriptedDevice device_;
    CIOAddress* address_;
};

TEST_F(RelayHandlers, BusyPageWriteReadsStatusNearTenAndTwentySecondsThenCompletes)
{
    const uint64_t start = clock().nowMillis();
    int16_t code = 10000;
    // With channel kind 0 Open() reads no status, so the times recorded below belong to the busy
    // wait alone.
    device_.channelKind = 0;
    device_.write = [&](const char*, long*) {
        // Busy for 25 s leaves room for the status reads near 10 s and 20 s but not for a third
        // near 30 s.
        return clock().nowMillis() - start < 25 * kSecond ? kXIOBusy : kXIONoErr;
    };
    device_.status = [&](char* text) {
        // The code goes up before each answer: the two reads report 10001 and 10002, and the
        // stored 10002 shows that the later one was kept.
        answer(text, statusLine(++code));
        return kXIONoErr;
    };
    CPIOHandler handler(address_, device_.instance(), kQueue, kXIOTypeTCPIP, 0, 1);
    ASSERT_EQ(handler.Open(), ferlay::kRelayNoErr);

    char data[] = "page";
    long length = 4;
    EXPECT_EQ(handler.Write(data, &length), ferlay::kRelayNoErr);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(device_.written(), "page");

    const std::vector<uint64_t> times = device_.statusTimes();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[0] - start, 10 * kSecond);
    EXPECT_LT(times[0] - start, 11 * kSecond);
    EXPECT_GE(times[1] - start, 20 * kSecond);
    // The second bound is 2 s wide, as the lateness of the first read may add to that of the
    // second.
    EXPECT_LT(times[1] - start, 22 * kSecond);
    EXPECT_EQ(storedStatus(kXIOTypeTCPIP).statusCode, 10002);
}

TEST_F(RelayHandlers, SilentBusyPrinterEndsAtTheEmptyStatusLimitWithAFailureRecord)
{
    const uint64_t start = clock().nowMillis();
    device_.channelKind = 0;
    // No status callback is set, so the printer stays silent as well as busy.
    device_.write = [](const char*, long*) { return kXIOBusy; };
    CPIOHandler handler(address_, device_.instance(), kQueue, kXIOTypeTCPIP, 0, 1);
    ASSERT_EQ(handler.Open(), ferlay::kRelayNoErr);

    char data[] = "x";
    long length = 1;
    EXPECT_EQ(handler.Write(data, &length), ferlay::kRelayFailed);
    const uint64_t took = clock().nowMillis() - start;
    // The first 10 s pass before a status is asked for, as in the test above; the next 30 s are
    // the limit on empty statuses. The upper bound allows 2 s more.
    EXPECT_GE(took, (10 + 30) * kSecond);
    EXPECT_LT(took, (10 + 32) * kSecond);
    EXPECT_TRUE(handler.cancelled());
    EXPECT_GE(device_.cancels(), 1);
    const _ZRKStatus stored = storedStatus(kXIOTypeTCPIP);
    EXPECT_EQ(stored.statusCode, -1);
    EXPECT_EQ(stored.isPMRunning, 0);
}

TEST_F(RelayHandlers, PrinterBusyForeverIsWaitedForOneHourWhileItsStatusShows)
{
    const uint64_t start = clock().nowMillis();
    device_.channelKind = 0;
    device_.write = [](const char*, long*) { return kXIOBusy; };
    // Every read gets an answer, which keeps the empty-status limit out of play and leaves only
    // the one-hour limit to end the wait.
    device_.status = [](char* text) {
        answer(text, statusLine(20000));
        return kXIONoErr;
    };
    CPIOHandler handler(address_, device_.instance(), kQueue, kXIOTypeTCPIP, 0, 1);
    ASSERT_EQ(handler.Open(), ferlay::kRelayNoErr);
    char data[] = "x";
    long length = 1;
    EXPECT_EQ(handler.Write(data, &length), ferlay::kRelayFailed);
    const uint64_t took = clock().nowMillis() - start;
    EXPECT_GE(took, ferlay::kBusyPrinterLimitMs);
    EXPECT_LT(took, ferlay::kBusyPrinterLimitMs + 11 * kSecond);
    // One read every 10 s makes about 360 in an hour; 350 allows for some drift.
    EXPECT_GE(device_.statusTimes().size(), 350u);
    // The failure record has replaced the 20000 that the printer kept reporting.
    EXPECT_EQ(storedStatus(kXIOTypeTCPIP).statusCode, -1);
}

TEST_F(RelayHandlers, RelayCancelEndsABusyWaitOffUsbButNotOnUsb)
{
    device_.channelKind = 0;
    device_.write = [](const char*, long*) {
        // Set from inside the write, the request arrives after the open and while the handler is
        // already dealing with a busy device.
        ferlay::flags().gIsCancelJob.store(1);
        return kXIOBusy;
    };
    struct Case {
        int32_t ioType;
        bool cancelled;
    };
    for (const Case c : {Case{kXIOTypeTCPIP, true}, Case{kXIOTypeUSB, false}}) {
        SCOPED_TRACE(c.ioType);
        // The previous case left the flag at 1, which would otherwise be in force before this
        // case's write.
        ferlay::flags().gIsCancelJob.store(0);
        CPIOHandler handler(address_, device_.instance(), kQueue, c.ioType, 0, 1);
        ASSERT_EQ(handler.Open(), ferlay::kRelayNoErr);
        const uint64_t start = clock().nowMillis();
        char data[] = "x";
        long length = 1;
        EXPECT_EQ(handler.Write(data, &length), ferlay::kRelayFailed);
        // Off USB the request ends the wait at once; on USB only the limit does.
        EXPECT_EQ(clock().nowMillis() - start < 1 * kSecond, c.cancelled);
    }
    // Later tests in the same process would start with a pending cancel if this stayed at 1.
    ferlay::flags().gIsCancelJob.store(0);
}

TEST_F(RelayHandlers, PageOpenReadsTheStatusByChannelKind)
{
    struct Case {
        int16_t channelKind;
        size_t statusReads;
    };
    device_.status = [](char* text) {
        answer(text, statusLine(30001));
        return kXIONoErr;
    };
    // Kinds 5 and 0 read no status, kind 1 reads one after sending the request, and kind 3 reads
    // one without sending anything.
    for (const Case c : {Case{5, 0}, Case{0, 0}, Case{1, 1}, Case{3, 1}}) {
        SCOPED_TRACE(c.channelKind);
        // Each case needs a device of its own because the status times and written bytes add up;
        // device_ only lends its status script.
        ScriptedDevice device;
        device.channelKind = c.channelKind;
        device.status = device_.status;
        CPIOHandler handler(address_, device.instance(), kQueue, kXIOTypeTCPIP, 0, 1);
        EXPECT_EQ(handler.Open(), ferlay::kRelayNoErr);
        EXPECT_EQ(device.statusTimes().size(), c.statusReads);
        const std::string request = c.channelKind == 1 ? std::string(ferlay::kStatusRequest) : std::string();
        EXPECT_EQ(device.written(), request);
    }
}

TEST_F(RelayHandlers, PageOpenGivesUpAfterThirtySecondsWithAFailureRecord)
{
    const uint64_t start = clock().nowMillis();
    device_.open = [] { return kXIOIoErr; };
    CPIOHandler handler(address_, device_.instance(), kQueue, kXIOTypeTCPIP, 0, 1);
    // The device's own error comes back, not kRelayFailed as after a busy wait that runs out.
    EXPECT_EQ(handler.Open(), kXIOIoErr);
    EXPECT_GE(clock().nowMillis() - start, ferlay::kOpenPeriodMs);
    // One first try and 20 retries: spread evenly over 30 s, that is one every 1.5 s.
    EXPECT_EQ(device_.opens(), 21);
    EXPECT_EQ(storedStatus(kXIOTypeTCPIP).statusCode, -1);
}

TEST_F(RelayHandlers, HostBasedOpenFailsAfterThreePeriodsWithStatusCodeMinusOne)
{
    const uint64_t start = clock().nowMillis();
    device_.open = [] { return kXIOBusy; };
    CPIOHandlerHB handler(address_, device_.instance(), kQueue, kXIOTypeUSB, 0, 1);
    EXPECT_EQ(handler.Open(), kXIOBusy);
    const uint64_t took = clock().nowMillis() - start;
    // Three periods of 30 s make 90 s, where the page handler gives up after one.
    EXPECT_GE(took, 3 * ferlay::kOpenPeriodMs);
    EXPECT_LT(took, 3 * ferlay::kOpenPeriodMs + 5 * kSecond);
    EXPECT_EQ(storedStatus(kXIOTypeUSB).statusCode, -1);
}

TEST_F(RelayHandlers, HostBasedReadWithoutDataGivesMinusTwoAndStaysUsable)
{
    bool ready = false;
    device_.read = [&](char* buffer, long* length) {
        // A read that succeeds with no bytes means nothing has arrived yet, so the handler keeps
        // trying until its limit. The callback holds ready by reference, which lets the test
        // switch the device over between two reads.
        if (!ready) {
            *length = 0;
            return kXIONoErr;
        }
        buffer[0] = 'Q';
        *length = 1;
        return kXIONoErr;
    };
    CPIOHandlerHB handler(address_, device_.instance(), kQueue, kXIOTypeUSB, 0, 1);
    ASSERT_EQ(handler.Open(), ferlay::kRelayNoErr);
    const uint64_t start = clock().nowMillis();
    char buffer[16];
    long length = sizeof buffer;
    EXPECT_EQ(handler.Read(buffer, &length), ferlay::kRelayNoReply);
    EXPECT_GE(clock().nowMillis() - start, ferlay::kReadLimitMs);
    // A missing reply is not a failure: the handler must not cancel, or the second read could not
    // succeed.
    EXPECT_FALSE(handler.cancelled());

    ready = true;
    // The length is both the room offered and the count returned, so it is set again before each
    // read.
    length = sizeof buffer;
    EXPECT_EQ(handler.Read(buffer, &length), ferlay::kRelayNoErr);
    EXPECT_EQ(length, 1);
}

TEST_F(RelayHandlers, HostBasedWriteFailureTakesTheCancelPath)
{
    device_.write = [](const char*, long*) { return kXIOIoErr; };
    CPIOHandlerHB handler(address_, device_.instance(), kQueue, kXIOTypeUSB, 0, 1);
    ASSERT_EQ(handler.Open(), ferlay::kRelayNoErr);
    char data[] = "band";
    long length = 4;
    // The caller still gets the device's error code, although the handler has cancelled itself and
    // stored the failure record.
    EXPECT_EQ(handler.Write(data, &length), kXIOIoErr);
    EXPECT_TRUE(handler.cancelled());
    EXPECT_EQ(storedStatus(kXIOTypeUSB).statusCode, -1);
    // Once cancelled, status reads fail at once.
    char text[ferlay::kStatusTextBytes];
    EXPECT_EQ(handler.Status(text), ferlay::kRelayFailed);
}

}  // namespace
