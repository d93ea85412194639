// The baseline of a window's start: a bare Qt window with one label, which
// says after how long it first painted and ends.

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

// Measures the time from the start of main to the first paint of a top-level widget, using an
// application-wide event filter that prints the figure to stderr and ends the event loop with code
// 0.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::chrono::steady_clock::time_point started) : started_(started) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint && static_cast<QWidget*>(watched)->isWindow()) {
            done_ = true;
            // The filter sees the event before the widget does, so the zero timer puts off the
            // reading until control is back in the event loop, after the paint was delivered.
            QTimer::singleShot(0, [this] {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
                std::fprintf(stderr, "first paint after %lld ms\n", static_cast<long long>(ms.count()));
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    std::chrono::steady_clock::time_point started_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    FirstPaint watch(started);
    app.installEventFilter(&watch);
    QLabel window(QStringLiteral("A bare window"));
    window.show();
    return QApplication::exec();
}
