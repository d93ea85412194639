// Sets 00 and 01: record layouts and order byte for byte, framing from the
// bytes sent, page geometry, and jobs whose n-th write fails.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "../src/record_values.h"
#include "hb_fixture.h"

namespace hostbase_test {
namespace {

using test_support::HBStreamKind;
using test_support::parseHostBasedRecords;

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
    EXPECT_EQ(frames, (std::vector<uint32_t>{11, 16, 34, 116, 9, 9, 9}));
    EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{0x00, 0x02, 0x04, 0x06, 0x05, 0x03, 0x01}));

    const auto& r = parse.records;
    EXPECT_EQ(r[0].at(1), 0x00);
    EXPECT_EQ(r[0].be16(2), filter::hostbase::timeCode(static_cast<long>(r[0].be16(2))));
    EXPECT_EQ(r[1].at(1), 0x01);
    EXPECT_EQ(r[1].at(2), 0x01);  // drawing mode 2
    EXPECT_EQ(r[2].at(1), 0x02);
    EXPECT_EQ(r[2].at(3), 0x40);
    EXPECT_EQ(r[2].at(18), 0x01);
    EXPECT_EQ(r[2].at(25), 0x01);
    const std::vector<uint8_t> band{0x06, 0x03, 0x01, 0x00, 0x00, 0x00, 0x64};
    EXPECT_EQ(std::vector<uint8_t>(r[3].body.begin(), r[3].body.begin() + 7), band);
    EXPECT_EQ(r[3].tail(7), std::vector<uint8_t>(100, 0x5A));
    EXPECT_EQ(r[4].body, (std::vector<uint8_t>{0x05, 0x01}));
    EXPECT_EQ(r[5].body, (std::vector<uint8_t>{0x03, 0x01}));
    EXPECT_EQ(r[6].body, (std::vector<uint8_t>{0x01, 0x01}));
}

TEST_F(SetTest, ABandWithoutDataClaimsNoBytes)
{
    Sink sink;
    SinkWriter<HBS01Command> writer(*job_, sink);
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
        ASSERT_EQ(writer.hostBaseSendBand(nullptr, 0, 0), 0);
        ASSERT_EQ(writer.doPrintHBpost(0, 1), 0);
        const auto parse = parseHostBasedRecords(sink.bytes, HBStreamKind::FramedBare);
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{0x00, 0x02, 0x04, 0x04, 0x03, 0x01}));
        const auto& r = parse.records;
        // Drawing mode 3 has no resolution byte.
        EXPECT_EQ(r[0].frame, mode == 3 ? 7u : 8u);
        if (mode != 3) {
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
            EXPECT_EQ(parse.records[0].be16(10), static_cast<uint32_t>(c.pageLines));
            EXPECT_EQ(parse.records[0].be16(14), static_cast<uint32_t>(c.bands));
            EXPECT_EQ(parse.records[0].be16(19), static_cast<uint32_t>(c.bands));
        }
    }
}

TEST_F(SetTest, Set01OffsetsByPageKindAndPrintMode)
{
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

TEST_F(SetTest, TimeCodesAvoidZeroAndAllOnes)
{
    EXPECT_EQ(filter::hostbase::timeCode(0x10000), 1);
    EXPECT_EQ(filter::hostbase::timeCode(0x2FFFF), 0xFFFE);
    EXPECT_EQ(filter::hostbase::timeCode(0x45678), 0x5678);
}

TEST_F(SetTest, Set00StopsAtTheFailedWrite)
{
    checkFailedWrites<HBS00Command>(*job_, HBStreamKind::FramedBare);
}

TEST_F(SetTest, Set01StopsAtTheFailedWrite)
{
    checkFailedWrites<HBS01Command>(*job_, HBStreamKind::Framed);
}

}  // namespace
}  // namespace hostbase_test
