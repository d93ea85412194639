// Windows and what runs beside them on Qt's offscreen platform: titles,
// content, close requests, Escape, modal runs, menu bars, alerts, progress
// sheets, file choosers, the tray icon and notifications; and views that go
// in any order.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMargins>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/window_geometry.h"
#include "qt_stage.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace platform::ui::qt {
namespace {

using Lines = std::vector<std::string>;
using ui_qt_testing::click;
using ui_qt_testing::requestClose;
using ui_qt_testing::settle;

// Runs fn on the modal widget that a run opens, once it is up.
void whenModal(std::function<void(QWidget*)> fn)
{
    // The shot is only queued here and fires once the modal run turns the event loop, so whenModal
    // must be called before the run, which blocks. fn has to bring the run to its end, or the call
    // that opened it does not return.
    QTimer::singleShot(0, [fn = std::move(fn)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        fn(modal);
    });
}

TEST(QtWindows, TitleContentCloseRequestAndDefaultButton)
{
    QtStage s;
    auto ok = s.views.button("OK", s.spy);
    auto cancel = s.views.button("Cancel", s.spy);
    s.window->setTitle("Printers");
    s.window->setDefaultButton(ok.get());
    s.window->setCancelButton(cancel.get());
    s.show({row({stretch(), cancel, ok})});
    auto* dialog = s.widget<QDialog>(*s.window);
    EXPECT_EQ(dialog->windowTitle(), "Printers");
    EXPECT_EQ(dialog->objectName(), "Main");
    EXPECT_TRUE(s.window->isVisible());

    ASSERT_TRUE(requestClose(*s.window));
    EXPECT_TRUE(s.window->isVisible());  // the presenter decides
    // Both keys go to the dialog and not to a button, so the presses reported below come from the
    // default and cancel buttons set above. With a cancel button set, Escape presses it and makes
    // no second close request.
    QTest::keyClick(dialog, Qt::Key_Return);
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(s.spy.take(), (Lines{"close Main", "pressed OK", "pressed Cancel"}));
    s.window->hide();
    EXPECT_FALSE(s.window->isVisible());
}

TEST(QtWindows, AFrameIsCountedUpFromTheBottomOfTheScreen)
{
    QtStage s;
    auto label = s.views.label("Status");
    s.show({label});
    WindowGeometry* geometry = windowGeometry(*s.window);
    ASSERT_NE(geometry, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Grown by 100 with the top edge kept: the bottom goes down by 100.
    geometry->setFrame(gfx::Rect::make(40, 300, 320, 200), true);
    // Both frames have their top edge 500 above the bottom of the screen: 300 + 200 and 200 + 300.
    // The second call follows without a settle, so it must win over whatever the first one still
    // has under way.
    geometry->setFrame(gfx::Rect::make(40, 200, 320, 300), false);
    settle();
    auto* dialog = s.widget<QDialog>(*s.window);
    // Qt counts down from the top of the screen, so the top edge at 500 from the bottom becomes y
    // = screen height - 500.
    EXPECT_EQ(dialog->geometry(), QRect(40, screen.height() - 500, 320, 300));
    EXPECT_EQ(geometry->frame(), gfx::Rect::make(40, 200, 320, 300));
    // The area keeps the window's frame on the screen too.
    const QRect content = dialog->geometry();
    // The gaps between the outer frame and the content are the window's borders and title bar.
    // Taking them off the available area leaves the room in which a content rectangle can lie with
    // its decorations still on the screen.
    const QRect outer = dialog->frameGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(
        QMargins(content.left() - outer.left(), content.top() - outer.top(), outer.right() - content.right(),
                 outer.bottom() - content.bottom()));
    // The y is turned to count from the bottom: on a screen 800 high, an available area at y 20
    // and 700 high starts 800 - 20 - 700 = 80 above the bottom.
    EXPECT_EQ(geometry->availableArea(),
              gfx::Rect::make(available.x(), screen.height() - available.y() - available.height(), available.width(),
                              available.height()));
}

// The size the content asks for follows views hidden and shown at once.
TEST(QtWindows, TheFittingSizeFollowsHiddenViews)
{
    QtStage s;
    auto top = s.views.label("Top");
    auto details = s.views.label("Details");
    // The large least height makes this label's share of the fitting size certain: hiding it must
    // take away at least 300, and spacing in the layout may go with it.
    s.widget<QWidget>(*details)->setMinimumHeight(300);
    s.show({top, details});
    WindowGeometry* geometry = windowGeometry(*s.window);
    const double open = geometry->fittingSize().height;
    // There is no settle between hiding and measuring, so fittingSize may not answer from a layout
    // that has yet to catch up.
    details->setHidden(true);
    const double closed = geometry->fittingSize().height;
    EXPECT_GE(open - closed, 300);
    details->setHidden(false);
    EXPECT_EQ(geometry->fittingSize().height, open);
}

TEST(QtWindows, AFrameBelowTheContentsLeastSizeGrowsUpwards)
{
    QtStage s;
    auto label = s.views.label("Status");
    s.widget<QWidget>(*label)->setMinimumHeight(260);
    s.show({label});
    WindowGeometry* geometry = windowGeometry(*s.window);
    // The label needs 260, so a height of 100 cannot be met.
    geometry->setFrame(gfx::Rect::make(40, 200, 320, 100), false);
    settle();
    const gfx::Rect frame = geometry->frame();
    // The origin is the bottom left corner and stays at 200, so the extra height goes to the top
    // edge, which moves from 300 to at least 460.
    EXPECT_EQ(frame.origin, (gfx::Point{40, 200}));
    EXPECT_GE(frame.size.height, 260);
    // Set again as read: it stays.
    geometry->setFrame(frame, false);
    settle();
    EXPECT_EQ(geometry->frame(), frame);
}

TEST(QtWindows, OverlaysKeepTheirPlaceFromTheBottomLeftOverTheContent)
{
    QtStage s;
    auto label = s.views.label("Status");
    auto over = s.views.button("Over", s.spy);
    s.show({label});
    s.window->setOverlays({{over.get(), gfx::Rect::make(37, 177, 22, 58)}});
    WindowGeometry* geometry = windowGeometry(*s.window);
    auto* dialog = s.widget<QDialog>(*s.window);
    auto* button = s.widget<QPushButton>(*over);
    // Both heights leave room for the overlay, whose top edge is 177 + 58 = 235 above the bottom
    // of the window.
    for (const double height : {300.0, 420.0}) {
        SCOPED_TRACE(height);
        geometry->setFrame(gfx::Rect::make(40, 200, 320, height), false);
        settle();
        EXPECT_EQ(button->parentWidget(), dialog);
        EXPECT_TRUE(button->isVisible());
        // The distance from the bottom is kept, so Qt's y changes with the height: 300 - 177 - 58
        // = 65 at first, then 420 - 177 - 58 = 185.
        EXPECT_EQ(button->geometry(), QRect(37, static_cast<int>(height) - 177 - 58, 22, 58));
        // Above the content: the click lands on the overlay.
        EXPECT_EQ(dialog->childAt(button->geometry().center()), button);
    }
    // New content stays below.
    s.window->setContent(column({label}));
    settle();
    EXPECT_EQ(dialog->childAt(button->geometry().center()), button);
    ASSERT_TRUE(click(*over));
    settle();
    EXPECT_EQ(s.spy.take(), (Lines{"pressed Over"}));
    // An empty list takes the overlay out of the window without destroying it: over still owns the
    // view, so the button pointer stays good and has no parent.
    s.window->setOverlays({});
    EXPECT_EQ(button->parentWidget(), nullptr);
}

TEST(QtWindows, ModifierKeysHeldInTheWindowAreReportedOnce)
{
    // Keeps each report as text, so the list shows the order of the changes and would also show a
    // repeated one.
    struct ModifierSpy : Window::Listener {
        void windowShouldClose(Window&) override {}
        void windowModifiersChanged(Window&, Modifiers held) override { heard.push_back(modifiersText(held)); }
        Lines heard;
    } modifiers;
    // QtStage ties its window to its own spy, so this test makes a window with the modifier
    // listener instead.
    auto& views = ui_qt_testing::application().views();
    auto window = views.window("Chords", WindowKind::Normal, modifiers);
    test_support::ListenerSpy spy;
    auto ok = views.button("OK", spy);
    auto name = views.textField("Name", spy);
    window->setContent(column({ok, name}));
    window->show();
    settle();
    // As the keyboard sends them: a modifier key's own event may or may not
    // count it; the filter sees each event once per widget it passes.
    const auto send = [](QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers held) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent event(type, key, held);
        QApplication::sendEvent(target, &event);
    };
    auto* button = qobject_cast<QWidget*>(widgetOf(ok.get()));
    auto* field = qobject_cast<QWidget*>(widgetOf(name.get()));
    // Shift's own press does not count Shift here, while Control's press on the next line counts
    // itself; both must add their key. The target changes between the button and the field because
    // the held keys are tracked for the window, not for one widget.
    send(button, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    send(field, QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    send(button, QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier | Qt::ControlModifier);
    // An ordinary key with the same modifiers held changes nothing, so it adds no line.
    send(button, QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A release may still count the key that goes up, so that key has to be taken out of the held
    // set: Shift, Ctrl and Alt less Ctrl give "Shift+Alt", and the Shift release after it leaves
    // "Alt".
    send(field, QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    send(button, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(modifiers.heard, (Lines{"Shift", "Shift+Ctrl", "Shift+Ctrl+Alt", "Shift+Alt", "Alt"}));
    window->hide();
}

TEST(QtWindows, TheKeyWindowIsTheActiveOneOfOurs)
{
    struct Quiet : Window::Listener {
        void windowShouldClose(Window&) override {}
    } quiet;
    auto& views = ui_qt_testing::application().views();
    auto first = views.window("First", WindowKind::Normal, quiet);
    auto second = views.window("Second", WindowKind::Normal, quiet);
    first->show();
    second->show();
    // The activation that showing asks for comes first.
    settle();
    // First takes its turn first because Second was shown last; the key window then has to follow
    // the activation, not the order of showing.
    for (Window* key : {first.get(), second.get()}) {
        auto* widget = qobject_cast<QWidget*>(widgetOf(key));
        QApplication::setActiveWindow(widget);
        settle();
        EXPECT_EQ(views.keyWindow(), key) << key->name();
    }
    // With both windows hidden there must be no key window at all, and not the last one that was
    // active.
    first->hide();
    second->hide();
    settle();
    EXPECT_EQ(views.keyWindow(), nullptr);
}

TEST(QtWindows, ASheetIsModalToItsWindowAndEscapeAsksToCloseIt)
{
    QtStage s;
    s.show({});
    auto sheet = s.views.window("Choice", WindowKind::Sheet, s.spy, s.window.get());
    auto ok = s.views.button("OK", s.spy);
    sheet->setContent(column({ok}));
    sheet->show();
    settle();
    // QtStage::show dropped what it had heard, so these two lines come from the sheet alone: it
    // takes the keyboard and the window under it gives it up.
    EXPECT_EQ(s.spy.take(), (Lines{"key Choice", "resigned Main"}));
    auto* dialog = s.widget<QDialog>(*sheet);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), widgetOf(s.window.get()));
    // This sheet has no cancel button, so Escape turns into a close request to the listener.
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(s.spy.take(), Lines{"close Choice"});
}

TEST(QtWindows, RunModalBlocksUntilEndModal)
{
    QtStage s;
    s.show({});
    auto ok = s.views.button("OK", s.spy);
    struct EndOnPress : Button::Listener {
        Window* window = nullptr;
        void buttonPressed(Button&, Modifiers) override { window->endModal(7); }
    } ender;
    auto end = s.views.button("End", ender);
    auto panel = s.views.window("Panel", WindowKind::Normal, s.spy);
    // The button needs its listener before the panel exists, so the window pointer is filled in
    // here, before the modal run in which the button is pressed.
    ender.window = panel.get();
    panel->setContent(column({end}));
    whenModal([&](QWidget* modal) {
        EXPECT_EQ(modal, widgetOf(panel.get()));
        click(*end);
    });
    // The click inside the run reaches buttonPressed, which calls endModal(7), and that number is
    // what runModal returns.
    EXPECT_EQ(panel->runModal(), 7);
    // endModal ends only the run; hiding the panel is left to the caller. Afterwards the modality
    // of the run must be gone, so that a later plain show does not block other windows.
    EXPECT_TRUE(panel->isVisible());
    panel->hide();
    EXPECT_EQ(widgetOf(panel.get())->windowModality(), Qt::NonModal);
}

TEST(QtWindows, MenuBarItemsByMouseAndShortcut)
{
    QtStage s;
    auto bar = s.views.menuBar("Menus", s.spy);
    bar->setMenus(
        {{"File",
          {{.title = "Close", .represented = "close", .enabled = false},
           MenuItem::separatorItem(),
           {.title = "Quit", .represented = "quit", .shortcut = "Ctrl+Q"}}},
         {"Window", {{.title = "Printers", .submenu = {{.title = "P1", .represented = "w:1", .checked = true}}}}}});
    s.window->setMenuBar(bar.get());
    s.show({});
    auto* menuBar = s.widget<QMenuBar>(*bar);
    ASSERT_NE(menuBar, nullptr);
    EXPECT_TRUE(widgetOf(s.window.get())->isAncestorOf(menuBar));
    const QList<QAction*> menus = menuBar->actions();
    ASSERT_EQ(menus.size(), 2);
    const QList<QAction*> file = menus[0]->menu()->actions();
    // The separator counts as an action, which puts Quit at index 2.
    ASSERT_EQ(file.size(), 3);
    EXPECT_FALSE(file[0]->isEnabled());
    EXPECT_EQ(file[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(menus[1]->menu()->actions()[0]->menu()->actions()[0]->isChecked());

    // The listener hears the item's represented string, "quit", and not its title.
    file[2]->trigger();
    settle();
    EXPECT_EQ(s.spy.take(), Lines{"menu Menus quit"});

    // Replacing the menus from within a choice is safe.
    struct Replacer : MenuBar::Listener {
        MenuBar* bar = nullptr;
        int chosen = 0;
        void menuItemChosen(MenuBar&, const std::string&) override
        {
            ++chosen;
            // This runs while a choice from the old "File" menu is still being reported, so
            // setMenus has to bear being called from its own listener.
            bar->setMenus({{"Only", {MenuItem::plain("x")}}});
        }
    } replacer;
    auto bar2 = s.views.menuBar("Menus2", replacer);
    replacer.bar = bar2.get();
    bar2->setMenus({{"File", {MenuItem::plain("again")}}});
    s.window->setMenuBar(bar2.get());
    s.widget<QMenuBar>(*bar2)->actions()[0]->menu()->actions()[0]->trigger();
    settle();
    EXPECT_EQ(replacer.chosen, 1);
    // The actions are fetched anew, since pointers into the replaced menus may no longer be used.
    EXPECT_EQ(s.widget<QMenuBar>(*bar2)->actions()[0]->text(), "Only");
    EXPECT_EQ(widgetOf(bar.get())->parentWidget(), nullptr);  // the first bar went back to its view
}

TEST(QtWindows, AlertAnswersWithTheButtonAndTheSuppressionBox)
{
    QtStage s;
    s.show({});
    auto alert = s.views.alert("Quit");
    const AlertContent content{.style = AlertStyle::Critical,
                               .title = "Stop monitoring?",
                               .message = "The printer is busy.",
                               .buttons = {"Stop", "Cancel"},
                               .cancelButton = 1,
                               .suppression = "Do not ask again"};
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(alert->isRunning());
        EXPECT_EQ(box->text(), "Stop monitoring?");
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        box->checkBox()->setChecked(true);
        // The buttons are named after the alert and their index in the content, so "Quit.1" is the
        // second one, Cancel, and the answer is 1.
        QTest::mouseClick(box->findChild<QPushButton*>("Quit.1"), Qt::LeftButton);
    });
    AlertAnswer answer = alert->run(content, s.window.get());
    EXPECT_EQ(answer.button, 1);
    EXPECT_TRUE(answer.suppressed);
    EXPECT_FALSE(alert->isRunning());

    // Each whenModal serves a single run, so it is set up again before every call.
    whenModal([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(alert->run(content).button, 1);  // Escape presses the cancel button
    // Aborting from inside the run makes it return kAborted, which can be told from the index of a
    // pressed button.
    whenModal([&](QWidget*) { alert->abort(); });
    answer = alert->run({.title = "Done"});
    EXPECT_EQ(answer.button, AlertAnswer::kAborted);
}

TEST(QtWindows, ProgressSheetShowsOnItsWindowAndReportsCancel)
{
    QtStage s;
    s.show({});
    auto sheet = s.views.progressSheet("Busy", s.spy);
    sheet->setMessage("Reading the printer status");
    sheet->setCancelTitle("Cancel");
    sheet->show(s.window.get());
    settle();
    EXPECT_TRUE(sheet->isShown());
    s.spy.take();  // the window gave the keyboard to the sheet
    auto* dialog = s.widget<QDialog>(*sheet);
    EXPECT_EQ(dialog->parentWidget(), widgetOf(s.window.get()));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // The button and Escape each report a cancel, and the sheet neither closes itself nor goes
    // quiet after the first, so a presenter has to expect more than one.
    QTest::mouseClick(dialog->findChild<QPushButton*>("Busy.cancel"), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(s.spy.take(), (Lines{"cancelled Busy", "cancelled Busy"}));
    EXPECT_TRUE(sheet->isShown());  // until the presenter hides it
    sheet->hide();
    EXPECT_FALSE(sheet->isShown());
}

TEST(QtWindows, FileChooserAnswersThePathOrNothing)
{
    test_support::TempRoot root;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog looks for it.
    std::ofstream(root.dir() / "jobs.txt") << "x";
    QtStage s;
    s.show({});
    auto chooser = s.views.fileChooser("Open");
    const FileChooserOptions options{
        .mode = FileChooserMode::Open, .title = "Open a list", .folder = root.dir().string(), .extensions = {"txt"}};
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open a list");
        dialog->selectFile(toQString((root.dir() / "jobs.txt").string()));
        // accept is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(chooser->run(options, s.window.get()), (root.dir() / "jobs.txt").string());
    // A dismissed chooser gives no value at all, not an empty path. This run also has no window to
    // belong to.
    whenModal([&](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(chooser->run(options), std::nullopt);
}

TEST(QtWindows, TrayMenuAndNotificationsWithoutADesktop)
{
    QtStage s;
    auto tray = s.views.trayIcon("Printers", s.spy);
    tray->setMenu({{.title = "Printers", .submenu = {{.title = "P1", .represented = "q1"}}}, MenuItem::plain("Quit")});
    tray->setToolTip("Status monitor");
    tray->show();  // the offscreen platform has no tray: nothing shows
    EXPECT_FALSE(tray->isAvailable());
    // The menu hangs on the tray view itself and not on a visible icon, so its items can be
    // triggered although nothing shows.
    auto* menu = s.widget<QMenu>(*tray);
    ASSERT_NE(menu, nullptr);
    menu->actions()[0]->menu()->actions()[0]->trigger();
    settle();
    EXPECT_EQ(s.spy.take(), Lines{"tray Printers q1"});

    // With no bus behind this address the notification cannot be delivered, and post has to say so
    // by returning false.
    test_support::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    auto note = s.views.notification("Done");
    EXPECT_FALSE(note->post("Job printed", "report.pdf"));
}

TEST(QtWindows, ScreenshotsMatchWithinToleranceAndLeaveTheNewPictureOnAMismatch)
{
    test_support::TempRoot root;
    const std::string pinned = (root.dir() / "window.png").string();
    const std::filesystem::path fresh = root.dir() / "window.new.png";
    QtStage s;
    auto label = s.views.label("Text");
    auto room = s.views.imageView("Room");  // keeps the window's size whatever the text
    room->setMinimumSize(200, 40);
    label->setText("Ready");
    s.show({label, room});
    {
        // While the variable is set, compareScreenshot writes the pinned picture and reports no
        // difference. The block ends the setting, so the next call really compares.
        test_support::ScopedEnv update("VORNA_UPDATE_GOLDEN", "1");
        ASSERT_EQ(ui_qt_testing::compareScreenshot(*s.window, pinned), "");
    }
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*s.window, pinned), "");
    EXPECT_FALSE(std::filesystem::exists(fresh));

    label->setText("Printing");
    // A mismatch comes back as a text that says so, and the picture just taken is left beside the
    // pinned one under the ".new.png" name.
    const std::string changed = ui_qt_testing::compareScreenshot(*s.window, pinned);
    EXPECT_NE(changed.find("differ"), std::string::npos) << changed;
    EXPECT_TRUE(std::filesystem::exists(fresh));
    // A looser tolerance takes the change.
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*s.window, pinned, 255, 1.0), "");
    // A comparison that passes also removes the new picture that the earlier mismatch left.
    EXPECT_FALSE(std::filesystem::exists(fresh));

    EXPECT_NE(ui_qt_testing::compareScreenshot(*s.window, (root.dir() / "none.png").string()).find("no pinned"),
              std::string::npos);
}

TEST(QtWindows, ViewsMayGoInAnyOrder)
{
    // s is declared first in each round, so it outlives the other views, and its destructor lets
    // the loop settle once they are gone.
    for (const bool windowFirst : {true, false}) {
        SCOPED_TRACE(windowFirst ? "window first" : "content first");
        QtStage s;
        auto box = s.views.box("Options", BoxStyle::Titled);
        auto label = s.views.label("Name");
        auto bar = s.views.menuBar("Menus", s.spy);
        box->setContent(column({label}));
        s.window->setMenuBar(bar.get());
        s.show({box});
        if (windowFirst) {
            // A Qt parent deletes its children, so the window must let go of the box and the menu
            // bar before its own widget goes. Otherwise setText below would touch a dead label and
            // the views would later destroy their widgets twice.
            s.window.reset();
            label->setText("kept");
            EXPECT_EQ(widgetOf(box.get())->parentWidget(), nullptr);
        } else {
            // The other way round, from the inside out: the label goes while the box holds it,
            // then the box and the bar while the window holds them. The window must drop each one
            // and still work afterwards.
            label.reset();
            box.reset();
            bar.reset();
            s.window->setTitle("kept");
        }
    }
}

}  // namespace
}  // namespace platform::ui::qt
