// The bitmap-to-library path's driver over a made-up page-language model
// and a recording facade: the library calls of a job, one library page per
// sheet side, the job end, and the jobs it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/bitmap/cmx_drv_output.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "line_vora.h"
#include "platform/gfx/context.h"
#include "security_standin/recording_security.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace {

using filter::bitmap::CMXtoDrvPageOutput;
using filter::bitmap::testing_support::LineVora;

constexpr int16_t kDrvModel = 4903;

class SquareDocument : public filter::bitmap::CmxDocument {
public:
    explicit SquareDocument(int pages) : pages_(pages) {}
    int pageCount() override { return pages_; }
    int pageRotate(int) override { return 0; }
    platform::gfx::Rect mediaBox(int) override { return platform::gfx::Rect::make(0, 0, 612, 792); }
    int draw(platform::gfx::Context& ctx, int, const std::function<bool()>&) override
    {
        ctx.setFillColor({0, 0, 0, 1});
        ctx.fillRect(platform::gfx::Rect::make(0, 0, 72, 72));
        return 0;
    }

private:
    int pages_;
};

using ModelEdit = std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>;

std::unique_ptr<filter::job::GlobalVPParams> drvJob(int pages, int nUp = 1, const ModelEdit& edit = nullptr,
                                                    const std::string& options = "", const std::string& copies = "1")
{
    const auto model = [edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 1;
        env.mResolutionDefault = 1;
        env.mPaperRecord.ihDPI = 300;
        env.mPaperRecord.ivDPI = 300;
        env.mPaperRecord.paperSizeCount = 1;
        _PaperArea& a = env.mPaperRecord.paperArea[0];
        a.paperCode = 8;
        a.rPage = {0, 0, 700, 500};
        a.rPaper = {0, 0, 740, 540};
        if (edit) {
            edit(env, next);
        }
    };
    filter::job::test::setFakeModels({{.id = kDrvModel, .edit = model}});
    filter::job::testing::OfflineJob offline;
    offline.options = "KlxpageResolution=1" + (options.empty() ? "" : " " + options);
    offline.copies = copies;
    auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kDrvModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(4);
    job->setTotalPages(pages);
    job->userParams().record().layout.layoutPage = static_cast<int16_t>(nUp);
    job->userParams().record().printCommon.drawingMode = 1;
    return job;
}

struct JobRun {
    std::vector<std::string> calls;
    std::vector<std::string> klx;
    std::string err;
    bool ok = false;
    bool failed = false;
    int jobs = 0;
    std::vector<int> setupModes;  // the print mode at the page set-up
    std::vector<int> rotateArgs;  // what the writer's getRotate received
};

// Prints a job through the driver with the recording facade (ready when
// loaded is true) and the memory writer.
JobRun print(filter::job::GlobalVPParams& job, int pages, bool loaded = true,
             filter::bitmap::CmxSecurityMaker makeSecurity = nullptr,
             const std::function<void(LineVora&)>& setUp = nullptr, std::function<bool()> gate = nullptr)
{
    JobRun run;
    test_support::TempRoot root;
    if (loaded) {
        vora_standin::stageStandin(root, "vora_standin", "TessaPC2m.framework", "2.0");
    } else {
        // No library at all, not even the one the staged tree carries.
        std::filesystem::remove_all(
            root.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/TessaPC2m.framework"));
    }
    LineVora::lastLines().clear();
    LineVora* facade = nullptr;
    std::vector<std::string> calls;
    std::string bytes;
    const auto makeFacade = [&](uint8_t, uint8_t, uint8_t, const filter::renderdev::VoraInfoParam&) {
        auto f = LineVora::make(true, 0, false);
        facade = f.get();
        if (setUp) {
            setUp(*f);
        }
        return std::unique_ptr<filter::renderdev::VORA>(std::move(f));
    };
    const auto makeWriter = [&bytes, &run](filter::job::GlobalVPParams& params, void*) {
        class Kept : public filter::pagelang::testing::MemoryWriter {
        public:
            Kept(filter::job::GlobalVPParams* p, std::string* out, JobRun* run) : MemoryWriter(p), out_(out), run_(run)
            {}
            ~Kept() override
            {
                flushBuffer();
                *out_ = bytes();
            }
            void preparePrintSub(int colour, short reset, unsigned char* pattern, long kind,
                                 const CGRect& page) override
            {
                run_->setupModes.push_back(jobParams()->getCurrentPrintMode());
                MemoryWriter::preparePrintSub(colour, reset, pattern, kind, page);
            }
            int getRotate(int flag) override
            {
                run_->rotateArgs.push_back(flag);
                return MemoryWriter::getRotate(flag);
            }

        private:
            std::string* out_;
            JobRun* run_;
        };
        return std::unique_ptr<PageCommand>(std::make_unique<Kept>(&params, &bytes, &run));
    };
    testing::internal::CaptureStderr();
    {
        CMXtoDrvPageOutput out(
            "-", nullptr, nullptr, job, std::make_unique<SquareDocument>(pages), makeWriter, [] { return false; },
            makeFacade, makeSecurity);
        run.ok = out.isOK();
        out.setAllocationGate(std::move(gate));
        if (run.ok) {
            out.doPrint();
        }
        run.failed = out.failed();
        run.jobs = out.jobsOpened();
        // The facade lives for the sheets only: its lines were taken as it went.
    }
    run.err = testing::internal::GetCapturedStderr();
    run.calls = LineVora::lastLines();
    const auto decoded = test_support::decodeKLXPage(bytes);
    run.klx = decoded.lines;
    return run;
}

size_t count(const std::vector<std::string>& v, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(CmxDrvOutput, EachSheetIsOneLibraryPageWithItsImage)
{
    auto job = drvJob(2);
    job->userParams().record().halftoneParam.HTBrightnessAdjust = 1;
    const JobRun run = print(*job, 2);
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_FALSE(run.failed) << run.err;
    EXPECT_EQ(count(run.calls, "NewPage"), 2u);
    EXPECT_EQ(count(run.calls, "PutImage"), 2u);
    EXPECT_EQ(count(run.calls, "ClosePage"), 2u);
    EXPECT_EQ(count(run.calls, "End"), 1u);
    // The page order within one side.
    const std::vector<std::string> side(run.calls.begin() + 1, run.calls.begin() + 8);
    EXPECT_EQ(side[0], "NewPage(0)");
    EXPECT_EQ(side[1].rfind("ColorCorrection(", 0), 0u);
    EXPECT_EQ(side[2], "SetMatrix");
    EXPECT_EQ(side[3], "NewPath");
    // The clip is the sheet as the image covers it, width first.
    const auto put = std::find_if(run.calls.begin(), run.calls.end(),
                                  [](const std::string& l) { return l.rfind("PutImage(", 0) == 0; });
    ASSERT_NE(put, run.calls.end());
    const std::string image = put->substr(9, put->find('/') - 9);
    const std::string w = image.substr(0, image.find('x'));
    const std::string h = image.substr(image.find('x') + 1);
    EXPECT_EQ(side[4], "MoveTo(0,0)");
    EXPECT_EQ(side[5], "RectPath(0,0," + w + "," + h + ")");
    EXPECT_NE(run.err.find("PAGE: 1 1\n"), std::string::npos);
    EXPECT_NE(run.err.find("PAGE: 2 1\n"), std::string::npos);
    EXPECT_EQ(count(run.klx, "FF"), 2u);
}

TEST(CmxDrvOutput, FourUpOpensOneLibraryPageASide)
{
    auto job = drvJob(4, 4);
    const JobRun run = print(*job, 4);
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(count(run.calls, "NewPage"), 1u);
    EXPECT_EQ(count(run.calls, "PutImage"), 1u);
    EXPECT_EQ(run.err.find("PAGE: 2"), std::string::npos);
}

TEST(CmxDrvOutput, TheJobEndsWithRhEAndTwoResets)
{
    auto job = drvJob(1);
    const JobRun run = print(*job, 1);
    // The page set-up has its own "rhE": the job end's is the last one.
    const auto last = std::find(run.klx.rbegin(), run.klx.rend(), "rhE");
    ASSERT_NE(last, run.klx.rend());
    const auto rhe = last.base() - 1;
    ASSERT_GE(run.klx.end() - rhe, 7);
    // The reset line (escape, then its text) twice, then the job end.
    EXPECT_EQ(rhe[1], "<ESC>");
    EXPECT_EQ(rhe[3], "<ESC>");
    EXPECT_EQ(rhe[2], rhe[4]);
    EXPECT_EQ(rhe[6], "@ZRK EJ");
    EXPECT_EQ(count(run.klx, "@ZRK EJ"), 1u);
    // The page set-up runs as in print mode 2; the job stays in mode 4.
    EXPECT_EQ(run.setupModes, std::vector<int>{2});
    EXPECT_EQ(job->getCurrentPrintMode(), 4);
    EXPECT_EQ(run.rotateArgs, std::vector<int>{0});
}

// A host-based set 04 model that alternates the feed edge copy by copy.
const ModelEdit kAlternatingFeed = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    env.mDriverPageSupportLevel = 0x20FF;
    env.mCollateSize = 1 << 20;
    next.mS04Printer = 1;
    next.mShortEdgeFeedSupport = 1;
    next.mCollateSeparateMode = 1;
    next.mOutputPaperDirectionSizeList[0] = 8;
    next.mOutputPaperDirectionSizeList[1] = 8;
    next.mOutputPaperDirectionSizeListCount = 2;
};

TEST(CmxDrvOutput, EachCopyOfAnAlternatingFeedJobHasItsOwnLibraryJob)
{
    for (int copies : {2, 3}) {
        SCOPED_TRACE(copies);
        auto job = drvJob(2, 1, kAlternatingFeed, "KlxpageOutputDirection=3 Collate=true", std::to_string(copies));
        ASSERT_EQ(job->getPDEseparateMode(), 3);
        ASSERT_EQ(job->getEndUnitCount(), copies);
        const JobRun run = print(*job, 2);
        ASSERT_TRUE(run.ok) << run.err;
        EXPECT_FALSE(run.failed) << run.err;
        // One library job per copy, each ended after its copy's two sides.
        EXPECT_EQ(run.jobs, copies);
        std::vector<int> sidesPerJob{0};
        for (const std::string& line : run.calls) {
            if (line.rfind("ClosePage", 0) == 0) {
                ++sidesPerJob.back();
            } else if (line == "End") {
                sidesPerJob.push_back(0);
            }
        }
        EXPECT_EQ(sidesPerJob.back(), 0) << "pages after the last job end";
        sidesPerJob.pop_back();
        EXPECT_EQ(sidesPerJob, std::vector<int>(static_cast<size_t>(copies), 2));
        EXPECT_EQ(count(run.calls, "NewPage"), static_cast<size_t>(2 * copies));
        EXPECT_EQ(count(run.calls, "PutImage"), static_cast<size_t>(2 * copies));
        EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    }
}

TEST(CmxDrvOutput, AManualDuplexJobTurnsTheFrontsUntilTheReversePass)
{
    auto job = drvJob(4, 1, [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mManualDuplexMode = 1; });
    job->userParams().record().printCommon.bothside = 1;
    const JobRun run = print(*job, 4);
    ASSERT_TRUE(run.ok) << run.err;
    ASSERT_FALSE(run.rotateArgs.empty());
    // 1 for the front pass; once the writer reports the reverse pass, 0
    // for good.
    EXPECT_EQ(run.rotateArgs.front(), 1);
    EXPECT_EQ(run.rotateArgs.back(), 0);
    EXPECT_TRUE(std::is_sorted(run.rotateArgs.rbegin(), run.rotateArgs.rend()));
}

TEST(CmxDrvOutput, ALibraryThatIsNotReadyEndsTheJobWithOneError)
{
    auto job = drvJob(2);
    const JobRun run = print(*job, 2, false);
    EXPECT_TRUE(run.failed);
    // The binding names the steps that failed; the path ends the job once.
    const size_t line = run.err.find("ERROR: The rendering library");
    ASSERT_NE(line, std::string::npos) << run.err;
    EXPECT_EQ(line, run.err.rfind("ERROR: The rendering library"));
    EXPECT_EQ(run.err.find("PAGE:"), std::string::npos);
}

// The library running out of memory where it allocates: for the job, a
// page, the sheet's image and the page's bands. The job ends at once with
// one "ERROR:" line, no side is counted printed, no page is left open and
// the library job is ended (LSan sees the rest).
TEST(CmxDrvOutput, TheLibraryOutOfMemoryEndsTheJobWithOneError)
{
    struct Row {
        const char* name;
        std::function<void(LineVora&)> setUp;
        bool jobOpened;
    };
    const Row rows[] = {
        {"job", [](LineVora& f) { f.handle = 0; }, false},
        {"page", [](LineVora& f) { f.failing = "NewPage"; }, true},
        {"image", [](LineVora& f) { f.putResult = vora::kVoraNoMemory; }, true},
        {"bands", [](LineVora& f) { f.failing = "ClosePage"; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto job = drvJob(2);
        const JobRun run = print(*job, 2, true, nullptr, row.setUp);
        ASSERT_TRUE(run.ok) << run.err;
        EXPECT_TRUE(run.failed);
        ASSERT_NE(run.err.find("ERROR: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("ERROR: "), run.err.rfind("ERROR: ")) << run.err;
        EXPECT_EQ(run.err.find("PAGE: "), std::string::npos) << run.err;
        EXPECT_LE(count(run.calls, "NewPage"), 1u);
        EXPECT_EQ(count(run.calls, "NewPage"), count(run.calls, "ClosePage") + count(run.calls, "DisposePage"));
        EXPECT_EQ(count(run.calls, "End"), row.jobOpened ? 1u : 0u);
    }
}

// A host-based set 04 model with the trust mark as a band layer.
const ModelEdit kTrustS04 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    env.mDriverPageSupportLevel = 0x20FF;
    env.mTrustMarkSupportMode = 0x201;
    next.mS04Printer = 1;
};

// A drawer whose trust pattern is 16 x 2 dots behind a two-entry palette.
filter::bitmap::CmxSecurityMaker trustDrawer()
{
    return [](filter::job::GlobalVPParams&) {
        auto s = std::make_unique<security_standin::RecordingSecurity>();
        const TintBlockDataImage header{4, 16, 2, 1, 32, 40, {0, 0}};
        s->trustPatternRecord.assign(44, 0x5A);
        std::memcpy(s->trustPatternRecord.data(), &header, sizeof header);
        return std::unique_ptr<filter::security::MarkDrawer>(std::move(s));
    };
}

// Our own memory running out at each block the job allocates, one at a
// time: the sheet, the trust pattern's copy, the sheet's image, and a
// host-based page's data-out and plane buffers. A side that cannot be made,
// or a trust mark whose pattern cannot be copied, ends the job with one
// "ERROR:" line; no side is counted printed, no library page is left open
// and the library job ends (LSan sees the rest).
TEST(CmxDrvOutput, EachOfOurAllocationsThatFailsEndsTheJobCleanly)
{
    struct Row {
        const char* name;
        int ask;  // which ask of the gate is refused
        size_t libraryJobs;
        size_t layers;  // trust layers laid
        const char* line;
    };
    const Row rows[] = {
        {"sheet", 1, 0, 0, "ERROR: no memory for the sheet"},
        {"trust pattern", 2, 1, 0, "ERROR: Out of memory"},
        {"image", 3, 1, 1, "ERROR: Out of memory"},
        {"data-out buffer", 4, 1, 1, "ERROR: No memory for the bands of a page"},
        {"plane buffers", 5, 1, 1, "ERROR: No memory for the bands of a page"},
    };
    const auto prepare = [] {
        auto job = drvJob(2, 1, kTrustS04);
        job->userParams().record().layout.security.isTrustMark = 1;
        return job;
    };
    const auto hostPages = [](LineVora& f) { f.typeFlag = 0xFF; };
    {
        // Every ask of a job that prints: the table above covers them all.
        int asks = 0;
        auto job = prepare();
        const JobRun run = print(*job, 2, true, trustDrawer(), hostPages, [&asks] { return ++asks > 0; });
        ASSERT_TRUE(run.ok) << run.err;
        EXPECT_FALSE(run.failed) << run.err;
        EXPECT_EQ(count(run.calls, "SetBandLayer"), 1u);
        EXPECT_EQ(asks, 8);  // the sheet, the trust copy, then three a side
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto job = prepare();
        int asks = 0;
        const JobRun run = print(*job, 2, true, trustDrawer(), hostPages, [&asks, &row] { return ++asks != row.ask; });
        ASSERT_TRUE(run.ok) << run.err;
        EXPECT_TRUE(run.failed) << run.err;
        const size_t at = run.err.find(row.line);
        ASSERT_NE(at, std::string::npos) << run.err;
        const std::string kind = std::string(row.line).substr(0, std::string(row.line).find(' '));
        EXPECT_EQ(run.err.find(kind), at) << run.err;
        EXPECT_EQ(run.err.rfind(kind), at) << run.err;
        EXPECT_EQ(run.err.find("PAGE: "), std::string::npos) << run.err;
        EXPECT_LE(count(run.calls, "NewPage"), 1u);
        EXPECT_EQ(count(run.calls, "SetBandLayer"), row.layers);
        EXPECT_EQ(count(run.calls, "NewPage"), count(run.calls, "ClosePage") + count(run.calls, "DisposePage"));
        EXPECT_EQ(count(run.calls, "End"), row.libraryJobs);
    }
}

TEST(CmxDrvOutput, RefusedJobsSayWhyOnce)
{
    struct Row {
        const char* name;
        ModelEdit edit;
        std::function<void(filter::job::GlobalVPParams&)> option;
    };
    const Row rows[] = {
        {"host mono without set 04",
         [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
             env.mHostbasedPrinter = 1;
             env.mDriverPageSupportLevel = 0x20FF;
             env.mKLXPAGES03Support = 1;
         },
         nullptr},
        {"a stamp the pre-flight refuses",
         [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mTrustMarkSupportMode = 0x1; },
         [](filter::job::GlobalVPParams& g) {
             g.userParams().record().layout.stampMark = 1;
             g.userParams().record().layout.stampType = 5;
         }},
        {"a trust mark without a band layer",
         [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mTrustMarkSupportMode = 0x1; },
         [](filter::job::GlobalVPParams& g) { g.userParams().record().layout.security.isTrustMark = 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto job = drvJob(1, 1, row.edit);
        if (row.option) {
            row.option(*job);
        }
        const JobRun run = print(*job, 1);
        EXPECT_FALSE(run.ok);
        EXPECT_TRUE(run.failed);
        ASSERT_NE(run.err.find("ERROR: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("ERROR: "), run.err.rfind("ERROR: ")) << run.err;
        EXPECT_TRUE(run.calls.empty());
    }
}

TEST(CmxDrvOutput, MarksAreDrawnOnEachSheetThroughTheDrawer)
{
    auto job = drvJob(2, 1, [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mTrustMarkSupportMode = 0x1; });
    job->userParams().record().layout.printHeader = 1;
    std::vector<std::string> drawn;
    const auto makeSecurity = [&drawn](filter::job::GlobalVPParams&) {
        struct Kept : security_standin::RecordingSecurity {
            explicit Kept(std::vector<std::string>* out) : out_(out) {}
            ~Kept() override { *out_ = lines; }
            std::vector<std::string>* out_;
        };
        return std::unique_ptr<filter::security::MarkDrawer>(std::make_unique<Kept>(&drawn));
    };
    const JobRun run = print(*job, 2, true, makeSecurity);
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_EQ(count(drawn, "preflight"), 1u);
    EXPECT_EQ(count(drawn, "mode 4"), 2u);
    EXPECT_EQ(count(drawn, "header "), 2u);
    EXPECT_EQ(count(run.calls, "PutImage"), 2u);
}

}  // namespace
