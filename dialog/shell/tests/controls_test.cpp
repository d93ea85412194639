// The entry controls and the alert panel on the recording views: what the
// user types reaches the field through its formatter (beeps, refusals and
// corrections logged), the end of an edit normalises the text, the popup
// finds and ticks choices through submenus, and alerts answer by button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/shell/pde_alert.h"
#include "dialog/shell/popup_button.h"
#include "dialog/shell/text_fields.h"
#include "platform/bundle/bundle.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::shell::PDEAlert;
using dialog::shell::PDEPopupButton;
using dialog::shell::PDEStampMarkTextField;
using dialog::shell::PDEStringTextField;
using dialog::shell::PDETextField;
using Lines = std::vector<std::string>;

// The log lines of the user's actions and the fields' answers; each action
// of the field presenter counted in actions.
struct Stage {
    // Declared before the fields in each test that uses it, so the factory outlives the controls
    // made from it.
    test_support::RecordingViews views;
    int actions = 0;
    // Hands over the lines logged since the last call, so a test calls it once after setup to drop
    // the lines that setup caused.
    Lines take() { return views.takeLines(); }
};

TEST(EntryControls, NumberFieldCorrectsToItsRangeWithABeep)
{
    Stage s;
    PDETextField copies(s.views, "Copies");
    copies.formatter().setMinimum(1);
    copies.formatter().setMaximum(99);
    copies.setAction([&] { ++s.actions; });
    s.take();
    // type enters the text key by key and then commits: 1, 15, then 150, which is corrected to 99.
    // The end of the edit writes 99 again, which is the last log line.
    s.views.type("Copies", "150");
    EXPECT_EQ(copies.stringValue(), "99");
    EXPECT_EQ(s.take(), (Lines{"> type Copies 150", "field Copies: beep", "field Copies: replaced 150 by 99",
                               "> commit Copies", "field Copies: text 99"}));
    // Three keystrokes and the end of the edit.
    EXPECT_EQ(s.actions, 4);
    // An empty text is corrected to the minimum, 1, and not left for the end of the edit to turn
    // into 0.
    s.views.type("Copies", "");
    EXPECT_EQ(copies.stringValue(), "1");
    // edit does not commit, so the log ends with the refusal and has no closing text line.
    s.views.edit("Copies", "1-");
    EXPECT_EQ(copies.stringValue(), "1");
    EXPECT_EQ(s.take(),
              (Lines{"> type Copies \"\"", "field Copies: beep", "field Copies: replaced \"\" by 1", "> commit Copies",
                     "field Copies: text 1", "> type Copies 1-", "field Copies: beep", "field Copies: refused 1-"}));
}

TEST(EntryControls, NumberFieldEndsAnEditWithTheNumberWrittenAnew)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // "3." loses its dot, a lone minus counts as zero, and "-0" loses its sign in numberText. The
    // halves 1.5 and -4.5 pass unchanged. The minimum of -9 leaves room for the negative entries.
    for (const Case& c : {Case{"3.", "3"}, Case{"1.5", "1.5"}, Case{"-", "0"}, Case{"-0", "0"}, Case{"-4.5", "-4.5"}}) {
        SCOPED_TRACE(c.typed);
        // A new stage and field for each case, so that no text or saved state carries over.
        Stage s;
        PDETextField offset(s.views, "Offset");
        offset.formatter().setMinimum(-9);
        offset.formatter().setMaximum(9);
        offset.setDecimalPointSupport(true);
        s.views.type("Offset", c.typed);
        EXPECT_EQ(offset.stringValue(), c.shown);
    }
}

TEST(EntryControls, PasswordFieldKeepsItsDigitsOutOfTheLog)
{
    Stage s;
    PDETextField password(s.views, "Password", true);
    password.formatter().setPasswordMode(2);
    password.formatter().setMaximum(9999);
    password.formatter().setLength(4);
    s.take();
    // The secure view logs stars both for the typed text and for the refused one, so the digits
    // can be checked only through stringValue. Without a commit, no text line follows.
    s.views.edit("Password", "12345");
    EXPECT_EQ(password.stringValue(), "1234");
    EXPECT_EQ(s.take(), (Lines{"> type Password ****", "secure Password: beep", "secure Password: refused ****"}));
}

TEST(EntryControls, NameFieldCutsToItsBytesAndRestoresAnEmptiedText)
{
    Stage s;
    PDEStringTextField name(s.views, "UserName");
    name.formatter().setFormatterMode(13);
    name.setMaxLength(14);
    // Turns on the restoring of an emptied text; without it the field would simply stay empty.
    name.setNotInputText(true);
    name.setStringValue("Owner");
    name.setChangeStr("Owner");
    s.take();
    // This first change saves "Owner" as the text to fall back on. The underscore is dropped, and
    // since nothing is committed the edit stays open.
    s.views.edit("UserName", "ab_");
    EXPECT_EQ(name.stringValue(), "ab");
    // Still the same edit, so no new text is saved. The 15 letters are cut to 14, and the commit
    // clears the saved "Owner" and remembers the cut text, which the next edit will save in its
    // turn.
    s.views.type("UserName", "abcdefghijklmno");
    EXPECT_EQ(name.stringValue(), "abcdefghijklmn");
    s.take();
    // Emptied, the field takes back the text it had when the edit began.
    s.views.type("UserName", "");
    EXPECT_EQ(name.stringValue(), "abcdefghijklmn");
    // No beep and no replacement: the empty text is accepted while typing, and the old one returns
    // only at the commit.
    EXPECT_EQ(s.take(), (Lines{"> type UserName \"\"", "> commit UserName", "field UserName: text abcdefghijklmn"}));
}

TEST(EntryControls, NameFieldWithoutALimitEndsEveryEditEmpty)
{
    Stage s;
    PDEStringTextField name(s.views, "Title");
    // setMaxLength was not called, and the typed text does not survive the commit. A field that is
    // to keep its text needs a limit first.
    s.views.type("Title", "abc");
    EXPECT_EQ(name.stringValue(), "");
}

TEST(EntryControls, StampMarkFieldTakesAnyText)
{
    Stage s;
    PDEStampMarkTextField mark(s.views, "MarkText");
    mark.setAction([&] { ++s.actions; });
    s.views.type("MarkText", "Top secret_!");
    EXPECT_EQ(mark.stringValue(), "Top secret_!");
    // Twelve characters, the space included, give one action each, and the commit gives the
    // thirteenth.
    EXPECT_EQ(s.actions, 13);
}

std::vector<platform::ui::MenuItem> paperItems()
{
    using platform::ui::MenuItem;
    // Other stands at index 2 and Letter at index 1 of its submenu; the popup test expects these
    // positions.
    MenuItem other{.title = "Other", .represented = "Other"};
    other.submenu = {MenuItem::plain("B5"), MenuItem::plain("Letter")};
    return {MenuItem::plain("A4"), MenuItem::plain("A3"), other};
}

TEST(EntryControls, PopupFindsChoicesThroughOneSubmenuLevel)
{
    Stage s;
    test_support::ListenerSpy spy;
    PDEPopupButton paper(s.views, "Paper", spy);
    paper.view().setItems(paperItems());
    // Starts from A3, not the first item, so that a search that moved the selection would show.
    paper.view().selectIndex(1);
    s.take();
    // Without reset the search changes nothing.
    paper.getPopupMenuItemFromTag("Letter", false);
    // The search leaves its result in the button: what kind of match it was and the indexes in the
    // menu and the submenu.
    EXPECT_EQ(paper.isSlectItem(), PDEPopupButton::kFoundInSubmenu);
    EXPECT_EQ(paper.mainMenuItem(), 2U);
    EXPECT_EQ(paper.subMenuItem(), 1U);
    EXPECT_EQ(s.take(), Lines{});
    // With reset the submenu item and its parent are ticked and chosen.
    paper.getPopupMenuItemFromTag("Letter", true);
    EXPECT_EQ(paper.view().selectedRepresented(), "Letter");
    // The ticks reach the view by setting the whole item list again, and the selection follows
    // that. The log line shows no ticks, so they are read from the items below.
    EXPECT_EQ(s.take(), (Lines{"popup Paper: items [A4*, A3, Other > [B5, Letter]]", "popup Paper: select Letter"}));
    // Reads the items anew at each call and puts ticked titles in brackets, with a submenu's
    // titles after their parent's.
    const auto ticked = [&paper] {
        std::string text;
        for (const platform::ui::MenuItem& item : paper.view().items()) {
            text += item.checked ? "[" + item.title + "]" : item.title;
            for (const platform::ui::MenuItem& sub : item.submenu) {
                text += sub.checked ? " [" + sub.title + "]" : " " + sub.title;
            }
            text += ";";
        }
        return text;
    };
    EXPECT_EQ(ticked(), "A4;A3;[Other] B5 [Letter];");
    // A top-level match must also clear the old ticks on Other and on Letter within it.
    paper.getPopupMenuItemFromTag("A3", true);
    EXPECT_EQ(paper.isSlectItem(), PDEPopupButton::kFoundTopLevel);
    EXPECT_EQ(paper.view().selectedIndex(), 1);
    EXPECT_EQ(ticked(), "A4;[A3];Other B5 Letter;");
    // A choice the menu lacks clears the ticks and keeps the choice.
    paper.getPopupMenuItemFromTag("Tabloid", true);
    EXPECT_EQ(paper.isSlectItem(), PDEPopupButton::kFoundNothing);
    // The index from the A3 search must not linger, or a caller could take it for a match.
    EXPECT_FALSE(paper.mainMenuItem().has_value());
    EXPECT_EQ(paper.view().selectedIndex(), 1);
    EXPECT_EQ(ticked(), "A4;A3;Other B5 Letter;");
}

// The plug-in's strings, from the staged bundle.
class Alerts : public ::testing::Test {
protected:
    // Opens the bundle and loads the table at each call, in the language that LANGUAGE names at
    // that moment. A test that wants another language must set it before calling this.
    platform::locale::LocalizedStrings strings() const
    {
        const auto bundle = platform::bundle::Bundle::open(
            root_.path("/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin").string());
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value. The
        // empty table below lets the test go on to fail without reading an empty optional.
        EXPECT_TRUE(bundle.has_value());
        return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
    }

    test_support::TempRoot root_;
    // Gives the tests a fixed language, whatever the machine is set to; a test may override it
    // with a ScopedEnv of its own.
    test_support::ScopedEnv language_{"LANGUAGE", "en_US"};
    test_support::RecordingViews views_;
};

TEST_F(Alerts, AnswerByButtonInEveryMode)
{
    struct Case {
        const char* what;
        int32_t mode;
        std::string title;
        std::string message;
        int button;  // scripted; -1 for none (nothing shown)
        Lines log;
        int64_t result;
    };
    // OK answers 1 and Cancel -1. One text is enough to show the alert, even if the title or the
    // message is empty; only with both empty does alertPanel answer 0 and log nothing.
    const std::vector<Case> cases = {
        {"mode 1, OK",
         1,
         "Paper",
         "Choose A4.",
         0,
         {"alert Alert: run warning \"Paper\" \"Choose A4.\" [OK*]", "alert Alert: answer OK"},
         1},
        {"mode 2, OK",
         2,
         "Paper",
         "Print?",
         0,
         {"alert Alert: run warning \"Paper\" \"Print?\" [OK*, Cancel (cancel)]", "alert Alert: answer OK"},
         1},
        {"mode 2, Cancel",
         2,
         "Paper",
         "Print?",
         1,
         {"alert Alert: run warning \"Paper\" \"Print?\" [OK*, Cancel (cancel)]", "alert Alert: answer Cancel"},
         -1},
        {"an untranslated title is an empty line",
         1,
         "",
         "Choose A4.",
         0,
         {"alert Alert: run warning \"\" \"Choose A4.\" [OK*]", "alert Alert: answer OK"},
         1},
        {"mode 0 still has the default OK",
         0,
         "Note",
         "",
         0,
         {"alert Alert: run warning \"Note\" \"\" [OK*]", "alert Alert: answer OK"},
         1},
        {"no texts: nothing shown, 0", 2, "", "", -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PDEAlert alert(views_, strings());
        // An answer is scripted only where an alert will be shown, so none is left over from the
        // case without texts.
        if (c.button >= 0) {
            views_.answerAlert("Alert", c.button);
        }
        EXPECT_EQ(alert.alertPanel(8043, c.mode, c.title, c.message), c.result);
        EXPECT_EQ(views_.takeLines(), c.log);
        // Holds after each case, whether an alert ran or not.
        EXPECT_FALSE(alert.isRunAlert());
    }
}

TEST_F(Alerts, EveryAlertOfTheDialogHasATitleInBothLanguages)
{
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        // Must be set before strings() is called, and is undone at the end of each pass.
        test_support::ScopedEnv chosen{"LANGUAGE", language};
        const platform::locale::LocalizedStrings table = strings();
        for (int alert :
             {7968, 7969, 7973, 7990, 7991, 7993, 8039, 8040, 8043, 8044, 8048, 8049, 8050, 8051, 8055, 8064,
              8067, 8068, 8069, 8072, 8073, 8075, 8076, 8081, 8087, 8094, 8095, 8096, 8097, 8098, 8100, 8101,
              8102, 8104, 8105, 8106, 8107, 8108, 8109, 8110, 8111, 8112, 8113, 8114, 8115, 8116, 8118, 8119,
              8120, 8121, 8123, 8124, 8125, 8127, 8129, 8130, 8131, 8132, 8133, 8134, 8135, 8136, 8137, 8138}) {
            // EXPECT with the number printed lets one run list each missing title instead of
            // stopping at the first.
            EXPECT_TRUE(table.find("Alert Title " + std::to_string(alert)).has_value()) << alert;
        }
        EXPECT_TRUE(table.find("OK Button").has_value());
        EXPECT_TRUE(table.find("panelName").has_value());
    }
}

TEST_F(Alerts, TheAlternateButtonAnswersZero)
{
    PDEAlert alert(views_, strings());
    // The second button again, but here the answer is 0, while Cancel in mode 2 gives -1 from the
    // same index. The result depends on the button's role, not on its place.
    views_.answerAlert("Alert", 1);
    EXPECT_EQ(alert.runAlertPanel("Title", "Text", "Yes", "No", ""), 0);
}

// A factory that cannot make alerts.
class NoAlerts : public test_support::RecordingViews {
public:
    // The rest of the factory works as usual, so the null alert is the only thing that differs.
    std::unique_ptr<platform::ui::Alert> alert(std::string) override { return nullptr; }
};

TEST_F(Alerts, AnAlertThatCannotBeMadeAnswersMinusTwo)
{
    NoAlerts views;
    PDEAlert alert(views, strings());
    // Both texts are filled in, because with both empty alertPanel answers 0 before this case
    // could be reached.
    EXPECT_EQ(alert.alertPanel(8043, 1, "Title", "Text"), dialog::shell::kAlertNotMade);
}

TEST_F(Alerts, JapaneseButtons)
{
    // Overrides the fixture's en_US and has to come before strings(), which would otherwise load
    // the English labels.
    test_support::ScopedEnv japanese{"LANGUAGE", "ja_JP"};
    PDEAlert alert(views_, strings());
    views_.answerAlert("Alert", 1);
    // The label is translated but the answer stays -1, so callers need not know the language.
    EXPECT_EQ(alert.alertPanel(8043, 2, "T", "M"), -1);
    EXPECT_EQ(views_.takeLines(), (Lines{"alert Alert: run warning \"T\" \"M\" [OK*, キャンセル (cancel)]",
                                         "alert Alert: answer キャンセル"}));
}

}  // namespace
