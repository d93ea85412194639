// The poll-interval dialog on the recording views: the connection's range,
// typing, stepping from what was typed, the default and cancelling.

#include "monitor/app/stm_notice_interval.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/recording_views.h"

namespace {

using statora::STM_IntervalDialog;
using statora::STM_IntervalRange;

class IntervalDialogTest : public ::testing::Test {
protected:
    // The actions are registered before the dialog opens, because stm_setInterval returns only
    // once it has been closed. They run while it is up, and the return value is the interval it
    // settled on.
    int16_t run(int16_t interval, const STM_IntervalRange& range, std::function<void()> actions)
    {
        views_.whileModal("interval", std::move(actions));
        return dialog_.stm_setInterval(interval, range);
    }
    std::string value() { return views_.find<platform::ui::TextField>("value")->text(); }

    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    int beeps_ = 0;
    // Declared last because it takes the views, the strings and a callback that counts into
    // beeps_.
    STM_IntervalDialog dialog_{views_, strings_, nullptr, [this] { ++beeps_; }};
};

TEST(IntervalRangeTest, UsbAndOtherConnections)
{
    const struct {
        int32_t ioType;
        int16_t min;
        int16_t def;
    } cases[] = {{1, 6, 10}, {4, 15, 20}, {10, 15, 20}, {3, 15, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ioType);
        // The last two arguments are the defaults for I/O type 1 and for the others: type 1 gets
        // 10 with a minimum of 6, the rest get 20 with a minimum of 15.
        const STM_IntervalRange range = statora::stm_intervalRange(c.ioType, 10, 20);
        EXPECT_EQ(range.iMin, c.min);
        EXPECT_EQ(range.iMax, 60);
        EXPECT_EQ(range.iDefaultInterval, c.def);
    }
    // A stored -1 means no interval is set, so the default of 12 is shown; 30 is kept.
    EXPECT_EQ(statora::stm_shownInterval(-1, 12), 12);
    EXPECT_EQ(statora::stm_shownInterval(30, 12), 30);
    EXPECT_EQ(statora::stm_typedInterval(" 42 "), 42);
    // The whole text has to be a number apart from surrounding spaces; leading digits alone are
    // not enough.
    EXPECT_EQ(statora::stm_typedInterval("4x"), std::nullopt);
    EXPECT_EQ(statora::stm_typedInterval(""), std::nullopt);
}

TEST_F(IntervalDialogTest, OutOfRangeValuesAreClampedWithABeep)
{
    const STM_IntervalRange usb = statora::stm_intervalRange(1, 10, 20);
    const struct {
        const char* typed;
        // Text that cannot be read as a number falls to the minimum. That includes 99999999999,
        // which is too large to hold and so gives 6, not 60 as 61 does.
        const char* shown;
    } cases[] = {{"5", "6"}, {"61", "60"}, {"abc", "6"}, {"", "6"}, {"99999999999", "6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // One dialog object serves all cases, so the count has to start again for each.
        beeps_ = 0;
        const int16_t chosen = run(30, usb, [&] {
            views_.type("value", c.typed);
            // The first OK corrects the field, beeps and leaves the dialog open; a second one is
            // needed to accept the value.
            views_.click("ok");
            EXPECT_EQ(beeps_, 1);
            EXPECT_EQ(value(), c.shown);
            views_.click("ok");  // the clamped value is in range
        });
        EXPECT_EQ(chosen, std::stoi(c.shown));
    }
}

TEST_F(IntervalDialogTest, SteppingStartsFromWhatWasTyped)
{
    const STM_IntervalRange network = statora::stm_intervalRange(4, 10, 20);
    const int16_t chosen = run(30, network, [&] {
        // The dialog opened with 30, so stepping from the old value would give 31. Getting 60
        // shows that the typed 59 was read first. The next step stays at the maximum without a
        // beep.
        views_.type("value", "59");
        views_.step("stepper", 1);
        EXPECT_EQ(value(), "60");
        views_.step("stepper", 1);
        EXPECT_EQ(value(), "60");
        views_.type("value", "20");
        views_.step("stepper", -1);
        EXPECT_EQ(value(), "19");
        views_.click("ok");
    });
    EXPECT_EQ(chosen, 19);
    EXPECT_EQ(beeps_, 0);
}

TEST_F(IntervalDialogTest, DefaultFillsTheFieldAndCancelKeepsTheInterval)
{
    const STM_IntervalRange network = statora::stm_intervalRange(4, 10, 20);
    // The default button changes just the field. Cancel therefore returns the 30 passed in
    // although 20 is shown, and it takes OK to adopt the 20.
    EXPECT_EQ(run(30, network,
                  [&] {
                      views_.click("default");
                      EXPECT_EQ(value(), "20");
                      views_.click("cancel");
                  }),
              30);
    EXPECT_EQ(run(30, network,
                  [&] {
                      views_.click("default");
                      views_.click("ok");
                  }),
              20);
}

}  // namespace
