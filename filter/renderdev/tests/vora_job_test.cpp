// The rendering-library job: the job records for each library generation and printer mode, job start and end with
// the stand-in library, the tint-block layer, and the mapping of library results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora_band_output.h"
#include "filter/renderdev/vora_job.h"
#include "model_job.h"
#include "recording_facade.h"
#include "standin_fixture.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;
using Lines = std::vector<std::string>;

constexpr uint64_t kJob = 0x7700000001ull;

// A job whose colour-matching set-up is recorded instead of run.
class RecordingJob : public VoraJob {
public:
    using VoraJob::VoraJob;
    // Ends the job while this class still exists. Once the base destructor runs, virtual calls no
    // longer reach closeColourMatching here, and the list it writes to is gone.
    ~RecordingJob() override { TerminateVora(); }
    std::vector<std::string> colourMatching;

protected:
    // Notes whether the XN bit was asked for and reports success, so that job start carries on
    // without real colour matching.
    int32_t openColourMatching(bool xnBit) override
    {
        colourMatching.push_back(xnBit ? "open XNbit" : "open");
        return 0;
    }
    void closeColourMatching() override { colourMatching.push_back("close"); }
};

TEST(VoraErrorTest, LibraryResultsMapToDeviceCodes)
{
    struct Row {
        uint16_t result;
        int code;
    };
    // 0xFF02 counts as success just like 0. Values outside the known range, such as 1, 0xFF00 and
    // 0xFFFF, fall back to -192.
    for (const Row& row :
         {Row{0, 0}, Row{0xFF01, -108}, Row{0xFF02, 0}, Row{0xFF03, -50}, Row{0xFF04, -50}, Row{0xFF05, -192},
          Row{0xFF06, -50}, Row{0xFF07, -50}, Row{0xFF08, -192}, Row{0xFFFF, -192}, Row{1, -192}, Row{0xFF00, -192}}) {
        SCOPED_TRACE(row.result);
        EXPECT_EQ(VoraError(row.result), row.code);
    }
}

class VoraJobTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The job goes first because its destructor still uses the facade and the parameters.
        job_.reset();
        filter::job::test::setFakeModels({});
    }
    void build(int32_t mode, bool unified, const ModelEdit& edit = nullptr)
    {
        // The old job refers to the old parameters, writer and facade, so it must be gone before
        // they are replaced. Tests may call build() several times, and each call starts with an
        // empty call record.
        job_.reset();
        params_ = makeModelJob(edit);
        writer_ = std::make_unique<filter::pagelang::testing::MemoryWriter>(params_.get());
        facade_ = RecordingVora::make(kJob, unified, mode);
        facade_->initResult = kJob;
        job_ = std::make_unique<RecordingJob>(*facade_, *params_, writer_.get(), 0);
    }
    // Gives the live record, so a change takes effect at the next set-up call. Valid only after
    // build(), and a reference from before a rebuild must not be kept.
    _VP4Param& user() { return params_->userParams().record(); }
    // The sheet at 600 dpi less the margin, as "width,height".
    std::string page() const
    {
        int w = 0, h = 0;
        params_->getTruePaperSize(&w, &h);
        return std::to_string(w - 200) + "," + std::to_string(h - 200);
    }

    test_support::TempRoot root_;
    std::unique_ptr<filter::job::GlobalVPParams> params_;
    std::unique_ptr<filter::pagelang::testing::MemoryWriter> writer_;
    std::unique_ptr<RecordingVora> facade_;
    // Declared last and so destroyed first, before the objects it refers to.
    std::unique_ptr<RecordingJob> job_;
};

const ModelEdit kHostBasedMono = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; };
// Differs from kHostBasedMono only in mAvoidMemorySupport, which is what makes the older and the
// unified record disagree on resolution.
const ModelEdit kSuperLowMono = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mHostbasedPrinter = 1;
    env.mAvoidMemorySupport = 1;
};
const ModelEdit kS04 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    env.mBrightnessConversionSupport = 1;
    env.mDriverPageSupportLevel = 0x20FF;
    next.mS04Printer = 1;
};

TEST_F(VoraJobTest, GammaTablesAndRulingFollowResolutionAndImageAdjustment)
{
    build(0, true);
    struct Row {
        int monoMode, pgi, halftone, r;
        bool hostBased;
        int table, lpi;
    };
    // In mode 3 the PGI value decides: value 2 gives table 8 and 106 lpi at 300 as well as at 1200
    // dpi, whatever the halftone value. In modes 1 and 2 the halftone value decides together with
    // the resolution: value 2 gives table 5 at 600 dpi but table 12 on a host-based job at 1200
    // dpi.
    const Row rows[] = {
        {3, 3, 0, 600, false, 10, 71},  {3, 1, 0, 300, false, kNoGammaTable, 141},
        {3, 2, 0, 300, false, 8, 106},  {3, 4, 0, 600, false, 9, 53},
        {3, 9, 0, 300, false, 0, 53},   {1, 9, 2, 600, false, 5, 106},
        {2, 0, 3, 300, false, 1, 71},   {1, 0, 1, 600, false, kNoGammaTable, 141},
        {1, 0, 2, 1200, true, 12, 121}, {1, 0, 3, 1200, true, 13, 151},
        {3, 2, 2, 1200, false, 8, 106},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.monoMode << "/" << row.pgi << "/" << row.halftone << "@" << row.r);
        user().printCommon.printModeMono = static_cast<int16_t>(row.monoMode);
        user().pgiParam.PGIImageAdjust = static_cast<int16_t>(row.pgi);
        user().halftoneParam.HTImageAdjust = static_cast<int16_t>(row.halftone);
        const VoraGammaChoice choice = voraGammaChoice(*params_, row.r, row.hostBased);
        EXPECT_EQ(choice.table, row.table);
        EXPECT_EQ(choice.lpi, row.lpi);
    }
}

TEST_F(VoraJobTest, AMonoPcodeJobCarriesItsPgiTypeAndNoGammaAt1200)
{
    build(0, true);
    user().printCommon.printModeMono = 3;
    // PGI value 3 selects table 10, which needs 11 * 256 = 2816 bytes of gamma data, and shows up
    // in the record as pgiType 1.
    user().pgiParam.PGIImageAdjust = 3;
    const vora::JobInfo info = job_->setupJobInfoUnified();
    EXPECT_EQ(info.pMode, 0);
    EXPECT_EQ(info.dpi, 600);
    EXPECT_EQ(info.pgiType, 1);
    EXPECT_EQ(info.lParam, 0u);
    EXPECT_EQ(info.BandBoundary, 4u);
    EXPECT_NE(info.dither, nullptr);
    EXPECT_EQ(info.ImgDataOut, &VoraImgDataOutMONOUnified);
    // Table 10 lies beyond a model without gamma data: no table rather than a pointer past the data.
    EXPECT_TRUE(params_->dependEnv().getGammaDataTable().size() < 11 * 256);
    EXPECT_EQ(info.cor, nullptr);
    user().printCommon.drawingMode = 3;
    EXPECT_EQ(job_->setupJobInfoUnified().cor, nullptr);
    EXPECT_EQ(job_->setupJobInfoMono().cor, nullptr);
    EXPECT_EQ(job_->setupJobInfoMono().lParam, 256u);
}

TEST_F(VoraJobTest, ASuperLowMonoModelUses600InTheOlderRecordAnd1200InTheUnifiedOne)
{
    build(1, true, kSuperLowMono);
    user().printCommon.drawingMode = 3;
    user().printCommon.printModeMono = 1;
    user().halftoneParam.HTImageAdjust = 2;
    // Both records are built from the same settings. The older one stays at 600 dpi and so gets
    // 106 lpi, while the unified one goes to 1200 dpi and the host-based 1200 dpi table.
    const vora::JobInfoHB older = job_->setupJobInfoHB();
    EXPECT_EQ(older.dpi, 600);
    EXPECT_EQ(older.lpi, 106);  // table 2 + 3
    EXPECT_EQ(older.lParam, 256u);
    const vora::JobInfo unified = job_->setupJobInfoUnified();
    EXPECT_EQ(unified.dpi, 1200);
    EXPECT_EQ(unified.lpi, 121);  // table 12
    EXPECT_EQ(unified.ImgDataOut, &VoraImgDataOutMONOHBUnified);
}

TEST_F(VoraJobTest, MemoryProtectLowersOnlyTheResolutionOfAHostBasedMonoJob)
{
    build(1, true, kHostBasedMono);
    user().printCommon.drawingMode = 2;
    user().printCommon.printModeMono = 1;
    user().halftoneParam.HTImageAdjust = 3;
    // With this set the record drops to 300 dpi and Fake_Band_Flag becomes 2. The lpi follows the
    // lowered resolution: halftone value 3 gives 71 at 300 dpi, not the 151 of 1200 dpi.
    user().printSetting.avoidMemory = 1;
    user().printSetting.tonerSave = 1;
    const vora::JobInfo info = job_->setupJobInfoUnified();
    EXPECT_EQ(info.dpi, 300);
    EXPECT_EQ(info.Fake_Band_Flag, 2u);
    EXPECT_EQ(info.lpi, 71);
    EXPECT_NE(info.capabilities & 0x10000, 0u);
    EXPECT_EQ(info.ulModeSwitch, 0u);
}

TEST_F(VoraJobTest, CapabilitiesOfAnS04ColourPageInDrawingMode2)
{
    build(3, true, kS04);
    params_->setcurPageColor(1);
    user().printCommon.drawingMode = 2;
    const uint32_t caps = job_->setupJobInfoUnified().capabilities;
    // 0x380000 is 0x200000 plus 0x180000. The upper bit needs both a colour page and drawing mode
    // 2; the checks below take away one condition at a time and keep 0x180000.
    EXPECT_EQ(caps & 0x380000u, 0x380000u);
    // Bit 0x80 is part of the model's level 0x20FF, so this shows that it is removed and not
    // merely absent.
    EXPECT_EQ(caps & 0x20080u, 0u);
    params_->setcurPageColor(0);
    const uint32_t mono = job_->capabilities();
    EXPECT_EQ(mono & 0x380000u, 0x180000u);
    user().printCommon.drawingMode = 3;
    params_->setcurPageColor(1);
    EXPECT_EQ(job_->capabilities() & 0x380000u, 0x180000u);
}

TEST_F(VoraJobTest, TheTintBlockKeepsOnlyItsBitsAndSetsItsFlag)
{
    build(2, true, [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mDriverPageSupportLevel = 0x70FF;
        env.mTrustMarkSupportMode = 0x200;
    });
    EXPECT_EQ(job_->capabilities(), 0x70FFu);
    user().layout.security.isTrustMark = 1;
    // The mask takes out 0x1000 and 0x80, giving 0x607F, and the flag then puts 0x1000 back. The
    // result is 0x707F, so against 0x70FF only 0x80 is lost.
    EXPECT_EQ(job_->capabilities(), (0x70FFu & 0xEF7F) | 0x1000);
}

TEST_F(VoraJobTest, InitAndEndReachTheLibraryForEachGeneration)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool unified;
        ModelEdit edit;
        Lines expected;
    };
    // PAGE is a placeholder, since the sheet size is known only once build() has made the
    // parameters. The older p-code records need a second call, AdditionalInfo, straight after
    // Init.
    const Case cases[] = {
        {"unified p-code", 0, true, nullptr, {"Init(JobInfo,PageInfo{PAGE,64})", "End"}},
        {"older mono p-code", 0, false, nullptr, {"Init(JobInfoMono)", "AdditionalInfo", "End"}},
        {"older host-based mono", 1, false, kHostBasedMono, {"Init(JobInfoHB)", "End"}},
        {"older colour p-code",
         2,
         false,
         [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mMirrorSupport = 1; },
         {"Init(JobInfoMono)", "AdditionalInfo", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.mode, c.unified, c.edit);
        user().printCommon.drawingMode = 2;
        ASSERT_EQ(job_->InitializeVora(), 0);
        EXPECT_NE(job_->stateCache(), nullptr);
        EXPECT_EQ(job_->jobHandle(), kJob);
        job_->TerminateVora();
        EXPECT_EQ(job_->stateCache(), nullptr);
        EXPECT_EQ(job_->jobHandle(), 0u);
        // A second end must do nothing: the expected calls hold a single End, so another one would
        // fail the comparison.
        job_->TerminateVora();
        Lines expected = c.expected;
        if (const size_t at = expected[0].find("PAGE"); at != std::string::npos) {
            expected[0].replace(at, 4, page());
        }
        EXPECT_EQ(facade_->take(), expected);
    }
    // build() makes a new facade for each case, so this is what the last one, older colour p-code,
    // handed over.
    const vora::VORAAddInfo& add = facade_->addInfo;
    EXPECT_EQ(add.AddInfoVer, 1u);
    EXPECT_EQ(add.pType, 0x8005u);
    EXPECT_EQ(add.BandBoundary, 4u);
    EXPECT_EQ(add.reserved[0], 0xFF);
    EXPECT_EQ(add.reserved[503], 0xFF);
}

TEST_F(VoraJobTest, NoJobHandleIsAnArgumentError)
{
    build(0, true);
    facade_->initResult = 0;
    // A zero handle from the library becomes 0xFF07, which VoraError turns into the -50 that
    // InitializeVora returns.
    EXPECT_EQ(job_->VoraInit(), 0xFF07);
    EXPECT_EQ(job_->InitializeVora(), -50);
    EXPECT_EQ(job_->stateCache(), nullptr);
    job_->TerminateVora();
    const std::string init = "Init(JobInfo,PageInfo{" + page() + ",64})";
    // Two Init calls, one from VoraInit and one from InitializeVora, and no End, because there was
    // never a job handle to end.
    EXPECT_EQ(facade_->take(), (Lines{init, init}));
}

TEST_F(VoraJobTest, S04MonoModelsOpenAndCloseColourMatching)
{
    build(3, false, [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mHostbasedPrinter = 1;
        next.mS04Printer = 1;
    });
    ASSERT_EQ(job_->InitializeVora(), 0);
    job_->TerminateVora();
    EXPECT_EQ(job_->colourMatching, (Lines{"open XNbit", "close"}));
    // The rebuild also makes a new RecordingJob, so the list starts empty and must stay empty for
    // a model that is not S04.
    build(1, false, kHostBasedMono);
    ASSERT_EQ(job_->InitializeVora(), 0);
    job_->TerminateVora();
    EXPECT_EQ(job_->colourMatching, Lines{});
}

// A trust-pattern record as the common library hands it out: header, two-entry palette, rows.
std::vector<uint8_t> trustRecord(uint32_t width, uint32_t height)
{
    // Rows are padded to whole bytes: 12 pixels at one bit take (12 + 7) / 8 = 2 bytes, so 3 rows
    // take 6.
    const uint32_t rows = (width + 7) / 8 * height;
    std::vector<uint8_t> record(32 + 8 + rows, 0x5A);
    // The palette starts at byte 32, after the header, and the rows at byte 40, after two
    // four-byte entries. A 12x3 pattern is 46 bytes in all.
    const TintBlockDataImage header{rows, width, height, 1, 32, 40, {0, 0}};
    std::memcpy(record.data(), &header, sizeof header);
    for (uint8_t i = 0; i < 8; ++i) {
        // Gives every palette byte a different value, so that a change of byte order shows up in
        // the result.
        record[32 + i] = static_cast<uint8_t>(0x10 + i);
    }
    return record;
}

TEST_F(VoraJobTest, ATrustPatternBecomesTheLibrarysLayer)
{
    const ModelEdit tint = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mTrustMarkSupportMode = 0x200; };
    build(2, true, tint);
    const std::vector<uint8_t> record = trustRecord(12, 3);
    // Must come before InitializeVora, which passes the pattern on right after Init. The record
    // has to stay alive until then, as only a pointer is given.
    job_->setTintBlock(reinterpret_cast<const TintBlockDataImage*>(record.data()));
    ASSERT_EQ(job_->InitializeVora(), 0);
    Lines calls = facade_->take();
    ASSERT_EQ(calls.size(), 2u);
    // Each palette entry arrives with its first and third bytes swapped and the fourth in place:
    // 10 11 12 13 becomes 12 11 10 13. The 2 after the size is the row length in bytes.
    EXPECT_EQ(calls[1], "SetBandLayer(12x3/2/1:5a5a5a 12111013 16151417;0;15)");
}

// The stand-in library: the calls of job start and end as it logs them, and a restart that leaks nothing.
TEST_F(StandinTest, JobStartAndEndAgainstTheStandin)
{
    auto facade = make(0, "vora_standin", "2.0");
    ASSERT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    filter::job::testing::OfflineJob offline;
    offline.ppd = filter::job::testing::samplePpd(167);
    auto params = filter::job::testing::makeOfflineJob(offline);
    int w = 0, h = 0;
    params->getTruePaperSize(&w, &h);
    ASSERT_GT(w, 400);
    ASSERT_GT(h, 400);
    filter::pagelang::testing::MemoryWriter writer(params.get());
    // Declared after the writer, parameters and facade, so it is destroyed before them. The same
    // object serves both rounds, which tests the restart.
    VoraJob job(*facade, *params, &writer, 0);
    for (int round = 0; round < 2; ++round) {
        clearLog(*facade);
        ASSERT_EQ(job.InitializeVora(), 0);
        // Read before the end of the job, because TerminateVora sets the handle back to 0.
        const uint64_t handle = job.jobHandle();
        ASSERT_NE(handle, 0u);
        job.TerminateVora();
        std::string log = callLog(*facade);
        EXPECT_EQ(log.substr(0, 9), "VORAInit(");
        // The rest of the log must be exactly one VORAEnd line with this round's handle, so a call
        // left over or made twice would fail here. Init is checked by its name only.
        EXPECT_EQ(log.substr(log.find('\n') + 1), "VORAEnd(" + std::to_string(handle) + ")\n");
    }
}

// The installed TessaHB4, no stand-in: a host-based colour job starts, opens and closes a page and ends on the
// library's own services, twice over, leaking nothing.
TEST(InstalledLibraryTest, AHostBasedColourJobRunsAPageOnTessaHB4AndRestartsCleanly)
{
    test_support::TempRoot root;
    const ModeFlags& m = kModes[3];
    const VoraInfoParam info{};
    // Captures what the constructor prints while it binds the library, so that a failed status
    // check can show the reason.
    testing::internal::CaptureStderr();
    VORA facade(m.colour, m.hostBased, m.s4, &info, VoraJobSettings{});
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(facade.status(), kVoraStatusBound) << err;
    filter::job::testing::OfflineJob offline;
    offline.ppd = filter::job::testing::samplePpd(167);
    auto params = filter::job::testing::makeOfflineJob(offline);
    filter::pagelang::testing::MemoryWriter writer(params.get());
    VoraJob job(facade, *params, &writer, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(job.InitializeVora(), 0);
        EXPECT_NE(job.jobHandle(), 0u);
        // A page can be opened only between job start and end, and it is closed again before the
        // job ends.
        EXPECT_EQ(job.VoraNewPage(), 0);
        EXPECT_EQ(job.VoraClosePage(), 0);
        job.TerminateVora();
        EXPECT_EQ(job.jobHandle(), 0u);
    }
}

}  // namespace
}  // namespace renderdev_test
