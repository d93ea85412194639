#pragma once
// Where a window stands on the screen: its frame and the screen's area for
// windows, in points with the origin at the bottom left of the screen and y
// going up, so that a presenter can keep an edge where it is while the
// window grows or shrinks.

#include "platform/gfx/geometry.h"

namespace platform::ui {

class Window;

class WindowGeometry {
public:
    // The window's content area on the screen.
    virtual gfx::Rect frame() const = 0;
    // Moves and sizes the content area. animate is a hint for desktops that
    // animate; frame() answers the new frame at once either way. A size
    // below the content's least one grows upwards: the origin stays.
    virtual void setFrame(const gfx::Rect& frame, bool animate) = 0;
    // The part of the window's screen that windows may take (without panels
    // and docks), their frames' title bars and borders kept inside it.
    virtual gfx::Rect availableArea() const = 0;
    // The size the content asks for as it is laid out now (views hidden
    // since take no room, a scrolling box all of its content); 0 by 0 where
    // nothing lays the content out. A window may open smaller.
    virtual gfx::Size fittingSize() const = 0;

protected:
    ~WindowGeometry() = default;
};

// The geometry of a window of the Qt or recording factory; nullptr for a
// window that has none. It lives as long as the window.
WindowGeometry* windowGeometry(Window& window);

}  // namespace platform::ui
