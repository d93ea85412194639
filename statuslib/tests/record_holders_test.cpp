// The record holders: bit widths, the model holder's flags and the status
// record holder's accessors.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "st_tabrix.h"
#include "st_utility.h"
#include "st_zrk_status.h"
#include "status_models.h"

namespace statlet_test {
namespace {

using platform::cf::Value;
using statlet::ST_Tabrix;
using statlet::ST_Utility;
using statlet::ST_ZRKStatus;

TEST(StUtility, BitCountsByFlag)
{
    // Flags 1, 2 and 100 have widths of their own, and the other values tried fall back to 16. 99
    // stands beside 100 to show that the match is exact and not a range.
    const std::pair<int16_t, int16_t> cases[] = {{1, 24}, {2, 40}, {100, 32}, {0, 16}, {3, 16}, {-1, 16}, {99, 16}};
    for (const auto& [flag, count] : cases) {
        EXPECT_EQ(ST_Utility::stm_getBitCount(flag), count) << flag;
    }
}

class StTabrix : public StatusRootTest {};

TEST_F(StTabrix, FlagsComeFromTheModelsStatusKeys)
{
    // The attribute's bits each drive one flag: 0x04 typical, 0x08 20-bit warnings, 0x40
    // replacement parts, 0x80 service call codes. The other two keys count as set for any value
    // tried that is not zero, such as 7 or 2. For the bit count, 0x08 gives flag 1 even when the
    // 40-bit key is set; without it, the 40-bit key gives 2, and neither gives 0.
    struct Case {
        int attribute;
        int warning40;
        int unknown;
        bool typical, bits20, parts, serviceCall, bits40, displayUnknown;
        int16_t flag;
    } const cases[] = {
        {0x00, 0, 0, false, false, false, false, false, false, 0},
        {0x04, 0, 1, true, false, false, false, false, true, 0},
        {0x08, 1, 0, false, true, false, false, true, false, 1},  // 20-bit warnings come first
        {0x40, 1, 0, false, false, true, false, true, false, 2},
        {0x80, 7, 0, false, false, false, true, true, false, 2},
        {0xFF, 0, 2, true, true, true, true, false, true, 1},
        {0x100 | 0x04, 0, 0, true, false, false, false, false, false, 0},  // only the low byte counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The same model's file is replaced in each round. It has to be written before the holder
        // is built, because the holder reads it in its constructor.
        writeModelFile(root, 9402,
                       {{"STMAttribute", Value(c.attribute)},
                        {"STMIsWarning40bit", Value(c.warning40)},
                        {"STMIsDisplayUnknownStatus", Value(c.unknown)},
                        {"VPWJudgebyStatusCode", Value(1)}});
        const ST_Tabrix tabrix(9402);
        EXPECT_EQ(tabrix.stm_IsTypicalConsumeWarning(), c.typical);
        EXPECT_EQ(tabrix.stm_IsConsumptionWarning20bit(), c.bits20);
        EXPECT_EQ(tabrix.stm_IsShowReplacementParts(), c.parts);
        EXPECT_EQ(tabrix.stm_IsShowServiceCallErrCode(), c.serviceCall);
        EXPECT_EQ(tabrix.stm_IsWarning40bit(), c.bits40);
        EXPECT_EQ(tabrix.stm_IsDisplayUnknownStatus(), c.displayUnknown);
        EXPECT_EQ(tabrix.stm_GetFlagForBitCount(), c.flag);
        EXPECT_EQ(tabrix.stm_VPWJudgebyStatusCode(), 1);
        EXPECT_EQ(tabrix.stm_DependEnvPtr()->mPrinterID, 9402);
        // The model file names no status table, so there is no block, yet the flags are still set.
        // A named table that cannot be loaded is a different case and clears them.
        EXPECT_EQ(tabrix.stm_VPWData(), nullptr);
    }
}

TEST_F(StTabrix, TheGeneration3SampleHoldsItsBlockAndFlags)
{
    const ST_Tabrix tabrix(kGeneration3Sample);
    // The checks below are about a loaded block, so the test stops if there is none.
    ASSERT_NE(tabrix.stm_VPWData(), nullptr);
    EXPECT_EQ(tabrix.vpwDataBlock().size(), static_cast<size_t>(tabrix.stm_DependEnvPtr()->mVPWDataSize));
    EXPECT_EQ(tabrix.stm_DependEnvPtr()->mVPWNewTableSupport, 2);
    EXPECT_TRUE(tabrix.stm_IsWarning40bit());
    EXPECT_TRUE(tabrix.stm_IsShowReplacementParts());
    EXPECT_TRUE(tabrix.stm_IsShowServiceCallErrCode());
    EXPECT_TRUE(tabrix.stm_IsDisplayUnknownStatus());
    // Follows the two steps a caller takes: the 40-bit key gives flag 2, and flag 2 gives a width
    // of 40.
    EXPECT_EQ(ST_Utility::stm_getBitCount(tabrix.stm_GetFlagForBitCount()), 40);
}

TEST_F(StTabrix, AModelWhoseTablesDoNotLoadKeepsNoTablesAndNoFlags)
{
    // The model names a status table that is not there.
    writeModelFile(
        root, 9403,
        {{"VPPEname", Value("VPW9403.tbl")}, {"STMIsWarning40bit", Value(1)}, {"STMIsDisplayUnknownStatus", Value(1)}});
    // Both keys are 1 in the file, so the false flags below come from the failed load and not from
    // the model's values.
    const ST_Tabrix missingTable(9403);
    EXPECT_EQ(missingTable.stm_VPWData(), nullptr);
    EXPECT_TRUE(missingTable.vpwDataBlock().empty());
    EXPECT_FALSE(missingTable.stm_IsWarning40bit());
    EXPECT_FALSE(missingTable.stm_IsDisplayUnknownStatus());

    const ST_Tabrix noModel(9404);
    EXPECT_EQ(noModel.stm_VPWData(), nullptr);
    // Without a model file the environment still exists and holds defaults: an id of -1, not the
    // 9404 asked for, and a major version of 1.
    EXPECT_EQ(noModel.stm_DependEnvPtr()->mPrinterID, -1);
    EXPECT_EQ(noModel.stm_DependEnvPtr()->mMajorVersion, 1);
    EXPECT_FALSE(noModel.stm_IsWarning40bit());
}

TEST(StZRKStatus, AccessorsReadTheHeldCopy)
{
    _ZRKStatus record{};
    record.version = 145;
    record.statusCode = -20;
    record.otherIfRunning = 3;
    // The values with the top bit set check that the accessors return them unsigned. As a signed
    // 16-bit number 0x8001 is -32767, which would not equal the 32769 expected below.
    record.consumptionWarningStatus = static_cast<int16_t>(0x8001);
    record.consumptionWarningStatus2 = static_cast<int16_t>(0xF00F);
    // The two halves make one 64-bit value: 2 shifted up by 32 bits, plus 0x80000001. If the low
    // half were widened with its sign, its top bit would fill the high half with ones.
    record.consumptionWarningStatus3.hi = 0x00000002;
    record.consumptionWarningStatus3.lo = 0x80000001;
    record.printStatus = static_cast<int16_t>(0xC040);
    record.printStatusBit = 0x80000100;
    record.optionPrintMode = 2;
    ST_ZRKStatus holder;
    holder.ST_setZRKStatus(&record);
    record.statusCode = 1000;  // a copy is held
    // A null record is ignored, and the copy taken before stays, as the checks below show.
    holder.ST_setZRKStatus(nullptr);

    EXPECT_EQ(holder.stm_StatusCode(), -20);
    EXPECT_EQ(holder.stm_OtherIfRunning(), 3);
    EXPECT_EQ(holder.stm_ConsumptionWarningStatus(), 0x8001);
    EXPECT_EQ(holder.stm_ConsumptionWarningStatus2(), 0xF00F);
    EXPECT_EQ(holder.stm_ConsumptionWarningStatus3(), 0x0000000280000001u);
    EXPECT_EQ(holder.stm_PrintStatus(), 0xC040);
    EXPECT_EQ(holder.stm_PrintStatusBit(), 0x80000100u);
    // The colour model is read from the record's optionPrintMode, set to 2 above.
    EXPECT_EQ(holder.stm_ColorModel(), 2);
    EXPECT_EQ(holder.ST_ZRKStatusRecord()->statusCode, -20);
    // The longer print status starts at version 145. Flag 100 then stands for 32 bits in
    // stm_getBitCount, and flag 0 for 16.
    struct Version {
        int16_t version;
        bool extended;
        int16_t flag;
    } const versions[] = {{144, false, 0}, {145, true, 100}, {-1, false, 0}, {32767, true, 100}};
    for (const Version& v : versions) {
        record.version = v.version;
        holder.ST_setZRKStatus(&record);
        EXPECT_EQ(holder.stm_IsEBitExtended(), v.extended) << v.version;
        EXPECT_EQ(holder.stm_GetFlagForBitCount_ofPrintStatus(), v.flag) << v.version;
    }
}

TEST(StZRKStatus, NamesAreCutAt255BytesOnACharacterBoundary)
{
    const std::string kana = "\xE3\x83\x97";  // three bytes
    // 254 letters and the three-byte character make 257 bytes. A plain cut at 255 would keep one
    // byte of the character, so all of it goes and 254 bytes remain. After 252 letters it ends
    // exactly at 255 and is kept, and only the "b" is lost.
    struct Case {
        std::string name;
        std::string kept;
    } const cases[] = {
        {"Printer", "Printer"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(254, 'a') + kana, std::string(254, 'a')},
        {std::string(252, 'a') + kana + "b", std::string(252, 'a') + kana},
        {"", ""},
    };
    ST_ZRKStatus holder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        // One holder serves all the cases, so a shorter name must fully replace the longer one
        // before it.
        holder.stm_setInformation(c.name.c_str(), 1, nullptr);
        EXPECT_EQ(std::string(holder.printerName()), c.kept);
    }
    holder.stm_setInformation(nullptr, 1, nullptr);
    EXPECT_STREQ(holder.printerName(), "");
}

TEST_F(StTabrix, TheStatusHolderKeepsTheModelHolder)
{
    const ST_Tabrix tabrix(kGeneration3Sample);
    ST_ZRKStatus holder;
    holder.stm_setInformation("ZE C6100", 3, &tabrix);
    // The holder keeps the pointer and makes no copy, so the model holder has to live as long as
    // it is used. Here it is declared first and so destroyed last.
    EXPECT_EQ(holder.tabrix(), &tabrix);
}

}  // namespace
}  // namespace statlet_test
