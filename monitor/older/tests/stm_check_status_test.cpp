// The older monitor's STM_CheckStatus over a written model: the status
// corrections, the out-warning hold, the printing host, sounds, few flags,
// the once-a-day popups across a pinned midnight and the ready icon.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/os_version.h"
#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_main_window.h"
#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"
#include "older_check_rig.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/value.h"
#include "platform/locale/localized_strings.h"
#include "status_blocks.h"
#include "test_support/model_files.h"
#include "test_support/scoped_env.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace {

// The rig's names: the model, record, settings and evaluator classes and
// the cf values.
using namespace statora3_test;

// Gives each test a root of its own with a fixed system version and console user, so that results
// do not depend on the machine. Models and bundles a test writes go below root_ and are not shared
// with the next test.
class OlderCheck : public ::testing::Test {
protected:
    OlderCheck() { root_.setOSVersion("10.9.5"); }
    // The version is cached outside the fixture; without the reset a later test could still see
    // 10.9.5 from a root that is gone.
    ~OlderCheck() override { kernova::resetOSVersionCache(); }
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
};

TEST_F(OlderCheck, StatusCorrections)
{
    struct Case {
        const char* name;
        int flag;
        Dict keys;
        std::vector<int16_t> statuses;  // the last one is checked
        int32_t expected;
    };
    // The 40001 rows need the cast because int16_t ends at 32767: the record holds 40001 - 65536 =
    // -25535, and the check must still arrive at 20001 or 4999, depending on flag alone. The 6123,
    // 6000 and 4035 rows come with and without the model key or code that triggers the correction,
    // so a correction applied too widely fails as well.
    const Case cases[] = {
        {"-2 shows the previous status", 1, {}, {2000, -2}, 2000},
        {"6123 with service-call codes is 6001", 1, {{"STMAttribute", Value(0x80)}}, {6123}, 6001},
        {"6000 with service-call codes stays", 1, {{"STMAttribute", Value(0x80)}}, {6000}, 6000},
        {"6123 without them is 6000", 1, {}, {6123}, 6000},
        {"4150 is 4116", 1, {}, {4150}, 4116},
        {"4035 on a classic host-based model is 4000", 1, {{"ClassicHostBase", Value(1)}}, {4035}, 4000},
        {"4035 on another model stays", 1, {}, {4035}, 4035},
        {"40001 is 20001 with the oldest tables", 0, {}, {static_cast<int16_t>(40001)}, 20001},
        {"40001 is 4999 with newer tables", 1, {}, {static_cast<int16_t>(40001)}, 4999},
    };
    // Raised before use, so the nine cases take printers 9641 to 9649 and none meets a model
    // another case wrote below the same root.
    int16_t id = 9640;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(root_, ++id, c.flag, c.keys);
        // All statuses go through one evaluator, because a correction may rest on the check
        // before: -2 gives 2000 only since 2000 ran first.
        for (const int16_t s : c.statuses) {
            rig.run(s);
        }
        EXPECT_EQ(rig.check.stm_IsThisStatus(), c.expected);
    }
}

TEST_F(OlderCheck, TheOutWarningIsHeldAndAnnounced)
{
    Rig rig(root_, 9660, 1, {{"HostbasedPrinter", Value(1)}});
    rig.run(1001);
    EXPECT_TRUE(rig.check.outWarningHeld());
    // Compares the whole list, so a second notification from this one check would fail too.
    EXPECT_EQ(rig.posted, (std::vector<std::string>{"vpw_sendHostBase_notify"}));
    EXPECT_EQ(rig.check.vpw_HBSendCommandStatus(), 6);
    // A lower status keeps the out-warning on screen; an error releases it.
    rig.run(2000);
    EXPECT_EQ(rig.check.stm_IsThisStatus(), 1001);
    EXPECT_TRUE(rig.check.outWarningHeld());
    rig.run(3050);
    EXPECT_EQ(rig.check.stm_IsThisStatus(), 3050);
    EXPECT_FALSE(rig.check.outWarningHeld());
    // The second argument 1 releases it too.
    rig.run(1001);
    // The same 2000 that left 1001 on screen above now shows as itself; only the argument differs.
    rig.run(2000, 1);
    EXPECT_FALSE(rig.check.outWarningHeld());
    EXPECT_EQ(rig.check.stm_IsThisStatus(), 2000);
}

TEST_F(OlderCheck, ThePrintingHostAndItsInterface)
{
    // HostbasedPrinter together with KLXPAGES02Support makes the model host-based of kind 2;
    // HostbasedPrinter alone makes it kind 1.
    Rig rig(root_, 9661, 1, {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}});
    // The literal is two backslashes and OTHER, seven characters, padded with blanks to 62 so that
    // '%' lands at index 62, the last of 63. It is passed to snprintf as an argument and not as
    // the format, so the '%' is copied as it is.
    std::string name = "\\\\OTHER";
    name.resize(62, ' ');
    name += '%';
    std::snprintf(rig.zrk.stm_ZRKStatus()->jobHostName, sizeof rig.zrk.stm_ZRKStatus()->jobHostName, "%s",
                  name.c_str());
    rig.run(1000);
    EXPECT_EQ(rig.check.printPIOXType(), 3);
    // Six characters cover the name and one blank: the leading backslashes are gone, but the
    // padding is still there.
    EXPECT_EQ(std::string(rig.check.stm_HBPrintingComputerName()).substr(0, 6), "OTHER ");
    // A host printing over another interface than the queue's.
    EXPECT_EQ(rig.check.stm_IsPrinting(), 1);

    // As long as the first name, but with no backslashes and a blank at index 62 where the '%'
    // stood. stm_IsPrinting moves from 1 to 3.
    std::string mine = "mine";
    mine.resize(63, ' ');
    std::snprintf(rig.zrk.stm_ZRKStatus()->jobHostName, sizeof rig.zrk.stm_ZRKStatus()->jobHostName, "%s",
                  mine.c_str());
    rig.run(1000);
    EXPECT_EQ(rig.check.stm_IsPrinting(), 3);
    // A kind-2 printer at 1001 shows the state of another computer's job.
    rig.run(1001);
    EXPECT_TRUE(rig.check.table()->stm_HBOhterPrinting());
    EXPECT_EQ(rig.check.table()->stm_StatusStringCode(), 9020);
}

TEST_F(OlderCheck, SoundsOnlyWithTheOptionAndOnChange)
{
    // The sound plays by its code in two digits; -1 plays nothing.
    std::vector<std::string> played;
    // Both rigs given this player add to the one list, which is declared before them and so
    // outlives the references they hold.
    const auto player = [&](std::string_view name) { played.emplace_back(name); };
    Rig rig(root_, 9662, 1, {});
    rig.check.stm_setSoundPlayer(player);
    rig.run(2000);
    // The sound option has not been set yet, so even a first status yields no code.
    EXPECT_EQ(rig.check.soundCode(), -1);
    rig.check.stm_PlaySound();
    rig.settings.stm_setNoticeSounds(1);
    rig.run(3050);
    // 3050 follows 2000, which counts as a change, and the option is now on: code 4, played as
    // "04".
    EXPECT_EQ(rig.check.soundCode(), 4);
    rig.check.stm_PlaySound();
    rig.run(3050);
    // The same status a second time is no change, so the code falls back to -1 and the call below
    // stays silent.
    EXPECT_EQ(rig.check.soundCode(), -1);
    rig.check.stm_PlaySound();

    // Only the model's sound version differs from the first rig, and the same 3050 gives 16 in
    // place of 4.
    Rig older(root_, 9663, 1, {{"VPWSoundVersion", Value(1)}});
    older.check.stm_setSoundPlayer(player);
    older.settings.stm_setNoticeSounds(1);
    older.run(3050);
    EXPECT_EQ(older.check.soundCode(), 16);
    older.check.stm_PlaySound();
    Rig renumbered(root_, 10, 1, {{"VPWSoundVersion", Value(0)}});
    renumbered.settings.stm_setNoticeSounds(1);
    renumbered.run(3050);
    EXPECT_EQ(renumbered.check.soundCode(), 5);
    // Without a player (no sound service) nothing plays.
    renumbered.check.stm_PlaySound();
    // Of five stm_PlaySound calls two reach the player: the codes were -1, 4, -1, 16 and 5, and
    // the last rig had no player.
    EXPECT_EQ(played, (std::vector<std::string>{"04", "16"}));
}

// Printer pictures come from the model's printer data bundle, else from the
// application's; the shown one follows the blink phase through the last
// check's pictures.
TEST_F(OlderCheck, PrinterPicturesFromTheModelBundleElseTheApplications)
{
    // Picture 9 is in both bundles, so it shows which is searched first; 7 is only in the model's
    // and 11 only in the application's. The model's 9 sits in a language folder, which has to win
    // over the application's unlocalized one.
    for (const char* file :
         {"/Model.bundle/Contents/Resources/PICT_7.tif", "/Model.bundle/Contents/Resources/English.lproj/PICT_9.tif",
          "/App.app/Contents/Resources/PICT_9.tif", "/App.app/Contents/Resources/PICT_11.tif"}) {
        root_.writeFile(file, "picture");
    }
    // The evaluator is given pointers to both bundles, so they are declared before the rig and
    // outlive it.
    const auto model = platform::bundle::Bundle::open(root_.path("/Model.bundle").string());
    const auto app = platform::bundle::Bundle::open(root_.path("/App.app").string());
    ASSERT_TRUE(model && app);
    Rig rig(root_, 9662, 1, {});
    // With no bundles set the lookup gives nothing, though the file for 7 exists.
    EXPECT_EQ(rig.check.stm_PrinterImgFileName(7), std::nullopt);
    rig.check.setBundles(&*model, &*app);
    const struct {
        int32_t code;
        std::optional<std::string> path;
    } cases[] = {
        {7, root_.path("/Model.bundle/Contents/Resources/PICT_7.tif").string()},
        {9, root_.path("/Model.bundle/Contents/Resources/English.lproj/PICT_9.tif").string()},
        {11, root_.path("/App.app/Contents/Resources/PICT_11.tif").string()},
        {13, std::nullopt},
        {-7, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rig.check.stm_PrinterImgFileName(c.code), c.path);
    }

    // No check has run yet, so there is no picture list to step through, and the result is an
    // empty path.
    EXPECT_EQ(rig.check.stm_PrinterImg(0), "");
    rig.run(2010);
    // A span does not own its codes; they belong to the evaluator, so no further check is run
    // while shown is in use.
    const std::span<const int16_t> shown = rig.check.alertID();
    // The lines below read the first code and divide by the count, so an empty list has to end the
    // test here.
    ASSERT_FALSE(shown.empty());
    const auto count = static_cast<int16_t>(shown.size());
    // Gives the first code a file, so that the wrap at phase count is checked against a real path
    // and not just an empty one.
    root_.writeFile("/App.app/Contents/Resources/PICT_" + std::to_string(shown[0]) + ".tif", "picture");
    EXPECT_EQ(rig.check.stm_PrinterImg(count),
              root_.path("/App.app/Contents/Resources/PICT_" + std::to_string(shown[0]) + ".tif").string());
    // The last two phases lie past the end of the list and must wrap: with two pictures, phases 0,
    // 1, 2 and 3 read entries 0, 1, 0 and 1.
    for (const int16_t phase : {int16_t{0}, int16_t{1}, count, static_cast<int16_t>(count + 1)}) {
        SCOPED_TRACE(phase);
        const int16_t code = shown[static_cast<size_t>(phase % count)];
        EXPECT_EQ(rig.check.alertPicture(phase), code);
        // A code without a picture file gives an empty string here, where the file lookup gives
        // nullopt.
        EXPECT_EQ(rig.check.stm_PrinterImg(phase), rig.check.stm_PrinterImgFileName(code).value_or(""));
    }
}

TEST_F(OlderCheck, OnceADayAcrossAPinnedMidnight)
{
    // Warning 5 takes row 0 of the setup list; popup class 5 is 2010's.
    Rig rig(root_, 9664, 1,
            {{"PopupWarningList", Value(Array{Value(Dict{{"WarningNumber", Value(5)},
                                                         {"StatusWorningNumber", Value(2010)},
                                                         {"WarningNumberDefault", Value(1)}})})}});
    // The later calls address the warning by its row, so the test stops if warning 5 is not in row
    // 0.
    ASSERT_EQ(rig.settings.vpw_SetupListData_WarningNo(0), 5);
    rig.settings.vpw_setSetupListData_PopupDefault(-1, 0);
    // The warning's bit has to stay set for its popup date to be kept; clearing it further down
    // removes the date.
    rig.zrk.stm_ZRKStatus()->consumptionWarningStatus = 1;
    rig.run(2010);
    EXPECT_TRUE(rig.check.vpw_IsPopupStatusCodeForVPW());
    rig.check.vpw_writePopupDateToPlist();
    // Writing the date stores the rig's current day, 14, in the warning's row; 0 there means no
    // date.
    EXPECT_EQ(rig.settings.stm_SetupListData_popupDate(0), 14);
    // Day 14 is already stored and it is still day 14, so the popup is held back although the
    // status is the same.
    rig.run(2010);
    EXPECT_FALSE(rig.check.vpw_IsPopupStatusCodeForVPW());
    // Past midnight it pops up again.
    rig.today = {2026, 12, 15, 0, 0, 0, 0};
    // The day is now 15 and the stored one 14, so the popup is due again.
    rig.run(2010);
    EXPECT_TRUE(rig.check.vpw_IsPopupStatusCodeForVPW());
    rig.check.vpw_writePopupDateToPlist();
    // No new check is needed: the date just written counts at once.
    EXPECT_FALSE(rig.check.vpw_IsPopupStatusCodeForVPW());
    // Once its bit clears the date goes, and it can pop up at once.
    rig.zrk.stm_ZRKStatus()->consumptionWarningStatus = 0;
    rig.run(1000);
    // The check at 1000 found the bit clear and put the row back to 0, so 2010 may pop up again on
    // the same day 15.
    EXPECT_EQ(rig.settings.stm_SetupListData_popupDate(0), 0);
    rig.run(2010);
    EXPECT_TRUE(rig.check.vpw_IsPopupStatusCodeForVPW());
    // Popup class 99 always pops up, 0 never.
    rig.run(3050);
    EXPECT_TRUE(rig.check.vpw_IsPopupStatusCodeForVPW());
    rig.run(1000);
    EXPECT_FALSE(rig.check.vpw_IsPopupStatusCodeForVPW());
}

TEST_F(OlderCheck, TheReadyIconDoesNotBlinkAndFewConsumablesDo)
{
    // Phase 0 is the blank half of a blink and phase 1 the half that shows the icon, so an icon
    // that does not blink must be the same in both.
    Rig rig(root_, 9665, 1, {{"BrinkIconMutualSupport", Value(1)}});
    rig.run(1000);
    EXPECT_STREQ(rig.check.stm_StatusIcon(0), "1ready");
    EXPECT_STREQ(rig.check.stm_StatusIcon(1), "1ready");
    rig.run(2010);
    EXPECT_STREQ(rig.check.stm_StatusIcon(0), "icon_none");
    EXPECT_STREQ(rig.check.stm_StatusIcon(1), "5toner");
    // 2010 on a model that is not classic: the photoconductor.
    EXPECT_TRUE(rig.check.stm_IsLifeFew(0));
    EXPECT_STREQ(rig.check.stm_LifeIcon(0, 0), "icon_none");
    EXPECT_STREQ(rig.check.stm_LifeIcon(0, 1), "Photo");
    // This toner is not low, so it shows even in phase 0, where a low one is blank.
    EXPECT_STREQ(rig.check.stm_TonerIcon(0, 0), "TonerK");
    rig.run(4261);
    EXPECT_STREQ(rig.check.stm_TonerIcon(2, 0), "icon_none");
    EXPECT_STREQ(rig.check.stm_TonerIcon(2, 1), "TonerM");
    // Index 4 is blank in phase 1 as well, the phase in which low toner 2 shows its picture.
    EXPECT_STREQ(rig.check.stm_TonerIcon(4, 1), "icon_none");
    // A communication error keeps the flags.
    rig.check.stm_CheckStatus(-1, 0);
    // The failed read goes in as the first argument, and stm_IsThisStatus hands the same -1 back.
    EXPECT_TRUE(rig.check.stm_StmComErr());
    EXPECT_EQ(rig.check.stm_IsThisStatus(), -1);
    EXPECT_FALSE(rig.check.stm_IsLifeFew(0));
    // Still blank in phase 0 from the 4261 check before the error, which shows that the toner flag
    // was kept.
    EXPECT_STREQ(rig.check.stm_TonerIcon(2, 0), "icon_none");
    EXPECT_STREQ(rig.check.stm_StatusIcon(1), "3com");
}

// Writes the smallest bundle that strings can be loaded from, an Info.plist with an identifier and
// one English table, and loads it. The text is in .strings form, one "KEY" = "value"; pair to a
// line.
platform::locale::LocalizedStrings stringsOf(test_support::TempRoot& root, const std::string& app,
                                             const std::string& text)
{
    root.writeFile("/" + app + "/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>x." +
                       app + "</string></dict></plist>");
    root.writeFile("/" + app + "/Contents/Resources/English.lproj/Localizable.strings", text);
    const auto bundle = platform::bundle::Bundle::open(root.path("/" + app).string());
    EXPECT_TRUE(bundle);
    return platform::locale::LocalizedStrings::load(*bundle);
}

TEST_F(OlderCheck, OutlineTextsWithServiceCallCodes)
{
    // The blanks inside the values matter, since the outline is joined from these pieces with
    // nothing added between the words.
    const auto mainStrings = stringsOf(root_, "Main.app",
                                       "\"TEXT_9031\" = \" Code \";\n\"TEXT_9030\" = \" Call\";\n"
                                       "\"STR_9001\" = \"No status\";\n\"STR_9000\" = \"No answer\";\n");
    const auto modelStrings =
        stringsOf(root_, "Model.bundle", "\"STR_6001\" = \"Service call\";\n\"STR_6000\" = \"Error\";\n");
    Rig rig(root_, 9670, 1, {{"STMAttribute", Value(0x80)}});
    rig.check.setStrings(&mainStrings, &modelStrings);
    rig.run(6123);
    // 6123 is corrected to 6001, whose text is "Service call"; then come " Code " and the last
    // three digits, 123.
    EXPECT_EQ(rig.check.stm_OutlineStatus(), "Service call Code 123");
    EXPECT_FALSE(rig.check.stm_StmNoStatus());
    // A text the model lacks: the main "no status" text.
    rig.run(2000);
    EXPECT_EQ(rig.check.stm_OutlineStatus(), "No status");
    EXPECT_TRUE(rig.check.stm_StmNoStatus());

    // Host-based kind 2: the code after the call text.
    Rig hb(root_, 9671, 1, {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}});
    hb.check.setStrings(&mainStrings, &modelStrings);
    hb.run(6123);
    // Without the service-call attribute the text is that of 6000, "Error", followed by " Call"
    // and the full code 6123. Printer 49 below ends in " E123" instead.
    EXPECT_EQ(hb.check.stm_OutlineStatus(), "Error Call6123");
    Rig short49(root_, 49, 1, {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}});
    short49.check.setStrings(&mainStrings, &modelStrings);
    short49.run(6123);
    EXPECT_EQ(short49.check.stm_OutlineStatus(), "Error Call E123");

    // The oldest tables: a communication error from the main strings.
    Rig oldest(root_, 9672, 0, {});
    oldest.check.setStrings(&mainStrings, &modelStrings);
    oldest.check.stm_CheckStatus(-1, 0);
    EXPECT_EQ(oldest.check.stm_OutlineStatus(), "No answer");
}

TEST_F(OlderCheck, DetailedTextsWithTheirBitLists)
{
    const auto mainStrings = stringsOf(root_, "Main.app",
                                       "\"STRN_137_21\" = \"[\";\n\"STRN_137_22\" = \"]\";\n\"STRN_137_23\" = \", \";\n"
                                       "\"STRN_137_18\" = \"Cyan\";\n\"STRN_137_19\" = \"Magenta\";\n");
    // The "()" in the toner lines is a slot for the colour list, and "^0" in TEXT_2571 is the slot
    // for the finished lines.
    const auto modelStrings = stringsOf(root_, "Model.bundle",
                                        "\"TEXT_2571\" = \"Check: ^0\";\n\"STRN_137_8\" = \"Toner low ()\";\n"
                                        "\"STRN_137_9\" = \"Toner low ()\";\n\"STRN_-1100_1\" = \"K1 \";\n"
                                        "\"STRN_-1100_2\" = \"K2 \";\n\"STRN_-1100_3\" = \"Replace the kit. \";\n"
                                        "\"STRN_-1100_4\" = \"Order it.\";\n");
    // Two toner bits (cyan and magenta) of one record read as one line.
    Rig rig(root_, 9680, 1, {{"ColorPrinter", Value(1)}},
            {statora_test::bitRecordRow({2571}, {{0, {7, 2571, 137}}, {1, {8, 2571, 137}}, {16, {0, 2571, 137}}})});
    rig.check.setStrings(&mainStrings, &modelStrings);
    // 0x180 is bits 7 and 8, the two toner bits that the row above ties to record 137.
    rig.zrk.stm_ZRKStatus()->consumptionWarningStatus = 0x180;
    rig.run(2571);
    ASSERT_TRUE(rig.check.table()->stm_WarningBitStatus());
    // Bits 7 and 8 pick texts 8 and 9, which are alike, so they merge into one line; "()" becomes
    // "[Cyan, Magenta]" from the main strings' brackets and separator, and the line ends in a
    // carriage return.
    EXPECT_EQ(rig.check.stm_MainStatus(), "Check: Toner low [Cyan, Magenta]\r");

    // The kit text of printer 55 with bit 5 alone.
    Rig kit(root_, 55, 1, {}, {statora_test::bitRecordRow({2571}, {{0, {5, 2571, 137}}, {16, {0, 2571, 137}}})});
    kit.check.setStrings(&mainStrings, &modelStrings);
    // 0x20 is bit 5 alone.
    kit.zrk.stm_ZRKStatus()->consumptionWarningStatus = 0x20;
    kit.run(2571);
    // Built from texts 3 and 4 of list -1100; the "Check: ^0" frame is not used although the
    // status is 2571 again.
    EXPECT_EQ(kit.check.stm_MainStatus(), "Replace the kit. Order it.");
}

}  // namespace

namespace {

TEST_F(OlderCheck, TheWindowsFactsComeFromTheCheckAndItsRecord)
{
    Rig rig(root_, 9680, 1, {});
    _ZRKStatus& record = *rig.zrk.stm_ZRKStatus();
    // The two words get different values, so facts that mixed them up would fail.
    record.consumptionWarningStatus = 0x12;
    record.printStatus = 0x34;
    record.isPMRunning = 1;
    rig.run(1000);
    statora3::STM_CheckFacts facts = statora3::stm_checkFacts(rig.check, rig.tabrix, rig.zrk);
    EXPECT_EQ(facts.thisStatus, 1000);
    EXPECT_EQ(facts.consumeStatus, 0x12);
    EXPECT_EQ(facts.printStatus, 0x34);
    EXPECT_TRUE(facts.pmRunning);
    EXPECT_FALSE(facts.comErr || facts.comErrOrNoStatus || facts.hostBaseError || facts.hostBasePrintingError);

    rig.check.stm_CheckStatus(-1, 0);
    // The facts are a copy taken at the call and have to be fetched again after each check.
    facts = statora3::stm_checkFacts(rig.check, rig.tabrix, rig.zrk);
    EXPECT_TRUE(facts.comErr);
    // The combined flag is set for a communication error too, not only for a missing status.
    EXPECT_TRUE(facts.comErrOrNoStatus);

    // A host-based kind-1 error of this computer's job.
    Rig hb(root_, 9681, 1,
           {{"HostbasedPrinter", Value(1)}, {"ShowContinueButtonWarningList", Value(Array{Value(3050)})}});
    std::string mine = "mine";
    mine.resize(63, ' ');
    std::snprintf(hb.zrk.stm_ZRKStatus()->jobHostName, sizeof hb.zrk.stm_ZRKStatus()->jobHostName, "%s", mine.c_str());
    hb.run(3050);
    facts = statora3::stm_checkFacts(hb.check, hb.tabrix, hb.zrk);
    // Both flags rest on 3050 being in the model's continue-button list and on the host name
    // marking the job as this computer's.
    EXPECT_TRUE(facts.hostBaseError);
    EXPECT_TRUE(facts.hostBasePrintingError);
}

}  // namespace

namespace {

// The staged samples' texts of their supply warnings and unit errors: the
// bit texts of their data bundles in place of "^0", the toners' colours in
// one list, and the how-to popup's titles of the troubles the bits name.
TEST(OlderSamples, BitTextsFillTheDetailedTexts)
{
    test_support::ScopedEnv language{"LANGUAGE", "en"};
    test_support::TempRoot root;
    // Opens a staged bundle, unlike the function of the same name above, which writes one. A
    // bundle that will not open is recorded as a failure and gives empty strings; ASSERT_TRUE
    // cannot be used in a lambda that returns a value.
    const auto stringsOf = [&](const std::string& bundle) {
        const std::optional<platform::bundle::Bundle> b = platform::bundle::Bundle::open(root.path(bundle).string());
        EXPECT_TRUE(b) << bundle;
        return b ? platform::locale::LocalizedStrings::load(*b) : platform::locale::LocalizedStrings{};
    };
    const platform::locale::LocalizedStrings main =
        stringsOf("/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app");
    // warnings and printStatus are bit sets written as 1U << n, and each row sets bits in just one
    // of them. Bits 7 and 8 give the colours C and M in a single line, while bits 1 and 6 give two
    // lines, each ending in a carriage return.
    struct Case {
        int16_t id;
        int16_t status;
        uint16_t warnings;
        uint16_t printStatus;
        const char* outline;
        const char* text;
        std::vector<std::string> troubles;
    } const cases[] = {
        // The oldest generation lists the trouble of every set bit.
        {160,
         2571,
         1U << 7 | 1U << 8,
         0,
         "Consumables low",
         "Some consumables are running low:\rToner is low (C, M)\r",
         {"Toner low", "Toner low"}},
        {179,
         2571,
         1U << 7 | 1U << 8,
         0,
         "Consumables low",
         "Some consumables are running low:\rToner is low (C, M)\r",
         {"Toner low"}},
        {179,
         2572,
         1U << 1 | 1U << 6,
         0,
         "Consumables low",
         "Some consumables are running low:\rToner is low (K)\rThe waste toner box is nearly full.\r",
         {"Toner low"}},
        {167,
         4236,
         0,
         1U << 4,
         "Printer error",
         "A unit of the printer reports an error:\rPaper is jammed at the fuser.\r",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.status);
        const platform::locale::LocalizedStrings model =
            stringsOf("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/Printer" +
                      std::to_string(c.id) + "Data.bundle");
        // Built by hand because the models are staged ones, not written by a rig. The later
        // objects take pointers to the earlier ones, so this order also makes them go away first.
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(c.id);
        ASSERT_TRUE(tabrix.stm_IsOK());
        STM_ZRKStatus zrk;
        zrk.stm_setInformation("Office", 4, &tabrix);
        VPW_Plist settings;
        settings.stm_readPlistData(&tabrix, 4, nullptr, "Office");
        STM_CheckStatus check;
        check.stm_setInformation([](const char*) {}, 4, &tabrix, &zrk, &settings);
        check.setStrings(&main, &model);
        // A reference to the evaluator's own record: the fields are set through it, and the check
        // that follows reads them there.
        _ZRKStatus& record = *zrk.stm_ZRKStatus();
        record.statusCode = c.status;
        record.consumptionWarningStatus = static_cast<int16_t>(c.warnings);
        record.printStatus = static_cast<int16_t>(c.printStatus);
        check.stm_CheckStatus(0, 0);
        EXPECT_EQ(check.stm_OutlineStatus(), c.outline);
        EXPECT_EQ(check.stm_MainStatus(), c.text);
        // Filled from the check just made, so it has to come after stm_CheckStatus. Printer 160
        // names "Toner low" twice for bits 7 and 8, printer 179 once.
        std::vector<std::string> troubles;
        check.vpw_TroublePopUpMenuTitle(troubles);
        EXPECT_EQ(troubles, c.troubles);
    }
}

}  // namespace
