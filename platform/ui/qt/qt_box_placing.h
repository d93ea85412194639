#pragma once
// A box's placed content over Qt: a canvas of the content's size inside the
// box, the views' widgets at their frames turned from y-up to Qt's top-left
// origin, and the canvas moved left by the scroll offset.

#include <QPointer>
#include <QWidget>

#include <vector>

#include "platform/ui/box_placing.h"
#include "qt_common.h"

namespace platform::ui::qt {

class PlacedCanvas {
public:
    // The box's layout and earlier placed widgets must be gone.
    void set(QWidget& box, Placed& placed, const gfx::Size& shown, const gfx::Size& content,
             const std::vector<PlacedView>& views);
    void scrollTo(double x);
    // Hands the box back to layouts: no canvas, no fixed size.
    void clear(QWidget& box);

private:
    QPointer<QWidget> canvas_;
    double scrollX_ = 0;
};

}  // namespace platform::ui::qt
