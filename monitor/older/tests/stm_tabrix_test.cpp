// The older monitor's STM_Tabrix over model files: the copied values, the
// host-based kind and buttons, the optional paper sources, the bit widths,
// the popup list and a model that cannot be loaded.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monitor/older/stm_tabrix.h"
#include "platform/cf/value.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora3::STM_Tabrix;

// Writes small model files and checks what STM_Tabrix answers after loading them. The main test is
// a table of cases, each with the keys for the file and a function that questions the loaded
// holder; the loop writes the file, loads it, makes sure it loaded and then runs that function.
// Some answers need a further call first: the button flags follow stm_setShowButtonStatus and the
// paper source flags stm_setOptionCasette. The remaining tests change a loaded record by hand,
// load an id that has no file, and read the samples.
constexpr int32_t kWritten = 9501;

Array numbers(std::initializer_list<int> values)
{
    Array a;
    for (int v : values) {
        a.emplace_back(v);
    }
    return a;
}

// One entry of PopupWarningList. The last two arguments are read back as flags, so any number
// other than 0 counts as set: a restrict of 2 answers true below.
Value popup(int number, int status, int byDefault, int restrict)
{
    return Value(Dict{{"WarningNumber", Value(number)},
                      {"StatusWorningNumber", Value(status)},
                      {"WarningNumberDefault", Value(byDefault)},
                      {"IncludingRestrict", Value(restrict)}});
}

// The check takes the holder by non-const reference because several cases call setters before they
// ask.
struct Case {
    const char* name;
    Dict keys;
    std::function<void(STM_Tabrix&)> check;
};

TEST(OlderTabrix, AnswersEachCapabilityOfTheModel)
{
    // The lists overlap on purpose: 3020 is in the continue list alone, 3040 in both continue and
    // reprint, 3050 in cancel alone. 2000, used below as well, is in none of them.
    const Dict buttons = {{"HostbasedPrinter", Value(1)},
                          {"ShowContinueButtonWarningList", Value(numbers({3020, 3040}))},
                          {"ShowReprintButtonWarningList", Value(numbers({4030, 3040}))},
                          {"ShowCancelButtonWarningList", Value(numbers({3050}))},
                          {"ClosedWindowOutWarningList", Value(numbers({1000, 1001}))}};
    const Case cases[] = {
        {"a host-based model with 02 and 03 is kind 3",
         {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}, {"KLXPAGES03Support", Value(1)}},
         [](STM_Tabrix& t) {
             // 03 decides over 02 when both are set, but on a model that is not host-based neither
             // counts and the kind is 0.
             EXPECT_EQ(t.stm_IsHostBase(), 3);
             EXPECT_TRUE(t.stm_HostbasedPrinter());
         }},
        {"02 alone is kind 2",
         {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_IsHostBase(), 2); }},
        {"03 on a model that is not host-based is kind 0",
         {{"KLXPAGES02Support", Value(1)}, {"KLXPAGES03Support", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_IsHostBase(), 0); }},
        {"the continue list alone sets only continue; a status in no list clears all", buttons,
         [](STM_Tabrix& t) {
             t.stm_setShowButtonStatus(3020);
             // stm_IsErrHB is true while a button is set and false once 2000 has cleared all
             // three.
             EXPECT_TRUE(t.stm_ContinuHB());
             EXPECT_FALSE(t.stm_DataReprintHB());
             EXPECT_FALSE(t.stm_PrintCancelHB());
             EXPECT_TRUE(t.stm_IsErrHB());
             t.stm_setShowButtonStatus(3040);
             EXPECT_TRUE(t.stm_ContinuHB());
             EXPECT_TRUE(t.stm_DataReprintHB());
             t.stm_setShowButtonStatus(3050);
             // Continue was set by 3040 just before, so this shows that each call works out all
             // the flags anew instead of adding to the earlier ones.
             EXPECT_FALSE(t.stm_ContinuHB());
             EXPECT_TRUE(t.stm_PrintCancelHB());
             t.stm_setShowButtonStatus(2000);
             EXPECT_FALSE(t.stm_ContinuHB() || t.stm_DataReprintHB() || t.stm_PrintCancelHB());
             EXPECT_FALSE(t.stm_IsErrHB());
         }},
        {"out-warnings are the closed-window list; entry 0 is not in it", buttons,
         [](STM_Tabrix& t) {
             EXPECT_TRUE(t.stm_OutWarningStatus(1001));
             EXPECT_FALSE(t.stm_OutWarningStatus(3020));
             // 0 is what an unused place in a list would hold, so the search has to stop at the
             // two entries that were given.
             EXPECT_FALSE(t.stm_OutWarningStatus(0));
         }},
        {"codes 20 and 21 set flag 0 with the old MP display",
         {{"PaperSourceList", Value(numbers({1, 20, 3, 4, 5, 6, 7, 18}))}},
         [](STM_Tabrix& t) {
             // The flags are filled by this call and not by loading, so it must come before the
             // first stm_OptionCasette.
             t.stm_setOptionCasette();
             for (int16_t i = 0; i < 7; ++i) {
                 EXPECT_TRUE(t.stm_OptionCasette(i)) << i;
             }
             // Flag 7 exists but stays clear here, since code 20 went to flag 0. 8 and -1 lie
             // outside the flags 0 to 7 and answer false.
             EXPECT_FALSE(t.stm_OptionCasette(7));
             EXPECT_FALSE(t.stm_OptionCasette(8));
             EXPECT_FALSE(t.stm_OptionCasette(-1));
         }},
        {"codes 20 and 21 set flag 7 with the new MP display; 2 and 22 flag 0",
         {{"PaperSourceList", Value(numbers({21}))}, {"STMAttribute", Value(0x20)}},
         [](STM_Tabrix& t) {
             // Attribute bit 0x20 turns on the new MP display, which sends code 21 to flag 7 and
             // leaves flag 0 clear.
             t.stm_setOptionCasette();
             EXPECT_TRUE(t.stm_OptionCasette(7));
             EXPECT_FALSE(t.stm_OptionCasette(0));
         }},
        {"22 sets flag 0; a later set-up clears the flags first",
         {{"PaperSourceList", Value(numbers({22}))}, {"STMAttribute", Value(0x20)}},
         [](STM_Tabrix& t) {
             t.stm_setOptionCasette();
             // Called twice on the same list, the flags must be the same as after one call. Code
             // 22 stays on flag 0 even with the new MP display.
             t.stm_setOptionCasette();
             EXPECT_TRUE(t.stm_OptionCasette(0));
             EXPECT_FALSE(t.stm_OptionCasette(7));
         }},
        {"20-bit consumable warnings give width kind 1; else 0 (no model sets 40 bits)",
         {{"STMAttribute", Value(0x08)}, {"STMIsWarning40bit", Value(1)}},
         [](STM_Tabrix& t) {
             EXPECT_EQ(t.stm_GetFlagForBitCount(), 1);
             // The file gives STMIsWarning40bit as 1, yet the answer is false. The width kind 1
             // therefore comes from attribute bit 0x08, and the next case, which has the key
             // without that bit, gets 0.
             EXPECT_FALSE(t.stm_IsWarning40bit());
         }},
        {"no width attribute gives kind 0",
         {{"STMIsWarning40bit", Value(1)}},
         [](STM_Tabrix& t) { EXPECT_EQ(t.stm_GetFlagForBitCount(), 0); }},
        {"the attribute bits",
         {{"STMAttribute", Value(0xF1)}},
         [](STM_Tabrix& t) {
             // 0xF1 is 11110001 in binary. Bit 0x08, which stands for the 20-bit warnings, is
             // clear, so that getter alone answers 0 here.
             EXPECT_EQ(t.stm_NonGenuineSupplyGuard(), 1);
             EXPECT_EQ(t.stm_IsConsumptionWarning20bit(), 0);
             EXPECT_EQ(t.stm_IsCustomColorStrBits(), 1);
             EXPECT_EQ(t.stm_IsDisplayMPWithNewSpec(), 1);
             EXPECT_EQ(t.stm_IsShowReplacementParts(), 1);
             EXPECT_EQ(t.stm_IsShowServiceCallErrCode(), 1);
         }},
        {"popup warnings with their defaults; outside the list answers 0",
         {{"PopupWarningList", Value(Array{popup(1, 2010, 1, 0), popup(7, 3020, 0, 2)})},
          {"IncludingRestrictSupport", Value(1)}},
         [](STM_Tabrix& t) {
             EXPECT_EQ(t.stm_PopupWarningCount(), 2);
             // The argument is a position counted from 0, not a warning number: position 1 holds
             // warning 7.
             EXPECT_EQ(t.stm_PopupWarningListWarningNo(1), 7);
             EXPECT_TRUE(t.stm_PopupWarningListPopupDefault(0));
             EXPECT_FALSE(t.stm_PopupWarningListPopupDefault(1));
             EXPECT_FALSE(t.stm_PopupWarningListIncludingRestrict(0));
             EXPECT_TRUE(t.stm_PopupWarningListIncludingRestrict(1));
             EXPECT_TRUE(t.stm_IncludingRestrictSupport());
             // Two entries fill positions 0 and 1, so 2 is the first one past the end. It, -1 and
             // 64 must answer 0 or false instead of reading outside the list.
             EXPECT_EQ(t.stm_PopupWarningListWarningNo(2), 0);
             EXPECT_EQ(t.stm_PopupWarningListWarningNo(-1), 0);
             EXPECT_FALSE(t.stm_PopupWarningListPopupDefault(64));
         }},
        {"flags stored as 0 or 1, bytes as stored",
         {{"MultiJamSupport", Value(2)},
          {"MultiWarningSupport", Value(3)},
          {"VPWOldPictureType", Value(4)},
          {"DocumentNameNotLimited", Value(5)},
          {"VPWHowToManageForGLT", Value(6)},
          {"VPWJudgebyStatusCode", Value(7)},
          {"VPWNewTableSupport", Value(2)},
          {"JobCompleteIndicationType", Value(3)},
          {"VPWSoundVersion", Value(2)},
          {"TrustMarkSupportMode", Value(793)},
          {"TakeVPWTroublenfo", Value(1)},
          {"ClassicHostBase", Value(1)},
          {"BrinkIconMutualSupport", Value(1)},
          {"VPWNeedAdditionalJobInfomation", Value(1)},
          {"PrintTonerName", Value(1)},
          {"OilRollSupport", Value(1)},
          {"PaperfewRedZoneList", Value(numbers({4, 5}))}},
         [](STM_Tabrix& t) {
             EXPECT_TRUE(t.stm_MultiJumSupport());
             EXPECT_TRUE(t.stm_MultiWarningSupport());
             EXPECT_TRUE(t.stm_VPWOldPictureType());
             EXPECT_TRUE(t.stm_DocumentNameNotLimited());
             EXPECT_TRUE(t.stm_VPWHowToManageForGLT());
             EXPECT_EQ(t.stm_VPWJudgebyStatusCode(), 7);
             EXPECT_EQ(t.stm_VPWNewTableSupport(), 2);
             EXPECT_EQ(t.stm_JobCompleteIndicationType(), 3);
             EXPECT_EQ(t.stm_VPWSoundVersion(), 2);
             // The value comes from the key TrustMarkSupportMode. 793 does not fit into a byte, so
             // this field has to be kept wider than the ones around it.
             EXPECT_EQ(t.stm_PasswordJobSupport(), 793);
             EXPECT_TRUE(t.stm_QuickGuideSupport());
             EXPECT_TRUE(t.stm_ClassicHostbase());
             EXPECT_TRUE(t.stm_BlinkIconMutualSupport());
             EXPECT_TRUE(t.stm_VPWNeedAdditionalJobInfomation());
             EXPECT_TRUE(t.stm_PrintTonerName());
             EXPECT_TRUE(t.stm_OilRollSupport());
             // Unlike the popup list, positions count from 1 here: 2 gives 5, the second entry,
             // and 10, past the end, gives 0.
             EXPECT_EQ(t.stm_PaperfewRedZoneList(2), 5);
             EXPECT_EQ(t.stm_PaperfewRedZoneList(10), 0);
             // No key in the file sets this one; it starts out false and changes through its
             // setter.
             EXPECT_FALSE(t.stm_IsShowErrBtn());
             t.stm_setIsShowErrBtn(true);
             EXPECT_TRUE(t.stm_IsShowErrBtn());
         }},
    };
    test_support::TempRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the file of the same id, so the holder is created anew in each
        // round and keeps nothing from the case before.
        test_support::writeModel(root, kWritten, c.keys);
        STM_Tabrix holder;
        holder.stm_Tabrix(kWritten);
        ASSERT_TRUE(holder.stm_IsOK());
        EXPECT_EQ(holder.stm_PrinterID(), kWritten);
        c.check(holder);
    }
}

// Counts in a record filled elsewhere than from a model file stay inside
// the record's lists.
TEST(OlderTabrix, CountsBeyondTheListsAreClamped)
{
    test_support::TempRoot root;
    Array many;
    // Writes 5000 to 5039, more codes than the record's list takes, so that loading fills the list
    // to its end.
    for (int k = 0; k < 40; ++k) {
        many.emplace_back(5000 + k);
    }
    test_support::writeModel(root, kWritten,
                             {{"HostbasedPrinter", Value(1)}, {"ShowContinueButtonWarningList", Value(many)}});
    STM_Tabrix holder;
    holder.stm_Tabrix(kWritten);
    ASSERT_TRUE(holder.stm_IsOK());
    // This refers to the holder's own record, so the counts changed below are the ones its
    // searches use.
    _TabrixEnvironment& e = *holder.stm_DependEnvPtr();
    e.mShowContinueButtonWarningCount = 1000;
    // The model gives no closed-window list. With this count an unclamped search for 7 would run
    // far beyond the record.
    e.mClosedWindowOutWarningCount = 1 << 30;
    holder.stm_setShowButtonStatus(5030);
    // 5030 stands at index 30 and is found; 5031, at index 31, is not. So 31 entries are searched
    // although the count says 1000.
    EXPECT_TRUE(holder.stm_ContinuHB());
    holder.stm_setShowButtonStatus(5031);
    EXPECT_FALSE(holder.stm_ContinuHB());
    EXPECT_FALSE(holder.stm_OutWarningStatus(7));
}

TEST(OlderTabrix, AModelThatCannotBeLoadedKeepsItsInitialValues)
{
    test_support::TempRoot root;
    STM_Tabrix holder;
    // Nothing was written under this id, so loading fails and the getters must still give harmless
    // answers: an id of 0, an empty name, a null block pointer and an empty span.
    holder.stm_Tabrix(kWritten);
    EXPECT_FALSE(holder.stm_IsOK());
    EXPECT_EQ(holder.stm_PrinterID(), 0);
    EXPECT_EQ(holder.stm_PrinterName()[0], 0);
    EXPECT_EQ(holder.stm_VPWData(), nullptr);
    EXPECT_TRUE(holder.vpwDataBlock().empty());
    EXPECT_EQ(holder.stm_IsHostBase(), 0);
    EXPECT_EQ(holder.stm_PopupWarningCount(), 0);
}

// The older monitor's samples as it reads them.
TEST(OlderTabrix, TheSamplesLoadWithTheirTables)
{
    struct Sample {
        int32_t id;
        const char* name;
        int16_t kind;
        uint8_t generation;
    };
    // After the id and name come the expected host-based kind and table generation. Three of the
    // four pairings differ, so the two values cannot be mixed up unnoticed.
    const Sample samples[] = {
        {160, "ZE C2000", 1, 0}, {170, "ZE M2000", 1, 0}, {167, "ZE C3500", 2, 1}, {179, "ZE C7900", 0, 1}};
    test_support::TempRoot root;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.id);
        STM_Tabrix t;
        t.stm_Tabrix(s.id);
        ASSERT_TRUE(t.stm_IsOK());
        // The name is stored with its length in the first byte and the text behind it: for "ZE
        // C2000" that byte is 8 and the text starts at offset 1.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.stm_PrinterName()) + 1, t.stm_PrinterName()[0]), s.name);
        EXPECT_EQ(t.stm_IsHostBase(), s.kind);
        EXPECT_EQ(t.stm_VPWNewTableSupport(), s.generation);
        ASSERT_NE(t.stm_VPWData(), nullptr);
        EXPECT_GT(t.vpwDataBlock().size(), 8u);
        EXPECT_EQ(t.stm_PopupWarningCount(), 4);
    }
}

}  // namespace
