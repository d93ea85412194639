// The older monitor's simple-status tab and its disclosure triangle
// against the recording views, over the evaluator of a written model.

#include "monitor/older/stm_tab1_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "older_check_rig.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/locale/localized_strings.h"
#include "test_support/preferred_languages.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"

namespace {

using namespace statora3;
using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora3_test::Rig;

// A test calls open() to write a model and hand its evaluator to the tab, then check() to evaluate
// a status and refresh the tab from the result. The tab's notifications end up as names in
// posted_, so a test can compare what was sent as well as which controls are shown.
class SimpleStatusTabTest : public ::testing::Test {
protected:
    SimpleStatusTabTest() { root_.setOSVersion("10.9.5"); }
    // The version set for this root must not reach a later test through the cache, so it is
    // dropped here.
    ~SimpleStatusTabTest() override { kernova::resetOSVersionCache(); }

    // A model with the keys and the tab set up on it.
    void open(int16_t id, Dict keys)
    {
        // 2600 asks the size question before printing.
        rig_ = std::make_unique<Rig>(
            root_, id, 1, std::move(keys), std::vector<statora_test::Words>{},
            std::vector<statora_test::Words>{statora_test::statusRow(2600, 99, 1, 0, 8, 0, 2110)});
        // A second open() destroys the previous Rig at the assignment above. The tab has to get
        // the new tabrix and check right away, before anything refreshes it.
        tab_.stm_setInformation([this](std::string_view name) { posted_.emplace_back(name); }, rig_->tabrix,
                                rig_->check, 4, "Q", "Office");
    }
    // The job on the printer comes from this computer.
    void printingHere()
    {
        std::string mine = "mine";
        // "mine" is padded with 59 blanks to 63 characters. snprintf is bounded by the size of the
        // field and ends the text with a zero even if it has to cut it.
        mine.resize(63, ' ');
        std::snprintf(rig_->zrk.stm_ZRKStatus()->jobHostName, sizeof rig_->zrk.stm_ZRKStatus()->jobHostName, "%s",
                      mine.c_str());
    }
    void check(int16_t status)
    {
        // The evaluator runs first because the tab draws from what it left in rig_->check; the
        // other way round the tab would show the preceding status.
        rig_->run(status);
        tab_.stm_upDateSTMStatus("manual.htm", "Manual", 3, "/manuals");
    }

    // Members are destroyed in reverse order: tab_ goes before the views_ it was built on and
    // before rig_, and rig_ goes before the root_ its model was written under. Keep that order
    // when adding members.
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    std::unique_ptr<Rig> rig_;
    test_support::RecordingViews views_;
    STM_Tab1View tab_{views_, nullptr, nullptr, nullptr};
    std::vector<std::string> posted_;
};

// The strings of a printer data bundle written with the given English
// table and, when not empty, a Japanese one, in the user's language.
platform::locale::LocalizedStrings bundleStrings(test_support::TempRoot& root, const std::string& at,
                                                 const std::string& table, const std::string& japanese = {})
{
    // The development region is English, and the English table is written even when a Japanese one
    // is given.
    root.writeFile(at + "/Contents/Info.plist",
                   platform::cf::writeXmlPlist(Value(Dict{{"CFBundleDevelopmentRegion", Value("English")}})));
    root.writeFile(at + "/Contents/Resources/English.lproj/Localizable.strings", table);
    // An empty text leaves the Japanese folder out altogether, which is a different bundle from
    // one with a Japanese table that lacks a key.
    if (!japanese.empty()) {
        root.writeFile(at + "/Contents/Resources/Japanese.lproj/Localizable.strings", japanese);
    }
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(root.path(at).string());
    EXPECT_TRUE(bundle);
    // A bundle that does not open is recorded as a failure, and the caller goes on with an empty
    // table instead of reading an empty optional.
    return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
}

// The button lists of a model are arrays of status numbers; this makes one with a single entry.
Array list(int value)
{
    return Array{Value(value)};
}

// Without the two host-based keys the tab reports a positive resize value and offers only Close.
// With both keys set the value is 0.
TEST_F(SimpleStatusTabTest, AModelWithoutHostBasedJobsLosesTheButtonRow)
{
    open(9701, {});
    EXPECT_GT(tab_.vpw_resizeVal(), 0);
    EXPECT_EQ(tab_.vpw_ArrowBtn(), 1);
    check(1000);
    EXPECT_FALSE(tab_.continueShown());
    EXPECT_FALSE(tab_.cancelShown());
    EXPECT_TRUE(tab_.closeShown());
    EXPECT_FALSE(rig_->tabrix.stm_IsShowErrBtn());
    // No pages: neither trouble control.
    EXPECT_FALSE(tab_.troubleButtonShown());
    EXPECT_FALSE(tab_.troublePopupShown());

    // The same tab is set up again on another model, so the 0 also shows that the resize value is
    // worked out anew and not kept from the first model.
    open(9702, {{"HostbasedPrinter", Value(1)}, {"KLXPAGES02Support", Value(1)}});
    EXPECT_EQ(tab_.vpw_resizeVal(), 0);
}

// The settings row of the size question.
int sizeRow(const statora3::VPW_Plist& settings)
{
    // Looks through the first 64 rows for warning number 8, the number that the PopupWarningList
    // entry of the next test ties to status 2600. Without such a row the result is -1, which
    // callers must rule out before using it as a row.
    for (int row = 0; row < 64; ++row) {
        if (settings.vpw_SetupListData_WarningNo(row) == 8) {
            return row;
        }
    }
    return -1;
}

// The same status is checked twice on one model and one job, and only the popup setting changes in
// between, so the different outcome comes from that setting alone.
TEST_F(SimpleStatusTabTest, AKindTwoErrorWhilePrintingHereContinuesByItself)
{
    open(9703, {{"HostbasedPrinter", Value(1)},
                {"KLXPAGES02Support", Value(1)},
                {"ShowContinueButtonWarningList", Value(list(2600))},
                {"ShowCancelButtonWarningList", Value(list(2600))},
                {"PopupWarningList", Value(Array{Value(Dict{{"WarningNumber", Value(8)},
                                                            {"StatusWorningNumber", Value(2600)},
                                                            {"WarningNumberDefault", Value(1)}})})}});
    const int row = sizeRow(rig_->settings);
    // Stops the test here, since -1 would otherwise be passed on as a row number below.
    ASSERT_GE(row, 0);
    // With the size question on, Continue waits for the user.
    rig_->settings.vpw_setSetupListData_PopupDefault(1, row);
    printingHere();
    check(2600);
    // The rest depends on the job counting as printed from here, so the test ends if
    // printingHere() did not bring that about.
    ASSERT_EQ(rig_->check.stm_IsPrinting(), 3);
    EXPECT_TRUE(tab_.continueShown());
    // Command 0 and no notification: Continue is offered, but nothing has been sent on the user's
    // behalf.
    EXPECT_EQ(rig_->check.vpw_HBSendCommandStatus(), 0);
    EXPECT_TRUE(posted_.empty());

    // Without it, the job goes on at once; Cancel stays offered.
    rig_->settings.vpw_setSetupListData_PopupDefault(0, row);
    check(2600);
    // 2 is the command that pressing Continue stores, so the job is continued just as if the user
    // had pressed the button.
    EXPECT_EQ(rig_->check.vpw_HBSendCommandStatus(), 2);
    // Searches instead of comparing the whole list, so other notifications from the same refresh
    // are allowed.
    EXPECT_NE(std::find(posted_.begin(), posted_.end(), "vpw_sendHostBase_notify"), posted_.end());
    EXPECT_FALSE(tab_.continueShown());
    EXPECT_TRUE(tab_.cancelShown());
    EXPECT_FALSE(tab_.closeShown());
    EXPECT_TRUE(rig_->tabrix.stm_IsShowErrBtn());
}

// The handlers are called directly through member pointers, so Continue and Retry can be tried
// under a status that is listed for Cancel only.
TEST_F(SimpleStatusTabTest, EachHostBasedButtonStoresItsCommandAndShowsClose)
{
    struct Case {
        const char* name;
        void (STM_Tab1View::*press)();
        int16_t command;
    };
    const Case cases[] = {{"Continue", &STM_Tab1View::stm_dataContinueHB, 2},
                          {"Retry", &STM_Tab1View::stm_dataRetryHB, 4},
                          {"Cancel", &STM_Tab1View::stm_printCancelHB, 3}};
    open(9704, {{"HostbasedPrinter", Value(1)},
                {"KLXPAGES02Support", Value(1)},
                {"ShowCancelButtonWarningList", Value(list(4116))}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printingHere();
        // Each press hides Cancel and shows Close, so the status is checked again on each pass to
        // bring Cancel back.
        check(4116);
        ASSERT_TRUE(tab_.cancelShown());
        // Cleared after the check, so that the comparison below sees only what the press sent.
        posted_.clear();
        (tab_.*c.press)();
        EXPECT_EQ(rig_->check.vpw_HBSendCommandStatus(), c.command);
        EXPECT_EQ(posted_, std::vector<std::string>{"vpw_sendHostBase_notify"});
        EXPECT_FALSE(tab_.cancelShown());
        EXPECT_TRUE(tab_.closeShown());
    }
    // Close asks the window to close its details.
    posted_.clear();
    tab_.vpw_closeDetailWindow();
    EXPECT_EQ(posted_, std::vector<std::string>{"stm_closeDetailsWindow_notify"});
}

TEST_F(SimpleStatusTabTest, NoStatusHidesTheHostBasedButtons)
{
    open(9705, {{"HostbasedPrinter", Value(1)},
                {"KLXPAGES02Support", Value(1)},
                {"ShowCancelButtonWarningList", Value(list(4116))}});
    printingHere();
    check(4116);
    // Cancel must be visible first, or its absence after status -1 would prove nothing.
    ASSERT_TRUE(tab_.cancelShown());
    check(-1);
    EXPECT_FALSE(tab_.cancelShown());
    EXPECT_TRUE(tab_.closeShown());
    EXPECT_FALSE(rig_->tabrix.stm_IsShowErrBtn());
}

// The press only changes the colour; the value stays 1. The release flips it to 0, restores the
// grey and asks for the resize. The second press and release take it back to 1, which the tab
// reports through vpw_ArrowBtn().
TEST_F(SimpleStatusTabTest, TheTriangleTogglesOnTheReleaseNotThePress)
{
    open(9706, {});
    STM_Descrodure& triangle = tab_.triangle();
    const platform::gfx::Color grey = triangle.colour();
    triangle.pointerPressed({5, 5}, {});
    EXPECT_EQ(triangle.stm_descrodureValue(), 1);
    EXPECT_NE(triangle.colour(), grey);
    EXPECT_TRUE(posted_.empty());
    triangle.pointerReleased({5, 5}, {});
    EXPECT_EQ(triangle.stm_descrodureValue(), 0);
    EXPECT_EQ(triangle.colour(), grey);
    EXPECT_EQ(posted_, std::vector<std::string>{"vpw_resizeWindow_notify"});
    triangle.pointerPressed({5, 5}, {});
    triangle.pointerReleased({5, 5}, {});
    EXPECT_EQ(tab_.vpw_ArrowBtn(), 1);
}

// The how-to pages stand in for the manual here: the model has them when its
// printer data bundle names them in the user's language and the model
// supports the guide.
TEST_F(SimpleStatusTabTest, OneTroubleGivesTheButtonSeveralThePopup)
{
    // The two tables differ only in STRN_190_1, so that key decides whether the bundle counts as
    // having the pages.
    constexpr const char* kPages = "\"STRN_190_1\" = \"How to\";\n\"STRN_191_6\" = \"Toner\";\n";
    constexpr const char* kNoPages = "\"STRN_191_6\" = \"Toner\";\n";
    struct Case {
        const char* name;
        const char* language;
        const char* english;
        const char* japanese;
        int quickGuide;
        uint16_t warnings;
        bool button;
        bool popup;
    };
    // 0b1 sets one warning bit and gives the button; 0b101 sets two, bits 0 and 2, and gives the
    // popup. The last three cases show that a table in a language other than the user's does not
    // count.
    const Case cases[] = {{"one trouble", "en", kPages, "", 1, 0b1, true, false},
                          {"two troubles", "en", kPages, "", 1, 0b101, false, true},
                          {"no pages in the bundle", "en", kNoPages, "", 1, 0b1, false, false},
                          {"no quick guide", "en", kPages, "", 0, 0b1, false, false},
                          {"pages in the user's Japanese", "ja", kNoPages, kPages, 1, 0b1, true, false},
                          {"pages only in Japanese, user English", "en", kNoPages, kPages, 1, 0b1, false, false},
                          {"pages only in English, user Japanese", "ja", kPages, kNoPages, 1, 0b1, false, false}};
    int16_t id = 9710;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::PreferredLanguages languages(root_);
        // The language has to be set before bundleStrings() loads the tables, as it decides which
        // one is used.
        languages.set({c.language});
        // The bundle is named with id + 1 because the Rig below raises id before using it: in the
        // first case both get 9711.
        const platform::locale::LocalizedStrings strings =
            bundleStrings(root_, "/Printer" + std::to_string(id + 1) + ".bundle", c.english, c.japanese);
        test_support::RecordingViews views;
        STM_Tab1View tab(views, nullptr, &strings, nullptr);
        rig_ = std::make_unique<Rig>(root_, ++id, 1, Dict{{"TakeVPWTroublenfo", Value(c.quickGuide)}});
        tab.stm_setInformation([](std::string_view) {}, rig_->tabrix, rig_->check, 4, "Q", "Office");
        // The warning bits go into the record before run(), so that the evaluator finds them
        // there.
        rig_->zrk.stm_ZRKStatus()->consumptionWarningStatus = c.warnings;
        rig_->run(2571);
        tab.stm_upDateSTMStatus({}, {}, 0, {});
        EXPECT_EQ(tab.troubleButtonShown(), c.button);
        EXPECT_EQ(tab.troublePopupShown(), c.popup);
        if (c.popup) {
            const auto& items = views.find<platform::ui::Popup>("troublePopup")->items();
            ASSERT_FALSE(items.empty());
            EXPECT_EQ(items.front().title, "Trouble");
            // The popup's first item is its title "Trouble", hence one item more than there are
            // troubles: a count of 2 gives 3 items.
            EXPECT_EQ(items.size(), static_cast<size_t>(rig_->check.vpw_TroubleCount()) + 1);
        }
    }
}

}  // namespace
