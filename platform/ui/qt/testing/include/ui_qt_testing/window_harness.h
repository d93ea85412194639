#pragma once
// The window test harness for tests of Qt windows: the program's Qt
// application, made by the harness's test main on Qt's offscreen platform
// with fonts pinned to DejaVu (so tests include no Qt header), the user's
// actions done with QTest on the views' widgets, and screenshots compared
// with pinned PNGs.
//
// Link vorna_ui_qt_testing; it brings the test main.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/geometry.h"
#include "platform/ui/qt/application.h"
#include "platform/ui/view_factory.h"

namespace ui_qt_testing {

namespace ui = platform::ui;

// The application of the test program (UI thread: the test's thread).
ui::qt::Application& application();

// Handles the window system's events and the main loop's due work, until
// nothing is left (bounded).
void settle();

// Turns the main loop (workers answering meanwhile) until done holds or the
// window wait budget runs out; the failure says what was awaited, how long,
// and lastSeen's account of the other side.
::testing::AssertionResult turnUntil(std::string_view what, const std::function<bool()>& done,
                                     const std::function<std::string()>& lastSeen = {});

// The shown window of that name, and the view of that name in it (the
// window itself for an empty view name); nullptr when there is none.
ui::Element* findView(std::string_view window, std::string_view view = {});
// The shown window's push button of that title (the buttons that views make
// by title under one name); nullptr when there is none.
ui::Element* findButton(std::string_view window, std::string_view title);

// The user's actions, with the mouse and keyboard of QTest; false when the
// view has no widget of that kind or the widget takes no input now.
bool click(const ui::Element& view, ui::Modifiers modifiers = {});
// Replaces a field's text by typing; Return at the end when commit.
bool typeText(const ui::Element& field, std::string_view text, bool commit = true);
// Drags a horizontal slider's handle to where the value stands (the value
// the slider takes may be a step off, by the pixels).
bool dragSlider(const ui::Element& slider, int value);
// Picks the item, button or tab with the title from a popup's menu, a radio
// group or a tab view.
bool choose(const ui::Element& view, std::string_view title);
// Presses the left button on a canvas at the first point (the canvas's own
// flipped points), moves it through the others with the button held, and
// releases it at the last; the modifiers are held throughout.
bool dragPointer(const ui::Element& canvas, std::initializer_list<platform::gfx::Point> points,
                 ui::Modifiers modifiers = {});
// The trackpad's gestures on a canvas as Qt reports them: a turn in Qt's
// degrees (clockwise positive), a pinch step, and the gesture's end.
bool rotateGesture(const ui::Element& canvas, double qtDegrees, ui::Modifiers modifiers = {});
bool zoomGesture(const ui::Element& canvas, double step);
bool endGesture(const ui::Element& canvas);
// The shape of the pointer over the view: Qt's cursor shape number.
int cursorShape(const ui::Element& view);
// The share a bar shows filled (0 to 1); nullopt for a busy indicator or
// a view that is no progress indicator.
std::optional<double> barFraction(const ui::Element& bar);
// How often a field's input editor has beeped so far.
int beepCount(const ui::Element& field);
// Clicks the table's row with the mouse, selecting it as the user does;
// false when the view is no table or has no such row.
bool clickRow(const ui::Element& table, int row);
// The texts the table's row shows, in column order; empty when the view is
// no table or has no such row.
std::vector<std::string> rowTexts(const ui::Element& table, int row);
// The text a label shows; empty when the view is no label.
std::string labelText(const ui::Element& label);
// Makes a table's check cell current and presses the space bar on it; false
// when the view is no table or the cell no check cell.
bool toggleCheckCell(const ui::Element& table, int row, int column);
// Picks the item of the title from the combo cell of a table's row as the
// user does: makes the cell current, opens its editor with the edit key and
// takes the item from the editor's list with the keyboard; false when the
// row has no combo cell with that item.
bool chooseCell(const ui::Element& table, int row, std::string_view title);
// Runs the work once, when a window of the name shows. A sheet or dialog
// that an action of the program runs holds that action until it closes,
// so the work is set up before the action and runs in the window's loop.
void whenShown(std::string_view window, std::function<void()> work);
// Answers the next file chooser once it shows: picks the path and accepts,
// or cancels without one. The chooser runs in an action of the program,
// so the answer is set up before the action.
void answerNextFileChooser(std::optional<std::string> path);
// While it lives, answers each alert that shows by pressing the button of
// the next index (0 the first, the default button); an alert beyond them is
// closed without an answer, so that a test never hangs on one. The alerts
// run inside the program's actions, so it is made before the action.
class AlertAnswers {
public:
    explicit AlertAnswers(std::vector<int> buttons);
    ~AlertAnswers();
    AlertAnswers(const AlertAnswers&) = delete;
    AlertAnswers& operator=(const AlertAnswers&) = delete;

    // The alerts shown so far, each as its title and message on two lines.
    std::vector<std::string> shown() const;

    class Filter;

private:
    std::unique_ptr<Filter> filter_;
};

// While it lives, notes each window the application puts on the screen,
// by its name (a view shown before it stands in a window shows as a window
// of its own, named by its toolkit class when it has no name).
class WindowShows {
public:
    WindowShows();
    ~WindowShows();
    WindowShows(const WindowShows&) = delete;
    WindowShows& operator=(const WindowShows&) = delete;

    // The windows shown so far, each once, sorted.
    std::vector<std::string> names() const;

    class Filter;

private:
    std::unique_ptr<Filter> filter_;
};

// The window manager's close button.
bool requestClose(const ui::Element& window);

// Compares the window's picture with the PNG at pinnedPng: equal sizes, and
// at most maxDifferentShare of the pixels differing by more than
// channelTolerance in a channel (font rasterisation may move an edge). On a
// mismatch the new picture is written beside the pinned one as
// "<name>.new.png"; with VORNA_UPDATE_GOLDEN=1 the pinned one is written
// instead. Empty when they match, else what differs.
std::string compareScreenshot(const ui::Element& window, const std::string& pinnedPng, int channelTolerance = 48,
                              double maxDifferentShare = 0.005);

// The same for a picture another program wrote to shotPng (a smoke run's
// shot of its window).
std::string comparePicture(const std::string& shotPng, const std::string& pinnedPng, int channelTolerance = 48,
                           double maxDifferentShare = 0.005);

}  // namespace ui_qt_testing
