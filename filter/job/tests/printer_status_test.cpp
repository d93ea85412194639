// The printer's status before the job, asked through the staged common
// framework of a loopback printer simulator on the simulated clock: the
// model switch from a written status record, and a silent printer or a
// cancel ending the request and what the queue shows of it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/status_files.h"
#include "common/zrk_status.h"
#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/params/print_params.h"
#include "platform/bundle/bundle.h"
#include "platform/core/clock.h"
#include "platform/core/root.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "test_support/printer_sim.h"
#include "test_support/temp_root.h"

namespace filter::job {
namespace {

constexpr const char* kQueue = "offline";
constexpr int16_t kIOType = 10;
// A colour/mono pair: 30 the mono model, 31 the colour model.
constexpr int16_t kMono = 30;
constexpr int16_t kColour = 31;
// The command-access limits of one status request: opening, then two tries
// at the reply.
constexpr uint64_t kStatusLimitMillis = 60000;
constexpr uint64_t kSimulatorGraceMillis = 20;
// What the framework's request gives once cancelled.
constexpr int32_t kCancelledRequest = -128;

class PrinterStatus : public ::testing::Test {
protected:
    PrinterStatus()
    {
        test::setFakeModels({{kMono, 1, kColour, kMono}, {kColour, 1, kColour, kMono}});
        // The printer's busy flag is keyed by the model's file: the made-up
        // models get files of their own.
        for (const int model : {kMono, kColour}) {
            const std::string name = "Printer" + std::to_string(model);
            root_.writeFile("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/" + name +
                                ".bundle/Contents/Resources/" + name + ".xml",
                            "");
        }
        EXPECT_TRUE(printer_.running()) << printer_.error();
        // The simulator answers from its own thread: a moment of real time
        // for each device wait, the rest simulated.
        clock_.setRealGraceMillis(kSimulatorGraceMillis);
    }

    // The printer reports its status on every connection.
    void printerReports(int16_t optionPrintMode)
    {
        test_support::PrinterState state;
        state.status.printerID = kMono;
        state.status.statusCode = 3000;
        state.status.optionPrintMode = optionPrintMode;
        state.status.hasRAMDisk = 1;
        printer_.reportStatus(state);
    }

    // The queue's stored status: the printer's address and the option
    // print mode of the last status.
    void writeRecord(int16_t optionPrintMode) const
    {
        const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromDeviceURI(printer_.deviceUri().c_str()));
        ASSERT_NE(address, nullptr);
        _ZRKStatus record{};
        record.printerID = kMono;
        record.pIOXType = kIOType;
        std::memcpy(record.statusFileName, kQueue, std::strlen(kQueue));
        record.addressSize = address->length;
        std::memcpy(record.printerAddress, address->bytes, address->length);
        record.optionPrintMode = optionPrintMode;
        ASSERT_EQ(addZRKStatusDF(&record, kQueue, kIOType), 0);
    }

    std::unique_ptr<GlobalVPParams> job(int16_t ppdModel) const
    {
        JobServices services = testing::offlineServices(testing::samplePpd(ppdModel));
        services.modelTables = &test::fakeModelCalls();
        const JobServices real = defaultJobServices();
        services.kernovaExports = real.kernovaExports;
        services.statusRequest = real.statusRequest;
        services.printParamsStatus = filter::params::statusFileReader();
        return testing::makeOfflineJob({}, services);
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_;
    platform::core::ScopedClock clockGuard_{clock_};
    test_support::PrinterSim printer_;
};

TEST_F(PrinterStatus, AColourReportSwitchesTheMonoQueueToTheColourModel)
{
    writeRecord(0);
    printerReports(1);
    const auto params = job(kMono);
    EXPECT_TRUE(params->statusGood());
    EXPECT_GT(printer_.connections(), 0u);
    EXPECT_EQ(params->getPrinterID(), kColour);
    EXPECT_EQ(params->dependEnv().printerID(), kColour);
    EXPECT_EQ(params->getHasRAMDisk(), 1);
}

TEST_F(PrinterStatus, AFailedRequestSwitchesToMonoFromTheStoredStatus)
{
    // The common framework's road answers 0 even for a printer that drops
    // every connection, so the failure is the framework's own: a request
    // that fails. The print parameters read option print mode 2 from the
    // written record and the three parameter objects are rebuilt for mono.
    writeRecord(2);
    JobServices services = testing::offlineServices(testing::samplePpd(kColour));
    services.modelTables = &test::fakeModelCalls();
    services.printParamsStatus = filter::params::statusFileReader();
    services.statusRequest = [](_TabrixEnvironment*, _ZRKStatus*, const char*, bool, const std::atomic<int32_t>*) {
        return -1;
    };
    test::setFakeModels({{kMono, 1, kColour, kMono}, {kColour, 1, kColour, kMono}});
    const auto params = testing::makeOfflineJob({}, services);
    EXPECT_FALSE(params->statusGood());
    EXPECT_EQ(params->getOptionPrintMode(), 2);
    EXPECT_EQ(params->getPrinterID(), kMono);
    EXPECT_EQ(params->dependEnv().printerID(), kMono);
    EXPECT_EQ(params->printParams().getPrinterID(), kMono);
    EXPECT_EQ(test::fakeEnvironmentReads(), 3);  // colour, the request's record, then mono
}

TEST_F(PrinterStatus, ASilentPrinterEndsWithinItsLimitAndTheJobGoesOn)
{
    // The last stored status named the mono model.
    writeRecord(2);
    printerReports(1);
    printer_.setSilent(true);
    const uint64_t start = clock_.nowMillis();
    const auto params = job(kColour);
    EXPECT_LE(clock_.nowMillis() - start, kStatusLimitMillis);
    EXPECT_GT(printer_.connections(), 0u);
    _ZRKStatus after{};
    ASSERT_EQ(readZRKStatusFromDF(&after, kQueue, kIOType), 0);
    EXPECT_EQ(static_cast<uint16_t>(after.statusCode), filter::params::kNoStatusCode);
    EXPECT_EQ(after.isPMRunning, 0);
    EXPECT_EQ(params->getPrinterID(), kMono);
    EXPECT_EQ(params->dependEnv().printerID(), kMono);
}

// Raises a cancel flag, as the job's signal handler would, at the first
// wait that ends past a moment.
class CancellingClock final : public platform::core::Clock {
public:
    CancellingClock(platform::core::SimulatedClock& inner, uint64_t at) : inner_(inner), at_(at) {}
    uint64_t nowMillis() override { return inner_.nowMillis(); }
    void sleepMillis(uint64_t ms) override
    {
        inner_.sleepMillis(ms);
        check();
    }
    bool waitDescriptor(int fd, short events, uint64_t ms) override
    {
        const bool ready = inner_.waitDescriptor(fd, events, ms);
        check();
        return ready;
    }

    std::atomic<int32_t> cancel{0};
    uint64_t cancelledAt = 0;

private:
    void check()
    {
        if (cancel.load() == 0 && inner_.nowMillis() >= at_) {
            cancelledAt = inner_.nowMillis();
            cancel.store(1);
        }
    }

    platform::core::SimulatedClock& inner_;
    uint64_t at_;
};

TEST_F(PrinterStatus, ACancelDuringTheRequestEndsItAndItsNoticeAtTheNextCheckAndTheJobGoesOn)
{
    constexpr uint64_t kCancelAfterMillis = 2500;
    // At most a connection attempt and the pause before the next: far below
    // the request's limits.
    constexpr uint64_t kNextCheckMillis = 4500;
    writeRecord(2);
    printerReports(1);
    printer_.setSilent(true);
    // The printer's busy flag as the loaded framework sees it.
    std::optional<platform::bundle::Bundle> kernova =
        platform::bundle::Bundle::open(platform::core::path(kKernovaFramework));
    ASSERT_TRUE(kernova && kernova->load() == 0);
    key_t (*makeKey)(int32_t, int32_t) = nullptr;
    int32_t (*shmCheck)(key_t) = nullptr;
    ASSERT_EQ(kernova->function("makeKey", &makeKey), 0);
    ASSERT_EQ(kernova->function("shm_check", &shmCheck), 0);
    const key_t key = makeKey(kMono, kIOType);
    CancellingClock cancelling(clock_, clock_.nowMillis() + kCancelAfterMillis);
    int32_t asked = 0;
    const platform::core::ScopedClock guard(cancelling);
    JobServices services = testing::offlineServices(testing::samplePpd(kColour));
    services.modelTables = &test::fakeModelCalls();
    const JobServices real = defaultJobServices();
    services.kernovaExports = real.kernovaExports;
    services.printParamsStatus = filter::params::statusFileReader();
    services.statusRequest = [&](_TabrixEnvironment* env, _ZRKStatus* status, const char* queue, bool newer,
                                 const std::atomic<int32_t>*) {
        asked = real.statusRequest(env, status, queue, newer, &cancelling.cancel);
        return asked;
    };
    ::testing::internal::CaptureStderr();
    const auto params = testing::makeOfflineJob({}, services);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(cancelling.cancel.load(), 1);
    EXPECT_EQ(asked, kCancelledRequest);
    // The queue showed the wait, and no longer does.
    EXPECT_EQ(lines, "STATE: +connecting-to-device\n"
                     "INFO: Waiting for printer offline to answer its status request\n"
                     "STATE: -connecting-to-device\n");
    EXPECT_EQ(shmCheck(key), -1);
    // Ended at the next check, not at the request's limits.
    EXPECT_LE(clock_.nowMillis() - cancelling.cancelledAt, kNextCheckMillis);
    EXPECT_FALSE(params->statusGood());
}

}  // namespace
}  // namespace filter::job
