// The consumables page over the recording views, with an evaluator of a
// sample model and records the tests write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_tab2_button_panel.h"
#include "monitor/app/stm_tab2_main.h"
#include "monitor/app/stm_tab2_multi_page.h"
#include "monitor/app/stm_tab2_view.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_printer_data.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/core/root.h"
#include "platform/locale/localized_strings.h"
#include "simulated_loop.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using Lines = std::vector<std::string>;

// Sets up a model, its held status and an evaluator, over which the tests build a page. A test
// writes record_, calls page() and then reads either the page or the lines the views recorded. The
// page is declared last and so is destroyed before the views, strings and evaluator it was given.
class Tab2ViewTest : public ::testing::Test {
protected:
    explicit Tab2ViewTest(int32_t model = 197)
    {
        // The version has to be written into the root before the cache is reset; the other way
        // round, a read in between could cache the old one.
        root_.setOSVersion("10.9.5");
        kernova::resetOSVersionCache();
        tabrix_.stm_Tabrix(model);
        // An EXPECT, because an ASSERT cannot be used in a constructor.
        EXPECT_TRUE(tabrix_.stm_IsOK());
        held_.stm_setInformation("Office", 4, &tabrix_);
        plist_.stm_readPlistData(&tabrix_, 4, 0, "Office", "Office");
        evaluator_.stm_setInformation(nullptr, nullptr, 4, &tabrix_, &held_, &plist_, nullptr);
        record_.statusCode = 1000;
    }
    // The cache outlives the fixture, so without this a later test could still get this root's
    // 10.9.5.
    ~Tab2ViewTest() override { kernova::resetOSVersionCache(); }

    // The page set up over the record as it stands, then refreshed.
    STM_Tab2View& page(std::string_view localization = "English")
    {
        // The order matters: the record goes into held_, the evaluator judges it, and the page is
        // built and refreshed last. A change to record_ after this call reaches the page once
        // held_ is set again. A second call destroys the earlier page, so a reference kept from it
        // must not be used.
        held_.ST_setZRKStatus(&record_);
        evaluator_.stm_CheckStatus(0);
        // Six points to a byte make widths easy to work out: "A4/Thick" is 48 points wide.
        page_ = std::make_unique<STM_Tab2View>(
            views_, strings_, nullptr, [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); });
        page_->stm_setInformation(tabrix_, modelStrings_, evaluator_, held_, localization);
        page_->stm_upDateSTMStatus();
        return *page_;
    }
    // An empty result means that no recorded line holds the part. The tests use this to show that
    // a view was never told something.
    std::string last(std::string_view part) const { return statora_test::lastLineWith(views_, part); }
    // The tray's size and type text for a size and type code.
    std::string trayText(int16_t sizeCode, int16_t typeCode)
    {
        // The values stay in record_ after the call, so a later page() in the same test still sees
        // them.
        record_.amountOfTray = 10;
        record_.sizeCodeOfTray = sizeCode;
        record_.typeOfTray = typeCode;
        page();
        return last("iPaperNameMP: text");
    }

    test_support::TempRoot root_;
    STM_Tabrix tabrix_;
    STM_ZRKStatus held_;
    STM_Plist plist_;
    STM_CheckStatus evaluator_;
    // Starts at zero throughout, so fields that a test does not set read as 0, not as the -1 that
    // stands for a removed cassette.
    _ZRKStatus record_{};
    test_support::RecordingViews views_;
    // Reads from root_, which must therefore be declared before it. Keys left out, such as the
    // toner names, come back as the key itself, and so the expected texts below contain STRN_
    // keys.
    platform::locale::LocalizedStrings strings_ = statora_test::statoraStrings(
        root_, "\"STRN_135_1\" = \"Letter\";\n\"STRN_135_2\" = \"Legal\";\n\"STRN_135_4\" = \"A4\";\n\"STRN_133_1\" = "
               "\"Plain\";\n"
               "\"STRN_135_5\" = \"Executive Long Name\";\n\"STRN_133_3\" = \"Thick\";\n\"P_DIRECTION_PORT\" = "
               "\"(P)\";\n\"P_DIRECTION_LAND\" = \"(L)\";\n\"REPLACEMENT_PART_5\" = \"MP tray roller\";\n");
    platform::locale::LocalizedStrings modelStrings_;
    std::unique_ptr<STM_Tab2View> page_;
};

// The model number is a template argument because TEST_F needs a class it can construct without
// arguments; each alias below names the fixture for one model.
template <int32_t Model>
class ModelTab2ViewTest : public Tab2ViewTest {
protected:
    ModelTab2ViewTest() : Tab2ViewTest(Model) {}
};
// A monochrome model with one photoconductor and no replacement parts.
using MonoTab2ViewTest = ModelTab2ViewTest<198>;
// Host-based kinds 1, 2 and 3.
using HostKind1Tab2ViewTest = ModelTab2ViewTest<160>;
using HostKind2Tab2ViewTest = ModelTab2ViewTest<167>;
using HostKind3Tab2ViewTest = ModelTab2ViewTest<169>;
// Printer id 178 shows no paper-source bars.
using NoBarsTab2ViewTest = ModelTab2ViewTest<178>;
// Output paper direction 1.
using DirectionTab2ViewTest = ModelTab2ViewTest<179>;
// The S04 command set on a monochrome printer.
using S04Tab2ViewTest = ModelTab2ViewTest<384>;

// A colour model with toner colour marks and one photoconductor per colour;
// the tray and cassette 1; the paged tab.
TEST_F(Tab2ViewTest, TonersFollowTheRecordsColourModel)
{
    struct Case {
        int16_t colourModel;
        const char* blackName;
        const char* cyanName;
        bool namesGrey;
        const char* icon;
        bool barsShown;
        const char* barImage;
    };
    // This model shows toner marks, so its names come from 146 unless colour model 3 chooses 145.
    // Colour model 0 looks like 1 because the printer itself is a colour printer.
    const Case cases[] = {
        {0, "STRN_146_1", "STRN_146_2", false, "TonerC", true, "Cyan"},
        {1, "STRN_146_1", "STRN_146_2", false, "TonerC", true, "Cyan"},
        {2, "STRN_146_1", "STRN_146_2", true, "icon_none", false, ""},
        {3, "STRN_145_1", "STRN_145_2", false, "TonerK", true, "Black"},
        {5, "STRN_146_1", "STRN_146_2", false, "icon_none", false, ""},
    };
    ASSERT_TRUE(tabrix_.stm_ColorPrinter() && tabrix_.stm_ShowTonerColorMark());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourModel);
        record_.optionPrintMode = c.colourModel;
        record_.restOfToner = 80;
        record_.restOfCToner = 30;
        // Empties the record before each case. Otherwise last() could find a cyan level from an
        // earlier case, where this one expects none.
        views_.takeLines();
        STM_Tab2View& tab = page();
        EXPECT_EQ(last("iTonerNameK: text"), std::string("label iTonerNameK: text ") + c.blackName);
        EXPECT_EQ(last("iTonerNameC: text"), std::string("label iTonerNameC: text ") + c.cyanName);
        EXPECT_EQ(last("iTonerNameC: enabled"),
                  c.namesGrey ? "label iTonerNameC: enabled off" : "label iTonerNameC: enabled on");
        EXPECT_EQ(tab.tonerIcon(0), "TonerK");
        EXPECT_EQ(tab.tonerBarImage(0), "Black");
        EXPECT_EQ(tab.tonerIcon(1), c.icon);
        EXPECT_EQ(tab.tonerBarImage(1), c.barImage);
        EXPECT_EQ(last("iTonerC: hidden"),
                  c.barsShown ? "progress iTonerC: hidden off" : "progress iTonerC: hidden on");
        EXPECT_EQ(last("iTonerK: fraction"), "progress iTonerK: fraction 0.80");
        // Levels and blinking only for the shown bars.
        EXPECT_EQ(last("iTonerC: fraction"), c.barsShown ? "progress iTonerC: fraction 0.30" : "");
        EXPECT_EQ(last("iTonerCPercent: text"), c.barsShown ? "label iTonerCPercent: text 30%" : "");
        tab.stm_BlinkIcon(0);
        // Blinking asks the evaluator for an icon just where the bar is shown. A hidden toner
        // keeps the icon from the set-up, so a blank or missing colour does not start to blink.
        EXPECT_EQ(tab.tonerIcon(1), c.barsShown ? evaluator_.stm_TonerIcon(1, 0) : c.icon);
        EXPECT_EQ(tab.tonerIcon(0), evaluator_.stm_TonerIcon(0, 0));
    }
}

TEST_F(MonoTab2ViewTest, AMonochromePrinterLeavesTheColourNames)
{
    ASSERT_FALSE(tabrix_.stm_ColorPrinter());
    record_.optionPrintMode = 0;
    STM_Tab2View& tab = page();
    EXPECT_EQ(last("iTonerNameK: text"), "label iTonerNameK: text STRN_144_1");
    EXPECT_EQ(last("iTonerNameC: text"), "");
    // With just the outlet's name given, this finds the last line of whatever sort. That it is the
    // hiding shows that no level was set after it.
    EXPECT_EQ(last("iTonerC:"), "progress iTonerC: hidden on");
    EXPECT_EQ(last("iTonerCPercent:"), "label iTonerCPercent: hidden on");
    EXPECT_EQ(tab.tonerIcon(2), "icon_none");
}

TEST_F(Tab2ViewTest, PhotoconductorsPerColourAndWasteToner)
{
    record_.lifeOfExposureYUnit = 55;
    STM_Tab2View& tab = page();
    for (size_t colour = 0; colour < 4; ++colour) {
        // Rows run black, cyan, magenta, yellow, so the index picks the letter out of "KCMY". The
        // std::string is needed because adding a char to a literal would move the pointer instead
        // of joining the two.
        EXPECT_EQ(tab.photoIcon(colour), std::string("Photo") + "KCMY"[colour]);
    }
    EXPECT_EQ(last("iPhotoNameM: text"), "label iPhotoNameM: text STRN_146_3");
    EXPECT_EQ(last("iPhotoY: fraction"), "progress iPhotoY: fraction 0.55");
    EXPECT_EQ(tab.wasteIcon(), "Waste");
    EXPECT_EQ(last("iWasterTonerrName"), "label iWasterTonerrName: text STRN_137_2");
}

TEST_F(MonoTab2ViewTest, OnePhotoconductorAndNoWasteToner)
{
    // The model must have a photoconductor but not one per colour; with several, the black row
    // would stand for black alone and the checks below would mean something else.
    ASSERT_TRUE(tabrix_.stm_PhotoconductorSupport() && !tabrix_.stm_MultiPhotoconductorSupport());
    record_.lifeOfExposureUnit = 12;
    STM_Tab2View& tab = page();
    EXPECT_EQ(tab.photoIcon(0), "Photo");
    EXPECT_EQ(tab.photoIcon(1), "icon_none");
    EXPECT_EQ(last("iPhotoNameK"), "label iPhotoNameK: hidden on");
    EXPECT_EQ(last("iPhotoY:"), "progress iPhotoY: hidden on");
    // The box is never told to hide, as it still holds the single unit. That unit's level goes to
    // the black row: 12 gives a fraction of 0.12 and the text 12%.
    EXPECT_EQ(last("iPhotoconductorBox: hidden"), "");
    EXPECT_EQ(last("iPhotoK: fraction"), "progress iPhotoK: fraction 0.12");
    EXPECT_EQ(last("iPhotoKPercent: text"), "label iPhotoKPercent: text 12%");
    // The box that holds only the waste toner does not stand empty.
    EXPECT_EQ(tab.wasteIcon(), "");
    EXPECT_EQ(last("iWasterTonerrName: text"), "");
    EXPECT_EQ(last("iETCBox: hidden"), "box iETCBox: hidden on");
}

// The single unit shows in the black row; its own row, the toner code and
// slash fields and the second pictures load hidden and stay so.
TEST_F(MonoTab2ViewTest, TheUnitsOwnRowAndTheCodeFieldsKeepTheirLoadedState)
{
    record_.lifeOfExposureUnit = 12;
    // One blink is included, as blinking too must leave the hidden second pictures alone.
    page().stm_BlinkIcon(1);
    std::vector<std::string> touched;
    // Reads the whole record without emptying it, set-up included, because the order and number of
    // the loading lines are compared below.
    for (const std::string& line : views_.lines()) {
        // The names match as parts of a line, so iPhotoMono also catches its percent and name
        // labels. The break keeps a line that holds two of the names from being added twice.
        for (const char* outlet : {"iViewPhotoMono", "iPhotoMono", "iTonerCodeK", "iSlashK", "iViewPhotoK"}) {
            if (line.find(outlet) != std::string::npos) {
                touched.push_back(line);
                break;
            }
        }
    }
    const std::vector<std::string> loaded = {"label iTonerCodeK: hidden on",
                                             "label iSlashK: hidden on",
                                             "image iViewPhotoK: hidden on",
                                             "label iPhotoMonoPercent: alignment trailing",
                                             "image iViewPhotoMono: hidden on",
                                             "progress iPhotoMono: hidden on",
                                             "label iPhotoMonoPercent: hidden on",
                                             "label iPhotoMonoName: hidden on"};
    EXPECT_EQ(touched, loaded);
    for (const char* outlet : {"iTonerCodeK", "iTonerCodeY", "iSlashK", "iSlashY", "iViewPhotoK", "iViewPhotoY"}) {
        SCOPED_TRACE(outlet);
        // The outlets must exist although nothing is done with them after loading.
        EXPECT_TRUE(views_.has(outlet));
    }
}

// Every item stands at its frame in its box, and the boxes and the waste
// toner's items in the page.
TEST_F(Tab2ViewTest, ItemsStandAtTheirFrames)
{
    STM_Tab2View& tab = page();
    tab.stm_view();
    const STM_Tab2Frames& f = tab.stm_frames();
    struct Case {
        const char* box;
        const char* view;
        platform::gfx::Rect frame;
    };
    // Index 0 is the tray, 5 is cassette 5 and 6 is the optional tray; toner 1 is cyan and 3
    // yellow. A toner's percentage shares the frame of its name, while a paper source's name and
    // percentage share a line derived from its bar.
    const Case cases[] = {
        {"iTab2Page1", "iPaperBox", f.paperBox},          {"iTab2Page1", "iETCBox", f.etcBox},
        {"iTab2Page1", "iWasteToner", f.wasteIcon},       {"iTab2Page1", "iWasterTonerrName", f.wasteName},
        {"iPaperBox", "iMPTrayImage", f.sourceIcon[0]},   {"iPaperBox", "iMPTray", f.sourceBar[0]},
        {"iPaperBox", "iPaperNameMP", f.sourceText[0]},   {"iPaperBox", "iMPTrayName", stm_NameLine(f.sourceBar[0])},
        {"iPaperBox", "iCasset5", f.sourceBar[5]},        {"iPaperBox", "iCasset5Percent", stm_NameLine(f.sourceBar[5])},
        {"iTonerBox", "iTonerCPercent", f.tonerName[1]},
        {"iPaperBox", "iOptionMPImage", f.sourceIcon[6]}, {"iTonerBox", "iTonerYImage", f.tonerIcon[3]},
        {"iTonerBox", "iTonerNameC", f.tonerName[1]},     {"iPhotoconductorBox", "iPhotoM", f.photoBar[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(statora_test::placedFrame(views_, c.box, c.view), c.frame);
    }
    EXPECT_NE(last("box iTab2Page1: placed 490x280 of 490x280: "), "");
    EXPECT_NE(last("box iPaperBox: placed 167x249 of 167x249: "), "");
}

TEST_F(Tab2ViewTest, AFewConsumablesBarTurnsRed)
{
    STM_Tab2View& tab = page();
    struct Case {
        const char* bar;
        bool few;
        const char* image;
    };
    // The picture depends on the flag alone and not on which bar is passed; the single
    // photoconductor's bar is recoloured although it is hidden on this page.
    const Case cases[] = {
        {"iTonerK", true, "Red"},    {"iTonerK", false, "Green"}, {"iPhotoC", true, "Red"},
        {"iMPTray", false, "Green"}, {"iCasset3", true, "Red"},   {"iPhotoMono", true, "Red"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bar << " " << c.few);
        const auto* bar = views_.find<platform::ui::ProgressIndicator>(c.bar);
        // Stops the test here, since the pointer is dereferenced on the next line.
        ASSERT_NE(bar, nullptr);
        tab.vpw_SetConsumeFewColor(*bar, c.few);
        EXPECT_EQ(tab.barImage(*bar), c.image);
    }
    // The loop's second case set this bar with few off, and so Green has replaced the Black of the
    // set-up.
    EXPECT_EQ(tab.tonerBarImage(0), "Green");
    // The toner set-up's pictures are the same names.
    EXPECT_EQ(tab.barImage(*views_.find<platform::ui::ProgressIndicator>("iTonerM")), "Magenta");

    // A bar that is not the page's is left alone.
    test_support::RecordingViews others;
    // It has the same outlet name as one of the page's bars but is another object, so this shows
    // that bars are told apart by identity and not by name.
    const auto stranger = others.progressIndicator("iTonerK");
    tab.vpw_SetConsumeFewColor(*stranger, true);
    EXPECT_EQ(tab.barImage(*stranger), "");
    EXPECT_EQ(tab.tonerBarImage(0), "Green");
}

TEST_F(Tab2ViewTest, PaperSourcesShowLevelSizeAndType)
{
    // Other host-based kinds leave out the type or number the sizes differently, so the texts
    // below hold for kind 0.
    ASSERT_TRUE(tabrix_.stm_IsHostBase() == 0 && tabrix_.stm_IsDisplayMPWithNewSpec() == 0);
    record_.amountOfTray = 100;
    // The level is read as a percentage and is not divided by the amount: 40 gives 0.40 here, and
    // further down 70 gives 0.70 with an amount of 50.
    record_.restOfTray = 40;
    record_.sizeCodeOfTray = 4;
    record_.typeOfTray = 2;
    record_.amountOfCassette1 = -1;  // removed
    record_.restOfCassette1 = 70;
    STM_Tab2View& tab = page();
    EXPECT_EQ(last("iMPTrayName"), "label iMPTrayName: text STRN_141_2:");
    EXPECT_EQ(last("iCST1Name"), "label iCST1Name: text STRN_141_3:");
    EXPECT_EQ(last("iMPTray:"), "progress iMPTray: fraction 0.40");
    EXPECT_EQ(last("iPaperNameMP"), "label iPaperNameMP: text A4/Thick");
    EXPECT_EQ(last("iCasset1:"), "progress iCasset1: hidden on");
    EXPECT_EQ(last("iPaperNameCST1"), "label iPaperNameCST1: hidden on");
    EXPECT_EQ(last("iCasset2: hidden"), "progress iCasset2: hidden on");  // not in the model
    // The older arrangement keeps the picture of a removed cassette.
    EXPECT_EQ(tab.sourceIcon(1), "cst1");
    EXPECT_FALSE(tab.isGrayIcon(1));

    struct Case {
        int16_t sizeCode, typeCode;
        uint8_t directionMode;
        const char* text;
    };
    // The long name with "/Plain" is 25 bytes or 150 points, over the 100 allowed. The dots take
    // 18, and of the 82 left 13 letters use 78, which ends the text at "Lon".
    const Case cases[] = {
        {9, 6, 0, "Letter/Plain"},      // untranslated keys fall back to entry 1
        {0, 0, 0, "Letter/Plain"},      // no size: entry 1 too
        {5, 0, 0, "Executive Lon..."},  // wider than 106 - 6 points
        {4, 2, 1, "A4/Thick"},          // no mark for output direction 0
    };
    record_.amountOfCassette1 = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        record_.sizeCodeOfCassette1 = c.sizeCode;
        record_.typeOfCassette1 = c.typeCode;
        record_.paperDirectionMode = c.directionMode;
        // Builds a new page for each case, so the checks after the loop must go through page_ and
        // not through tab, whose page is gone.
        page();
        EXPECT_EQ(last("iPaperNameCST1: text"), std::string("label iPaperNameCST1: text ") + c.text);
        EXPECT_EQ(last("iCasset1:"), "progress iCasset1: fraction 0.70");
    }
    page_->stm_BlinkIcon(1);
    // The first argument is the source and the second the blink phase, here the same phase 1 as in
    // the call above.
    EXPECT_EQ(page_->sourceIcon(0), evaluator_.stm_CassetIcon(0, 1));
    EXPECT_EQ(page_->sourceIcon(1), evaluator_.stm_CassetIcon(1, 1));
}

TEST_F(Tab2ViewTest, ANameIsGreyWhileItsSourceReportsNoSize)
{
    record_.sizeCodeOfTray = 0;
    record_.sizeCodeOfCassette1 = 4;
    STM_Tab2View& tab = page();
    tab.vpw_SetCassetteNameControl(0);
    tab.vpw_SetCassetteNameControl(1);
    // Cassette 2 reports no size either, as its field is still 0, but a source outside the model
    // is skipped and its name stays enabled.
    tab.vpw_SetCassetteNameControl(2);  // not in the model
    EXPECT_EQ(last("iMPTrayName: enabled"), "label iMPTrayName: enabled off");
    EXPECT_EQ(last("iCST1Name: enabled"), "label iCST1Name: enabled on");
    EXPECT_EQ(last("iCST2Name: enabled"), "label iCST2Name: enabled on");
}

TEST_F(Tab2ViewTest, ACommunicationErrorHidesASourcesBarAndFields)
{
    ASSERT_FALSE(tabrix_.stm_IsOverseas());
    STM_Tab2View& tab = page();
    // Clears the set-up's lines, since the whole list is compared below.
    views_.takeLines();
    tab.vpw_SetCassetteComErrStatus(1, true);
    tab.vpw_SetCassetteComErrStatus(3, true);  // not in the model
    // All five lines are for cassette 1. The call for cassette 3 must add none, or the comparison
    // fails.
    EXPECT_EQ(views_.takeLines(),
              (std::vector<std::string>{"progress iCasset1: hidden on", "label iCasset1Percent: hidden on",
                                        "label iPaperTypeCST1: hidden on", "label iPaperNameCST1: hidden on",
                                        "label iCST1Name: enabled off"}));
    // Clearing the error enables the name again.
    tab.vpw_SetCassetteComErrStatus(1, false);
    EXPECT_EQ(last("iCST1Name"), "label iCST1Name: enabled on");
}

TEST_F(Tab2ViewTest, CustomPaperTypesAreTheModelsList)
{
    STM_Tab2View& tab = page();
    ASSERT_GT(tabrix_.stm_PaperTypeCount(), 0);
    // The list is numbered from 1, so the count itself is the last valid index.
    for (int32_t i = 1; i <= tabrix_.stm_PaperTypeCount(); ++i) {
        EXPECT_TRUE(tab.stm_IsExistPaperType(tabrix_.stm_PaperTypeListItem(static_cast<int16_t>(i))));
    }
    EXPECT_FALSE(tab.stm_IsExistPaperType(-5));
}

TEST_F(Tab2ViewTest, AnUnansweredPollIsAComError)
{
    STM_Tab2View& tab = page();
    EXPECT_FALSE(tab.stm_IsComErr());
    // The evaluator changes at once, but the page takes the error over when it is refreshed, so
    // both calls are needed in this order.
    evaluator_.stm_CheckStatus(-1);
    tab.stm_upDateSTMStatus();
    EXPECT_TRUE(tab.stm_IsComErr());
}

TEST_F(Tab2ViewTest, PagedRowsSpreadFromTheOptionalTraysPlace)
{
    const STM_Tab2Frames loaded = stm_Tab2LoadedFrames();
    ASSERT_NE(tabrix_.stm_IsShowReplacementParts(), 0);
    ASSERT_FALSE(tabrix_.stm_OptionCasette(6));
    const STM_Tab2Frames& f = page().stm_frames();
    // There is no optional tray on this model, so the ordinary tray's row moves up into that
    // tray's loaded place, while cassette 5 stays where it was loaded.
    EXPECT_EQ(f.sourceIcon[0], loaded.sourceIcon[6]);
    EXPECT_EQ(f.sourceBar[5], loaded.sourceBar[5]);
    // Cassette 5's icon stays at 20: steps of (200 - 20) / 5 = 36.
    EXPECT_EQ(f.sourceIcon[4].origin.y, 56);
    // Four steps above cassette 5: 20 + 4 * 36 = 164.
    EXPECT_EQ(f.sourceIcon[1].origin.y, 164);
    EXPECT_EQ(f.view, loaded.view);
    EXPECT_EQ(f.wasteIcon, loaded.wasteIcon);
}

TEST_F(MonoTab2ViewTest, OnePagePlaces)
{
    ASSERT_EQ(tabrix_.stm_IsShowReplacementParts(), 0);
    // The French shift below needs order online as well as the language; without it both passes
    // would expect the same place.
    ASSERT_GE(tabrix_.stm_OrderOnline(), 1);
    for (const char* localization : {"English", "French"}) {
        SCOPED_TRACE(localization);
        const STM_Tab2Frames& f = page(localization).stm_frames();
        // The icon at (16, 232 - 53); five gaps of (189 - 22) / 5 = 33.
        EXPECT_EQ(f.sourceIcon[0].origin, (platform::gfx::Point{16, 179}));
        EXPECT_EQ(f.sourceIcon[5].origin, (platform::gfx::Point{16, 179 - 5 * 33}));
        // French with order online: the waste toner 10 points up.
        const double up = std::string_view(localization) == "French" ? 10 : 0;
        EXPECT_EQ(f.wasteIcon.origin, (platform::gfx::Point{193, 25 + up}));
    }
}

// An evaluator with a parts list, a parts page count, parts changed by a
// service technician and parts that need attention.
class PartsEvaluator : public STM_CheckStatus {
public:
    // The tests fill these four lists and numbers directly, and the overrides answer from them, so
    // no status has to be evaluated to get a wanted set of parts.
    std::vector<int16_t> codes;
    int16_t pages = 3;
    std::vector<int16_t> byServiceman;
    std::vector<int16_t> attention;

    int16_t stm_ReplacementPartsPageCount() const override { return pages; }
    int16_t stm_ReplacementPartsCode(int16_t index) const override
    {
        // Past the end of the list the answer is 99, a code that is in neither map of the layout
        // below. A negative index turns into a huge unsigned one and also ends up there.
        return static_cast<size_t>(index) < codes.size() ? codes[static_cast<size_t>(index)] : 99;
    }
    int16_t stm_IsReplacementPartsChengeByServiceman(int16_t part) const override
    {
        return std::count(byServiceman.begin(), byServiceman.end(), part) != 0 ? 1 : 0;
    }
    std::optional<std::string> stm_RepPartsIcon(int16_t phase, int16_t part) const override
    {
        const bool blinks = std::count(attention.begin(), attention.end(), part) != 0;
        // Parts needing attention blank on odd phases. Otherwise the name is "shown" and the part
        // number, which no set-up picture is called, so a test can tell an icon set by blinking
        // from one set earlier.
        return blinks && phase % 2 == 1 ? "icon_none" : "shown" + std::to_string(part);
    }
};

class PartsPagesTest : public Tab2ViewTest {
protected:
    STM_Tab2ViewMultiPage& pages()
    {
        // The parts pages read missing cassettes and the feeder from held_, so the record goes in
        // first. No status check is run, as the evaluator here answers from its own lists.
        held_.ST_setZRKStatus(&record_);
        pages_ = std::make_unique<STM_Tab2ViewMultiPage>(views_, strings_, nullptr);
        pages_->stm_setInformation(layout_, parts_, held_);
        return *pages_;
    }

    PartsEvaluator parts_;
    // Rollers and the feeder on page 2, developer units on page 3.
    STM_ReplacePartsLayout layout_{
        .pages = {{1, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {10, 3}, {11, 3}, {12, 3}, {13, 3}},
        .names = {{5, "REPLACEMENT_PART_5"}, {10, "REPLACEMENT_PART_10"}}};
    std::unique_ptr<STM_Tab2ViewMultiPage> pages_;
};

TEST_F(PartsPagesTest, PartsOfTheListGetTheirPicturesAndPages)
{
    // Code 77 is no known part and is passed over; the codes after it still count. The list need
    // not be sorted.
    parts_.codes = {1, 8, 10, 77, 13, 4};
    // A part changed by a technician shows the technician's picture in place of its own, so part
    // 13 has no developer picture.
    parts_.byServiceman = {13};
    // Feeder and cassette 3 are both present, or parts 4 and 8 would get grey pictures.
    record_.hasADFUnit = 1;
    record_.amountOfCassette3 = 50;
    STM_Tab2ViewMultiPage& page = pages();
    EXPECT_TRUE(page.displayed(8));
    EXPECT_FALSE(page.displayed(2));
    EXPECT_EQ(page.icon(1), "transfer");
    EXPECT_EQ(page.icon(8), "paperRoller");
    EXPECT_EQ(page.icon(10), "developK");
    EXPECT_EQ(page.icon(13), "ServicemanReplacements");
    EXPECT_EQ(page.icon(4), "ADFmaintenance");
    EXPECT_EQ(page.icon(2), "");
    EXPECT_TRUE(page.stm_isEnableOrderOnlineBtn(1));
    EXPECT_TRUE(page.stm_isEnableOrderOnlineBtn(2));
    EXPECT_TRUE(page.stm_isEnableOrderOnlineBtn(3));
    EXPECT_FALSE(page.stm_isEnableOrderOnlineBtn(4));
    EXPECT_NE(page.stm_view(3), nullptr);
    // Three pages were reported, so there is no fourth view.
    EXPECT_EQ(page.stm_view(4), nullptr);

    struct Case {
        int16_t code, page;
    };
    // Developer units on page 3; the transfer unit on 2; consumables on 1;
    // a part that no page holds (the fuser) reads as page 1; others none.
    const Case cases[] = {{16, 3}, {5, 3}, {21, 2}, {24, 2}, {2, 1}, {30, 1}, {22, 1}, {40, 0}, {34, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(page.stm_ReplacementPageNumber(c.code), c.page);
    }
}

// A page's parts stand in rows of six from the top, in the parts' order,
// and take a second column from the seventh on.
TEST_F(PartsPagesTest, PartsStandInRowsOnTheirPages)
{
    using platform::gfx::Rect;
    const platform::gfx::Size page{490, 280};
    struct Case {
        size_t index, count;
        STM_PartFrames frames;
    };
    // Rows are 42 points apart, so the sixth icon is at 236 - 5 * 42 = 26. The seventh part starts
    // the second column, half of 490 further right: 16 + 245 = 261. Bars and names narrow from 420
    // to 175 to make room.
    const Case cases[] = {
        {0, 6, {Rect::make(16, 236, 32, 32), Rect::make(56, 253, 420, 14), Rect::make(56, 239, 420, 10)}},
        {5, 6, {Rect::make(16, 26, 32, 32), Rect::make(56, 43, 420, 14), Rect::make(56, 29, 420, 10)}},
        {6, 7, {Rect::make(261, 236, 32, 32), Rect::make(301, 253, 175, 14), Rect::make(301, 239, 175, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(stm_PartFrames(c.index, c.count, page), c.frames);
    }

    // Two parts are on the list, but places are given by the layout for a whole page. Part 8 is
    // the sixth entry for page 2 and stands at index 5 although the printer does not list it.
    parts_.codes = {1, 10};
    pages();
    EXPECT_EQ(statora_test::placedFrame(views_, "iView_page2", "iTransUnitImage"), cases[0].frames.icon);
    EXPECT_EQ(statora_test::placedFrame(views_, "iView_page2", "iCST3Roller"), cases[1].frames.bar);
    EXPECT_EQ(statora_test::placedFrame(views_, "iView_page3", "iDevUnitYName"), stm_PartFrames(3, 4, page).name);
    // The fuser has no page.
    EXPECT_EQ(statora_test::placedFrame(views_, "iView_page2", "iFuserUnitImage"), std::nullopt);
}

// The layout names the parts from the application's strings; a key
// without a translation shows as itself.
TEST_F(PartsPagesTest, TheLayoutNamesItsParts)
{
    parts_.codes = {1, 5, 10};
    pages();
    EXPECT_EQ(last("iMPRollerName: text"), "label iMPRollerName: text MP tray roller");
    EXPECT_EQ(last("iDevUnitKName: text"), "label iDevUnitKName: text REPLACEMENT_PART_10");
    // The layout has no name for part 1, so the label is set to an empty text, which the record
    // writes as two quotes. That differs from a name whose key lacks a translation.
    EXPECT_EQ(last("iTransUnitName: text"), "label iTransUnitName: text \"\"");
}

TEST_F(PartsPagesTest, MissingCassettesAndFeederGreyTheirPartsEachRefresh)
{
    // Part 4 depends on the feeder, 7 on cassette 2, 8 on cassette 3 and 50 on cassette 5.
    parts_.codes = {4, 7, 8, 50, 6};
    parts_.byServiceman = {50};
    parts_.attention = {7, 8};
    record_.hasADFUnit = 0;
    record_.amountOfCassette2 = 10;
    record_.amountOfCassette3 = -1;
    record_.amountOfCassette5 = -1;
    record_.amountOfCassette1 = -1;  // cassette 1's roller never greys
    STM_Tab2ViewMultiPage& page = pages();
    EXPECT_EQ(page.icon(4), "ADFmaintenance_gray");
    EXPECT_EQ(page.icon(7), "paperRoller");
    EXPECT_EQ(page.icon(8), "paperRoller_gray");
    // Both rules apply to part 50: the technician's picture is chosen and then greyed, since
    // cassette 5 is missing.
    EXPECT_EQ(page.icon(50), "ServicemanReplacements_gray");
    EXPECT_EQ(page.icon(6), "paperRoller");
    // Grey icons do not blink.
    page.stm_BlinkIcon(1);
    // Part 7 needs attention and is blank on the odd phase. Part 8 needs it too but keeps its grey
    // picture, and part 6 takes the evaluator's ordinary icon.
    EXPECT_EQ(page.icon(7), "icon_none");
    EXPECT_EQ(page.icon(8), "paperRoller_gray");
    EXPECT_EQ(page.icon(6), "shown6");

    // An amount of 0 means an empty cassette that is in place; -1 is what counts as missing.
    record_.amountOfCassette3 = 0;
    record_.hasADFUnit = 1;
    // The page reads held_, so the changed record has to be handed over again before the refresh.
    held_.ST_setZRKStatus(&record_);
    page.stm_upDateSTMStatus();
    EXPECT_FALSE(page.isGrayIcon(8));
    // The refresh works out the grey pictures afresh, so a cassette put back loses its grey
    // without a new page being built.
    EXPECT_EQ(page.icon(8), "paperRoller");
    EXPECT_EQ(page.icon(4), "ADFmaintenance");
}

TEST_F(PartsPagesTest, AnUnavailableRollerHidesItsBarAndGreysItsName)
{
    parts_.codes = {6, 10, 1};
    // The value -1 stands for a roller whose life is not known. It must not reach the bar as a
    // fraction.
    record_.restRollOfCassette1 = -1;
    record_.amountOfWasteToner = 35;  // the transfer unit of an older record
    pages();
    EXPECT_EQ(last("iCST1Roller:"), "progress iCST1Roller: hidden on");
    EXPECT_EQ(last("iCST1RollerName"), "label iCST1RollerName: enabled off");
    EXPECT_EQ(last("iTransUnit:"), "progress iTransUnit: fraction 0.35");

    record_.restRollOfCassette1 = 60;
    held_.ST_setZRKStatus(&record_);
    pages_->stm_upDateSTMStatus();
    // A value that comes back sets the level and enables the name on the same page object, so the
    // hidden state does not stick.
    EXPECT_EQ(last("iCST1Roller:"), "progress iCST1Roller: fraction 0.60");
    EXPECT_EQ(last("iCST1RollerName"), "label iCST1RollerName: enabled on");
}

TEST_F(PartsPagesTest, OtherPageCountsHaveNoPartsPages)
{
    parts_.codes = {10};
    // These counts are treated as a single page: there is no view for page 2, and the developer
    // unit's code reads as page 1 where it otherwise gives 3.
    for (const int16_t count : {0, 1, 5, -1}) {
        SCOPED_TRACE(count);
        parts_.pages = count;
        STM_Tab2ViewMultiPage& page = pages();
        EXPECT_EQ(page.stm_view(2), nullptr);
        EXPECT_EQ(page.stm_ReplacementPageNumber(16), 1);
    }
}

TEST_F(PartsPagesTest, TheSamplesShipTheirPartsPages)
{
    for (const uint32_t model : {197u, 198u}) {
        SCOPED_TRACE(model);
        const STM_ReplacePartsLayout layout = stm_readReplacePartsLayout(
            platform::core::path(printerDataBundlePath(model)) + "/Contents/Resources/" + kReplacePartsLayoutFile);
        // The shipped file must place every known part, so a part added to the table needs a page
        // and a name in these files too.
        EXPECT_EQ(layout.pages.size(), kReplacementParts.size());
        // Looked up with at(), which works on a const map and throws for a missing part, so a gap
        // fails the test and does not read as page 0.
        EXPECT_EQ(layout.pages.at(1), 2);
        EXPECT_EQ(layout.pages.at(50), 3);
        EXPECT_EQ(layout.pages.at(13), 4);
        // Every part is named.
        EXPECT_EQ(layout.names.size(), kReplacementParts.size());
        EXPECT_EQ(layout.names.at(50), "REPLACEMENT_PART_50");
    }
}

TEST_F(PartsPagesTest, ALayoutFileTakesOnlyWhatItCanRead)
{
    struct Case {
        const char* name;
        const char* body;
        STM_ReplacePartsLayout layout;
    };
    // Pages count from 2 by position in the list, and an entry that is not a dictionary still uses
    // up its number: the string is page 3, so part 11 is on page 4. Part 4 appears twice and keeps
    // its first page. Part 2 would be on page 5 and is dropped, as are the text "5" and the
    // unknown 77. A name needs a key that is wholly the number of a known part, and a text as its
    // value.
    const Case cases[] = {
        {"not a plist", "Pages = 2", {}},
        {"no pages", "<plist><dict><key>Parts</key><array/></dict></plist>", {}},
        {"pages not a list", "<plist><dict><key>Pages</key><string>x</string></dict></plist>", {}},
        {"odd entries",
         "<plist><dict><key>Pages</key><array>"
         "<dict><key>Parts</key><array><integer>4</integer><string>5</string><integer>77</integer></array></dict>"
         "<string>page</string>"
         "<dict><key>Parts</key><array><integer>4</integer><integer>11</integer></array></dict>"
         "<dict><key>Parts</key><array><integer>2</integer></array></dict>"
         "</array></dict></plist>",
         {.pages = {{4, 2}, {11, 4}}, .names = {}}},
        {"names without pages",
         "<plist><dict><key>Names</key><dict>"
         "<key>5</key><string>MP</string><key>05x</key><string>bad</string><key>77</key><string>none</string>"
         "<key>6</key><integer>1</integer><key>-1</key><string>neg</string>"
         "</dict></dict></plist>",
         {.pages = {}, .names = {{5, "MP"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.writeFile("/layout.plist", c.body);
        EXPECT_EQ(stm_readReplacePartsLayout(root_.path("/layout.plist").string()), c.layout);
    }
    // A file that is not there gives the same empty layout as one that cannot be read, with no
    // separate error.
    EXPECT_EQ(stm_readReplacePartsLayout(root_.path("/none.plist").string()), STM_ReplacePartsLayout{});
}

class Tab2MainTest : public PartsPagesTest {
protected:
    // Unlike the parts pages alone, the whole tab includes the consumables page, which asks this
    // evaluator about toners and sources, so it needs the model and the held status. The base
    // fixture's members exist by now, and their addresses are valid.
    Tab2MainTest() { parts_.stm_setInformation(nullptr, nullptr, 4, &tabrix_, &held_, &plist_, nullptr); }

    STM_Tab2Main& tab(int16_t storedPage)
    {
        held_.ST_setZRKStatus(&record_);
        // The stored page has to be in place before the tab gets its information, because that is
        // the page the tab opens on.
        plist_.stm_setReplacePartsPage(storedPage);
        main_ = std::make_unique<STM_Tab2Main>(views_, sim_.loop, strings_, nullptr, [](std::string_view text) {
            return 6.0 * static_cast<double>(text.size());
        });
        main_->stm_setTab2Information(tabrix_, modelStrings_, layout_, parts_, held_, plist_, "English");
        main_->stm_view();
        return *main_;
    }
    // What the paged box was told since last asked.
    Lines paged()
    {
        Lines told;
        // Taking the lines empties the whole record, not just this box's lines. A last() for
        // another view must therefore come before a call to this.
        for (const std::string& line : views_.takeLines()) {
            if (line.starts_with("box iBoxForMultiPage: ")) {
                told.push_back(line.substr(std::string_view("box iBoxForMultiPage: ").size()));
            }
        }
        return told;
    }
    // Runs a slide to its end; the positions it stood at.
    std::vector<double> slide()
    {
        std::vector<double> positions;
        // A position exists while the slide runs, so its absence ends the loop. The last advance
        // finishes the slide and is noted as -1, since no position is left to read.
        while (const auto at = main_->slidePosition()) {
            // A slide across 490 points takes 8 steps, so more than 20 means that it does not end;
            // failing here keeps the test from looping for ever.
            if (positions.size() > 20) {
                ADD_FAILURE() << "the slide does not end";
                break;
            }
            sim_.advance(STM_Tab2Main::kSlideStepMillis);
            positions.push_back(main_->slidePosition().value_or(-1));
        }
        return positions;
    }

    statora_test::SimulatedLoop sim_;
    std::unique_ptr<STM_Tab2Main> main_;
};

TEST_F(Tab2MainTest, TheStoredPageSlidesInFromTheLeft)
{
    parts_.codes = {1, 10};
    // The opening slide is left running, as the first checks are about the state during a slide.
    STM_Tab2Main& t = tab(2);
    // Page 3 on the right, page 2 on the left, shown from the right end.
    EXPECT_EQ(t.slidePosition(), 490);
    // The turn is done as the slide starts: the page buttons and the order
    // button asked during the slide hear of the page coming in.
    EXPECT_EQ(t.stm_tab2PageNum(), 2);
    EXPECT_EQ(t.stm_CurrentPageNum(), "2/3");
    EXPECT_EQ(last("iThisPage"), "label iThisPage: text 2/3");
    // The two pages of the turn in an area that shows one, scrolled to
    // the right one.
    EXPECT_EQ(paged(),
              (Lines{"placed 490x280 of 980x280: iView_page2 0,0 490x280; iView_page3 490,0 490x280", "scroll 490"}));
    // Steps of 2, 4, 8 ...; the step that reaches the end ends the slide.
    EXPECT_EQ(slide(), (std::vector<double>{488, 484, 476, 460, 428, 364, 236, -1}));
    // The steps add up to 254 before the last, which leaves 236. The next step of 256 would pass
    // 0, so the box is scrolled to 0 exactly, although slide() notes -1 for that step.
    EXPECT_EQ(paged(), (Lines{"scroll 488", "scroll 484", "scroll 476", "scroll 460", "scroll 428", "scroll 364",
                              "scroll 236", "scroll 0"}));
    EXPECT_EQ(t.stm_tab2PageNum(), 2);
    EXPECT_EQ(t.stm_CurrentPageNum(), "2/3");
    EXPECT_EQ(plist_.stm_ReplacePartsPage(), 2);
}

TEST_F(Tab2MainTest, TurnsWrapAroundThePages)
{
    parts_.codes = {1, 10};
    STM_Tab2Main& t = tab(3);
    // Finishes the opening slide, so the turn below starts from a page at rest.
    slide();
    EXPECT_EQ(t.stm_CurrentPageNum(), "3/3");
    t.stm_replacementPartsNextPage();
    EXPECT_EQ(t.slidePosition(), 0);
    // Forward steps count up from 0: after 254 the step of 256 would pass 490, so the slide ends
    // there.
    EXPECT_EQ(slide(), (std::vector<double>{2, 6, 14, 30, 62, 126, 254, -1}));
    // Forwards the slide ends with the right page shown.
    const Lines told = paged();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "scroll 490");
    EXPECT_EQ(t.stm_CurrentPageNum(), "1/3");
    t.stm_replacementPartsPreviousPage();
    slide();
    EXPECT_EQ(t.stm_CurrentPageNum(), "3/3");
    // A turn during a slide ends that slide first, on its page.
    t.stm_replacementPartsPreviousPage();
    // One step is run, so the second turn really meets a slide under way; the lines up to there
    // are then dropped.
    sim_.advance(STM_Tab2Main::kSlideStepMillis);
    paged();
    t.stm_replacementPartsPreviousPage();
    // Two turns back were asked for from page 3, and the interrupted one still counts: 3 to 2,
    // then 2 to 1.
    EXPECT_EQ(t.stm_CurrentPageNum(), "1/3");
    EXPECT_EQ(paged(),
              (Lines{"scroll 0", "placed 490x280 of 980x280: iTab2Page1 0,0 490x280; iView_page2 490,0 490x280",
                     "scroll 490"}));
    slide();
    EXPECT_EQ(t.stm_CurrentPageNum(), "1/3");
    EXPECT_EQ(plist_.stm_ReplacePartsPage(), 1);
}

TEST_F(Tab2MainTest, APartsCodeTurnsToItsPage)
{
    parts_.codes = {1, 10};
    STM_Tab2Main& t = tab(1);
    slide();
    ASSERT_EQ(t.stm_tab2PageNum(), 1);
    // Code 2 belongs to page 1, which is already shown, so no slide may start.
    t.stm_controlReplacementPage(2);
    EXPECT_FALSE(t.slidePosition());
    t.stm_controlReplacementPage(16);
    // From page 1 straight to page 3 in one forward slide, starting at 0; page 2 is not passed
    // through.
    EXPECT_EQ(t.slidePosition(), 0);
    slide();
    EXPECT_EQ(t.stm_tab2PageNum(), 3);
    // Code 40 has no page, so the tab stays where it is.
    t.stm_controlReplacementPage(40);
    EXPECT_FALSE(t.slidePosition());
    EXPECT_TRUE(t.stm_isEnableOrderOnlineBtn(3));
}

TEST_F(Tab2MainTest, OtherPageCountsShowTheConsumablesPageAlone)
{
    // Five pages is more than the tab can show, so it falls back to the consumables page alone,
    // although page 2 was stored.
    parts_.pages = 5;
    STM_Tab2Main& t = tab(2);
    EXPECT_FALSE(t.slidePosition());
    EXPECT_EQ(last("iPrevBtnImageView: hidden"), "button iPrevBtnImageView: hidden on");
    EXPECT_EQ(last("iBoxForMultiPage"), "box iBoxForMultiPage: hidden on");
    // With one page a turn is ignored; it neither starts a slide nor wraps.
    t.stm_replacementPartsNextPage();
    EXPECT_FALSE(t.slidePosition());
    EXPECT_EQ(t.stm_tab2PageNum(), 1);
}

TEST(ConsumablesPageButton, FadesOnTimerStepsAndJumpsToTheEndWhenStopped)
{
    statora_test::SimulatedLoop sim;
    test_support::RecordingViews views;
    int turns = 0;
    stm_Tab2ButtonCtrPanel panel(views, sim.loop, nullptr, "nextPagePanel", "nextBtn2", [&] { ++turns; });
    EXPECT_EQ(panel.alpha(), 0);
    // Counts the redraw requests since the last call, as taking the lines empties the record. The
    // bare call below throws away those from construction.
    const auto redraws = [&] {
        const auto lines = views.takeLines();
        return std::count(lines.begin(), lines.end(), "canvas nextPagePanel: needs display");
    };
    redraws();

    panel.pointerEntered();
    sim.advance(100);  // the wait
    EXPECT_EQ(redraws(), 0);
    std::vector<long> tenths;
    for (int i = 0; i < 3; ++i) {
        // One more than 200, since a step comes when over 200 ms have passed since the one before.
        // The first step sets alpha 0 and still asks for a redraw.
        sim.advance(201);
        EXPECT_EQ(redraws(), 1);
        tenths.push_back(std::lround(panel.alpha() * 10));
    }
    EXPECT_EQ(tenths, (std::vector<long>{0, 1, 2}));

    // Leaving during the fade-in: fully shown at once, then out from 1.
    panel.pointerExited();
    EXPECT_EQ(panel.alpha(), 1);
    EXPECT_EQ(redraws(), 1);
    sim.advance(100);
    tenths.clear();
    // Eleven steps go from 1 down to 0. The twelfth advance finds the fade over and the alpha
    // unchanged, and no timer is left afterwards.
    for (int i = 0; i < 12; ++i) {
        sim.advance(201);
        tenths.push_back(std::lround(panel.alpha() * 10));
    }
    EXPECT_EQ(tenths, (std::vector<long>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    EXPECT_FALSE(sim.loop.nextDeadline());

    // 22 wide, 58 high.
    panel.pointerReleased({10, 10}, {});
    // The first two points are inside the button and count as turns. The third is too far right
    // and the fourth too high, so they must not.
    panel.pointerReleased({10, 50}, {});
    panel.pointerReleased({30, 10}, {});
    panel.pointerReleased({10, 60}, {});
    EXPECT_EQ(turns, 2);
}

// Host-based kinds 1 and 2 have no paper type: the size alone. Size code
// -1 is entry 2 on kind 1 and entry 1 elsewhere.
TEST_F(HostKind1Tab2ViewTest, TheSizeAloneWithoutAType)
{
    ASSERT_EQ(tabrix_.stm_IsHostBase(), 1);
    // The tray's type is code 2, which would read "Thick", yet no slash or type may follow the
    // size.
    EXPECT_EQ(trayText(-1, 2), "label iPaperNameMP: text Legal");
}

TEST_F(HostKind2Tab2ViewTest, TheSizeAloneWithoutAType)
{
    ASSERT_EQ(tabrix_.stm_IsHostBase(), 2);
    EXPECT_EQ(trayText(-1, 2), "label iPaperNameMP: text Letter");
}

TEST_F(HostKind3Tab2ViewTest, SizeAndType)
{
    ASSERT_EQ(tabrix_.stm_IsHostBase(), 3);
    // Size code -1 is again entry 1, as on kind 2, but on this kind the type is added to it.
    EXPECT_EQ(trayText(-1, 2), "label iPaperNameMP: text Letter/Thick");
}

TEST_F(NoBarsTab2ViewTest, NoSourceBarsOrTextsAfterSetUp)
{
    record_.amountOfTray = 10;
    record_.restOfTray = 50;
    record_.sizeCodeOfTray = 4;
    STM_Tab2View& tab = page();
    EXPECT_EQ(last("iMPTray: hidden"), "progress iMPTray: hidden on");
    // Empty results: the size field is neither filled nor hidden by the refresh, although the
    // record has a size. The picture and the name of the tray are still set.
    EXPECT_EQ(last("iPaperNameMP: text"), "");
    EXPECT_EQ(last("iPaperNameMP: hidden"), "");
    EXPECT_EQ(tab.sourceIcon(0), "Tray");
    EXPECT_EQ(last("iMPTrayName"), "label iMPTrayName: text STRN_141_2:");
}

TEST_F(DirectionTab2ViewTest, TheDirectionMarkFollowsTheOutputDirection)
{
    ASSERT_EQ(tabrix_.stm_OutputPaperDirection(), 1);
    struct Case {
        uint8_t mode, kind;
        const char* text;
    };
    // Mode 2 sets the bit of another source, so the tray has no mark. With the tray's bit set,
    // kind 0 gives landscape and kind 1 portrait, and the mark stands between the size and the
    // slash.
    const Case cases[] = {{0, 1, "A4/Plain"}, {1, 0, "A4(L)/Plain"}, {1, 1, "A4(P)/Plain"}, {2, 1, "A4/Plain"}};
    record_.amountOfTray = 10;
    record_.sizeCodeOfTray = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        record_.paperDirectionMode = c.mode;  // bit 0: the tray
        record_.paperDirectionKind = c.kind;
        page();
        EXPECT_EQ(last("iPaperNameMP: text"), std::string("label iPaperNameMP: text ") + c.text);
    }
}

TEST_F(S04Tab2ViewTest, ColourModelTwoOnTheS04SetLeavesTheColourNames)
{
    ASSERT_NE(tabrix_.stm_KLXPAGES04Support(), 0);
    record_.optionPrintMode = 2;
    STM_Tab2View& tab = page();
    EXPECT_EQ(last("iTonerNameC: text"), "");
    // On the colour model without this command set the same colour model 2 greys the names. Here
    // they are neither set nor greyed.
    EXPECT_EQ(last("iTonerNameC: enabled"), "");
    EXPECT_EQ(tab.tonerIcon(1), "icon_none");
    EXPECT_EQ(last("iTonerC:"), "progress iTonerC: hidden on");
}

}  // namespace
