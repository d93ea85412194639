// Sets 00 and 01: record layouts and order byte for byte, framing from the
// bytes sent, page geometry, and jobs whose n-th write fails.

#include <array>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../src/record_values.h"
#include "hb_fixture.h"

namespace hostbase_test {
namespace {

using test_support::HBStreamKind;
using test_support::parseHostBasedRecords;

// These tests drive the writers of two command sets into a sink, parse the bytes back into records
// and compare fields, bodies and frame sizes. The fixture holds only the job: a writer carries a
// running sequence number, so tests build a new writer and sink for each stream they check. Job
// settings are made first, then the writer is built and called, and the parser must be given the
// stream kind that matches the writer.
class SetTest : public ::testing::Test {
protected:
    void TearDown() override { filter::job::test::setFakeModels({}); }
    std::unique_ptr<filter::job::GlobalVPParams> job_ = makeJob();
    _VP4Param& user() { return job_->userParams().record(); }
};

TEST_F(SetTest, ASet01JobMatchesItsRecordsFrameForFrame)
{
    Sink sink;
    SinkWriter<HBS01Command> writer(*job_, sink);
    std::vector<char> plane(100, '\x5A');
    ASSERT_EQ(writer.doPrintHBpre(), 0);
    ASSERT_EQ(writer.hostBaseSendBand(plane.data(), 1, 100), 0);
    ASSERT_EQ(writer.doPrintHBpost(0, 1), 0);

    const auto parse = parseHostBasedRecords(sink.bytes, HBStreamKind::Framed);
    ASSERT_TRUE(parse.ok) << parse.error;
    std::vector<uint32_t> frames;
    for (const auto& record : parse.records) {
        frames.push_back(record.frame);
    }
    // A frame is the record plus its command header, which is six bytes and the digits of the
    // length. The band record has 7 + 100 = 107 bytes, so its header takes 9 and the frame 116.
    // The page record has 26 bytes and an 8-byte header, giving 34.
    EXPECT_EQ(frames, (std::vector<uint32_t>{11, 16, 34, 116, 9, 9, 9}));
    // The calls map onto this order: the opening call sends 0x00, 0x02 and 0x04, the band call
    // sends 0x06, and the closing call sends 0x05, 0x03 and 0x01.
    EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{0x00, 0x02, 0x04, 0x06, 0x05, 0x03, 0x01}));

    const auto& r = parse.records;
    EXPECT_EQ(r[0].at(1), 0x00);
    // The code depends on the clock, so no fixed value can be expected. Instead the value must
    // survive timeCode unchanged, which rules out 0 and 0xFFFF, since those would come back as 1
    // and 0xFFFE.
    EXPECT_EQ(r[0].be16(2), filter::hostbase::timeCode(static_cast<long>(r[0].be16(2))));
    EXPECT_EQ(r[1].at(1), 0x01);
    EXPECT_EQ(r[1].at(2), 0x01);  // drawing mode 2
    EXPECT_EQ(r[2].at(1), 0x02);
    EXPECT_EQ(r[2].at(3), 0x40);
    EXPECT_EQ(r[2].at(18), 0x01);
    EXPECT_EQ(r[2].at(25), 0x01);
    // Byte 1 is the sequence number, 3 after the records numbered 0, 1 and 2. The last four bytes
    // are the data length, high byte first: 0x64 is 100.
    const std::vector<uint8_t> band{0x06, 0x03, 0x01, 0x00, 0x00, 0x00, 0x64};
    EXPECT_EQ(std::vector<uint8_t>(r[3].body.begin(), r[3].body.begin() + 7), band);
    EXPECT_EQ(r[3].tail(7), std::vector<uint8_t>(100, 0x5A));
    // The closing records are two bytes long and carry 1 in the second byte, not the next sequence
    // number 4.
    EXPECT_EQ(r[4].body, (std::vector<uint8_t>{0x05, 0x01}));
    EXPECT_EQ(r[5].body, (std::vector<uint8_t>{0x03, 0x01}));
    EXPECT_EQ(r[6].body, (std::vector<uint8_t>{0x01, 0x01}));
}

TEST_F(SetTest, ABandWithoutDataClaimsNoBytes)
{
    Sink sink;
    SinkWriter<HBS01Command> writer(*job_, sink);
    // The caller claims 500 bytes but passes no data. The record must then declare only its own 7
    // bytes and a data length of 0, or the receiver would take the following records for band
    // data.
    ASSERT_EQ(writer.hostBaseSendBand(nullptr, 1, 500), 0);
    const auto parse = parseHostBasedRecords(sink.bytes, HBStreamKind::Framed);
    ASSERT_TRUE(parse.ok) << parse.error;
    ASSERT_EQ(parse.records.size(), 1u);
    EXPECT_EQ(parse.records[0].declared, 7u);
    EXPECT_EQ(parse.records[0].be32(3), 0u);
}

TEST_F(SetTest, Set00SendsBareFramedRecords)
{
    for (const int16_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        user().printCommon.drawingMode = mode;
        Sink sink;
        SinkWriter<HBS00Command> writer(*job_, sink);
        std::vector<char> plane(10, '\x01');
        ASSERT_EQ(writer.doPrintHBpre(), 0);
        ASSERT_EQ(writer.hostBaseSendBand(plane.data(), 0, 10), 0);
        // An empty band still produces a record of 7 bytes and uses up a sequence number, as the
        // checks on the fourth record show.
        ASSERT_EQ(writer.hostBaseSendBand(nullptr, 0, 0), 0);
        ASSERT_EQ(writer.doPrintHBpost(0, 1), 0);
        // Bare frames have no command header around them, so the frame size is that of the record
        // alone: 7 + 10 = 17 for the band with data.
        const auto parse = parseHostBasedRecords(sink.bytes, HBStreamKind::FramedBare);
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{0x00, 0x02, 0x04, 0x04, 0x03, 0x01}));
        const auto& r = parse.records;
        // Drawing mode 3 has no resolution byte.
        EXPECT_EQ(r[0].frame, mode == 3 ? 7u : 8u);
        if (mode != 3) {
            // This byte is looked at only in modes 1 and 2. The mode 3 record is one byte shorter,
            // so the same offset would not hold the resolution there.
            EXPECT_EQ(r[0].at(2), mode == 2 ? 1 : 0);
        }
        EXPECT_EQ(r[1].frame, 25u);
        EXPECT_EQ(r[2].frame, 17u);
        EXPECT_EQ(r[2].be32(3), 10u);
        EXPECT_EQ(r[3].frame, 7u);
        EXPECT_EQ(r[4].body, (std::vector<uint8_t>{0x03, 0x01}));
        EXPECT_EQ(r[5].body, (std::vector<uint8_t>{0x01, 0x01}));
        // The sequence runs over every record kind that carries it.
        EXPECT_EQ(r[1].at(1), 1);
        EXPECT_EQ(r[3].at(1), 3);
    }
}

TEST_F(SetTest, PageGeometryOfSets00And01)
{
    // Bands are 64 lines high. Landscape pages are padded by 64 minus the remainder, so 6400
    // lines, with remainder 0, gain a full 64 and become 6464 while the band count stays at 6400 /
    // 64 = 100. The 1001 lines of the colour page end at 1024, which is 16 bands.
    const struct {
        const char* name;
        bool landscape, colour;
        int32_t effective;
        int32_t pageLines, bands;
    } cases[] = {
        {"portrait mono", false, false, 6400, 6400, 100},
        {"landscape mono", true, false, 6400, 6464, 100},
        {"landscape colour", true, true, 1001, 1024, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job_->printParams().setIsLandScape(c.landscape);
        job_->printParams().setCurPageColor(c.colour);
        job_->setHBSPeffectiveLineOfPage(static_cast<short>(c.effective));
        for (const bool set00 : {true, false}) {
            Sink sink;
            std::unique_ptr<HostBaseCommand> writer;
            if (set00) {
                writer = std::make_unique<SinkWriter<HBS00Command>>(*job_, sink);
            } else {
                writer = std::make_unique<SinkWriter<HBS01Command>>(*job_, sink);
            }
            ASSERT_EQ(writer->doHostStartPage(), 0);
            const auto parse =
                parseHostBasedRecords(sink.bytes, set00 ? HBStreamKind::FramedBare : HBStreamKind::Framed);
            ASSERT_TRUE(parse.ok) << parse.error;
            // The offsets checked here are the same for both sets, although the page record of set
            // 00 is one byte shorter. The band count appears twice, at 14 and 19, and both copies
            // must agree.
            EXPECT_EQ(parse.records[0].be16(10), static_cast<uint32_t>(c.pageLines));
            EXPECT_EQ(parse.records[0].be16(14), static_cast<uint32_t>(c.bands));
            EXPECT_EQ(parse.records[0].be16(19), static_cast<uint32_t>(c.bands));
        }
    }
}

TEST_F(SetTest, Set01OffsetsByPageKindAndPrintMode)
{
    // The offset is in tenths of a millimetre and is turned into dots at 600 dpi: 5 x 600 / 25.4
    // is cut to 118. Print mode 4 adds a millimetre, giving 141, and a colour page adds 100 dots,
    // giving 218.
    user().printSetting.topOffset = 50;
    const struct {
        const char* name;
        int16_t printMode;
        bool colour;
        int32_t first;
    } cases[] = {{"mono, mode 2", 2, false, 118}, {"mono, mode 4", 4, false, 141}, {"colour", 2, true, 218}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job_->printParams().setCurrentPrintMode(c.printMode);
        job_->printParams().setCurPageColor(c.colour);
        Sink sink;
        SinkWriter<HBS01Command> writer(*job_, sink);
        ASSERT_EQ(writer.doHostStartPage(), 0);
        const auto parse = parseHostBasedRecords(sink.bytes, HBStreamKind::Framed);
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(parse.records[0].signed16(6), c.first);
    }
}

// The record a new set-01 writer sends for one call, as one framed record.
template <class Send>
test_support::HBRecord firstRecord01(filter::job::GlobalVPParams& job, Send send)
{
    // The writer is new for each call, so the sequence byte of the returned record is 0 and
    // expected bodies can be written as constants.
    Sink sink;
    SinkWriter<HBS01Command> writer(job, sink);
    EXPECT_EQ(send(writer), 0);
    const auto parse = parseHostBasedRecords(sink.bytes, HBStreamKind::Framed);
    EXPECT_TRUE(parse.ok) << parse.error;
    EXPECT_EQ(parse.records.size(), 1u);
    // Google Test's ASSERT macros need a function returning void, so the checks above do not stop
    // this one. An empty record is returned when nothing was parsed, which keeps the index from
    // running past the end.
    return parse.records.empty() ? test_support::HBRecord{} : parse.records[0];
}

// bandWidth ends up in bytes 4 and 5 of the page record and bandDotWidth in bytes 12 and 13. The
// latter is rounded up on the way: 4957 is sent as 4960 and 1999 as 2000.
struct PageCase {
    bool sideways, landscape, colour;
    int16_t printMode, feeder;
    short effective;
    int bandWidth, bandDotWidth;
};

TEST_F(SetTest, Set01StartOfPageByteForByte)
{
    // Two-byte fields are sent high byte first. After the band width come the two offsets at 6 and
    // 8, the page lines at 10, the band count at 14 and the paper source at 16. Bytes 21 to 24
    // hold the paper size in millimetres and stay 0 for A4.
    const struct {
        const char* name;
        const char* media;
        PageCase page;
        std::vector<uint8_t> body;
    } cases[] = {
        {"A4 portrait mono, mode 2, source 1",
         "media=A4",
         {false, false, false, 2, 1, 6400, 620, 4957},
         {0x04, 0x00, 14,  0x40, 0x02, 0x6C, 0x00, 118, 0x00, 70,   0x19, 0x00, 0x13,
          0x60, 0x00, 100, 0xFF, 0x00, 0x01, 0x00, 100, 0x00, 0x00, 0x00, 0x00, 0x01}},
        // First offset -Lf: 100 + trunc(600 x -3 / 25.4) = 30; second 100 + 118.
        // Pad 64 - 1004 mod 64 = 20; 1200 x 842 pt is 423 x 297 mm.
        {"custom landscape colour, mode 4, source 4",
         "media=Custom.1200x842",
         {false, true, true, 4, 4, 1001, 1000, 1999},
         {0x04, 0x00, 0xFF, 0x40, 0x03, 0xE8, 0x00, 30, 0x00, 0xDA, 0x04, 0x00, 0x07,
          0xD0, 0x00, 16,   0x02, 0x00, 0x01, 0x00, 16, 0x01, 0xA7, 0x01, 0x29, 0x01}},
        // First Lf, second -T, each with the extra millimetre of print mode 4:
        // trunc(4 x 600 / 25.4) = 94 and -94; E rounded up to 6408, 101 bands.
        {"A4 sideways portrait mono, mode 4, source 3",
         "media=A4",
         {true, false, false, 4, 3, 6401, 620, 4960},
         {0x04, 0x00, 14,  0x40, 0x02, 0x6C, 0x00, 94,  0xFF, 0xA2, 0x19, 0x08, 0x13,
          0x60, 0x00, 101, 0x01, 0x00, 0x01, 0x00, 101, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"A4 sideways landscape colour, mode 2, source 5",
         "media=A4",
         {true, true, true, 2, 5, 640, 1000, 2000},
         {0x04, 0x00, 14, 0x40, 0x03, 0xE8, 0x00, 0xDA, 0x00, 0xAA, 0x02, 0x80, 0x07,
          0xD0, 0x00, 10, 0x03, 0x00, 0x01, 0x00, 10,   0x00, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageCase& page = c.page;
        // The media option is read while the job is made, so each case needs its own job. The user
        // settings below must follow this line, since they would otherwise go to the job being
        // replaced.
        job_ = makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { addA4Paper(env); }, c.media);
        user().printSetting.topOffset = 50;   // 5 mm
        user().printSetting.leftOffset = 30;  // 3 mm
        user().printCommon.feeder = page.feeder;
        job_->printParams().setSideTransport(page.sideways ? 1 : 0);
        job_->printParams().setIsLandScape(page.landscape);
        job_->printParams().setCurPageColor(page.colour);
        job_->printParams().setCurrentPrintMode(page.printMode);
        job_->setHBSPeffectiveLineOfPage(page.effective);
        job_->setHBSPbandWidth(page.bandWidth);
        job_->setHBSPbandDotWidth(page.bandDotWidth);
        const auto record = firstRecord01(*job_, [](HBS01Command& w) { return w.doHostStartPage(); });
        EXPECT_EQ(record.frame, 34u);
        EXPECT_EQ(record.declared, 26u);
        EXPECT_EQ(record.body, c.body);
    }
}

TEST_F(SetTest, Set01PaperSourcesOutsideTheTableSendZero)
{
    // Source 1 is sent as 0xFF and 3 to 5 as 1 to 3. Source 2 has code 0 of its own, the same
    // value that 6, 7 and 0 receive for lying outside the table.
    const std::pair<int16_t, uint8_t> cases[] = {{1, 0xFF}, {2, 0x00}, {3, 0x01}, {4, 0x02},
                                                 {5, 0x03}, {6, 0x00}, {7, 0x00}, {0, 0x00}};
    for (const auto& [feeder, code] : cases) {
        SCOPED_TRACE(feeder);
        user().printCommon.feeder = feeder;
        EXPECT_EQ(firstRecord01(*job_, [](HBS01Command& w) { return w.doHostStartPage(); }).at(16), code);
    }
}

TEST_F(SetTest, Set01StartOfJobByteForByte)
{
    // Byte 2 is the drawing mode less one, byte 5 the toner setting and byte 7 the density as
    // given. Byte 6 is a code for the paper type: 9 becomes 3, 12 becomes 2, 11 becomes 1 and 13
    // becomes 0.
    const struct {
        int16_t drawingMode, monoMode, paperType, density;
        bool mxt, tonerSave;
        std::vector<uint8_t> body;
    } cases[] = {
        {2, 3, 9, 4, true, true, {0x02, 0x00, 0x01, 0x01, 0x01, 0x01, 0x03, 0x04, 0x00}},
        // Drawing mode 3 has neither the mono mode nor resolution improvement.
        {3, 3, 12, 2, true, true, {0x02, 0x00, 0x02, 0x00, 0x00, 0x01, 0x02, 0x02, 0x00}},
        {1, 1, 11, 7, false, false, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x07, 0x00}},
        {2, 2, 13, 0, false, true, {0x02, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        // Combines both values in one number for the failure message: mode 2 with paper type 9
        // shows as 209.
        SCOPED_TRACE(c.drawingMode * 100 + c.paperType);
        user().printCommon.drawingMode = c.drawingMode;
        user().printCommon.printModeMono = c.monoMode;
        user().printCommon.paperType = c.paperType;
        user().printCommon.densityLevel = c.density;
        user().printSetting.useMXT = c.mxt;
        user().printSetting.tonerSave = c.tonerSave;
        const auto record = firstRecord01(*job_, [](HBS01Command& w) { return w.doHostStartJob(); });
        EXPECT_EQ(record.frame, 16u);
        EXPECT_EQ(record.declared, 9u);
        EXPECT_EQ(record.body, c.body);
    }
}

TEST_F(SetTest, TimeCodesAvoidZeroAndAllOnes)
{
    // Only the low 16 bits are kept. 0x10000 leaves 0, which is raised to 1, and 0x2FFFF leaves
    // 0xFFFF, which is lowered to 0xFFFE. Other values, such as 0x5678, pass unchanged.
    EXPECT_EQ(filter::hostbase::timeCode(0x10000), 1);
    EXPECT_EQ(filter::hostbase::timeCode(0x2FFFF), 0xFFFE);
    EXPECT_EQ(filter::hostbase::timeCode(0x45678), 0x5678);
}

TEST_F(SetTest, Set00StopsAtTheFailedWrite)
{
    // The stream kind has to match the writer here too: set 00 is parsed as bare frames, set 01 as
    // frames with a command header.
    checkFailedWrites<HBS00Command>(*job_, HBStreamKind::FramedBare);
}

TEST_F(SetTest, Set01StopsAtTheFailedWrite)
{
    checkFailedWrites<HBS01Command>(*job_, HBStreamKind::Framed);
}

}  // namespace
}  // namespace hostbase_test
