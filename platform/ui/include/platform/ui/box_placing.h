#pragma once
// Views that stand at fixed places in a box, for pages whose behaviour is
// their geometry: frames are in points from the bottom-left corner of the
// box's content area, y going up, and the toolkit flips them once. The box
// shows a part of that area as wide as it is shown, from a horizontal
// scroll offset on, so a presenter can slide a row of pages through it.

#include <vector>

#include "platform/gfx/geometry.h"

namespace platform::ui {

class Box;
class View;

struct PlacedView {
    View* view = nullptr;
    gfx::Rect frame;
};

class BoxPlacing {
public:
    // Replaces the box's content: the views stand at their frames in an area
    // of the content size, and the box takes the shown size. A hidden view
    // stays hidden.
    virtual void setPlacedContent(const gfx::Size& shown, const gfx::Size& content,
                                  const std::vector<PlacedView>& views) = 0;
    // The content area's x shown at the box's left edge.
    virtual void setScrollX(double x) = 0;

protected:
    ~BoxPlacing() = default;
};

// The placing of a box of the Qt or recording factory; nullptr for a box
// that has none. It lives as long as the box.
BoxPlacing* boxPlacing(Box& box);

}  // namespace platform::ui
