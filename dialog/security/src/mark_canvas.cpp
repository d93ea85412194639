// The tiling mark view on its canvas.

#include "dialog/security/mark_canvas.h"

#include <numbers>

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
        break;
    }
    return CanvasCursor::Arrow;
}

}  // namespace

void drawMarkPicture(platform::gfx::Context& context, const MarkPictureView& picture)
{
    if (picture.containerHidden || !picture.image) {
        return;
    }
    const platform::gfx::Rect& c = picture.containerFrame;
    const platform::gfx::Rect& f = picture.imageFrame;
    context.saveGState();
    context.clipToRect(c);
    context.translateCTM(c.origin.x, c.origin.y + c.size.height);
    context.scaleCTM(1, -1);
    context.translateCTM(f.origin.x, f.origin.y);
    context.rotateCTM(picture.frameRotation * std::numbers::pi / 180);
    context.drawImage(platform::gfx::Rect::make(0, 0, f.size.width, f.size.height), picture.image);
    context.restoreGState();
}

MarkCanvas::MarkCanvas(platform::ui::ViewFactory& views, PDEMarkTextView2& view)
    : view_(view), canvas_(views.canvasView("MarkView", *this))
{
    const auto& frame = view_.frame();
    canvas_->setSize(static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
    hidden_ = view_.isHidden();
    canvas_->setHidden(hidden_);
}

void MarkCanvas::refresh()
{
    if (view_.isHidden() != hidden_) {
        hidden_ = view_.isHidden();
        canvas_->setHidden(hidden_);
    }
    if (view_.cursor() != cursor_) {
        cursor_ = view_.cursor();
        canvas_->setCursor(canvasCursorOf(cursor_));
    }
    if (view_.takeNeedsDisplay()) {
        canvas_->setNeedsDisplay();
    }
}

void MarkCanvas::draw(platform::gfx::Context& context)
{
    view_.drawRect(context);
    drawMarkPicture(context, view_.pictureView());
    // What drawing itself asks (the refit of a text stamp) is shown by this
    // drawing already.
    view_.takeNeedsDisplay();
}

void MarkCanvas::pointerPressed(platform::gfx::Point point, Modifiers modifiers)
{
    view_.mouseDown(eventOf(point, modifiers));
    refresh();
}

void MarkCanvas::pointerDragged(platform::gfx::Point point, Modifiers modifiers)
{
    view_.mouseDragged(eventOf(point, modifiers));
    refresh();
}

void MarkCanvas::pointerReleased(platform::gfx::Point point, Modifiers modifiers)
{
    view_.mouseUp(eventOf(point, modifiers));
    refresh();
}

void MarkCanvas::rotated(double degrees, Modifiers modifiers)
{
    view_.rotateWithEvent(static_cast<float>(degrees), eventOf({}, modifiers).shiftOrOption);
    refresh();
}

void MarkCanvas::magnified(double step)
{
    view_.magnifyWithEvent(static_cast<float>(100 * step));
    refresh();
}

void MarkCanvas::gestureEnded()
{
    view_.endGestureWithEvent();
    refresh();
}

}  // namespace dialog::security
