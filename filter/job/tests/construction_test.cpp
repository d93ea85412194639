// GlobalVPParams construction: the PPD's model, the printer's status and
// the model switch, the cover pages, the debug files and checkKernovaFunc.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/status_files.h"
#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/results.h"
#include "filter/job/testing/offline_job.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace filter::job {
namespace {

using testing::makeOfflineJob;
using testing::OfflineJob;
using testing::offlineServices;

// A colour/mono pair: 30 the mono model, 31 the colour model.
void setColourMonoPair()
{
    // Both records name the same pair, colour model third and mono model fourth, so a switch works
    // from either side: print mode 1 takes 30 to 31, and print mode 2 takes 31 to 30.
    test::setFakeModels({{30, 1, 31, 30}, {31, 1, 31, 30}});
}

// Joins a PPD for the given model with the fake tables. It is not tied to the pair: the tests for
// models 50 and 60 use it too, after giving setFakeModels a record of their own.
JobServices pairServices(int ppdModel)
{
    JobServices services = offlineServices(testing::samplePpd(ppdModel));
    services.modelTables = &test::fakeModelCalls();
    return services;
}

TEST(GlobalVPParamsConstruction, OfflineJobIsModelZeroWithoutCoverPages)
{
    const auto job = makeOfflineJob();
    EXPECT_EQ(job->getPrinterID(), 0);
    EXPECT_STREQ(job->modelName(), "");
    EXPECT_EQ(job->coverPageFlag(), 0);
    EXPECT_EQ(job->coverPageCount(), 0);
    EXPECT_STREQ(job->jobSheetName(), "none");
    EXPECT_FALSE(job->statusGood());
    EXPECT_EQ(job->getDCMversion(), 210);
    EXPECT_EQ(job->getCUPSJobID(), 1);
    EXPECT_EQ(job->getPageInfoList(), nullptr);
    EXPECT_EQ(job->printHBParams(), nullptr);

    OfflineJob onStdin;
    // Without a file, makeOfflineJob passes a null file argument, and that alone turns the cover
    // page flag from 0 to 1.
    onStdin.file.reset();
    EXPECT_EQ(makeOfflineJob(onStdin)->coverPageFlag(), 1);
}

TEST(GlobalVPParamsConstruction, PpdGivesModelNumberAndName)
{
    OfflineJob offline;
    // samplePpd writes the number twice, as cupsModelNumber and inside ModelName, so this one
    // value gives both the ID 160 and the name checked below.
    offline.ppd = testing::samplePpd(160);
    const auto job = makeOfflineJob(offline);
    EXPECT_EQ(job->getPrinterID(), 160);
    EXPECT_STREQ(job->modelName(), "Vorna Model 160");
}

TEST(GlobalVPParamsConstruction, JobSheetsCountOnlyATrustworthyReply)
{
    struct Case {
        std::optional<std::vector<std::string>> reply;
        int count;
        const char* name;
    };
    const std::string overlong(300, 'x');
    // A sheet named none is not counted, and the name kept is that of the last counted sheet, so
    // classified and standard give 2 and standard. A reply with three values, an overlong name or
    // an empty name is dropped whole: in the last row the good first value does not count either.
    const Case cases[] = {
        {std::vector<std::string>{"standard", "none"}, 1, "standard"},
        {std::vector<std::string>{"none", "none"}, 0, "none"},
        {std::vector<std::string>{"classified", "standard"}, 2, "standard"},
        {std::nullopt, 0, "none"},
        {std::vector<std::string>{}, 0, "none"},
        {std::vector<std::string>{"standard", "standard", "standard"}, 0, "none"},
        {std::vector<std::string>{overlong}, 0, "none"},
        {std::vector<std::string>{"standard", ""}, 0, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? std::to_string(c.reply->size()) + " values" : "no reply");
        JobServices services = offlineServices();
        int askedFor = 0;
        // The request takes a number, so askedFor also shows that the job argument "42" was parsed
        // before the sheets were asked for.
        services.jobSheets = [&](int jobId) {
            askedFor = jobId;
            return c.reply;
        };
        OfflineJob offline;
        offline.jobId = "42";
        const auto job = makeOfflineJob(offline, services);
        EXPECT_EQ(askedFor, 42);
        EXPECT_EQ(job->coverPageCount(), c.count);
        EXPECT_STREQ(job->jobSheetName(), c.name);
        EXPECT_EQ(job->dependEnv().getCoverPageMode(), c.count);
    }
}

TEST(GlobalVPParamsConstruction, ReportedColourSwitchesTheMonoModelBeforeTheUserSettings)
{
    // The status record is a file at an absolute path, so the temporary root has to be in place
    // before the job is made and has to outlive the reads further down.
    const test_support::TempRoot root;
    setColourMonoPair();
    for (const bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "newer entry" : "older entry");
        JobServices services = pairServices(30);
        // The answer for this one name decides which entry the request is told to use. It reaches
        // the stub below as the bool entry.
        services.kernovaExports = [&](const char* name) {
            return newer && std::strcmp(name, "getPrinterStatusForModuleType") == 0;
        };
        std::optional<bool> road;
        uint8_t runningDuringRequest = 0;
        services.statusRequest = [&](_TabrixEnvironment* env, _ZRKStatus* status, const char* queue, bool entry,
                                     const std::atomic<int32_t>*) {
            road = entry;
            // The request still sees model 30 from the PPD. The switch to 31 depends on what the
            // request reports, so it can come only afterwards.
            EXPECT_EQ(env->mPrinterID, 30);
            EXPECT_STREQ(queue, "offline");
            // The record is read back from within the request, which shows that isPMRunning was
            // stored as 1 before the printer was asked. The read after construction finds it at 0
            // again.
            _ZRKStatus stored{};
            EXPECT_EQ(readZRKStatusFromDF(&stored, queue, 10), 0);
            runningDuringRequest = stored.isPMRunning;
            // Print mode 1 reports colour, which moves the job from 30 to its partner 31.
            status->optionPrintMode = 1;
            status->hasRAMDisk = 1;
            return 0;
        };
        const auto job = makeOfflineJob({}, services);
        // road is an optional, so if the request were never made the empty value would equal
        // neither true nor false and the check would fail.
        EXPECT_EQ(road, newer);
        EXPECT_EQ(runningDuringRequest, 1);
        EXPECT_TRUE(job->statusGood());
        EXPECT_EQ(job->getPrinterID(), 31);
        EXPECT_EQ(job->dependEnv().printerID(), 31);
        EXPECT_EQ(job->getHasRAMDisk(), 1);
        _ZRKStatus after{};
        ASSERT_EQ(readZRKStatusFromDF(&after, "offline", 10), 0);
        EXPECT_EQ(after.isPMRunning, 0);
        // The stored record keeps the PPD's model 30 even though the job itself has moved on to
        // 31.
        EXPECT_EQ(after.printerID, 30);
        // A name that fills the field leaves no room for a terminator, so the length is bounded by
        // 64.
        EXPECT_EQ(std::string(after.statusFileName, strnlen(after.statusFileName, 64)), "offline");
    }
}

TEST(GlobalVPParamsConstruction, StatusRequestWatchesTheJobsCancelFlag)
{
    const test_support::TempRoot root;
    setColourMonoPair();
    JobServices services = pairServices(30);
    const std::atomic<int32_t>* watched = nullptr;
    services.statusRequest = [&](_TabrixEnvironment*, _ZRKStatus*, const char*, bool,
                                 const std::atomic<int32_t>* cancel) {
        // The pointer is kept beyond the request on purpose. It stays valid because the job is
        // still alive when the flag is read again, and setCancelJob must change the very object
        // the request was given.
        watched = cancel;
        return -1;
    };
    const auto job = makeOfflineJob({}, services);
    ASSERT_NE(watched, nullptr);
    EXPECT_EQ(watched->load(), 0);
    job->setCancelJob();
    EXPECT_EQ(watched->load(), 1);
}

TEST(GlobalVPParamsConstruction, FailedRequestStillSwitchesToMonoFromTheOptions)
{
    const test_support::TempRoot root;
    setColourMonoPair();
    // The PPD names the colour model, and the request fails, so the print mode 2 can come only
    // from the option below. It moves the job from 31 to 30.
    JobServices services = pairServices(31);
    services.statusRequest = [](_TabrixEnvironment*, _ZRKStatus*, const char*, bool, const std::atomic<int32_t>*) {
        return -1;
    };
    OfflineJob offline;
    offline.options = "InstallableColorMonoMode=2";
    const auto job = makeOfflineJob(offline, services);
    EXPECT_FALSE(job->statusGood());
    EXPECT_EQ(job->getPrinterID(), 30);
    EXPECT_EQ(job->dependEnv().printerID(), 30);
    EXPECT_EQ(job->getOptionPrintMode(), 2);
}

TEST(GlobalVPParamsConstruction, HostBasedModelBeforeGenerationFourIsNotAsked)
{
    const test_support::TempRoot root;
    test::setFakeModels({{50, 0, 0, 0, 1, 1, 0}});
    JobServices services = pairServices(50);
    int asked = 0;
    services.statusRequest = [&](_TabrixEnvironment*, _ZRKStatus*, const char*, bool, const std::atomic<int32_t>*) {
        // The comma counts the call and then reports success, so an unwanted request would show up
        // in asked and not as a failed status.
        return ++asked, 0;
    };
    const auto job = makeOfflineJob({}, services);
    EXPECT_EQ(asked, 0);
    _ZRKStatus record{};
    // A job that does not ask the printer leaves no status record behind either, so reading one
    // must fail.
    EXPECT_NE(readZRKStatusFromDF(&record, "offline", 10), 0);
    EXPECT_NE(job->printHBParams(), nullptr);
}

// Started by the scheduler (CUPS arguments and DEVICE_URI), the filter
// writes its print data to standard output for every scheme, and asks the
// printer before the job only beside our own backend, which opens the
// device on the job's first byte; any other backend holds the printer.
TEST(GlobalVPParamsConstruction, UnderTheSchedulerDataGoToStandardOutputAndOnlyOurBackendLeavesTheStatusRequest)
{
    const test_support::TempRoot root;
    setColourMonoPair();
    struct Case {
        bool filterArguments;
        std::optional<std::string> deviceUri;
        bool toStandardOutput;
        bool asked;
    };
    // The two results are independent: for our own schemes the data go to standard output and the
    // printer is still asked. An empty DEVICE_URI counts as an unset one, and without filter
    // arguments the URI has no effect at all, as the last row shows against the first.
    const Case cases[] = {
        {true, "socket://127.0.0.1:9100", true, false},
        {true, "file:///dev/null", true, false},
        {true, "ipp://printer/ipp/print", true, false},
        {true, "tcpipvorna://127.0.0.1:9100", true, true},
        {true, "usbvorna:/dev/usb/lp0", true, true},
        {true, std::nullopt, false, true},
        {true, "", false, true},
        {false, "socket://127.0.0.1:9100", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filterArguments ? "filter arguments, " : "in process, ") +
                     c.deviceUri.value_or("no DEVICE_URI"));
        // The variable is set anew on each pass and must be in place before the job is made, since
        // both answers are settled during construction.
        const test_support::ScopedEnv device("DEVICE_URI", c.deviceUri);
        JobServices services = pairServices(30);
        services.filterArguments = c.filterArguments;
        bool asked = false;
        services.statusRequest = [&](_TabrixEnvironment*, _ZRKStatus*, const char*, bool, const std::atomic<int32_t>*) {
            asked = true;
            return -1;
        };
        const auto job = makeOfflineJob({}, services);
        EXPECT_EQ(job->printDataToStandardOutput(), c.toStandardOutput);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(GlobalVPParamsConstruction, LongQueueNameFillsTheStatusFieldWithoutTerminator)
{
    const test_support::TempRoot root;
    setColourMonoPair();
    JobServices services = pairServices(30);
    std::string seen;
    services.statusRequest = [&](_TabrixEnvironment*, _ZRKStatus* status, const char*, bool,
                                 const std::atomic<int32_t>*) {
        // The 64 letters fill the field exactly, so it is copied by its size. Reading it as a C
        // string would run on into the next member.
        seen.assign(status->statusFileName, sizeof status->statusFileName);
        return -1;
    };
    OfflineJob offline;
    offline.queue = std::string(64, 'q');
    // The job itself can be dropped at once, because seen is filled while it is being constructed.
    makeOfflineJob(offline, services);
    EXPECT_EQ(seen, std::string(64, 'q'));
}

class DebugFiles : public ::testing::Test {
protected:
    // Model 60 asks for both debug files.
    DebugFiles() { test::setFakeModels({{60, 0, 0, 0, 0, 0, 0, 0x81}}); }

    // The files are written while the job is constructed, so the tests may ignore the job it
    // returns. The fake model is set in the fixture's constructor and is therefore ready before
    // any run.
    std::unique_ptr<GlobalVPParams> run()
    {
        OfflineJob offline;
        // media=A4 is the counterpart to the passwords: it must stay readable, so that masking the
        // whole text would not pass.
        offline.options = "KlxpagePasswordPass=secret KlxpageReserveJobJobPass=1234 media=A4 MyPassWord=x";
        return makeOfflineJob(offline, pairServices(60));
    }

    std::filesystem::path file(const char* name) const { return root_.path(folder_) / name; }

    test_support::TempRoot root_;
    const std::string folder_ = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData";
};

TEST_F(DebugFiles, AreMadePrivateWithPasswordsMasked)
{
    run();
    for (const char* name : {"debugJobTicket.txt", "argCUPSXCode3.txt"}) {
        SCOPED_TRACE(name);
        struct stat info {};
        // lstat does not follow links, so a link in place of the file would fail the check for a
        // regular file.
        ASSERT_EQ(::lstat(file(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask drops the file type but keeps the special bits, so a set-user-ID or sticky bit
        // would fail the comparison as well.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        const std::string text = root_.readFile(folder_ + "/" + name);
        EXPECT_EQ(text.find("secret"), std::string::npos);
        EXPECT_EQ(text.find("1234"), std::string::npos);
        EXPECT_NE(text.find("****"), std::string::npos);
    }
    EXPECT_NE(root_.readFile(folder_ + "/debugJobTicket.txt").find("KlxpagePasswordPass=****\n"), std::string::npos);
    const std::string args = root_.readFile(folder_ + "/argCUPSXCode3.txt");
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(args.rfind("60\n1\n", 0), 0u);
    EXPECT_NE(args.find("\nVORA Debug\n\n1\n"), std::string::npos);
    EXPECT_NE(args.find("media='A4'"), std::string::npos);
}

TEST_F(DebugFiles, TicketListIsAppendedJobAfterJob)
{
    run();
    run();
    const std::string text = root_.readFile(folder_ + "/debugJobTicket.txt");
    // The first and the last match differ only if the text occurs at least twice. Were it missing,
    // both calls would give npos and the check would fail.
    EXPECT_NE(text.find("media=A4"), text.rfind("media=A4"));
}

TEST_F(DebugFiles, APlantedLinkIsNotFollowed)
{
    // The links have to exist before the run, so the folder is made here and not left to the job.
    std::filesystem::create_directories(root_.path(folder_));
    const std::filesystem::path target = root_.dir() / "victim.txt";
    root_.writeFile("/victim.txt", "keep");
    for (const char* name : {"debugJobTicket.txt", "argCUPSXCode3.txt"}) {
        std::filesystem::create_symlink(target, file(name));
    }
    run();
    EXPECT_EQ(root_.readFile("/victim.txt"), "keep");
    for (const char* name : {"debugJobTicket.txt", "argCUPSXCode3.txt"}) {
        // The links must also still be links: replacing them with new files would spare the target
        // but fail here.
        EXPECT_TRUE(std::filesystem::is_symlink(file(name)));
    }
}

TEST(GlobalVPParamsConstruction, PrinterIDFromTicket)
{
    struct Case {
        const char* text;
        int id;
    };
    // At most eight digits are read, so 123456789 gives 12345678. The key with no digits gives 0.
    // A missing key gives kNoPrinterIDKey in the longer text, but the five-letter text answers 0,
    // so a caller cannot take 0 as proof that the key was there.
    const Case cases[] = {
        {"a KlxpagePrinterID=160 b", 160},
        {"KlxpagePrinterID=123456789", 12345678},
        {"KlxpagePrinterID=", 0},
        {"nothing of the kind here", kNoPrinterIDKey},
        {"short", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GlobalVPParams::getPrinterIDFromTicket(c.text), c.id);
    }
}

}  // namespace
}  // namespace filter::job
