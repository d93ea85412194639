// The common base of the host-based writers: headers, paper codes, print
// direction, binding widths, coordinates, scale, names and the write guards.

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "filter/core/gstring.h"
#include "filter/interp/gfx_state.h"
#include "hb_fixture.h"

namespace hostbase_test {
namespace {

// These tests call the shared writer functions through a set 01 writer whose output lands in an
// in-memory sink, then compare return values, output arguments and the collected bytes. The
// members depend on their order: writer_ is constructed from *job_ and sink_, so both must be
// declared before it. A test that needs another model replaces job_ and then builds a local writer
// from the new job instead of using writer_.
class HostBaseTest : public ::testing::Test {
protected:
    // Clears the fake model list after a test, including one that a failed ASSERT has cut short,
    // so an edited model does not leak into the next test.
    void TearDown() override { filter::job::test::setFakeModels({}); }

    std::unique_ptr<filter::job::GlobalVPParams> job_ = makeJob();
    Sink sink_;
    SinkWriter<HBS01Command> writer_{*job_, sink_};
    // Goes through job_ at the time of the call, so after job_ has been replaced it reaches the
    // new job's record. A reference taken earlier would be left dangling.
    _VP4Param& user() { return job_->userParams().record(); }
};

TEST_F(HostBaseTest, HeadersCarryTheDecimalLength)
{
    // The expected strings are written as two literals because a hex escape takes in the hex
    // digits that follow it: "\x1d" joined directly to "35" would be read as one oversized escape
    // rather than as a byte followed by digits.
    const struct {
        int length;
        std::string bytes;
    } cases[] = {
        {0, "\x1d"
            "0vrn{I"},
        {9, "\x1d"
            "9vrn{I"},
        {35, "\x1d"
             "35vrn{I"},
        {2048, "\x1d"
               "2048vrn{I"},
        {123456, "\x1d"
                 "123456vrn{I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[HostBaseCommand::kHeaderMax];
        // The return value counts the bytes without the terminator: for length 35 that is one lead
        // byte, two digits and five closing characters, 8 in total. The next check reads the
        // buffer as a C string, so the header must also be null-terminated, and the largest case
        // here needs 12 bytes plus that terminator.
        ASSERT_EQ(writer_.setCommandHeader(buffer, c.length), static_cast<short>(c.bytes.size()));
        EXPECT_EQ(std::string(buffer), c.bytes);
    }
}

TEST_F(HostBaseTest, DriverPapersMapToPrinterCodes)
{
    // The last three pairs pin the answer for driver codes without a printer code: 1, 99 and 0
    // give -1, which a caller can tell from the codes in the other pairs.
    const std::pair<short, short> cases[] = {{6, 13},  {8, 14},  {44, 16}, {11, 30}, {5, 75}, {35, 77},
                                             {22, 80}, {27, 99}, {1, -1},  {99, -1}, {0, -1}};
    for (const auto& [driver, printer] : cases) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(writer_.driverPaperToKlxPagePaper(driver), printer);
    }
    // These four calls sit on both sides of two edges: 36 and 39 give 15 whatever fallback is
    // passed, while the neighbours 35 and 40 hand back the second argument, here 4.
    EXPECT_EQ(writer_.conversionPaperType(36, 4), 15);
    EXPECT_EQ(writer_.conversionPaperType(39, 4), 15);
    EXPECT_EQ(writer_.conversionPaperType(35, 4), 4);
    EXPECT_EQ(writer_.conversionPaperType(40, 4), 4);
}

TEST_F(HostBaseTest, PrintDirectionFollowsSidesTransportAndBinding)
{
    // The expected value can be read as two bits. The low bit is set in the rows where exactly one
    // of landscape and sideways holds, since the two quarter turns cancel out when combined. The
    // value 2 is a half turn: rotation turns 0 into 2 and 1 into 3 in the one-sided rows, and
    // binding 1 takes the unit back portrait from 2 to 0.
    const struct {
        const char* name;
        bool bothSides, back, manual, sideways, landscape, rotate;
        int bind;
        unsigned expected;
    } cases[] = {
        {"one-sided portrait", false, false, false, false, false, false, 0, 0},
        {"one-sided portrait rotated", false, false, false, false, false, true, 0, 2},
        {"one-sided landscape", false, false, false, false, true, false, 0, 1},
        {"one-sided landscape rotated", false, false, false, false, true, true, 0, 3},
        {"one-sided sideways portrait", false, false, false, true, false, false, 0, 3},
        {"front landscape", true, false, false, false, true, false, 0, 3},
        {"front sideways portrait", true, false, true, true, false, false, 0, 1},
        {"unit back portrait", true, true, false, false, false, false, 0, 2},
        {"unit back portrait bind 1", true, true, false, false, false, false, 1, 0},
        {"unit back sideways landscape", true, true, false, true, true, false, 0, 2},
        {"manual back portrait", true, true, true, false, false, false, 0, 0},
        {"manual back landscape bind 1", true, true, true, false, true, false, 1, 3},
        {"manual back sideways portrait bind 1", true, true, true, true, false, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Manual duplex: the model's mode 2 (the job has no duplex unit).
        job_ = makeJob(
            [&](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mManualDuplexMode = c.manual ? 2 : 0; });
        // The writer is built after job_ has been replaced, because the fixture's writer_ came
        // from the job that was just destroyed.
        SinkWriter<HBS01Command> writer(*job_, sink_);
        auto& u = job_->userParams().record();
        u.printCommon.bothside = c.bothSides;
        u.pageSetup.rotate180 = c.rotate;
        u.printSetting.bothSideBind = static_cast<int16_t>(c.bind);
        job_->printParams().setIsLandScape(c.landscape);
        job_->printParams().setSideTransport(c.sideways);
        job_->setHBisBackSide(c.back);
        ASSERT_EQ(job_->gethasDuplexUnit(), 0);
        EXPECT_EQ(writer.getPrintDirection(), c.expected);
    }
}

TEST_F(HostBaseTest, OneSidedJobsHaveNoBindingWidth)
{
    // The widths, the binding position and the rotation are all non-zero here, so the zero result
    // can only come from bothside being 0. Starting x and y at 5 shows that the function writes
    // both outputs rather than leaving them alone.
    user().printSetting.bindingFThread = 12;
    user().printSetting.bindingBThread = 7;
    user().printSetting.bothSideBind = 2;
    user().pageSetup.rotate180 = 1;
    user().printCommon.bothside = 0;
    long x = 5, y = 5;
    writer_.getDuplexBindWidth(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// One row of the binding table: the (x, y) cell for binding positions 0, 2
// and any other, written as the widths they take ("F", "-B", "0").
struct BindRow {
    bool manual, sideways, landscape, back;
    // The first index is the column: 0 for position 0, 1 for position 2 and 2 for other positions.
    // The second index is 0 for x and 1 for y.
    const char* cells[3][2];
};

long bindValue(const char* cell, long front, long back)
{
    // A cell must hold at least one character, because front() on an empty string is undefined.
    const std::string text(cell);
    // The letter picks the width and the leading minus negates it, so with front 12 and back 7 the
    // cell "-B" gives -7 and "0" gives 0. With front -5, "-F" gives 5.
    const long width = text.find('F') != std::string::npos ? front : text.find('B') != std::string::npos ? back : 0;
    return text.front() == '-' ? -width : width;
}

TEST_F(HostBaseTest, BindingWidthsFollowTheWholeTable)
{
    // The first eight rows are for the duplex unit and the last eight for manual duplex. Front
    // rows are the same in both halves, while back rows have the opposite sign: portrait back at
    // position 0 is "B" with the unit and "-B" by hand. In each row the second column is the first
    // one negated. A change to one half should be checked against these relations.
    const BindRow rows[] = {
        {false, false, false, false, {{"0", "F"}, {"0", "-F"}, {"F", "0"}}},
        {false, false, false, true, {{"0", "B"}, {"0", "-B"}, {"-B", "0"}}},
        {false, false, true, false, {{"-F", "0"}, {"F", "0"}, {"0", "F"}}},
        {false, false, true, true, {{"B", "0"}, {"-B", "0"}, {"0", "B"}}},
        {false, true, false, false, {{"F", "0"}, {"-F", "0"}, {"0", "-F"}}},
        {false, true, false, true, {{"-B", "0"}, {"B", "0"}, {"0", "-B"}}},
        {false, true, true, false, {{"0", "F"}, {"0", "-F"}, {"F", "0"}}},
        {false, true, true, true, {{"0", "B"}, {"0", "-B"}, {"-B", "0"}}},
        {true, false, false, false, {{"0", "F"}, {"0", "-F"}, {"F", "0"}}},
        {true, false, false, true, {{"0", "-B"}, {"0", "B"}, {"B", "0"}}},
        {true, false, true, false, {{"-F", "0"}, {"F", "0"}, {"0", "F"}}},
        {true, false, true, true, {{"-B", "0"}, {"B", "0"}, {"0", "-B"}}},
        {true, true, false, false, {{"F", "0"}, {"-F", "0"}, {"0", "-F"}}},
        {true, true, false, true, {{"B", "0"}, {"-B", "0"}, {"0", "B"}}},
        {true, true, true, false, {{"0", "F"}, {"0", "-F"}, {"F", "0"}}},
        {true, true, true, true, {{"0", "-B"}, {"0", "B"}, {"B", "0"}}},
    };
    // Widths are signed 16-bit values; a negative one flips its cell too.
    for (const auto& [front, back] : {std::pair<int16_t, int16_t>{12, 7}, {-5, 9}}) {
        // The duplex mode belongs to the model, so each mode needs a new job and writer.
        // Orientation, side, binding position and rotation are set on the existing job between
        // calls, which means the writer has to read them afresh on each call.
        for (const bool manual : {false, true}) {
            job_ = makeJob(
                [&](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mManualDuplexMode = manual ? 2 : 0; });
            SinkWriter<HBS01Command> writer(*job_, sink_);
            auto& u = job_->userParams().record();
            u.printCommon.bothside = 1;
            u.printSetting.bindingFThread = front;
            u.printSetting.bindingBThread = back;
            for (const BindRow& row : rows) {
                if (row.manual != manual) {
                    continue;
                }
                job_->printParams().setSideTransport(row.sideways ? 1 : 0);
                job_->printParams().setIsLandScape(row.landscape);
                job_->setHBisBackSide(row.back);
                const int positions[] = {0, 2, 1, 3};
                for (const int position : positions) {
                    // Positions 1 and 3 share the last column, which shows that the table treats
                    // them alike and does not single out 1.
                    const int column = position == 0 ? 0 : position == 2 ? 1 : 2;
                    u.printSetting.bothSideBind = static_cast<int16_t>(position);
                    for (const bool rotate : {false, true}) {
                        u.pageSetup.rotate180 = rotate;
                        SCOPED_TRACE(testing::Message()
                                     << (manual ? "manual" : "unit") << (row.sideways ? " sideways" : " normal")
                                     << (row.landscape ? " landscape" : " portrait") << (row.back ? " back" : " front")
                                     << " P=" << position << (rotate ? " rotated" : "") << " F=" << front
                                     << " B=" << back);
                        // Rotation by 180 degrees negates both axes after the table lookup. Unit
                        // portrait front at position 2 with F=12 gives y = -12, and 12 when
                        // rotated.
                        const long sign = rotate ? -1 : 1;
                        // No width in this test reaches 99, so an output that was left unwritten
                        // cannot pass for a correct one.
                        long x = 99, y = 99;
                        writer.getDuplexBindWidth(&x, &y);
                        EXPECT_EQ(x, sign * bindValue(row.cells[column][0], front, back));
                        EXPECT_EQ(y, sign * bindValue(row.cells[column][1], front, back));
                    }
                }
            }
        }
    }
}

TEST_F(HostBaseTest, NamesAreFilteredAsInThePageLanguage)
{
    // A space, a parenthesis and a percent sign would end or break a name, so each becomes # and
    // two hex digits: 0x20, 0x28 and 0x25. The caller owns the returned string, hence the
    // unique_ptr.
    const GString name("A B(%", 5);
    std::unique_ptr<GString> filtered(writer_.filterPSName(&name));
    EXPECT_STREQ(filtered->getCString(), "A#20B#28#25");
    // An empty name still returns an object that the caller must delete, not null.
    const GString empty("", 0);
    std::unique_ptr<GString> none(writer_.filterPSName(&empty));
    EXPECT_EQ(none->getLength(), 0);
}

TEST_F(HostBaseTest, ScaleAndConversionsFollowTheMatrix)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    // With this matrix x becomes 2x + 10 and y becomes 3y + 20. The y scale comes back negated,
    // and the origin is the image of the point (0, 1): 0 + 10 = 10 and 3 + 20 = 23.
    state.setCTM(2, 0, 0, 3, 10, 20);
    double sx = 0, sy = 0;
    long ox = 0, oy = 0;
    writer_.getScale(&state, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, -3);
    EXPECT_EQ(ox, 10);
    EXPECT_EQ(oy, 23);

    int dx = 0, dy = 0;
    // The two integer conversions differ in what they add before cutting the fraction. The same x
    // lands on dot 13 here and on 12 for clipping, so they cannot be swapped without moving edges
    // by a dot. For y, 20 + 0.9 is cut back to 20.
    writer_.cvtUserToKLXPage(&state, 1.05, 0.0, &dx, &dy);
    EXPECT_EQ(dx, 13);  // 12.1 + 0.9
    EXPECT_EQ(dy, 20);
    writer_.cvtUserToKLXPageForClip(&state, 1.05, 0.0, &dx, &dy);
    EXPECT_EQ(dx, 12);  // 12.1 + 0.5
    double rx = 0, ry = 0;
    writer_.cvtUserToKLXPageDouble(&state, 1.3, 0.0, &rx, &ry);
    // The double variant also drops the fraction, so 13.1 comes back as the whole number 13.0.
    EXPECT_EQ(rx, 13.0);  // 12.6 + 0.5

    // Out-of-range and undefined coordinates saturate instead of overflowing.
    writer_.cvtUserToKLXPage(&state, 1e300, -1e300, &dx, &dy);
    EXPECT_EQ(dx, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(dy, std::numeric_limits<int32_t>::min());
    // NaN lies on neither side of the range, so it maps to 0 instead of a limit. Casting it
    // straight to an integer would be undefined behaviour.
    writer_.cvtUserToKLXPageForClip(&state, std::numeric_limits<double>::quiet_NaN(), 0.0, &dx, &dy);
    EXPECT_EQ(dx, 0);
}

TEST_F(HostBaseTest, ADegenerateMatrixHasScaleOne)
{
    GfxState state(72, 72, 0, 0, 612, 792, 0, 0);
    // The first two entries are 0, so the matrix flattens the plane and has no usable x scale.
    // Both scales then fall back to 1, although the fourth entry is 5, while the origin is still
    // computed as 4 + 1 = 5 and 5 + 2 = 7.
    state.setCTM(0, 0, 4, 5, 1, 2);
    double sx = 0, sy = 0;
    long ox = 0, oy = 0;
    testing::internal::CaptureStderr();
    writer_.getScale(&state, &sx, &sy, &ox, &oy);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sx, 1.0);
    EXPECT_EQ(sy, 1.0);
    EXPECT_EQ(ox, 5);
    EXPECT_EQ(oy, 7);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Together with the newline count it requires a single log line.
    EXPECT_EQ(log.rfind("DEBUG: ", 0), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(HostBaseTest, TransmissionModeThreeWritesNothingAndSucceeds)
{
    writer_.setTransMode(3);
    char bytes[] = "abc";
    // In this mode the calls report success without touching the sink. The data call returns 3
    // here, against 1 for a real write of the same bytes in the next test, so callers cannot
    // compare its result with 1 alone.
    EXPECT_EQ(writer_.hostBaseWriteCommand(bytes, 3), 0);
    EXPECT_EQ(writer_.writeKLXPAGEData(bytes, 3), 3);
    EXPECT_EQ(writer_.doPrintHBpre(), 0);
    EXPECT_EQ(writer_.doPrintHBpost(0, 1), 0);
    EXPECT_TRUE(sink_.bytes.empty());
    // The write count is checked as well as the bytes, because a write of zero length would leave
    // the bytes empty and go unseen.
    EXPECT_EQ(sink_.writes, 0);
}

TEST_F(HostBaseTest, WriteResultsTellWhatHappened)
{
    char bytes[] = "abc";
    // The three calls report success differently: 0 for a command, 1 for data, and the number of
    // formatted characters for the printf-like call, 2 for "42". A caller must not share one check
    // among them.
    EXPECT_EQ(writer_.hostBaseWriteCommand(bytes, 3), 0);
    EXPECT_EQ(writer_.writeKLXPAGEData(bytes, 3), 1);
    EXPECT_EQ(writer_.writeKLXPage("%d", 42), 2);
    EXPECT_EQ(sink_.bytes, "abcabc42");
    // The count of writes so far plus one names the next write, so the failure hits exactly the
    // call below.
    sink_.failAt = sink_.writes + 1;
    EXPECT_EQ(writer_.hostBaseWriteCommand(bytes, 3), filter::hostbase::kHBWriteFailed);
}

}  // namespace
}  // namespace hostbase_test

namespace hostbase_test {
namespace {

TEST(HostBaseFraming, OneRuleSaysWhichSetsFrameTheirRecords)
{
    using ferlay::HostBaseSet;
    // Framing depends on the set and, for S02, on the device too: it is framed on device 1 but not
    // on 0 or 2. S03 and S04 stay unframed even on device 1.
    const struct {
        HostBaseSet set;
        int32_t device;
        bool framed;
    } cases[] = {
        {HostBaseSet::S00, 0, true},  {HostBaseSet::S00, 1, true},  {HostBaseSet::S01, 2, true},
        {HostBaseSet::S02, 1, true},  {HostBaseSet::S02, 0, false}, {HostBaseSet::S02, 2, false},
        {HostBaseSet::S03, 1, false}, {HostBaseSet::S04, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set) * 10 + c.device);
        EXPECT_EQ(ferlay::hostBaseRecordsFramed(c.set, c.device), c.framed);
        // A capture file answers nothing: only the framed sets need replies.
        EXPECT_FALSE(ferlay::hostBaseNeedsBackChannel(c.set, c.device));
        EXPECT_EQ(ferlay::hostBaseNeedsBackChannel(c.set, ferlay::kOneWayDeviceID),
                  ferlay::hostBaseRecordsFramed(c.set, ferlay::kOneWayDeviceID));
    }
    // The loop compares two functions with each other, which would still pass if both were wrong
    // in the same way. These two lines pin the answers themselves.
    EXPECT_TRUE(ferlay::hostBaseNeedsBackChannel(HostBaseSet::S01, ferlay::kOneWayDeviceID));
    EXPECT_FALSE(ferlay::hostBaseNeedsBackChannel(HostBaseSet::S02, ferlay::kOneWayDeviceID));
}

}  // namespace
}  // namespace hostbase_test
