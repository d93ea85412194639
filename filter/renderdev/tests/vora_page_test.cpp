// Library pages: the page-open forms per model, the host-based page framing with its band-count table and empty
// bands, the p-code close, a cancelled close, and the page rotation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora_job.h"
#include "model_job.h"
#include "recording_facade.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;
using Lines = std::vector<std::string>;

// Runs a VoraJob through page open, close and disposal against doubles and checks what comes out.
// RecordingVora logs the library calls, while FramingWriter, PageJob and recordBand append to one
// shared event list, so the order of framing, bands and buffer handling can be compared as a
// whole. PageTest::build must run before a test touches the job, because it makes the parameters,
// writer, facade and job together and then discards what initialisation logged. The current band
// number in the job parameters links the hooks: recordBand and sendEmptyBand both advance it, and
// the empty bands follow from where it stands.
constexpr uint64_t kJob = 0x5500000002ull;

// What reaches the writer and the band hooks, in order.
Lines* gEvents = nullptr;
// Band hooks are plain functions that cannot capture the fixture, so build points this at the
// current job's parameters and TearDown clears it.
filter::job::GlobalVPParams* gParams = nullptr;

uint32_t recordBand(uint16_t kind, uint16_t band, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    gEvents->push_back("band " + std::to_string(band) + " kind " + std::to_string(kind));
    // Stores the next band expected, not the one just seen: after band 2 the counter is 3, which
    // is where the empty bands start.
    gParams->setHBcurrentBandNum(static_cast<short>(band + 1));
    return 0;
}

class FramingWriter : public filter::pagelang::testing::MemoryWriter {
public:
    using MemoryWriter::MemoryWriter;
    int doPrintHBpre() override
    {
        gEvents->push_back("pre");
        return pre;
    }
    int doPrintHBpost(long b, unsigned char end) override
    {
        gEvents->push_back("post " + std::to_string(b) + "," + std::to_string(end));
        // A value no other step returns, so a close that yields 11 shows that the post-framing
        // result is passed through.
        return 11;
    }
    void flushBuffer() override { gEvents->push_back("flush"); }
    int pre = 0;
};

class PageJob : public VoraJob {
public:
    using VoraJob::VoraJob;
    bool allocOk = true;

protected:
    // The request comes while InitializeVora runs, so build's clearing drops this event and no
    // expected list contains it.
    vora::VORAOutputProc hostBasedBandCallback(bool secondForm) override
    {
        gEvents->push_back(secondForm ? "callback HB2" : "callback HB");
        return recordBand;
    }
    bool allocBandBuffers(bool dataOut, const vora::VORAReturnPageInfo&) override
    {
        gEvents->push_back(dataOut ? "alloc with data-out" : "alloc");
        // Setting allocOk to false imitates running out of memory; the attempt is still logged.
        return allocOk;
    }
    void freeBandBuffers() override { gEvents->push_back("free"); }
    void sendEmptyBand() override
    {
        const int32_t band = params_.getHBcurrentBandNum();
        gEvents->push_back("empty " + std::to_string(band));
        // Moves on the counter it has just read, so successive calls name bands 3 and 4 instead of
        // repeating 3.
        params_.setHBcurrentBandNum(static_cast<short>(band + 1));
    }
};

class PageTest : public testing::Test {
protected:
    void SetUp() override { gEvents = &events_; }
    void TearDown() override
    {
        // The job goes first, while the list and parameters its hooks write through are still set.
        job_.reset();
        gEvents = nullptr;
        gParams = nullptr;
        filter::job::test::setFakeModels({});
    }
    // May be called repeatedly in one test, as the table-driven tests do for each row. The old job
    // is destroyed before the parameters, writer and facade it was built on are replaced.
    void build(int32_t mode, bool unified, const ModelEdit& edit)
    {
        job_.reset();
        params_ = makeModelJob(edit);
        gParams = params_.get();
        writer_ = std::make_unique<FramingWriter>(params_.get());
        facade_ = RecordingVora::make(kJob, unified, mode);
        facade_->initResult = kJob;
        job_ = std::make_unique<PageJob>(*facade_, *params_, writer_.get(), 0);
        ASSERT_EQ(job_->InitializeVora(), 0);
        facade_->take();
        // With the facade's log taken as well, later expectations hold only what the test itself
        // triggers.
        events_.clear();
    }
    _VP4Param& user() { return params_->userParams().record(); }

    test_support::TempRoot root_;
    Lines events_;
    std::unique_ptr<filter::job::GlobalVPParams> params_;
    std::unique_ptr<FramingWriter> writer_;
    std::unique_ptr<RecordingVora> facade_;
    // Declared last so that it is destroyed first, ahead of the objects it was given by reference
    // or pointer.
    std::unique_ptr<PageJob> job_;
};

const ModelEdit kHostBasedColour = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    env.mKLXPAGES03Support = 1;
};
const ModelEdit kS04 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    next.mS04Printer = 1;
};

TEST_F(PageTest, RotationFollowsTransportOrientationAndTurn)
{
    build(0, true, nullptr);
    struct Row {
        int sideways, landscape, turned, degrees;
    };
    // The rows add up modulo 360: 270 for sideways transport, 90 for landscape and 180 for the
    // turn. Sideways, landscape and turned gives 540, hence 180.
    for (const Row& row : {Row{1, 0, 0, 270}, Row{1, 0, 1, 90}, Row{1, 1, 0, 0}, Row{1, 1, 1, 180}, Row{0, 1, 0, 90},
                           Row{0, 1, 1, 270}, Row{0, 0, 0, 0}, Row{0, 0, 1, 180}}) {
        SCOPED_TRACE(testing::Message() << row.sideways << row.landscape << row.turned);
        params_->printParams().setSideTransport(row.sideways);
        params_->printParams().setIsLandScape(row.landscape != 0);
        user().pageSetup.rotate180 = static_cast<uint8_t>(row.turned);
        EXPECT_EQ(job_->VoraRotation(), row.degrees);
    }
}

TEST_F(PageTest, BandCountAndPageDataModeByModelKind)
{
    struct Row {
        const char* name;
        ModelEdit edit;
        int drawingMode;
        bool colour;
        int16_t nbit;
        int32_t allBands;
        uint8_t mode;
    };
    // For 10 bands the total is 10, 20 or 50, depending on model, colour and resolution. The high
    // digit of the mode follows the same choice; the low digit is 5 for an nbit of 5 and 0 for 8,
    // so S03 colour with 5 gives 0x35.
    const Row rows[] = {
        {"S03 colour, page protect", kHostBasedColour, 2, true, 5, 50, 0x35},
        {"S03 mono", kHostBasedColour, 2, false, 8, 10, 0x20},
        {"S04 1200 colour", kS04, 3, true, 8, 10, 0x50},
        {"S04 1200 mono", kS04, 3, false, 8, 20, 0x40},
        {"S04 600 colour", kS04, 2, true, 8, 50, 0x30},
        {"S04 600 mono", kS04, 2, false, 5, 20, 0x25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(3, true, row.edit);
        user().printCommon.drawingMode = static_cast<int16_t>(row.drawingMode);
        params_->setcurPageColor(row.colour ? 1 : 0);
        const VoraJob::HostBasedPageMode mode = job_->hostBasedPageMode(10, row.nbit);
        EXPECT_EQ(mode.allBands, row.allBands);
        EXPECT_EQ(mode.pageDataMode, row.mode);
    }
}

TEST_F(PageTest, AHostBasedColourCloseFramesTheBandsAndSendsTheMissingOnesEmpty)
{
    build(3, true, kHostBasedColour);
    params_->setcurPageColor(1);
    user().printSetting.pageProtect = 1;
    facade_->pageResult = {400, 5, 100, 320, 2, 3};
    // The library delivers bands 0 and 2 of five. Band 1 is not filled in afterwards, because the
    // counter has jumped from 1 to 3; only the tail, 3 and 4, is sent empty.
    facade_->bands = {0, 2};
    ASSERT_EQ(job_->VoraNewPage(), 0);
    EXPECT_EQ(facade_->take(), (Lines{"NewPage(9)", "SelectSpace(0)"}));
    EXPECT_EQ(job_->VoraClosePage(), 11);
    EXPECT_FALSE(job_->pageOpen());
    EXPECT_EQ(facade_->take(), (Lines{"GetPageInfo", "ClosePage"}));
    EXPECT_EQ(events_, (Lines{"alloc", "pre", "band 0 kind 1280", "band 2 kind 1280", "empty 3", "empty 4", "post 0,0",
                              "flush", "free"}));
    // Five bands times the factor 5 of a colour page on this model.
    EXPECT_EQ(params_->getHBSPallBandNum(), 25);
    EXPECT_EQ(params_->getHBSPpageDataMode(), 0x35);
    EXPECT_EQ(params_->getHBSPkindOfScreen(), 0);
    EXPECT_EQ(params_->getHBSPleftSkip(), 3);
    EXPECT_EQ(params_->getHBNbitCompress(), 5);
}

TEST_F(PageTest, AFailedPageInformationIsReportedAfterTheBandsAndNoMemorySendsNothing)
{
    build(3, true, kHostBasedColour);
    facade_->pageResult = {400, 2, 100, 128, 0, 0};
    facade_->pageInfoResult = 0xFF01;
    facade_->bands = {0, 1};
    job_->VoraNewPage();
    // The failed query does not cut the page short: both bands, the post framing, the flush and
    // the release still happen, and only then does the error become the result.
    EXPECT_EQ(job_->VoraClosePage(), -108);
    EXPECT_EQ(events_, (Lines{"alloc", "pre", "band 0 kind 1280", "band 1 kind 1280", "post 0,0", "flush", "free"}));
    events_.clear();
    facade_->take();
    job_->allocOk = false;
    job_->VoraNewPage();
    EXPECT_EQ(job_->VoraClosePage(), -108);
    EXPECT_FALSE(job_->pageOpen());
    // Nothing is framed without buffers, yet the release hook still runs, so it has to cope with a
    // failed allocation.
    EXPECT_EQ(events_, (Lines{"alloc", "free"}));
}

TEST_F(PageTest, ACancelledPageIsDroppedWithoutACall)
{
    build(3, true, kHostBasedColour);
    job_->VoraNewPage();
    facade_->take();
    // Cancelling after the open leaves a page to drop: the close returns 0 and clears the open
    // state without allocating, framing or calling the library.
    params_->setCancelJob();
    EXPECT_EQ(job_->VoraClosePage(), 0);
    EXPECT_FALSE(job_->pageOpen());
    EXPECT_EQ(facade_->take(), Lines{});
    EXPECT_EQ(events_, Lines{});
}

TEST_F(PageTest, PageOpenFormsPerModel)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool unified;
        ModelEdit edit;
        Lines expected;
    };
    const ModelEdit mirrorS03 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        kHostBasedColour(env, next);
        env.mMirrorSupport = 1;
    };
    const Case cases[] = {
        {"unified p-code mono", 0, true, nullptr, {"NewPage(0)"}},
        {"host-based S03 mirrored, mono page, luminosity 25",
         3,
         true,
         mirrorS03,
         {"NewPage(32777)", "SetQuantization", "SelectSpace(1)"}},
        {"S04 at 1200, mono page", 3, true, kS04, {"NewPage(9)", "SelectSpace(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.mode, c.unified, c.edit);
        // Every case gets the same settings, so the differences in the expected calls come from
        // the model: flip changes the S03 flags only because mirroring is supported there, and S04
        // stays at 9.
        user().printSetting.flip = 1;
        user().printSetting.luminosityConv = 25;
        user().printCommon.drawingMode = 3;
        EXPECT_EQ(job_->VoraNewPage(), 0);
        EXPECT_TRUE(job_->pageOpen());
        EXPECT_EQ(facade_->take(), c.expected);
        // Ends the page without the close path, so the next build starts with no page open.
        EXPECT_EQ(job_->VoraDisposePage(), 0);
        EXPECT_FALSE(job_->pageOpen());
    }
}

TEST_F(PageTest, AnOlderColourPcodeCloseHandsTheColourCallback)
{
    build(2, false, nullptr);
    user().printCommon.colorMode = 1;
    job_->VoraNewPage();
    facade_->take();
    EXPECT_EQ(job_->VoraClosePage(), 0);
    // Here the callback travels with the close call itself, and no page information is asked for,
    // unlike the host-based close.
    EXPECT_EQ(facade_->take(), Lines{"ClosePage(callback,256)"});
}

}  // namespace
}  // namespace renderdev_test
