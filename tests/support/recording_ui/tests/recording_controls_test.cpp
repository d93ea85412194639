// The presenter contract of each view kind that stands in a layout, shown
// on the recording views: what each call logs, and what each user action
// reports to the listener. One table of cases a kind; each case starts from
// a fresh window holding the view.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/image.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"

namespace test_support {
namespace {

using Lines = std::vector<std::string>;

// A shown window "Main" holding one view; the log starts empty.
template <class V>
struct Stage {
    // Builds the stage in the order a program would: window, view, content, show. The make
    // function also gets the factory and the spy, so it can prepare the view with items or a range
    // before it is placed.
    template <class Make>
    explicit Stage(Make make)
    {
        window = views.window("Main", ui::WindowKind::Normal, spy, nullptr);
        view = make(views, spy);
        window->setContent(ui::column({view}));
        window->show();
        // Drops the lines of the set-up, so a case lists only what its own action logs. The spy is
        // not emptied, so anything reported during set-up would turn up in the heard list of the
        // case.
        views.clear();
    }
    // The order of these members matters. They are destroyed in reverse, so the view and the
    // window go first, while the spy they report to and the factory that made them still exist.
    RecordingViews views;
    ListenerSpy spy;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<V> view;
};

template <class V>
struct Case {
    // Names the case in failure messages through SCOPED_TRACE.
    const char* what;
    std::function<void(Stage<V>&)> act;
    // Both lists are compared whole and in order. An empty list therefore claims that nothing was
    // logged or reported, which is how the cases show that a presenter's own call does not echo
    // back to it.
    Lines logged;
    Lines heard;
};

// V has to be written out by the caller, as in runCases<ui::Button>, because it cannot be deduced
// from a braced table.
template <class V, class Make>
void runCases(Make make, const std::vector<Case<V>>& cases)
{
    for (const Case<V>& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stage for every case, so no state carries over and the cases can be reordered or
        // removed freely.
        Stage<V> s(make);
        c.act(s);
        EXPECT_EQ(s.views.takeLines(), c.logged);
        EXPECT_EQ(s.spy.take(), c.heard);
    }
}

// One opaque red pixel. The expected lines contain the hash of its bytes, #f8ab25b7, so changing
// the colour or the size here changes the expected text in several tests.
std::shared_ptr<const platform::gfx::Image> redPixel()
{
    const uint8_t red[] = {255, 0, 0, 255};
    return platform::gfx::Image::fromPixels(red, 1, 1, 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
}

// Shows the pattern the other kinds follow: a presenter's call logs "kind name: change" and
// reports nothing, while a user action logs a line starting with "> " and reports to the listener.
TEST(RecordingViews, Button)
{
    auto make = [](RecordingViews& v, ListenerSpy& spy) { return v.button("OK", spy); };
    runCases<ui::Button>(
        make, {
                  {"title", [](auto& s) { s.view->setTitle("Print"); }, {"button OK: title Print"}, {}},
                  {"picture", [](auto& s) { s.view->setImage(redPixel()); }, {"button OK: image <1x1 #f8ab25b7>"}, {}},
                  {"no picture", [](auto& s) { s.view->setImage(nullptr); }, {"button OK: image <none>"}, {}},
                  {"click", [](auto& s) { s.views.click("OK"); }, {"> click OK"}, {"pressed OK"}},
                  {"click with Alt, the hidden chord",
                   [](auto& s) { s.views.click("Main/OK", ui::Modifier::Alt); },
                   {"> click OK with Alt"},
                   {"pressed OK Alt"}},
              });
}

// Setting the box from the presenter is silent towards the listener; only a click is reported,
// together with the new state.
TEST(RecordingViews, CheckBox)
{
    auto make = [](RecordingViews& v, ListenerSpy& spy) { return v.checkBox("Duplex", spy); };
    runCases<ui::CheckBox>(
        make,
        {
            {"title", [](auto& s) { s.view->setTitle("Two-sided"); }, {"checkbox Duplex: title Two-sided"}, {}},
            {"set on reports nothing", [](auto& s) { s.view->setChecked(true); }, {"checkbox Duplex: checked on"}, {}},
            {"click turns it on", [](auto& s) { s.views.click("Duplex"); }, {"> click Duplex"}, {"toggled Duplex on"}},
            {"click turns it off again",
             [](auto& s) {
                 // Starts from a checked box, so the click has something to turn off. The spy
                 // hears the click alone and not this call.
                 s.view->setChecked(true);
                 s.views.click("Duplex");
             },
             {"checkbox Duplex: checked on", "> click Duplex"},
             {"toggled Duplex off"}},
        });
}

// The popup is prepared with a disabled item, an item whose value differs from its title, a
// separator and a submenu, so the cases can tell positions, titles and values apart.
TEST(RecordingViews, Popup)
{
    auto make = [](RecordingViews& v, ListenerSpy& spy) {
        auto p = v.popup("Paper", spy);
        ui::MenuItem letter = ui::MenuItem::plain("Letter");
        // Letter stands first but is disabled, and the cases below find A4 at index 1 chosen at
        // the start. The presenter may still select Letter itself, as the case by index shows.
        letter.enabled = false;
        p->setItems({letter,
                     {.title = "A4", .represented = "iso-a4", .icon = redPixel()},
                     ui::MenuItem::separatorItem(),
                     {.title = "More", .submenu = {ui::MenuItem::plain("A5"), ui::MenuItem::plain("B5")}}});
        return p;
    };
    runCases<ui::Popup>(
        make, {
                  {"items mark the chosen one",
                   [](auto& s) {
                       // The new list does not contain the value chosen before, and the mark lands
                       // on its first item, a.
                       s.view->setItems({ui::MenuItem::plain("a"), ui::MenuItem::plain("b")});
                   },
                   {"popup Paper: items [a*, b]"},
                   {}},
                  {"items of every kind",
                   [](auto& s) {
                       // Takes a copy of the items and sets them again unchanged, so the log
                       // writes out the prepared list in full. The choice stays on A4.
                       auto items = s.view->items();
                       s.view->setItems(items);
                   },
                   {"popup Paper: items [Letter (disabled), A4=iso-a4* <1x1 #f8ab25b7>, ---, More > [A5, B5]]"},
                   {}},
                  {"select by index",
                   [](auto& s) { EXPECT_TRUE(s.view->selectIndex(0)); },
                   {"popup Paper: select Letter"},
                   {}},
                  {"a separator cannot be selected",
                   [](auto& s) { EXPECT_FALSE(s.view->selectIndex(2)); },
                   {"popup Paper: select 2 refused"},
                   {}},
                  {"select by value into a submenu",
                   [](auto& s) {
                       // B5 stands in the submenu and has no position at the top level. The index
                       // is therefore -1, and the represented value is the only way to tell what
                       // is chosen.
                       EXPECT_TRUE(s.view->selectRepresented("B5"));
                       EXPECT_EQ(s.view->selectedIndex(), -1);
                       EXPECT_EQ(s.view->selectedRepresented(), "B5");
                   },
                   {"popup Paper: select B5"},
                   {}},
                  {"an unknown value changes nothing",
                   [](auto& s) {
                       // The refusal leaves the earlier choice alone, so A4's value is still the
                       // selected one.
                       EXPECT_FALSE(s.view->selectRepresented("A3"));
                       EXPECT_EQ(s.view->selectedRepresented(), "iso-a4");
                   },
                   {"popup Paper: select =A3 refused"},
                   {}},
                  {"the user chooses",
                   [](auto& s) { s.views.choose("Paper", "A5"); },
                   {"> choose Paper A5"},
                   {"chose Paper =A5 at -1"}},
                  {"choosing the chosen item reports again",
                   [](auto& s) { s.views.choose("Paper", "A4"); },
                   {"> choose Paper A4"},
                   {"chose Paper =iso-a4 at 1"}},
              });
}

// Covers selection by position from the presenter and by title from the user, with the refusal of
// an index past the end.
TEST(RecordingViews, RadioGroup)
{
    auto make = [](RecordingViews& v, ListenerSpy& spy) {
        auto r = v.radioGroup("Mode", spy);
        // The values run against the positions: Colour has index 0 and value "1", Mono has index 1
        // and value "0". Mixing up the two would show at once in "chose Mode =0 at 1".
        r->setItems({{.title = "Colour", .represented = "1"}, {.title = "Mono", .represented = "0"}});
        return r;
    };
    runCases<ui::RadioGroup>(
        make,
        {
            {"columns", [](auto& s) { s.view->setColumns(2); }, {"radio Mode: columns 2"}, {}},
            {"select", [](auto& s) { EXPECT_TRUE(s.view->select(1)); }, {"radio Mode: select Mono"}, {}},
            {"out of range", [](auto& s) { EXPECT_FALSE(s.view->select(2)); }, {"radio Mode: select 2 refused"}, {}},
            {"the user chooses",
             [](auto& s) { s.views.choose("Mode", "Mono"); },
             {"> choose Mode Mono"},
             {"chose Mode =0 at 1"}},
            {"a disabled button shows in the items",
             [](auto& s) {
                 s.view->setItemEnabled(1, false);
                 // Setting the group's own items again brings the changed enabled state into the
                 // log, which proves that items() returns it. The choice is still on Colour.
                 s.view->setItems(s.view->items());
             },
             {"radio Mode: item 1 enabled off", "radio Mode: items [Colour=1*, Mono=0 (disabled)]"},
             {}},
        });
}

TEST(RecordingViews, SliderAndStepper)
{
    auto slider = [](RecordingViews& v, ListenerSpy& spy) {
        auto s = v.slider("Brightness", spy);
        // The limits matter below: sliding to 40 is logged as asked but reported as 10, the upper
        // end.
        s->setRange(-10, 10);
        return s;
    };
    runCases<ui::Slider>(slider,
                         {
                             {"value", [](auto& s) { s.view->setValue(3); }, {"slider Brightness: value 3"}, {}},
                             {"the user slides, kept in range",
                              [](auto& s) { s.views.slide("Brightness", 40); },
                              {"> slide Brightness 40"},
                              {"moved Brightness 10"}},
                             {"only tick marks",
                              [](auto& s) {
                                  // Five ticks over -10 to 10 stand at -10, -5, 0, 5 and 10.
                                  // Sliding to 3 lands on 5, which is 2 away, and not on 0, which
                                  // is 3 away.
                                  s.view->setTicks(5, true);
                                  s.views.slide("Brightness", 3);
                              },
                              {"slider Brightness: ticks 5 only", "> slide Brightness 3"},
                              {"moved Brightness 5"}},
                         });
    auto stepper = [](RecordingViews& v, ListenerSpy& spy) {
        auto s = v.stepper("Copies", spy);
        // The stepper starts at 1, so three presses upwards give 2, 3 and 3 again. The last press
        // is reported although the value can no longer change.
        s->setRange(1, 3);
        return s;
    };
    runCases<ui::Stepper>(
        stepper, {
                     {"each press reports",
                      [](auto& s) { s.views.step("Copies", 3); },
                      {"> step Copies 3"},
                      {"stepped Copies 2", "stepped Copies 3", "stepped Copies 3"}},
                     {"wrapping",
                      [](auto& s) {
                          // With wrapping on, one press down from the lowest value, 1, goes to the
                          // highest, 3.
                          s.view->setWraps(true);
                          s.views.step("Copies", -1);
                      },
                      {"stepper Copies: wraps on", "> step Copies -1"},
                      {"stepped Copies 3"}},
                     {"increment", [](auto& s) { s.view->setIncrement(2); }, {"stepper Copies: increment 2"}, {}},
                 });
}

// The plain and the secure field take the same edits. Typing goes in character by character, so
// "12" is reported as a change to 1 and then to 12 before the commit.
TEST(RecordingViews, TextAndSecureFields)
{
    auto field = [](RecordingViews& v, ListenerSpy& spy) {
        auto f = v.textField("Copies", spy);
        // Accepts digits only. An empty text also passes, because there is no other character to
        // find, and the case that clears the field relies on that.
        f->setInputChecker(
            [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; });
        return f;
    };
    runCases<ui::TextField>(field, {
                                       {"text and placeholder",
                                        [](auto& s) {
                                            s.view->setText("1");
                                            s.view->setPlaceholder("");
                                        },
                                        {"field Copies: text 1", "field Copies: placeholder \"\""},
                                        {}},
                                       {"typing goes through the checker and commits",
                                        [](auto& s) { s.views.type("Copies", "12"); },
                                        {"> type Copies 12", "> commit Copies"},
                                        {"changed Copies 1", "changed Copies 12", "committed Copies 12"}},
                                       {"an edit without Return only changes",
                                        [](auto& s) { s.views.edit("Copies", ""); },
                                        {"> type Copies \"\""},
                                        {"changed Copies "}},
                                       {"a line end in the text stays on one line",
                                        [](auto& s) { s.view->setText("a\nb"); },
                                        {"field Copies: text a\\nb"},
                                        {}},
                                   });
    // The checker refuses what a script types wrongly.
    {
        // These checks stand outside the table because the refused character must fail the test,
        // and that failure has to be caught.
        Stage<ui::TextField> s(field);
        // Passes only if the typing causes exactly one non-fatal failure containing "refused". The
        // 1 is taken and the x is not, which leaves "1" in the field.
        EXPECT_NONFATAL_FAILURE(s.views.type("Copies", "1x"), "refused");
        EXPECT_EQ(s.view->text(), "1");
    }
    // An editor's refusals and replacements are logged, not failures.
    {
        Stage<ui::TextField> s(field);
        // Typing "1x2" runs through all three verdicts: "1" is accepted, "1x" is refused and
        // leaves "1", and the 2 then makes "12", which is replaced by "9".
        s.view->setInputEditor([](std::string_view t) {
            return t == "12"                               ? ui::InputVerdict::replace("9", true)
                   : t.find('x') != std::string_view::npos ? ui::InputVerdict::refuse(false)
                                                           : ui::InputVerdict::accept();
        });
        // Discards the lines so far, so the comparison below starts with the typing.
        s.views.takeLines();
        s.views.type("Copies", "1x2");
        EXPECT_EQ(s.view->text(), "9");
        EXPECT_EQ(s.views.takeLines(),
                  (std::vector<std::string>{"> type Copies 1x2", "field Copies: refused 1x", "field Copies: beep",
                                            "field Copies: replaced 12 by 9", "> commit Copies"}));
    }
    // The mask has four stars whatever the length; a six-letter text and a four-digit one look the
    // same in the log. An empty text is written openly.
    auto secure = [](RecordingViews& v, ListenerSpy& spy) { return v.secureField("Password", spy); };
    runCases<ui::SecureField>(
        secure,
        {
            {"set text never shows", [](auto& s) { s.view->setText("s3cret"); }, {"secure Password: text ****"}, {}},
            {"an empty text may show", [](auto& s) { s.view->setText(""); }, {"secure Password: text \"\""}, {}},
            {"typed text never shows; the presenter reads it",
             [](auto& s) {
                 // Four characters give four change reports, and none of them carries the text.
                 // The presenter has to read it from the view, as the next line does.
                 s.views.type("Password", "1234");
                 EXPECT_EQ(s.view->text(), "1234");
             },
             {"> type Password ****", "> commit Password"},
             {"changed Password", "changed Password", "changed Password", "changed Password", "committed Password"}},
        });
}

// These kinds take no user action here, so their make functions ignore the spy and the cases
// expect nothing to be heard.
TEST(RecordingViews, LabelBoxImageAndProgress)
{
    auto label = [](RecordingViews& v, ListenerSpy&) { return v.label("Status"); };
    runCases<ui::Label>(label,
                        {
                            {"text", [](auto& s) { s.view->setText("Ready"); }, {"label Status: text Ready"}, {}},
                            {"wraps", [](auto& s) { s.view->setWraps(true); }, {"label Status: wraps on"}, {}},
                            {"hidden and disabled",
                             [](auto& s) {
                                 // Each state is logged by its own call and independently of the
                                 // other: a hidden view can still be disabled.
                                 s.view->setHidden(true);
                                 s.view->setEnabled(false);
                             },
                             {"label Status: hidden on", "label Status: enabled off"},
                             {}},
                        });
    auto image = [](RecordingViews& v, ListenerSpy&) { return v.imageView("Printer"); };
    runCases<ui::ImageView>(image, {
                                       {"picture and scaling",
                                        [](auto& s) {
                                            s.view->setImage(redPixel());
                                            s.view->setScaling(ui::ImageScaling::AxesIndependently);
                                            s.view->setMinimumSize(150, 150);
                                        },
                                        {"image Printer: image <1x1 #f8ab25b7>",
                                         "image Printer: scaling axes independently", "image Printer: minimum 150x150"},
                                        {}},
                                   });
    auto progress = [](RecordingViews& v, ListenerSpy&) { return v.progressIndicator("Spin"); };
    runCases<ui::ProgressIndicator>(
        progress, {
                      {"busy indicator",
                       [](auto& s) {
                           // An empty optional stands for progress of unknown extent and is logged
                           // as "busy", while the bar case logs the number.
                           s.view->setFraction(std::nullopt);
                           s.view->setDisplayedWhenStopped(false);
                           s.view->start();
                           s.view->stop();
                       },
                       {"progress Spin: fraction busy", "progress Spin: displayed when stopped off",
                        "progress Spin: start", "progress Spin: stop"},
                       {}},
                      {"bar", [](auto& s) { s.view->setFraction(0.25); }, {"progress Spin: fraction 0.25"}, {}},
                      {"a bar filled with a picture, then the toolkit's fill",
                       [](auto& s) {
                           s.view->setBarImage(redPixel());
                           s.view->setBarImage(nullptr);
                       },
                       {"progress Spin: bar image <1x1 #f8ab25b7>", "progress Spin: bar image <none>"},
                       {}},
                  });
    auto box = [](RecordingViews& v, ListenerSpy&) { return v.box("Options", ui::BoxStyle::Titled); };
    runCases<ui::Box>(box, {
                               {"title", [](auto& s) { s.view->setTitle("Paper"); }, {"box Options: title Paper"}, {}},
                           });
}

// What a layout logs, and that views inside a box, a tab or a window are
// only reachable while everything around them lets the user reach them.
TEST(RecordingViews, LayoutsAndReach)
{
    RecordingViews views;
    ListenerSpy spy;
    auto window = views.window("Main", ui::WindowKind::Normal, spy, nullptr);
    auto box = views.box("Options", ui::BoxStyle::Plain);
    auto label = views.label("Name");
    auto ok = views.button("OK", spy);
    auto cancel = views.button("Cancel", spy);
    // Each kind of cell shows in the log: two views, a null that becomes "empty" and a gap of 0.
    // The spacing of 6 is written because it differs from the default; the column and the row
    // below say nothing about theirs.
    box->setContent(ui::grid(2, {label, ok, nullptr, ui::gap(0)}, 6));
    window->setContent(ui::column({box, ui::row({ui::stretch(), ui::aligned(cancel, ui::Align::Trailing)})}));
    // Of the objects made above only the window logs its making. The box's line comes before the
    // window's, because its content is set first.
    EXPECT_EQ(views.takeLines(),
              (Lines{"window Main: made normal",
                     "box Options: content grid 2 spacing 6 [label Name, button OK, empty, gap 0]",
                     "window Main: content column [box Options, row [stretch, button Cancel (trailing)]]"}));

    // Reach is checked from the button outwards, so a window that was never shown stops the click
    // even though the button itself is fine.
    EXPECT_NONFATAL_FAILURE(views.click("OK"), "window Main is not shown");
    window->show();
    // Disabling the box is enough to block the button inside it; the button's own state is not
    // touched.
    box->setEnabled(false);
    EXPECT_NONFATAL_FAILURE(views.click("Main/Options/OK"), "box Options is disabled");
    box->setEnabled(true);
    // The path may start at the box and leave out the window, as long as it names a single view.
    views.click("Options/OK");
    EXPECT_NONFATAL_FAILURE(views.click("Main/Nothing"), "no view at");
    // Four clicks were tried and one got through, so the failed ones reported nothing to the
    // presenter.
    EXPECT_EQ(spy.take(), Lines{"pressed OK"});

    // A view placed elsewhere leaves its old container.
    window->setContent(ui::column({cancel}));
    // The box still exists but has no container, so the walk outwards from it never meets Main.
    EXPECT_FALSE(views.has("Main/Options"));
    views.click("Options/OK");  // an unplaced box is a pane tested alone
    EXPECT_EQ(spy.take(), Lines{"pressed OK"});
}

// Unlike the tables run by runCases, these cases share one window and build on each other, so
// their order is part of the test.
TEST(RecordingViews, TabView)
{
    RecordingViews views;
    ListenerSpy spy;
    auto window = views.window("Main", ui::WindowKind::Normal, spy, nullptr);
    auto tabs = views.tabView("Panes", spy);
    auto basic = views.box("Basic", ui::BoxStyle::Plain);
    auto colour = views.box("Colour", ui::BoxStyle::Plain);
    auto apply = views.button("Apply", spy);
    // Apply is placed in the second tab, which is not the one shown at first. That makes the tab
    // the only thing between the user and the button.
    colour->setContent(ui::column({apply}));
    window->setContent(ui::column({tabs}));
    window->show();
    views.clear();

    const struct {
        const char* what;
        std::function<void()> act;
        Lines logged;
        Lines heard;
    } cases[] = {
        {"tabs show the first",
         [&] {
             // Setting the tabs shows the first without a call to select it, and the listener is
             // not told.
             tabs->setTabs({{"Basic", basic.get()}, {"Colour", colour.get()}});
         },
         {"tabs Panes: tabs [Basic*, Colour]"},
         {}},
        {"a view in a hidden tab is out of reach",
         [&] { EXPECT_NONFATAL_FAILURE(views.click("Apply"), "the tab holding Colour is not shown"); },
         {"> click Apply"},
         {}},
        {"the user chooses a tab",
         [&] { views.choose("Panes", "Colour"); },
         {"> choose Panes Colour"},
         {"tab Panes 1"}},
        {"now the view is in reach", [&] { views.click("Panes/Apply"); }, {"> click Apply"}, {"pressed Apply"}},
        {"the presenter selects", [&] { EXPECT_TRUE(tabs->selectTab(0)); }, {"tabs Panes: select Basic"}, {}},
        {"a disabled tab cannot be chosen",
         [&] {
             // Colour is disabled while Basic is shown, since the case before switched back. The
             // user's attempt is logged, fails and is not reported.
             tabs->setTabEnabled(1, false);
             EXPECT_NONFATAL_FAILURE(views.choose("Panes", "Colour"), "no enabled tab");
         },
         {"tabs Panes: tab 1 enabled off", "> choose Panes Colour"},
         {}},
        {"without a tab bar only the presenter switches",
         [&] {
             // Basic is still enabled, so the hidden tab bar alone stops the user here.
             tabs->setTabBarHidden(true);
             EXPECT_NONFATAL_FAILURE(views.choose("Panes", "Basic"), "hidden");
         },
         {"tabs Panes: tab bar hidden on", "> choose Panes Basic"},
         {}},
    };
    // Each pass takes the lines and reports of its own step, which leaves both empty for the next
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(views.takeLines(), c.logged);
        EXPECT_EQ(spy.take(), c.heard);
    }
}

TEST(RecordingViews, TableView)
{
    auto make = [](RecordingViews& v, ListenerSpy& spy) {
        auto t = v.tableView("Jobs", spy);
        // The columns differ on purpose: id has a fixed width and can be sorted, name can be
        // resized and sorted, and state keeps the defaults, which do not allow sorting. The cases
        // on sorting and resizing rely on these differences.
        t->setColumns({{"id", "No.", 40, false, true}, {"name", "Document", 0, true, true}, {"state", "State"}});
        // The second row has two cells for three columns.
        t->setRows({{"1", "a.pdf", "Printing"}, {"2", "b.pdf"}, {"3", "c.pdf", "Held"}});
        return t;
    };
    runCases<ui::TableView>(
        make, {
                  {"columns",
                   [](auto& s) {
                       // A title equal to the id is written once, so the second column reads
                       // "State", while the first reads "No.=id" followed by its width and flags.
                       s.view->setColumns({{"id", "No.", 40, false, true}, {"State", "State"}});
                   },
                   {"table Jobs: columns [No.=id 40 fixed sortable, State]"},
                   {}},
                  {"rows with a missing cell",
                   [](auto& s) {
                       // A cell missing at the end of a row is logged like an empty one, as a pair
                       // of quotes, and the row still counts.
                       s.view->setRows({{"1", "a.pdf", "Printing"}, {"2", "b.pdf"}});
                       EXPECT_EQ(s.view->rowCount(), 2);
                   },
                   {"table Jobs: rows 2 [1 | a.pdf | Printing; 2 | b.pdf | \"\"]"},
                   {}},
                  {"selection ignores rows out of range",
                   [](auto& s) {
                       s.view->setSelectionMode(ui::SelectionMode::Multiple);
                       // Of 2, 7 and 0 only rows 0 and 2 exist among three. Row 7 is dropped
                       // without a failure, and the rest comes back in ascending order.
                       s.view->setSelection({2, 7, 0});
                       EXPECT_EQ(s.view->selection(), (std::vector<int>{0, 2}));
                   },
                   {"table Jobs: selection mode multiple", "table Jobs: selection [0, 2]"},
                   {}},
                  {"the user selects",
                   [](auto& s) { s.views.selectRows("Jobs", {1}); },
                   {"> select Jobs [1]"},
                   {"selection Jobs [1]"}},
                  {"a single-selection table takes one row",
                   [](auto& s) {
                       // The mode was never set, so this also shows that a table takes a single
                       // row by default. The refused selection is logged but not reported.
                       EXPECT_NONFATAL_FAILURE(s.views.selectRows("Jobs", {0, 1}), "at most 1");
                   },
                   {"> select Jobs [0, 1]"},
                   {}},
                  {"a sort click asks the presenter",
                   [](auto& s) {
                       // The click only tells the presenter which order is wanted. The indicator
                       // changes when the presenter sets it, which gives the second log line.
                       s.views.sortBy("Jobs", "name", ui::SortOrder::Descending);
                       s.view->setSortIndicator("name", ui::SortOrder::Descending);
                   },
                   {"> sort Jobs name", "table Jobs: sort name descending"},
                   {"sort Jobs name descending"}},
                  {"a column that is not sortable",
                   [](auto& s) {
                       // The state column did not ask for sorting, so the click fails and the
                       // presenter hears nothing.
                       EXPECT_NONFATAL_FAILURE(s.views.sortBy("Jobs", "state", ui::SortOrder::Ascending), "sortable");
                   },
                   {"> sort Jobs state"},
                   {}},
                  {"moving and sizing columns",
                   [](auto& s) {
                       // The new order names all three columns by id, and the presenter receives
                       // the complete list.
                       s.views.moveColumns("Jobs", {"name", "id", "state"});
                       s.views.resizeColumn("Jobs", "name", 120);
                       // id was declared with a fixed width, so the user cannot size it; name just
                       // before it could be.
                       EXPECT_NONFATAL_FAILURE(s.views.resizeColumn("Jobs", "id", 10), "resizable");
                   },
                   {"> move columns Jobs [name, id, state]", "> resize Jobs name 120", "> resize Jobs id 10"},
                   {"columns Jobs [name, id, state]", "resized Jobs name 120"}},
                  {"columns that may not move",
                   [](auto& s) {
                       // Forbids what the case above was allowed to do, using the same order, so
                       // the flag alone makes the difference.
                       s.view->setColumnsMovable(false);
                       EXPECT_NONFATAL_FAILURE(s.views.moveColumns("Jobs", {"name", "id", "state"}), "column order");
                   },
                   {"table Jobs: movable off", "> move columns Jobs [name, id, state]"},
                   {}},
                  {"a combo cell offers its row's choices",
                   [](auto& s) {
                       // The last flag makes this a combo column. Choices are then given row by
                       // row, so a row without them has none to offer.
                       s.view->setColumns({{"line", "Line", 0, true, false, true}});
                       s.view->setRowHeight(15);
                       s.view->setRows({{"Secret"}, {"Draft"}});
                       s.view->setCellChoices(0, {"Secret", "Copy", "Edit..."});
                       // The presenter is told the position in the list: "Edit..." is third and
                       // arrives as 2.
                       s.views.chooseCell("Jobs", 0, "line", "Edit...");
                       EXPECT_NONFATAL_FAILURE(s.views.chooseCell("Jobs", 0, "line", "Void"), "does not offer Void");
                       // Only row 0 was given choices. Row 1 refuses even the text it already
                       // shows.
                       EXPECT_NONFATAL_FAILURE(s.views.chooseCell("Jobs", 1, "line", "Draft"), "offers no choices");
                       // New rows drop the choices set earlier, so the same cell offers nothing
                       // until the presenter sets them again.
                       s.view->setRows({{"Secret"}});
                       EXPECT_NONFATAL_FAILURE(s.views.chooseCell("Jobs", 0, "line", "Copy"), "offers no choices");
                       // Here the column itself is no longer a combo, and the failure names that
                       // and not the missing choices.
                       s.view->setColumns({{"line", "Line"}});
                       EXPECT_NONFATAL_FAILURE(s.views.chooseCell("Jobs", 0, "line", "Copy"), "no combo column");
                   },
                   {"table Jobs: columns [Line=line combo]", "table Jobs: row height 15",
                    "table Jobs: rows 2 [Secret; Draft]", "table Jobs: choices row 0 [Secret, Copy, Edit...]",
                    "> choose cell Jobs 0 line Edit...", "> choose cell Jobs 0 line Void",
                    "> choose cell Jobs 1 line Draft", "table Jobs: rows 1 [Secret]", "> choose cell Jobs 0 line Copy",
                    "table Jobs: columns [Line=line]", "> choose cell Jobs 0 line Copy"},
                   {"cell Jobs 0 line 2"}},
                  {"a check cell only asks",
                   [](auto& s) {
                       platform::ui::TableColumn check{"pop", "Pop"};
                       check.checkBox = true;
                       s.view->setColumns({{"line", "Line"}, check});
                       s.view->setRows({{"Jam", "-1"}});
                       // The click is logged and reported, but no table line follows: the cell
                       // keeps its value until the presenter sets new rows.
                       s.views.clickCell("Jobs", 0, "pop");
                       // The table has a single row, so index 1 is already past the end.
                       EXPECT_NONFATAL_FAILURE(s.views.clickCell("Jobs", 1, "pop"), "no row 1");
                       EXPECT_NONFATAL_FAILURE(s.views.clickCell("Jobs", 0, "line"), "no check column");
                   },
                   {"table Jobs: columns [Line=line, Pop=pop check]", "table Jobs: rows 1 [Jam | -1]",
                    "> click cell Jobs 0 pop", "> click cell Jobs 1 pop", "> click cell Jobs 0 line"},
                   {"check Jobs 0 pop"}},
                  {"a picture column with a title picture, a middle cut and alternating rows",
                   [](auto& s) {
                       // With an empty title the column is logged as a pair of quotes before
                       // "=icon", so it can still be told apart by its id.
                       platform::ui::TableColumn icon{"icon", ""};
                       icon.picture = true;
                       icon.titlePicture = "HeaderCell";
                       platform::ui::TableColumn name{"name", "Document"};
                       name.cut = platform::ui::TextCut::Middle;
                       s.view->setColumns({icon, name});
                       s.view->setAlternatingRows(true);
                   },
                   {"table Jobs: columns [\"\"=icon picture title picture HeaderCell, Document=name cut middle]",
                    "table Jobs: alternating rows on"},
                   {}},
                  {"activating a row",
                   [](auto& s) { s.views.activateRow("Jobs", 2); },
                   {"> activate Jobs 2"},
                   {"activated Jobs 2"}},
                  {"new rows clear the selection",
                   [](auto& s) {
                       // Clearing comes with the new rows and is not reported to the listener, so
                       // a presenter must not wait for a selection event after setting rows.
                       s.view->setSelection({1});
                       s.view->setRows({});
                       EXPECT_TRUE(s.view->selection().empty());
                   },
                   {"table Jobs: selection [1]", "table Jobs: rows 0 []"},
                   {}},
              });
}

// Keeps a long table from flooding the log: the line gives the full count, the leading rows and
// how many were left out.
TEST(RecordingViews, LongTablesAreCountedNotWritten)
{
    RecordingViews views;
    ListenerSpy spy;
    auto table = views.tableView("Big", spy);
    table->setColumns({{"n", "n"}});
    // Three rows over the limit. The expected "rows 53" follows from a limit of 50, so a change of
    // kLoggedRows needs a change of that text too.
    std::vector<std::vector<std::string>> rows(RecordingViews::kLoggedRows + 3, std::vector<std::string>{"x"});
    table->setRows(rows);
    // A reference into the live log, so nothing may be logged while it is in use.
    const std::string& line = views.lines().back();
    EXPECT_NE(line.find("rows 53 [x; x;"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("; ... 3 more]")) << line;
}

// A canvas's presenter that notes what reaches it.
struct CanvasSpy : ui::CanvasView::Listener {
    void draw(platform::gfx::Context&) override { heard.push_back("draw"); }
    void pointerPressed(platform::gfx::Point p, ui::Modifiers m) override { note("press", p, m); }
    void pointerDragged(platform::gfx::Point p, ui::Modifiers m) override { note("drag", p, m); }
    void pointerReleased(platform::gfx::Point p, ui::Modifiers m) override { note("release", p, m); }
    // Gestures are ignored, so this spy cannot tell whether one arrived.
    void rotated(double, ui::Modifiers) override {}
    void magnified(double) override {}
    void gestureEnded() override {}
    void note(const std::string& what, platform::gfx::Point p, ui::Modifiers m)
    {
        // Coordinates are cut to whole numbers, and the modifiers are added only if one is held:
        // "press 3,4 Shift", but "drag 5,6".
        heard.push_back(what + " " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)) + (m.none() ? "" : " " + ui::modifiersText(m)));
    }
    Lines heard;
};

TEST(RecordingCanvas, PressesDragsReleasesAndPaintsReachThePresenterOfAShownCanvas)
{
    RecordingViews views;
    ListenerSpy spy;
    // Declared before the canvas, which reports to it, so it is still there when the canvas is
    // destroyed.
    CanvasSpy presenter;
    auto window = views.window("Main", ui::WindowKind::Normal, spy, nullptr);
    auto canvas = views.canvasView("Marks", presenter);
    // Gives the canvas a size that contains all the points used below.
    canvas->setSize(30, 20);
    window->setContent(ui::column({canvas}));
    window->show();
    views.clear();
    // The three pointer actions use different points, and only the first holds a key, so swapped
    // or leftover values would show in the lists.
    views.press("Marks", {3, 4}, ui::Modifier::Shift);
    views.drag("Marks", {5, 6});
    views.release("Marks", {7, 8});
    views.paint("Marks");
    EXPECT_EQ(presenter.heard, (Lines{"press 3,4 Shift", "drag 5,6", "release 7,8", "draw"}));
    EXPECT_EQ(views.takeLines(), (Lines{"> press Marks at 3,4 with Shift", "> drag Marks at 5,6",
                                        "> release Marks at 7,8", "> paint Marks"}));
    // Hiding the canvas shuts out pointer and painting alike.
    canvas->setHidden(true);
    EXPECT_NONFATAL_FAILURE(views.press("Marks", {1, 1}), "hidden");
    EXPECT_NONFATAL_FAILURE(views.paint("Marks"), "hidden");
    // Still the four events from before, so neither failed action reached the presenter.
    EXPECT_EQ(presenter.heard.size(), 4U);
}

// The texts the user reads, whatever view shows them, and the ones that are
// no words.
TEST(RecordingViews, ShownTextsAndTheOnesThatAreNoWords)
{
    RecordingViews views;
    ListenerSpy spy;
    auto window = views.window("Main", ui::WindowKind::Normal, spy, nullptr);
    window->setTitle("Printer Settings");
    auto label = views.label("note");
    // Has an underscore and also a lower-case letter before a capital, but is reported once, as a
    // key, because that check comes first.
    label->setText("TITLE_TimeOut");
    auto popup = views.popup("size", spy);
    // The separator adds no text of its own to the shown ones.
    popup->setItems({{.title = "A4"}, ui::MenuItem::separatorItem(), {.title = "PaperSize_100"}});
    auto tabs = views.tabView("tabs", spy);
    // The tabs have no views; their titles are enough to be collected.
    tabs->setTabs({{"Status", nullptr}, {"StatusSheet", nullptr}});
    auto button = views.button("go", spy);
    // A plain number is neither a key nor a keyword, so it has to stay out of the result.
    button->setTitle("60");
    // Texts appear in the order they were set. The names given to the views, such as "note" or
    // "go", are not among them, since the user does not read those.
    EXPECT_EQ(views.shownTexts(), (Lines{"Printer Settings", "TITLE_TimeOut", "A4", "PaperSize_100", "Status",
                                         "StatusSheet", "60"}));
    // "Printer Settings" is passed over because of its space, and "A4" and "Status" have no
    // lower-case letter before a capital.
    EXPECT_EQ(textsThatAreNoWords(views.shownTexts()),
              "TITLE_TimeOut: a key\nPaperSize_100: a key\nStatusSheet: a keyword\n");
    // Unlike takeLines(), this empties the collected texts as well as the log.
    views.clear();
    EXPECT_TRUE(views.shownTexts().empty());
}

}  // namespace
}  // namespace test_support
