// User actions on Qt views with QTest, and pinned screenshots.

#include "ui_qt_testing/window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "qt_common.h"
#include "test_support/wait_budget.h"

namespace ui_qt_testing {

namespace qt = platform::ui::qt;

namespace {

// Tests every modifier on its own, so combinations add up: Shift with Control gives ShiftModifier
// | ControlModifier, and an empty set gives no modifiers.
Qt::KeyboardModifiers toQt(ui::Modifiers m)
{
    Qt::KeyboardModifiers out;
    if (m.has(ui::Modifier::Shift)) {
        out |= Qt::ShiftModifier;
    }
    if (m.has(ui::Modifier::Control)) {
        out |= Qt::ControlModifier;
    }
    if (m.has(ui::Modifier::Alt)) {
        out |= Qt::AltModifier;
    }
    if (m.has(ui::Modifier::Meta)) {
        out |= Qt::MetaModifier;
    }
    return out;
}

// Takes null so that callers can hand over the result of a qobject_cast directly: a view of the
// wrong kind and a widget that is hidden or disabled then fail the same way. Qt counts the parents
// in both states, so a button in a disabled group takes no input either.
bool takesInput(const QWidget* w)
{
    return w != nullptr && w->isVisible() && w->isEnabled();
}

// Searches depth first in menu order and returns the first enabled match. An entry that opens a
// submenu is never a match itself; only what lies in its submenu is. A disabled action of the same
// text is passed over and the search goes on.
QAction* findAction(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* inner = findAction(*sub, text)) {
                return inner;
            }
        } else if (action->text() == text && action->isEnabled()) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Hidden windows are passed over, but the view itself may be hidden: it is still returned, and the
// user actions then refuse it through takesInput. When two shown windows share the name, the
// second is searched if the first has no such view.
ui::Element* findView(std::string_view window, std::string_view view)
{
    const QString windowName = qt::toQString(window);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != windowName || !top->isVisible()) {
            continue;
        }
        if (view.empty()) {
            return qt::elementOf(top);
        }
        // The search goes through all levels of children. A widget may carry the name without
        // belonging to a view, so those without an element are skipped.
        for (QWidget* child : top->findChildren<QWidget*>(qt::toQString(view))) {
            if (ui::Element* e = qt::elementOf(child)) {
                return e;
            }
        }
    }
    return nullptr;
}

ui::Element* findButton(std::string_view window, std::string_view title)
{
    const QString windowName = qt::toQString(window);
    const QString text = qt::toQString(title);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != windowName || !top->isVisible()) {
            continue;
        }
        // The text is compared exactly as the button holds it, and a button without an element
        // behind it does not end the search.
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
            if (button->text() == text) {
                if (ui::Element* e = qt::elementOf(button)) {
                    return e;
                }
            }
        }
    }
    return nullptr;
}

// Runs a fixed five rounds, since handling an event may queue loop work and that work may post new
// events. A longer chain, or an answer from a worker thread, may still be outstanding afterwards;
// turnUntil is the way to wait for those. Needs the application of the test main, so it works only
// while the tests run.
void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        application().loop().runPending();
    }
}

::testing::AssertionResult turnUntil(std::string_view what, const std::function<bool()>& done,
                                     const std::function<std::string()>& lastSeen)
{
    // The budget starts before the first settle, so the time spent handling events counts against
    // it too.
    const test_support::WaitBudget budget(test_support::WaitKind::Window);
    for (;;) {
        settle();
        // Asked after each settle: an answer it delivered needs no further wait.
        if (done()) {
            return ::testing::AssertionSuccess();
        }
        // Looked at after done, so a condition that comes true in the last turn still succeeds.
        // lastSeen may be left out, and calling an empty std::function would throw, hence the
        // test.
        if (budget.ranOut()) {
            return ::testing::AssertionFailure() << budget.ranOutMessage(what, lastSeen ? lastSeen() : std::string());
        }
        // Asks for at most 100 ms at a time, so that done is asked again even if it turns true
        // without waking the loop. With 2500 ms left the wait is 100, with 30 ms left it is 30.
        application().loop().waitForWork(std::min(100, budget.leftMillis()));
    }
}

bool click(const ui::Element& view, ui::Modifiers modifiers)
{
    settle();  // the user acts on what the screen shows by now
    auto* button = qobject_cast<QAbstractButton*>(qt::widgetOf(&view));
    if (!takesInput(button)) {
        return false;
    }
    // In the button's own coordinates, which is what QTest expects.
    QPoint at = button->rect().center();
    // A check box stretched along its row takes clicks only on its box and
    // title: the middle of the row may miss them.
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    // If the click opens a dialog that runs its own loop, this call returns only after that loop
    // ends, so anything meant to answer the dialog has to be in place before.
    QTest::mouseClick(button, Qt::LeftButton, toQt(modifiers), at);
    settle();
    return true;
}

bool clickRow(const ui::Element& table, int row)
{
    settle();
    auto* view = qobject_cast<QTableView*>(qt::widgetOf(&table));
    if (!takesInput(view)) {
        return false;
    }
    // The row's first cell that shows (a column may be hidden).
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        const QModelIndex cell = view->model()->index(row, column);
        // An invalid index also covers a row the model does not have: no column yields a cell
        // then, and the loop ends in false.
        if (!cell.isValid() || view->isColumnHidden(column)) {
            continue;
        }
        // The click goes to a position in the viewport, so the cell must be scrolled into it
        // before its rectangle is taken; the scroll changes that rectangle.
        view->scrollTo(cell);
        const QRect rect = view->visualRect(cell);
        // A hidden row has an empty rectangle in every column and so ends in false as well.
        if (rect.isEmpty()) {
            continue;
        }
        // The viewport, not the table, receives the mouse in a Qt item view, and visualRect is
        // given in the viewport's coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
        return true;
    }
    return false;
}

// Reads the model without settling first. Hidden columns are included, unlike in clickRow, so a
// text's position equals its column number in the model; a cell without text gives an empty
// string.
std::vector<std::string> rowTexts(const ui::Element& table, int row)
{
    const auto* view = qobject_cast<QTableView*>(qt::widgetOf(&table));
    std::vector<std::string> texts;
    if (view == nullptr || row < 0 || row >= view->model()->rowCount()) {
        return texts;
    }
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        texts.push_back(view->model()->index(row, column).data(Qt::DisplayRole).toString().toStdString());
    }
    return texts;
}

std::string labelText(const ui::Element& label)
{
    const auto* shown = qobject_cast<QLabel*>(qt::widgetOf(&label));
    return shown == nullptr ? std::string() : shown->text().toStdString();
}

// True means the key was sent to a checkable cell; whether the model took the change is for the
// test to check.
bool toggleCheckCell(const ui::Element& table, int row, int column)
{
    settle();
    auto* view = qobject_cast<QTableView*>(qt::widgetOf(&table));
    if (!takesInput(view)) {
        return false;
    }
    const QModelIndex cell = view->model()->index(row, column);
    if (!cell.isValid() || !(view->model()->flags(cell) & Qt::ItemIsUserCheckable)) {
        return false;
    }
    // The table applies the space bar to its current cell, so this has to come before the key.
    view->setCurrentIndex(cell);
    QTest::keyClick(view, Qt::Key_Space);
    settle();
    return true;
}

bool dragPointer(const ui::Element& canvas, std::initializer_list<platform::gfx::Point> points, ui::Modifiers modifiers)
{
    settle();
    QWidget* widget = qt::widgetOf(&canvas);
    // An empty list is refused here because the press reads the first point and the release the
    // last. A single point gives a press and a release in the same place with no move between.
    if (!takesInput(widget) || points.size() == 0) {
        return false;
    }
    // Fractions are cut off, not rounded: 10.9 becomes 10.
    const auto at = [](const platform::gfx::Point& p) { return QPoint(static_cast<int>(p.x), static_cast<int>(p.y)); };
    const Qt::KeyboardModifiers held = toQt(modifiers);
    QTest::mousePress(widget, Qt::LeftButton, held, at(*points.begin()));
    // Starts at the second point, as the press already used the first. Points A, B, C give a press
    // at A, moves to B and C, and a release at C.
    for (auto it = points.begin() + 1; it != points.end(); ++it) {
        // QTest's mouseMove carries no buttons, so the drag is sent as the
        // window system would.
        QMouseEvent move(QEvent::MouseMove, QPointF(at(*it)), widget->mapToGlobal(QPointF(at(*it))), Qt::NoButton,
                         Qt::LeftButton, held);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, held, at(*(points.end() - 1)));
    settle();
    return true;
}

namespace {

// The common path of the three gestures: value carries the turn or the pinch step, and the event
// is sent straight to the widget at its centre as a two-finger gesture.
bool sendGesture(const ui::Element& canvas, Qt::NativeGestureType type, double value, ui::Modifiers modifiers)
{
    settle();
    QWidget* widget = qt::widgetOf(&canvas);
    if (!takesInput(widget)) {
        return false;
    }
    // Taken from a QRectF because the centre of a QRect is cut to whole pixels: a widget 100 wide
    // gives 50 here, but 49 there.
    const QPointF centre = QRectF(widget->rect()).center();
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
                              widget->mapToGlobal(centre), value, QPointF());
    // The constructor has no parameter for modifiers, so they are set before the event is sent.
    event.setModifiers(toQt(modifiers));
    QApplication::sendEvent(widget, &event);
    settle();
    return true;
}

}  // namespace

bool rotateGesture(const ui::Element& canvas, double qtDegrees, ui::Modifiers modifiers)
{
    return sendGesture(canvas, Qt::RotateNativeGesture, qtDegrees, modifiers);
}

bool zoomGesture(const ui::Element& canvas, double step)
{
    return sendGesture(canvas, Qt::ZoomNativeGesture, step, {});
}

bool endGesture(const ui::Element& canvas)
{
    return sendGesture(canvas, Qt::EndNativeGesture, 0, {});
}

int cursorShape(const ui::Element& view)
{
    const QWidget* widget = qt::widgetOf(&view);
    // No Qt cursor shape is negative, so -1 cannot be mistaken for one; 0 would be the arrow.
    return widget != nullptr ? static_cast<int>(widget->cursor().shape()) : -1;
}

std::optional<double> barFraction(const ui::Element& bar)
{
    const auto* widget = qobject_cast<const QProgressBar*>(qt::widgetOf(&bar));
    // Qt shows a bar as busy when its minimum and maximum are equal, and dividing by that range
    // would fail. Otherwise a range of 0 to 200 with the value 50 gives 0.25.
    if (widget == nullptr || widget->maximum() <= widget->minimum()) {
        return std::nullopt;
    }
    return static_cast<double>(widget->value() - widget->minimum()) / (widget->maximum() - widget->minimum());
}

bool typeText(const ui::Element& field, std::string_view text, bool commit)
{
    settle();  // the user acts on what the screen shows by now
    auto* edit = qobject_cast<QLineEdit*>(qt::widgetOf(&field));
    if (!takesInput(edit) || edit->isReadOnly()) {
        return false;
    }
    // The field gets the focus before any key, so it goes through the same focus change as when a
    // user enters it.
    edit->window()->activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    // Selects the old text, so that the first typed character replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing nothing would leave the old text selected but still there, so it is deleted
    // explicitly.
    if (text.empty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        // Sent one character at a time, so validators and change handlers see each intermediate
        // text.
        QTest::keyClicks(edit, qt::toQString(text));
    }
    if (commit) {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    settle();
    return true;
}

int beepCount(const ui::Element& field)
{
    const QWidget* w = qt::widgetOf(&field);
    // A field that has no such property yet reads as 0, the same as a view without a widget.
    return w != nullptr ? w->property("vornaBeeps").toInt() : 0;
}

bool dragSlider(const ui::Element& slider, int value)
{
    settle();  // the user acts on what the screen shows by now
    auto* widget = qobject_cast<QSlider*>(qt::widgetOf(&slider));
    if (!takesInput(widget) || widget->orientation() != Qt::Horizontal) {
        return false;
    }
    // The style works out the handle's place from the range and position, which initFrom does not
    // fill in; without them the rectangles would not match the slider on the screen.
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.orientation = widget->orientation();
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    const QRect handle = widget->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, widget);
    const QRect groove = widget->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, widget);
    // The handle's centre can travel the groove less one handle width. With a groove from 0 to
    // 200, a handle 20 wide, a range of 0 to 100 and the value 25, the span is 180, the position
    // 45, and x is 0 + 10 + 45 = 55.
    const int span = groove.width() - handle.width();
    const int x = groove.left() + handle.width() / 2 +
                  QStyle::sliderPositionFromValue(widget->minimum(), widget->maximum(), value, span);
    const QPoint target(x, handle.center().y());
    // Pressed on the handle itself, since a press beside it in the groove would not pick it up.
    // Holding it at its centre makes the target the handle's new centre.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, handle.center());
    QTest::mouseMove(widget, target);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, target);
    settle();
    return true;
}

bool choose(const ui::Element& view, std::string_view title)
{
    settle();  // the user acts on what the screen shows by now
    QWidget* w = qt::widgetOf(&view);
    if (!takesInput(w)) {
        return false;
    }
    const QString text = qt::menuText(title);
    // A push button without a menu falls through to the last branch, where it normally has no
    // radio buttons and the result is false.
    if (auto* popup = qobject_cast<QPushButton*>(w); popup != nullptr && popup->menu() != nullptr) {
        QAction* action = findAction(*popup->menu(), text);
        if (action == nullptr) {
            return false;
        }
        // The action is triggered without opening the menu, so entries that a menu fills in only
        // when about to show would not be found.
        action->trigger();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QTabBar* bar = tabs->tabBar();
        int index = -1;
        // Runs through all tabs, so of several enabled tabs with the same title the last is taken;
        // the radio buttons below work the same way, while findAction takes the first.
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == text && bar->isTabEnabled(i)) {
                index = i;
            }
        }
        // A hidden tab bar offers the user nothing to click.
        if (index < 0 || !bar->isVisible()) {
            return false;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    } else {
        QRadioButton* picked = nullptr;
        for (QRadioButton* radio : w->findChildren<QRadioButton*>()) {
            if (radio->text() == text && takesInput(radio)) {
                picked = radio;
            }
        }
        if (picked == nullptr) {
            return false;
        }
        QTest::mouseClick(picked, Qt::LeftButton, {}, picked->rect().center());
    }
    settle();
    return true;
}

bool chooseCell(const ui::Element& table, int row, std::string_view title)
{
    settle();  // the user acts on what the screen shows by now
    auto* view = qobject_cast<QTableView*>(qt::widgetOf(&table));
    if (!takesInput(view) || row < 0 || row >= view->model()->rowCount()) {
        return false;
    }
    QModelIndex cell;
    // Takes the row's first editable cell as the combo cell. If the editor there turns out not to
    // be a combo box, the call fails below; later columns are not tried.
    for (int column = 0; column < view->model()->columnCount() && !cell.isValid(); ++column) {
        const QModelIndex at = view->model()->index(row, column);
        if (view->model()->flags(at) & Qt::ItemIsEditable) {
            cell = at;
        }
    }
    if (!cell.isValid()) {
        return false;
    }
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(cell);
    QTest::keyClick(view, Qt::Key_F2);
    // indexWidget also returns the editor that is open on a cell, which is how the combo box made
    // by the edit key is reached.
    auto* combo = qobject_cast<QComboBox*>(view->indexWidget(cell));
    const int item = combo != nullptr ? combo->findText(qt::toQString(title)) : -1;
    // Covers both a missing combo box and a missing item. Escape leaves the editor without a
    // choice, so a failed call does not leave it open for the next action.
    if (item < 0) {
        if (combo != nullptr) {
            QTest::keyClick(combo, Qt::Key_Escape);
        }
        settle();
        return false;
    }
    // The list must be showing, because Return is handled by the open popup, which takes its
    // current item as the choice.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(item, combo->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    return true;
}

namespace {

// Runs its work once a window of the name shows, then goes.
class ShownWork : public QObject {
public:
    ShownWork(QString window, std::function<void()> work) : window_(std::move(window)), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees events of all kinds of objects, so most
        // calls end at this cast or at the tests after it.
        auto* widget = qobject_cast<QWidget*>(watched);
        // An empty work_ means the work has already been handed on. The object lives on until its
        // deferred deletion, and a second Show in that time must not run it again.
        if (work_ && widget != nullptr && widget->isWindow() && event->type() == QEvent::Show &&
            widget->objectName() == window_) {
            // Run once the window's own loop runs.
            QTimer::singleShot(0, widget, std::exchange(work_, {}));
            // Deferred because the object is still inside its own event filter.
            deleteLater();
        }
        // The event is only watched; returning true would keep the window from receiving it.
        return false;
    }

private:
    QString window_;
    std::function<void()> work_;
};

}  // namespace

void whenShown(std::string_view window, std::function<void()> work)
{
    auto* shown = new ShownWork(qt::toQString(window), std::move(work));
    // The application owns the filter, which stays in wait until a matching window shows. If none
    // does in this test, a window of that name in a later one sets it off. Two calls for the same
    // name both run at its first show.
    shown->setParent(qApp);
    qApp->installEventFilter(shown);
}

namespace {

// Answers the first file chooser shown after it is made, then goes.
class ChooserAnswer : public QObject {
public:
    explicit ChooserAnswer(std::optional<std::string> path) : path_(std::move(path)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* chooser = qobject_cast<QFileDialog*>(watched);
        // answered_ keeps a second chooser from getting the same answer while the deferred
        // deletion is pending.
        if (!answered_ && chooser != nullptr && event->type() == QEvent::Show) {
            answered_ = true;
            // Answered once the chooser's own loop runs.
            QTimer::singleShot(0, chooser, [chooser, path = path_] {
                // Works on the lambda's own copy of the path, as the filter may be deleted before
                // this runs.
                if (path) {
                    chooser->selectFile(qt::toQString(*path));
                    // QFileDialog makes accept protected, but it is public in QDialog; the call is
                    // virtual and still reaches the chooser's version.
                    static_cast<QDialog*>(chooser)->accept();
                } else {
                    chooser->reject();
                }
            });
            deleteLater();
        }
        return false;
    }

private:
    std::optional<std::string> path_;
    bool answered_ = false;
};

}  // namespace

void answerNextFileChooser(std::optional<std::string> path)
{
    auto* answer = new ChooserAnswer(std::move(path));
    // As in whenShown, an answer not used up stays until the next chooser, even in a later test.
    // Two waiting answers would both go to the same chooser, so set up one at a time.
    answer->setParent(qApp);
    qApp->installEventFilter(answer);
}

// Unlike the one-shot filters above, this one serves any number of alerts and is owned by its
// AlertAnswers, not by the application.
class AlertAnswers::Filter : public QObject {
public:
    explicit Filter(std::vector<int> buttons) : buttons_(std::move(buttons)) {}

    std::vector<std::string> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box == nullptr || event->type() != QEvent::Show) {
            return false;
        }
        shown.push_back(box->text().toStdString() + "\n" + box->informativeText().toStdString());
        // The index is taken when the alert shows, not when it is answered, so answers follow the
        // order of showing. With buttons {0, 1}, the third alert gets -1. The timer's work holds
        // only the box and this number and does not need the filter any more.
        const int button = next_ < buttons_.size() ? buttons_[next_++] : -1;
        // Answered once the alert's own loop runs.
        QTimer::singleShot(0, box, [box, button] {
            auto* pressed =
                box->findChild<QPushButton*>(box->objectName() + QStringLiteral(".") + QString::number(button));
            if (pressed != nullptr) {
                pressed->click();
            } else {
                // Also reached when the index names no button of this alert, so a wrong index
                // closes the alert instead of leaving its loop running.
                box->done(-1);
            }
        });
        return false;
    }

private:
    std::vector<int> buttons_;
    size_t next_ = 0;
};

class WindowShows::Filter : public QObject {
public:
    // A set, which gives names() its sorted order and drops repeated shows of one window.
    std::set<std::string> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Being a window is judged at the moment of showing: a widget given a parent later is
        // still noted if it showed before that.
        if (widget != nullptr && event->type() == QEvent::Show && widget->isWindow()) {
            const QString name = widget->objectName();
            shown.insert((name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name).toStdString());
        }
        return false;
    }
};

WindowShows::WindowShows() : filter_(std::make_unique<Filter>())
{
    qApp->installEventFilter(filter_.get());
}

WindowShows::~WindowShows()
{
    // Stops the watching before the filter is destroyed; the application object must still exist
    // at this point.
    qApp->removeEventFilter(filter_.get());
}

std::vector<std::string> WindowShows::names() const
{
    return {filter_->shown.begin(), filter_->shown.end()};
}

AlertAnswers::AlertAnswers(std::vector<int> buttons) : filter_(std::make_unique<Filter>(std::move(buttons)))
{
    qApp->installEventFilter(filter_.get());
}

AlertAnswers::~AlertAnswers()
{
    qApp->removeEventFilter(filter_.get());
}

std::vector<std::string> AlertAnswers::shown() const
{
    return filter_->shown;
}

// True means that the close was asked for, not that the window is gone: its close event may be
// refused. The widget is not touched after close, since closing may delete it.
bool requestClose(const ui::Element& window)
{
    settle();  // the user acts on what the screen shows by now
    QWidget* w = qt::widgetOf(&window);
    if (w == nullptr || !w->isVisible()) {
        return false;
    }
    w->close();
    settle();
    return true;
}

namespace {

// The shot must be in Format_ARGB32, as its lines are read as QRgb below; both callers convert it.
// Returns an empty text for a match.
std::string comparePictures(const QImage& shot, const std::string& pinnedPng, int channelTolerance,
                            double maxDifferentShare)
{
    const QString pinnedPath = qt::toQString(pinnedPng);
    // In this mode nothing is compared: the shot becomes the pinned picture, and only a failed
    // write is reported.
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        return shot.save(pinnedPath, "PNG") ? std::string() : "cannot write " + pinnedPng;
    }
    // The extension is replaced, not added to: main.png gives main.new.png.
    const std::filesystem::path fresh = std::filesystem::path(pinnedPng).replace_extension(".new.png");
    const QImage pinned = QImage(pinnedPath).convertToFormat(QImage::Format_ARGB32);
    std::string problem;
    // An unreadable file stays a null image through the conversion, so testing here is enough.
    if (pinned.isNull()) {
        problem = "no pinned picture " + pinnedPng + "; write it with VORNA_UPDATE_GOLDEN=1 and review it";
    } else if (pinned.size() != shot.size()) {
        problem = "the window is " + std::to_string(shot.width()) + "x" + std::to_string(shot.height()) +
                  ", the pinned picture " + std::to_string(pinned.width()) + "x" + std::to_string(pinned.height());
    } else {
        long long different = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(pinned.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                // A pixel counts by its worst channel, alpha included, and only beyond the
                // tolerance: at 48, a difference of 48 passes and 49 counts.
                const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
                different += d > channelTolerance ? 1 : 0;
            }
        }
        // The area cannot be zero, because the pinned picture is not null and has the same size.
        // For 800x600 and a share of 0.005, up to 2400 pixels may differ; 2401 fail.
        const double share = static_cast<double>(different) / (static_cast<double>(shot.width()) * shot.height());
        if (share > maxDifferentShare) {
            problem = std::to_string(different) + " pixels differ from " + pinnedPng;
        }
    }
    if (!problem.empty()) {
        shot.save(qt::toQString(fresh.string()), "PNG");
        problem += "; the new picture is " + fresh.string();
    } else {
        // Clears away the picture an earlier mismatch left behind; a file that does not exist is
        // no error here.
        std::filesystem::remove(fresh);
    }
    return problem;
}

}  // namespace

std::string comparePicture(const std::string& shotPng, const std::string& pinnedPng, int channelTolerance,
                           double maxDifferentShare)
{
    const QImage shot(qt::toQString(shotPng));
    if (shot.isNull()) {
        return "no picture " + shotPng;
    }
    return comparePictures(shot.convertToFormat(QImage::Format_ARGB32), pinnedPng, channelTolerance, maxDifferentShare);
}

std::string compareScreenshot(const ui::Element& window, const std::string& pinnedPng, int channelTolerance,
                              double maxDifferentShare)
{
    QWidget* w = qt::widgetOf(&window);
    if (w == nullptr) {
        return "the window has no widget";
    }
    // Lets pending layout and state changes arrive before the window is drawn into the picture.
    settle();
    return comparePictures(w->grab().toImage().convertToFormat(QImage::Format_ARGB32), pinnedPng, channelTolerance,
                           maxDifferentShare);
}

}  // namespace ui_qt_testing
