// The fading page buttons.

#include "monitor/app/stm_tab2_button_panel.h"

#include <utility>

#include "platform/gfx/context.h"
#include "platform/ui/bundle_images.h"

namespace statora {

namespace ui = platform::ui;
using platform::gfx::Rect;

// Draws a page button whose opacity follows a fade and runs its action on a click. The fade's
// callback only asks for a redraw, and draw then reads the current alpha. That callback uses
// view_, so view_ must exist before the fade can fire.
stm_Tab2ButtonCtrPanel::stm_Tab2ButtonCtrPanel(ui::ViewFactory& views, ui::MainLoop& loop, ui::BundleImages* images,
                                               std::string name, std::string picture, std::function<void()> action)
    : images_(images), picture_(std::move(picture)), action_(std::move(action)),
      view_(views.canvasView(std::move(name), *this)), fade_(loop, [this] { view_->setNeedsDisplay(); })
{
    view_->setSize(kWidth, kHeight);
}

stm_Tab2ButtonCtrPanel::~stm_Tab2ButtonCtrPanel() = default;

void stm_Tab2ButtonCtrPanel::draw(platform::gfx::Context& context)
{
    if (images_ == nullptr) {
        return;
    }
    if (auto image = images_->named(picture_)) {
        context.setAlpha(fade_.alpha());
        context.drawImage(Rect::make(0, 0, kWidth, kHeight), std::move(image));
    }
}

void stm_Tab2ButtonCtrPanel::pointerReleased(platform::gfx::Point point, ui::Modifiers)
{
    // A release outside the button does nothing, which lets the user drag away to cancel. The
    // right and far edges, at kWidth and kHeight, count as outside.
    if (point.x >= 0 && point.x < kWidth && point.y >= 0 && point.y < kHeight) {
        action_();
    }
}

}  // namespace statora
