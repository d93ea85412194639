// The filter entry and job run with an offline job and the recording
// device in the factory: printing, refused print modes and documents,
// unusable model dither records, a PPD named in the environment that cannot
// serve the job, standard input, cancel, the page range and orientation,
// debug copies and the printer-not-responding wait on the simulated clock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/job/job_signals.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/device_factory.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/job_run.h"
#include "filter/jobrun/results.h"
#include "page_tree_fixtures.h"
#include "pdf_files.h"
#include "platform/core/clock.h"
#include "platform/printcore/job_ppd.h"
#include "test_support/recording_output_dev.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using filter::jobrun::FilterSetup;

struct Outcome {
    int exitCode = -1;
    std::string err;
    std::string log;  // every recording device's lines
};

class JobRun : public ::testing::Test {
protected:
    // A setup whose job is offline with the options, the given print mode,
    // and the recording device registered for the modes listed.
    FilterSetup setup(const std::string& options, int16_t mode, std::vector<int32_t> registered = {2, 3})
    {
        FilterSetup s;
        // Only the modes a test registers: the others stay refused.
        s.devices = filter::jobrun::DeviceFactory{};
        for (int32_t m : registered) {
            s.devices.registerOutputDevice(m, [this](const filter::jobrun::DeviceRequest& r) {
                const auto profile = globalVPParams->getICCColorRef();
                deviceProfile_ = profile ? std::string(profile->profile().begin(), profile->profile().end()) : "none";
                auto dev = std::make_unique<Device>(r.twoPass, &log_, this);
                return filter::jobrun::MadeOutputDevice{std::move(dev), true};
            });
        }
        s.makeParams = [options, mode, this](const char*, const char*, const char*, const char*, const char* file) {
            filter::job::testing::OfflineJob job;
            job.options = options;
            job.file = file != nullptr ? std::optional<std::string>(file) : std::nullopt;
            std::unique_ptr<filter::job::GlobalVPParams> g;
            if (model_) {
                filter::job::JobServices services =
                    filter::job::testing::offlineServices(filter::job::testing::samplePpd(*model_));
                services.modelTables = &filter::job::test::fakeModelCalls();
                g = filter::job::testing::makeOfflineJob(job, std::move(services));
            } else {
                g = filter::job::testing::makeOfflineJob(job);
            }
            g->printParams().setCurrentPrintMode(mode);
            if (colorCorrection_) {
                g->userParams().record().colorCorrection.colorCorrectionType = *colorCorrection_;
            }
            if (cancelAtStart_) {
                g->setCancelJob();
            }
            return g;
        };
        return s;
    }

    Outcome run(std::vector<std::string> args, const FilterSetup& s)
    {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        log_.clear();
        Outcome r;
        ::testing::internal::CaptureStderr();
        r.exitCode = filter::jobrun::filterMain(static_cast<int>(argv.size()), argv.data(), s);
        r.err = ::testing::internal::GetCapturedStderr();
        r.log = log_;
        return r;
    }

    std::string fixture(int pages)
    {
        const auto path = root_.dir() / ("doc" + std::to_string(pages) + ".pdf");
        page_tree_fixtures::flat(pages).write(path);
        return path.string();
    }

    // Logs into the test's text instead of keeping lines.
    class Device : public test_support::RecordingOutputDev {
    public:
        Device(filter::job::TwoPass* t, std::string* log, JobRun* test) : RecordingOutputDev(t), log_(log), test_(test)
        {}
        ~Device() override
        {
            for (const std::string& l : lines()) {
                *log_ += l + "\n";
            }
        }
        // Cancels the job when the chosen page starts, as SIGTERM would.
        void startPage(int n, GfxState* s) override
        {
            RecordingOutputDev::startPage(n, s);
            if (n == test_->cancelAtPage_) {
                JobCancel(SIGTERM);
            }
        }

    private:
        std::string* log_;
        JobRun* test_;
    };

    // The descriptors this process has open: the target of each.
    static std::multiset<std::string> openDescriptors()
    {
        std::multiset<std::string> out;
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            std::error_code linkError;
            out.insert(std::filesystem::read_symlink(fd.path(), linkError).string());
        }
        return out;
    }

    int cancelAtPage_ = 0;

    test_support::TempRoot root_;
    std::string log_;
    bool cancelAtStart_ = false;
    std::optional<int8_t> colorCorrection_;
    std::optional<int16_t> model_;  // a made-up model served to the job
    std::string deviceProfile_;     // the job's RGB profile when the device was made
};

TEST_F(JobRun, AJobOnARegisteredModePrintsEveryPage)
{
    const Outcome r = run({"q", "7", "user", "title", "1", "", fixture(3)}, setup("", 3));
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
    // Each page's blue rectangle reaches the device.
    for (const char* side : {"startPage 1 state", "startPage 2 state", "startPage 3 state"}) {
        EXPECT_NE(r.log.find(side), std::string::npos) << side;
    }
    size_t fills = 0;
    for (size_t at = r.log.find("\nfill [DeviceRGB 0 0 1"); at != std::string::npos;
         at = r.log.find("\nfill [DeviceRGB 0 0 1", at + 1)) {
        ++fills;
    }
    EXPECT_EQ(fills, 3u);
    EXPECT_EQ(globalVPParams, nullptr);
}

TEST_F(JobRun, PrintModesWithoutADeviceEndWithAnErrorLine)
{
    for (int16_t mode : {1, 2, 4, 5}) {
        SCOPED_TRACE(mode);
        const Outcome r = run({"q", "7", "user", "title", "1", "", fixture(2)}, setup("", mode, {3}));
        EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
        EXPECT_NE(r.err.find("ERROR: print mode " + std::to_string(mode)), std::string::npos) << r.err;
        EXPECT_EQ(r.log, "");
    }
}

TEST(BuiltInDevices, TheLibraryAndPageLanguageDevicesAreRegistered)
{
    const filter::jobrun::DeviceFactory factory = filter::jobrun::builtInDevices();
    EXPECT_NE(factory.outputDevice(filter::jobrun::kPrintModeLibrary), nullptr);
    EXPECT_NE(factory.outputDevice(filter::jobrun::kPrintModePageLanguage), nullptr);
    EXPECT_EQ(factory.outputDevice(1), nullptr);
}

TEST_F(JobRun, DocumentsThatCannotBePrintedEndWithAnErrorLine)
{
    root_.writeFile("/text.pdf", "Dear printer,\nthis is not a PDF.\n");
    pdf_files::PdfBuilder empty = pdf_files::onePage("");
    empty.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    empty.write(root_.dir() / "empty.pdf");
    for (const std::string& file : {root_.path("/text.pdf").string(), (root_.dir() / "empty.pdf").string(),
                                    (root_.dir() / "missing.pdf").string()}) {
        SCOPED_TRACE(file);
        const Outcome r = run({"q", "7", "user", "title", "1", "", file}, setup("", 3));
        EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
        EXPECT_NE(r.err.find("ERROR: "), std::string::npos);
        EXPECT_EQ(r.log, "");
    }
}

// The PPD the scheduler names in $PPD is outside input: a file that cannot
// serve the job ends it with one line naming the file and the problem,
// before anything reaches the printer and never in another print mode.
TEST_F(JobRun, APpdNamedInTheEnvironmentThatCannotServeTheJobEndsItWithOneErrorLine)
{
    namespace fs = std::filesystem;
    const fs::path dir = root_.dir() / "ppds";
    fs::create_directories(dir / "folder");
    std::string noModel = filter::job::testing::samplePpd(179);
    noModel.erase(noModel.find("*cupsModelNumber: 179\n"), std::strlen("*cupsModelNumber: 179\n"));
    const std::string farModel = filter::job::testing::samplePpd(70000);
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"text.ppd", "Dear printer,\nno PPD.\n"},
                                     {"empty.ppd", ""},
                                     {"nomodel.ppd", noModel},
                                     {"farmodel.ppd", farModel},
                                     {"unreadable.ppd", filter::job::testing::samplePpd(179)}}) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    ::chmod((dir / "unreadable.ppd").c_str(), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.ppd").c_str(), 0644), 0);
    // Sparse: one byte past the limit costs no disk.
    std::ofstream(dir / "large.ppd").close();
    fs::resize_file(dir / "large.ppd", platform::printcore::kPpdFileLimit + 1);

    struct Case {
        fs::path file;
        const char* problem;
    };
    std::vector<Case> cases = {
        {dir / "missing.ppd", "cannot be read: No such file or directory"},
        {dir / "text.ppd" / "below", "cannot be read: Not a directory"},
        {dir / "folder", "cannot be read: it is not a regular file"},
        {dir / "fifo.ppd", "cannot be read: it is not a regular file"},
        {dir / "large.ppd", "cannot be read: it is larger than a PPD can be"},
        {dir / "text.ppd", "is not a PPD file that CUPS accepts"},
        {dir / "empty.ppd", "is not a PPD file that CUPS accepts"},
        {dir / "nomodel.ppd", "names no printer model (*cupsModelNumber)"},
        {dir / "farmodel.ppd", "names no printer model (*cupsModelNumber)"},
    };
    // Mode 0 stops only a process without the right to pass over it.
    if (::geteuid() != 0) {
        cases.push_back({dir / "unreadable.ppd", "cannot be read: Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const test_support::ScopedEnv ppd("PPD", c.file.string());
        const Outcome r = run({"q", "7", "user", "title", "1", "", fixture(2)}, setup("", 3));
        EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
        EXPECT_EQ(r.err, "ERROR: The PPD file \"" + c.file.string() + "\" " + c.problem + "\n");
        EXPECT_EQ(r.log, "");
    }
}

TEST_F(JobRun, StandardInputIsCopiedAndAReadErrorIsAnError)
{
    const std::string pdf = fixture(2);
    FilterSetup s = setup("", 3);
    s.inputFd = ::open(pdf.c_str(), O_RDONLY);
    ASSERT_GE(s.inputFd, 0);
    Outcome r = run({"q", "7", "user", "title", "1", ""}, s);
    ::close(s.inputFd);
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
    EXPECT_NE(r.log.find("startPage 2"), std::string::npos);

    // A folder reads with EISDIR: the job must not print what it got so far.
    s.inputFd = ::open(root_.dir().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(s.inputFd, 0);
    r = run({"q", "7", "user", "title", "1", ""}, s);
    ::close(s.inputFd);
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
    EXPECT_NE(r.err.find("ERROR: cannot copy the job from standard input"), std::string::npos) << r.err;
    EXPECT_EQ(r.log, "");
}

TEST_F(JobRun, ACancelBeforeTheOutputPassBuildsNoDevice)
{
    cancelAtStart_ = true;
    const Outcome r = run({"q", "7", "user", "title", "1", "", fixture(2)}, setup("", 3));
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk);
    EXPECT_EQ(r.log, "");
}

TEST_F(JobRun, TheOutputIntentProfileIsTakenOnlyWhenTheApplicationMatchesColours)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::string profile(size, '\0');
    cmsSaveProfileToMem(srgb, profile.data(), &size);
    cmsCloseProfile(srgb);
    pdf_files::PdfBuilder pdf = pdf_files::onePage("0 0 1 rg 10 10 20 20 re f");
    pdf.stream(10, "/N 3", profile);
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFX "
                  "/DestOutputProfile 10 0 R >>] >>");
    const auto path = root_.dir() / "intent.pdf";
    pdf.write(path);
    for (const auto& [type, want] : {std::pair<int8_t, std::string>{0, profile}, {1, "none"}, {2, "none"}}) {
        SCOPED_TRACE(type);
        colorCorrection_ = type;
        deviceProfile_.clear();
        const Outcome r = run({"q", "7", "user", "title", "1", "", path.string()}, setup("", 3));
        EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
        EXPECT_TRUE(deviceProfile_ == want) << deviceProfile_.size();
    }
}

TEST_F(JobRun, ACancelMidJobEndsAfterThatPageAndReleasesTheDocument)
{
    const std::string pdf = fixture(5);
    cancelAtPage_ = 3;
    const std::multiset<std::string> before = openDescriptors();
    const Outcome r = run({"q", "7", "user", "title", "1", "", pdf}, setup("", 3));
    const std::multiset<std::string> after = openDescriptors();
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
    EXPECT_EQ(r.log.find("startPage 4"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.substr(r.log.size() - 14), "endPage state\n");
    // Nothing of the job stays open: not the document, nor anything else
    // (a document object left behind is a leak the sanitizer reports).
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.count(pdf), 0u);
}

TEST_F(JobRun, ThePageRangeIsClampedToTheDocument)
{
    struct Case {
        const char* options;
        const char* pages;
    };
    for (const Case& c : {Case{"page-ranges=0-0", "1 2 3 4 5 "}, Case{"", "1 2 3 4 5 "}}) {
        SCOPED_TRACE(c.options);
        const Outcome r = run({"q", "7", "user", "title", "1", c.options, fixture(5)}, setup(c.options, 3));
        std::string started;
        for (size_t at = r.log.find("startPage "); at != std::string::npos; at = r.log.find("startPage ", at + 1)) {
            started += r.log.substr(at + 10, r.log.find(' ', at + 10) - at - 10) + " ";
        }
        EXPECT_EQ(started, c.pages);
        EXPECT_EQ(firstPage, 1);
        EXPECT_EQ(lastPage, 5);
    }
}

TEST_F(JobRun, NumberedDebugCopiesArePrivateAndTakeTheNextFreeNumber)
{
    const std::string pdf = fixture(1);
    const std::string folder = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData";
    root_.writeFile(folder + "/DataFile-01.pdf", "an older copy");
    const Outcome r =
        run({"q", "7", "user", "title", "1", "KlxpageOutputPDFFile=1", pdf}, setup("KlxpageOutputPDFFile=1", 3));
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
    EXPECT_EQ(root_.readFile(folder + "/DataFile-01.pdf"), "an older copy");
    EXPECT_EQ(root_.readFile(folder + "/DataFile-02.pdf"), pdf_files::PdfBuilder(page_tree_fixtures::flat(1)).bytes());
    struct stat info {};
    ASSERT_EQ(::stat(root_.path(folder + "/DataFile-02.pdf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JobRun, ReplayCaptureWritesAPrivateCopyAndPrintsNothing)
{
    // Bit 7 of the model's information flags asks for the replay capture.
    constexpr int16_t kModel = 4242;
    filter::job::test::setFakeModels({{.id = kModel, .forInformation = 0x80}});
    model_ = kModel;
    const std::string pdf = fixture(2);
    const Outcome r = run({"q", "7", "user", "title", "1", "", pdf}, setup("", 3));
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    const std::string copy = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData/DataFile-01.pdf";
    EXPECT_EQ(root_.readFile(copy), pdf_files::PdfBuilder(page_tree_fixtures::flat(2)).bytes());
    struct stat info {};
    ASSERT_EQ(::stat(root_.path(copy).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The job's arguments, to replay it with.
    EXPECT_TRUE(
        std::filesystem::exists(root_.path("/Library/Caches/Vorna/RKPrinter/PrinterDebugData/argCUPSXCode3.txt")));
    filter::job::test::setFakeModels({});
}

// A model screen table whose three lists (mono mode 3, which also feeds
// the multi-level record, normal, 1200 dpi) each hold eight entries of one
// shape, so whichever entry the job picks has that shape.
std::vector<uint8_t> screenTable(std::pair<int, int> monoMode3, std::pair<int, int> others)
{
    std::vector<uint8_t> t(12, 0);
    for (size_t list = 0; list < 3; ++list) {
        const auto at = static_cast<uint32_t>(t.size());
        for (size_t b = 0; b < 4; ++b) {
            t[list * 4 + b] = static_cast<uint8_t>(at >> (24 - 8 * b));
        }
        const auto [w, h] = list == 0 ? monoMode3 : others;
        for (int entry = 0; entry < 8; ++entry) {
            t.insert(t.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(h >> 8),
                               static_cast<uint8_t>(h), 0, 0});
            t.insert(t.end(), static_cast<size_t>(w * h), 0x80);
        }
    }
    return t;
}

TEST_F(JobRun, AnUnusableDitherRecordOfTheModelEndsTheJobBeforeAnyPage)
{
    // The bi-level record comes from the normal list, the multi-level one
    // from the mono-mode-3 list, which only host-based models print with, in
    // mono mode 3: a page printer's job prints whatever that record holds.
    constexpr int16_t kModel = 4246;
    struct Row {
        std::pair<int, int> monoMode3, others;
        const char* kind;  // the record named, or null when the job prints
        int16_t printMode = 3;
        const char* options = "";
    };
    const Row rows[] = {
        {{3, 2}, {4, 2}, nullptr},  // four thresholds a row serve a bi-level record
        {{3, 2}, {0, 2}, "bi-level"},
        {{3, 2}, {4, 0}, "bi-level"},
        {{4, 2}, {4, 2}, nullptr},  // a page printer never reads the multi-level record
        // In the library print mode the mono p-code library screens mono
        // mode 3 with the job's record as a multi-level one.
        {{4, 2}, {4, 2}, "multi-level", 2, "KlxpageModeMono=3"},
        {{3, 2}, {4, 2}, nullptr, 2, "KlxpageModeMono=3"},
        {{4, 2}, {4, 2}, nullptr, 2, "KlxpageModeMono=2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind != nullptr ? row.kind : "usable") + " " +
                     std::to_string(row.monoMode3.first) + "x" + std::to_string(row.monoMode3.second) + " / " +
                     std::to_string(row.others.first) + "x" + std::to_string(row.others.second) + " mode " +
                     std::to_string(row.printMode) + " " + row.options);
        const std::vector<uint8_t> table = screenTable(row.monoMode3, row.others);
        filter::job::test::setFakeModels(
            {{.id = kModel, .edit = [&table](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
                  e.mScreenDataPtr = reinterpret_cast<char*>(const_cast<uint8_t*>(table.data()));
                  e.mScreenDataSize = static_cast<int32_t>(table.size());
                  const char name[] = "Model 4246";
                  e.mPrinterName[0] = sizeof name - 1;
                  std::memcpy(e.mPrinterName + 1, name, sizeof name - 1);
              }}});
        model_ = kModel;
        const Outcome r =
            run({"q", "7", "user", "title", "1", row.options, fixture(1)}, setup(row.options, row.printMode));
        if (row.kind == nullptr) {
            EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
            EXPECT_NE(r.log.find("startPage 1"), std::string::npos) << r.log;
            continue;
        }
        EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
        EXPECT_EQ(r.err, std::string("ERROR: The printer model Model 4246 has an unusable ") + row.kind +
                             " dither record; the job is not printed\n");
        EXPECT_EQ(r.log, "");
    }
    filter::job::test::setFakeModels({});
}

TEST_F(JobRun, TheAutomaticPrintModeIsSettledByThePrescan)
{
    // A mono host-based model with the pre-scan: one opaque painting
    // operation in the whole job takes the vector mode, more the bitmap
    // mode, whose device this build does not have.
    constexpr int16_t kModel = 4244;
    filter::job::test::setFakeModels(
        {{.id = kModel, .hostbased = 1, .edit = [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
              e.m2PassSupportLevel = 0x1004;
          }}});
    model_ = kModel;
    struct Row {
        const char* content;
        bool printed;
    };
    for (const Row& row : {Row{"0 0 5 5 re f", true}, Row{"0 0 5 5 re f 0 0 9 9 re f", false}}) {
        SCOPED_TRACE(row.content);
        const auto path = root_.dir() / "auto.pdf";
        pdf_files::onePage(row.content).write(path);
        const Outcome r = run({"q", "7", "user", "title", "1", "", path.string()}, setup("", 1));
        if (row.printed) {
            EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk) << r.err;
            EXPECT_NE(r.log.find("startPage 1"), std::string::npos) << r.log;
        } else {
            EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
            EXPECT_NE(r.err.find("ERROR: print mode 4"), std::string::npos) << r.err;
            EXPECT_EQ(r.log, "");
        }
    }
    filter::job::test::setFakeModels({});
}

TEST_F(JobRun, ArgumentCountsOtherThanSixOrSevenPrintTheUsage)
{
    for (size_t n : {5u, 8u}) {
        SCOPED_TRACE(n);
        std::vector<std::string> args(n, "x");
        args[0] = "/usr/lib/cups/filter/pdftoklxpage";
        ::testing::internal::CaptureStdout();
        const Outcome r = run(args, setup("", 3));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Usage: pdftoklxpage job-id user title copies options [file]\n");
        EXPECT_EQ(r.exitCode, filter::jobrun::kExitOk);
    }
    ::testing::internal::CaptureStdout();
    run({"pdftoklxpage"}, setup("", 3));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Usage: pdftoklxpage job-id user title copies options [file]\n");
}

TEST_F(JobRun, ARelayFailureIsAnErrorWithThePrinterNotRespondingPair)
{
    FilterSetup s = setup("", 3, {});
    // A device whose relay thread ends with a failure when it is destroyed.
    class FailingDev : public test_support::RecordingOutputDev {
    public:
        using RecordingOutputDev::RecordingOutputDev;
        ~FailingDev() override { globalVPParams->setCIOErr(); }
    };
    s.devices.registerOutputDevice(3, [](const filter::jobrun::DeviceRequest& r) {
        return filter::jobrun::MadeOutputDevice{std::make_unique<FailingDev>(r.twoPass), true};
    });
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock scoped(clock);
    const Outcome r = run({"q", "7", "user", "title", "1", "", fixture(1)}, s);
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
    EXPECT_NE(r.err.find("ERROR: the printer did not take the job\nSTATE: +printer_not_responding-warning\n"
                         "STATE: -printer_not_responding-warning\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(clock.nowMillis(), filter::jobrun::kNotRespondingMillis);
}

TEST_F(JobRun, ADeviceThatFailsASideStopsThePagesAndFailsTheJob)
{
    FilterSetup s = setup("", 3, {});
    // A device that cannot print its second side: it says so once and
    // answers failed from then on.
    class SideFailingDev : public test_support::RecordingOutputDev {
    public:
        SideFailingDev(filter::job::TwoPass* t, int* sides) : RecordingOutputDev(t), sides_(sides) {}
        void endPage(GfxState* state) override
        {
            RecordingOutputDev::endPage(state);
            if (++*sides_ == 2) {
                std::fputs("ERROR: a side could not be printed\n", stderr);
                failed_ = true;
            }
        }
        bool jobFailed() const override { return failed_; }

    private:
        int* sides_;
        bool failed_ = false;
    };
    int sides = 0;
    s.devices.registerOutputDevice(3, [&sides](const filter::jobrun::DeviceRequest& r) {
        return filter::jobrun::MadeOutputDevice{std::make_unique<SideFailingDev>(r.twoPass, &sides), true};
    });
    const Outcome r = run({"q", "7", "user", "title", "1", "", fixture(4)}, s);
    EXPECT_EQ(r.exitCode, filter::jobrun::kExitFailed);
    EXPECT_EQ(sides, 2);
    // The device's own line, and no second one from the job.
    const std::string line = "ERROR: a side could not be printed\n";
    ASSERT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with(line)) << r.err;
}

TEST(JobCancel, OnlyMarksTheJobCancelled)
{
    auto job = filter::job::testing::makeOfflineJob();
    globalVPParams = job.get();
    JobCancel(SIGTERM);
    EXPECT_TRUE(job->isCancelJob());
    globalVPParams = nullptr;
    // Before the job has parameters the process keeps the cancel.
    JobCancel(SIGPIPE);
    EXPECT_EQ(filter::job::processCancelFlag().exchange(0), 1);
}

TEST(NotResponding, TheWaitRunsOnThePlatformClockAndEndsOnCancel)
{
    auto job = filter::job::testing::makeOfflineJob();
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock scoped(clock);
    filter::jobrun::waitPrinterNotResponding(*job);
    EXPECT_EQ(clock.nowMillis(), filter::jobrun::kNotRespondingMillis);
    job->setCancelJob();
    filter::jobrun::waitPrinterNotResponding(*job);
    EXPECT_EQ(clock.nowMillis(), filter::jobrun::kNotRespondingMillis);
}

}  // namespace
