// The popup decision after each status poll, on the simulated clock.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "monitor/app/stm_popup_decision.h"
#include "platform/core/clock.h"

namespace {

using namespace statora;
using Lines = std::vector<std::string>;

// Feeds facts about status and windows to STM_PopupDecision and compares the actions it asks for.
// RecordingActions turns each callback into a line of text, so order and number of actions are
// checked together. A decision remembers the facts of the call before and reacts to the
// difference, which is why tests make a first call to set the starting point; decide() wraps this
// pair of calls. Time comes from a simulated clock that moves just when a test advances it, so the
// idle countdown can be checked to the millisecond.
struct RecordingActions : STM_PopupActions {
    void hideTabsForFirstShow() override { lines.push_back("hide tabs"); }
    void showWindow() override { lines.push_back("show window"); }
    void setFrontProcess() override { lines.push_back("front"); }
    void showStatusWindow() override { lines.push_back("show status window"); }
    void closeStatusWindow() override { lines.push_back("close status window"); }
    void writePopupDate() override { lines.push_back("popup date"); }
    void resetWarningPopupTimes() override { lines.push_back("reset popup times"); }
    void storeRecordInStatusFile() override { lines.push_back("store record"); }
    // Hands over the lines and leaves the list empty, so the next check sees what happened since.
    Lines taken() { return std::exchange(lines, {}); }
    Lines lines;
};

class PopupDecision : public ::testing::Test {
protected:
    // A decision of an automatically opened window whose saved status is
    // `saved`, then one of `now`.
    Lines decide(const STM_PopupFacts& saved, const STM_PopupFacts& now)
    {
        STM_PopupDecision decision(false);
        decision.stm_IsWindowPopupControll(saved, actions_);
        // The first call counts as a change from the initial state; whatever it asked for is not
        // part of the result.
        actions_.taken();
        decision.stm_IsWindowPopupControll(now, actions_);
        return actions_.taken();
    }

    platform::core::SimulatedClock clock_{1000};
    // Declared after clock_ so that it is destroyed first, while the clock it refers to still
    // exists.
    platform::core::ScopedClock scoped_{clock_};
    RecordingActions actions_;
};

TEST_F(PopupDecision, AWindowTheUserOpenedShowsAtOnceAndNeverCountsDown)
{
    STM_PopupDecision decision(true);
    STM_PopupFacts facts{.statusCode = 1000};
    decision.stm_IsWindowPopupControll(facts, actions_);
    EXPECT_EQ(actions_.taken(), (Lines{"hide tabs", "show window"}));
    for (int poll = 0; poll < 3; ++poll) {
        // Each step is longer than the sixty seconds after which an automatically opened window
        // would end.
        clock_.advance(61000);
        decision.stm_IsWindowPopupControll(facts, actions_);
    }
    EXPECT_TRUE(actions_.taken().empty());
    EXPECT_FALSE(decision.stm_IdleCountdownRunning());
    EXPECT_FALSE(decision.stm_AppDone());
}

TEST_F(PopupDecision, TheStatusChangesByItsCodeAndInItsRangesByWarningsOrPrintStatus)
{
    struct Case {
        int32_t code;
        uint64_t warnings;
        uint32_t printStatus;
        bool changed;
    };
    // The two columns of values are tried crosswise: 2500 reacts to warnings and not to the print
    // status, 4500 the other way round, and 3500 to neither.
    const Case cases[] = {
        {2500, 1, 0, true}, {2500, 0, 1, false}, {4500, 0, 1, true}, {4500, 1, 0, false}, {3500, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const STM_PopupFacts saved{.statusCode = c.code};
        // The code stays equal to the saved one, so a reported change can come just from the other
        // two fields.
        STM_PopupFacts now = saved;
        now.warnings = c.warnings;
        now.printStatus = c.printStatus;
        // A popup needs both a change and this flag; with it set in every row, a missing popup
        // means that no change was seen.
        now.popupAsked = true;
        const Lines popup{"show status window", "popup date"};
        EXPECT_EQ(decide(saved, now), c.changed ? popup : Lines{});
    }
}

TEST_F(PopupDecision, APopupFollowsTheWindowsOnScreenAndTheTab)
{
    struct Case {
        const char* name;
        STM_PopupFacts facts;
        Lines expected;
    };
    // On tab 1 a visible details window takes the popup itself, while on tab 2 the compact window
    // opens as if nothing were shown. A minimized window is brought to the front. The popup date
    // is written just in the rows that show the compact window.
    const Case cases[] = {
        {"nothing on screen", {}, {"show status window", "popup date"}},
        {"details shown, tab 1", {.detailsVisible = true}, {"show window"}},
        {"details shown, tab 2", {.detailsVisible = true, .settingsTab = 2}, {"show status window", "popup date"}},
        {"details minimized, tab 1", {.detailsMinimized = true}, {"front"}},
        {"compact minimized", {.statusMinimized = true}, {"front"}},
        {"compact shown", {.statusVisible = true}, {"show status window", "popup date"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STM_PopupFacts now = c.facts;
        // Going from 1000 to 2100 is a change in each row, so the rows differ by the windows
        // alone.
        now.statusCode = 2100;
        now.popupAsked = true;
        EXPECT_EQ(decide({.statusCode = 1000}, now), c.expected);
    }
    // A change the evaluator does not pop up closes the compact window.
    EXPECT_EQ(decide({.statusCode = 1000}, {.statusCode = 1001, .statusVisible = true}), Lines{"close status window"});
    // After a communication error the record goes back into the status file.
    EXPECT_EQ(decide({.statusCode = 1000}, {.savedComErr = true, .statusCode = 1000}), Lines{"store record"});
    // The same facts with a print job running leave the status file alone.
    EXPECT_EQ(decide({.statusCode = 1000}, {.savedComErr = true, .statusCode = 1000, .pmRunning = true}), Lines{});
}

TEST_F(PopupDecision, WithoutAStatusTheMonitorComesForwardOrThePopupShows)
{
    STM_PopupFacts error{.noStatus = true, .comErr = true, .statusCode = 9000};
    EXPECT_EQ(decide({.statusCode = 1000}, error), (Lines{"show status window", "reset popup times"}));
    // With the error notice off the compact window stays away, but the popup times are still
    // reset.
    error.errorNoticeOn = false;
    EXPECT_EQ(decide({.statusCode = 1000}, error), Lines{"reset popup times"});
    // The details window comes forward even though the notice is still off.
    error.detailsVisible = true;
    EXPECT_EQ(decide({.statusCode = 1000}, error), (Lines{"show window", "reset popup times"}));
    // An unchanged error does nothing.
    EXPECT_EQ(decide(error, error), Lines{});
}

TEST_F(PopupDecision, AnIdleWindowEndsSixtySecondsAfterItsFirstIdleDecision)
{
    STM_PopupDecision decision(false);
    const STM_PopupFacts idle{.statusCode = 1000};
    decision.stm_IsWindowPopupControll(idle, actions_);  // the first decision sees a change from 0
    // The second call sees no change, and this is the one that starts the countdown.
    decision.stm_IsWindowPopupControll(idle, actions_);
    EXPECT_TRUE(decision.stm_IdleCountdownRunning());
    // At exactly 60000 ms the window stays; the one further millisecond below is what takes it
    // past the limit.
    clock_.advance(60000);
    decision.stm_IsWindowPopupControll(idle, actions_);
    EXPECT_FALSE(decision.stm_AppDone());
    // A print job holds the countdown where it is.
    STM_PopupFacts printing = idle;
    printing.pmRunning = true;
    clock_.advance(1);
    decision.stm_IsWindowPopupControll(printing, actions_);
    EXPECT_FALSE(decision.stm_AppDone());
    EXPECT_TRUE(decision.stm_IdleCountdownRunning());
    // The time is already over at 60001 ms. The end was just held back by the job, so the first
    // idle decision after it finishes the window without more waiting.
    decision.stm_IsWindowPopupControll(idle, actions_);
    EXPECT_TRUE(decision.stm_AppDone());
    // The end is reported through stm_AppDone; no action is called for it.
    EXPECT_TRUE(actions_.taken().empty());

    // A visible window or a pending notice stops it; the next idle decision
    // starts it again.
    struct Case {
        const char* name;
        STM_PopupFacts facts;
    };
    const Case stops[] = {
        {"details shown", {.statusCode = 1000, .detailsVisible = true}},
        {"compact shown", {.statusCode = 1000, .statusVisible = true}},
        {"notice pending", {.statusCode = 1000, .noPendingNotices = false}},
    };
    for (const Case& c : stops) {
        SCOPED_TRACE(c.name);
        // Each row takes a new decision object, since the countdown of an earlier one would carry
        // over.
        STM_PopupDecision again(false);
        again.stm_IsWindowPopupControll(idle, actions_);
        again.stm_IsWindowPopupControll(idle, actions_);
        clock_.advance(59000);
        again.stm_IsWindowPopupControll(c.facts, actions_);
        EXPECT_FALSE(again.stm_IdleCountdownRunning());
        // By now 61000 ms have passed since the first start. A countdown that had merely paused
        // would be over, so the window still being there shows that it began again from the full
        // time.
        clock_.advance(2000);
        again.stm_IsWindowPopupControll(idle, actions_);
        EXPECT_FALSE(again.stm_AppDone());
        EXPECT_TRUE(again.stm_IdleCountdownRunning());
    }
}

}  // namespace
