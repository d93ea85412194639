// The older monitor's STM_Table over blocks written from rows: the three
// generations, the built-in tables, the host-based states, the popup-class
// adjustment, the picture merge and refused blocks.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "status_blocks.h"
#include "test_support/model_files.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Dict;
using platform::cf::Value;
using statora3::STM_Table;
using statora3::STM_Tabrix;
using statora3::STM_ZRKStatus;
using statora_test::oldBlock;
using statora_test::OldBlockRows;
using statora_test::pictRow;
using statora_test::printStatusRow;
using statora_test::statusRow;
using test_support::StatusModel;

// Feeds hand-written status blocks to STM_Table and compares what it answers. In each test a model
// file goes into a temporary root, an STM_Tabrix loads it by id, and stm_TableInit joins that
// model and an STM_ZRKStatus to the table. After that, stm_TableInfo works out one status, and the
// getters and the two list helpers here read the result until the next stm_TableInfo call. The
// fixture holds one such set of objects. Tests that compare several models build local ones, often
// with the fixture's zrk as the shared status.
std::vector<int16_t> bitsSet(std::initializer_list<int> set)
{
    std::vector<int16_t> bits(16, 0);
    for (const int b : set) {
        bits[static_cast<size_t>(b)] = 1;
    }
    return bits;
}

// Cuts the list down to the count that stm_AlertID reports, so the expected lists hold no padding.
// Eight is the most a table gives, hence the array size.
std::vector<int16_t> pictures(const STM_Table& t)
{
    std::array<int16_t, 8> out{};
    int16_t count = 0;
    t.stm_AlertID(out, &count);
    return {out.begin(), out.begin() + count};
}

// Pass an n larger than the number of set bits to see the end of the list as well: bits 0 and 2
// with n = 3 give 0, 2, -1.
std::vector<int16_t> orderBits(const STM_Table& t, size_t n)
{
    std::vector<int16_t> out(n);
    t.stm_BitStatusTableForOrderBits(out);
    return out;
}

// The shared rows with entries of their bit-table codes ahead of the
// default entry, which ends a search.
OldBlockRows sharedRows(std::vector<statora_test::Words> front = {})
{
    OldBlockRows rows = statora_test::secondGenerationRows();
    // These are added behind the caller's own rows, so for a code listed twice the caller's row
    // comes first in the table.
    front.push_back(statusRow(2571, 99, 2, 1, 0, 0, 11));
    front.push_back(statusRow(2572, 99, 2, 1, 0, 0, 11));
    front.push_back(statusRow(4236, 99, 2, 1, 0, 0, 12));
    // Inserting at the front matters: a row appended behind the default entry would not be
    // reached, and its code would be answered as unlisted.
    rows.statuses.insert(rows.statuses.begin(), front.begin(), front.end());
    return rows;
}

// Each test gets a fresh fixture and so a fresh root, which is why the tests can reuse the same
// ids. The root is declared first and is therefore destroyed last, after the objects that were
// loaded from it.
class OlderTable : public ::testing::Test {
protected:
    // Flag 0 and 1 blocks are written as the shared reader's generations 1
    // and 2.
    void load(int16_t id, int flag, const std::vector<uint8_t>& block, Dict keys = {}, int16_t expected = 0)
    {
        test_support::writeStatusModel(root, id, StatusModel{.tableGeneration = flag}, block, std::move(keys));
        tabrix.stm_Tabrix(id);
        // The ASSERT macros need a function that returns void, so the result wanted from
        // stm_TableInit comes in as a parameter instead of going back to the test. The model
        // itself has to load even when the table is expected to refuse its block.
        ASSERT_TRUE(tabrix.stm_IsOK());
        // The order is fixed: the model is loaded first, zrk is set up on it, and stm_TableInit
        // then takes both.
        zrk.stm_setInformation("Office", 4, &tabrix);
        ASSERT_EQ(table.stm_TableInit(&tabrix, &zrk), expected);
    }
    // Writes straight into the record zrk holds, so it takes effect for each table that was given
    // this zrk.
    void setStatus(int16_t code) { zrk.stm_ZRKStatus()->statusCode = code; }

    test_support::TempRoot root;
    STM_Tabrix tabrix;
    STM_ZRKStatus zrk;
    STM_Table table;
};

// Tests that need more models count up from here, which keeps each file under an id of its own
// within the root.
constexpr int16_t kModel = 9621;
// Sixteen zeros, the same width as each list from bitsSet. Bit numbers given to bitsSet must lie
// in 0 to 15, since it indexes without a check.
const std::vector<int16_t> kNone = bitsSet({});

TEST_F(OlderTable, UnlistedCodesAndCommunicationErrors)
{
    load(kModel, 1, oldBlock(sharedRows(), 2));
    // No row has 5555, so the search ends at the default entry, whose code -20 comes back as the
    // string code.
    table.stm_TableInfo(5555, kNone, kNone, false, 0, false);
    EXPECT_TRUE(table.stm_StatusNone());
    EXPECT_EQ(table.stm_StatusStringCode(), -20);
    EXPECT_EQ(table.stm_StatusIconCode(), 9);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{102}));
    EXPECT_FALSE(table.stm_WarningBitStatus() || table.stm_ErrBitStatus());

    // The -1 entry, and no bit table even for a bit-table code.
    table.stm_TableInfo(2571, bitsSet({0, 2}), kNone, true, 0, false);
    EXPECT_FALSE(table.stm_StatusNone());
    EXPECT_EQ(table.stm_StatusStringCode(), -1);
    EXPECT_EQ(table.stm_StatusSoundCode(), 4);
    EXPECT_EQ(table.stm_StatusIconCode(), 6);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{105}));
    EXPECT_FALSE(table.stm_WarningBitStatus());
    EXPECT_EQ(orderBits(table, 2), (std::vector<int16_t>{-1, -1}));

    // A listed code with bits: the bit texts.
    table.stm_TableInfo(2571, bitsSet({0, 2}), kNone, false, 0, false);
    EXPECT_TRUE(table.stm_WarningBitStatus());
    EXPECT_EQ(table.stm_StatusStringCode(), 2571);
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 100);
    EXPECT_EQ(orderBits(table, 3), (std::vector<int16_t>{0, 2, -1}));
}

TEST_F(OlderTable, TheOldPictureSetAndATableWithoutDefaults)
{
    OldBlockRows rows = sharedRows();
    // Replaces all status rows, the -1 and -20 entries included, so what is answered below for a
    // communication error or an unlisted code cannot come from the block.
    rows.statuses = {statusRow(1000, 99, 1, 0, 0, 0, 1)};
    load(kModel, 1, oldBlock(rows, 2), {{"VPWOldPictureType", Value(1)}});
    table.stm_TableInfo(0, kNone, kNone, true, 0, false);
    EXPECT_EQ(table.stm_StatusIconCode(), 2103);
    EXPECT_EQ(table.stm_StatusSoundCode(), 10);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{2200, 2201}));
    table.stm_TableInfo(5555, kNone, kNone, false, 0, false);
    EXPECT_TRUE(table.stm_StatusNone());
    EXPECT_EQ(table.stm_StatusIconCode(), 2110);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{2203, 2204}));

    // Without the old picture set nothing answers: the reset values stand.
    STM_Tabrix plain;
    test_support::writeStatusModel(root, kModel + 1, StatusModel{.tableGeneration = 1}, oldBlock(rows, 2));
    plain.stm_Tabrix(kModel + 1);
    STM_Table other;
    ASSERT_EQ(other.stm_TableInit(&plain, &zrk), 0);
    other.stm_TableInfo(5555, kNone, kNone, false, 0, false);
    EXPECT_TRUE(other.stm_StatusNone());
    EXPECT_EQ(other.stm_StatusStringCode(), 0);
    EXPECT_EQ(other.stm_StatusIconCode(), 0);
    EXPECT_TRUE(pictures(other).empty());
    // With no -1 entry in the block, a communication error leaves the string code at 0 instead of
    // -1.
    other.stm_TableInfo(0, kNone, kNone, true, 0, false);
    EXPECT_EQ(other.stm_StatusStringCode(), 0);
}

// Each case gets its own model, status holder and table, so no button flag or running job carries
// over to the next. In the table, who is 1 for another computer's job and 0 otherwise.
TEST_F(OlderTable, HostBasedStatesOfAnotherComputer)
{
    struct Case {
        const char* name;
        Dict keys;
        int32_t status;
        int16_t who;
        bool jobRunning;
        int16_t expected;  // string code, 0 for no state
        std::vector<int16_t> pictures;
    };
    // 3050 is in the continue list and 1000 is not. With who 1 they give 9024 and 9026; with an
    // own job running they give 9022 and no state at all.
    const Dict kind1 = {{"HostbasedPrinter", Value(1)},
                        {"ShowContinueButtonWarningList", Value(platform::cf::Array{Value(3050)})}};
    const Dict kind2 = {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}};
    // Differs from kind2 in the old picture set alone: the string code stays 9020 while the
    // picture changes from 2012 to 2011.
    const Dict kind2Old = {
        {"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}, {"VPWOldPictureType", Value(1)}};
    const Case cases[] = {
        {"kind 2 at 1001 is 9020, the second of its pair", kind2, 1001, 0, false, 9020, {2012}},
        {"the first of the pair with the old pictures", kind2Old, 1001, 0, false, 9020, {2011}},
        {"another computer prints an error", kind1, 3050, 1, false, 9024, {2013}},
        {"another computer prints", kind1, 1000, 1, false, 9026, {2012}},
        {"own job with an error button", kind1, 3050, 0, true, 9022, {2013}},
        {"own job without button or held out-warning", kind1, 1000, 0, true, 0, {101}},
        {"a model that is not host-based", {}, 1001, 1, false, 0, {102}},
    };
    int16_t id = kModel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STM_Tabrix model;
        test_support::writeStatusModel(root, ++id, StatusModel{.tableGeneration = 1}, oldBlock(sharedRows(), 2),
                                       c.keys);
        model.stm_Tabrix(id);
        ASSERT_TRUE(model.stm_IsOK());
        // The button flags live in the model and follow the last code passed here, so they must be
        // set for this status before stm_TableInfo works it out.
        model.stm_setShowButtonStatus(static_cast<int16_t>(c.status));
        STM_ZRKStatus holder;
        holder.stm_setInformation("Office", 4, &model);
        holder.stm_ZRKStatus()->jobRunning = c.jobRunning ? 1 : 0;
        holder.stm_ZRKStatus()->statusCode = static_cast<int16_t>(c.status);
        STM_Table t;
        ASSERT_EQ(t.stm_TableInit(&model, &holder), 0);
        t.stm_TableInfo(c.status, kNone, kNone, false, c.who, false);
        EXPECT_EQ(t.stm_HBOhterPrinting(), c.expected != 0);
        // Without a host-based state the ordinary entry answers, so the string code is not
        // compared; the pictures are checked in both cases and show that entry's own, such as 101
        // for status 1000.
        if (c.expected != 0) {
            EXPECT_EQ(t.stm_StatusStringCode(), c.expected);
            EXPECT_EQ(t.vpw_BitsTroubleStrnNo(), -1);
        }
        EXPECT_EQ(pictures(t), c.pictures);
    }
}

TEST_F(OlderTable, PopupClassesOfThePrinterFamilies)
{
    // 221 is the popup class stored in the row. kModel gives it back unchanged, while the four
    // other ids turn it into 1 or 9.
    OldBlockRows rows = sharedRows({statusRow(1500, 99, 1, 0, 221, 0, 1)});
    const std::pair<int16_t, int16_t> cases[] = {{25, 1}, {155, 1}, {388, 9}, {259, 9}, {kModel, 221}};
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        STM_Tabrix model;
        // The block is the same for each id and no keys are given, so a different class can come
        // from the printer id alone.
        test_support::writeStatusModel(root, id, StatusModel{.tableGeneration = 1}, oldBlock(rows, 2));
        model.stm_Tabrix(id);
        STM_Table t;
        ASSERT_EQ(t.stm_TableInit(&model, &zrk), 0);
        t.stm_TableInfo(1500, kNone, kNone, false, 0, false);
        EXPECT_EQ(t.stm_StatusPrefErrCode(), expected);
    }
}

TEST_F(OlderTable, PicturesOfSeveralPrintStatusCodesShareTheBaseAndStopAtEight)
{
    OldBlockRows rows = sharedRows();
    // Bits 4 and 13 lead to rows 6 and 7. Both rows begin with the base picture 100, which is kept
    // once: 100, 116 from the first, then 117 and 127 from the second.
    rows.pictures = {pictRow(6, {100, 116}), pictRow(7, {100, 117, 127}), pictRow(2, {102})};
    load(kModel, 1, oldBlock(rows, 2), {{"MultiJamSupport", Value(1)}});
    // The second table below is given the same zrk, so this code stands for it too.
    setStatus(4236);
    table.stm_TableInfo(4236, kNone, bitsSet({4, 13}), false, 0, false);
    EXPECT_TRUE(table.stm_ErrBitStatus());
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{100, 116, 117, 127}));

    // Row 6 alone fills the eight places, so 8 and 9 of row 7 are dropped and the list ends with
    // 7.
    rows.pictures = {pictRow(6, {100, 1, 2, 3, 4, 5, 6, 7}), pictRow(7, {100, 8, 9}), pictRow(2, {102})};
    STM_Tabrix model;
    test_support::writeStatusModel(root, kModel + 1, StatusModel{.tableGeneration = 1}, oldBlock(rows, 2),
                                   {{"MultiJamSupport", Value(1)}});
    model.stm_Tabrix(kModel + 1);
    STM_Table t;
    ASSERT_EQ(t.stm_TableInit(&model, &zrk), 0);
    t.stm_TableInfo(4236, kNone, bitsSet({4, 13}), false, 0, false);
    EXPECT_EQ(pictures(t), (std::vector<int16_t>{100, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(OlderTable, GenerationZeroConsumableRecords)
{
    OldBlockRows rows = sharedRows();
    // From its second value on, an inner row holds the bit, the trouble number, the popup class
    // and the icon. Bit 2 picks {1, 2, 6, 8, 44}, hence 6, 8 and 44 below; the 55 belongs to the
    // whole record.
    rows.multiWarning = {statora_test::multiWarningRow({2571}, {{1, 0, 5, 7, 33}, {1, 2, 6, 8, 44}}, 55, true)};
    // Both rounds write the same block and differ in ColorPrinter alone, which moves the bit text
    // from 132 to 137. The file is written again under the same id, so each round loads it into a
    // new STM_Tabrix.
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        STM_Tabrix model;
        test_support::writeStatusModel(root, kModel, StatusModel{.tableGeneration = 0}, oldBlock(rows, 1),
                                       {{"ColorPrinter", Value(colour ? 1 : 0)}});
        model.stm_Tabrix(kModel);
        STM_Table t;
        ASSERT_EQ(t.stm_TableInit(&model, &zrk), 0);
        t.stm_TableInfo(2571, bitsSet({2}), kNone, false, 0, false);
        EXPECT_TRUE(t.stm_WarningBitStatus());
        EXPECT_EQ(t.stm_StatusStringCode(), 2571);
        EXPECT_EQ(t.stm_BitStatusTableForStrnNo(), colour ? 137 : 132);
        EXPECT_EQ(t.vpw_BitsTroubleStrnNo(), 55);
        EXPECT_EQ(orderBits(t, 2), (std::vector<int16_t>{2, -1}));
        EXPECT_EQ(t.stm_StatusPrefErrCode(), 8);
        EXPECT_EQ(t.stm_StatusIconCode(), 44);
        EXPECT_EQ(t.stm_Parenthesis(), 1);
        EXPECT_EQ(t.vpw_TroubleCount(), 1);
        EXPECT_EQ(t.vpw_TroubleCode(0), 6);
        EXPECT_EQ(t.vpw_TroubleInfo(0), nullptr);
    }
}

TEST_F(OlderTable, GenerationTwoBitTexts)
{
    test_support::StatusBlockRows rows = statora_test::thirdGenerationRows();
    rows.statuses.push_back(statora_test::v3(4236, 1, 7, 7, 7, 0, 0));
    rows.statuses.push_back(statora_test::v3(2571, 1, 6, 6, 6, 0, 0));
    // 0xFFEC is -20 as a signed 16-bit number, the default entry. Its 9 is the icon expected for
    // the unlisted 5555 below.
    rows.statuses.push_back(statora_test::v3(0xFFEC, 1, 9, 9, 9, 0, 0));
    load(kModel, 2, test_support::statusBlockV3(rows), {{"STMAttribute", Value(0x40)}});
    // Two bits of one code: that code's texts.
    table.stm_TableInfo(2571, bitsSet({0, 2}), kNone, false, 0, false);
    EXPECT_TRUE(table.stm_WarningBitStatus());
    // 0xF5F5 is -2571 as a signed 16-bit number, the negated status code. Without the cast the
    // literal would be 62965 and could not equal the negative value the getter returns.
    EXPECT_EQ(table.stm_StatusStringCode(), static_cast<int16_t>(0xF5F5));
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 11);
    // The status row for 2571 was written with 6, so a sound of 1 shows that the bits' own code
    // supplied it.
    EXPECT_EQ(table.stm_StatusSoundCode(), 1);
    // Bits of two codes: the summary entry's, the status's sound and icon.
    table.stm_TableInfo(4236, kNone, bitsSet({4, 13}), false, 0, false);
    EXPECT_TRUE(table.stm_ErrBitStatus());
    // 0xEF72 is -4238, so the summary entry has a number of its own and is not simply the negated
    // 4236.
    EXPECT_EQ(table.stm_StatusStringCode(), static_cast<int16_t>(0xEF72));
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 98);
    EXPECT_EQ(table.stm_StatusSoundCode(), 7);
    EXPECT_EQ(table.stm_StatusIconCode(), 7);
    EXPECT_EQ(orderBits(table, 3), (std::vector<int16_t>{4, 13, -1}));
    // Unlisted: the default, no bit texts.
    table.stm_TableInfo(5555, kNone, kNone, false, 0, false);
    EXPECT_TRUE(table.stm_StatusNone());
    EXPECT_EQ(table.stm_StatusIconCode(), 9);
    // These take the bit number as an argument, so they answer even though the last stm_TableInfo
    // had no bits set. A bit without an item gives 0, as 5 does.
    EXPECT_EQ(table.stm_judgeCBitsConsumeItem(1), 9);
    EXPECT_EQ(table.stm_judgeSBitsConsumeItem(4), 9);
    EXPECT_EQ(table.stm_judgeSBitsConsumeItem(5), 0);
    EXPECT_EQ(table.stm_ReplacementPartsCode(1), 11);
    EXPECT_EQ(table.stm_ReplacementPartsPageCount(), 3);
}

TEST_F(OlderTable, BadBlocksAreRefused)
{
    std::vector<uint8_t> cut = oldBlock(sharedRows(), 2);
    // Three bytes are missing at the end, so the block stops short of what its tables need. The
    // model still loads; it is stm_TableInit that returns -1.
    cut.resize(cut.size() - 3);
    load(kModel, 1, cut, {}, -1);
    // A refused table can still be asked: it finds nothing, and the string code stays 0.
    table.stm_TableInfo(1000, kNone, kNone, false, 0, false);
    EXPECT_EQ(table.stm_StatusStringCode(), 0);

    std::vector<uint8_t> cut0 = oldBlock(sharedRows(), 1);
    // Here the length is right and the first byte is changed, so the refusal comes from the
    // content and not from a short block.
    cut0[0] = 0x7F;
    STM_Tabrix first;
    test_support::writeStatusModel(root, kModel + 1, StatusModel{.tableGeneration = 0}, cut0);
    first.stm_Tabrix(kModel + 1);
    STM_Table t0;
    EXPECT_EQ(t0.stm_TableInit(&first, &zrk), -1);

    test_support::StatusBlockRows rows = statora_test::thirdGenerationRows();
    std::vector<uint8_t> v3 = test_support::statusBlockV3(rows);
    v3.resize(v3.size() / 2);
    STM_Tabrix second;
    test_support::writeStatusModel(root, kModel + 2, StatusModel{.tableGeneration = 2}, v3);
    second.stm_Tabrix(kModel + 2);
    STM_Table t2;
    EXPECT_EQ(t2.stm_TableInit(&second, &zrk), -1);

    STM_Tabrix none;
    // A model written without keys has no block to offer, and stm_TableInit answers with the same
    // -1.
    test_support::writeModel(root, kModel + 3, {});
    none.stm_Tabrix(kModel + 3);
    STM_Table tn;
    EXPECT_EQ(tn.stm_TableInit(&none, &zrk), -1);
}

TEST_F(OlderTable, TheSamplesTablesLoad)
{
    for (const int32_t id : {160, 170, 167, 179}) {
        SCOPED_TRACE(id);
        STM_Tabrix model;
        model.stm_Tabrix(id);
        ASSERT_TRUE(model.stm_IsOK());
        STM_Table t;
        EXPECT_EQ(t.stm_TableInit(&model, &zrk), 0);
        t.stm_TableInfo(1000, kNone, kNone, false, 0, false);
        // 0 is what a table without an answer keeps, so any other value shows that an entry was
        // found, be it the one for 1000 or the default.
        EXPECT_NE(t.stm_StatusStringCode(), 0);
    }
}

}  // namespace
