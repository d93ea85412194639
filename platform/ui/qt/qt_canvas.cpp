// The canvas view: a widget painted through a platform/gfx bitmap context
// in the canvas's flipped space, with the left button's press, drags and
// release and the trackpad's native gestures handed to the listener.

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>

#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {

namespace {

// Rasterizes what the listener draws into an off-screen image and copies it to the widget on each
// paint, while input events go straight to the same listener. The view object owns the widget and
// passes size, cursor and repaint requests down to it; the widget keeps no drawing between paints.
// Pointer positions stay in Qt's top-left coordinates, and the drawing context is flipped before
// the listener sees it. A press grabs the mouse, and the matching release gives it back.
gfx::Point pointOf(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return {p.x(), p.y()};
}

Qt::CursorShape shapeOf(CanvasCursor cursor)
{
    switch (cursor) {
    case CanvasCursor::Crosshair:
        return Qt::CrossCursor;
    case CanvasCursor::ClosedHand:
        return Qt::ClosedHandCursor;
    case CanvasCursor::PointingHand:
        return Qt::PointingHandCursor;
    case CanvasCursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(CanvasView::Listener& listener) : listener_(listener)
    {
        // Qt keeps painting the background first, so it shows through wherever the listener leaves
        // the image transparent.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    QSize size_;

    // A default QSize is invalid, so the hint is 100 x 100 until setSize is called; a set size of
    // 0 x 0 counts as valid.
    QSize sizeHint() const override { return size_.isValid() ? size_ : QSize(100, 100); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (width() <= 0 || height() <= 0) {
            return;
        }
        QImage image(width(), height(), QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The context writes straight into the image's memory, so this block ends its life
            // before the image is drawn.
            const auto context =
                gfx::Context::createBitmap(image.bits(), width(), height(), static_cast<size_t>(image.bytesPerLine()),
                                           gfx::PixelLayout::RGBAPremultipliedLast);
            if (!context) {
                return;
            }
            // Together these two steps send y to height - y: with a height of 100, a point at y 10
            // lands at 90.
            context->translateCTM(0, height());
            context->scaleCTM(1, -1);
            listener_.draw(*context);
        }
        QPainter(this).drawImage(0, 0, image);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        // Until the release the pointer belongs to the canvas.
        grabMouse();
        listener_.pointerPressed(pointOf(event), modifiersOf(event->modifiers()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event has no button of its own, so the held set is tested instead.
        if ((event->buttons() & Qt::LeftButton) != 0) {
            listener_.pointerDragged(pointOf(event), modifiersOf(event->modifiers()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        // The grab ends before the listener runs, so whatever it opens in response can receive the
        // mouse.
        releaseMouse();
        listener_.pointerReleased(pointOf(event), modifiersOf(event->modifiers()));
    }
    void enterEvent(QEnterEvent*) override { listener_.pointerEntered(); }
    void leaveEvent(QEvent*) override { listener_.pointerExited(); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::NativeGesture) {
            const auto* gesture = static_cast<QNativeGestureEvent*>(event);
            switch (gesture->gestureType()) {
            case Qt::RotateNativeGesture:
                // Qt counts a clockwise turn as positive.
                listener_.rotated(-gesture->value(), modifiersOf(gesture->modifiers()));
                return true;
            case Qt::ZoomNativeGesture:
                listener_.magnified(gesture->value());
                return true;
            case Qt::EndNativeGesture:
                listener_.gestureEnded();
                return true;
            // Other gesture types, such as the begin event, go on to QWidget's own handling.
            default:
                break;
            }
        }
        return QWidget::event(event);
    }

private:
    // Held by reference, so the listener must outlive the widget.
    CanvasView::Listener& listener_;
};

class QtCanvasView : public QtView<CanvasView, CanvasWidget> {
public:
    QtCanvasView(std::string name, Listener& listener) : QtView(std::move(name), new CanvasWidget(listener)) {}
    void setNeedsDisplay() override
    {
        // w() checks the thread too, but under a general name; this check names the operation.
        checkThread("setNeedsDisplay");
        w()->update();
    }
    void setCursor(CanvasCursor cursor) override
    {
        checkThread("setCursor");
        w()->setCursor(shapeOf(cursor));
    }
    void setSize(int width, int height) override
    {
        checkThread("setSize");
        // Stored first, so that the layout pass set off by the fixed size already reads the new
        // hint.
        w()->size_ = QSize(width, height);
        w()->setFixedSize(width, height);
    }
};

}  // namespace

std::unique_ptr<CanvasView> makeCanvasView(std::string name, CanvasView::Listener& listener)
{
    return std::make_unique<QtCanvasView>(std::move(name), listener);
}

}  // namespace platform::ui::qt
