// The presenter contract of windows and of what runs beside them (menu
// bars, alerts, progress sheets, file choosers, tray icons, notifications)
// on the recording views, and the UI-thread check.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/window_geometry.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"

namespace test_support {
namespace {

using Lines = std::vector<std::string>;

// Drives windows, menus, alerts, sheets, file choosers and tray icons as a presenter and a user
// would, then compares two records: the text lines the views log and the events the listener spy
// hears. Log lines that begin with "> " are user actions; the rest come from the views themselves.
// Taking a record empties it, so a check sees just what happened since the last one. Scripted
// answers and modal actions are queued before the call that uses them. Wrong use shows as a
// non-fatal failure, and EXPECT_NONFATAL_FAILURE passes when its statement raises exactly one,
// with the given text.
class RecordingWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = views_.window("Main", ui::WindowKind::Normal, spy_, nullptr);
        main_->show();
        // Drops the lines for making and showing Main, so a test's expected log starts with its
        // own first call.
        views_.clear();
    }
    // Checks and empties both records together, so the next step starts from nothing; the trace
    // names the step in a failure.
    void expectStep(const char* what, Lines logged, Lines heard)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(views_.takeLines(), logged);
        EXPECT_EQ(spy_.take(), heard);
    }

    RecordingViews views_;
    ListenerSpy spy_;
    // Declared last so that it is destroyed first: a window logs its own destruction, which needs
    // the views to be alive still.
    std::unique_ptr<ui::Window> main_;
};

// The cases run in order on the same two windows and build on each other's state. The last one
// resets utility, which the key window case dereferences, so it has to stay last.
TEST_F(RecordingWindowsTest, Window)
{
    auto ok = views_.button("OK", spy_);
    auto cancel = views_.button("Cancel", spy_);
    auto utility = views_.window("Panel", ui::WindowKind::Utility, spy_, main_.get());
    expectStep("made", {"window Panel: made utility on Main"}, {});
    const struct {
        // Each case holds its action as a function, so nothing runs until the loop reaches it and
        // the log can be compared case by case.
        const char* what;
        std::function<void()> act;
        Lines logged;
        Lines heard;
    } cases[] = {
        {"title and buttons",
         [&] {
             main_->setTitle("Printers");
             main_->setDefaultButton(ok.get());
             main_->setCancelButton(nullptr);
         },
         {"window Main: title Printers", "window Main: default button OK", "window Main: cancel button none"},
         {}},
        {"hide, center, show",
         [&] {
             main_->hide();
             EXPECT_FALSE(main_->isVisible());
             main_->center();
             main_->show();
             EXPECT_TRUE(main_->isVisible());
         },
         {"window Main: hide", "window Main: center", "window Main: show"},
         {}},
        {"the close button asks the presenter, which decides",
         [&] { views_.close("Main"); },
         {"> close Main"},
         {"close Main"}},
        {"key windows",
         [&] {
             // Showing the panel does not make it key; only the focus calls do. Main has no
             // "resigned" event until Panel takes over, since no window was key before it.
             utility->show();
             views_.focus("Main");
             views_.focus("Panel");
         },
         {"window Panel: show", "> focus Main", "> focus Panel"},
         {"key Main", "resigned Main", "key Panel"}},
        {"a window is gone with its view", [&] { utility.reset(); }, {"window Panel: destroyed"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(views_.takeLines(), c.logged);
        EXPECT_EQ(spy_.take(), c.heard);
    }
}

// The last frame given is the one read back, and setting the available area logs nothing. The log
// prints 200.5 with its fraction but whole sizes without one, and adds "animated" only when the
// flag is true.
TEST_F(RecordingWindowsTest, AWindowKeepsTheFrameItWasGivenOnTheAvailableArea)
{
    ui::WindowGeometry* geometry = ui::windowGeometry(*main_);
    // A fatal check, since the next lines dereference the pointer.
    ASSERT_NE(geometry, nullptr);
    views_.setAvailableArea(platform::gfx::Rect::make(0, 40, 1280, 984));
    geometry->setFrame(platform::gfx::Rect::make(100, 500, 360, 200.5), true);
    geometry->setFrame(platform::gfx::Rect::make(100, 450, 360, 250), false);
    EXPECT_EQ(views_.takeLines(),
              (Lines{"window Main: frame 100,500 360x200.5 animated", "window Main: frame 100,450 360x250"}));
    EXPECT_EQ(geometry->frame(), platform::gfx::Rect::make(100, 450, 360, 250));
    EXPECT_EQ(geometry->availableArea(), platform::gfx::Rect::make(0, 40, 1280, 984));
}

TEST_F(RecordingWindowsTest, OverlaysStandOverTheContentAndAreReachedInTheWindow)
{
    auto go = views_.button("Go", spy_);
    auto over = views_.button("Over", spy_);
    main_->setContent(ui::column({go}));
    main_->setOverlays({{over.get(), platform::gfx::Rect::make(37, 177, 22, 58)}});
    // New content keeps the overlays in the window.
    main_->setContent(ui::column({go}));
    // The path form names the window first, then the view. The click comes after the content was
    // replaced, so it proves that the overlay is still reachable; the log line keeps only the
    // view's name.
    views_.click("Main/Over");
    // An empty list takes the overlays away and is logged with nothing after the word.
    main_->setOverlays({});
    EXPECT_EQ(views_.takeLines(),
              (Lines{"window Main: content column [button Go]", "window Main: overlays Over 37,177 22x58",
                     "window Main: content column [button Go]", "> click Over", "window Main: overlays"}));
    EXPECT_EQ(spy_.take(), (Lines{"pressed Over"}));
}

TEST_F(RecordingWindowsTest, ASheetBlocksItsWindowWhileItShows)
{
    auto button = views_.button("Go", spy_);
    main_->setContent(ui::column({button}));
    auto sheet = views_.window("Choice", ui::WindowKind::Sheet, spy_, main_.get());
    auto ok = views_.button("OK", spy_);
    sheet->setContent(ui::column({ok}));
    sheet->show();
    views_.clear();
    // The blocked click must not reach the listener: the spy below hears one "pressed Go", from
    // the click made after the sheet was hidden.
    EXPECT_NONFATAL_FAILURE(views_.click("Go"), "blocked by window Choice");
    views_.click("Choice/OK");
    sheet->hide();
    views_.click("Go");
    EXPECT_EQ(spy_.take(), (Lines{"pressed OK", "pressed Go"}));
}

TEST_F(RecordingWindowsTest, AModalRunTakesItsScriptedActionsAndAnswersEndModal)
{
    auto sheet = views_.window("Choice", ui::WindowKind::Sheet, spy_, main_.get());
    auto ok = views_.button("OK", spy_);
    sheet->setContent(ui::column({ok}));
    views_.clear();
    // Queued before runModal, which calls it during the run. The click and endModal(2) are
    // therefore logged between the start and the end of the run, and 2 becomes the return value.
    views_.whileModal("Choice", [&] {
        views_.click("OK");
        sheet->endModal(2);
    });
    EXPECT_EQ(sheet->runModal(), 2);
    expectStep("the run", {"window Choice: run modal", "> click OK", "window Choice: end modal 2"}, {"pressed OK"});

    // The script was used up by the first run, so this one has none. The inner EXPECT_EQ checks
    // the result too: a value other than -1 would raise a second failure, and the outer check
    // accepts just one.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(sheet->runModal(), -1), "no scripted actions");
    // A script that returns without calling endModal also gives -1, with a different message.
    views_.whileModal("Choice", [] {});
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(sheet->runModal(), -1), "did not end its modal run");
    views_.clear();
    sheet->endModal(1);  // none runs: only logged
    expectStep("end without a run", {"window Choice: end modal 1"}, {});
}

// Items are chosen by their represented value, not their title, and submenus are searched too. In
// the log "=" precedes that value, "*" marks a checked item, "---" a separator and ">" a submenu.
TEST_F(RecordingWindowsTest, MenuBar)
{
    auto bar = views_.menuBar("Menus", spy_);
    ui::MenuItem close{.title = "Close", .represented = "close", .enabled = false, .shortcut = "Ctrl+W"};
    ui::MenuItem notice{.title = "Notices", .represented = "notice", .checked = true};
    bar->setMenus(
        {{"File",
          {close, ui::MenuItem::separatorItem(), {.title = "Quit", .represented = "quit", .shortcut = "Ctrl+Q"}}},
         {"Window", {notice, {.title = "Printers", .submenu = {{.title = "P1", .represented = "w:1"}}}}}});
    main_->setMenuBar(bar.get());
    expectStep("menus",
               {"menubar Menus: menus [File [Close=close {Ctrl+W} (disabled), ---, Quit=quit {Ctrl+Q}], Window "
                "[Notices=notice*, Printers > [P1=w:1]]]",
                "window Main: menubar Menus"},
               {});
    views_.chooseMenu("Main/Menus", "w:1");
    expectStep("a submenu item", {"> menu Menus w:1"}, {"menu Menus w:1"});
    // The attempt is still logged as a user action, but the listener hears nothing.
    EXPECT_NONFATAL_FAILURE(views_.chooseMenu("Menus", "close"), "disabled");
    expectStep("a disabled item", {"> menu Menus close"}, {});
    // The bar belongs to Main, so hiding the window puts its items out of reach.
    main_->hide();
    EXPECT_NONFATAL_FAILURE(views_.chooseMenu("Menus", "quit"), "not shown");
}

TEST_F(RecordingWindowsTest, Alert)
{
    auto alert = views_.alert("Quit");
    // Four buttons are given but the log shows three: the fourth is dropped. The first is the
    // default, marked "*", and index 1 is marked as the cancel button. Quotes and line breaks are
    // escaped, so one run stays one log line.
    const ui::AlertContent content{.style = ui::AlertStyle::Critical,
                                   .title = "Stop monitoring?",
                                   .message = "The printer \"P1\" is busy.\nStop anyway?",
                                   .buttons = {"Stop", "Cancel", "More", "Dropped"},
                                   .cancelButton = 1,
                                   .suppression = "Do not ask again"};
    const struct {
        const char* what;
        int button;
        bool suppressed;
        ui::Window* parent;
        Lines logged;
    } cases[] = {
        {"the second button, suppressed, as a sheet",
         1,
         true,
         main_.get(),
         {"alert Quit: run critical \"Stop monitoring?\" \"The printer \\\"P1\\\" is busy.\\nStop anyway?\" [Stop*, "
          "Cancel (cancel), More] suppression \"Do not ask again\" on Main",
          "alert Quit: answer Cancel, suppressed"}},
        {"the default button, for the application",
         0,
         false,
         nullptr,
         {"alert Quit: run critical \"Stop monitoring?\" \"The printer \\\"P1\\\" is busy.\\nStop anyway?\" [Stop*, "
          "Cancel (cancel), More] suppression \"Do not ask again\"",
          "alert Quit: answer Stop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One answer is queued per run; the button is an index into the content's buttons, so 1
        // answers "Cancel".
        views_.answerAlert("Quit", c.button, c.suppressed);
        const ui::AlertAnswer answer = alert->run(content, c.parent);
        EXPECT_EQ(answer.button, c.button);
        EXPECT_EQ(answer.suppressed, c.suppressed);
        EXPECT_EQ(views_.takeLines(), c.logged);
    }
    // No buttons give "OK"; no suppression box, no suppression.
    views_.answerAlert("Quit", 0, true);
    EXPECT_FALSE(alert->run({.title = "Done"}).suppressed);
    EXPECT_EQ(views_.takeLines(), (Lines{"alert Quit: run warning \"Done\" \"\" [OK*]", "alert Quit: answer OK"}));
    // No answer is left in the queue, so the run fails the test and returns kAborted; both are
    // checked in one statement.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(alert->run(content).button, ui::AlertAnswer::kAborted), "no scripted answer");
}

TEST_F(RecordingWindowsTest, ProgressSheet)
{
    auto sheet = views_.progressSheet("Busy", spy_);
    auto go = views_.button("Go", spy_);
    main_->setContent(ui::column({go}));
    sheet->setMessage("Reading the printer status");
    sheet->setCancelTitle("Cancel");
    sheet->setFraction(0.5);
    sheet->show(main_.get());
    EXPECT_TRUE(sheet->isShown());
    views_.clear();
    EXPECT_NONFATAL_FAILURE(views_.click("Go"), "blocked by progress-sheet Busy");
    // Cancelling only informs the listener. The sheet stays up until the presenter hides it, which
    // is why the hide below is still logged.
    views_.cancelProgress("Busy");
    expectStep("cancel", {"> click Go", "> cancel Busy"}, {"cancelled Busy"});
    sheet->hide();
    EXPECT_NONFATAL_FAILURE(views_.cancelProgress("Busy"), "not shown");
    expectStep("hidden", {"progress-sheet Busy: hide", "> cancel Busy"}, {});
}

TEST_F(RecordingWindowsTest, FileChooser)
{
    auto chooser = views_.fileChooser("Open");
    const ui::FileChooserOptions options{.mode = ui::FileChooserMode::Save,
                                         .title = "Save the list",
                                         .folder = "/home/u",
                                         .fileName = "jobs.txt",
                                         .extensions = {"txt", "csv"}};
    // Answers are taken in the order they were queued: the first run gets the path, the second
    // gets nullopt, which stands for cancel.
    views_.answerFileChooser("Open", "/home/u/jobs.txt");
    views_.answerFileChooser("Open", std::nullopt);
    EXPECT_EQ(chooser->run(options, main_.get()), "/home/u/jobs.txt");
    // Options left at their defaults give mode "open", and the empty folder, name and types are
    // left out of the log.
    EXPECT_EQ(chooser->run({.title = "Pick"}), std::nullopt);
    EXPECT_EQ(views_.takeLines(),
              (Lines{"chooser Open: run save \"Save the list\" in /home/u name jobs.txt types [txt, csv] on Main",
                     "chooser Open: answer /home/u/jobs.txt", "chooser Open: run open \"Pick\"",
                     "chooser Open: answer cancel"}));
}

TEST_F(RecordingWindowsTest, TrayIconAndNotification)
{
    auto tray = views_.trayIcon("Printers", spy_);
    EXPECT_TRUE(tray->isAvailable());
    tray->setToolTip("Status monitor");
    tray->setMenu(
        {{.title = "Printers", .submenu = {{.title = "P1", .represented = "q1"}}}, ui::MenuItem::plain("Quit")});
    tray->show();
    // Found by its represented value inside the submenu, while a click on the icon itself is a
    // separate event.
    views_.chooseTrayItem("Printers", "q1");
    views_.clickTray("Printers");
    expectStep("tray",
               {"tray Printers: tooltip Status monitor", "tray Printers: menu [Printers > [P1=q1], Quit]",
                "tray Printers: show", "> tray Printers q1", "> tray click Printers"},
               {"tray Printers q1", "tray clicked Printers"});
    views_.setTrayAvailable(false);
    EXPECT_FALSE(tray->isAvailable());
    tray->show();  // a desktop without a tray shows nothing
    EXPECT_NONFATAL_FAILURE(views_.chooseTrayItem("Printers", "q1"), "shows no enabled item");

    auto note = views_.notification("Done");
    EXPECT_TRUE(note->post("Job printed", "report.pdf"));
    views_.setNotificationsTaken(false);
    EXPECT_FALSE(note->post("Job printed", ""));
    // Taken once into a variable, because a second call would return an emptied log and both
    // iterators must come from the same list. Only the last two lines are compared, as the tray
    // calls above may have logged before them.
    const Lines lines = views_.takeLines();
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"notification Done: post \"Job printed\" \"report.pdf\"",
                                                          "notification Done: post \"Job printed\" \"\" not taken"}));
}

TEST_F(RecordingWindowsTest, AmbiguousNamesMustSayWhichWindowHoldsThem)
{
    auto other = views_.window("Other", ui::WindowKind::Normal, spy_, nullptr);
    auto a = views_.button("OK", spy_);
    auto b = views_.button("OK", spy_);
    main_->setContent(ui::column({a}));
    other->setContent(ui::column({b}));
    other->show();
    // Both windows show a button named "OK", so the bare name fails and presses neither: the spy
    // later hears a single press, from the full path.
    EXPECT_NONFATAL_FAILURE(views_.click("OK"), "more than one view");
    views_.click("Other/OK");
    EXPECT_EQ(spy_.take(), Lines{"pressed OK"});
}

TEST_F(RecordingWindowsTest, UnusedScriptedAnswersFailTheTest)
{
    // The views are local to the statement so that their destructor, which reports the leftover
    // answer, runs while the failure is being caught. The fixture's views are destroyed only after
    // the test body.
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingViews views;
            views.answerAlert("Never", 0);
        },
        "left 1 scripted answers");
}

#ifdef VORNA_UI_THREAD_CHECKS
using RecordingViewsDeathTest = RecordingWindowsTest;

// The alias gives the fixture a name ending in DeathTest, which GoogleTest runs ahead of other
// suites. The expected text names both the call and the window it was made on.
TEST_F(RecordingViewsDeathTest, AViewCalledOffTheUIThreadStopsTheProgram)
{
    // This style runs the test afresh in a new process instead of continuing from a fork, which
    // matters as the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread worker([&] { main_->setTitle("from a worker"); });
            worker.join();
        },
        "UI call off the UI thread: title from a worker of Main");
}
#endif

}  // namespace
}  // namespace test_support
