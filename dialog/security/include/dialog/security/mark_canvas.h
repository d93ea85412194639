#pragma once
// The tiling mark view on its canvas: hands the canvas's drawing, presses,
// drags, releases and trackpad gestures to the view, and shows what the
// view answers (hidden or not, the pointer's shape, a redraw). The mark's
// picture container is drawn over the view's own drawing, as a subview.

#include <memory>

#include "dialog/security/mark_text_view.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/view_factory.h"

namespace dialog::security {

class MarkCanvas final : public platform::ui::CanvasView::Listener {
public:
    // The view must outlive the canvas presenter.
    MarkCanvas(platform::ui::ViewFactory& views, PDEMarkTextView2& view);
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
    PDEMarkTextView2& view_;
    std::unique_ptr<platform::ui::CanvasView> canvas_;
    bool hidden_ = false;
    MarkCursor cursor_ = MarkCursor::Arrow;
};

// Draws the picture container's image: the container's unflipped space
// placed in the flipped view, the picture filling its frame turned about
// the frame's origin.
void drawMarkPicture(platform::gfx::Context& context, const MarkPictureView& picture);

}  // namespace dialog::security
