// Sets 03 and 04: record order without framing, media and source codes,
// offsets, the minimum-height page with its appended empty bands, colour
// control, and jobs whose n-th write fails.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../src/set03_values.h"
#include "cmm_standin/stage_cmm_standin.h"
#include "hb_fixture.h"
#include "test_support/temp_root.h"

namespace hostbase_test {
namespace {

using namespace filter::hostbase;
using test_support::HBStreamKind;
using test_support::parseHostBasedRecords;

// The returned edit outlives the arguments, so it captures colour and more by value. A caller can
// leave more out, which makes it empty, and it is tested before the call.
ModelEdit set03(bool colour, const ModelEdit& more = nullptr)
{
    return [colour, more](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mKLXPAGES03Support = 1;
        env.mColorPrinter = colour ? 1 : 0;
        // The extra edit runs last, so it can add to or override the settings made above.
        if (more) {
            more(env, next);
        }
    };
}
// Works like set03, but the switch sits in the second environment structure and the model is a
// colour one unless more changes it.
ModelEdit set04(const ModelEdit& more = nullptr)
{
    return [more](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        next.mS04Printer = 1;
        env.mColorPrinter = 1;
        if (more) {
            more(env, next);
        }
    };
}
// Paper-type transformation with a minimum height of 60000/7200 inch.
const ModelEdit kMinimumHeight = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mPaperSizeWhichNeedCompensateBand = 1;
    env.mCustomPaperRecord.MinimumHeight = 60000;
};

// Each test builds its job with remodel, runs a writer that appends to sink_, and checks the bytes
// through written.
class Set03Test : public ::testing::Test {
protected:
    // The fake models are set outside the fixture object, so they are cleared here for the next
    // test, even when an ASSERT ended this one early.
    void TearDown() override { filter::job::test::setFakeModels({}); }
    // Replaces the job, which frees the old one along with every setting made on it. Set
    // parameters after this call, and do not use a writer built on the earlier job afterwards.
    void remodel(const ModelEdit& edit, const std::string& options = "")
    {
        job_ = makeJob(edit, options);
        job_->printParams().setDeviceID(1);
    }
    // Parses everything in sink_ from its start, so a test that runs several writers must empty
    // the sink between them.
    test_support::HBParse written() { return parseHostBasedRecords(sink_.bytes, HBStreamKind::Unframed); }

    std::unique_ptr<filter::job::GlobalVPParams> job_;
    Sink sink_;
};

TEST_F(Set03Test, JobsRunInTheirOrderWithoutFrames)
{
    test_support::TempRoot root;
    // The library has to be staged before GetCMMProc is called in the second block; root is
    // declared at test scope so that it lasts that long.
    cmm_standin::stageCMMStandin(root, "cmm_standin", "CMMRV", "2.10");
    std::vector<char> plane(16, '\x07');
    {
        remodel(set04());
        SinkWriter<HBS04Command> writer(*job_, sink_);
        ASSERT_EQ(writer.doPrintHBpre(), 0);
        ASSERT_EQ(writer.hostBaseSendBand(plane.data(), 1, 0), 0);
        ASSERT_EQ(writer.doPrintHBpost(0, 1), 0);
        const auto parse = written();
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{'@', 'B', 'K', 'H', 'L', 'G', 'C', 'A'}));
        EXPECT_EQ(parse.records[1].declared, 16u);
        EXPECT_EQ(parse.records[2].declared, 24u);
        EXPECT_EQ(parse.records[3].declared, 36u);
    }
    {
        // The first writer went out of scope with its block, before this call destroys the job it
        // was built on.
        remodel(set03(true));
        sink_ = {};
        SinkWriter<HBS03Command> writer(*job_, sink_);
        ASSERT_EQ(writer.GetCMMProc(kModel), 0);
        // The control slot must hold a non-null pointer only while doPrintHBpre runs. It is set
        // back to null before doPrintHBpost, so the job does not keep the address of this local.
        int handle = 0;
        *job_->getDCMParamCMControlPtrPtr(3) = &handle;
        ASSERT_EQ(writer.doPrintHBpre(), 0);
        *job_->getDCMParamCMControlPtrPtr(3) = nullptr;
        ASSERT_EQ(writer.doPrintHBpost(0, 1), 0);
        const auto parse = written();
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{'@', 'B', 'M', 'F', 'G', 'C', 'A'}));
        writer.ReleaseCMMProc();
    }
}

TEST_F(Set03Test, MediaCodesFollowThePaperTypeMode)
{
    // In mode 2 the first code is 0xFF and the second carries the media, but only with the flag
    // set: paper type 9 gives 8 with it and 0 without.
    EXPECT_EQ(mediaA(2, 9), 0xFF);
    EXPECT_EQ(mediaA(2, 41), 0xFF);
    EXPECT_EQ(mediaB(2, 41, true), 18);
    EXPECT_EQ(mediaB(2, 9, true), 8);
    EXPECT_EQ(mediaB(2, 33, true), 20);
    EXPECT_EQ(mediaB(2, 9, false), 0);
    EXPECT_EQ(mediaB(2, 33, false), 0);
    // Driver papers 36 to 39 make the paper type 15.
    EXPECT_EQ(mediaA(0, 15), 2);
    EXPECT_EQ(mediaB(0, 15, false), 0);
    EXPECT_EQ(mediaA(1, 37), 0xFF);
    EXPECT_EQ(mediaB(1, 34, false), 1);
}

TEST_F(Set03Test, PaperSourcesOfTheTwoSets)
{
    // Feeder 7 is the one row where the sets differ, 0x00 against 0x05. The last two rows show
    // that exceptional mode 0x10 changes feeder 6 for paper 38 but not for paper 37.
    const struct {
        int16_t feeder;
        uint16_t exceptional;
        int16_t paper;
        uint8_t set03, set04;
    } cases[] = {
        {1, 0, 14, 0xFF, 0xFF},  {6, 0, 14, 0x04, 0x04},    {7, 0, 14, 0x00, 0x05},
        {17, 0, 14, 0x0A, 0x0A}, {6, 0x10, 38, 0x00, 0x00}, {6, 0x10, 37, 0x04, 0x04},
    };
    for (const auto& c : cases) {
        // Feeder and paper are packed into one number that is distinct for each row, for example
        // 6038 for feeder 6 with paper 38.
        SCOPED_TRACE(c.feeder * 1000 + c.paper);
        remodel(set03(false, [&](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mExceptionalOperationMode = c.exceptional;
        }));
        // The feeder belongs to the job's own record, so it is set after remodel has made the new
        // job.
        job_->userParams().record().printCommon.feeder = c.feeder;
        EXPECT_EQ(source03(*job_, c.paper, false), c.set03);
        EXPECT_EQ(source03(*job_, c.paper, true), c.set04);
    }
}

TEST_F(Set03Test, OffsetsCarryNoExtraMillimetreInPrintModeFour)
{
    // Both modes must give the same 336 for a top offset of 100, so an addition made in just one
    // of them fails that pass.
    for (const int16_t printMode : {2, 4}) {
        SCOPED_TRACE(printMode);
        remodel(set03(false));
        job_->userParams().record().printSetting.topOffset = 100;
        job_->printParams().setCurrentPrintMode(printMode);
        sink_ = {};
        SinkWriter<HBS03Command> writer(*job_, sink_);
        ASSERT_EQ(writer.doHostStartPage(), 0);
        const auto parse = written();
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(parse.records[0].signed16(6), 336);
    }
}

TEST_F(Set03Test, Set04LimitsTheCustomWidthAcrossTheFeedInDots)
{
    // 1200 x 842 pt at 600 dpi: 10000 dots across, 7016 along.
    const struct {
        const char* name;
        const char* media;
        int32_t most, least;  // 1/7200 inch
        // A limit in 1/7200 inch becomes dots at 600 dpi by dividing by 12 and dropping the
        // fraction: 100000 gives 8333 and 130000 gives 10833. A limit of 0 does not apply, and the
        // length along the feed stays 7016 throughout.
        uint32_t across, along;
    } cases[] = {
        {"over the maximum", "media=Custom.1200x842", 100000, 0, 8333, 7016},
        {"no limits", "media=Custom.1200x842", 0, 0, 10000, 7016},
        {"under the minimum", "media=Custom.1200x842", 0, 130000, 10833, 7016},
        {"inside both", "media=Custom.1200x842", 200000, 7200, 10000, 7016},
        {"standard paper", "media=A4", 100000, 130000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remodel(set04([&](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                    env.mCustomPaperRecord.MaximumWidth = c.most;
                    env.mCustomPaperRecord.MinimumWidth = c.least;
                    addA4Paper(env);
                }),
                c.media);
        sink_ = {};
        SinkWriter<HBS04Command> writer(*job_, sink_);
        ASSERT_EQ(writer.doHostStartPage2(), 0);
        const auto parse = written();
        ASSERT_TRUE(parse.ok) << parse.error;
        ASSERT_EQ(parse.records.size(), 1u);
        EXPECT_EQ(parse.records[0].function(), 'H');
        // A zero width marks the standard-paper row, which sends a paper code and no dimensions;
        // custom paper sends 0xFF and its size in dots.
        EXPECT_EQ(parse.records[0].at(2), c.across == 0 ? 14 : 0xFF);
        EXPECT_EQ(parse.records[0].be16(32), c.across);
        EXPECT_EQ(parse.records[0].be16(34), c.along);
    }
}

TEST_F(Set03Test, ShortPagesAreLengthenedWithEmptyBands)
{
    const struct {
        const char* name;
        bool colour;
        int32_t effective;
        int32_t lines;
        int16_t appended;
        // Records, not bands: 13 appended bands take 65 records on a colour page, five for each
        // band, and 13 on a mono page.
        int32_t records;
    } cases[] = {
        {"colour page", true, 4000, 5056, 13, 65},
        {"mono page", false, 4000, 5056, 13, 13},
        {"long enough", true, 4800, 4800, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remodel(set03(true, kMinimumHeight));
        // The model is a colour one in every row; this setting alone makes the page mono.
        job_->printParams().setCurPageColor(c.colour);
        job_->setHBSPeffectiveLineOfPage(static_cast<short>(c.effective));
        job_->setHBSPallBandNum(63);
        // Band numbers start at 0, so 62 is the last of the 63 bands and the appended ones run
        // from 63 to 75.
        job_->setHBSBbandNum(62);
        sink_ = {};
        SinkWriter<HBS03Command> writer(*job_, sink_);
        ASSERT_EQ(writer.doHostStartPage(), 0);
        // The count is already fixed when the page starts, because the page record announces the
        // lengthened page before any empty band is sent.
        EXPECT_EQ(writer.dummyBandCount(), c.appended);
        ASSERT_EQ(writer.doHostEndPage(), 0);
        const auto parse = written();
        ASSERT_TRUE(parse.ok) << parse.error;
        // The two extra records are the page start and the page end, so the colour row expects 67.
        ASSERT_EQ(parse.records.size(), static_cast<size_t>(c.records + 2));
        const auto& page = parse.records[0];
        EXPECT_EQ(page.be16(14), static_cast<uint32_t>(c.lines));
        // A colour page takes its band count from the job, while a mono page derives it from the
        // lines, rounded up to whole bands of 64: (4000 + 63) / 64 is 63. The header field adds
        // the appended records to this, giving 128 for colour and 76 for mono.
        const int32_t bands = c.colour ? 63 : (c.effective + 63) / 64;
        EXPECT_EQ(page.be16(18), static_cast<uint32_t>(bands + c.records));
        if (c.records > 0) {
            // The first appended band follows the page's last band.
            EXPECT_EQ(parse.records[1].be16(4), 63u);
            EXPECT_EQ(parse.records[1].at(3), c.colour ? 0 : 4);
            EXPECT_EQ(parse.records[c.records].be16(4), static_cast<uint32_t>(63 + c.appended - 1));
        }
        EXPECT_EQ(parse.records.back().function(), 'G');
    }
}

// An empty band whose write fails is not looked at: the page still ends.
class FailingEmptyBands : public SinkWriter<HBS03Command> {
public:
    using SinkWriter<HBS03Command>::SinkWriter;
    // Counts the call and reports a failure without writing, so no empty-band record reaches the
    // sink.
    int hostBaseSendDummyBand() override
    {
        ++calls;
        return filter::hostbase::kHBWriteFailed;
    }
    int calls = 0;
};

TEST_F(Set03Test, AppendedEmptyBandsAreSentWhateverTheirWritesReturn)
{
    remodel(set03(false, kMinimumHeight));
    job_->setHBSPeffectiveLineOfPage(4000);
    FailingEmptyBands writer(*job_, sink_);
    ASSERT_EQ(writer.doHostStartPage(), 0);
    EXPECT_EQ(writer.doHostEndPage(), 0);
    // Same 13 bands as the mono row of the previous test: the first failure does not cut the loop
    // short.
    EXPECT_EQ(writer.calls, 13);
    EXPECT_EQ(test_support::functionsOf(written()), (std::vector<uint8_t>{'F', 'G'}));
}

TEST_F(Set03Test, ColourControlCarriesScreensAndGamma)
{
    // The second argument changes just the last four values here, from 4 to 2; the first four are
    // the same in both calls.
    EXPECT_EQ(screenValues(5, 3), (std::array<uint8_t, 8>{4, 3, 3, 4, 4, 4, 4, 4}));
    EXPECT_EQ(screenValues(2, 5), (std::array<uint8_t, 8>{4, 3, 3, 4, 2, 2, 2, 2}));
    EXPECT_EQ(gammaByte(1), 220);
    EXPECT_EQ(gammaByte(2), 180);
    EXPECT_EQ(gammaByte(3), 150);

    remodel(set04());
    // This must be a reference, since the writer reads the settings from the job's own record.
    auto& u = job_->userParams().record();
    u.printSetting.halftone = 5;
    u.colorCorrection.method = 3;
    u.colorCorrection.gammaRevision = 1;
    SinkWriter<HBS04Command> writer(*job_, sink_);
    ASSERT_EQ(writer.hostBaseSetColorControl(), 0);
    const auto parse = written();
    ASSERT_TRUE(parse.ok) << parse.error;
    const auto& r = parse.records[0];
    EXPECT_EQ(r.body.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(r.body.begin() + 4, r.body.begin() + 8), (std::vector<uint8_t>{4, 3, 3, 4}));
    // The second group of four starts at byte 9, leaving byte 8 between the groups unchecked.
    EXPECT_EQ(std::vector<uint8_t>(r.body.begin() + 9, r.body.begin() + 13), (std::vector<uint8_t>{4, 4, 4, 4}));
    EXPECT_EQ(r.at(22), 220);
}

TEST_F(Set03Test, StopsAtTheFailedWrite)
{
    // Each command class gets a job built for its own set, so the failing writes are tried on both
    // record sequences.
    remodel(set03(false));
    checkFailedWrites<HBS03Command>(*job_, HBStreamKind::Unframed);
    remodel(set04());
    checkFailedWrites<HBS04Command>(*job_, HBStreamKind::Unframed);
}

}  // namespace
}  // namespace hostbase_test
