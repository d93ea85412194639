#pragma once
// A mark view on its canvas: hands the canvas's drawing, presses, drags,
// releases and (to the tiling view) trackpad gestures to the view, and
// shows what the view answers (hidden or not, the pointer's shape, a
// redraw). The tiling view's picture container is drawn over the view's
// own drawing, as a subview. The first-generation picture view is not
// flipped: it draws under a flip and takes its points mirrored.

#include <memory>
#include <string>
#include <variant>

#include "dialog/security/mark_stamp_view.h"
#include "dialog/security/mark_text_view.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/view_factory.h"

namespace dialog::security {

class MarkCanvas final : public platform::ui::CanvasView::Listener {
public:
    // The view must outlive the canvas presenter; the canvas is named
    // "MarkView", or as given.
    MarkCanvas(platform::ui::ViewFactory& views, PDEMarkTextView2& view);
    MarkCanvas(platform::ui::ViewFactory& views, StampMarkView& view, std::string name);
    MarkCanvas(const MarkCanvas&) = delete;
    MarkCanvas& operator=(const MarkCanvas&) = delete;

    platform::ui::CanvasView& canvas() { return *canvas_; }
    // Shows the view's state after a change from outside (update).
    void refresh();

    void draw(platform::gfx::Context& context) override;
    void pointerPressed(platform::gfx::Point point, platform::ui::Modifiers modifiers) override;
    void pointerDragged(platform::gfx::Point point, platform::ui::Modifiers modifiers) override;
    void pointerReleased(platform::gfx::Point point, platform::ui::Modifiers modifiers) override;
    void rotated(double degrees, platform::ui::Modifiers modifiers) override;
    // Qt's magnification step v stands for the original's deltaZ of 100·v.
    void magnified(double step) override;
    void gestureEnded() override;

private:
    MarkCanvas(platform::ui::ViewFactory& views, std::variant<PDEMarkTextView2*, StampMarkView*> view,
               std::string name);
    // The point in the view's own space.
    platform::gfx::Point viewPoint(platform::gfx::Point point) const;

    std::variant<PDEMarkTextView2*, StampMarkView*> view_;
    std::unique_ptr<platform::ui::CanvasView> canvas_;
    bool hidden_ = false;
    MarkCursor cursor_ = MarkCursor::Arrow;
};

// Draws the picture container's image: the container's unflipped space
// placed in the flipped view, the picture filling its frame turned about
// the frame's origin.
void drawMarkPicture(platform::gfx::Context& context, const MarkPictureView& picture);

}  // namespace dialog::security
