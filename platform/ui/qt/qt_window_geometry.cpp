// Window geometry over Qt's screens.

#include "qt_window_geometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QLayout>
#include <QScreen>
#include <QStyle>

#include <algorithm>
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


namespace {

// Views just hidden or shown post their layout changes; the least size
// counts them only once those are taken in.
void takeLayoutChanges(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window.layout()) {
        layout->activate();
    }
}

}  // namespace

gfx::Rect screenFrameOf(QWidget& window)
{
    // Content shown or hidden a moment ago may still have to grow the window.
    takeLayoutChanges(window);
    return upward(window.geometry());
}

void setScreenFrame(QWidget& window, const gfx::Rect& frame)
{
    // A window smaller than its content allows grows to the content's least
    // size; it grows upwards, so the bottom-left corner stays where asked
    // and a frame read back and set again does not creep down the screen.
    takeLayoutChanges(window);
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
    if (screen == nullptr) {
        return {};
    }
    // The frame the window manager puts around the content (known once the
    // window was shown) stays on the screen too.
    const QRect content = window.geometry();
    const QRect outer = window.frameGeometry();
    QMargins frame(content.left() - outer.left(), content.top() - outer.top(), outer.right() - content.right(),
                   outer.bottom() - content.bottom());
    // Before the window manager framed it, the style's title bar stands
    // for the frame.
    if (window.isWindow() && !window.testAttribute(Qt::WA_WState_Created) && frame.isNull()) {
        frame.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    }
    return upward(screen->availableGeometry().marginsRemoved(frame));
}

gfx::Size fittingSizeOf(QWidget& window)
{
    takeLayoutChanges(window);
    const QSize asked = window.sizeHint().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
    return {static_cast<double>(std::max(0, asked.width())), static_cast<double>(std::max(0, asked.height()))};
}

}  // namespace platform::ui::qt
