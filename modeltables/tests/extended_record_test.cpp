// PPCreateDependEnvironmentNext and PPReleaseTabrixEnvironmentNext.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model_files.h"

namespace modeltables_test {
namespace {

// Deleter that passes the record to PPReleaseTabrixEnvironmentNext, the counterpart of the
// creating call. Holding records in NextRecord means they are released even when a failed ASSERT
// leaves the test early.
struct Release {
    void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
};
using NextRecord = std::unique_ptr<_TabrixEnvironmentNext, Release>;

// gtest builds a new fixture object for each test, so each one starts with its own root. A model
// has to be written below the root before the library is asked for it.
class ExtendedRecordTest : public ::testing::Test {
protected:
    // Writes the keys as model 9200 and loads them through the library. The check is an EXPECT
    // because gtest's ASSERT macros return without a value and so do not compile in a function
    // that returns one; a null record is reported here and still returned.
    NextRecord make(Dict keys)
    {
        writeModel(root, 9200, std::move(keys));
        NextRecord next(PPCreateDependEnvironmentNext(9200));
        EXPECT_NE(next, nullptr);
        return next;
    }

    test_support::TempRoot root;
};

TEST_F(ExtendedRecordTest, FileWithoutItsKeysGivesZeroRecord)
{
    // No "MajorVersion" either: the extended record does not check it.
    writeModelText(root, 9201, platform::cf::writeXmlPlist(Value(Dict{{"PrinterName", Value("X")}})));
    NextRecord next(PPCreateDependEnvironmentNext(9201));
    ASSERT_NE(next, nullptr);
    auto zero = std::make_unique<_TabrixEnvironmentNext>();
    // Clears the padding bytes along with the fields, so that the expected record is zero in each
    // byte that sameBytes may look at.
    std::memset(zero.get(), 0, sizeof *zero);
    EXPECT_TRUE(sameBytes(*next, *zero));
}

TEST_F(ExtendedRecordTest, PlainFields)
{
    // The numbers are picked for the widths of their fields: some fit, some lie outside the 16-bit
    // or 8-bit range, and one needs 32 bits.
    auto next = make({{"RCPDisplayType", Value(70000)},
                      {"PaperTypeMode", Value(2)},
                      {"PaperTypeDefault", Value(11)},
                      {"S04Printer", Value(1)},
                      {"STMInformationService", Value(65535)},
                      {"CharacterClearDefault", Value(-2)},
                      {"OutputFaceUpSelect", Value(3)},
                      {"RCPStatusSheetVariation", Value(0x12345678)},
                      {"ChangePaperSizeList", Value(Array{Value(8), Value(9)})},
                      {"RCPFogDensityList", Value(Array{Value(1), Value(128), Value(3)})}});
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(next->mRCPDisplayType, 4464);
    EXPECT_EQ(next->mPaperTypeMode, 2);
    EXPECT_EQ(next->mPaperTypeDefault, 11);
    EXPECT_EQ(next->mS04Printer, 1);
    // 65535 is 0xFFFF, which a signed 16-bit field reads as -1.
    EXPECT_EQ(next->mSTMInformationService, -1);
    EXPECT_EQ(next->mCharacterClearDefault, -2);
    EXPECT_EQ(next->mOutputFaceUpSelect, 3);
    EXPECT_EQ(next->mRCPStatusSheetVariation, 0x12345678u);
    EXPECT_EQ(next->mChangePaperSizeListCount, 2);
    // Number lists are stored from index 1, so the second value, 9, is at [2] and the count is
    // also the index of the last value.
    EXPECT_EQ(next->mChangePaperSizeList[2], 9);
    EXPECT_EQ(next->mRCPFogDensityListCount, 3);
    // A list entry out of range becomes 0 instead of being cut to its low bits, and it keeps its
    // place: the count stays 3 and the next value is still at [3].
    EXPECT_EQ(next->mRCPFogDensityList[2], 0);  // 128 is no 8-bit number
    EXPECT_EQ(next->mRCPFogDensityList[3], 3);
}

TEST_F(ExtendedRecordTest, PaperTypeAdjustments)
{
    auto next = make({{"PaperTypeAdjustmentList", Value(Array{Value(Dict{{"AdjustmentpaperType", Value(11)},
                                                                         {"AdjustmentDefault", Value(-1)},
                                                                         {"AdjustmentList", Value(numbers(-2, 12))}}),
                                                              Value(Dict{{"AdjustmentpaperType", Value(15)}})})}});
    EXPECT_EQ(next->mPaperTypeAdjustmentListCount, 2);
    // The list of records starts at index 0, while the AdjustmentList inside each record starts at
    // index 1.
    const _PaperTypeAdjustmentRecord& first = next->mPaperTypeAdjustmentList[0];
    EXPECT_EQ(first.AdjustmentpaperType, 11);
    EXPECT_EQ(first.AdjustmentDefault, -1);
    EXPECT_EQ(first.AdjustmentCount, 9);  // the list holds 9 of the 12
    EXPECT_EQ(first.AdjustmentList[0], 0);
    EXPECT_EQ(first.AdjustmentList[1], -2);
    // The values run upwards from -2, so the ninth is -2 + 8 = 6; the last three are dropped.
    EXPECT_EQ(first.AdjustmentList[9], 6);
    EXPECT_EQ(next->mPaperTypeAdjustmentList[1].AdjustmentpaperType, 15);
    // A record without an AdjustmentList still counts as an entry of the outer list and has no
    // adjustments of its own.
    EXPECT_EQ(next->mPaperTypeAdjustmentList[1].AdjustmentCount, 0);
}

TEST_F(ExtendedRecordTest, RecordListsLongerThanTheirFieldsAreClamped)
{
    Array sizes;
    Array adjustments;
    // Entry k carries k in its values, so the checks below can tell that the first entries are
    // kept, in their order: 45 are offered, 10 sizes and 40 adjustments stay.
    for (int k = 0; k < 45; ++k) {
        sizes.emplace_back(Dict{{"PaperSizeNo", Value(k)}, {"PaperSizeWidth", Value(k * 10)}});
        adjustments.emplace_back(Dict{{"AdjustmentpaperType", Value(k)}});
    }
    auto next = make({{"FilterVORAPaperSize", Value(sizes)},
                      {"PaperTypeAdjustmentList", Value(adjustments)},
                      {"NotCassette2PaperTypeList", Value(numbers(1, 20))},
                      {"STMCassetMaxAmountList", Value(numbers(1, 9))}});
    EXPECT_EQ(next->mFilterVORAPaperSizeCount, 10);
    EXPECT_EQ(next->mFilterVORAPaperSize[9].PaperSizeWidth, 90);
    EXPECT_EQ(next->mPaperTypeAdjustmentListCount, 40);
    EXPECT_EQ(next->mPaperTypeAdjustmentList[39].AdjustmentpaperType, 39);
    EXPECT_EQ(next->mNotCassette2PaperTypeListCount, 15);
    // With values counting from 1 and places starting at 1, place 15 holds 15; the values 16 to 20
    // are dropped.
    EXPECT_EQ(next->mNotCassette2PaperTypeList[15], 15);
    // This is the size list, not the type list filled above. The model has no key for it, so
    // clamping its namesake must leave it at zero.
    EXPECT_EQ(next->mNotCassette2PaperSizeList[0], 0);
    EXPECT_EQ(next->mSTMCassetMaxAmountListCount, 7);
}

TEST_F(ExtendedRecordTest, DotCorrection)
{
    // Gives the three resolutions a, a + 1 and a + 2. With bases ten apart, each expected number
    // names its group and its resolution: 62 is base 60 at 1200 dpi.
    auto values = [](int a) {
        return Value(
            Dict{{"dotValue300dpi", Value(a)}, {"dotValue600dpi", Value(a + 1)}, {"dotValue1200dpi", Value(a + 2)}});
    };
    auto next = make(
        {{"DotCorrectionList", Value(Dict{{"dotWillCorrectionWithON", values(10)},
                                          {"dotCorrectionedWithON", values(20)},
                                          {"dotWillCorrectionWithOFF", values(30)},
                                          {"dotCorrectionedWithOFF", values(40)},
                                          {"dotCorrectionedWithOFF2", values(60)}})},
         {"DotCorrectionEnable", Value(Dict{{"dotCorrectionEnableFor600dpi",
                                             Value(Dict{{"OFF2", Value(1)}, {"OFF", Value(2)}, {"ON", Value(3)}})}})},
         {"DotCorrectionDefaultList", Value(Dict{{"value300dpi", Value(1)}, {"value1200dpi", Value(2)}})}});
    const _DotCorrectionListRecord& list = next->mDotCorrectionList;
    EXPECT_EQ(list.dotWillCorrectionWithON.dotValue300dpi, 10);
    EXPECT_EQ(list.dotCorrectionedWithON.dotValue600dpi, 21);
    EXPECT_EQ(list.dotWillCorrectionWithOFF.dotValue1200dpi, 32);
    EXPECT_EQ(list.dotCorrectionedWithOFF.dotValue300dpi, 40);
    // The model leaves this group out, so it stays zero while its neighbours are filled.
    EXPECT_EQ(list.dotWillCorrectionWithOFF2.dotValue300dpi, 0);
    EXPECT_EQ(list.dotCorrectionedWithOFF2.dotValue1200dpi, 62);
    EXPECT_EQ(next->mDotCorrectionEnable.dotCorrectionEnableFor300dpi.ON, 0);
    // The three switches have different values, so a mix-up between OFF2, OFF and ON would show.
    EXPECT_EQ(next->mDotCorrectionEnable.dotCorrectionEnableFor600dpi.OFF2, 1);
    EXPECT_EQ(next->mDotCorrectionEnable.dotCorrectionEnableFor600dpi.OFF, 2);
    EXPECT_EQ(next->mDotCorrectionEnable.dotCorrectionEnableFor600dpi.ON, 3);
    EXPECT_EQ(next->mDotCorrectionDefaultList.value300dpi, 1);
    EXPECT_EQ(next->mDotCorrectionDefaultList.value600dpi, 0);
    EXPECT_EQ(next->mDotCorrectionDefaultList.value1200dpi, 2);
}

TEST_F(ExtendedRecordTest, ReferenceModel)
{
    // Model 179 is not written by the test; it has to be in the root already.
    NextRecord next(PPCreateDependEnvironmentNext(179));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->mRCPPaperSizeList1Count, 11);
    EXPECT_EQ(next->mFilterVORAPaperSizeCount, 4);
    EXPECT_EQ(next->mFilterVORAPaperSize[0].PaperSizeNo, 22);
    EXPECT_EQ(next->mPaperTypeAdjustmentListCount, 2);
    EXPECT_EQ(next->mDotCorrectionList.dotCorrectionedWithOFF2.dotValue1200dpi, 12);
    EXPECT_EQ(next->mGammaRevisionDefault, 2);
    EXPECT_EQ(next->mS04Printer, 0);
    EXPECT_EQ(next->mShortEdgeFeedSupport, 1);
}

TEST_F(ExtendedRecordTest, ReleaseOfNullDoesNothing)
{
    // Called directly because unique_ptr never runs its deleter on a null pointer. There is no
    // result to check: the test passes if the call returns.
    PPReleaseTabrixEnvironmentNext(nullptr);
}

}  // namespace
}  // namespace modeltables_test
