// STM_Tabrix over model files: the copied values, the derived ones, the
// list bounds, and a model that cannot be loaded.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monitor/status/stm_tabrix.h"
#include "platform/cf/value.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora::STM_Tabrix;

// Checks what STM_Tabrix answers for a model loaded by id: copied values, values derived from
// several keys, and lists with their index limits. A table of cases drives most of it: each case
// writes a model file with its own keys, loads it into a fresh holder and runs its check on that.
// Two further tests load an id for which no model was written, and two ready-made samples, one
// with a table block and one without. Each test creates its temporary root before it loads
// anything.
constexpr int32_t kWritten = 9500;

Array numbers(std::initializer_list<int> values)
{
    Array a;
    for (int v : values) {
        a.emplace_back(v);
    }
    return a;
}

// The check takes a non-const holder because the cassette cases call stm_setOptionCasette on it
// before they read the flags.
struct Case {
    const char* name;
    int32_t id;
    Dict keys;
    std::function<void(STM_Tabrix&)> check;
};

TEST(STM_Tabrix, AnswersEachCapabilityOfTheModel)
{
    const Case cases[] = {
        {"compatible version 0 on printer 79 gives 501",
         79,
         {},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_CompatibleVersion(), 501); }},
        {"compatible version 0 on printer 80 gives 500",
         80,
         {},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_CompatibleVersion(), 500); }},
        {"a model's compatible version 503 stays",
         79,
         {{"STMCompatibleVersion", Value(503)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_CompatibleVersion(), 503); }},
        {"information service 1 gives 2 without the order flag",
         kWritten,
         {{"STMInformationService", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_OrderOnline(), 2); }},
        {"information service 2 with the order flag gives 1",
         kWritten,
         {{"STMInformationService", Value(2)}, {"STMOrderOnline", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_OrderOnline(), 1); }},
        {"information service 65535 is not the service",
         kWritten,
         {{"STMInformationService", Value(65535)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_OrderOnline(), 0); }},
        {"host-based with sets 02 and 04 is kind 4",
         kWritten,
         {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}, {"S04Printer", Value(1)}},
         [](STM_Tabrix& t) {
             // Set 02 is on as well, yet the kind is 4, so set 04 takes precedence when both are
             // present.
             EXPECT_EQ(t.stm_IsHostBase(), 4);
             EXPECT_EQ(t.stm_KLXPAGES04Support(), 1);
         }},
        {"host-based with set 03 is kind 3",
         kWritten,
         {{"HostbasedPrinter", Value(1)}, {"KLXPAGES03Support", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_IsHostBase(), 3); }},
        {"a page-language model is kind 0",
         kWritten,
         {{"KLXPAGES02Support", Value(1)}, {"S04Printer", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_IsHostBase(), 0); }},
        {"64 and 40 bits give width type 4",
         kWritten,
         {{"STMWarning64bit", Value(1)}, {"STMIsWarning40bit", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_GetFlagForBitCount(), 4); }},
        {"48 bits give width type 3",
         kWritten,
         {{"STMWarning48bit", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_GetFlagForBitCount(), 3); }},
        {"only the 20-bit attribute bit gives width type 1",
         kWritten,
         {{"STMAttribute", Value(8)}},
         [](STM_Tabrix& t) {
             EXPECT_EQ(t.stm_GetFlagForBitCount(), 1);
             EXPECT_EQ(t.stm_IsConsumptionWarning20bit(), 1);
             EXPECT_EQ(t.stm_IsDisplayMPWithNewSpec(), 0);
         }},
        {"source codes 20 and 21 set flag 7 with attribute bit 5",
         kWritten,
         {{"STMAttribute", Value(32)}, {"PaperSourceList", numbers({20, 3, 18})}},
         [](STM_Tabrix& t) {
             // This call works out the flags from the source list, so it has to come before they
             // are read. Here 32 sets attribute bit 5, so code 20 lands on flag 7 and flag 0 stays
             // clear, while 3 and 18 account for flags 1 and 6.
             t.stm_setOptionCasette();
             EXPECT_TRUE(t.stm_OptionCasette(7));
             EXPECT_FALSE(t.stm_OptionCasette(0));
             EXPECT_TRUE(t.stm_OptionCasette(1));
             EXPECT_TRUE(t.stm_OptionCasette(6));
         }},
        {"source codes 20 and 21 set flag 0 without attribute bit 5",
         kWritten,
         {{"PaperSourceList", numbers({21, 7})}},
         [](STM_Tabrix& t) {
             t.stm_setOptionCasette();
             // Without attribute bit 5, code 21 goes to flag 0 and flag 7 stays clear; code 7
             // accounts for flag 5.
             EXPECT_TRUE(t.stm_OptionCasette(0));
             EXPECT_TRUE(t.stm_OptionCasette(5));
             EXPECT_FALSE(t.stm_OptionCasette(7));
             for (int16_t i : {-1, 8, 100}) {
                 EXPECT_FALSE(t.stm_OptionCasette(i)) << i;
             }
         }},
        {"cassette maxima answer below the count only",
         kWritten,
         {{"STMCassetMaxAmountList", numbers({250, 500, 550})}},
         [](STM_Tabrix& t) {
             // Index 1 is the first entry, and an index must be below the entry count. With three
             // entries, 1 and 2 answer 250 and 500, while 0 and 3 give 0 even though 550 was
             // written third.
             EXPECT_EQ(t.stm_getCassetMaxAmount(0), 0);
             EXPECT_EQ(t.stm_getCassetMaxAmount(1), 250);
             EXPECT_EQ(t.stm_getCassetMaxAmount(2), 500);
             EXPECT_EQ(t.stm_getCassetMaxAmount(3), 0);
             EXPECT_EQ(t.stm_getCassetMaxAmount(-1), 0);
         }},
        {"more than 7 maxima keep 7",
         kWritten,
         {{"STMCassetMaxAmountList", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9})}},
         [](STM_Tabrix& t) {
             EXPECT_EQ(t.stm_getCassetMaxAmount(6), 6);
             EXPECT_EQ(t.stm_getCassetMaxAmount(7), 0);
             EXPECT_EQ(t.stm_getCassetMaxAmount(8), 0);
         }},
        {"more than 9 paper sources keep 9",
         kWritten,
         {{"PaperSourceList", numbers({2, 3, 4, 5, 6, 7, 18, 20, 22, 3, 4, 5})}},
         [](STM_Tabrix& t) {
             // Twelve codes are cut to nine. Index 1 is the first code and, unlike the cassette
             // maxima, an index equal to the count still answers: 9 gives 22, the ninth code.
             EXPECT_EQ(t.stm_PaperSourceCount(), 9);
             EXPECT_EQ(t.stm_PaperSourceList(0), 0);
             EXPECT_EQ(t.stm_PaperSourceList(1), 2);
             EXPECT_EQ(t.stm_PaperSourceList(9), 22);
             for (int32_t i : {-1, 10, 100}) {
                 EXPECT_EQ(t.stm_PaperSourceList(i), 0) << i;
             }
         }},
        {"lists answer their entries and 0 outside",
         kWritten,
         {{"PaperfewRedZoneList", numbers({5, 6, 7})},
          {"PaperSizeList", numbers({8, 11, 13})},
          {"PaperTypeList", numbers({1, 2})}},
         [](STM_Tabrix& t) {
             // These lists also start at index 1 and include the last entry, so 3 gives the third
             // red-zone value, 7.
             EXPECT_EQ(t.stm_PaperfewRedZoneList(1), 5);
             EXPECT_EQ(t.stm_PaperfewRedZoneList(3), 7);
             EXPECT_EQ(t.stm_PaperSizeListItem(2), 11);
             EXPECT_EQ(t.stm_PaperSizeCount(), 3);
             EXPECT_EQ(t.stm_PaperTypeListItem(2), 2);
             for (int16_t i : {-1, 100}) {
                 EXPECT_EQ(t.stm_PaperfewRedZoneList(i), 0) << i;
                 EXPECT_EQ(t.stm_PaperSizeListItem(i), 0) << i;
                 EXPECT_EQ(t.stm_PaperTypeListItem(i), 0) << i;
             }
         }},
        {"renamed values come from their record fields",
         kWritten,
         {{"TakeVPWTroublenfo", Value(1)},
          {"HowToSupport", Value(3)},
          {"TrustMarkSupportMode", Value(793)},
          {"OutputPaperDirection", Value(2)},
          {"STMAttribute2", Value(2)},
          {"STMAttribute", Value(0xC1)}},
         [](STM_Tabrix& t) {
             EXPECT_TRUE(t.stm_QuickGuideSupport());
             EXPECT_TRUE(t.stm_PDFVewerSupport());
             EXPECT_EQ(t.stm_PasswordJobSupport(), 793);
             EXPECT_EQ(t.stm_OutputPaperDirection(), 2);
             // STMAttribute2 is 2, bit 1 alone, and STMAttribute is 0xC1, bits 0, 6 and 7. The six
             // flags from here on expect both ones and zeros, so a getter that reads a wrong bit
             // is likely to show.
             EXPECT_EQ(t.stm_unsupportATJobControlSupport(), 0);
             EXPECT_EQ(t.stm_IsConsumePtartsAndeplacementTab(), 1);
             EXPECT_EQ(t.stm_NonGenuineSupplyGuard(), 1);
             EXPECT_EQ(t.stm_IsShowReplacementParts(), 1);
             EXPECT_EQ(t.stm_IsShowServiceCallErrCode(), 1);
             EXPECT_EQ(t.stm_IsTypicalConsumeWarning(), 0);
         }},
    };
    test_support::TempRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Most cases reuse id 9500, so the model is written anew before each load; a fresh holder
        // keeps flags set by one case out of the next.
        test_support::writeModel(root, c.id, c.keys);
        STM_Tabrix holder;
        holder.stm_Tabrix(c.id);
        ASSERT_TRUE(holder.stm_IsOK());
        c.check(holder);
    }
}

TEST(STM_Tabrix, AModelThatCannotBeLoadedAnswersZero)
{
    test_support::TempRoot root;
    STM_Tabrix holder;
    // Nothing was written to this root for the id, so the load fails, and the getters below must
    // still answer.
    holder.stm_Tabrix(kWritten);
    EXPECT_FALSE(holder.stm_IsOK());
    EXPECT_EQ(holder.stm_PrinterID(), 0u);
    // The name starts with its length byte, so 0 there means an empty name; the pointer itself has
    // to be readable even without a model.
    EXPECT_EQ(holder.stm_PrinterName()[0], 0);
    // Not 0 like the other numbers: the answer is the same 500 that a version of 0 gives on
    // printer 80.
    EXPECT_EQ(holder.stm_CompatibleVersion(), 500);
    EXPECT_EQ(holder.stm_OrderOnline(), 0);
    EXPECT_EQ(holder.stm_VPWData(), nullptr);
    EXPECT_TRUE(holder.vpwDataBlock().empty());
}

// The new monitor's samples as the monitor reads them.
TEST(STM_Tabrix, TheMonitorsSamplesLoadWithTheirTables)
{
    test_support::TempRoot root;
    STM_Tabrix tables;
    tables.stm_Tabrix(197);
    ASSERT_TRUE(tables.stm_IsOK());
    EXPECT_EQ(tables.stm_STMSignature(), 0x457A6277u);
    // Byte 0 holds the length and the text starts at byte 1, so the string is built from the
    // pointer plus one with that count, 8 here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tables.stm_PrinterName()) + 1, tables.stm_PrinterName()[0]),
              "ZE C6100");
    EXPECT_EQ(tables.stm_VPWNewTableSupport(), 2);
    ASSERT_NE(tables.stm_VPWData(), nullptr);
    // Both accessors must point at the same bytes; the block adds the size that the bare pointer
    // lacks.
    EXPECT_EQ(reinterpret_cast<const char*>(tables.vpwDataBlock().data()), tables.stm_VPWData());
    EXPECT_GT(tables.vpwDataBlock().size(), 8u);
    EXPECT_EQ(tables.stm_OrderOnline(), 2);
    EXPECT_EQ(tables.stm_CompatibleVersion(), 501);
    EXPECT_EQ(tables.stm_GetFlagForBitCount(), 2);
    EXPECT_TRUE(tables.stm_JobMonitoringMib());
    EXPECT_TRUE(tables.stm_IsShowReplacementPage());
    tables.debugLog();

    STM_Tabrix list;
    list.stm_Tabrix(198);
    ASSERT_TRUE(list.stm_IsOK());
    EXPECT_EQ(list.stm_VPWVersion(), 5);
    // The model did load, so a null pointer and an empty block here mean that it has no table
    // data, not that loading failed.
    EXPECT_EQ(list.stm_VPWData(), nullptr);
    EXPECT_TRUE(list.vpwDataBlock().empty());
    EXPECT_EQ(list.stm_OrderOnline(), 1);
    EXPECT_EQ(list.stm_CompatibleVersion(), 500);
    EXPECT_EQ(list.stm_GetFlagForBitCount(), 4);
    EXPECT_FALSE(list.stm_JobMonitoringMib());
    EXPECT_EQ(list.stm_JobCompleteIndicationType(), 0);
    EXPECT_EQ(list.stm_getCassetMaxAmount(1), 250);
}

}  // namespace
