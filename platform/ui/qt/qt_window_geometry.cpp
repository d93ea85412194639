// Window geometry over Qt's screens.

#include "qt_window_geometry.h"

#include <QGuiApplication>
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
    const int width = static_cast<int>(std::lround(std::max(0.0, frame.size.width)));
    const int height = static_cast<int>(std::lround(std::max(0.0, frame.size.height)));
    const int x = static_cast<int>(std::lround(frame.origin.x));
    const int top = primaryBottom() - static_cast<int>(std::lround(frame.origin.y)) - height;
    window.setGeometry(x, top, width, height);
}

gfx::Rect availableAreaOf(const QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? upward(screen->availableGeometry()) : gfx::Rect{};
}

}  // namespace platform::ui::qt
