// The state behind popups, radio groups, sliders and steppers.

#include "platform/ui/control_state.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

// Checks the selection rules of ChoiceState and the arithmetic of RangeState, mostly through
// tables of cases. The choice tests share the menu built here: a separator at 0, the disabled
// Letter at 1, A4 at 2, a submenu holding A5 and B5 at 3, and Legal at 4. Expected indexes refer
// to those places, so moving an item changes them. Each table case makes a fresh state and does
// not depend on the one before.
std::vector<MenuItem> paperItems()
{
    MenuItem letter = MenuItem::plain("Letter");
    letter.enabled = false;
    MenuItem more{.title = "More",
                  .submenu = {MenuItem::plain("A5"), MenuItem{.title = "B5", .represented = "jis-b5"}}};
    return {MenuItem::separatorItem(), letter, MenuItem{.title = "A4", .represented = "iso-a4"}, more,
            MenuItem::plain("Legal")};
}

TEST(ChoiceState, TheFirstEnabledPlainItemIsChosenWhenItemsAreSet)
{
    ChoiceState c;
    c.setItems(paperItems());
    // Index 0 is a separator and index 1 is disabled, so the first item that qualifies is at 2.
    EXPECT_EQ(c.selectedIndex(), 2);
    EXPECT_EQ(c.selectedRepresented(), "iso-a4");
    // The new list has nothing to choose, so the earlier choice of A4 must not survive it.
    c.setItems({MenuItem::separatorItem()});
    EXPECT_EQ(c.selectedIndex(), -1);
    EXPECT_FALSE(c.hasSelection());
    EXPECT_EQ(c.selectedRepresented(), "");
}

TEST(ChoiceState, SelectingTakesPlainItemsAndRefusesTheRest)
{
    const struct {
        const char* what;
        int index;
        bool ok;
        int selected;
        const char* represented;
    } cases[] = {
        {"disabled item", 1, true, 1, "Letter"}, {"separator", 0, false, 2, "iso-a4"},
        {"submenu", 3, false, 2, "iso-a4"},      {"past the end", 5, false, 2, "iso-a4"},
        {"negative", -1, false, 2, "iso-a4"},    {"last", 4, true, 4, "Legal"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        ChoiceState c;
        c.setItems(paperItems());
        EXPECT_EQ(c.selectIndex(t.index), t.ok);
        EXPECT_EQ(c.selectedIndex(), t.selected);
        EXPECT_EQ(c.selectedRepresented(), t.represented);
    }
}

TEST(ChoiceState, SelectingByValueReachesIntoSubmenus)
{
    ChoiceState c;
    c.setItems(paperItems());
    EXPECT_TRUE(c.selectRepresented("jis-b5"));
    // The index counts top-level items only, so a choice inside a submenu reads as -1. Code that
    // asks whether something is chosen has to use hasSelection.
    EXPECT_EQ(c.selectedIndex(), -1);
    EXPECT_TRUE(c.hasSelection());
    EXPECT_EQ(c.selectedRepresented(), "jis-b5");
    EXPECT_TRUE(c.selectRepresented("Legal"));
    EXPECT_EQ(c.selectedIndex(), 4);
    EXPECT_FALSE(c.selectRepresented("tabloid"));
    EXPECT_EQ(c.selectedRepresented(), "Legal");
    EXPECT_EQ(findRepresented(c.items(), "A5")->title, "A5");
    // An item that opens a submenu is not a value itself, though its children are found.
    EXPECT_EQ(findRepresented(c.items(), "More"), nullptr);
}

TEST(RangeState, ValuesStayInRangeAndStepsStopOrWrapAtTheEnds)
{
    // Worked cases: 995 + 10 passes 999 and stops there; 7 + 1 wraps to 0 in the range 0 to 7; the
    // range 10, -10 is put in order, so 0 - 3 * 5 = -15 stops at -10; an increment of 0 counts as
    // 1, so 3 + 2 gives 5.
    const struct {
        const char* what;
        int min, max, increment;
        bool wraps;
        int start, steps, expected;
    } cases[] = {
        {"plain step", 1, 999, 1, false, 5, 1, 6},
        {"stops at the top", 1, 999, 10, false, 995, 1, 999},
        {"stops at the bottom", 1, 999, 1, false, 1, -1, 1},
        {"wraps to the bottom", 0, 7, 1, true, 7, 1, 0},
        {"wraps to the top", 0, 7, 1, true, 0, -1, 7},
        {"set above the range", 0, 10, 1, false, 50, 0, 10},
        {"range given backwards", 10, -10, 5, false, 0, -3, -10},
        {"increment below one counts as one", 0, 10, 0, false, 3, 2, 5},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        RangeState r;
        r.setRange(t.min, t.max);
        r.setIncrement(t.increment);
        r.setWraps(t.wraps);
        // Set after the range, so that the start value meets the limits of this case and not the
        // default ones.
        r.setValue(t.start);
        r.step(t.steps);
        EXPECT_EQ(r.value(), t.expected);
        EXPECT_LE(r.min(), r.max());
    }
}

}  // namespace
}  // namespace platform::ui
