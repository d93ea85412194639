// STM_CheckStatus's reading side: texts from the model's and the
// application's strings, pictures and icons, popup decisions by the day and
// the sound's name, over models written from rows; and the texts of the
// staged generation-3 sample for a script of statuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>

#include "common/zrk_status.h"
#include "evaluator_fixture.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_bundle.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_printer_data.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/core/wall_time.h"
#include "status_blocks.h"
#include "test_support/preferred_languages.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"
#include "text_rows.h"

namespace statora_test {
namespace {

using platform::cf::Dict;
using platform::cf::Value;
using statora::STM_Bundle;
using statora::STM_CheckStatus;
using statora::STM_Plist;
using statora::STM_Tabrix;
using statora::STM_ZRKStatus;
using test_support::StatusModel;

// Fixture for the text tests. It writes a model bundle and an application bundle into the
// temporary root and opens both, and make() builds an evaluator that reads from the two. The
// evaluator is handed the addresses of the opened bundles, so they are members that last for the
// whole test, and both must have opened before make() dereferences them.
class TextsTest : public EvaluatorTest {
protected:
    TextsTest()
    {
        model = writeBundle("Model", kModelStrings);
        application = writeBundle("Application", kApplicationStrings);
    }

    std::optional<STM_Bundle> writeBundle(const std::string& name, std::string_view strings)
    {
        const std::string base = "/bundles/" + name + ".bundle/Contents/Resources/";
        root.writeFile(base + "English.lproj/Localizable.strings", strings);
        // The picture depends on the name: "Model" gets number 127 and any other name gets 107.
        // With no number in both bundles, the path a lookup returns also tells which bundle
        // answered. The tests compare paths only, so three bytes of content are enough.
        root.writeFile(base + (name == "Model" ? "PICT_127.tif" : "PICT_107.tif"), "II*");
        return STM_Bundle::open(root.path("/bundles/" + name + ".bundle").string());
    }

    // Both overloads hide the base class's make(), hence the qualified call below. The block and
    // the generation have to fit together: oldBlock(..., 2) goes with the default tableGeneration
    // 1, and oldBlock(..., 1) with tableGeneration 0. A version 3 block passes {} as its model
    // instead.
    STM_CheckStatus& make(int16_t id, const std::vector<uint8_t>& block, Dict keys = {},
                          StatusModel m = {.tableGeneration = 1})
    {
        STM_CheckStatus& e = EvaluatorTest::make(id, block, std::move(keys), m, &*model);
        e.stm_setApplicationBundle(&*application);
        return e;
    }
    STM_CheckStatus& make(int16_t id, Dict keys = {}) { return make(id, oldBlock(textRows(), 2), std::move(keys)); }

    // Switches on the three notices that the popup tests start from. Sounds have a switch of their
    // own, which the sound test sets itself.
    void notices()
    {
        plist->stm_setNoticeWarning(1);
        plist->stm_setNoticeErr(1);
        plist->stm_setNoticePrintMonitor(1);
    }

    std::optional<STM_Bundle> model;
    std::optional<STM_Bundle> application;
};

// Builds a 16-bit mask from bit numbers: bits({6, 7, 8}) is 64 + 128 + 256 = 0x1C0. Numbers must
// be 0 to 15, because the cast drops a higher bit without notice. An empty list gives 0 and a
// repeated number changes nothing.
uint16_t bits(std::initializer_list<int> set)
{
    uint16_t v = 0;
    for (const int b : set) {
        v = static_cast<uint16_t>(v | 1U << b);
    }
    return v;
}

TEST_F(TextsTest, OutlineAndDetailedTexts)
{
    // One poll and the texts expected after it. An empty "more" leaves the rest of the record as
    // poll() builds it. An outline of nullopt means that there is no outline text at all, which
    // differs from the fallback "Status unknown" expected for 6000.
    struct Case {
        const char* name;
        Dict keys;
        int32_t status;
        uint16_t warnings;
        uint16_t printStatus;
        std::function<void(_ZRKStatus&)> more;
        std::optional<std::string> outline;
        std::string main;
        bool noStatus;
    } const cases[] = {
        {"ready, its detailed text missing", {}, 1000, 0, 0, {}, "Ready", " ", false},
        {"communication loss", {}, -1, 0, 0, {}, "No answer", "Check the cable.", false},
        {"an unknown status", {}, 3333, 0, 0, {}, "Unknown status", "The printer reports an unknown status.", true},
        {"three colours in one group",
         {{"ColorPrinter", Value(1)}},
         2571,
         bits({6, 7, 8}),
         0,
         {},
         "Toner low",
         "Supplies: Toner low Toner (C, M, Y)\r Replace soon.",
         false},
        {"the same bits on a monochrome printer",
         {},
         2571,
         bits({6, 7, 8}),
         0,
         {},
         "Toner low",
         "Supplies: Toner low Toner()\rToner()\rToner()\r Replace soon.",
         false},
        {"a missing bit text hides the next bit; no underlined part",
         {},
         2571,
         bits({3, 4, 5}),
         0,
         {},
         std::nullopt,
         "Supplies: Waste: Box B\r Replace soon.",
         false},
        {"no marker stays unchanged with bits set", {}, 2572, bits({6}), 0, {}, "Plain", "Plain detail.", false},
        {"service-call code", {{"STMAttribute", Value(0x80)}}, 6123, 0, 0, {}, "Service call. Code: 123", " ", false},
        {"a status without its outline text",
         {},
         6000,
         0,
         0,
         {},
         "Status unknown",
         "The printer reports an unknown status.",
         true},
        {"remaining time",
         {},
         1021,
         0,
         0,
         [](_ZRKStatus& r) { r.statusRemainingTime = 5; },
         "Warming up",
         "Ready in 5 minutes.",
         false},
        {"error side, a text with '%' shown as it is",
         {},
         4234,
         0,
         bits({0, 13, 14}),
         {},
         "Error",
         "Errors: Fix: jam at %@ 100%\r",
         false},
    };
    // Each case takes the next printer id, 9800 to 9810 for the eleven rows, which stays below the
    // ids from 9830 on that other tests use.
    int16_t id = 9800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& e = make(id++, c.keys);
        poll(c.status, c.warnings, c.printStatus, c.more);
        // The three reads keep this order because the outline can change what follows. For 6000
        // the outline is the one that is missing, and the detailed text and the no-status flag are
        // then expected to be those of an unknown status.
        EXPECT_EQ(e.stm_OutlineStatus(), c.outline);
        EXPECT_EQ(e.stm_MainStatus(), c.main);
        EXPECT_EQ(e.stm_StmNoStatus(), c.noStatus);
    }
}

// Pinned wall times: one second before and after midnight (UTC), and the
// next day.
constexpr const char* kDay1Late = "1700006399";   // 2023-11-14 23:59:59
// Only two seconds after kDay1Late, with midnight at 1700006400 between them. A popup expected
// here proves that calendar days are compared, not 24 hours elapsed.
constexpr const char* kDay2Early = "1700006401";  // 2023-11-15 00:00:01
// Nearly 24 hours after kDay2Early but on the same date, so time alone must not bring a popup
// back.
constexpr const char* kDay2Late = "1700092799";   // 2023-11-15 23:59:59

TEST_F(TextsTest, AWarningPopsUpOncePerDayAndAgainWhenItReappears)
{
    // Without the hook the pinned times have no effect, and the popup expected after midnight
    // would be asked for on the same real day.
    VORNA_SKIP_WITHOUT_TEST_HOOKS("a pinned wall time");
    auto& e = make(9830);
    notices();
    test_support::ScopedEnv pin(platform::core::kPinnedWallTimeVariable, kDay1Late);
    poll(2010, bits({0}));
    EXPECT_TRUE(e.stm_IsPopupStatusCodeForSTM());
    // The writer stores today's date in the entry of the set warning bit, here entry 0. That date
    // is what turns the same question to false after the next poll.
    e.stm_writePopupDateToPlist();
    EXPECT_NE(plist->stm_SetupListData_popupDate(0), 0);
    poll(2010, bits({0}));
    EXPECT_FALSE(e.stm_IsPopupStatusCodeForSTM());
    {
        // This pin covers only the block. The bit is dated 15 November when it ends, so the popup
        // expected at kDay2Late, on that same date, can come only from the date having been
        // cleared.
        test_support::ScopedEnv day2(platform::core::kPinnedWallTimeVariable, kDay2Early);
        poll(2010, bits({0}));
        EXPECT_TRUE(e.stm_IsPopupStatusCodeForSTM());
        e.stm_writePopupDateToPlist();
    }
    // The bit clears: its date with it, so it pops up at once again.
    test_support::ScopedEnv day2(platform::core::kPinnedWallTimeVariable, kDay2Late);
    poll(1000);
    // Zero stands for "no date". The poll without the bit did the clearing; the test makes no
    // reset call of its own.
    EXPECT_EQ(plist->stm_SetupListData_popupDate(0), 0);
    poll(2010, bits({0}));
    EXPECT_TRUE(e.stm_IsPopupStatusCodeForSTM());
    // Warnings not noticed: never.
    plist->stm_setNoticeWarning(0);
    // No poll comes between the switch and the question, so the notice setting is read when the
    // question is asked.
    EXPECT_FALSE(e.stm_IsPopupStatusCodeForSTM());
}

TEST_F(TextsTest, FourBitStatusesTestTheLowestBitAndDateEverySetBit)
{
    // 2054 is 0x806, so its low four bits are 6. Bits 1 and 2 are set there and go with the date
    // entries 11 and 12.
    auto& e = make(9831);
    notices();
    test_support::ScopedEnv pin(platform::core::kPinnedWallTimeVariable, kDay1Late);
    // 2054: low four bits 0110, bit numbers 11 and 12.
    poll(2054, bits({11, 12}));
    const DateTimeRec today{2023, 11, 14, 0, 0, 0, 0};
    // Only entry 12 is dated today while 11 has no date. The popup still comes, which shows that
    // the higher bit's date does not hold it back.
    plist->stm_setSetupListData_popupTime(&today, 12);
    EXPECT_TRUE(e.stm_IsPopupStatusCodeForSTM());
    // Entry 12 is emptied first, so that the date found in it below must come from the writer and
    // not from the line above.
    plist->stm_resetSetupListData_popupTime(12);
    e.stm_writePopupDateToPlist();
    EXPECT_NE(plist->stm_SetupListData_popupDate(11), 0);
    EXPECT_NE(plist->stm_SetupListData_popupDate(12), 0);
    plist->stm_resetSetupListData_popupTime(12);
    EXPECT_FALSE(e.stm_IsPopupStatusCodeForSTM());  // bit 11 only
    // 2566 never pops the window, though the writer dates entry 6.
    poll(2566, bits({6}));
    EXPECT_FALSE(e.stm_IsPopupStatusCodeForSTM());
    e.stm_writePopupDateToPlist();
    EXPECT_NE(plist->stm_SetupListData_popupDate(6), 0);
}

// Checks the file names and paths behind icons and pictures. A status icon may be blank in one
// phase, as for 2010, or the same in both, as for 1000.
TEST_F(TextsTest, IconsBlinkAndPicturesComeFromEitherBundle)
{
    auto& e = make(9832);
    poll(2010, bits({0}));
    EXPECT_EQ(e.stm_StatusIcon(0), "icon_none");
    EXPECT_EQ(e.stm_StatusIcon(1), "5toner");
    // Three alert pictures 107, 117, 127: 5 mod 3 shows the third, from the
    // model's bundle; the first only the application has; the second none.
    ASSERT_EQ(e.stm_AlertIDCount(), 3);
    // The index wraps around the number of alert pictures: 5 mod 3 is 2, the third picture, and 3
    // mod 3 is 0, the first. A caller can therefore pass a counter that keeps growing.
    EXPECT_EQ(e.stm_PrinterImg(5), root.path("/bundles/Model.bundle/Contents/Resources/PICT_127.tif").string());
    EXPECT_EQ(e.stm_PrinterImg(3), root.path("/bundles/Application.bundle/Contents/Resources/PICT_107.tif").string());
    EXPECT_EQ(e.stm_PrinterImg(-2), "");
    // Picture 117 is in neither bundle, so the result is an empty path and not the name of a file
    // that does not exist.
    EXPECT_EQ(e.stm_OptionImg(117), "");
    poll(1000);
    EXPECT_EQ(e.stm_StatusIcon(0), "1ready");
    EXPECT_EQ(e.stm_StatusIcon(1), "1ready");
    EXPECT_EQ(STM_CheckStatus::stm_PrinterIconFileName(2104), "icon_none");
    EXPECT_EQ(STM_CheckStatus::stm_PrinterIconFileName(2110), "10error");
    EXPECT_EQ(STM_CheckStatus::stm_CassetteImgFileName(6), "icon_none");
    EXPECT_EQ(STM_CheckStatus::stm_CassetteImgFileName(7), "MPcst");
    EXPECT_EQ(e.stm_TonerImgFileName(2), "TonerM");
    EXPECT_EQ(e.stm_LifeImgFileName(0), "Photo");
    EXPECT_EQ(e.stm_WasteIcon(1), "Waste");
    EXPECT_EQ(e.stm_RepPartsIcon(0, 2), "fuser");
    // A part without an icon gives nullopt, not "icon_none" as the status and cassette names do,
    // so callers must handle both forms.
    EXPECT_EQ(e.stm_RepPartsIcon(0, 10), std::nullopt);
}

TEST_F(TextsTest, LowSuppliesBlinkInTheOffPhase)
{
    auto& e = make(9833);
    poll(1000, 0, 0, [](_ZRKStatus& r) { r.optionPrintMode = 3; });
    // Print mode 3 turns index 2 into black; the icons test gets "TonerM" for the same index
    // without it. The next poll leaves the mode out, and index 2 is magenta again below.
    EXPECT_EQ(e.stm_TonerImgFileName(2), "TonerK");
    poll(2019);  // black and cyan low
    EXPECT_EQ(e.stm_TonerIcon(0, 0), "TonerK");
    // The second argument is the phase, and it runs opposite to stm_StatusIcon: a low toner is
    // blank in phase 1, while the status icon of 2010 is blank in phase 0. Magenta and the waste
    // box are not low, so they stay visible in phase 1.
    EXPECT_EQ(e.stm_TonerIcon(0, 1), "icon_none");
    EXPECT_EQ(e.stm_TonerIcon(1, 1), "icon_none");
    EXPECT_EQ(e.stm_TonerIcon(2, 1), "TonerM");
    EXPECT_EQ(e.stm_WasteIcon(1), "Waste");
}

TEST_F(TextsTest, OptionPicturesOfLargeCassettes)
{
    OldBlockRows r = textRows();
    r.options = {1, 0, 0, 0, 0, 1};
    auto& e = make(67, oldBlock(r, 2));
    poll(1000, 0, 0, [](_ZRKStatus& z) {
        z.amountOfCassette1 = 250;
        z.amountOfCassette2 = 200;
        z.amountOfCassette3 = z.amountOfCassette4 = z.amountOfCassette5 = -1;
    });
    // Filled with -1 beforehand, so slots that the call leaves alone compare equal to the expected
    // unused ones. Two cassettes have amounts, yet only one picture is expected.
    std::array<int16_t, 4> out{-1, -1, -1, -1};
    e.stm_CurrentOptionID(out);
    EXPECT_EQ(out, (std::array<int16_t, 4>{2020, -1, -1, -1}));
    EXPECT_TRUE(e.stm_CheckIsCstBigCapacity(200));
    EXPECT_FALSE(e.stm_CheckIsCstBigCapacity(55));
}

TEST_F(TextsTest, TheSoundIsNamedByItsCode)
{
    auto& e = make(9834);
    notices();
    plist->stm_setNoticeSounds(1);
    std::vector<std::string> played;
    // The player keeps a reference to the local list, so no sound may be played through this
    // evaluator after the test body ends.
    e.stm_setSoundPlayer([&](std::string_view name) { played.emplace_back(name); });
    poll(2010, bits({0}));
    e.stm_PlaySound();
    poll(2010, bits({0}));  // unchanged: no sound
    e.stm_PlaySound();
    EXPECT_EQ(played, (std::vector<std::string>{"13"}));
}

TEST_F(TextsTest, OrderOnlineOffersByDayByAppearanceAndByErrorChange)
{
    using test_support::BitRecordRows;
    test_support::StatusBlockRows r;
    r.statuses = {v3(1000, 1, 0, 0, 2101, 0, 0), v3(4236, 7, 0, 99, 2110, 0, 0), v3(0xFFFF, 8, 0, 4, 6, 0, 0)};
    r.warningBits = {BitRecordRows{
        2571, 2, {{0, {0, 1, v3(0xF5F5, 3, 1, 1, 3, 1, 1)}}, {1, {1, 2, v3(0xF5F5, 3, 1, 1, 3, 10, 0)}}}}};
    r.printStatusBits = {BitRecordRows{4236, 1, {{0, {4, 1, v3(0xEF74, 7, 3, 3, 5, 11, 1)}}}}};
    r.bitRecordSize = 344;
    auto& e =
        make(9840, test_support::statusBlockV3(r), {{"STMAttribute", Value(0x04)}, {"STMOrderOnline", Value(1)}}, {});
    plist->stm_setOrderOnline_IsDisplay(1);
    // Polls, then asks. Unlike the status popup, no separate writer is called, yet a repeat on the
    // same day gives false. Each call therefore uses up the offer, and the order of the calls
    // below matters.
    const auto offered = [&](int32_t status, uint16_t warnings, uint16_t printStatus = 0) {
        poll(status, warnings, printStatus);
        return e.stm_IsPopupOrderOnlineWindow();
    };
    {
        test_support::ScopedEnv pin(platform::core::kPinnedWallTimeVariable, kDay1Late);
        EXPECT_TRUE(offered(1000, bits({0})));
        EXPECT_FALSE(offered(1000, bits({0})));
        EXPECT_FALSE(offered(1000, bits({1})));  // not an order item
    }
    test_support::ScopedEnv pin(platform::core::kPinnedWallTimeVariable, kDay2Early);
    EXPECT_TRUE(offered(1000, bits({0})));
    EXPECT_FALSE(offered(1000, 0));
    EXPECT_TRUE(offered(1000, bits({0})));  // reappeared: its date was cleared

    // Once per appearance, whatever the day.
    plist->stm_setOrderOnline_PopupAtOneParts(1);
    {
        test_support::ScopedEnv later(platform::core::kPinnedWallTimeVariable, kDay2Late);
        EXPECT_FALSE(offered(1000, bits({0})));
    }
    // The poll without the bit ends the appearance. Without it the next call would still belong to
    // the one already offered and give false.
    EXPECT_FALSE(offered(1000, 0));
    EXPECT_TRUE(offered(1000, bits({0})));
    EXPECT_FALSE(offered(1000, bits({0})));

    // An error order item: offered again only when status or bits change.
    EXPECT_TRUE(offered(4236, 0, bits({4, 13, 14})));
    EXPECT_FALSE(offered(4236, 0, bits({4, 13, 14})));
    // The order item's bit 4 was set before as well. Only bit 5 is new, taking the word from
    // 0x6010 to 0x6030, so a change in any other bit is enough here.
    EXPECT_TRUE(offered(4236, 0, bits({4, 5, 13, 14})));

    // The first poll below clears the bit, so the second is a fresh appearance that would be
    // offered. Only the display switch holds it back.
    plist->stm_setOrderOnline_IsDisplay(0);
    EXPECT_FALSE(offered(1000, 0));
    EXPECT_FALSE(offered(1000, bits({0})));
}

TEST_F(TextsTest, ErrorTextsWinOverWarningTexts)
{
    // First generation: 3100's warning bit 6 and print-status bit 0 both
    // have their tables.
    OldBlockRows r = textRows();
    r.multiWarning = {multiWarningRow({3100}, {{1, 6, 5, 1, 3}}, 55, true)};
    r.printStatus = {printStatusRow({3100}, {{0, {1, 0, -3100}}}, 320)};
    auto& e = make(9850, oldBlock(r, 1), {}, {.tableGeneration = 0});
    poll(3100, bits({6}), bits({0}));
    // Both tables must have been found for 3100. If the warning side were missing, the error text
    // would appear without having won over anything.
    ASSERT_TRUE(e.table()->stm_WarningBitStatus());
    ASSERT_TRUE(e.table()->stm_ErrBitStatus());
    EXPECT_EQ(e.stm_MainStatus(), "Both: Error heading error bit");
}

}  // namespace
}  // namespace statora_test

namespace statora_test {
namespace {

constexpr int16_t kTablesSample = 197;

// One line of the sample's table: the texts with their line breaks shown,
// pictures by file name, icons in both phases, popup, sound and flags.
std::string textsLine(const char* name, STM_CheckStatus& e)
{
    const auto shown = [](std::string text) {
        for (const auto& [from, to] : {std::pair{'\n', "\\n"}, std::pair{'\r', "\\r"}}) {
            // The search goes on from the place just replaced. The inserted backslash and letter
            // are not the character sought, so the loop ends, and two breaks in a row are both
            // replaced.
            for (size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
                text.replace(at, 1, to);
            }
        }
        return text;
    };
    std::string pictures;
    for (int16_t k = 0; k < e.stm_AlertIDCount(); ++k) {
        const std::string path = e.stm_PrinterImg(k);
        // Only the file name is kept, because the temporary root differs from run to run. A
        // picture without a file prints "-", and so does a status with no alert pictures.
        pictures +=
            (k > 0 ? "," : "") + (path.empty() ? std::string("-") : std::filesystem::path(path).filename().string());
    }
    std::string few;
    for (const bool b : e.isTonerFew()) {
        few += b ? '1' : '0';
    }
    // The outline first: a status it finds unknown gives the no-status
    // detailed text.
    const std::string outline = shown(e.stm_OutlineStatus().value_or("(none)"));
    // Both texts are read into locals because the operands of the long sum below have no fixed
    // order of evaluation. The no-status flag is then read after both.
    const std::string main = shown(e.stm_MainStatus());
    return std::string(name) + ": outline \"" + outline + "\" main \"" + main + "\" pictures " +
           (pictures.empty() ? "-" : pictures) + " icons " + e.stm_StatusIcon(0) + "/" + e.stm_StatusIcon(1) +
           " popup " + std::to_string(e.stm_IsPopupStatusCodeForSTM()) + " sound " + std::to_string(e.soundCode()) +
           " comErr " + std::to_string(e.stm_StmComErr()) + " noStatus " + std::to_string(e.stm_StmNoStatus()) +
           " toner " + few + " waste " + std::to_string(e.isWasteFew()) + "\n";
}

// The staged generation-3 sample with its own texts and the monitor's, in
// English, Japanese and French (which falls back to English).
TEST(TablesSample, AScriptOfStatusesGivesTheReviewedTexts)
{
    std::string table;
    for (const char* language : {"en", "ja", "fr"}) {
        test_support::TempRoot root;
        test_support::PreferredLanguages languages{root};
        languages.set({language});
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(kTablesSample);
        // The value counts from zero, so 2 is the third generation.
        ASSERT_EQ(tabrix.stm_VPWNewTableSupport(), 2);
        const std::optional<STM_Bundle> model =
            STM_Bundle::open(root.path(statora::printerDataBundlePath(kTablesSample)).string());
        const std::optional<STM_Bundle> application =
            STM_Bundle::open(root.path("/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app").string());
        ASSERT_TRUE(model && application);
        STM_ZRKStatus zrk;
        STM_Plist plist;
        plist.stm_readPlistData(&tabrix, 4, 0, "Queue", "Queue");
        plist.stm_setNoticeWarning(1);
        plist.stm_setNoticeErr(1);
        plist.stm_setNoticePrintMonitor(1);
        plist.stm_setNoticeSounds(1);
        // Declared after the objects whose addresses it receives, so it is destroyed before them.
        STM_CheckStatus e;
        e.stm_setApplicationBundle(&*application);
        e.stm_setInformation(nullptr, nullptr, 4, &tabrix, &zrk, &plist, &*model);
        table += std::string("language ") + language + "\n";
        struct Step {
            const char* name;
            int16_t status;
            uint64_t warnings;
            uint32_t printStatus;
            int32_t refresh;
        } const steps[] = {
            {"ready", 1000, 0, 0, 0},
            {"toner low K+C", 2019, 0, 0, 0},
            {"toner low C+M+Y", 2571, 1U << 7 | 1U << 8 | 1U << 9, 0, 0},
            {"toner K and waste box", 2571, 1U << 6 | 1U << 1, 0, 0},
            {"transfer unit", 2571, uint64_t{1} << 35, 0, 0},
            {"none of 2571's bits", 2571, uint64_t{1} << 32, 0, 0},
            {"cover open", 3010, 0, 0, 0},
            {"toner K empty, waste box full", 4236, 0, 1U << 0 | 1U << 4, 0},
            {"jam", 4030, 0, 0, 0},
            {"service call", 6123, 0, 0, 0},
            {"an unknown status", 4321, 0, 0, 0},
            {"communication loss", 1000, 0, 0, -1},
        };
        // One evaluator runs through all the steps of a language, so popup and sound can depend on
        // the step before. Moving or inserting a step may change the lines after it.
        for (const Step& step : steps) {
            _ZRKStatus record{};
            record.version = 145;
            record.printerID = kTablesSample;
            record.statusCode = step.status;
            // The 64 warning bits are stored as two halves. Bit 35 gives lo 0 and hi 8, since 35 -
            // 32 is 3.
            record.consumptionWarningStatus3.lo = static_cast<uint32_t>(step.warnings);
            record.consumptionWarningStatus3.hi = static_cast<uint32_t>(step.warnings >> 32);
            record.printStatusBit = step.printStatus;
            zrk.ST_setZRKStatus(&record);
            e.stm_CheckStatus(step.refresh);
            table += textsLine(step.name, e);
        }
    }
    // VORNA_UPDATE_GOLDEN=1 writes the table for review instead.
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        // Only the value "1" selects this branch. It overwrites the stored table and returns
        // without comparing, so such a run says nothing about whether the texts are right.
        std::ofstream(VORNA_TEXTS_GOLDEN, std::ios::binary) << table;
        return;
    }
    std::ifstream in(VORNA_TEXTS_GOLDEN);
    std::stringstream golden;
    golden << in.rdbuf();
    // A stored table that cannot be opened reads as empty text and fails here, as the built table
    // has at least its language lines.
    EXPECT_EQ(table, golden.str());
}

}  // namespace
}  // namespace statora_test
