// The fading page buttons.

#include "monitor/app/stm_tab2_button_panel.h"

#include <utility>

#include "platform/core/clock.h"
#include "platform/gfx/context.h"
#include "platform/ui/bundle_images.h"

namespace statora {

namespace ui = platform::ui;
using platform::gfx::Rect;

stm_Tab2ButtonCtrPanel::stm_Tab2ButtonCtrPanel(ui::ViewFactory& views, ui::MainLoop& loop, ui::BundleImages* images,
                                               std::string name, std::string picture, std::function<void()> action)
    : loop_(loop), images_(images), picture_(std::move(picture)), action_(std::move(action)),
      view_(views.canvasView(std::move(name), *this))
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
    if (point.x >= 0 && point.x < kWidth && point.y >= 0 && point.y < kHeight) {
        action_();
    }
}

void stm_Tab2ButtonCtrPanel::pointer(bool entered)
{
    const double before = fade_.alpha();
    // A running fade jumps to its end value before the new one waits.
    fade_.pointer(entered, platform::core::clock().nowMillis());
    if (fade_.alpha() != before) {
        view_->setNeedsDisplay();
    }
    schedule();
}

void stm_Tab2ButtonCtrPanel::schedule()
{
    if (!fade_.active()) {
        timer_.cancel();
        return;
    }
    const uint64_t now = platform::core::clock().nowMillis();
    const uint64_t due = fade_.nextMillis();
    timer_ = loop_.startTimer(due > now ? due - now : 1, false, [this] { step(); });
}

void stm_Tab2ButtonCtrPanel::step()
{
    if (fade_.tick(platform::core::clock().nowMillis())) {
        view_->setNeedsDisplay();
    }
    schedule();
}

}  // namespace statora
