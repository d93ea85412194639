// Set 02: record order and framing by device, host field, sequence, offsets,
// colour bands with their byte-size tables, the gray table, blank pages and
// jobs whose n-th write fails.

#include <vector>

#include <gtest/gtest.h>

#include "cmm_standin/stage_cmm_standin.h"
#include "filter/hostbase/writer_factory.h"
#include "hb_fixture.h"
#include "test_support/temp_root.h"

namespace hostbase_test {
namespace {

using test_support::HBStreamKind;
using test_support::parseHostBasedRecords;

// Model edits are kept as values so that they can be handed to makeJob or called from inside
// another edit. This one selects set 02 on a monochrome model.
const auto kSet02 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mKLXPAGES02Support = 1; };
const auto kColour02 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mKLXPAGES02Support = 1;
    env.mColorPrinter = 1;
};

// These tests run set 02 writers against jobs made from edited models and read the result back as
// records. The device number decides whether records are framed, so the parser is told which kind
// to expect. The sink is shared within a test and collects across writers, so loops empty it
// before building the next writer. A writer must be built after remodel, which destroys the
// previous job.
class Set02Test : public ::testing::Test {
protected:
    void TearDown() override { filter::job::test::setFakeModels({}); }
    void remodel(const ModelEdit& edit, int16_t deviceID)
    {
        job_ = makeJob(edit);
        job_->printParams().setDeviceID(deviceID);
    }
    // Parses what the sink has collected since it was last emptied, not just the output of the
    // last call.
    test_support::HBParse written(HBStreamKind kind) { return parseHostBasedRecords(sink_.bytes, kind); }

    std::unique_ptr<filter::job::GlobalVPParams> job_ = makeJob(kSet02);
    Sink sink_;
};

TEST_F(Set02Test, RecordsAreFramedOnlyOnDeviceOne)
{
    for (const int16_t device : {1, 2}) {
        SCOPED_TRACE(device);
        remodel(kSet02, device);
        sink_ = {};
        SinkWriter<HBS02Command> writer(*job_, sink_);
        std::vector<char> plane(20, '\x11');
        ASSERT_EQ(runJob(writer, plane), 0);
        const auto parse = written(device == 1 ? HBStreamKind::Framed : HBStreamKind::Unframed);
        ASSERT_TRUE(parse.ok) << parse.error;
        // The letters show three pages, each from 'F' to 'G'. The first and third carry four 'L'
        // bands and the middle one carries none, while '@' and 'B' open the job and 'C' and 'A'
        // close it once.
        EXPECT_EQ(test_support::functionsOf(parse),
                  (std::vector<uint8_t>{'@', 'B', 'F', 'L', 'L', 'L', 'L', 'G', 'F', 'G', 'F', 'L', 'L', 'L', 'L', 'G',
                                        'C', 'A'}));
        // The mono model numbers its bands itself.
        EXPECT_EQ(parse.records[3].be16(4), 0u);
        EXPECT_EQ(parse.records[6].be16(4), 3u);
        EXPECT_EQ(parse.records[3].at(3), 4);
    }
}

TEST_F(Set02Test, TheSequenceWrapsAfter255)
{
    SinkWriter<HBS02Command> writer(*job_, sink_);
    // The sequence number occupies one byte. Starting at 255 puts the wrap between the two
    // records: the first carries 0xFF and the second 0x00.
    writer.mSequence = 255;
    ASSERT_EQ(writer.hostBaseSendDummyBand(), 0);
    ASSERT_EQ(writer.hostBaseSendDummyBand(), 0);
    const auto parse = written(HBStreamKind::Unframed);
    ASSERT_TRUE(parse.ok) << parse.error;
    EXPECT_EQ(parse.records[0].at(1), 0xFF);
    EXPECT_EQ(parse.records[1].at(1), 0x00);
    EXPECT_EQ(parse.records[1].declared, 12u);
}

TEST_F(Set02Test, TheHostFieldAlwaysKeepsTheDeviceByte)
{
    // This is 62 letters, a two-byte character and one more letter, 65 bytes in all. Cutting at 63
    // would leave half of the character, so the name is cut back to 62.
    const std::string accented = std::string(62, 'h') + "\xC3\xA9" + "x";  // the cut would split the é
    // The field is 64 bytes and one of them is kept for the device byte, so 63 bytes of host name
    // fit and a name of exactly 64 is already shortened. The format text must come out unchanged,
    // which shows that the name is copied as data and not used as a format string.
    const struct {
        const char* name;
        std::string host;
        std::string kept;
    } cases[] = {
        {"three letters", "abc", "abc"},
        {"64 bytes", std::string(64, 'a'), std::string(63, 'a')},
        {"65 bytes", std::string(65, 'b'), std::string(63, 'b')},
        {"200 bytes", std::string(200, 'c'), std::string(63, 'c')},
        {"format text", "%n%s%d", "%n%s%d"},
        {"UTF-8 at the cut", accented, std::string(62, 'h')},
    };
    remodel(kSet02, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink_ = {};
        SinkWriter<HBS02Command> writer(*job_, sink_, c.host);
        ASSERT_EQ(writer.doHostStartDoc(), 0);
        const auto parse = written(HBStreamKind::Framed);
        ASSERT_TRUE(parse.ok) << parse.error;
        const auto field = parse.records[0].tail(4);
        ASSERT_EQ(field.size(), 64u);
        // The device byte follows the kept name directly and spaces fill the rest: "abc" is
        // followed by 0x23 and then 60 spaces.
        std::string expected = c.kept + '\x23';
        expected.resize(64, ' ');
        EXPECT_EQ(std::string(field.begin(), field.end()), expected);
    }
}

TEST_F(Set02Test, OffsetsAreLimitedToThirtyMillimetres)
{
    // 400 tenths are 40 mm, which is limited to 30 mm: 30 x 600 / 25.4 is cut to 708 dots, and
    // this set adds 100 even on a monochrome page, giving 808.
    job_->userParams().record().printSetting.topOffset = 400;
    job_->printParams().setCurrentPrintMode(2);
    SinkWriter<HBS02Command> writer(*job_, sink_);
    ASSERT_EQ(writer.doHostStartPage(), 0);
    const auto parse = written(HBStreamKind::Unframed);
    ASSERT_TRUE(parse.ok) << parse.error;
    EXPECT_EQ(parse.records[0].signed16(6), 808);
    EXPECT_EQ(parse.records[0].declared, 36u);
}

TEST_F(Set02Test, ACustomPaperCarriesItsWidthLimitedByTheModelAndItsHeight)
{
    // 1200 x 842 pt at 600 dpi: 10000 x 7016 dots, 423 x 297 mm.
    const struct {
        // A limit of 0 means that the model sets none. The paper is 423 mm wide, so a maximum of
        // 400 lowers it and a minimum of 500 raises it.
        uint16_t most, least;
        uint32_t width;
    } cases[] = {{0, 0, 423}, {400, 0, 400}, {0, 500, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        job_ = makeJob(
            [&](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
                // makeJob takes a single edit, so the set 02 flag has to be set from inside this
                // one.
                kSet02(env, next);
                env.mCustomPaperSizeWidthMax = c.most;
                env.mCustomPaperSizeWidthMin = c.least;
            },
            "media=Custom.1200x842");
        sink_ = {};
        SinkWriter<HBS02Command> writer(*job_, sink_);
        ASSERT_EQ(writer.doHostStartPage(), 0);
        const auto parse = written(HBStreamKind::Unframed);
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(parse.records[0].at(2), 0xFF);
        EXPECT_EQ(parse.records[0].be16(32), c.width);
        // The height stays at 297 in all three cases, as the width limits do not apply to it.
        EXPECT_EQ(parse.records[0].be16(34), 297u);
    }
}

TEST_F(Set02Test, AFailedPageIsPassedOnAndOnlyTheLastPageCloses)
{
    SinkWriter<HBS02Command> writer(*job_, sink_);
    // An earlier error code, here 5, is returned unchanged and nothing is sent, not even the end
    // of the page. With status 0 and a page that is not the last, only 'G' goes out and the job
    // stays open.
    EXPECT_EQ(writer.doPrintHBpost(5, 1), 5);
    EXPECT_TRUE(sink_.bytes.empty());
    EXPECT_EQ(writer.doPrintHBpost(0, 0), 0);
    EXPECT_EQ(test_support::functionsOf(written(HBStreamKind::Unframed)), (std::vector<uint8_t>{'G'}));
}

TEST_F(Set02Test, ABlankFirstPageOpensTheJobWithoutATable)
{
    test_support::TempRoot root;
    cmm_standin::stageCMMStandin(root, "cmm_standin", "CMMRV", "2.10");
    remodel(kColour02, 2);
    SinkWriter<HBS02Command> writer(*job_, sink_);
    // The colour module is staged and loaded on purpose. The record list below has no 'M' even so,
    // which shows that a blank first page leaves out the gray table by itself and not for want of
    // a module.
    ASSERT_EQ(writer.GetCMMProc(kModel), 0);
    ASSERT_EQ(writer.doPrintHBDummyPage(1), 0);
    const auto parse = written(HBStreamKind::Unframed);
    ASSERT_TRUE(parse.ok) << parse.error;
    EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{'@', 'B', 'F', 'G', 'C', 'A'}));
    const auto& blank = parse.records[2];
    EXPECT_EQ(blank.at(29), 0x20);
    EXPECT_EQ(blank.at(31), 0x04);
    EXPECT_EQ(blank.be16(4), 0u);
}

TEST_F(Set02Test, AColourJobSendsTheModulesGrayTableWhenItHasOne)
{
    test_support::TempRoot root;
    for (const char* variant : {"cmm_standin", "cmm_standin_no_gray"}) {
        SCOPED_TRACE(variant);
        cmm_standin::stageCMMStandin(root, variant, "CMMRV", "2.10");
        remodel(kColour02, 2);
        sink_ = {};
        SinkWriter<HBS02Command> writer(*job_, sink_);
        writer.GetCMMProc(kModel);
        // The colour matching of the job gives the handle.
        int handle = 0;
        *job_->getDCMParamCMControlPtrPtr(3) = &handle;
        // The control slot must point to a live handle while this call runs. It is set back to
        // null straight after, because the handle is local to this pass of the loop and the
        // pointer would otherwise outlive it.
        ASSERT_EQ(writer.doPrintHBpre(), 0);
        *job_->getDCMParamCMControlPtrPtr(3) = nullptr;
        const auto parse = written(HBStreamKind::Unframed);
        ASSERT_TRUE(parse.ok) << parse.error;
        if (std::string(variant) == "cmm_standin") {
            ASSERT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{'@', 'B', 'M', 'F'}));
            // The table record has a 16-byte head followed by 256 table bytes, so offset 16 is the
            // first table entry.
            EXPECT_EQ(parse.records[2].declared, 16u + 256u);
            EXPECT_EQ(parse.records[2].at(16), 255);
        } else {
            // A module without a gray table is not an error: the call above still returns 0 and
            // the page record follows 'B' directly.
            EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{'@', 'B', 'F'}));
        }
        // The module is released before the next variant is staged under the same root, so the
        // second pass does not go on with the first one's functions.
        writer.ReleaseCMMProc();
    }
}

TEST_F(Set02Test, ColourBandsCountOnlyTheBytesSent)
{
    remodel(kColour02, 1);
    SinkWriter<HBS02Command> writer(*job_, sink_);
    std::vector<char> table(128, '\x01');
    std::vector<char> plane(300, '\x02');
    // The sizes come from the job, not from the call, which passes 0 as its length. The record
    // claims 300 + 128 = 428 bytes of data after its 12-byte head.
    job_->setHBSBdataSize(300);
    job_->setHBrasterByteTableSize(128);
    job_->setHBrasterByteTablePtr(table.data());
    job_->setHBSBplaneNum(2);
    job_->setHBSBbandNum(7);
    ASSERT_EQ(writer.hostBaseSendBand(plane.data(), 1, 0), 0);
    // A table size without a table, and a plane size without data.
    job_->setHBrasterByteTablePtr(nullptr);
    // The sizes in the job are still 300 and 128, but both pointers are null. The record must
    // claim 0 bytes, because the length has to match what is really sent.
    ASSERT_EQ(writer.hostBaseSendBand(nullptr, 1, 0), 0);
    const auto parse = written(HBStreamKind::Framed);
    ASSERT_TRUE(parse.ok) << parse.error;
    ASSERT_EQ(parse.records.size(), 2u);
    EXPECT_EQ(parse.records[0].be32(8), 428u);
    EXPECT_EQ(parse.records[0].at(3), 2);
    EXPECT_EQ(parse.records[0].be16(4), 7u);
    EXPECT_EQ(parse.records[0].tail(12).size(), 428u);
    // The byte table comes first, directly after the head, and the plane starts behind it at 12 +
    // 128 = 140.
    EXPECT_EQ(parse.records[0].at(12), 0x01);
    EXPECT_EQ(parse.records[0].at(12 + 128), 0x02);
    EXPECT_EQ(parse.records[1].be32(8), 0u);
    EXPECT_EQ(parse.records[1].declared, 12u);
}

TEST_F(Set02Test, StopsAtTheFailedWriteFramedOrNot)
{
    remodel(kSet02, 1);
    checkFailedWrites<HBS02Command>(*job_, HBStreamKind::Framed);
    remodel(kSet02, 2);
    checkFailedWrites<HBS02Command>(*job_, HBStreamKind::Unframed);
}

TEST_F(Set02Test, TheFactoryChoosesBySetAndRefusesWhatACallerCannotDrive)
{
    // The set follows from the model flags alone. A model without edits gets set 01, and one that
    // supports both 02 and 03 gets 03, so the order of those two tests matters.
    const struct {
        const char* name;
        ModelEdit edit;
        ferlay::HostBaseSet set;
    } cases[] = {
        {"classic", [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mClassicHostbase = 1; },
         ferlay::HostBaseSet::S00},
        {"plain", nullptr, ferlay::HostBaseSet::S01},
        {"set 02", kSet02, ferlay::HostBaseSet::S02},
        {"set 03 before 02",
         [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
             env.mKLXPAGES02Support = 1;
             env.mKLXPAGES03Support = 1;
         },
         ferlay::HostBaseSet::S03},
        {"set 04", [](_TabrixEnvironment&, _TabrixEnvironmentNext& next) { next.mS04Printer = 1; },
         ferlay::HostBaseSet::S04},
    };
    NoLink link;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job_ = makeJob(c.edit);
        EXPECT_EQ(filter::hostbase::hostBaseSetOf(*job_), c.set);
    }
    // The loop left a set 04 job behind, so a set 02 job is made again for the factory calls.
    job_ = makeJob(kSet02);
    auto writer = filter::hostbase::makeHostBaseWriter(hostJob(), link, *job_, filter::hostbase::kBitmapPathSets,
                                                       "bitmap path", withoutRelay());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->commandSet(), ferlay::HostBaseSet::S02);
    writer->setTransMode(0);
    writer.reset();

    testing::internal::CaptureStderr();
    // The same job is refused here because the list of the other path does not admit set 02. The
    // caller gets a null pointer, which it must check, and a single error line that names the
    // path.
    auto refused = filter::hostbase::makeHostBaseWriter(hostJob(), link, *job_, filter::hostbase::kLibraryPathSets,
                                                        "rendering-library path", withoutRelay());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(log.rfind("ERROR: ", 0), 0u);
    EXPECT_NE(log.find("rendering-library path"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

}  // namespace
}  // namespace hostbase_test
