// The status monitors' request against a private scheduler whose queue
// leads to the printer simulator: the print system's status line while a
// job prints, else the printer itself.

#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/busy_flag.h"
#include "cmdaccess/entrances.h"
#include "common/os_version.h"
#include "common/status_files.h"
#include "platform/core/clock.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using test_support::PrinterKind;
using test_support::PrinterState;

// The tests make a printer with a known status, put a queue in front of it with setUp, call
// GetStatusV2ForVPW and look at what comes back in the return value and the record. Which source
// answered shows only indirectly, in the simulator's connection count and in whether a status file
// was written. The reason text of a stopped queue is the way a print system's line gets to the
// call, so stopQueue decides which path is taken. The files live under a temporary root, and time
// comes from a simulated clock.
constexpr const char* kQueue = "Monitor";
constexpr int16_t kSocketType = 4;

// The first test uses these values for both the printer and the queue's reason text, so 3000 and
// 42 alone do not tell which one was read; the connection count does.
PrinterState printerOf(PrinterKind kind, int16_t model)
{
    PrinterState printer;
    printer.kind = kind;
    printer.status.printerID = model;
    printer.status.statusCode = 3000;
    printer.status.restOfToner = 42;
    return printer;
}

// Removes trailing carriage returns and line feeds in any mix, so "A\r\n" becomes "A", and leaves
// inner ones alone. The result can then follow a prefix as one line of reason text.
std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

class MonitorStatus : public testing::Test {
protected:
    MonitorStatus()
    {
        root_.setOSVersion("10.5");
        // The version is cached for the process, so without this reset a version read by an
        // earlier test would hide the one just written.
        kernova::resetOSVersionCache();
    }
    ~MonitorStatus() override
    {
        // Shared memory can outlive a test, so segments for both models used here are freed until
        // none is found. A failed shm_free also ends the loop, which otherwise would find the same
        // segment forever.
        for (const int16_t model : {int16_t{167}, int16_t{178}}) {
            for (int id = shm_check(makeKey(model, kSocketType)); id >= 0 && shm_free(id) == 0;
                 id = shm_check(makeKey(model, kSocketType))) {
            }
        }
        kernova::resetOSVersionCache();
    }

    // A queue on the simulator (or on a port where nobody listens) for the
    // model, and the record and environment a monitor would hold.
    bool setUp(int16_t model, PrinterKind kind, bool printerListens = true)
    {
        // Nothing has been prepared when this returns false; callers then skip or fail.
        if (!cupsd_.running() || !printer_.running()) {
            return false;
        }
        printer_.reportStatus(printerOf(kind, model));
        const std::string uri =
            printerListens ? printer_.deviceUri()
                           : "socket://127.0.0.1:" + std::to_string(test_support::freeLoopbackPort(SOCK_STREAM));
        EXPECT_TRUE(cupsd_.addQueue(kQueue, uri)) << cupsd_.error();
        env_.mMajorVersion = 1;
        EXPECT_EQ(PPGetDependEnvironment(model, &env_), 0);
        status_.printerID = model;
        std::strcpy(status_.statusFileName, kQueue);
        return true;
    }

    // A failed assertion here leaves only this helper, so the calling test records the failure and
    // runs on.
    void stopQueue(const std::string& reason)
    {
        const auto stopped = test_support::runCommand({"cupsdisable", "-h", cupsd_.server(), "-r", reason, kQueue});
        ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
    }

    // A readable file counts only if it holds the current model, so one left by another model is
    // not mistaken for this result.
    bool statusFileExists()
    {
        _ZRKStatus stored{};
        return readZRKStatusFromDFV4(&stored, kQueue, kSocketType) == 0 && stored.printerID == status_.printerID;
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{1'000'000};
    // Declared after clock_ and therefore destroyed before it, so the guard never outlives the
    // clock it was given.
    platform::core::ScopedClock clockGuard_{clock_};
    test_support::Cupsd cupsd_{test_support::Cupsd::Options{"", "", {"socket"}}};
    test_support::PrinterSim printer_;
    _TabrixEnvironment env_{};
    _ZRKStatus status_{};
};

TEST_F(MonitorStatus, PrintingQueueGivesThePrintSystemsLineWithoutTheDevice)
{
    struct Case {
        const char* name;
        int16_t model;
        PrinterKind kind;
    };
    // Both rounds share one fixture, so the connection count must still be zero after the second.
    for (const Case& c : {Case{"job-language line", 178, PrinterKind::PageLanguage},
                          Case{"host-based line", 167, PrinterKind::HostBased02}}) {
        SCOPED_TRACE(c.name);
        if (!setUp(c.model, c.kind)) {
            VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
        }
        // With this prefix and a status line the stopped queue is reported as printing, with
        // CUPSStatus 4; the plain "Paused" in the next test gives 5 and the printer is asked.
        stopQueue("[process] " + withoutLineEnd(test_support::statusLine(printerOf(c.kind, c.model))));
        status_.isPMRunning = 0;
        EXPECT_EQ(GetStatusV2ForVPW(kQueue, &env_, nullptr, &status_), 0);
        EXPECT_EQ(status_.statusCode, 3000);
        EXPECT_EQ(status_.restOfToner, 42);
        EXPECT_EQ(status_.isPMRunning, 1);
        EXPECT_EQ(status_.CUPSStatus, 4);
        EXPECT_EQ(printer_.connections(), 0u);
        EXPECT_FALSE(statusFileExists());
    }
}

TEST_F(MonitorStatus, OtherwiseThePrinterIsAskedAndTheRecordStored)
{
    if (!setUp(178, PrinterKind::PageLanguage)) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    // Both values are set so that a change shows: the call must clear the first and leave the
    // second.
    status_.isPMRunning = 1;
    status_.CUPSStatus = 7;
    EXPECT_EQ(GetStatusV2ForVPW(kQueue, &env_, nullptr, &status_), 0);
    EXPECT_EQ(status_.statusCode, 3000);
    EXPECT_EQ(status_.isPMRunning, 0);
    // Only a stopped queue changes the print system's state in the record.
    EXPECT_EQ(status_.CUPSStatus, 7);
    EXPECT_GT(printer_.connections(), 0u);
    EXPECT_TRUE(statusFileExists());

    stopQueue("Paused");
    // Cleared so that the 3000 expected below must be read anew and cannot be left over from the
    // first call.
    status_.statusCode = 0;
    EXPECT_EQ(GetStatusV2ForVPW(kQueue, &env_, nullptr, &status_), 0);
    EXPECT_EQ(status_.statusCode, 3000);
    EXPECT_EQ(status_.CUPSStatus, 5);
}

TEST_F(MonitorStatus, PrinterThatCannotBeReachedIsStoredAsUnknown)
{
    if (!setUp(178, PrinterKind::PageLanguage, false)) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    // Starts as a good code, so -1 proves that the failed call overwrote the record before storing
    // it.
    status_.statusCode = 3000;
    EXPECT_NE(GetStatusV2ForVPW(kQueue, &env_, nullptr, &status_), 0);
    EXPECT_EQ(status_.statusCode, -1);
    EXPECT_TRUE(statusFileExists());
}

TEST_F(MonitorStatus, QueueWithoutDeviceIsReportedAsItsLookupFails)
{
    if (!setUp(178, PrinterKind::PageLanguage)) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    // An unknown queue and a null environment give different errors, and both are found before the
    // printer is contacted.
    EXPECT_EQ(GetStatusV2ForVPW("NoSuchQueue", &env_, nullptr, &status_), -1);
    EXPECT_EQ(GetStatusV2ForVPW(kQueue, nullptr, nullptr, &status_), -50);
    EXPECT_EQ(printer_.connections(), 0u);
}

}  // namespace
