// Window geometry over Qt's screens.

#include "qt_window_geometry.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <cmath>

namespace platform::ui::qt {
namespace {

// The bottom edge every frame is measured from, in Qt's coordinates.
int primaryBottom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().y() + screen->geometry().height() : 0;
}

gfx::Rect upward(const QRect& rect)
{
    return gfx::Rect::make(rect.x(), primaryBottom() - (rect.y() + rect.height()), rect.width(), rect.height());
}

}  // namespace

gfx::Rect screenFrameOf(const QWidget& window)
{
    return upward(window.geometry());
}

void setScreenFrame(QWidget& window, const gfx::Rect& frame)
{
    // A window smaller than its content allows grows to the content's least
    // size; it grows upwards, so the bottom-left corner stays where asked
    // and a frame read back and set again does not creep down the screen.
    if (QLayout* layout = window.layout()) {
        layout->activate();
    }
    const QSize size = QSize(static_cast<int>(std::lround(std::max(0.0, frame.size.width))),
                             static_cast<int>(std::lround(std::max(0.0, frame.size.height))))
                           .expandedTo(window.minimumSize())
                           .boundedTo(window.maximumSize());
    const int x = static_cast<int>(std::lround(frame.origin.x));
    const int top = primaryBottom() - static_cast<int>(std::lround(frame.origin.y)) - size.height();
    window.setGeometry(x, top, size.width(), size.height());
}

gfx::Rect availableAreaOf(const QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? upward(screen->availableGeometry()) : gfx::Rect{};
}

}  // namespace platform::ui::qt
