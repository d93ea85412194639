// Placed content of boxes over Qt.

#include "qt_box_placing.h"

#include <cmath>

namespace platform::ui::qt {
namespace {

// Places views at given frames on a canvas inside a box, which may show less than the whole
// content. Scrolling moves the canvas left under the box's edge, and clearing deletes it and frees
// the box's size.
int points(double value)
{
    return static_cast<int>(std::lround(value));
}

QSize sizeOf(const gfx::Size& size)
{
    return {std::max(0, points(size.width)), std::max(0, points(size.height))};
}

}  // namespace

void PlacedCanvas::set(QWidget& box, Placed& placed, const gfx::Size& shown, const gfx::Size& content,
                       const std::vector<PlacedView>& views)
{
    if (!canvas_) {
        canvas_ = new QWidget(&box);
    }
    const QSize area = sizeOf(content);
    canvas_->setFixedSize(area);
    for (const PlacedView& placedView : views) {
        QWidget* w = widgetOf(placedView.view);
        if (w == nullptr) {
            continue;
        }
        placed.add(w);
        w->setParent(canvas_);
        // With content 100 high, a frame at y 10 and 20 high gets its top at 70.
        const gfx::Rect& f = placedView.frame;
        // y counts up from the bottom edge; Qt's from the top.
        w->setGeometry(points(f.origin.x), area.height() - points(f.origin.y + f.size.height), points(f.size.width),
                       points(f.size.height));
    }
    placed.showIn(canvas_);
    box.setFixedSize(sizeOf(shown));
    // An offset set before the canvas existed takes effect here.
    canvas_->move(-points(scrollX_), 0);
    canvas_->show();
}

void PlacedCanvas::scrollTo(double x)
{
    scrollX_ = x;
    if (canvas_) {
        canvas_->move(-points(x), 0);
    }
}

void PlacedCanvas::clear(QWidget& box)
{
    if (!canvas_) {
        return;
    }
    delete canvas_.data();
    // Undoes setFixedSize, which had set both limits.
    box.setMinimumSize(0, 0);
    box.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace platform::ui::qt
