// The maintenance window's items and records, the adjustment lists and the
// fog-density choice.

#include "panel/maintenance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using panel::MaintenanceValues;
using panel::PaperTypeAdjustmentSetting;

// Text the job language items are expected to open with: a bare @ZRK line, then the @ZRK that the
// command itself follows. kEnd closes the command's line and adds one more bare @ZRK line, so an
// item reads kFrame, command, kEnd.
const std::string kFrame = "\x1b\x01@ZRK \r\n\x1b\x01@ZRK ";
const std::string kEnd = "\r\n\x1b\x01@ZRK \r\n";

// One set of values is turned into the text of each item. Offsets are limited to 5 either way and
// rounded to steps of 0.05, so a back left of 7 is sent as 5.00 and a back top of 0.049 as 0.05.
// standbyIndex and coverageSheet are left at their defaults here, which give DI and a sheet
// without coverage.
TEST(MaintenanceTest, JobLanguageItems)
{
    MaintenanceValues values;
    values.frontLeft = 1.25;
    values.frontTop = -0.5;
    values.backLeft = 7;
    values.backTop = 0.049;
    values.humidityIndex = 1;
    values.paperType = 13;
    values.paperTypeValue = -3;
    values.fogDensity = 5;
    struct Case {
        int32_t item;
        std::string text;
    };
    // The offsets item repeats the whole frame for each of its four commands, while the engine
    // sheet is a single line without kFrame or kEnd. Item 7 is not a known item and must give an
    // empty text.
    const Case cases[] = {
        {panel::kItemOffsets, kFrame + "PRINTERCONFIG SCANOFFSET = 1.25 " + kEnd + kFrame +
                                  "PRINTERCONFIG FEEDOFFSET = -0.50 " + kEnd + kFrame +
                                  "PRINTERCONFIG SCANOFFSETBACK = 5.00 " + kEnd + kFrame +
                                  "PRINTERCONFIG FEEDOFFSETBACK = 0.05 " + kEnd},
        {panel::kItemHumidity, kFrame + "PRINTERCONFIG HUMIDITY = HIGH " + kEnd},
        {panel::kItemStandby, kFrame + "DEFAULT ST = DI " + kEnd},
        {panel::kItemEngineSheet, "\x1b\x01@ZRK PRINT ENGINESTATUSSHEET\r\n"},
        {panel::kItemPaperType, kFrame + "PRINTERCONFIG ADJUSTTH = -3 " + kEnd},
        {panel::kItemFogDensity, kFrame + "PRINTERCONFIG FOGDENSITY = 5 " + kEnd},
        {7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(panel::maintenanceItem(c.item, values), c.text);
    }
    // The second half flips each two-way choice on the same object. paperTypeValue is still -3
    // from above, so only the keyword changes, from ADJUSTTH for type 13 to ADJUSTPL for type 2.
    values.coverageSheet = true;
    values.standbyIndex = 1;
    values.humidityIndex = 0;
    values.paperType = 2;
    EXPECT_EQ(panel::maintenanceItem(panel::kItemEngineSheet, values),
              "\x1b\x01@ZRK PRINT ENGINESTATUSSHEET COVERAGESHEET\r\n");
    EXPECT_EQ(panel::maintenanceItem(panel::kItemStandby, values), kFrame + "DEFAULT ST = EN " + kEnd);
    EXPECT_EQ(panel::maintenanceItem(panel::kItemHumidity, values), kFrame + "PRINTERCONFIG HUMIDITY = NORMAL " + kEnd);
    EXPECT_EQ(panel::maintenanceItem(panel::kItemPaperType, values), kFrame + "PRINTERCONFIG ADJUSTPL = -3 " + kEnd);
    // No keyword for other paper types: nothing to send.
    values.paperType = 7;
    EXPECT_EQ(panel::maintenanceItem(panel::kItemPaperType, values), "");
}

// Offsets become signed 16-bit tenths, cut toward zero and not rounded: 1.25 is 12.5 tenths and is
// sent as 12 (00 0C), -1.96 ends as -19 (FF ED), and 0.15 as 1. Negative values are two's
// complement, so -0.5 is -5, or FF FB.
TEST(MaintenanceTest, OffsetRecordsAreTenthsHighByteFirst)
{
    struct Case {
        double left, top;
        Bytes tail;
    };
    const Case cases[] = {
        {1.25, -0.5, {0x09, 0x00, 0x00, 0x0C, 0xFF, 0xFB}},
        {-5.0, 5.0, {0x09, 0x00, 0xFF, 0xCE, 0x00, 0x32}},
        {-1.96, 0.15, {0x09, 0x00, 0xFF, 0xED, 0x00, 0x01}},
        // Outside the slider: clamped, so the words cannot overflow.
        {1e9, -1e12, {0x09, 0x00, 0x00, 0x32, 0xFF, 0xCE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        MaintenanceValues values;
        values.frontLeft = c.left;
        values.frontTop = c.top;
        // Nine fixed bytes open a record. The six-byte tail holds the record code, a zero byte,
        // then the left and the top word.
        Bytes expected{0x1D, '8', 'v', 'r', 'n', '{', 'I', 0x60, 0x60};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(panel::maintenanceRecord(panel::kCodeFrontOffsets, values), expected);
    }
    MaintenanceValues high;
    // A humidity record has the same length as an offset record: the index fills the first word
    // and the second stays zero.
    high.humidityIndex = 1;
    EXPECT_EQ(panel::maintenanceRecord(panel::kCodeHumidity, high),
              (Bytes{0x1D, '8', 'v', 'r', 'n', '{', 'I', 0x60, 0x60, 0x0A, 0, 0, 1, 0, 0}));
    // 13 is a paper type in other tests, but here it is passed as a record code, and an unknown
    // code gives an empty record.
    EXPECT_TRUE(panel::maintenanceRecord(13, high).empty());
}

// The text shows the value after limiting and snapping to steps of 0.05: 1.26 is 25.2 steps, so 25
// steps, or 1.25. A small negative such as -0.024 must lose its sign too, or the field would read
// -0.00.
TEST(MaintenanceTest, OffsetFieldsShowTheSliderGrid)
{
    EXPECT_EQ(panel::offsetText(0), "0.00");
    EXPECT_EQ(panel::offsetText(1.26), "1.25");
    EXPECT_EQ(panel::offsetText(-0.024), "0.00");
    EXPECT_EQ(panel::offsetText(-6), "-5.00");
    // NaN compares false with both limits, so a plain range check lets it through; it has to end
    // as zero.
    EXPECT_EQ(panel::offsetText(std::nan("")), "0.00");
}

// Each entry is paper type, default value, count of values, values. Type 2 is listed twice with
// different defaults and values, so the lookups show which entry they use.
_TabrixEnvironmentNext adjustments()
{
    _TabrixEnvironmentNext next{};
    next.mPaperTypeAdjustmentListCount = 3;
    next.mPaperTypeAdjustmentList[0] = {2, 0, 3, {-1, 0, 1}};
    next.mPaperTypeAdjustmentList[1] = {13, 1, 4, {-1, 0, 1, 2}};
    next.mPaperTypeAdjustmentList[2] = {2, 5, 1, {5}};
    return next;
}

TEST(MaintenanceTest, PaperTypeAdjustmentLists)
{
    _TabrixEnvironmentNext next = adjustments();
    EXPECT_EQ(PaperTypeAdjustmentSetting::getDefaultPaperType(next), 2);
    EXPECT_EQ(PaperTypeAdjustmentSetting::getDefaultPaperTypeValue(13, next), 1);
    // A type that is not in the list has the default 0.
    EXPECT_EQ(PaperTypeAdjustmentSetting::getDefaultPaperTypeValue(7, next), 0);
    // The type list keeps the record's order and its duplicates, while a lookup by type stops at
    // the first match: type 2 gives -1, 0, 1 and not the 5 of the last entry.
    EXPECT_EQ(PaperTypeAdjustmentSetting::getPaperTypeArray(next), (std::vector<std::string>{"2", "13", "2"}));
    EXPECT_EQ(PaperTypeAdjustmentSetting::getPaperTypeValueArray(2, next), (std::vector<std::string>{"-1", "0", "1"}));
    EXPECT_TRUE(PaperTypeAdjustmentSetting::getPaperTypeValueArray(7, next).empty());
    // Counts past the record's room are clamped.
    next.mPaperTypeAdjustmentListCount = 1000;
    next.mPaperTypeAdjustmentList[1].AdjustmentCount = 99;
    EXPECT_EQ(PaperTypeAdjustmentSetting::getPaperTypeArray(next).size(), 40u);
    EXPECT_EQ(PaperTypeAdjustmentSetting::getPaperTypeValueArray(13, next).size(), 10u);
    // A negative count is treated as an empty list, so the default type falls back to 0 even
    // though entry 0 is still filled in.
    next.mPaperTypeAdjustmentListCount = -2;
    EXPECT_EQ(PaperTypeAdjustmentSetting::getDefaultPaperType(next), 0);
    EXPECT_TRUE(PaperTypeAdjustmentSetting::getPaperTypeArray(next).empty());
}

// Entries 1 and 2 both equal the default 5, and the later index wins. A default that is missing
// from the list, such as 4, selects index 0. A count of 40 is cut to the 16 entries the record has
// room for.
TEST(MaintenanceTest, TheFogDefaultIsTheLastEqualEntry)
{
    _TabrixEnvironmentNext next{};
    next.mRCPFogDensityListCount = 3;
    next.mRCPFogDensityList[0] = 3;
    next.mRCPFogDensityList[1] = 5;
    next.mRCPFogDensityList[2] = 5;
    next.mRCPFogDensityDefault = 5;
    EXPECT_EQ(panel::fogDensities(next), (std::vector<int32_t>{3, 5, 5}));
    EXPECT_EQ(panel::fogDefaultIndex(next), 2);
    next.mRCPFogDensityDefault = 4;
    EXPECT_EQ(panel::fogDefaultIndex(next), 0);
    next.mRCPFogDensityListCount = 40;
    EXPECT_EQ(panel::fogDensities(next).size(), 16u);
}

}  // namespace
