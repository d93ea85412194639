// The mark views on their canvases.

#include "dialog/security/mark_canvas.h"

#include <numbers>
#include <utility>

namespace dialog::security {

namespace {

using platform::ui::CanvasCursor;
using platform::ui::Modifier;
using platform::ui::Modifiers;

// Shift or Alt (the original's Option) gives steps of 15 degrees.
MarkPointerEvent eventOf(platform::gfx::Point point, Modifiers modifiers)
{
    return {point, modifiers.has(Modifier::Shift) || modifiers.has(Modifier::Alt)};
}

CanvasCursor canvasCursorOf(MarkCursor cursor)
{
    switch (cursor) {
    case MarkCursor::Crosshair:
        return CanvasCursor::Crosshair;
    case MarkCursor::ClosedHand:
        return CanvasCursor::ClosedHand;
    case MarkCursor::PointingHand:
        return CanvasCursor::PointingHand;
    case MarkCursor::Arrow:
        // Arrow leaves the switch and shares the final return, which also covers a value outside
        // the enumeration.
        break;
    }
    return CanvasCursor::Arrow;
}

}  // namespace

// Expects a context with y running down. The container's lower left corner becomes the origin with
// y running up, and the picture is turned about its own frame origin. With a container at (10, 20)
// of 100 by 50 and an image frame at (5, 5), the origin moves to (10, 70) and the picture's corner
// lands at (15, 65) on the canvas.
void drawMarkPicture(platform::gfx::Context& context, const MarkPictureView& picture)
{
    if (picture.containerHidden || !picture.image) {
        return;
    }
    const platform::gfx::Rect& c = picture.containerFrame;
    const platform::gfx::Rect& f = picture.imageFrame;
    context.saveGState();
    // Clipping comes before the transforms because the container's frame is given in the caller's
    // coordinates.
    context.clipToRect(c);
    context.translateCTM(c.origin.x, c.origin.y + c.size.height);
    context.scaleCTM(1, -1);
    context.translateCTM(f.origin.x, f.origin.y);
    context.rotateCTM(picture.frameRotation * std::numbers::pi / 180);
    context.drawImage(platform::gfx::Rect::make(0, 0, f.size.width, f.size.height), picture.image);
    context.restoreGState();
}

MarkCanvas::MarkCanvas(platform::ui::ViewFactory& views, PDEMarkTextView2& view) : MarkCanvas(views, &view, "MarkView")
{}

MarkCanvas::MarkCanvas(platform::ui::ViewFactory& views, StampMarkView& view, std::string name)
    : MarkCanvas(views, &view, std::move(name))
{}

MarkCanvas::MarkCanvas(platform::ui::ViewFactory& views, std::variant<PDEMarkTextView2*, StampMarkView*> view,
                       std::string name)
    : view_(view), canvas_(views.canvasView(std::move(name), *this))
{
    const auto& frame = std::visit([](auto* v) -> const platform::gfx::Rect& { return v->frame(); }, view_);
    canvas_->setSize(static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
    // The first hidden state is sent outright, as refresh() passes on only what differs from
    // hidden_. Without this the canvas and the remembered state could start out different.
    hidden_ = std::visit([](auto* v) { return v->isHidden(); }, view_);
    canvas_->setHidden(hidden_);
}

// Canvas points count from the top. A stamp view that is not flipped counts from the bottom, so in
// a frame 200 high y = 30 becomes 170; tiling views and flipped stamp views take the point
// unchanged.
platform::gfx::Point MarkCanvas::viewPoint(platform::gfx::Point point) const
{
    const auto* stamp = std::get_if<StampMarkView*>(&view_);
    if (stamp != nullptr && !(*stamp)->isFlipped()) {
        return {point.x, (*stamp)->frame().size.height - point.y};
    }
    return point;
}

// Compares the view with what the canvas was last told and sends just the differences. Each input
// handler ends here, because the views change their own state without knowing of the canvas.
void MarkCanvas::refresh()
{
    std::visit(
        [this](auto* view) {
            if (view->isHidden() != hidden_) {
                hidden_ = view->isHidden();
                canvas_->setHidden(hidden_);
            }
            if (view->cursor() != cursor_) {
                cursor_ = view->cursor();
                canvas_->setCursor(canvasCursorOf(cursor_));
            }
            if (view->takeNeedsDisplay()) {
                canvas_->setNeedsDisplay();
            }
        },
        view_);
}

void MarkCanvas::draw(platform::gfx::Context& context)
{
    if (auto* tiling = std::get_if<PDEMarkTextView2*>(&view_)) {
        (*tiling)->drawRect(context);
        // The picture is drawn after the view's own drawing and so lies over it. Both use the
        // canvas's coordinates, with y running down.
        drawMarkPicture(context, (*tiling)->pictureView());
        // What drawing itself asks (the refit of a text stamp) is shown by
        // this drawing already.
        (*tiling)->takeNeedsDisplay();
        return;
    }
    StampMarkView& stamp = *std::get<StampMarkView*>(view_);
    context.saveGState();
    // An unflipped view draws with y running up, so the context is turned over around its drawing.
    // This is the counterpart of viewPoint(), and the two must change together or clicks would
    // miss what is shown.
    if (!stamp.isFlipped()) {
        context.translateCTM(0, stamp.frame().size.height);
        context.scaleCTM(1, -1);
    }
    stamp.drawRect(context);
    context.restoreGState();
    stamp.takeNeedsDisplay();
}

void MarkCanvas::pointerPressed(platform::gfx::Point point, Modifiers modifiers)
{
    const MarkPointerEvent event = eventOf(viewPoint(point), modifiers);
    // The two kinds of view name their press handler differently, so a press needs this branch
    // where dragging and releasing can use one visitor.
    if (auto* tiling = std::get_if<PDEMarkTextView2*>(&view_)) {
        (*tiling)->mouseDown(event);
    } else {
        std::get<StampMarkView*>(view_)->mouseDownSub(event);
    }
    refresh();
}

void MarkCanvas::pointerDragged(platform::gfx::Point point, Modifiers modifiers)
{
    std::visit([&](auto* view) { view->mouseDragged(eventOf(viewPoint(point), modifiers)); }, view_);
    refresh();
}

void MarkCanvas::pointerReleased(platform::gfx::Point point, Modifiers modifiers)
{
    std::visit([&](auto* view) { view->mouseUp(eventOf(viewPoint(point), modifiers)); }, view_);
    refresh();
}

// The first-generation views take no trackpad gestures.

void MarkCanvas::rotated(double degrees, Modifiers modifiers)
{
    if (auto* tiling = std::get_if<PDEMarkTextView2*>(&view_)) {
        (*tiling)->rotateWithEvent(static_cast<float>(degrees), eventOf({}, modifiers).shiftOrOption);
        refresh();
    }
}

void MarkCanvas::magnified(double step)
{
    // The gesture's step is a fraction and the view takes hundredths: a step of 0.05 is passed on
    // as 5.
    if (auto* tiling = std::get_if<PDEMarkTextView2*>(&view_)) {
        (*tiling)->magnifyWithEvent(static_cast<float>(100 * step));
        refresh();
    }
}

void MarkCanvas::gestureEnded()
{
    if (auto* tiling = std::get_if<PDEMarkTextView2*>(&view_)) {
        (*tiling)->endGestureWithEvent();
        refresh();
    }
}

}  // namespace dialog::security
