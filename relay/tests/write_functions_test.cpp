// The device write function and the keep-alive on the simulated clock:
// status polls at most every 5 s, the keep-alive byte only after 100 s idle;
// the send loop's chunks.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/status_files.h"
#include "io_handlers.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"
#include "scripted_device.h"
#include "send_loops.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"
#include "write_functions.h"

namespace {

using platform::core::clock;
using platform::core::ScopedClock;
using platform::core::SimulatedClock;

// Checks the relay's timing and chunking without real waiting or a printer. The first test sends
// one chunk per simulated second through directPrintXIO to a ScriptedDevice, then compares the
// bytes, the poll times and the stored status. The second moves the clock around the idle limit of
// KeepAlive, and the third feeds BackendSendFileFW through a FIFO from a second thread. The
// recording write functions keep their results in globals, so a test clears those before it uses
// them.
constexpr const char* kQueue = "relay_wf";
constexpr uint64_t kSecond = 1000;

std::string statusLine(int16_t code)
{
    test_support::PrinterState printer;
    printer.status.statusCode = code;
    return test_support::jobLanguageStatusLine(printer);
}

TEST(RelayWriteFunction, PollsTheStatusAtMostEveryFiveSecondsAndStoresIt)
{
    test_support::TempRoot root;
    SimulatedClock simulated(1000 * kSecond);
    ScopedClock scoped(simulated);
    relay_test::ScriptedDevice device;
    // Each poll answers with the next code, 501, 502 and so on, so the check at the end shows that
    // the latest status was stored and not an earlier one.
    int16_t code = 500;
    device.status = [&](char* text) {
        std::strcpy(text, statusLine(++code).c_str());
        return kXIONoErr;
    };
    CIOAddress* address = CIOAddressCreate("VCIOtest", 8);
    ferlay::JobState& state = ferlay::job();
    // directPrintXIO takes no job argument and works on this shared state, so the test starts it
    // from scratch.
    state = ferlay::JobState{};
    std::strcpy(state.pmPrintNamePREF, kQueue);
    state.pmIOXType = kXIOTypeTCPIP;
    state.pmIsReadStatus = true;
    state.pmStatus = std::make_unique<_ZRKStatus>();
    std::memset(state.pmStatus.get(), 0, sizeof(_ZRKStatus));
    state.pmIOHandler = std::make_unique<ferlay::CPIOHandler>(address, device.instance(), kQueue, kXIOTypeTCPIP, 0, 1);
    ASSERT_EQ(state.pmIOHandler->Open(), ferlay::kRelayNoErr);
    // Opening may poll too; the counts below start after it.
    const size_t atOpen = device.statusTimes().size();

    std::string sent;
    for (int second = 0; second < 60; ++second) {
        simulated.advance(kSecond);
        // Data and length are made anew in each turn, because the call gets the length by pointer
        // and may change it.
        char data[] = "chunk";
        long length = 5;
        EXPECT_EQ(ferlay::directPrintXIO(data, &length, kPMWriteData), ferlay::kRelayNoErr);
        sent += "chunk";
    }
    // The status request is expected once, ahead of the data, however many polls follow.
    EXPECT_EQ(device.written(), ferlay::kStatusRequest + sent);
    const std::vector<uint64_t> times = device.statusTimes();
    // A poll needs more than 5 s since the last, and the clock moves in steps of 1 s, so polls
    // fall 6 s apart: 60 / 6 = 10, with one allowed either way.
    ASSERT_GE(times.size(), atOpen + 9);
    EXPECT_LE(times.size(), atOpen + 11);
    for (size_t i = atOpen + 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], ferlay::kStatusPollIntervalMs);
    }
    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDFV4(&stored, kQueue, kXIOTypeTCPIP), 0);
    EXPECT_EQ(stored.statusCode, code);

    // The state outlives this test, so the handler must go while the device and the address it was
    // built on still exist.
    state = ferlay::JobState{};
    CIOAddressRelease(address);
}

// What the keep-alive wrote, by mode.
std::vector<std::pair<std::string, int32_t>> gWrites;

// Copies the bytes, since the buffer belongs to the caller, and reports success with 0.
int16_t recordWrite(char* data, long* length, int32_t mode)
{
    gWrites.emplace_back(std::string(data, static_cast<size_t>(*length)), mode);
    return 0;
}

TEST(RelayKeepAlive, HundredSecondsIdleSendOneBackspaceAndSteadyDataNone)
{
    SimulatedClock simulated(5 * kSecond);
    ScopedClock scoped(simulated);
    gWrites.clear();
    ferlay::KeepAlive keepAlive(recordWrite);

    simulated.advance(ferlay::kKeepAliveIdleMs);
    // Exactly at the limit nothing is sent; one millisecond later the byte goes out.
    EXPECT_FALSE(keepAlive.tick());
    simulated.advance(1);
    EXPECT_TRUE(keepAlive.tick());
    // The byte just sent restarts the idle time, so a second tick at the same moment stays quiet.
    EXPECT_FALSE(keepAlive.tick());
    ASSERT_EQ(gWrites.size(), 1u);
    EXPECT_EQ(gWrites[0].first, std::string(1, '\x08'));
    EXPECT_EQ(gWrites[0].second, kPMWriteUnit);

    gWrites.clear();
    char chunk[] = "data";
    // 500 s pass in all, five times the idle limit, but no gap is longer than 5 s.
    for (int i = 0; i < 100; ++i) {
        simulated.advance(5 * kSecond);
        keepAlive.chunk(chunk, 4);
        EXPECT_FALSE(keepAlive.tick());
    }
    EXPECT_EQ(gWrites.size(), 100u);
    for (const auto& [bytes, mode] : gWrites) {
        EXPECT_EQ(bytes, "data");
        EXPECT_EQ(mode, kPMWriteData);
    }
}

// What the send loop hands on: the data and the size of each chunk.
std::string gSent;
std::vector<long> gChunks;
int gFlushes = 0;

// Counts flushes apart from the data and reads neither buffer nor length for them.
int16_t recordingWrite(char* data, long* length, int32_t mode)
{
    if (mode == kPMFlush) {
        ++gFlushes;
    } else {
        gSent.append(data, static_cast<size_t>(*length));
        gChunks.push_back(*length);
    }
    return 0;
}

TEST(RelaySendLoop, HandsOnThePipeWholeInChunksOfAtMost8192Bytes)
{
    test_support::TempRoot root;
    const std::string pipe = (root.dir() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Several of the loop's pipe reads, the last one short.
    std::string stream(3 * ferlay::kPipeReadBytes + 12345, '\0');
    for (size_t i = 0; i < stream.size(); ++i) {
        // Multiplies before shifting: index 1 gives 7919 >> 3 = 989, stored as its low byte 221.
        stream[i] = static_cast<char>(i * 7919 >> 3);
    }
    // Opened for reading as well, so the open does not wait for a reader; the relay opens its end
    // only later, on this same thread.
    const int writeEnd = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writeEnd, 0);
    // Needs its own thread: once the pipe is full, a write blocks until the relay reads.
    std::thread writer([&] {
        // More than the pipe holds: the relay has its end open before ours goes.
        for (size_t at = 0; at < stream.size();) {
            const ssize_t written = ::write(writeEnd, stream.data() + at, stream.size() - at);
            if (written <= 0) {
                break;
            }
            // A write may take only part of what is left, so the next one goes on from there.
            at += static_cast<size_t>(written);
        }
        ::close(writeEnd);
    });
    gSent.clear();
    gChunks.clear();
    gFlushes = 0;
    EXPECT_EQ(ferlay::BackendSendFileFW(pipe.c_str(), recordingWrite), ferlay::kRelayNoErr);
    writer.join();
    // Compared as a bool, so that a failure does not print both streams.
    EXPECT_TRUE(gSent == stream);
    for (const long chunk : gChunks) {
        EXPECT_GT(chunk, 0);
        EXPECT_LE(chunk, static_cast<long>(ferlay::kChunkBytes));
    }
    EXPECT_EQ(gFlushes, 1);
}

}  // namespace
