// The entry controls over the Qt views on the offscreen platform: typing
// with QTest goes through each formatter (corrections shown, refusals
// beeped), the end of an edit normalises, and the popup ticks and chooses.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/shell/popup_button.h"
#include "dialog/shell/text_fields.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace ui = platform::ui;
using dialog::shell::PDEPopupButton;
using dialog::shell::PDEStringTextField;
using dialog::shell::PDETextField;
using ui_qt_testing::beepCount;
using ui_qt_testing::typeText;

// A test declares its controls after this object, so they are destroyed before the window that
// shows them. Within it, spy stands before window because the window is given the spy as its
// listener and must be destroyed first.
struct QtWindow {
    QtWindow() : views(ui_qt_testing::application().views())
    {
        window = views.window("Main", ui::WindowKind::Normal, spy);
    }
    // Runs while the window still exists, since members are destroyed after this body.
    ~QtWindow() { ui_qt_testing::settle(); }
    void show(std::initializer_list<ui::LayoutItem> items)
    {
        window->setContent(ui::column(items));
        window->show();
        ui_qt_testing::settle();
    }

    ui::ViewFactory& views;
    test_support::ListenerSpy spy;
    std::unique_ptr<ui::Window> window;
};

TEST(EntryControlsQt, NumberFieldCorrectsRefusesAndBeeps)
{
    QtWindow w;
    PDETextField copies(w.views, "Copies");
    copies.formatter().setMinimum(1);
    copies.formatter().setMaximum(99);
    int actions = 0;
    copies.setAction([&] { ++actions; });
    w.show({&copies.view()});
    // 1 and 15 are in range; the last key makes 150, which is replaced by the maximum with one
    // beep.
    ASSERT_TRUE(typeText(copies.view(), "150"));
    EXPECT_EQ(copies.stringValue(), "99");
    EXPECT_EQ(beepCount(copies.view()), 1);
    // Only that actions arrive is checked here; the recording-view test checks the exact number.
    EXPECT_GT(actions, 0);
    // The new entry replaces the 99. The minus is refused, and the beep count runs on from the
    // first entry, hence 2.
    ASSERT_TRUE(typeText(copies.view(), "7-"));
    EXPECT_EQ(copies.stringValue(), "7");
    EXPECT_EQ(beepCount(copies.view()), 2);
}

TEST(EntryControlsQt, HalfStepFieldEndsWithTheNumberWrittenAnew)
{
    QtWindow w;
    PDETextField offset(w.views, "Offset");
    offset.formatter().setMinimum(-9);
    offset.formatter().setMaximum(9);
    offset.setDecimalPointSupport(true);
    w.show({&offset.view()});
    // The dot is accepted while typing and goes when the edit ends.
    ASSERT_TRUE(typeText(offset.view(), "3."));
    EXPECT_EQ(offset.stringValue(), "3");
    // The 3 is refused, which leaves "1." to be written anew as "1". That refusal is the one beep
    // of both entries.
    ASSERT_TRUE(typeText(offset.view(), "1.3"));
    EXPECT_EQ(offset.stringValue(), "1");
    EXPECT_EQ(beepCount(offset.view()), 1);
}

TEST(EntryControlsQt, PasswordFieldTakesFourDigits)
{
    QtWindow w;
    PDETextField password(w.views, "Password", true);
    password.formatter().setPasswordMode(2);
    password.formatter().setMaximum(9999);
    password.formatter().setLength(4);
    w.show({&password.view()});
    // The fifth digit is refused and not corrected: 12345 is also above 9999, yet the field keeps
    // 1234, so the length limit wins over the maximum.
    ASSERT_TRUE(typeText(password.view(), "12345"));
    EXPECT_EQ(password.stringValue(), "1234");
    EXPECT_EQ(beepCount(password.view()), 1);
}

TEST(EntryControlsQt, NameFieldCutsToItsBytesSilently)
{
    QtWindow w;
    PDEStringTextField name(w.views, "UserName");
    name.formatter().setFormatterMode(13);
    name.setMaxLength(14);
    w.show({&name.view()});
    // The underscore is dropped, which leaves the 17 letters a to q; the limit of 14 then cuts
    // after n. Both corrections are made without a beep.
    ASSERT_TRUE(typeText(name.view(), "ab_cdefghijklmnopq"));
    EXPECT_EQ(name.stringValue(), "abcdefghijklmn");
    EXPECT_EQ(beepCount(name.view()), 0);
}

TEST(EntryControlsQt, PopupTicksAndChoosesASubmenuChoice)
{
    QtWindow w;
    PDEPopupButton paper(w.views, "Paper", w.spy);
    ui::MenuItem other{.title = "Other", .represented = "Other"};
    other.submenu = {ui::MenuItem::plain("B5"), ui::MenuItem::plain("Letter")};
    paper.view().setItems({ui::MenuItem::plain("A4"), other});
    w.show({&paper.view()});
    // Passing true makes the search also tick and select what it finds, here inside the submenu of
    // Other.
    paper.getPopupMenuItemFromTag("Letter", true);
    EXPECT_EQ(paper.view().selectedRepresented(), "Letter");
    ASSERT_TRUE(ui_qt_testing::choose(paper.view(), "A4"));
    EXPECT_EQ(paper.view().selectedRepresented(), "A4");
    // A choice made by the user moves the selection but not the ticks: those stay on Other and
    // Letter, where the search put them.
    EXPECT_TRUE(paper.view().items()[1].checked);
    EXPECT_TRUE(paper.view().items()[1].submenu[1].checked);
}

}  // namespace
