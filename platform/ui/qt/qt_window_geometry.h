#pragma once
// A Qt window's frame and its screen's area for windows, turned between Qt's
// top-left origin and the bottom-left origin of window geometry.

#include <QWidget>

#include "platform/gfx/geometry.h"

namespace platform::ui::qt {

// The widget's geometry on the screen, y counted up from the bottom of the
// primary screen.
gfx::Rect screenFrameOf(QWidget& window);
// Moves and sizes the widget at once (a frame read back is the new one).
void setScreenFrame(QWidget& window, const gfx::Rect& frame);
// The available geometry of the widget's screen, in the same coordinates.
gfx::Rect availableAreaOf(const QWidget& window);
// The size the content asks for once pending layout changes are taken in.
gfx::Size fittingSizeOf(QWidget& window);

}  // namespace platform::ui::qt
