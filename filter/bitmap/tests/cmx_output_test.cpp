// The bitmap path's driver over made-up models: job lines, sheets and their
// page accounting, N-up, cancel, a dead printer and refused layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "hb_fixture.h"
#include "hb_pages.h"
#include "platform/gfx/context.h"
#include "security_standin/recording_security.h"
#include "test_support/klxpage_decoder.h"

namespace {

using filter::bitmap::CMXOutput;

constexpr int16_t kPageModel = 4901;

// Pages of 612 x 792 points; each draws a one-inch black square at its
// origin (the corner marker) and is logged.
class MarkerDocument : public filter::bitmap::CmxDocument {
public:
    MarkerDocument(int pages, std::vector<int>* drawn, std::vector<int> rotates = {})
        : pages_(pages), drawn_(drawn), rotates_(std::move(rotates))
    {}
    int pageCount() override { return pages_; }
    int pageRotate(int page) override
    {
        return static_cast<size_t>(page - 1) < rotates_.size() ? rotates_[static_cast<size_t>(page - 1)] : 0;
    }
    platform::gfx::Rect mediaBox(int) override { return platform::gfx::Rect::make(0, 0, 612, 792); }
    int draw(platform::gfx::Context& ctx, int page, const std::function<bool()>&) override
    {
        drawn_->push_back(page);
        ctx.setFillColor({0, 0, 0, 1});
        ctx.fillRect(platform::gfx::Rect::make(0, 0, 72, 72));
        return 0;
    }

private:
    int pages_;
    std::vector<int>* drawn_;
    std::vector<int> rotates_;
};

// One small paper (the fallback code), so sheets stay small: 500 x 700
// table units at 300 per inch.
void smallPaper(_TabrixEnvironment& env)
{
    env.mPaperRecord.ihDPI = 300;
    env.mPaperRecord.ivDPI = 300;
    env.mPaperRecord.paperSizeCount = 1;
    _PaperArea& a = env.mPaperRecord.paperArea[0];
    a.paperCode = 8;
    a.rPage = {0, 0, 700, 500};
    a.rPaper = {0, 0, 740, 540};
}

std::unique_ptr<filter::job::GlobalVPParams> pageLanguageJob(int pages, int nUp = 1)
{
    const auto model = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 1;
        env.mResolutionDefault = 1;
        smallPaper(env);
    };
    filter::job::test::setFakeModels({{.id = kPageModel, .edit = model}});
    filter::job::testing::OfflineJob offline;
    offline.options = "KlxpageResolution=1";
    auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kPageModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(4);
    job->setTotalPages(pages);
    job->userParams().record().layout.layoutPage = static_cast<int16_t>(nUp);
    return job;
}

// A memory writer that leaves its bytes behind when the driver deletes it.
class KeptWriter : public filter::pagelang::testing::MemoryWriter {
public:
    KeptWriter(filter::job::GlobalVPParams* params, std::string* kept) : MemoryWriter(params), kept_(kept) {}
    ~KeptWriter() override
    {
        flushBuffer();
        *kept_ = bytes();
    }

private:
    std::string* kept_;
};

// A maker handing out one memory writer and keeping a view of it.
filter::bitmap::CmxWriterMaker memoryWriter(filter::pagelang::testing::MemoryWriter** out)
{
    return [out](filter::job::GlobalVPParams& params, void*) {
        auto writer = std::make_unique<filter::pagelang::testing::MemoryWriter>(&params);
        *out = writer.get();
        return std::unique_ptr<PageCommand>(std::move(writer));
    };
}

std::vector<std::string> lines(const std::string& stream)
{
    const auto decoded = test_support::decodeKLXPage(stream);
    EXPECT_TRUE(decoded.ok) << decoded.error;
    return decoded.lines;
}

size_t count(const std::vector<std::string>& v, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::string runPageLanguage(filter::job::GlobalVPParams& job, int pages, std::vector<int>& drawn, std::string* err,
                            bool cancel = false)
{
    filter::pagelang::testing::MemoryWriter* writer = nullptr;
    std::string bytes;
    testing::internal::CaptureStderr();
    {
        CMXOutput out("-", nullptr, nullptr, job, std::make_unique<MarkerDocument>(pages, &drawn),
                      memoryWriter(&writer), [] { return false; });
        EXPECT_TRUE(out.isOK());
        out.doPrint();
        if (cancel) {
            job.setCancelJob();
        }
        writer->flushBuffer();
        // The job end goes out in the destructor: read it after.
        bytes = writer->bytes();
        out.writer()->flushBuffer();
    }
    *err = testing::internal::GetCapturedStderr();
    return bytes;
}

TEST(CmxOutput, PageLanguageJobLinesAndPageLines)
{
    auto job = pageLanguageJob(2);
    std::vector<int> drawn;
    std::string err;
    const std::string stream = runPageLanguage(*job, 2, drawn, &err);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    const auto l = lines(stream);
    EXPECT_EQ(count(l, "@ZRK SJ ID=\"1\""), 1U);
    EXPECT_EQ(count(l, "@ZRK EN LA=KLX/PAGE"), 1U);
    EXPECT_EQ(count(l, "FF"), 2U);
    EXPECT_NE(err.find("PAGE: 1 1\n"), std::string::npos);
    EXPECT_NE(err.find("PAGE: 2 1\n"), std::string::npos);
    EXPECT_EQ(err.find("ERROR:"), std::string::npos);
}

TEST(CmxOutput, FourUpWithSixPagesMakesTwoSheets)
{
    auto job = pageLanguageJob(6, 4);
    std::vector<int> drawn;
    std::string err;
    const std::string stream = runPageLanguage(*job, 6, drawn, &err);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(count(lines(stream), "FF"), 2U);
    EXPECT_NE(err.find("PAGE: 2 1\n"), std::string::npos);
    EXPECT_EQ(err.find("PAGE: 3"), std::string::npos);
}

TEST(CmxOutput, JobEndFollowsTheLastPage)
{
    auto job = pageLanguageJob(1);
    std::vector<int> drawn;
    std::string kept;
    testing::internal::CaptureStderr();
    {
        CMXOutput out(
            "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn),
            [&kept](filter::job::GlobalVPParams& params, void*) {
                return std::unique_ptr<PageCommand>(std::make_unique<KeptWriter>(&params, &kept));
            },
            [] { return false; });
        out.doPrint();
    }
    testing::internal::GetCapturedStderr();
    const auto l = lines(kept);
    ASSERT_GE(l.size(), 4U);
    // The reset line twice, the job information, then the job end.
    EXPECT_EQ(count(l, "@ZRK EJ"), 1U);
    const auto ej = std::find(l.begin(), l.end(), "@ZRK EJ");
    EXPECT_GT(std::count(l.begin(), ej, "<ESC>"), 2);
}

TEST(CmxOutput, CancelWritesNoJobEnd)
{
    auto job = pageLanguageJob(1);
    std::vector<int> drawn;
    std::string kept;
    testing::internal::CaptureStderr();
    {
        CMXOutput out(
            "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn),
            [&kept](filter::job::GlobalVPParams& params, void*) {
                return std::unique_ptr<PageCommand>(std::make_unique<KeptWriter>(&params, &kept));
            },
            [] { return false; });
        job->setCancelJob();
        out.doPrint();
    }
    testing::internal::GetCapturedStderr();
    const auto l = lines(kept);
    EXPECT_EQ(count(l, "@ZRK EJ"), 0U);
    EXPECT_LE(drawn.size(), 1U);
}

TEST(CmxOutput, DeadPrinterEndsTheJobWithOneError)
{
    auto job = pageLanguageJob(3);
    std::vector<int> drawn;
    filter::pagelang::testing::MemoryWriter* writer = nullptr;
    testing::internal::CaptureStderr();
    bool failed = false;
    {
        CMXOutput out("-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(3, &drawn), memoryWriter(&writer),
                      [] { return true; });
        out.doPrint();
        failed = out.failed();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_EQ(drawn, std::vector<int>{1});
    const size_t first = err.find("ERROR:");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(err.find("ERROR:", first + 1), std::string::npos);
}

TEST(CmxOutput, NUpZeroIsRefused)
{
    auto job = pageLanguageJob(1, 0);
    std::vector<int> drawn;
    filter::pagelang::testing::MemoryWriter* writer = nullptr;
    testing::internal::CaptureStderr();
    bool failed = false;
    {
        CMXOutput out("-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn), memoryWriter(&writer),
                      [] { return false; });
        out.doPrint();
        failed = out.failed();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(drawn.empty());
    EXPECT_NE(err.find("ERROR: The N-up count"), std::string::npos);
}

TEST(CmxOutput, RotationsAreNormalisedOnce)
{
    EXPECT_EQ(filter::bitmap::normaliseRotation(-90), 270);
    EXPECT_EQ(filter::bitmap::normaliseRotation(450), 90);
    EXPECT_EQ(filter::bitmap::normaliseRotation(180), 180);
}

TEST(CmxOutput, HostBasedSetFourIsRefused)
{
    auto job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        next.mS04Printer = 1;
        smallPaper(env);
    });
    std::vector<int> drawn;
    testing::internal::CaptureStderr();
    bool ok = true;
    {
        CMXOutput out("-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn),
                      filter::bitmap::standardCmxWriterMaker(), [] { return false; });
        ok = out.isOK();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("ERROR:"), std::string::npos);
    EXPECT_NE(err.find("bitmap path"), std::string::npos);
}

TEST(CmxOutput, HostBasedMonoJobSendsParsableRecords)
{
    auto job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { smallPaper(env); });
    job->setTotalPages(1);
    job->userParams().record().layout.layoutPage = 1;
    job->userParams().record().printCommon.printModeMono = 1;
    hostbase_test::Sink sink;
    std::vector<int> drawn;
    testing::internal::CaptureStderr();
    {
        CMXOutput out(
            "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn),
            [&sink](filter::job::GlobalVPParams& params, void*) {
                return std::unique_ptr<PageCommand>(
                    std::make_unique<hostbase_test::SinkWriter<HBS01Command>>(params, sink));
            },
            [] { return false; });
        ASSERT_TRUE(out.isOK());
        out.doPrint();
        EXPECT_FALSE(out.failed());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawn, std::vector<int>{1});
    EXPECT_NE(err.find("PAGE: 1 1\n"), std::string::npos);
    // Page start, bands and page end between the job lines.
    EXPECT_NE(sink.bytes.find("vrn{I"), std::string::npos);
    EXPECT_NE(sink.bytes.find("@ZRK EN LA=KLX/PAGE"), std::string::npos);
    EXPECT_NE(sink.bytes.find("@ZRK EJ"), std::string::npos);
}

// Without its colour module a colour model's bands cannot be made: the job
// ends with one "ERROR:" line after the first page instead of sending
// pages without their bands.
TEST(CmxOutput, AHostColourJobWhoseBandsCannotBeMadeEnds)
{
    auto job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        smallPaper(env);
        env.mKLXPAGES02Support = 1;
        env.mColorPrinter = 1;
        env.mUseDependentCMM = 1;
    });
    job->setTotalPages(2);
    job->userParams().record().layout.layoutPage = 1;
    job->userParams().record().printCommon.colorMode = 1;
    hostbase_test::Sink sink;
    std::vector<int> drawn;
    testing::internal::CaptureStderr();
    {
        CMXOutput out(
            "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(2, &drawn),
            [&sink](filter::job::GlobalVPParams& params, void*) {
                return std::unique_ptr<PageCommand>(
                    std::make_unique<hostbase_test::SinkWriter<HBS02Command>>(params, sink));
            },
            [] { return false; });
        ASSERT_TRUE(out.isOK());
        out.doPrint();
        EXPECT_TRUE(out.failed());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawn, std::vector<int>{1});
    const size_t first = err.find("ERROR:");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("ERROR:", first + 1), std::string::npos) << err;
}

// The records and job lines of a host-based stream read as the relay reads
// a framed set: a 4-byte length (least significant first), then that many
// bytes, to the end. Empty when a length runs past the stream.
std::vector<std::string> relayFrames(const std::string& stream)
{
    std::vector<std::string> frames;
    size_t at = 0;
    while (at < stream.size()) {
        if (stream.size() - at < 4) {
            return {};
        }
        const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(stream[at + i])); };
        const uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        at += 4;
        if (length > stream.size() - at) {
            return {};
        }
        frames.push_back(stream.substr(at, length));
        at += length;
    }
    return frames;
}

// The function byte of each record frame (after its "vrn{I" header); job
// lines are left out.
std::vector<int> recordFunctions(const std::vector<std::string>& frames)
{
    std::vector<int> functions;
    for (const std::string& f : frames) {
        const size_t header = f.find("vrn{I");
        if (!f.empty() && f[0] == 0x1d && header != std::string::npos && header + 5 < f.size()) {
            functions.push_back(static_cast<uint8_t>(f[header + 5]));
        }
    }
    return functions;
}

size_t countFunction(const std::vector<int>& functions, int function)
{
    return static_cast<size_t>(std::count(functions.begin(), functions.end(), function));
}

// A host-based mono job on set 01 over a sink; stderr in err.
std::string runHostMono(filter::job::GlobalVPParams& job, int pages, std::vector<int>& drawn, std::string* err,
                        bool* failed, std::function<bool()> gate = nullptr)
{
    hostbase_test::Sink sink;
    testing::internal::CaptureStderr();
    {
        CMXOutput out(
            "-", nullptr, nullptr, job, std::make_unique<MarkerDocument>(pages, &drawn),
            [&sink](filter::job::GlobalVPParams& params, void*) {
                return std::unique_ptr<PageCommand>(
                    std::make_unique<hostbase_test::SinkWriter<HBS01Command>>(params, sink));
            },
            [] { return false; });
        EXPECT_TRUE(out.isOK());
        out.setAllocationGate(std::move(gate));
        out.doPrint();
        *failed = out.failed();
    }
    *err = testing::internal::GetCapturedStderr();
    return sink.bytes;
}

std::unique_ptr<filter::job::GlobalVPParams> hostMonoJob(int pages, int monoMode, int16_t deviceID)
{
    auto job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { smallPaper(env); });
    job->setTotalPages(pages);
    job->userParams().record().layout.layoutPage = 1;
    job->userParams().record().printCommon.printModeMono = static_cast<int16_t>(monoMode);
    job->printParams().setDeviceID(deviceID);
    return job;
}

size_t errorLines(const std::string& err)
{
    size_t n = 0;
    for (size_t at = err.find("ERROR:"); at != std::string::npos; at = err.find("ERROR:", at + 1)) {
        ++n;
    }
    return n;
}

// The sheet bitmap, then no buffer.
std::function<bool()> sheetOnly()
{
    return [asked = 0]() mutable { return asked++ == 0; };
}

// A page printer that cannot have its buffers ends the job at that sheet
// with one "ERROR:" line: no later page is drawn, the sheet is not counted
// as printed, and a host-based page was never started.
TEST(CmxOutput, APrinterWithoutMemoryEndsTheJobAtThatSheet)
{
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        {
            SCOPED_TRACE("page language");
            auto job = pageLanguageJob(3);
            job->userParams().record().printCommon.printModeMono = static_cast<int16_t>(mode);
            std::vector<int> drawn;
            filter::pagelang::testing::MemoryWriter* writer = nullptr;
            testing::internal::CaptureStderr();
            bool failed = false;
            {
                CMXOutput out("-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(3, &drawn),
                              memoryWriter(&writer), [] { return false; });
                out.setAllocationGate(sheetOnly());
                EXPECT_LT(out.doPrint(), 0);
                failed = out.failed();
            }
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(failed);
            EXPECT_EQ(drawn, std::vector<int>{1});
            EXPECT_EQ(errorLines(err), 1u) << err;
            EXPECT_EQ(err.find("PAGE:"), std::string::npos) << err;
        }
        {
            SCOPED_TRACE("host based");
            auto job = hostMonoJob(3, mode, 4);
            std::vector<int> drawn;
            std::string err;
            bool failed = false;
            const std::string stream = runHostMono(*job, 3, drawn, &err, &failed, sheetOnly());
            EXPECT_TRUE(failed);
            EXPECT_EQ(drawn, std::vector<int>{1});
            EXPECT_EQ(errorLines(err), 1u) << err;
            EXPECT_EQ(err.find("PAGE:"), std::string::npos) << err;
            const auto frames = relayFrames(stream);
            ASSERT_FALSE(frames.empty());
            const auto functions = recordFunctions(frames);
            EXPECT_EQ(countFunction(functions, 0x04), 0u);  // page start
            EXPECT_EQ(countFunction(functions, 0x06), 0u);  // band
            // The job still ends cleanly.
            EXPECT_NE(stream.find("@ZRK EJ"), std::string::npos);
        }
    }
}

// Memory that runs out on the second sheet: the first went out whole and
// is counted; the job ends with the second.
TEST(CmxOutput, MemoryRunningOutOnTheSecondSheetEndsTheJobThere)
{
    auto job = hostMonoJob(3, 1, 4);
    std::vector<int> drawn;
    std::string err;
    bool failed = false;
    int sheets = 0;
    int allowed = -1;
    // Count the first sheet's allocations, then refuse the second's first.
    {
        auto probe = hostMonoJob(1, 1, 4);
        std::vector<int> d;
        std::string e;
        bool f = false;
        runHostMono(*probe, 1, d, &e, &f, [&sheets] {
            ++sheets;
            return true;
        });
        allowed = sheets;
    }
    ASSERT_GT(allowed, 0);
    int calls = 0;
    const std::string stream = runHostMono(*job, 3, drawn, &err, &failed, [&] { return ++calls <= allowed; });
    EXPECT_TRUE(failed);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    EXPECT_EQ(errorLines(err), 1u) << err;
    EXPECT_NE(err.find("PAGE: 1 1\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("PAGE: 2"), std::string::npos) << err;
    const auto functions = recordFunctions(relayFrames(stream));
    EXPECT_EQ(countFunction(functions, 0x04), 1u);
    EXPECT_EQ(countFunction(functions, 0x05), 1u);  // page end: no page left open
}

// The relay reads a framed set's stream frame by frame on every connection,
// so the job lines carry their length exactly when the records do: set 01
// on any device, set 02 on device 1 only.
TEST(CmxOutput, HostJobLinesAreFramedExactlyWhenTheRecordsAre)
{
    struct Row {
        int set;
        int16_t device;
        bool framed;
    };
    for (const Row row :
         {Row{1, 1, true}, Row{1, 4, true}, Row{1, 10, true}, Row{2, 1, true}, Row{2, 4, false}, Row{3, 1, false}}) {
        SCOPED_TRACE("set " + std::to_string(row.set) + " on device " + std::to_string(row.device));
        auto job = hostbase_test::makeJob([&row](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            smallPaper(env);
            env.mKLXPAGES02Support = row.set == 2 ? 1 : 0;
            env.mKLXPAGES03Support = row.set == 3 ? 1 : 0;
        });
        job->setTotalPages(1);
        job->userParams().record().layout.layoutPage = 1;
        job->userParams().record().printCommon.printModeMono = 1;
        job->printParams().setDeviceID(row.device);
        hostbase_test::Sink sink;
        std::vector<int> drawn;
        testing::internal::CaptureStderr();
        {
            CMXOutput out(
                "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn),
                [&sink, &row](filter::job::GlobalVPParams& params, void*) -> std::unique_ptr<PageCommand> {
                    if (row.set == 3) {
                        return std::make_unique<hostbase_test::SinkWriter<HBS03Command>>(params, sink);
                    }
                    if (row.set == 2) {
                        return std::make_unique<hostbase_test::SinkWriter<HBS02Command>>(params, sink);
                    }
                    return std::make_unique<hostbase_test::SinkWriter<HBS01Command>>(params, sink);
                },
                [] { return false; });
            ASSERT_TRUE(out.isOK());
            out.doPrint();
        }
        testing::internal::GetCapturedStderr();
        if (row.framed) {
            const auto frames = relayFrames(sink.bytes);
            ASSERT_FALSE(frames.empty()) << "the relay loses step";
            // Two job-start lines, a page of records, three job-end lines.
            const auto lines = static_cast<size_t>(std::count_if(
                frames.begin(), frames.end(), [](const std::string& f) { return !f.empty() && f[0] != 0x1d; }));
            EXPECT_EQ(lines, 5u);
            EXPECT_FALSE(recordFunctions(frames).empty());
        } else {
            // The reset line stands as it is, with no length before it.
            const std::string reset("\x1b\x01@ZRK \r\n", 9);
            const size_t at = sink.bytes.find(reset);
            ASSERT_NE(at, std::string::npos);
            const std::string length("\x09\0\0\0", 4);
            EXPECT_TRUE(at < 4 || sink.bytes.compare(at - 4, 4, length) != 0);
        }
    }
}

// Sets 02 and 03 number a mono page's bands on from the number the job
// holds: every page starts again at band 0, so the second page lands on its
// own sheet as the first did.
TEST(CmxOutput, EveryMonoPageOfSetsTwoAndThreeNumbersItsBandsFromZero)
{
    for (const int set : {2, 3}) {
        SCOPED_TRACE("set " + std::to_string(set));
        auto job = hostbase_test::makeJob([set](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            smallPaper(env);
            env.mKLXPAGES02Support = set == 2 ? 1 : 0;
            env.mKLXPAGES03Support = set == 3 ? 1 : 0;
        });
        job->setTotalPages(2);
        job->userParams().record().layout.layoutPage = 1;
        job->userParams().record().printCommon.printModeMono = 1;
        // Set 02 frames its records on device 1, where the relay reads frames.
        job->printParams().setDeviceID(1);
        hostbase_test::Sink sink;
        std::vector<int> drawn;
        testing::internal::CaptureStderr();
        {
            CMXOutput out(
                "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(2, &drawn),
                [&sink, set](filter::job::GlobalVPParams& params, void*) -> std::unique_ptr<PageCommand> {
                    if (set == 3) {
                        return std::make_unique<hostbase_test::SinkWriter<HBS03Command>>(params, sink);
                    }
                    return std::make_unique<hostbase_test::SinkWriter<HBS02Command>>(params, sink);
                },
                [] { return false; });
            ASSERT_TRUE(out.isOK());
            out.doPrint();
            EXPECT_FALSE(out.failed());
        }
        testing::internal::GetCapturedStderr();
        std::string error;
        const std::vector<hb_pages::BitPage> pages =
            hb_pages::decodeMonoPages03(hb_pages::recordsOf(sink.bytes), &error);
        ASSERT_EQ(pages.size(), 2u) << error;
        const auto ink = [](const hb_pages::BitPage& page) { return std::count(page.ink.begin(), page.ink.end(), 1); };
        EXPECT_GT(ink(pages[0]), 0);
        EXPECT_EQ(pages[1].ink, pages[0].ink) << "the same page twice";
    }
}

// Pages that fill their rectangles (points, from the bottom left) black.
class RectsDocument : public filter::bitmap::CmxDocument {
public:
    explicit RectsDocument(std::vector<std::vector<platform::gfx::Rect>> pages) : pages_(std::move(pages)) {}
    int pageCount() override { return static_cast<int>(pages_.size()); }
    int pageRotate(int) override { return 0; }
    platform::gfx::Rect mediaBox(int) override { return platform::gfx::Rect::make(0, 0, 612, 792); }
    int draw(platform::gfx::Context& ctx, int page, const std::function<bool()>&) override
    {
        ctx.setFillColor({0, 0, 0, 1});
        for (const platform::gfx::Rect& r : pages_[static_cast<size_t>(page - 1)]) {
            ctx.fillRect(r);
        }
        return 0;
    }

private:
    std::vector<std::vector<platform::gfx::Rect>> pages_;
};

// The document printed as set 03 mono pages on the small paper, decoded.
std::vector<hb_pages::BitPage> hostMonoPages(std::vector<std::vector<platform::gfx::Rect>> rects, int monoMode,
                                             std::string* error)
{
    auto job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        smallPaper(env);
        env.mKLXPAGES02Support = 0;
        env.mKLXPAGES03Support = 1;
    });
    const int pages = static_cast<int>(rects.size());
    job->setTotalPages(pages);
    job->userParams().record().layout.layoutPage = 1;
    job->userParams().record().printCommon.printModeMono = static_cast<int16_t>(monoMode);
    hostbase_test::Sink sink;
    testing::internal::CaptureStderr();
    {
        CMXOutput out(
            "-", nullptr, nullptr, *job, std::make_unique<RectsDocument>(std::move(rects)),
            [&sink](filter::job::GlobalVPParams& params, void*) -> std::unique_ptr<PageCommand> {
                return std::make_unique<hostbase_test::SinkWriter<HBS03Command>>(params, sink);
            },
            [] { return false; });
        EXPECT_TRUE(out.isOK());
        out.doPrint();
        EXPECT_FALSE(out.failed());
    }
    testing::internal::GetCapturedStderr();
    return hb_pages::decodeMonoPages03(hb_pages::recordsOf(sink.bytes), error);
}

size_t inkDots(const hb_pages::BitPage& page)
{
    return static_cast<size_t>(std::count(page.ink.begin(), page.ink.end(), 1));
}

// Only the rows a page drew on are converted and coded: the bands around
// a drawing in one band still print as paper, and the drawing where it is.
TEST(CmxOutput, ADrawingInOneBandPrintsThereAndPaperElsewhere)
{
    // 36 x 7.2 points: 300 x 60 dots at 600 dpi, in band 20 of 22.
    std::string error;
    const auto pages = hostMonoPages({{platform::gfx::Rect::make(18, 21.6, 36, 7.2)}}, 1, &error);
    ASSERT_EQ(pages.size(), 1u) << error;
    const hb_pages::Box box = hb_pages::inkBox(pages[0]);
    EXPECT_EQ(box.x0, 30);
    EXPECT_EQ(box.y0, 1280);
    EXPECT_EQ(box.x1, 30 + 299);
    EXPECT_EQ(box.y1, 1280 + 59);
    EXPECT_EQ(inkDots(pages[0]), 300u * 60u) << "the rectangle whole, and no dot elsewhere";
}

// Clearing a sheet clears what the page before drew: a blank page after a
// black one prints as paper, and the black one whole.
TEST(CmxOutput, ABlankPageAfterAFullOneKeepsNothingOfIt)
{
    std::string error;
    const auto pages = hostMonoPages({{platform::gfx::Rect::make(-100, -100, 1000, 1000)}, {}}, 1, &error);
    ASSERT_EQ(pages.size(), 2u) << error;
    EXPECT_GT(inkDots(pages[0]), pages[0].ink.size() * 9 / 10);
    EXPECT_EQ(inkDots(pages[1]), 0u);
}

// The driver with a look at each sheet as it is handed over.
class SheetProbe : public CMXOutput {
public:
    using CMXOutput::CMXOutput;
    // The dark dots' box of the last sheet: {left, top, right, bottom}
    // (rows from the top), all -1 when nothing is dark.
    std::array<int, 4> box{-1, -1, -1, -1};
    int width = 0;
    int height = 0;

private:
    int handOver(filter::job::PageController& pc, int32_t cell) override
    {
        width = sheet_->width();
        height = sheet_->height();
        const int pixel = sheet_->kind() == filter::bitmap::SheetBitmap::Kind::RGB ? 4 : 1;
        box = {-1, -1, -1, -1};
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = sheet_->data() + static_cast<size_t>(y) * sheet_->bytesPerRow();
            for (int x = 0; x < width; ++x) {
                if (row[static_cast<size_t>(x) * pixel] < 128) {
                    box = box[0] < 0 ? std::array<int, 4>{x, y, x, y}
                                     : std::array<int, 4>{std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                                                          std::max(box[3], y)};
                }
            }
        }
        return CMXOutput::handOver(pc, cell);
    }
};

// The corner marker sits at the page's lower left; /Rotate turns the page
// clockwise as it is shown, so the marker lands in the sheet corner the
// turn takes it to. -90 is 270 and 450 is 90.
TEST(CmxOutput, RotatedPagesPutTheCornerMarkerWhereTheTurnTakesIt)
{
    enum Corner { LowerLeft, UpperLeft, UpperRight, LowerRight };
    struct Row {
        int rotate;
        Corner corner;
    };
    for (const Row row : {Row{0, LowerLeft}, Row{90, UpperLeft}, Row{180, UpperRight}, Row{270, LowerRight},
                          Row{-90, LowerRight}, Row{450, UpperLeft}}) {
        SCOPED_TRACE(row.rotate);
        auto job = pageLanguageJob(1);
        job->userParams().record().printCommon.printModeMono = 1;
        std::vector<int> drawn;
        filter::pagelang::testing::MemoryWriter* writer = nullptr;
        testing::internal::CaptureStderr();
        SheetProbe out("-", nullptr, nullptr, *job,
                       std::make_unique<MarkerDocument>(1, &drawn, std::vector<int>{row.rotate}), memoryWriter(&writer),
                       [] { return false; });
        out.doPrint();
        testing::internal::GetCapturedStderr();
        ASSERT_GE(out.box[0], 0) << "the marker is not on the sheet";
        // One inch at 300 dpi, less what the margins cut off.
        const int side = 300;
        const bool left = row.corner == LowerLeft || row.corner == UpperLeft;
        const bool upper = row.corner == UpperLeft || row.corner == UpperRight;
        EXPECT_EQ(left ? out.box[0] : out.width - 1 - out.box[2], 0);
        EXPECT_EQ(upper ? out.box[1] : out.height - 1 - out.box[3], 0);
        EXPECT_LT(left ? out.box[2] : out.width - 1 - out.box[0], side);
        EXPECT_LT(upper ? out.box[3] : out.height - 1 - out.box[1], side);
        EXPECT_GT(out.box[2] - out.box[0], side / 2);
        EXPECT_GT(out.box[3] - out.box[1], side / 2);
    }
}

// A colour page-language job at 1200 dpi on custom paper: longer than
// 22800 dots the sheet and its drawing are halved, shorter they are not.
std::unique_ptr<filter::job::GlobalVPParams> longPaperJob(const char* media, bool colour)
{
    const auto model = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 3;
        env.mResolutionDefault = 3;
        env.mColorPrinter = 1;
        env.mDumbModeUsesKLXPAGE = 1;
        smallPaper(env);
    };
    filter::job::test::setFakeModels({{.id = kPageModel, .edit = model}});
    filter::job::testing::OfflineJob offline;
    offline.options = std::string("KlxpageResolution=3 media=") + media;
    auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kPageModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(4);
    job->setTotalPages(1);
    job->userParams().record().layout.layoutPage = 1;
    job->userParams().record().printCommon.drawingMode = 3;
    job->userParams().record().printCommon.colorMode = colour ? 1 : 0;
    return job;
}

TEST(CmxOutput, LongCustomColourPaperAt1200DpiHalvesTheSheetAndItsDrawing)
{
    struct Row {
        const char* media;
        bool colour;
        bool half;
    };
    // 1400 pt is 23333 dots at 1200 dpi, 1300 pt 21666.
    for (const Row row :
         {Row{"Custom.60x1400", true, true}, Row{"Custom.60x1400", false, false}, Row{"Custom.60x1300", true, false}}) {
        SCOPED_TRACE(std::string(row.media) + (row.colour ? " colour" : " mono"));
        auto job = longPaperJob(row.media, row.colour);
        ASSERT_EQ(job->getResolution(), 1200);
        int width = 0;
        int height = 0;
        job->getPageSize(&width, &height);
        std::vector<int> drawn;
        filter::pagelang::testing::MemoryWriter* writer = nullptr;
        testing::internal::CaptureStderr();
        SheetProbe out("-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn), memoryWriter(&writer),
                       [] { return false; });
        const auto size = out.bitmapSize();
        out.doPrint();
        testing::internal::GetCapturedStderr();
        const int inch = row.half ? 600 : 1200;
        // The cell's margin shift cuts the marker's lower part: 240 dots at
        // 1200 dpi, drawn at half scale on a halved sheet.
        const int cut = row.half ? 120 : 240;
        EXPECT_EQ(size, row.half ? std::pair(width / 2, height / 2) : std::pair(width, height));
        EXPECT_EQ(out.width, (size.first + 7) & ~7);
        EXPECT_EQ(out.height, size.second);
        // The narrow sheet cuts the marker's width; its height shows the scale.
        EXPECT_NEAR(out.box[3] - out.box[1] + 1, inch - cut, 1);
    }
}

// An area 3 tiles wide and 2.5 high takes 3 x 3 tiles from the top down,
// the last row overhanging the bottom; the context is shifted by the
// margin and given back as it was.
TEST(CmxTrustTiles, TheAreaIsTiledFromTheTopDown)
{
    auto job = pageLanguageJob(1);
    std::vector<int> drawn;
    CMXOutput out("-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn),
                  [](filter::job::GlobalVPParams& params, void*) {
                      return std::unique_ptr<PageCommand>(
                          std::make_unique<filter::pagelang::testing::MemoryWriter>(&params));
                  });
    ASSERT_TRUE(out.isOK());
    short a = 0, b = 0, c = 0, d = 0;
    job->getMargin(&a, &b, &c, &d);
    const double margin = a + c;
    constexpr int kWidth = 6;
    constexpr int kHeight = 5;
    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0);
    auto ctx = platform::gfx::Context::createBitmap(pixels.data(), kWidth, kHeight, kWidth * 4,
                                                    platform::gfx::PixelLayout::RGBX);
    ASSERT_NE(ctx, nullptr);
    // Undo the margin the tiles are shifted by, so that they land at 0, 0.
    ctx->translateCTM(margin, margin);
    const uint8_t tile[4] = {10, 20, 30, 40};
    out.doTrustTilingPattern(ctx.get(), tile, platform::gfx::Rect::make(0, 0, 2, 2),
                             platform::gfx::Rect::make(0, 0, kWidth, 5));
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::vector<int> row;
        for (int x = 0; x < kWidth; ++x) {
            row.push_back(pixels[(y * kWidth + x) * 4]);
        }
        rows.push_back(row);
    }
    const std::vector<int> first{10, 20, 10, 20, 10, 20};
    const std::vector<int> second{30, 40, 30, 40, 30, 40};
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{first, second, first, second, first}));
    // The margin's shift went with the graphics state.
    ctx->setFillColor(platform::gfx::Color{0, 0, 0, 1});
    ctx->fillRect(platform::gfx::Rect::make(-margin, -margin, 1, 1));
    EXPECT_EQ(pixels[(kHeight - 1) * kWidth * 4], 0);
}

// The trust pattern on the bitmap road: tiled over the sheet from its
// origin less the margin, under the page at alignment 0 (the marker stays
// black) and over it at 1 (every dot is the pattern's).
class TrustProbe : public CMXOutput {
public:
    using CMXOutput::CMXOutput;
    std::vector<std::vector<int>> rows;  // first channel, rows from the top

private:
    int printSheet(filter::job::PageController& pc) override
    {
        const int pixel = sheet_->kind() == filter::bitmap::SheetBitmap::Kind::RGB ? 4 : 1;
        const int width = bitmapSize().first;
        rows.clear();
        for (int y = 0; y < sheet_->height(); ++y) {
            const uint8_t* row = sheet_->data() + static_cast<size_t>(y) * sheet_->bytesPerRow();
            std::vector<int> line;
            for (int x = 0; x < width; ++x) {
                line.push_back(row[static_cast<size_t>(x) * pixel]);
            }
            rows.push_back(std::move(line));
        }
        return CMXOutput::printSheet(pc);
    }
};

TEST(CmxTrustTiles, TheBitmapRoadTilesTheSheetUnderOrOverItsPage)
{
    const uint8_t tile[6] = {130, 160, 190, 220, 250, 140};  // 3 x 2 gray
    for (const int alignment : {0, 1}) {
        SCOPED_TRACE(alignment);
        auto job = pageLanguageJob(1);
        job->userParams().record().layout.security.isTrustMark = 1;
        job->userParams().record().layout.security.trustMarkAlignment = static_cast<int8_t>(alignment);
        short a = 0, b = 0, c = 0, d = 0;
        job->getMargin(&a, &b, &c, &d);
        const int margin = a + c;
        std::vector<int> drawn;
        filter::pagelang::testing::MemoryWriter* writer = nullptr;
        testing::internal::CaptureStderr();
        TrustProbe out(
            "-", nullptr, nullptr, *job, std::make_unique<MarkerDocument>(1, &drawn), memoryWriter(&writer),
            [] { return false; },
            [&tile](filter::job::GlobalVPParams&) {
                auto s = std::make_unique<security_standin::RecordingSecurity>();
                s->trustPatternRecord = security_standin::patternRecord(3, 2, 8, std::vector<uint8_t>(tile, tile + 6));
                return std::unique_ptr<filter::security::MarkDrawer>(std::move(s));
            });
        ASSERT_TRUE(out.isOK());
        out.doPrint();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("ERROR:"), std::string::npos) << err;
        ASSERT_FALSE(out.rows.empty());
        size_t black = 0;
        size_t other = 0;
        for (size_t y = 0; y < out.rows.size(); ++y) {
            for (size_t x = 0; x < out.rows[y].size(); ++x) {
                const int want = tile[(y % 2) * 3 + (x + static_cast<size_t>(margin)) % 3];
                const int got = out.rows[y][x];
                if (got == want) {
                    continue;
                }
                got == 0 ? ++black : ++other;
            }
        }
        EXPECT_EQ(other, 0u);
        // The marker is an inch square at 300 dpi, cut by the sheet.
        if (alignment == 0) {
            EXPECT_GT(black, 10000u);
        } else {
            EXPECT_EQ(black, 0u);
        }
    }
}

}  // namespace
