// The host-based two-way protocol end to end in-process: synthetic record
// streams of each generation against the simulated printer's state model,
// on the simulated clock.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/spool_files.h"
#include "common/app_state_files.h"
#include "hb_exchange.h"
#include "hb_flow.h"
#include "hb_protocol.h"
#include "hb_stream.h"
#include "hb_test_link.h"
#include "job_notices.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"
#include "send_loops.h"
#include "test_support/temp_root.h"

namespace {

using namespace ferlay;
using hb_test::JobShape;
using hb_test::Link;
using test_support::HostBasedPrinter;
using test_support::PrinterKind;

// Plays whole print jobs, and some single steps of the protocol, against a simulated printer
// without a network. The fixture's run() writes a synthetic record stream to a file and gives it
// to BackendBiDSendFileFW with Link::write, through which the commands reach the simulated printer
// and are recorded. A test builds the printer and its Link first, sets a jam, an error or a buffer
// size, runs the job, then compares printed pages, recorded commands and job().pmError. Job state
// and cancel flag are global, so SetUp restores them, also between two jobs in one test. Waits
// pass on the simulated clock.
constexpr const char* kQueue = "hb_queue";
constexpr const char* kModel = "HB Model";

// A value other than the first two types becomes HostBased02, so a further type would need its own
// branch.
PrinterKind kindOf(int32_t type)
{
    return type == kHostBased00   ? PrinterKind::HostBased00
           : type == kHostBased01 ? PrinterKind::HostBased01
                                  : PrinterKind::HostBased02;
}

class HBStream : public ::testing::TestWithParam<int32_t> {
protected:
    // Some tests call this again in their body before a second job. Without it, the first job's
    // pmError or cancel flag would still stand and decide the second result.
    void SetUp() override
    {
        flags().gIsCancelJob.store(0);
        resetJobNotices();
        // Both names come back in the messages as "Printer hb_queue (sim)", which two tests
        // compare word for word.
        setPrinterName(kQueue, "sim");
        JobState& state = job();
        // Has to come before the names are filled in, because it wipes the whole job state.
        state = JobState{};
        std::strncpy(state.pmPrintNamePREF, kQueue, sizeof state.pmPrintNamePREF - 1);
        std::strncpy(state.model.modelName, kModel, sizeof state.model.modelName - 1);
        state.model.colour = 0;
    }
    void TearDown() override { flags().gIsCancelJob.store(0); }

    // Runs the stream through the two-way loop: its result.
    int32_t run(int32_t type, const std::string& stream)
    {
        job().pmPrinterType = type;
        const std::filesystem::path path = root_.dir() / "job.stream";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the loop opens it.
        std::ofstream(path, std::ios::binary) << stream;
        // The tests below get kRelayNoErr here even for jobs that fail. The failure shows in
        // job().pmError, so a check of the result alone proves little.
        return BackendBiDSendFileFW(path.c_str(), Link::write);
    }

    // Looks for files under the job number left in protocol(), so it belongs after run(). The
    // first page file that opens makes the answer false.
    bool spoolEmpty(int pages) const
    {
        for (int page = 1; page <= pages; ++page) {
            char path[256];
            if (FILE* file = OpenPageFileForRead(kQueue, protocol().jobNumber, page, path, sizeof path)) {
                std::fclose(file);
                return false;
            }
        }
        return true;
    }

    // Compares whole commands byte for byte; a longer command that merely contains the bytes does
    // not count.
    size_t count(const Link& link, std::string_view command) const
    {
        return static_cast<size_t>(std::count(link.commands.begin(), link.commands.end(), command));
    }

    test_support::TempRoot root_;
    // Must stay declared before scoped_, which takes it at construction. Members are destroyed in
    // reverse order, so the clock still exists when scoped_ goes.
    platform::core::SimulatedClock clock_;
    platform::core::ScopedClock scoped_{clock_};
};

// Each page as its runs of band bytes ("a1000 b1000"), short enough to read
// in a failure.
std::vector<std::string> summary(const std::vector<std::string>& pages)
{
    std::vector<std::string> out;
    for (const std::string& page : pages) {
        std::string line;
        // Goes run by run, with i at the start of a run and j just past its end. For "aaab" the
        // first turn stops at j = 3 and writes "a3", the second at j = 4 and adds " b1". An empty
        // page yields an empty line, so it still counts as a page in the comparison.
        for (size_t i = 0; i < page.size();) {
            size_t j = i;
            while (j < page.size() && page[j] == page[i]) {
                ++j;
            }
            line += (line.empty() ? "" : " ") + std::string(1, page[i]) + std::to_string(j - i);
            i = j;
        }
        out.push_back(line);
    }
    return out;
}

// A command entry starts with its length in one byte, followed by that many bytes. Building the
// string by count keeps zero bytes, at which a C string would end.
std::string packet(const unsigned char* entry)
{
    return std::string(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

TEST_P(HBStream, AJobFinishesWithEveryPagePrintedAndTheSpoolEmpty)
{
    HostBasedPrinter printer(kindOf(GetParam()));
    Link link(printer, clock_);
    const JobShape shape;
    const uint64_t start = clock_.nowMillis();
    EXPECT_EQ(run(GetParam(), hb_test::jobStream(GetParam(), shape)), kRelayNoErr);
    EXPECT_EQ(job().pmError, kRelayNoErr);
    EXPECT_EQ(summary(printer.printedPages), summary(hb_test::expectedPages(shape)));
    // A job without trouble must not lean on timeouts: no cancel of the device, no read that comes
    // back empty, and less than 60 simulated seconds in all.
    EXPECT_EQ(link.cancels, 0u);
    EXPECT_EQ(link.emptyReads, 0u);
    EXPECT_FALSE(link.texts.empty());
    EXPECT_TRUE(spoolEmpty(shape.pages));
    EXPECT_EQ(printer.printer.status.jobRunning, 0);
    EXPECT_LT(clock_.nowMillis() - start, 60000u);
}

TEST_P(HBStream, AJamOnPageThreeOfFiveResendsThatPageFromItsSpoolFileAndAppendsTheRest)
{
    HostBasedPrinter printer(kindOf(GetParam()));
    // Small buffers make every band ask for status, so the jam is seen
    // while page 3 is still arriving.
    printer.bufferBytes = GetParam() == kHostBased00 ? 19999 : GetParam() == kHostBased01 ? 79999 : 50000;
    printer.jamPage = 3;
    printer.jamBand = 2;
    Link link(printer, clock_);
    JobShape shape;
    shape.pages = 5;
    shape.bandsPerPage = 4;
    // The size 5000 is also written out in the generation 00 band expected below, whose bytes 0x13
    // 0x88 are 0x13 * 256 + 0x88 = 5000. Changing it here means changing it there.
    shape.bandBytes = GetParam() == kHostBased02 ? 30000 : 5000;
    EXPECT_EQ(run(GetParam(), hb_test::jobStream(GetParam(), shape)), kRelayNoErr);
    EXPECT_EQ(job().pmError, kRelayNoErr);
    // One reset stands for one recovery. The page comparison that follows also shows that pages
    // already printed did not come out a second time.
    EXPECT_EQ(printer.jobResets, 1u);
    EXPECT_EQ(summary(printer.printedPages), summary(hb_test::expectedPages(shape)));
    EXPECT_TRUE(spoolEmpty(shape.pages));
    // Page 3's first bands went twice: before the jam and from the spool.
    const std::string firstBand =
        GetParam() == kHostBased00   ? std::string("\x04\x13\x88", 3) + hb_test::bandData(3, 1, shape.bandBytes)
        : GetParam() == kHostBased01 ? hb_test::framed("\x06" + hb_test::bandData(3, 1, shape.bandBytes))
                                     : hb_test::framed("L" + hb_test::bandData(3, 1, shape.bandBytes));
    EXPECT_EQ(count(link, firstBand), 2u);
}

TEST_P(HBStream, ASecondJamAfterARecoveryResendsOnlyThePagesNotPrinted)
{
    HostBasedPrinter printer(kindOf(GetParam()));
    printer.bufferBytes = GetParam() == kHostBased00 ? 19999 : GetParam() == kHostBased01 ? 79999 : 50000;
    printer.jamPage = 2;
    printer.jamBand = 2;
    Link link(printer, clock_);
    bool armed = false;
    link.onCommand = [&](const std::string&) {
        // One reset and three printed pages mean that the jam on page 2 is overcome and pages 1 to
        // 3 are out. The next jam is then set for page 4, band 2. This can hold for several
        // commands in a row, so armed makes sure the jam is set once.
        if (!armed && printer.jobResets == 1 && printer.printedPages.size() == 3) {
            armed = true;
            printer.jamAgain(4, 2);
        }
    };
    JobShape shape;
    shape.pages = 5;
    shape.bandsPerPage = 4;
    shape.bandBytes = GetParam() == kHostBased02 ? 30000 : 5000;
    EXPECT_EQ(run(GetParam(), hb_test::jobStream(GetParam(), shape)), kRelayNoErr);
    EXPECT_EQ(job().pmError, kRelayNoErr);
    EXPECT_EQ(printer.jobResets, 2u);
    EXPECT_EQ(summary(printer.printedPages), summary(hb_test::expectedPages(shape)));
    EXPECT_TRUE(spoolEmpty(shape.pages));
}

TEST_P(HBStream, AJamSeenInTheEndOfJobWaitReprintsTheLostPageAndEndsTheJobAgain)
{
    HostBasedPrinter printer(kindOf(GetParam()));
    // The buffer keeps its default size, unlike in the two tests above where small buffers make
    // the bands ask for status. The jam therefore goes unnoticed while the stream is sent and is
    // found in the wait at the end.
    printer.jamPage = 3;
    printer.jamBand = 2;
    Link link(printer, clock_);
    const JobShape shape;
    EXPECT_EQ(run(GetParam(), hb_test::jobStream(GetParam(), shape)), kRelayNoErr);
    EXPECT_EQ(job().pmError, kRelayNoErr);
    EXPECT_EQ(printer.jobResets, 1u);
    EXPECT_EQ(summary(printer.printedPages), summary(hb_test::expectedPages(shape)));
    EXPECT_EQ(printer.printer.status.jobRunning, 0);
    EXPECT_TRUE(spoolEmpty(shape.pages));
    // The end was said twice: by the stream and after the reprint.
    const std::string endJob = GetParam() == kHostBased00   ? packet(kENDJOB00)
                               : GetParam() == kHostBased01 ? packet(kENDJOB01)
                                                            : packet(kENDDOC02);
    EXPECT_EQ(count(link, endJob), 2u);
}

INSTANTIATE_TEST_SUITE_P(Generations, HBStream, ::testing::Values(kHostBased00, kHostBased01, kHostBased02));

// Gives the tests of a single generation a suite of their own with the same helpers. They run
// through TEST_F and have no parameter, so they must name their type and not call GetParam().
class HBWaits : public HBStream {};

TEST_F(HBWaits, ASilentPrinterIsAskedTwiceThenCancelledAndTheJobFails)
{
    HostBasedPrinter printer(PrinterKind::HostBased02);
    printer.silent = true;
    Link link(printer, clock_);
    const uint64_t start = clock_.nowMillis();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(kHostBased02, hb_test::jobStream(kHostBased02, JobShape{})), kRelayNoErr);
    // Turns the failure recorded in the job into its ERROR line. The comparison takes in
    // everything captured since before the run, so one more message of any kind would fail it.
    reportJobFailure();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR: Printer hb_queue (sim) did not answer the print protocol's request\n");
    EXPECT_EQ(link.emptyReads, 2u);
    EXPECT_EQ(link.cancels, 1u);
    EXPECT_EQ(count(link, packet(kREQSTATUS02)), 2u);
    EXPECT_EQ(job().pmError, kRelayFailed);
    // Two requests of 10 s each make 20 s, and the upper bound of 21 s leaves no room for a third.
    EXPECT_GE(clock_.nowMillis() - start, 20000u);
    EXPECT_LT(clock_.nowMillis() - start, 21000u);
    EXPECT_TRUE(printer.printedPages.empty());
}

TEST_F(HBWaits, AJamLeftAloneEndsAtTheLimitAndACancelEndsItAtOnce)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        SetUp();
        HostBasedPrinter printer(PrinterKind::HostBased00);
        printer.bufferBytes = 19999;
        printer.jamPage = 1;
        printer.jamBand = 1;
        // With -1 the jam does not clear however often the printer is asked, so only the time
        // limit or the cancel can end the wait.
        printer.jamPolls = -1;
        Link link(printer, clock_);
        size_t polls = 0;
        size_t sentAtCancel = 0;
        link.onCommand = [&](const std::string& command) {
            // The conditions are evaluated from left to right, so polls rises only for status
            // requests sent during the jam. The cancel thus arrives in the middle of the wait, at
            // the third of them.
            if (cancel && command == packet(kREQSTATUSINFO00) && printer.jammed() && ++polls == 3) {
                flags().gIsCancelJob.store(1);
                // Taken while that third request is being handled. The equality checked after the
                // run relies on Link storing a command before it calls onCommand; otherwise this
                // count would be one short.
                sentAtCancel = link.commands.size();
            }
        };
        JobShape shape;
        shape.bandsPerPage = 3;
        const uint64_t start = clock_.nowMillis();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(kHostBased00, hb_test::jobStream(kHostBased00, shape)), kRelayNoErr);
        if (!cancel) {
            reportJobFailure();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        const uint64_t took = clock_.nowMillis() - start;
        if (cancel) {
            EXPECT_EQ(said.find("ERROR:"), std::string::npos) << said;
            EXPECT_LT(took, 10000u);
            EXPECT_EQ(link.cancels, 0u);
            // Nothing more is sent once the cancel is seen.
            EXPECT_EQ(link.commands.size(), sentAtCancel);
        } else {
            // The wait has to last the full limit and may overshoot it by less than a minute.
            EXPECT_GE(took, kProtocolWaitLimitMs);
            EXPECT_LT(took, kProtocolWaitLimitMs + 60000);
            EXPECT_EQ(link.cancels, 1u);
            EXPECT_EQ(job().pmError, kRelayFailed);
            // The wait said what it waited for, and took it back; the job's
            // one error names the printer's last status code.
            EXPECT_EQ(said,
                      "STATE: +timed-out\nINFO: Waiting for printer hb_queue (sim) to go on with the job (at most 60 "
                      "min)\nSTATE: -timed-out\nERROR: Printer hb_queue (sim) did not go on with the job for 60 min "
                      "(status code " +
                          std::to_string(protocol().status.statusCode) + ")\n");
        }
        EXPECT_TRUE(printer.printedPages.empty());
        // Both ways out have to remove the page's spool file, although the page was never printed.
        EXPECT_TRUE(spoolEmpty(1));
        flags().gIsCancelJob.store(0);
    }
}

TEST_F(HBWaits, AGenerationOneBandWithLittleRoomAsksForStatusFirst)
{
    HostBasedPrinter printer(PrinterKind::HostBased01);
    Link link(printer, clock_);
    // SendBand01 is called on its own here, without run(), so the test prepares the protocol state
    // itself. The reset goes first, since it would undo the fields set below.
    resetProtocol(kHostBased01, 0, Link::write);
    HBProtocol& p = protocol();
    p.queue = kQueue;
    // Room for 70000 bytes would take the 50000-byte band and leave 20000 over, yet the status is
    // asked for first. In this generation, room that merely fits is not enough.
    p.status.currentBuffSize = 70000;
    p.status.statusCode = 1001;
    // Framing adds 11 bytes to a payload whose length has five digits: 1 + 49988 + 11 = 50000. The
    // assertion confirms this before the band is sent.
    const std::string band = hb_test::framed("\x06" + std::string(49988, 'b'));
    ASSERT_EQ(band.size(), 50000u);
    EXPECT_EQ(SendBand01(reinterpret_cast<const unsigned char*>(band.data()), static_cast<uint32_t>(band.size())),
              kRelayNoErr);
    ASSERT_EQ(link.commands.size(), 2u);
    EXPECT_EQ(link.commands[0], packet(kREQSTATUSINFO01));
    EXPECT_EQ(link.commands[1], band);
}

TEST_F(HBWaits, AColourPrinterNotPrintingSendsTheBandWithoutWaiting)
{
    HostBasedPrinter printer(PrinterKind::HostBased02);
    printer.bufferBytes = 100;
    printer.holdPrinting = true;
    printer.printer.status.printStatus = 2;
    Link link(printer, clock_);
    resetProtocol(kHostBased02, 1, Link::write);
    HBProtocol& p = protocol();
    p.queue = kQueue;
    // The band carries 5000 bytes of data against 100 free, so it does not fit. It still goes out
    // after a single status request, which shows that no wait for room took place.
    p.status.currentBuffSize = 100;
    const std::string band = hb_test::framed("L" + std::string(5000, 'c'));
    EXPECT_EQ(SendBand02(reinterpret_cast<const unsigned char*>(band.data()), static_cast<uint32_t>(band.size())),
              kRelayNoErr);
    ASSERT_EQ(link.commands.size(), 2u);
    EXPECT_EQ(link.commands[0], packet(kREQSTATUS02));
    EXPECT_EQ(link.commands[1], band);
}

TEST_F(HBWaits, APaperSizeErrorContinuedByTheMonitorSendsLaterPagesFromTheTray)
{
    HostBasedPrinter printer(PrinterKind::HostBased00);
    printer.printer.status.sizeCodeOfCassette1 = 5;
    printer.printer.status.sizeCodeOfTray = 5;
    Link link(printer, clock_);
    ASSERT_EQ(setVpwPrologue(kQueue, 1), 0);
    // The monitor's answer is put in place before the job starts, so it is already there when the
    // relay meets the error, and the test needs no second thread.
    ASSERT_EQ(writeVPWFileForHostBase(2, kQueue), 0);
    JobShape shape;
    shape.pages = 3;
    shape.sources = {1, 2, 1};
    EXPECT_EQ(run(kHostBased00, hb_test::jobStream(kHostBased00, shape)), kRelayNoErr);
    EXPECT_TRUE(protocol().sizeErrorOverride);
    std::vector<int> sources;
    for (const std::string& command : link.commands) {
        // Picks commands by their form: 19 bytes long, first byte 2, with the paper source at
        // index 16. The cast keeps 0x80 positive, where a signed char would give -128.
        if (command.size() == 19 && command[0] == 2) {
            sources.push_back(static_cast<unsigned char>(command[16]));
        }
    }
    // Page 1 asks for source 1 and is sent with it; page 2 asks for 2 and goes out as 0x80. Page 3
    // asks for 1 just as page 1 did, but goes out as 0, because the override is set by then.
    EXPECT_EQ(sources, (std::vector<int>{1, 0x80, 0}));
    EXPECT_EQ(printer.printedPages.size(), 3u);
}

TEST_F(HBWaits, AnotherHostsJobIsContinuedWithoutAskingTheMonitor)
{
    HostBasedPrinter printer(PrinterKind::HostBased02);
    printer.holdCode = 3000;
    std::memcpy(printer.printer.status.jobHostName, "otherhost", 9);
    Link link(printer, clock_);
    ASSERT_EQ(setVpwPrologue(kQueue, 1), 0);
    // An answer the job must leave alone, since the printer is held by another host's job. It is
    // read back at the end to prove that. In the reset test further down the same value 3 does end
    // a job.
    ASSERT_EQ(writeVPWFileForHostBase(3, kQueue), 0);
    EXPECT_EQ(run(kHostBased02, hb_test::jobStream(kHostBased02, JobShape{})), kRelayNoErr);
    EXPECT_EQ(printer.continues, 1u);
    EXPECT_EQ(count(link, packet(kCONTINUE02)), 1u);
    EXPECT_EQ(printer.printedPages.size(), 3u);
    // The monitor's answer is still waiting.
    int32_t value = 0;
    EXPECT_EQ(readAndDeleteVPWFile(kQueue, &value), 0);
    EXPECT_EQ(value, 3);
}

TEST_F(HBWaits, APageWaitsUntilThePrinterHasRoomAskingEveryTenSeconds)
{
    HostBasedPrinter printer(PrinterKind::HostBased02);
    printer.bufferBytes = 0;
    printer.holdPrinting = true;
    Link link(printer, clock_);
    size_t asked = 0;
    link.onCommand = [&](const std::string& command) {
        // Room opens up at the second status request, so a reply that reports none must lead to
        // another request and neither end the wait nor fail it.
        if (command == packet(kREQSTATUS02) && ++asked == 2) {
            printer.holdPrinting = false;
            printer.bufferBytes = 5000;
        }
    };
    resetProtocol(kHostBased02, 1, Link::write);
    protocol().queue = kQueue;
    const uint64_t start = clock_.nowMillis();
    EXPECT_EQ(WaitStartPage02(), kRelayNoErr);
    EXPECT_EQ(protocol().status.currentBuffSize, 5000);
    // Four commands with ten seconds between each and the next make 30 s. The bound of 31 s shows
    // that the wait ends without a further pause once the reply reports 5000 bytes.
    ASSERT_EQ(link.commands.size(), 4u);
    EXPECT_EQ(link.commands[0], packet(kNOOPERATION02));
    EXPECT_EQ(link.commands[3], packet(kREQSTATUS02));
    EXPECT_GE(clock_.nowMillis() - start, 30000u);
    EXPECT_LT(clock_.nowMillis() - start, 31000u);
}

TEST_F(HBWaits, AContinuableErrorIsContinuedOrWithTheMonitorsResetEndsTheJob)
{
    for (const bool monitor : {false, true}) {
        SCOPED_TRACE(monitor);
        SetUp();
        HostBasedPrinter printer(PrinterKind::HostBased01);
        printer.printer.status.changePaperError = 1;
        Link link(printer, clock_);
        // Without an answer from the monitor, the relay continues the printer by itself and all
        // pages print. With the value 3 waiting, it resets the printer, and the job ends as failed
        // with nothing printed.
        if (monitor) {
            ASSERT_EQ(setVpwPrologue(kQueue, 1), 0);
            ASSERT_EQ(writeVPWFileForHostBase(3, kQueue), 0);
        }
        EXPECT_EQ(run(kHostBased01, hb_test::jobStream(kHostBased01, JobShape{})), kRelayNoErr);
        if (monitor) {
            EXPECT_EQ(printer.printerResets, 1u);
            EXPECT_EQ(printer.continues, 0u);
            EXPECT_EQ(job().pmError, kRelayFailed);
            EXPECT_TRUE(printer.printedPages.empty());
            // Closes what setVpwPrologue opened for this queue.
            EXPECT_EQ(setVpwTerminate(kQueue, 1), 0);
        } else {
            EXPECT_EQ(printer.printerResets, 0u);
            EXPECT_EQ(printer.continues, 1u);
            EXPECT_EQ(job().pmError, kRelayNoErr);
            EXPECT_EQ(printer.printedPages.size(), 3u);
        }
        EXPECT_TRUE(spoolEmpty(3));
    }
}

TEST(HBRecords, RecordsUpToTheSharedSizeShareOneBufferAndLongerOnesGetTheirOwn)
{
    RecordBuffer buffer;
    ASSERT_TRUE(buffer.init());
    // Kept for comparison: sizes from 1 up to and including kSharedRecordBytes yield this same
    // block. The bytes of one record therefore last only until the next one is taken.
    unsigned char* shared = buffer.take(1);
    EXPECT_EQ(buffer.take(kSharedRecordBytes), shared);
    EXPECT_FALSE(buffer.ownsLarge());
    unsigned char* own = buffer.take(kSharedRecordBytes + 1);
    EXPECT_NE(own, shared);
    EXPECT_TRUE(buffer.ownsLarge());
    // Going back to a small record also gives up the large block, so own must not be used from
    // here on.
    EXPECT_EQ(buffer.take(2), shared);
    EXPECT_FALSE(buffer.ownsLarge());
    // A length over the limit yields nullptr, not a shorter buffer. The next test shows what a
    // record of that length does to a job.
    EXPECT_EQ(buffer.take(kMaxRecordBytes + 1), nullptr);
}

TEST_F(HBWaits, LargeRecordsPassAndALengthPastTheLimitEndsTheJobAsAReadError)
{
    HostBasedPrinter printer(PrinterKind::HostBased02);
    // 1 << 22 is 4194304 bytes, far more than the two bands need, so waiting for room plays no
    // part in this test.
    printer.bufferBytes = 1 << 22;
    Link link(printer, clock_);
    JobShape shape;
    shape.pages = 2;
    shape.bandsPerPage = 1;
    shape.bandBytes = kSharedRecordBytes + 1 - 9;  // framed: 65537 bytes
    EXPECT_EQ(run(kHostBased02, hb_test::jobStream(kHostBased02, shape)), kRelayNoErr);
    EXPECT_EQ(summary(printer.printedPages), summary(hb_test::expectedPages(shape)));
    EXPECT_EQ(job().pmError, kRelayNoErr);

    SetUp();
    HostBasedPrinter second(PrinterKind::HostBased02);
    Link broken(second, clock_);
    std::string stream = hb_test::jobStream(kHostBased02, shape);
    // Finds the first framed band by its header, whose number is bandBytes + 1 because it counts
    // the 'L' too. The record's length stands in the four bytes before it. If the header were
    // missing, the position would lie past the end and replace() would throw, so the test could
    // not pass unnoticed.
    const size_t cut = stream.find("\x1d" + std::to_string(shape.bandBytes + 1) + "vrn{IL") - 4;
    const uint32_t tooLong = kMaxRecordBytes + 1;
    stream.replace(cut, 4, reinterpret_cast<const char*>(&tooLong), 4);
    // The bad length sits at the first band, so the job breaks off before any page is complete.
    // Nothing may be printed, and no page file may stay in the spool.
    EXPECT_EQ(run(kHostBased02, stream), kRelayNoErr);
    EXPECT_EQ(job().pmError, kRelayFailed);
    EXPECT_TRUE(second.printedPages.empty());
    EXPECT_TRUE(spoolEmpty(2));
    EXPECT_EQ(second.functions['A'], 0u);
}

}  // namespace
