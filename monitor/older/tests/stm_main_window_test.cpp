// The older monitor's status window decisions on the simulated clock.

#include "monitor/older/stm_main_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/app_state_files.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/vpw_toner_reset.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using Action = STM_WindowAction;

// The fixture gives each test its own temporary root and simulated clock, since GoogleTest builds
// a new fixture object per test. Members are destroyed in reverse order, so scoped_, which is
// built from clock_, has to stay declared after it.
class StatusWindowDecisionTest : public ::testing::Test {
protected:
    test_support::TempRoot root_;
    // Time here moves in milliseconds and only on the simulated clock, so the sixty second and
    // hand-over limits are tested without real waiting.
    platform::core::SimulatedClock clock_{1'000'000};
    platform::core::ScopedClock scoped_{clock_};
};

// Baseline facts with status 1000 and the struct's defaults for the rest. Each test then changes
// just the fields its case is about, so a changed default in STM_CheckFacts can shift many
// expectations here.
STM_CheckFacts quiet()
{
    STM_CheckFacts f;
    f.thisStatus = 1000;
    return f;
}

TEST_F(StatusWindowDecisionTest, AUserOpenedWindowShowsItsDetailsAtTheFirstCheck)
{
    // The control remembers earlier checks, so the order of calls matters. The first check of a
    // window built with true answers ShowDetails even for a quiet status; the second call on the
    // same object no longer does.
    STM_PopupControl user(true);
    EXPECT_EQ(user.vpw_IsWindowPopupControll(quiet()).action, Action::ShowDetails);
    // Later checks leave a user's window alone, popup status or not.
    STM_CheckFacts jam = quiet();
    jam.thisStatus = 4030;
    jam.popupStatus = true;
    EXPECT_EQ(user.vpw_IsWindowPopupControll(jam).action, Action::None);

    STM_PopupControl automatic(false);
    EXPECT_EQ(automatic.vpw_IsWindowPopupControll(quiet()).action, Action::None);
}

TEST_F(StatusWindowDecisionTest, APopupStatusShowsTheCompactWindowOncePerChange)
{
    STM_PopupControl control(false);
    // This check makes 1000 the last known status, so that 4030 below counts as a change.
    control.vpw_IsWindowPopupControll(quiet());
    STM_CheckFacts jam = quiet();
    jam.thisStatus = 4030;
    jam.popupStatus = true;
    const STM_PopupResult shown = control.vpw_IsWindowPopupControll(jam);
    EXPECT_EQ(shown.action, Action::ShowPopup);
    EXPECT_TRUE(shown.writePopupDate);
    // The status is still 4030 and the window is now up, so the same popup facts must not ask for
    // it again.
    jam.visible = true;
    EXPECT_EQ(control.vpw_IsWindowPopupControll(jam).action, Action::None);
    // Back to normal: a compact window goes away, one with details stays.
    STM_CheckFacts ready = quiet();
    ready.visible = true;
    EXPECT_EQ(control.vpw_IsWindowPopupControll(ready).action, Action::OrderOut);
    jam.detailsOpen = true;
    // The result is ignored on purpose. The call puts 4030 back as the last status, so the next
    // check is again a change from 4030 to 1000 and differs from the OrderOut case only in
    // detailsOpen.
    control.vpw_IsWindowPopupControll(jam);
    ready.detailsOpen = true;
    EXPECT_EQ(control.vpw_IsWindowPopupControll(ready).action, Action::None);
}

TEST_F(StatusWindowDecisionTest, AHostBasedPrintingErrorKeepsTheDetailsOpen)
{
    STM_PopupControl control(true);
    // Uses up the first check, which answers ShowDetails for any window built with true. Without
    // it the expectation at the end would hold for that reason and not because of the error.
    control.vpw_IsWindowPopupControll(quiet());
    STM_CheckFacts error = quiet();
    error.thisStatus = 4116;
    error.popupStatus = true;
    error.hostBaseError = true;
    error.hostBasePrintingError = true;
    error.visible = true;
    error.detailsOpen = true;
    EXPECT_EQ(control.vpw_IsWindowPopupControll(error).action, Action::ShowDetails);
}

TEST_F(StatusWindowDecisionTest, AQuietHiddenWindowEndsItselfAfterSixtySecondsUnlessAJobRuns)
{
    STM_PopupControl control(false);
    control.vpw_IsWindowPopupControll(quiet());
    EXPECT_TRUE(control.endPending());
    // The boundary is exclusive: the first check ran at 1,000,000, at 1,060,000 the control is not
    // yet done, and at 1,060,100 it is.
    clock_.advance(60'000);
    control.vpw_IsWindowPopupControll(quiet());
    EXPECT_FALSE(control.appDone());
    clock_.advance(100);
    control.vpw_IsWindowPopupControll(quiet());
    EXPECT_TRUE(control.appDone());

    // While the printing system runs a job the end is not moved on.
    STM_PopupControl printing(false);
    STM_CheckFacts job = quiet();
    job.pmRunning = true;
    printing.vpw_IsWindowPopupControll(job);
    // Twice the quiet limit passes, yet with pmRunning set in both checks no end is pending and
    // the control is not done.
    clock_.advance(120'000);
    printing.vpw_IsWindowPopupControll(job);
    EXPECT_FALSE(printing.endPending());
    EXPECT_FALSE(printing.appDone());

    // Shown, or with document information waiting, the end is cleared.
    STM_PopupControl shown(false);
    // Starts an end first, so that the visible check has something to clear.
    shown.vpw_IsWindowPopupControll(quiet());
    STM_CheckFacts visible = quiet();
    visible.visible = true;
    visible.detailsOpen = true;
    shown.vpw_IsWindowPopupControll(visible);
    EXPECT_FALSE(shown.endPending());
    // The window is hidden again but nothingPending is false. The end was already cleared above,
    // so this shows that no new one is started.
    STM_CheckFacts pending = quiet();
    pending.nothingPending = false;
    shown.vpw_IsWindowPopupControll(pending);
    EXPECT_FALSE(shown.endPending());
}

TEST_F(StatusWindowDecisionTest, NoAnswerPopsUpOnlyWhenTheEvaluatorAsks)
{
    struct Case {
        const char* name;
        bool comErr;
        bool popupStatus;
        bool visible;
        Action expected;
    };
    // A missing status without a communication error shows the window even though popupStatus is
    // false; with comErr set, popupStatus decides. The last row differs from the second only in
    // visible, which turns ShowPopup into None.
    const Case cases[] = {{"no status shows the compact window", false, false, false, Action::ShowPopup},
                          {"no answer the evaluator wants shown", true, true, false, Action::ShowPopup},
                          {"no answer it does not want: away", true, false, true, Action::OrderOut},
                          {"already shown", true, true, true, Action::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STM_PopupControl control(false);
        // A good status comes first, so the -1 below is a change from 1000 and not the control's
        // first check.
        control.vpw_IsWindowPopupControll(quiet());
        STM_CheckFacts f;
        f.thisStatus = -1;
        f.comErrOrNoStatus = true;
        f.comErr = c.comErr;
        f.popupStatus = c.popupStatus;
        f.visible = c.visible;
        const STM_PopupResult result = control.vpw_IsWindowPopupControll(f);
        EXPECT_EQ(result.action, c.expected);
        // No status read: no date for the warnings.
        EXPECT_FALSE(result.writePopupDate);
    }
}

TEST_F(StatusWindowDecisionTest, TheFirstAnswerAfterAnOutageIsStoredUnlessAJobRuns)
{
    for (const bool job : {false, true}) {
        SCOPED_TRACE(job);
        STM_PopupControl control(false);
        STM_CheckFacts outage;
        outage.thisStatus = -1;
        outage.comErrOrNoStatus = true;
        outage.comErr = true;
        control.vpw_IsWindowPopupControll(outage);
        STM_CheckFacts back = quiet();
        back.pmRunning = job;
        // Expects true for job == false and false for job == true. The call also ends the outage
        // in the control's state, so the repeat below must not ask for storing again, with or
        // without a job.
        EXPECT_EQ(control.vpw_IsWindowPopupControll(back).storeStatus, !job);
        EXPECT_FALSE(control.vpw_IsWindowPopupControll(back).storeStatus);
    }
}

TEST_F(StatusWindowDecisionTest, PeriodsFollowTheConnectionAndTheLastCommand)
{
    // Passed by reference, so it must be a variable: the call that returns the short period 2 also
    // resets it, and the next call is back at 30.
    bool sent = false;
    EXPECT_EQ(stm_statusPeriod(false, sent, 4), 30);
    EXPECT_EQ(stm_statusPeriod(false, sent, 3), 30);
    EXPECT_EQ(stm_statusPeriod(false, sent, 1), 10);
    sent = true;
    EXPECT_EQ(stm_statusPeriod(false, sent, 4), 2);
    EXPECT_FALSE(sent);
    EXPECT_EQ(stm_statusPeriod(false, sent, 4), 30);
    sent = true;
    // A true first argument gives 30 even where the sent flag or I/O type 1 would otherwise
    // shorten the period.
    EXPECT_EQ(stm_statusPeriod(true, sent, 1), 30);

    // The period 15 needs both flags and I/O type 3; each line below changes one of these inputs
    // and falls back to 30.
    EXPECT_EQ(stm_jobPeriod(true, true, 3), 15);
    EXPECT_EQ(stm_jobPeriod(true, true, 2), 30);
    EXPECT_EQ(stm_jobPeriod(true, false, 3), 30);
    EXPECT_EQ(stm_jobPeriod(false, true, 3), 30);
}

TEST_F(StatusWindowDecisionTest, TheLowerPartShowsTabsOrTheConsumablesBox)
{
    // Tabs 1 and 4 pass with the flags true and false, tab 8 does not. The last two lines flip one
    // flag each for tab 1, and either flip is enough to disable it.
    EXPECT_TRUE(vpw_isTabEnabled(1, true, false));
    EXPECT_TRUE(vpw_isTabEnabled(4, true, false));
    EXPECT_FALSE(vpw_isTabEnabled(8, true, false));
    EXPECT_FALSE(vpw_isTabEnabled(1, false, false));
    EXPECT_FALSE(vpw_isTabEnabled(1, true, true));

    const STM_TabArea closed = vpw_updateTabView(true, false, 3);
    EXPECT_FALSE(closed.tabViewShown);
    EXPECT_FALSE(closed.boxShown);

    // A stored tab of 0 means no choice yet: tab 2 is taken, with the jobs selected first. A
    // stored 3 is kept as it is.
    const STM_TabArea first = vpw_updateTabView(true, true, 0);
    EXPECT_TRUE(first.tabViewShown);
    EXPECT_TRUE(first.jobsSelectedFirst);
    EXPECT_EQ(first.tabNumber, 2);
    EXPECT_EQ(vpw_updateTabView(true, true, 3).tabNumber, 3);

    // With the job tab off the consumables sit in the box and the stored
    // tab stays as it was.
    const STM_TabArea box = vpw_updateTabView(false, true, 3);
    EXPECT_TRUE(box.boxShown);
    EXPECT_FALSE(box.tabViewShown);
    EXPECT_EQ(box.tabNumber, 0);
    int16_t stored = 3;
    int16_t chosen = 3;
    // Tab 0 changes only the chosen tab, 3 to 0, and leaves the stored one at 3 for the next time
    // tabs are shown. A real tab such as 2 is written to both.
    stm_setTabInfo(box.tabNumber, stored, chosen);
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(chosen, 0);
    stm_setTabInfo(2, stored, chosen);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(chosen, 2);
}

TEST_F(StatusWindowDecisionTest, HostBasedCommandsReachThePrinterOrTheRelay)
{
    struct Case {
        int16_t status;
        int16_t command;
    };
    // On I/O type 4 the status picks the command: 2 and 4 give 30, 3 gives 29 and 6 gives 31.
    // Comparing the whole vector also proves that exactly one command was sent.
    for (const Case c : {Case{2, 30}, Case{4, 30}, Case{3, 29}, Case{6, 31}}) {
        SCOPED_TRACE(c.status);
        std::vector<int16_t> sent;
        EXPECT_EQ(vpw_sendHostBase(c.status, 4, "Q", [&](int16_t command) { sent.push_back(command); }),
                  STM_HostBaseSent::Sent);
        EXPECT_EQ(sent, std::vector<int16_t>{c.command});
    }
    // On I/O type 1 the callback must not run; the status itself is handed over under the queue
    // name and read back. Reading also deletes it, so a round cannot pass on the value of the one
    // before.
    for (const int16_t status : {2, 4, 3}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(vpw_sendHostBase(status, 1, "Q", [](int16_t) { FAIL() << "no SNMP on USB"; }),
                  STM_HostBaseSent::HandedOver);
        int32_t value = 0;
        ASSERT_EQ(readAndDeleteVPWFile("Q", &value), 0);
        EXPECT_EQ(value, status);
    }
    // The failed hand-over must use up exactly kHandOverLimitMillis of simulated time before it
    // gives up.
    const uint64_t start = clock_.nowMillis();
    EXPECT_EQ(vpw_sendHostBase(2, 2, "a/b", [](int16_t) {}), STM_HostBaseSent::NotHandedOver);
    EXPECT_EQ(clock_.nowMillis() - start, kHandOverLimitMillis);
}

TEST_F(StatusWindowDecisionTest, TheJobControlModeComesFromTheModelOnNetworkQueues)
{
    using platform::cf::Dict;
    using platform::cf::Value;
    constexpr int32_t kModel = 9502;
    const Dict everything{
        {"JobControlSupport", Value(1)}, {"ReserveJobSupport", Value(1)}, {"TrustMarkSupportMode", Value(1)}};
    Dict passwordBit3 = everything;
    // 9 is 8 + 1, so bit 3 is set while bit 0 stays as in the full set. The expected mode drops by
    // 8, from 13 to 5.
    passwordBit3["TrustMarkSupportMode"] = Value(9);
    Dict hostBased = everything;
    hostBased["HostbasedPrinter"] = Value(1);
    // Host-based alone brings the mode down to 0 even on a network queue; adding this key restores
    // the full 13.
    Dict hostBasedKind3 = hostBased;
    hostBasedKind3["KLXPAGES03Support"] = Value(1);
    struct Case {
        const char* name;
        Dict keys;
        int32_t ioType;
        int32_t expected;
    };
    const Case cases[] = {
        {"network, everything", everything, 4, 13},
        {"AppleTalk, everything", everything, 3, 13},
        {"USB has none", everything, 1, 0},
        {"I/O type 10 has none", everything, 10, 0},
        {"password jobs only without bit 3", passwordBit3, 4, 5},
        {"host-based kind 1 has none", hostBased, 4, 0},
        {"host-based kind 3", hostBasedKind3, 4, 13},
        {"reserve jobs alone", Dict{{"ReserveJobSupport", Value(1)}}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round writes its keys under the same model number and loads them into a new
        // STM_Tabrix, so no keys carry over in the object. The assertion stops the test if loading
        // fails, before a mode is read from an unloaded model.
        test_support::writeModel(root_, kModel, c.keys);
        STM_Tabrix model;
        model.stm_Tabrix(kModel);
        ASSERT_TRUE(model.stm_IsOK());
        EXPECT_EQ(stm_getJobMode(model, c.ioType), c.expected);
    }
}

TEST(StatusWindowFrame, AResizeKeepsTheTopEdge)
{
    // The origin is the bottom edge, so the top lies at 400 + 200 = 600. Growing by 150 lowers the
    // origin to 250 and raises the height to 350. Shrinking by 500 would give a height of -300; it
    // is held at 0, with the origin at 600.
    const platform::gfx::Rect frame = platform::gfx::Rect::make(100, 400, 360, 200);
    const struct {
        double delta;
        double bottom, height;
    } cases[] = {{150, 250, 350}, {-150, 550, 50}, {0, 400, 200}, {-500, 600, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        const platform::gfx::Rect resized = vpw_resizedFrame(frame, c.delta);
        EXPECT_EQ(resized.origin.x, 100);
        EXPECT_EQ(resized.size.width, 360);
        EXPECT_EQ(resized.origin.y, c.bottom);
        EXPECT_EQ(resized.size.height, c.height);
        EXPECT_EQ(resized.origin.y + resized.size.height, 600);
    }
}

// Model and status must both match: 49 with 4010 fails on the status, 160 with 4011 on the model.
TEST(StatusWindowFlags, OnlyModels49And178KeepTheStatus4011FlagAfterACommand)
{
    EXPECT_TRUE(stm_keepsStatus4011(49, 4011));
    EXPECT_TRUE(stm_keepsStatus4011(178, 4011));
    EXPECT_FALSE(stm_keepsStatus4011(49, 4010));
    EXPECT_FALSE(stm_keepsStatus4011(160, 4011));
}

}  // namespace
