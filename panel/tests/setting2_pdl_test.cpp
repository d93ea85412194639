// The newer settings page: the items each control gets from the model, and
// showing and reading the settings object through the recording views.

#include "panel/setting2_pdl.h"

#include "presenter_test_support.h"
#include "test_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Values = std::vector<int16_t>;
using panel_test::setList;

// The popups as the page shows them: an item whose title is already there
// replaces it.
class PageTest : public ::testing::Test, protected panel::PresenterWorld {
protected:
    // Returns the numbers behind the popup's items, in order. std::stoi throws when the text
    // doesn't start with a number, so this suits only popups whose items represent numbers.
    Values shown(const std::string& popup)
    {
        Values values;
        for (const auto& item : views_.find<panel::ui::Popup>(popup)->items()) {
            values.push_back(static_cast<int16_t>(std::stoi(item.represented)));
        }
        return values;
    }
    // Makes a new page on the shared views and discards the one before, so a reference from an
    // earlier call is no longer valid. Counter resets the page asks for are recorded in resets_
    // and not sent anywhere.
    panel::Setting2_PDL& page(const std::string& language = "en")
    {
        page_ = std::make_unique<panel::Setting2_PDL>(
            views_, strings_, language, [this](int32_t kind, int32_t value) { resets_.emplace_back(kind, value); });
        return *page_;
    }
    // Fills the controls from the current model, so the fields must be set before this call. The
    // page works on the plist_ given here: rcpSetUIValueFromPlist shows it and rcpParseUIValue
    // writes into it.
    void build(panel::Setting2_PDL& p) { p.setSettingPopupMenu(env_, next_, "Office", _ZRKStatus{}, flag_, 4, plist_); }

    _TabrixEnvironment env_{};
    _TabrixEnvironmentNext next_{};
    bool flag_ = false;
    panel::RCP_Plist plist_;
    // Declared after the settings and the model, so it is destroyed before them.
    std::unique_ptr<panel::Setting2_PDL> page_;
    // The kind and value of each reset, in the order the page asked for them.
    std::vector<std::pair<int32_t, int32_t>> resets_;
};

TEST_F(PageTest, ItemsEachControlIsGiven)
{
    struct Case {
        const char* name;
        std::function<void(_TabrixEnvironment&, bool&)> set;
        const char* popup;
        Values values;
        bool enabled;
    };
    // A control the model doesn't support is left with a single item and disabled. Support with an
    // empty list is a different case: the parallel buffer popup is then empty but still enabled.
    const Case cases[] = {
        {"overseas standby without detail",
         [](auto& e, bool&) {
             // Overseas models without the detailed choice get two items of their own, 102 and
             // 101, whatever the list holds.
             e.mStandBySupport = e.misOverseas = 1;
             setList(e.mStandByList, e.mStandByCount, {2, 3, 8});
         },
         "iSleepMode",
         {102, 101},
         true},
        {"standby off offered with the flag",
         [](auto& e, bool& f) {
             // The 8 is offered only with the flag, and then last, even though 4 follows it in the
             // list. Without the flag it is left out.
             e.mStandBySupport = 1;
             f = true;
             setList(e.mStandByList, e.mStandByCount, {2, 3, 8, 4});
         },
         "iSleepMode",
         {2, 3, 4, 8},
         true},
        {"standby off not offered without it",
         [](auto& e, bool&) {
             e.mStandBySupport = 1;
             setList(e.mStandByList, e.mStandByCount, {2, 3, 8, 4});
         },
         "iSleepMode",
         {2, 3, 4},
         true},
        {"standby not supported", [](auto&, bool&) {}, "iSleepMode", {3}, false},
        {"MP tray: no 40, automatic first",
         [](auto& e, bool&) {
             // The 40 is dropped from the model's list, and automatic detection puts 100 in front
             // of what remains.
             e.mMPTrayPaperSizeMenuSupport = e.mMPTrayAutoDetectSupport = 1;
             setList(e.mPaperSizeList, e.mPaperSizeCount, {8, 40, 11});
         },
         "iTraySize",
         {100, 8, 11},
         true},
        {"MP tray not supported", [](auto& e, bool&) { e.mDefaultPaperSize = 11; }, "iTraySize", {11}, false},
        {"time-outs 5 to 30",
         [](auto& e, bool&) {
             e.mIFTimeoutSupport = 1;
             e.mIFTimeoutMin = e.mIFTimeoutStep = 5;
             e.mIFTimeoutMax = 30;
         },
         "iTimeOut",
         {5, 10, 15, 20, 25, 30},
         true},
        {"time-outs 10 by 15 to 40",
         [](auto& e, bool&) {
             // After the minimum come multiples of the step, not the minimum plus steps: 10 is
             // followed by 15 and not by 25. The last item, 45, lies past the maximum of 40,
             // whereas the case above ends exactly on its 30.
             e.mIFTimeoutSupport = 1;
             e.mIFTimeoutMin = 10;
             e.mIFTimeoutStep = 15;
             e.mIFTimeoutMax = 40;
         },
         "iTimeOut",
         {10, 15, 30, 45},
         true},
        {"a time-out step of 0 gives the minimum alone",
         [](auto& e, bool&) {
             e.mIFTimeoutSupport = 1;
             e.mIFTimeoutMin = 10;
             e.mIFTimeoutMax = 40;
         },
         "iTimeOut",
         {10},
         true},
        {"time-outs on a host-based model",
         [](auto& e, bool&) {
             // Being host-based outweighs time-out support: the popup holds only 0 and is
             // disabled.
             e.mIFTimeoutSupport = e.mHostbasedPrinter = 1;
             e.mIFTimeoutMin = 10;
         },
         "iTimeOut",
         {0},
         false},
        {"an empty buffer list leaves the popup empty and enabled",
         [](auto& e, bool&) { e.mParallelBufferSupport = 1; },
         "iParallelBuffer",
         {},
         true},
        {"cassette 2's type offered by paper-source entry 4",
         [](auto& e, bool&) {
             // The entry is looked up directly at index 4, so it counts although mPaperSourceCount
             // is still 0.
             e.mPaperSourceList[4] = 5;
             setList(e.mRCPCassettePaperTypeList, e.mRCPCassettePaperTypeCount, {1, 3, 4});
         },
         "iCassette2Type",
         {1, 3, 4},
         true},
        {"a toner list of none", [](auto& e, bool&) { e.mTonerLevelClearSupport = 1; }, "iTonerLevelCrear", {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same views serve all cases, and several cases use the same popup. Model and flag are
        // cleared here, and building the page has to replace the items left by the case before.
        env_ = {};
        flag_ = false;
        c.set(env_, flag_);
        panel::Setting2_PDL& p = page();
        build(p);
        EXPECT_EQ(shown(c.popup), c.values);
        EXPECT_EQ(panel::lastValue(views_, std::string("popup ") + c.popup + ": enabled "), c.enabled ? "on" : "off");
    }
    // The walk stops at 256 items however far the maximum lies.
    env_ = {};
    env_.mIFTimeoutMin = 1;
    env_.mIFTimeoutStep = 1;
    env_.mIFTimeoutMax = 0x7FFFFFFF;
    EXPECT_EQ(panel::timeoutItems(env_).size(), 256u);
}

// Both cassettes have a paper-source entry and both start at type 4, yet only cassette 1 is shown
// and read. Cassette 2's popup stays on its first item, and choosing 5 there does not reach the
// settings, which keep 4.
TEST_F(PageTest, CassetteTypesStopAtTheFirstCassetteWithoutAnEntry)
{
    env_.mRCPSupport = 1;
    env_.mPaperSourceList[3] = env_.mPaperSourceList[4] = 1;
    setList(env_.mRCPCassettePaperTypeList, env_.mRCPCassettePaperTypeCount, {1, 2, 4, 0, 5});
    plist_.rcp_setLC1Type(4);
    plist_.rcp_setLC2Type(4);
    panel::Setting2_PDL& p = page();
    build(p);
    p.rcpSetUIValueFromPlist();
    EXPECT_EQ(views_.find<panel::ui::Popup>("iCassette1Type")->selectedRepresented(), "4");
    EXPECT_EQ(views_.find<panel::ui::Popup>("iCassette2Type")->selectedRepresented(), "1");
    views_.find<panel::ui::Popup>("iCassette1Type")->selectRepresented("5");
    views_.find<panel::ui::Popup>("iCassette2Type")->selectRepresented("5");
    p.rcpParseUIValue();
    EXPECT_EQ(plist_.rcp_LC1Type(), 5);
    EXPECT_EQ(plist_.rcp_LC2Type(), 4);
}

TEST_F(PageTest, TheJapaneseInterfaceAsksThePriorityAsTwoChoices)
{
    env_.mRCPSupport = 1;
    panel::Setting2_PDL& p = page("ja");
    build(p);
    EXPECT_TRUE(shown("iPaperSourcePriority").empty());
    // Read even on a model without paper-source priority (the matrix is
    // disabled there, so the page's own selection stands).
    auto* matrix = views_.find<panel::ui::RadioGroup>("iPaperSourcePriority_J");
    // The stored priority is the selected index plus one, so index 1 gives 2 and index 0 gives 1.
    matrix->select(1);
    p.rcpParseUIValue();
    EXPECT_EQ(plist_.rcp_PaperSourcePriority(), 2);
    matrix->select(0);
    p.rcpParseUIValue();
    EXPECT_EQ(plist_.rcp_PaperSourcePriority(), 1);
}

TEST_F(PageTest, ShowingAndReadingRoundTrip)
{
    env_.mRCPSupport = env_.mStandBySupport = 1;
    setList(env_.mStandByList, env_.mStandByCount, {2, 3, 8});
    setList(env_.mPaperSourceList, env_.mPaperSourceCount, {1, 20, 3});
    next_.mRCPPaperSourceSupport = next_.mRCPThicknessSupport = next_.mRCPA4WideSupport = 1;
    // The flag is off, so the popup offers 2 and 3 but not 8. A stored 1 is not among them, and
    // the selection ends on 2.
    plist_.rcp_setSleepMode(1);
    plist_.rcp_setPaperSource(2);
    plist_.rcp_setDensity(4);
    plist_.rcp_setWideA4(1);
    panel::Setting2_PDL& p = page();
    build(p);
    p.rcpSetUIValueFromPlist();
    // A stored standby of 1 shows as 8 when the list ends in 8; the MP
    // tray's 2 as the list's first of 18, 20, 22.
    EXPECT_EQ(views_.find<panel::ui::Popup>("iSleepMode")->selectedRepresented(), "2");
    EXPECT_EQ(views_.find<panel::ui::Popup>("iPaperSource")->selectedRepresented(), "20");
    EXPECT_EQ(views_.find<panel::ui::Popup>("iDensity")->selectedRepresented(), "4");
    // Index 0 is the ON choice, matching the stored 1; choosing OFF below stores 0.
    EXPECT_EQ(views_.find<panel::ui::RadioGroup>("iWideA4")->selectedIndex(), 0);
    views_.choose("iDensity", "5");
    views_.choose("iWideA4", "OFF");
    p.rcpParseUIValue();
    EXPECT_EQ(plist_.rcp_Density(), 5);
    EXPECT_EQ(plist_.rcp_WideA4(), 0);
    // Reading stores the value behind the item shown, so the 2 that was displayed as 20 comes back
    // as 20 although nobody touched this popup.
    EXPECT_EQ(plist_.rcp_PaperSource(), 20);
}

// Without mRCPSupport the popup is still filled, but it stays on its first item, 1, instead of the
// stored 4. Reading must then do nothing, or that 1 would overwrite the setting.
TEST_F(PageTest, WithoutRemotePanelSupportShowingAndReadingChangeNothing)
{
    next_.mRCPThicknessSupport = 1;
    plist_.rcp_setDensity(4);
    panel::Setting2_PDL& p = page();
    build(p);
    p.rcpSetUIValueFromPlist();
    EXPECT_EQ(views_.find<panel::ui::Popup>("iDensity")->selectedRepresented(), "1");
    p.rcpParseUIValue();
    EXPECT_EQ(plist_.rcp_Density(), 4);
}

TEST_F(PageTest, AChangedBufferSizeAsksForAPrinterResetOnce)
{
    env_.mRCPSupport = env_.mUSBBufferSupport = 1;
    setList(env_.mUSBBufferList, env_.mUSBBufferCount, {1, 2, 3});
    next_.mRCPPrinterInformationReflect = 1;
    plist_.rcp_setUSBBufferSize(2);
    panel::Setting2_PDL& p = page();
    build(p);
    p.rcpSetUIValueFromPlist();
    // Reading back an unchanged size must not ask for a reset; only a size that differs from the
    // one in the settings does.
    p.rcpParseUIValue();
    EXPECT_FALSE(p.printerRebootFlag());
    views_.find<panel::ui::Popup>("iUSBBuffer")->selectRepresented("3");
    p.rcpParseUIValue();
    EXPECT_TRUE(p.printerRebootFlag());
    // Building the command uses up the pending reset, so the order of these two calls matters: the
    // first carries PRINTERRESET, the second no longer does.
    EXPECT_NE(p.rcpSettingsCommand().find("UB=MAX PRINTERRESET EXEC "), std::string::npos);
    EXPECT_EQ(p.rcpSettingsCommand().find("PRINTERRESET"), std::string::npos);
}

TEST_F(PageTest, CounterClearsAskFirst)
{
    env_.mTonerLevelClearSupport = env_.mOPCLevelClearSupport = 1;
    setList(env_.mTonerModelNumberList, env_.mTonerModelNumberCount, {1, 2});
    panel::Setting2_PDL& p = page();
    build(p);
    views_.choose("iTonerLevelCrear", "TonerLevelCrear_2");
    // The alert is raised during the click, so its answer has to be in place beforehand. Answer 1
    // refuses and nothing is reset; answer 0 goes ahead.
    views_.answerAlert("PageAlert", 1);
    views_.click("iTonerResetButton");
    EXPECT_TRUE(resets_.empty());
    views_.answerAlert("PageAlert", 0);
    views_.click("iTonerResetButton");
    views_.answerAlert("PageAlert", 0);
    views_.click("iOpcLevelClear");
    // The toner reset carries the number of the chosen model, 2, while the OPC reset has nothing
    // to choose and passes 0.
    EXPECT_EQ(resets_,
              (std::vector<std::pair<int32_t, int32_t>>{{panel::kResetTonerCounter, 2}, {panel::kResetOPCCounter, 0}}));
}

}  // namespace
