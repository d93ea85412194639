#pragma once
// Canvas views: a view its presenter draws itself and whose pointer input
// it handles. The canvas is flipped: points start at its top-left corner
// with y growing downward, for drawing and for events alike. While a
// button is held the canvas has the pointer to itself, so no other input
// reaches the window until the release.

#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {

// The pointer shapes a canvas shows.
enum class CanvasCursor : uint8_t { Arrow, Crosshair, ClosedHand, PointingHand };

class CanvasView : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Draws the canvas; the context's space is the canvas's, flipped.
        virtual void draw(gfx::Context& context) = 0;
        virtual void pointerPressed(gfx::Point point, Modifiers modifiers) = 0;
        virtual void pointerDragged(gfx::Point point, Modifiers modifiers) = 0;
        virtual void pointerReleased(gfx::Point point, Modifiers modifiers) = 0;
        // Trackpad gestures: a turn in degrees, counter-clockwise positive;
        // a pinch as the magnification step (1 doubles the size); the end
        // of either.
        virtual void rotated(double degrees, Modifiers modifiers) = 0;
        virtual void magnified(double step) = 0;
        virtual void gestureEnded() = 0;
        // The pointer came over the canvas or left it, buttons up or down;
        // only canvases that react to hovering need these.
        virtual void pointerEntered() {}
        virtual void pointerExited() {}
    };

    // Asks for a redraw through the listener.
    virtual void setNeedsDisplay() = 0;
    virtual void setCursor(CanvasCursor cursor) = 0;
    // The canvas's size in points.
    virtual void setSize(int width, int height) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
