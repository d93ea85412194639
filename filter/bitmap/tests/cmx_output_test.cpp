// The bitmap path's driver over made-up models: job lines, sheets and their
// page accounting, N-up, cancel, a dead printer and refused layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "hb_fixture.h"
#include "platform/gfx/context.h"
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

}  // namespace
