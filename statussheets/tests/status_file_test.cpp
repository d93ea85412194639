// Where a sheet's status comes from when the host gives none, under an
// emulated OS 10.5 whose queues keep status files: the file, and in
// families B and C then the printer itself (requester 9, on the direct
// road); a missing file and a running job print nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmdaccess/busy_flag.h"
#include "common/status_files.h"
#include "direct_test_support.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "sheet_capture.h"
#include "status_sheet_test_host.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/temp_root.h"

namespace {

using namespace sheet_capture;
using test_support::PrinterKind;

// Runs the plug-ins through the test host with no status given, so that they must find one
// themselves. The suite shares one root and one scheduler; queueFor adds a model's queue on first
// use, and the queue's job count then tells whether anything was printed. Status files are left
// with addZRKStatusDF under a queue name and I/O type. In the last test a simulated printer holds
// another toner value than the file, so the printed sheet reveals which source was used.
constexpr int kRealStatus = 0;

// The root and scheduler live for the whole suite, so queues, their job counts and status files
// carry over from one test to the next.
class StatusFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before anything asks: the version is read once a process.
        root_ = new test_support::TempRoot();
        root_->setOSVersion("10.5.8");
        scheduler_ = new CaptureScheduler();
    }
    static void TearDownTestSuite()
    {
        // Reverse of the set-up order: the scheduler was started under the root and goes before
        // it.
        delete scheduler_;
        delete root_;
    }
    void SetUp() override
    {
        if (!scheduler_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << scheduler_->cupsd().error());
        }
    }

    std::string queueFor(int model)
    {
        const std::string name = "file" + std::to_string(model);
        // A negative count means that the scheduler has no such queue yet, so repeated calls do
        // not add it twice.
        if (scheduler_->cupsd().jobCount(name) < 0) {
            std::string error;
            // EXPECT, because ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(scheduler_->addQueue(name, scheduler_->passThroughPPD(model), &error)) << error;
        }
        return name;
    }

    // The launch record of a queue's printer on I/O type ioType.
    _LaunchParam3 launch(int32_t id, int16_t ioType)
    {
        // Also adds the queue if needed, so a launch record always names one that was set up.
        _LaunchParam3 record = launchFor(id, queueFor(id), kRealStatus);
        record.PIOXType = ioType;
        return record;
    }

    inline static test_support::TempRoot* root_ = nullptr;
    inline static CaptureScheduler* scheduler_ = nullptr;
    cmdaccess_test::SegmentSweeper sweeper_;
};

TEST_F(StatusFiles, WithoutAStatusOrAStatusFileNothingIsPrinted)
{
    // Has to run before the other tests of a shared process: those leave status files, and later a
    // job, on the queues of 167 and 388.
    for (const int32_t id : {179, 167, 388}) {
        SCOPED_TRACE(id);
        const _LaunchParam3 record = launch(id, 4);
        // The null last argument is the missing host status; with no file either, the sheet ends
        // in -1.
        EXPECT_EQ(ssTestHostPrintSheet(pluginPath(id).c_str(), &record, nullptr), -1);
        EXPECT_EQ(scheduler_->cupsd().jobCount(queueFor(id)), 0);
    }
}

TEST_F(StatusFiles, FamilyBWithAJobsRelayOnThePrinterReportsItBusy)
{
    const _LaunchParam3 record = launch(167, 4);
    _ZRKStatus status{};
    // The only field set; the remaining zeros do not matter, as the running job alone must stop
    // the sheet.
    status.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&status, queueFor(167).c_str(), 4), 0);
    // Busy has its own code, which tells this case from the -1 of a missing file.
    EXPECT_EQ(ssTestHostPrintSheet(pluginPath(167).c_str(), &record, nullptr), SS_ERR_BUSY);
    EXPECT_EQ(scheduler_->cupsd().jobCount(queueFor(167)), 0);
}

TEST_F(StatusFiles, FamiliesBAndCTakeTheFileThenAskThePrinter)
{
    struct Sample {
        int32_t id;
        PrinterKind kind;
        int16_t ioType;
        Expected toner;  // the printer's toner 42 as the sheet shows it
    };
    // The toner text tells the sources apart: 42 draws two pairs in the five-step gauge or "42%",
    // while the file's 5 would draw one pair or "5%". The heights come to 3135 and 2031 sheet
    // units.
    const Sample samples[] = {
        {167, PrinterKind::HostBased02, 4, {"E * *       F", 2924, 17 * 131 + 908}},
        {388, PrinterKind::PageLanguage, 4, {"42%", 3007, 7 * 133 + 1100}},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.id);
        test_support::PrinterSim printer;
        ASSERT_TRUE(printer.running()) << printer.error();
        test_support::PrinterState state;
        state.kind = sample.kind;
        state.status.printerID = static_cast<int16_t>(sample.id);
        state.status.statusCode = 3000;
        state.status.restOfToner = 42;
        printer.setPrinter(state);
        printer.change([&](test_support::PrinterModel& model) { model.announceStatus = sample.ioType == 4; });
        sweeper_.watch(makeKey(sample.id, sample.ioType));

        // The file names the printer's address, as the last reader left it.
        _ZRKStatus kept{};
        kept.printerID = static_cast<int16_t>(sample.id);
        kept.pIOXType = sample.ioType;
        // Deliberately not the simulator's 42, so a sheet printed from the file alone fails the
        // last check.
        kept.restOfToner = 5;
        // The simulator's address is known only once it runs, so the file is written anew for each
        // sample. The bytes are copied into the record, which then no longer needs the owned
        // address.
        const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
        ASSERT_NE(address, nullptr);
        kept.addressSize = address->length;
        std::memcpy(kept.printerAddress, address->bytes, address->length);
        const std::string queue = queueFor(sample.id);
        ASSERT_EQ(addZRKStatusDF(&kept, queue.c_str(), sample.ioType), 0);

        // Counted first because the shared queue may hold jobs from earlier tests; only the
        // increase by one matters.
        const int before = scheduler_->cupsd().jobCount(queue);
        const _LaunchParam3 record = launch(sample.id, sample.ioType);
        ASSERT_EQ(ssTestHostPrintSheet(pluginPath(sample.id).c_str(), &record, nullptr), 0);
        // Either counter will do: a status request or a connection shows that the printer itself
        // was asked.
        EXPECT_GE(printer.statusRequests() + printer.connections(), 1u);
        ASSERT_EQ(scheduler_->cupsd().jobCount(queue), before + 1);
        // The scheduler writes the capture while the job runs; reading it earlier could find no
        // file or half a PDF.
        ASSERT_TRUE(scheduler_->cupsd().waitForIdleQueue(queue));
        const SheetReading reading = readSheet(scheduler_->capture(queue));
        const statussheets::SheetModel& model = *statussheets::findSheetModel(sample.id);
        // The placement is worked out from the same PPD text that queueFor gave the queue, so both
        // use the same paper and margins.
        EXPECT_TRUE(standsAt(reading, placementFor(scheduler_->passThroughPPD(sample.id)), model, sample.toner));
    }
}

}  // namespace
