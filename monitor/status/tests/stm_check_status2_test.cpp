// STM_CheckStatus2 over a model whose statuses come from a status list,
// read by the status string library: popup kinds, sounds by voice code and
// status change, icons, printer and arrow pictures, texts, option pictures,
// replacement parts and a failed list read.

#include "monitor/status/stm_check_status2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/zrk_status.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/plist.h"
#include "status_list_fixture.h"
#include "test_support/preferred_languages.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace statora_test {
namespace {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora::STM_CheckStatus2;

// Id of the model whose bundle the constructor writes. poll puts the same id in the record's
// printerID, so the record and the holders name one model.
constexpr int16_t kModel = 9960;

// Each test gets a fresh file root with one status-list model and the holders joined to one
// evaluator. A poll fills a record, stores it in zrk and runs the check; the tests then read the
// results from check. The evaluator remembers the last status between polls, so the order of polls
// within a test matters for the sounds and for what is kept after a failed read.
class CheckStatus2Test : public ::testing::Test {
protected:
    // Everything on disk is written before stm_Tabrix loads the model, and the holders are filled
    // before the evaluator is joined to them. The expectations in here are the non-fatal kind,
    // because the fatal ones return from the function and cannot be used in a constructor.
    CheckStatus2Test()
    {
        // Fixes the language, so the expected texts do not depend on the settings of the machine
        // running the test.
        languages.set({"en"});
        // The model's cassette maxima answer 5500 at position 2.
        test_support::writeModelFile(root, kModel,
                                     {{"VPWVersion", Value(5)},
                                      {"STMAttribute", Value(0x04)},
                                      {"STMCassetMaxAmountList", Value(Array{Value(0), Value(5500), Value(0)})}});
        status_list_test::installList(root, kModel, "monitor", "English.lproj/");
        const std::string resources = statora::printerDataBundlePath(kModel) + "/Contents/Resources/";
        // The tests compare paths and never look into the pictures, so a few bytes are enough for
        // each file.
        for (const int picture : {2011, 2012, 2101, 2102, 2103, 2104}) {
            root.writeFile(resources + "PICT_" + std::to_string(picture) + ".tif", "II*");
        }
        // The IDs are ascending neither as written here nor by name, so the answers 5, 21, 22 in
        // the consumables test show that the ID decides the order. User 0 marks a part the
        // serviceman changes, and Page carries the page count instead of an ID.
        Dict parts{{"TransferUnit", Dict{{"ID", Value(21)}, {"User", Value(1)}}},
                   {"FuserUnit", Dict{{"ID", Value(22)}, {"User", Value(0)}}},
                   {"Other", Dict{{"ID", Value(99)}, {"User", Value(0)}}},
                   {"DevUnitK", Dict{{"ID", Value(5)}, {"User", Value(1)}}},
                   {"Page", Dict{{"PageNum", Value(2)}}}};
        // Under TonerErrCode, status 2571 maps warning bit 0 to item 1 and bit 1 to item 16. A
        // poll with warnings 0x0003 sets both bits and so raises the first toner flag and the
        // first isDevUnitStatus flag.
        Dict settings{{"TonerErrCode", Dict{{"2571", Dict{{"0", Value(1)}, {"1", Value(16)}}}}},
                      {"OptionalUnit", Dict{{"CST_1", Value(true)}, {"FUT", Value(true)}}},
                      {"ReplacementParts", std::move(parts)}};
        root.writeFile(resources + "TypicalSettings.plist", platform::cf::writeXmlPlist(Value(std::move(settings))));
        tabrix.stm_Tabrix(kModel);
        EXPECT_TRUE(tabrix.stm_IsOK());
        EXPECT_EQ(tabrix.stm_VPWVersion(), 5);
        plist.stm_readPlistData(&tabrix, 4, 0, "Queue", "Queue");
        // Notices and sounds are set explicitly, so the sound codes expected below do not rest on
        // the defaults of a newly read queue.
        plist.stm_setNoticeWarning(1);
        plist.stm_setNoticeErr(1);
        plist.stm_setNoticePrintMonitor(1);
        plist.stm_setNoticeSounds(1);
        // The evaluator is given the addresses of the three holders, so they have to live as long
        // as it does.
        check.stm_setInformation(nullptr, nullptr, 4, &tabrix, &zrk, &plist, nullptr);
    }

    // Runs one evaluation. more is applied last, so it can override a field already set from the
    // arguments. A refresh of -1 turns the poll into a communication error even when the record
    // carries a valid status such as 1000.
    void poll(int32_t status, uint16_t warnings = 0, uint16_t printStatus = 0, int32_t refresh = 0,
              const std::function<void(_ZRKStatus&)>& more = {})
    {
        // Value-initialised, so a field that nobody sets reads as zero. Where zero is not wanted,
        // as for the cassette amounts, the test has to set the field through more.
        _ZRKStatus record{};
        record.version = 144;
        record.printerID = kModel;
        record.statusCode = static_cast<int16_t>(status);
        // The field is signed, so a mask with bit 15 set is stored as a negative number with the
        // same bits.
        record.consumptionWarningStatus = static_cast<int16_t>(warnings);
        record.printStatus = static_cast<int16_t>(printStatus);
        if (more) {
            more(record);
        }
        zrk.ST_setZRKStatus(&record);
        check.stm_CheckStatus(refresh);
    }

    // Builds the expected path from the same bundle path the constructor writes to. It does not
    // check that the file exists.
    std::string picture(int number) const
    {
        return root
            .path(statora::printerDataBundlePath(kModel) + "/Contents/Resources/PICT_" + std::to_string(number) +
                  ".tif")
            .string();
    }

    // root comes first because languages is built from it. Members are destroyed in reverse order,
    // so check goes before the holders it was given, and the files outlast them all.
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
    statora::STM_Tabrix tabrix;
    statora::STM_ZRKStatus zrk;
    statora::STM_Plist plist;
    STM_CheckStatus2 check;
};

// The cases run on one evaluator and each status differs from the one before, so a sound of -1
// comes from the row itself and not from a repeated status. Icon phase 0 is the blank half of a
// blinking icon; the ready icon is the same in both phases.
TEST_F(CheckStatus2Test, PopupKindsSoundsIconsAndTexts)
{
    struct Case {
        int32_t status;
        uint16_t warnings;
        // Equal to the polled status in all these rows; the folded case, 4150 to 4116, is polled
        // at the end of the test.
        int32_t effective;
        int16_t popID;
        int16_t sound;
        const char* icon0;
        const char* icon1;
        const char* outline;
    } const cases[] = {
        {1000, 0, 1000, 0, -1, "1ready", "1ready", "Ready"},
        {3010, 0, 3010, 99, -1, "icon_none", "5toner", "Cover open"},         // voice 3
        {2571, 1, 2571, 2, 25, "icon_none", "5toner", "Supplies low"},        // voice 13
        {4020, 0, 4020, 2, 14, "icon_none", "5toner", "Toner empty"},         // voice 2
        {4030, 7, 4030, 1, -1, "icon_none", "icon_none", "Odd codes"},        // codes out of range
        {6123, 0, 6123, 99, 24, "icon_none", "10error", "Service call 123"},  // not folded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        poll(c.status, c.warnings);
        EXPECT_EQ(check.stm_IsThisStatus(), c.effective);
        EXPECT_EQ(check.popID(), c.popID);
        EXPECT_EQ(check.soundCode(), c.sound);
        EXPECT_EQ(check.stm_StatusIcon(0), c.icon0);
        EXPECT_EQ(check.stm_StatusIcon(1), c.icon1);
        EXPECT_EQ(check.stm_OutlineStatus(), c.outline);
    }
    poll(1000);
    EXPECT_EQ(check.stm_MainStatus(), "The printer is ready.");
    EXPECT_FALSE(check.stm_StmNoStatus());
    // The table-text builders have no table to read here.
    EXPECT_EQ(check.stm_MainStatusWarningBitsStr(), "");
    EXPECT_EQ(check.stm_MainStatusErrBitsStr(), "");
    // No value at all, unlike the empty string of the two main-text builders above, so callers
    // have to tell the two apart.
    EXPECT_EQ(check.stm_OutlineStatusWarningBitsStr(), std::nullopt);
    // Folded for the evaluator, but the list reads the record: no row.
    poll(4150);
    EXPECT_EQ(check.stm_IsThisStatus(), 4116);
    EXPECT_TRUE(check.stm_StmNoStatus());
    EXPECT_EQ(check.popID(), 0);
}

// 0x6010 has bits 4, 13 and 14 set, and 0x6030 adds bit 5. The status code stays 4010, so the
// second poll is silent. STM_CheckStatus behaves differently: there an added warning bit under
// 2571 plays again.
TEST_F(CheckStatus2Test, OnlyANewStatusPlays)
{
    poll(4010, 0, 0x6010);
    EXPECT_EQ(check.soundCode(), 25);
    poll(4010, 0, 0x6030);  // a new bit, the same status
    EXPECT_EQ(check.soundCode(), -1);
    poll(4020);
    EXPECT_EQ(check.soundCode(), 14);
}

// Index 0 is the printer picture and the arrows follow it. Warnings 0x0007 set three bits, which
// gives three arrows and a count of 4. An index past the end goes round the arrows only: index 4
// gives (4 - 1) mod 3 = 0, the first arrow, 2101 again.
TEST_F(CheckStatus2Test, ArrowsFollowThePrinterPicture)
{
    poll(2571, 0x0007);
    EXPECT_EQ(check.stm_AlertIDCount(), 4);
    EXPECT_EQ(check.stm_PrinterImg(0), picture(2012));
    EXPECT_EQ(check.stm_PrinterImg(1), picture(2101));
    EXPECT_EQ(check.stm_PrinterImg(3), picture(2103));
    EXPECT_EQ(check.stm_PrinterImg(4), picture(2101));  // modulo the arrows
    EXPECT_EQ(check.stm_PrinterImg(-1), "");
    // Codes out of range give no picture.
    poll(4030, 0x0007);
    // A code out of range gives an empty path but keeps its index, so the valid third arrow is
    // still found at 3. Callers have to expect an empty path before a good one.
    EXPECT_EQ(check.stm_PrinterImg(0), "");
    EXPECT_EQ(check.stm_PrinterImg(1), "");
    EXPECT_EQ(check.stm_PrinterImg(2), "");
    EXPECT_EQ(check.stm_PrinterImg(3), picture(2104));
}

TEST_F(CheckStatus2Test, NotReadyExaminesTheErrorBits)
{
    poll(3010, 0x0001, 0x0002);
    // -7 is a start value that is no bit number, so finding it afterwards shows that the call
    // wrote nothing. A caller must set its own start value for this case.
    std::array<int16_t, 1> first{-7};
    check.stm_BitStatusTableForOrderBits(first);
    EXPECT_EQ(first[0], -7);  // no bit list
    poll(2571, 0x0002);
    check.stm_BitStatusTableForOrderBits(first);
    EXPECT_EQ(first[0], 1);  // warning bits: the list's bit 1
    poll(4010, 0, 0x6010);
    // Bits 4, 13 and 14 are set in the print status, and the single slot receives the lowest of
    // them.
    check.stm_BitStatusTableForOrderBits(first);
    EXPECT_EQ(first[0], 4);  // error bits
}

TEST_F(CheckStatus2Test, ConsumablesFromTheTypicalSettings)
{
    poll(2571, 0x0003);
    EXPECT_TRUE(check.isTonerFew()[0]);       // item 1
    EXPECT_TRUE(check.isDevUnitStatus()[0]);  // item 16
    // For item 10 a first argument of 1 gives the blank icon and 0 the picture, the reverse of
    // stm_StatusIcon, where 0 is the blank phase. Item 15 gives no value at all rather than the
    // blank name.
    EXPECT_EQ(check.stm_RepPartsIcon(1, 10), "icon_none");
    EXPECT_EQ(check.stm_RepPartsIcon(0, 10), "developK");
    EXPECT_EQ(check.stm_RepPartsIcon(0, 1), "transfer");
    EXPECT_EQ(check.stm_RepPartsIcon(0, 2), "ServicemanReplacements");
    EXPECT_EQ(check.stm_RepPartsIcon(0, 15), std::nullopt);
    // Parts by their IDs, 99 left out and answered after the last.
    EXPECT_EQ(check.stm_ReplacementPartsCode(0), 5);
    EXPECT_EQ(check.stm_ReplacementPartsCode(1), 21);
    EXPECT_EQ(check.stm_ReplacementPartsCode(2), 22);
    EXPECT_EQ(check.stm_ReplacementPartsCode(3), 99);
    // One past the last part answers 0, while 99 before it still counts as an entry.
    EXPECT_EQ(check.stm_ReplacementPartsCode(4), 0);
    // ID 22 has User 0 and answers 1; ID 21 has User 1 and answers 0. ID 7 is not in the settings
    // and also answers 0, so 0 does not tell a part the user changes from an unknown one.
    EXPECT_EQ(check.stm_IsReplacementPartsChengeByServiceman(22), 1);
    EXPECT_EQ(check.stm_IsReplacementPartsChengeByServiceman(21), 0);
    EXPECT_EQ(check.stm_IsReplacementPartsChengeByServiceman(7), 0);
    EXPECT_EQ(check.stm_ReplacementPartsPageCount(), 2);
    // Filled with 7 so that the zeros checked afterwards can only have been written by the call.
    std::array<int16_t, 3> codes{7, 7, 7};
    check.stm_TonerErrCode(codes);
    EXPECT_EQ(codes, (std::array<int16_t, 3>{}));
}

// The maxima are asked for before the first poll, so they need no record. Position 2 counts from 1
// and finds 5500 in the model file, answered as a tenth, 550. Position 7 lies past the three
// entries and answers 0.
TEST_F(CheckStatus2Test, CassetteMaximaAndTheFaceUpTray)
{
    EXPECT_EQ(check.stm_GetMaxAmount(2), 550);
    EXPECT_EQ(check.stm_GetMaxAmount(7), 0);
    EXPECT_FALSE(check.stm_CheckIsCstBigCapacity(0, 0));
    poll(1000, 0, 0, 0, [](_ZRKStatus& r) {
        r.amountOfCassette1 = 550;
        // The zeroed record would leave 0 in these fields; -1 leaves cassette 1 as the only one
        // with an amount.
        r.amountOfCassette2 = r.amountOfCassette3 = r.amountOfCassette4 = r.amountOfCassette5 = -1;
        r.faceUpTrayAttached = 1;
    });
    // The tray's 2025 ends up in slot 0, so the cassette sum without a picture does not use up a
    // slot.
    std::array<int16_t, 4> out{-1, -1, -1, -1};
    check.stm_CurrentOptionID(out);
    // Cassette 1 (+1) of large capacity (+2): 3 has no picture; then the
    // face-up tray.
    EXPECT_EQ(out, (std::array<int16_t, 4>{2025, -1, -1, -1}));
}

// The first poll leaves an icon, a popup kind and a toner flag behind. Once the sheets are gone,
// the next poll empties the texts but keeps those three. This works only because a poll reads the
// list again instead of using what an earlier one loaded.
TEST_F(CheckStatus2Test, AFailedListReadKeepsTheLastStateWithoutSound)
{
    poll(2571, 0x0001);
    // The silence checked at the end means something only if a sound could play here, so the test
    // stops at once if this fails.
    ASSERT_EQ(check.soundCode(), 25);
    std::filesystem::remove_all(
        root.path(statora::printerDataBundlePath(kModel) + "/Contents/Resources/English.lproj"));
    poll(4020);
    EXPECT_EQ(check.stm_OutlineStatus(), "");
    EXPECT_EQ(check.stm_MainStatus(), "");
    EXPECT_EQ(check.stm_StatusIcon(1), "5toner");
    EXPECT_EQ(check.popID(), 2);
    EXPECT_TRUE(check.isTonerFew()[0]);
    // 4020 is a new status and plays 14 when its row can be read; the failed read is what silences
    // it.
    EXPECT_EQ(check.soundCode(), -1);
}

// The record says 1000, and refresh -1 alone makes this a communication error. Afterwards the
// holder answers -1 in place of the record's code, and the list's row for -1 supplies the text and
// popup kind 99.
TEST_F(CheckStatus2Test, ACommunicationErrorReadsTheModelsRow)
{
    poll(1000, 0, 0, -1);
    EXPECT_TRUE(check.stm_StmComErr());
    EXPECT_EQ(check.stm_OutlineStatus(), "No answer");
    EXPECT_EQ(zrk.stm_StatusCode(), -1);
    EXPECT_EQ(check.popID(), 99);
}

}  // namespace
}  // namespace statora_test

namespace statora_test {
namespace {

// Unlike kModel, no files are written for this id in the test; the version check at the start of
// the loop stops the run if the sample is not in place.
constexpr int16_t kListSample = 198;

// One line of the evaluation table: the texts with their line breaks
// shown, pictures by file name, icons in both phases, popup kind, sound.
std::string evaluationLine(const char* name, STM_CheckStatus2& check)
{
    const auto shown = [](std::string text) {
        // Each line feed becomes a backslash and the letter n, which keeps the result on one line.
        // The search resumes at the same position, where the backslash now stands, so it cannot
        // find the same break twice.
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) {
            text.replace(at, 1, "\\n");
        }
        return text;
    };
    std::string pictures;
    // A missing picture is written as a dash so the positions of the others stay readable. Only
    // file names are kept, so the table does not depend on where the temporary root lies.
    for (int16_t k = 0; k < check.stm_AlertIDCount(); ++k) {
        const std::string path = check.stm_PrinterImg(k);
        pictures +=
            (k > 0 ? "," : "") + (path.empty() ? std::string("-") : std::filesystem::path(path).filename().string());
    }
    // A missing outline is written as (none) and an empty one as a pair of quotes, which keeps the
    // two cases apart in the table. The flags come out of to_string as 0 or 1.
    return std::string(name) + ": outline \"" + shown(check.stm_OutlineStatus().value_or("(none)")) + "\" main \"" +
           shown(check.stm_MainStatus()) + "\" pictures " + pictures + " icons " + check.stm_StatusIcon(0) + "/" +
           check.stm_StatusIcon(1) + " popup " + std::to_string(check.popID()) + " sound " +
           std::to_string(check.soundCode()) + " comErr " + std::to_string(check.stm_StmComErr()) + " noStatus " +
           std::to_string(check.stm_StmNoStatus()) + " toner " + std::to_string(check.isTonerFew()[0]) + "\n";
}

// The staged status-list sample through the status string library, in
// English, Japanese and French (which falls back to English).
TEST(ListSample, AScriptOfStatusesGivesTheReviewedTable)
{
    // All three languages go into one table. Each has its own root, holders and evaluator, so no
    // file or remembered status carries over to the next language.
    std::string table;
    for (const char* language : {"en", "ja", "fr"}) {
        test_support::TempRoot root;
        test_support::PreferredLanguages languages{root};
        languages.set({language});
        statora::STM_Tabrix tabrix;
        tabrix.stm_Tabrix(kListSample);
        ASSERT_EQ(tabrix.stm_VPWVersion(), 5);
        statora::STM_ZRKStatus zrk;
        statora::STM_Plist plist;
        plist.stm_readPlistData(&tabrix, 4, 0, "Queue", "Queue");
        plist.stm_setNoticeWarning(1);
        plist.stm_setNoticeErr(1);
        plist.stm_setNoticePrintMonitor(1);
        plist.stm_setNoticeSounds(1);
        STM_CheckStatus2 check;
        check.stm_setInformation(nullptr, nullptr, 4, &tabrix, &zrk, &plist, nullptr);
        table += std::string("language ") + language + "\n";
        // The steps share one evaluator, so their order is part of the expected table: whether a
        // sound plays depends on the status before. The last step fails through its refresh of -1,
        // not through its status.
        struct Step {
            const char* name;
            int16_t status;
            uint64_t warnings;
            int32_t refresh;
        } const steps[] = {
            {"ready", 1000, 0, 0},
            {"toner low K", 2571, uint64_t{1} << 4, 0},
            {"paper low C1", 2017, uint64_t{1} << 5, 0},
            {"cover open", 3010, 0, 0},
            {"jam", 4030, 0, 0},
            {"service call", 6123, 0, 0},
            {"communication loss", 1000, 0, -1},
        };
        for (const Step& step : steps) {
            _ZRKStatus record{};
            record.version = 145;
            record.printerID = kListSample;
            record.statusCode = step.status;
            // Only the low word is filled, so the bits of a step must stay below 32; the cast
            // would drop higher ones.
            record.consumptionWarningStatus3.lo = static_cast<uint32_t>(step.warnings);
            zrk.ST_setZRKStatus(&record);
            check.stm_CheckStatus(step.refresh);
            table += evaluationLine(step.name, check);
        }
        // The sheets removed between two polls: empty texts, the last icons,
        // no sound.
        for (const char* folder : {"English.lproj", "Japanese.lproj"}) {
            std::filesystem::remove_all(
                root.path(statora::printerDataBundlePath(kListSample) + "/Contents/Resources/" + folder));
        }
        _ZRKStatus record{};
        record.version = 145;
        record.printerID = kListSample;
        record.statusCode = 3010;
        zrk.ST_setZRKStatus(&record);
        // The step before was the communication loss, so the icons kept here are the ones it left.
        check.stm_CheckStatus(0);
        table += evaluationLine("sheets removed", check);
    }
    // VORNA_UPDATE_GOLDEN=1 writes the table for review instead.
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(VORNA_LIST_EVALUATION_GOLDEN, std::ios::binary) << table;
        // Leaves before the comparison, so a run that writes the table passes whatever the table
        // contains.
        return;
    }
    std::ifstream in(VORNA_LIST_EVALUATION_GOLDEN);
    std::stringstream golden;
    // If the golden file cannot be opened, nothing is copied and the comparison below fails
    // against an empty text.
    golden << in.rdbuf();
    EXPECT_EQ(table, golden.str());
}

}  // namespace
}  // namespace statora_test
