// STM_CheckStatus over models with status tables written from rows: the
// effective status and its folding, the bit tables and their per-model
// merges, the communication error, the job host name, the sounds, the
// consumable flags, the popup limits and the status data text.

#include "monitor/status/stm_check_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "common/zrk_status.h"
#include "evaluator_fixture.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "status_blocks.h"
#include "test_support/temp_root.h"

namespace statora_test {
namespace {

using platform::cf::Dict;
using platform::cf::Value;
using statora::STM_CheckStatus;
using statora::STM_Plist;
using statora::STM_Tabrix;
using statora::STM_ZRKStatus;
using test_support::StatusModel;

// Record version set by the wide case of StatusDataText, whose warnings and print-status bits are
// read from consumptionWarningStatus3 and printStatusBit instead of the 16-bit fields.
constexpr int16_t kExtendedRecord = 145;

// Sounds chosen to show the mapping: 128 -> 13, 129 -> 14, 130 nothing.
OldBlockRows evaluatorRows()
{
    // Keeps the shared pictures, options, troubles and print-status entries and replaces the rest.
    // There is no status row for 2571, 3333, 4150 or 4250, and the folding and fallback cases rely
    // on that. The rows -1 and -20 serve a communication error and a status without an entry.
    OldBlockRows r = secondGenerationRows();
    r.statuses = {statusRow(1000, 99, 1, 128, 0, 0, 2101), statusRow(1010, 99, 1, 130, 0, 0, 1),
                  statusRow(2019, 10, 3, 129, 1, 1, 3),    statusRow(2055, 99, 3, 129, 1, 0, 3),
                  statusRow(4010, 30, 6, 131, 3, 0, 5),    statusRow(4116, 30, 6, 132, 3, 0, 5),
                  statusRow(4241, 30, 7, 133, 3, 0, 5),    statusRow(4999, 99, 8, 134, 4, 0, 6),
                  statusRow(20001, 99, 8, 137, 0, 0, 6),   statusRow(20002, 99, 8, 137, 0, 0, 6),
                  statusRow(6000, 99, 8, 138, 4, 0, 6),    statusRow(6001, 99, 8, 139, 4, 0, 6),
                  statusRow(4234, 30, 6, 0, 3, 0, 5),      statusRow(-1, 99, 5, 140, 4, 0, 6),
                  statusRow(-20, 99, 2, 133, 0, 0, 9)};
    // Bits 6 and 7 both lead to status 2019, whose row has sound 129, but here they carry 129 and
    // 131. This lets the sound test tell the two sources apart: adding bit 7 answers 18, where the
    // status row would give 14.
    r.multiWarning = {multiWarningRow({2571}, {{1, 6, 5, 1, 3, 129, 0, 0}, {1, 7, 5, 1, 3, 131, 0, 0}}, 55, false)};
    r.warningBits = {bitRecordRow({2571}, {{0, {6, 2019, 1}}, {1, {7, 2019, 2}}, {16, {0, 2571, 100}}})};
    return r;
}

// make replaces the holders and the evaluator of the fixture. A reference returned by an earlier
// call is dead after the next one, and notice switches set on plist go with the old plist, so they
// have to be set after make.
class CheckStatusTest : public EvaluatorTest {
protected:
    using EvaluatorTest::make;
    // Builds a generation-2 model from the shared rows, varying only the settings. This overload
    // would hide the fixture's own make, which the using line keeps visible, also for the call in
    // here.
    STM_CheckStatus& make(int16_t id, Dict keys = {})
    {
        return make(id, oldBlock(evaluatorRows(), 2), std::move(keys));
    }
};

// Builds a mask from bit numbers 0 to 15: {6, 7} gives 0x40 | 0x80 = 0x00C0. An empty list gives
// 0, and a repeated number changes nothing.
uint16_t bits(std::initializer_list<int> set)
{
    uint16_t v = 0;
    for (const int b : set) {
        // The shift binds tighter than the or, so one bit is added in each round. The cast is
        // there because the or is computed in a wider type.
        v = static_cast<uint16_t>(v | 1U << b);
    }
    return v;
}

// Tells the effective status from the code of the table entry looked up for it. Codes above 32767
// do not fit the record's signed field and arrive less 65536: 40001 comes in as -25535 and is
// still folded to 20001. A code without an entry is looked up as -20 while the effective status
// may stay, as with 3333.
TEST_F(CheckStatusTest, EffectiveStatusAndLookupCode)
{
    struct Case {
        const char* name;
        int generation;  // of the block
        Dict keys;
        int32_t status;
        int32_t effective;
        int16_t looked;  // the table's string code
    } const cases[] = {
        {"40001 on a generation-1 model", 1, {}, 40001, 20001, 20001},
        {"40500 on a generation-1 model", 1, {}, 40500, static_cast<int16_t>(40500), -20},
        {"40500 with the newer tables", 2, {}, 40500, 4999, 4999},
        {"40002 with the newer tables", 2, {}, 40002, 20002, 20002},
        {"6123, service-call codes shown", 2, {{"STMAttribute", Value(0x80)}}, 6123, 6001, 6001},
        {"6000, service-call codes shown", 2, {{"STMAttribute", Value(0x80)}}, 6000, 6000, 6000},
        {"6123, codes not shown", 2, {}, 6123, 6000, 6000},
        {"6123 on a host-based model", 2, {{"HostbasedPrinter", Value(1)}}, 6123, 6123, -20},
        {"6000 on a host-based model", 2, {{"HostbasedPrinter", Value(1)}}, 6000, 6000, 6000},
        {"4150", 2, {}, 4150, 4116, 4116},
        {"4250, looked up as 4241", 2, {}, 4250, 4250, 4241},
        {"an unknown code", 2, {}, 3333, 3333, -20},
        {"a bit-table code without its bits", 2, {}, 2571, -20, -20},
    };
    int16_t id = 9700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldBlockRows r = evaluatorRows();
        r.warningBits.clear();
        if (c.generation == 1) {
            // The shared entry has 8 words for each bit and 170 in all, while generation 1 uses 5
            // and 122. Left in, it would not fit the older layout.
            r.multiWarning.clear();
        } else {
            r.warningBits = evaluatorRows().warningBits;
        }
        // Each case has its own id, 9700 to 9712, so none meets the files of another, and the
        // later tests start at 9720. tableGeneration is one less than the generation of the block:
        // 0 for 1 and 1 for 2.
        auto& e = make(id++, oldBlock(r, c.generation), c.keys, {.tableGeneration = c.generation == 1 ? 0 : 1});
        poll(c.status);
        EXPECT_FALSE(e.comErr());
        EXPECT_EQ(e.thisStatus(), c.effective);
        EXPECT_EQ(e.table()->stm_StatusStringCode(), c.looked);
        // noStatus goes by the entry found and not by the effective status: 6123 on the host-based
        // model keeps its code and still counts as having no status.
        EXPECT_EQ(e.noStatus(), c.looked == -20);
    }
}

TEST_F(CheckStatusTest, CommunicationErrorsLookUpTheirEntryAndKeepTheConsumables)
{
    auto& e = make(9720, {{"HostbasedPrinter", Value(1)}});
    poll(2019);
    // The flag has to be up before the errors, or its survival below would show nothing.
    ASSERT_TRUE(e.isTonerFew()[0]);
    // Three ways into the same state: refresh -1 over a valid status, status -1 in the record, and
    // 7000 on this host-based model. A normal poll of 1000 works the consumable flags out again;
    // these polls leave them as they were.
    for (const auto& [status, refresh] : {std::pair{1000, -1}, {-1, 0}, {7000, 0}}) {
        SCOPED_TRACE(status);
        poll(status, 0, 0, {}, refresh);
        EXPECT_TRUE(e.comErr());
        EXPECT_FALSE(e.noStatus());
        EXPECT_EQ(e.thisStatus(), -1);
        EXPECT_EQ(e.table()->stm_StatusStringCode(), -1);
        // Phase 0 is blank and phase 1 shows icon 6 from the row for -1, so the icon blinks. That
        // row's picture entry, 5, lists one picture, hence the single alert.
        EXPECT_EQ(e.iconID(), (std::array<int16_t, 2>{0, 6}));
        EXPECT_EQ(e.alertID().size(), 1u);
        EXPECT_TRUE(e.isTonerFew()[0]);
    }
    // The ready icon does not blink.
    poll(1000);
    EXPECT_EQ(e.iconID(), (std::array<int16_t, 2>{2101, 2101}));
    EXPECT_EQ(e.lastStatus(), 1000);
}

// A % in the field gives type 3 and an & type 4, and the mark is blanked in the name. Without a
// mark the type is 0 and the text is kept, apart from leading backslashes, which are dropped. A
// full field of 64 characters gives a name of 63.
TEST_F(CheckStatusTest, JobHostNameOfAHostBasedModel)
{
    auto& e = make(9721, {{"HostbasedPrinter", Value(1)}});
    struct Case {
        std::string field;  // up to 64 characters
        int16_t type;
        std::string name;
    };
    // The mark stands in the last place, 3 + 60 + 1 = 64, so the walk has to reach the very end to
    // find it.
    std::string marked = "PC1" + std::string(60, ' ') + "%";
    std::string markedEarly = "PC1%" + std::string(60, ' ');
    const Case cases[] = {
        {marked, 3, "PC1" + std::string(60, ' ')},
        {markedEarly, 3, "PC1 " + std::string(59, ' ')},
        {"\\\\PC1", 0, "PC1"},
        {"MAC&" + std::string(60, ' '), 4, "MAC " + std::string(59, ' ')},
        {"MAC!" + std::string(60, ' '), 0, "MAC!" + std::string(59, ' ')},
        {"MAC&", 0, "MAC&"},  // the terminator after it ends the walk
        {std::string(64, 'x'), 0, std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        poll(1000, 0, 0, [&](_ZRKStatus& r) {
            std::memset(r.jobHostName, 0, sizeof r.jobHostName);
            // No terminator is copied. A shorter name ends at the zeros around it, while a name of
            // 64 characters brings none of its own.
            std::memcpy(r.jobHostName, c.field.data(), c.field.size());
        });
        EXPECT_EQ(e.printPIOXType(), c.type);
        EXPECT_EQ(std::string(e.printHostName()), c.name);
    }
    // Not host-based: untouched.
    auto& plain = make(9722);
    poll(1000, 0, 0, [](_ZRKStatus& r) { std::memcpy(r.jobHostName, "PC1%", 4); });
    EXPECT_EQ(plain.printPIOXType(), 0);
    EXPECT_STREQ(plain.printHostName(), "");
    // This computer's name: 63 characters, blank-padded.
    EXPECT_EQ(std::string(plain.hostName()).size(), 63u);
}

// A sound needs a change against the state remembered from earlier polls, and both the status code
// and the bits count as one. The steps build on each other, so moving or dropping one changes the
// results after it.
TEST_F(CheckStatusTest, SoundsPlayOnAChangeOfStatusOrBits)
{
    auto& e = make(9723);
    plist->stm_setNoticeSounds(1);
    plist->stm_setNoticeWarning(1);
    plist->stm_setNoticePrintMonitor(1);
    poll(1000);  // the first evaluation is a change
    EXPECT_EQ(e.soundCode(), 13);
    poll(1000);
    EXPECT_EQ(e.soundCode(), -1);
    poll(1010);  // sound code 130 plays nothing
    EXPECT_EQ(e.soundCode(), -1);
    poll(2571, bits({6}));
    EXPECT_EQ(e.soundCode(), 14);
    poll(2571, bits({6}));
    EXPECT_EQ(e.soundCode(), -1);
    poll(2571, bits({6, 7}));  // one more warning bit
    EXPECT_EQ(e.soundCode(), 18);
    // Sounds off: none, and the remembered state stays.
    plist->stm_setNoticeSounds(0);
    // With sounds off, this poll does not touch the remembered state, which is still 2571 with
    // bits 6 and 7. That is why the next poll of 1000 counts as a change and plays 13, although
    // 1000 was polled just before.
    poll(1000);
    EXPECT_EQ(e.soundCode(), -1);
    plist->stm_setNoticeSounds(1);
    plist->stm_setNoticeWarning(0);
    plist->stm_setNoticeErr(1);
    poll(1000);
    EXPECT_EQ(e.soundCode(), 13);
}

// For these statuses the low four bits of the code name the flags. 2019 is 0x7E3, low digit 3,
// which gives toner flags 0 and 1; 2055 is 0x807, low digit 7, which gives life flags 0, 1 and 2.
TEST_F(CheckStatusTest, ConsumableFlagsByStatusAndBits)
{
    auto& e = make(9724);
    poll(2019);  // low bits 0011
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{true, true, false, false}));
    poll(2055);  // low bits 0111
    EXPECT_EQ(e.isLifeFew(), (std::array<bool, 4>{true, true, true, false}));
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{}));
    // Warning bits 6 to 9 mark the toners; with colour model 2 bits 7 to 9
    // never count.
    poll(1000, bits({1, 6, 7, 8, 9}));
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(e.isWasteFew());
    poll(1000, bits({6, 7, 8, 9}), 0, [](_ZRKStatus& r) { r.optionPrintMode = 2; });
    // The poll before had set all four, so this also shows that the toner flags are worked out
    // anew and do not add up.
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{true, false, false, false}));
    // Error-side bits count only in the error-bit state (bits 13 and 14).
    poll(1000, 0, bits({1, 5}));
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{}));
    poll(1000, 0, bits({1, 5, 13, 14}));
    EXPECT_TRUE(e.isTonerFew()[1]);
    EXPECT_TRUE(e.isLifeFew()[1]);
    // An unknown status keeps the last known flags.
    poll(3333);
    EXPECT_TRUE(e.isTonerFew()[1]);
}

TEST_F(CheckStatusTest, ConsumableFlagsByTheTablesJudges)
{
    test_support::StatusBlockRows r;
    r.statuses = {v3(1000, 1, 0, 0, 2101, 0, 0), v3(0xFFFF, 8, 0, 4, 6, 0, 0)};
    // Here each bit's entry names its item: bits 0 to 3 carry 1, 10, 4 and 3. Items 1 and 10 raise
    // toner flags 0 and 1, and the other two account for the waste and oil-roll flags.
    r.warningBits = {test_support::BitRecordRows{2571,
                                                 4,
                                                 {{0, {0, 1, v3(0xF5F5, 3, 1, 1, 3, 1, 1)}},
                                                  {1, {1, 2, v3(0xF5F5, 3, 1, 1, 3, 10, 1)}},
                                                  {2, {2, 3, v3(0xF5F5, 3, 1, 1, 3, 4, 0)}},
                                                  {3, {3, 4, v3(0xF5F5, 3, 1, 1, 3, 3, 0)}}}}};
    r.printStatusBits = {test_support::BitRecordRows{4236, 1, {{0, {4, 1, v3(0xEF74, 7, 3, 3, 5, 11, 1)}}}}};
    r.bitRecordSize = 344;
    // The empty last argument replaces the fixture's default model, which asks for tableGeneration
    // 1; this block has the third-generation layout.
    auto& e = make(9725, test_support::statusBlockV3(r), {{"STMAttribute", Value(0x04)}}, {});
    poll(1000, bits({0, 1, 2, 3}));
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_TRUE(e.isWasteFew());
    EXPECT_TRUE(e.isOilRollFew());
    // The entries of bits 0 and 1 end in an order value of 1 and still ask for no guidance. The
    // print-status entry of bit 4 ends in 1 as well and does so in the next poll.
    EXPECT_EQ(e.needGuidance(), (std::array<bool, 4>{}));
    // The print-status side in the error-bit state: toner 2 and its
    // guidance. The oil roll is never cleared.
    poll(1000, 0, bits({4, 13, 14}));
    EXPECT_EQ(e.isTonerFew(), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(e.needGuidance(), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_TRUE(e.isOilRollFew());

    // Every item code.
    struct Item {
        int16_t code;
        std::function<bool(const STM_CheckStatus&)> flag;
    } const items[] = {
        {2, [](auto& c) { return c.isLifeFew()[0]; }},
        {29, [](auto& c) { return c.isLifeFew()[0]; }},
        {13, [](auto& c) { return c.isLifeFew()[1]; }},
        {31, [](auto& c) { return c.isLifeFew()[2]; }},
        {15, [](auto& c) { return c.isLifeFew()[3]; }},
        {12, [](auto& c) { return c.isTonerFew()[3]; }},
        {20, [](auto& c) { return c.isMaintenanceStatus(); }},
        {21, [](auto& c) { return c.isTransferUnitStatus(); }},
        {22, [](auto& c) { return c.isFuserUnitStatus(); }},
        {23, [](auto& c) { return c.isADFMaintenanceStatus(); }},
        {24, [](auto& c) { return c.isMPRollerStatus(); }},
        {25, [](auto& c) { return c.isCassetteRollerStatus()[0]; }},
        {28, [](auto& c) { return c.isCassetteRollerStatus()[3]; }},
        {33, [](auto& c) { return c.is2ndTransferUnitStatus(); }},
        {35, [](auto& c) { return c.isCassetteRollerStatus()[4]; }},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.code);
        // Cleared for each item, so that a flag left by an earlier one cannot pass for the later:
        // items 2 and 29 both raise life flag 0.
        e.stm_InitIsConsumeFew();
        e.stm_setConsumeFewFlag(item.code, false);
        EXPECT_TRUE(item.flag(e));
    }
}

// The merges depend on the model id and the status together, so the ids in this table are not free
// to change. Model 68 merges bits 7 and 8 into 6 under 4234 but leaves them alone under 4010, and
// model 50 leaves them under 4234 too.
TEST_F(CheckStatusTest, PerModelMergesOfTheErrorBits)
{
    struct Case {
        int16_t id;
        int32_t status;
        std::initializer_list<int> in;
        std::initializer_list<int> out;
        // With VPWJudgebyStatusCode, bits 0 to 3 are replaced by the low four bits of the status.
        // 4243 is 0x1093, low digit 3, so {2, 9} becomes {0, 1, 9}; 4280 is 0x10B8, low digit 8,
        // so {0, 9} becomes {3, 9}. Bit 9 lies outside that range and stays. Without the key the
        // bits pass unchanged, as the last case shows.
        Dict keys = {};
    } const cases[] = {
        {46, 4234, {1, 2}, {2}},
        {47, 4234, {2}, {}},
        {46, 4234, {1, 4}, {3}},
        {47, 4234, {4, 10}, {}},
        {43, 4234, {4, 10}, {3}},
        {44, 4234, {5}, {3}},
        {51, 4234, {3, 5}, {3}},
        {68, 4234, {7, 8}, {6}},
        {68, 4010, {7, 8}, {7, 8}},
        {50, 4234, {7, 8}, {7, 8}},
        {50, 4243, {2, 9}, {0, 1, 9}, {{"VPWJudgebyStatusCode", Value(1)}}},
        {50, 4280, {0, 9}, {3, 9}, {{"VPWJudgebyStatusCode", Value(1)}}},
        {50, 4243, {2, 9}, {2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " status " + std::to_string(c.status));
        auto& e = make(c.id, c.keys);
        poll(c.status, 0, bits(c.in));
        // One entry for each of the 16 bits; comparing the whole list catches a bit wrongly left
        // set as well as a missing one.
        std::vector<int16_t> expected(16, 0);
        for (const int b : c.out) {
            expected[static_cast<size_t>(b)] = 1;
        }
        EXPECT_EQ(std::vector<int16_t>(e.sBits().begin(), e.sBits().end()), expected);
    }
}

// Slots 3 and 4 hold the same limits, so the warning bit is all that sets them apart. Bit 3 is
// clear and its limits go back to 0; bit 4 is set and its limits keep day 14. The order-online
// limits follow the same rule on this model, which has STMOrderOnline set.
TEST_F(CheckStatusTest, ExpiredPopupLimitsAreReArmed)
{
    make(9726, {{"STMOrderOnline", Value(1)}});
    const DateTimeRec day{2026, 12, 14, 0, 0, 0, 0};
    for (const int i : {3, 4}) {
        plist->stm_setSetupListData_popupTime(&day, i);
        plist->stm_setSetupListData_OrderOnlinePopupTime(&day, i);
    }
    poll(1000, bits({4}));
    EXPECT_EQ(plist->stm_SetupListData_popupDate(3), 0);
    EXPECT_EQ(plist->stm_SetupListData_OrderOnlinePopupDate(3), 0);
    EXPECT_EQ(plist->stm_SetupListData_popupDate(4), 14);
    EXPECT_EQ(plist->stm_SetupListData_OrderOnlinePopupDate(4), 14);
}

// The text is the status in decimal, then the warnings and the print status in hexadecimal. The
// narrow model writes four digits for each; the wide one writes the high and low words of the
// warnings and then the print status, eight digits apiece.
TEST_F(CheckStatusTest, StatusDataText)
{
    auto& narrow = make(9727);
    poll(4010, 0, 0x0001);
    EXPECT_EQ(narrow.stm_getStatusDataStr(), "4010-0000-0001");
    auto& wide = make(9728, {{"STMWarning64bit", Value(1)}});
    // The 16-bit arguments are 0, so the values in the text can only come from the wide fields set
    // here.
    poll(2017, 0, 0, [](_ZRKStatus& r) {
        r.version = kExtendedRecord;
        r.consumptionWarningStatus3.lo = 4;
        r.printStatusBit = 0x80;
    });
    EXPECT_EQ(wide.stm_getStatusDataStr(), "2017-00000000 00000004-00000080");
    EXPECT_EQ(wide.cBits().size(), 64u);
    // Entry k stands for bit k: the low word 4 is bit 2, and the print status 0x80 is bit 7.
    EXPECT_EQ(wide.cBits()[2], 1);
    EXPECT_EQ(wide.sBits()[7], 1);
}

}  // namespace
}  // namespace statora_test
