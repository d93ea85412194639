// The Qt application of a program: the event loop that turns the main loop,
// the view factory, and the end of the program by signal or session.

#include "platform/ui/qt/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSessionManager>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/bundle/bundle.h"
#include "platform/ui/left_threads.h"
#include "qt_loop.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

// The write end of the program's signal pipe; a signal handler can reach
// nothing else.
std::atomic<int> gSignalPipe{-1};

void onSignal(int signal)
{
    const int fd = gSignalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

struct Application::State {
    State(int& argc, char** argv) : app(argc, argv) {}

    // First, so that the start counts Qt's own set-up.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    QApplication app;
    QtLoopDriver driver;
    MainLoop loop{&driver};
    QtViewFactory views;
    std::function<void()> terminate;
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kEndSignals)] = {};

    void requestEnd()
    {
        if (terminate) {
            terminate();
        } else {
            QApplication::exit(0);
        }
    }
};

#ifdef VORNA_TEST_HOOKS
namespace {

// Test builds: with VORNA_UI_SMOKE set, the program ends as if asked to, once
// its first window has painted, and says after how long. A run may go one
// window further: VORNA_UI_SMOKE_CLICK names a button clicked once it is
// shown and enabled, and VORNA_UI_SMOKE_OPENS the window whose paint then
// ends the run; VORNA_UI_SMOKE_HOLD ("Control+Alt+Shift") names the modifier
// keys pressed on the button's window just before the click, as a user
// holding a chord would. With VORNA_UI_SMOKE_SHOT naming a PNG file, the run goes on
// until that window is ready (its default button enabled: a window that
// reads first keeps it disabled meanwhile) and its picture is written there.
// A click without a window to open starts another program: the run ends
// once the click is handled. Programs a click starts make a plain smoke
// run, whose first window's picture goes to VORNA_UI_SMOKE_STARTED_SHOT
// when that is set. A plain run with a shot writes its first window's
// picture once it is ready. VORNA_UI_SMOKE_REPORT names a file that gets
// the same lines, for programs started detached.
class SmokeWatch : public QObject {
public:
    SmokeWatch(std::function<void()> end, std::chrono::steady_clock::time_point started)
        : end_(std::move(end)), started_(started), click_(envOr("VORNA_UI_SMOKE_CLICK")),
          opens_(envOr("VORNA_UI_SMOKE_OPENS")), shot_(envOr("VORNA_UI_SMOKE_SHOT")),
          report_(envOr("VORNA_UI_SMOKE_REPORT")), hold_(envOr("VORNA_UI_SMOKE_HOLD").split('+', Qt::SkipEmptyParts))
    {}

    void say(const std::string& line) const
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (!report_.isEmpty()) {
            if (std::FILE* file = std::fopen(report_.toLocal8Bit().constData(), "a")) {
                std::fprintf(file, "%s\n", line.c_str());
                std::fclose(file);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || event->type() != QEvent::Paint) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) {
            return false;
        }
        if (!painted_) {
            if (widget->isWindow()) {
                painted_ = true;
                say("first paint after " + std::to_string(elapsedMillis()) + " ms: " +
                    widget->objectName().toStdString() + " of \"" + widget->windowTitle().toStdString() + "\"");
                if (click_.isEmpty()) {
                    if (shot_.isEmpty()) {
                        finish();
                    } else {
                        opened_ = widget;
                    }
                }
            }
        } else if (!clicked_ && !click_.isEmpty()) {
            // Any paint, the button's own included: it may come up disabled
            // while the window reads.
            if (auto* button = findButton()) {
                clicked_ = true;
                for (const char* name :
                     {"VORNA_UI_SMOKE_CLICK", "VORNA_UI_SMOKE_OPENS", "VORNA_UI_SMOKE_SHOT", "VORNA_UI_SMOKE_HOLD"}) {
                    qunsetenv(name);
                }
                if (const QString started = envOr("VORNA_UI_SMOKE_STARTED_SHOT"); !started.isEmpty()) {
                    qputenv("VORNA_UI_SMOKE_SHOT", started.toLocal8Bit());
                    qunsetenv("VORNA_UI_SMOKE_STARTED_SHOT");
                }
                say("clicking " + click_.toStdString() + " after " + std::to_string(elapsedMillis()) + " ms");
                done_ = opens_.isEmpty();
                QTimer::singleShot(0, button, [this, button] {
                    pressHeldKeys(*button);
                    button->click();
                    if (done_) {
                        end_();
                    }
                });
            }
        } else if (widget->isWindow() && widget != opened_) {
            if (!opened_ && widget->objectName() == opens_) {
                say("opened " + opens_.toStdString() + " after " + std::to_string(elapsedMillis()) + " ms");
                if (shot_.isEmpty()) {
                    finish();
                } else {
                    opened_ = widget;
                }
            } else if (!seen_.contains(widget->objectName())) {
                // Another window (an alert, say) tells a failed run why.
                seen_.insert(widget->objectName());
                const auto* alert = qobject_cast<QMessageBox*>(widget);
                say("painted " + widget->objectName().toStdString() +
                    (alert != nullptr ? ": \"" + alert->text().toStdString() + "\" \"" +
                                            alert->informativeText().toStdString() + "\""
                                      : std::string()));
            }
        }
        // Any paint while a shot waits: enabling the default button repaints it.
        if (opened_ && !done_ && isReady(*opened_)) {
            done_ = true;
            QTimer::singleShot(0, this, [this] {
                if (opened_) {
                    shoot(*opened_);
                }
                end_();
            });
        }
        return false;
    }

private:
    static QString envOr(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? QString::fromLocal8Bit(value) : QString();
    }

    QAbstractButton* findButton() const
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (auto* button : window->findChildren<QAbstractButton*>(click_)) {
                if (button->isVisible() && button->isEnabled()) {
                    return button;
                }
            }
        }
        return nullptr;
    }

    // Each key pressed with the ones before it already down.
    void pressHeldKeys(QWidget& target) const
    {
        static const std::pair<const char*, std::pair<int, Qt::KeyboardModifier>> kKeys[] = {
            {"Shift", {Qt::Key_Shift, Qt::ShiftModifier}},
            {"Control", {Qt::Key_Control, Qt::ControlModifier}},
            {"Alt", {Qt::Key_Alt, Qt::AltModifier}},
        };
        Qt::KeyboardModifiers down;
        for (const QString& name : hold_) {
            for (const auto& [keyName, key] : kKeys) {
                if (name == QLatin1String(keyName)) {
                    down |= key.second;
                    QKeyEvent press(QEvent::KeyPress, key.first, down);
                    QApplication::sendEvent(&target, &press);
                }
            }
        }
    }

    static bool isReady(const QWidget& window)
    {
        for (const auto* button : window.findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && !button->isEnabled()) {
                return false;
            }
        }
        return true;
    }

    void shoot(QWidget& window) const
    {
        const bool saved = window.grab().save(shot_, "PNG");
        say((saved ? "shot " : "cannot write shot ") + shot_.toStdString());
    }

    long long elapsedMillis() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_)
            .count();
    }

    void finish()
    {
        done_ = true;
        QTimer::singleShot(0, this, [this] { end_(); });
    }

    std::function<void()> end_;
    std::chrono::steady_clock::time_point started_;
    QString click_;
    QString opens_;
    QString shot_;
    QString report_;
    QStringList hold_;
    QSet<QString> seen_;
    // The named window (a plain run's first), once painted, while a shot
    // waits for it to be ready.
    QPointer<QWidget> opened_;
    bool painted_ = false;
    bool clicked_ = false;
    bool done_ = false;
};

}  // namespace
#endif

Application::Application(int& argc, char** argv, const std::string& name, const std::string& desktopEntry)
    : state_(std::make_unique<State>(argc, argv))
{
    QApplication::setApplicationName(QString::fromStdString(name));
    const std::string entry = desktopEntry.empty() ? name : desktopEntry;
    QGuiApplication::setDesktopFileName(QString::fromStdString(entry));
    const std::optional<bundle::Bundle> own = bundle::Bundle::main();
    const QString picture =
        own ? QString::fromStdString(own->path() + "/Contents/Resources/" + entry + ".png") : QString();
    // Loaded as pixmaps: the window system is handed the sizes they have.
    const QPixmap pixmap = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    QApplication::setWindowIcon(!pixmap.isNull() ? QIcon(pixmap) : QIcon::fromTheme(QString::fromStdString(entry)));
    // The windows' ends are the presenters' to decide.
    QApplication::setQuitOnLastWindowClosed(false);
    state_->driver.attach(&state_->loop);

    if (::pipe2(state_->pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        gSignalPipe.store(state_->pipe[1]);
        state_->notifier = std::make_unique<QSocketNotifier>(state_->pipe[0], QSocketNotifier::Read);
        QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, [this] {
            unsigned char drained[16];
            while (::read(state_->pipe[0], drained, sizeof drained) > 0) {
            }
            state_->requestEnd();
        });
        for (size_t i = 0; i < std::size(kEndSignals); ++i) {
            struct sigaction action {};
            action.sa_handler = onSignal;
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            ::sigaction(kEndSignals[i], &action, &state_->previous[i]);
        }
    }
    // The desktop session ending asks the same way.
    QObject::connect(&state_->app, &QGuiApplication::commitDataRequest,
                     [this](QSessionManager&) { state_->requestEnd(); });

#ifdef VORNA_TEST_HOOKS
    if (std::getenv("VORNA_UI_SMOKE") != nullptr) {
        auto* watch = new SmokeWatch([this] { state_->requestEnd(); }, state_->started);
        watch->setParent(&state_->app);
        state_->app.installEventFilter(watch);
    }
#endif
}

Application::~Application()
{
    // The windows are gone by now; tasks they left running still reach the
    // process's services.
    platform::ui::joinLeftThreads();
    if (state_->notifier) {
        for (size_t i = 0; i < std::size(kEndSignals); ++i) {
            ::sigaction(kEndSignals[i], &state_->previous[i], nullptr);
        }
        gSignalPipe.store(-1);
        state_->notifier.reset();
        ::close(state_->pipe[0]);
        ::close(state_->pipe[1]);
    }
}

MainLoop& Application::loop()
{
    return state_->loop;
}

ViewFactory& Application::views()
{
    return state_->views;
}

int Application::exec()
{
    return QApplication::exec();
}

void Application::quit(int code)
{
    QApplication::exit(code);
}

void Application::setTerminateHandler(std::function<void()> handler)
{
    state_->terminate = std::move(handler);
}

void Application::activate()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
    }
}

}  // namespace platform::ui::qt
