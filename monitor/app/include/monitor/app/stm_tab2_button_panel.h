#pragma once
// A page button of the paged consumables tab (stm_Tab2ButtonCtrPanel): an
// overlay in the details window that starts invisible, fades in while the
// pointer is over it and out when it leaves, on main-loop timer steps, and
// turns the page when clicked.

#include <functional>
#include <memory>
#include <string>

#include "monitor/app/stm_fade_steps.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace platform::ui {
class BundleImages;
}

namespace statora {

class stm_Tab2ButtonCtrPanel : platform::ui::CanvasView::Listener {
public:
    static constexpr int kWidth = 22;
    static constexpr int kHeight = 58;

    // picture names the button's image ("prevBtn2", "nextBtn2"); the loop
    // and images outlive the panel; images may be null.
    stm_Tab2ButtonCtrPanel(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop,
                           platform::ui::BundleImages* images, std::string name, std::string picture,
                           std::function<void()> action);
    ~stm_Tab2ButtonCtrPanel() override;
    stm_Tab2ButtonCtrPanel(const stm_Tab2ButtonCtrPanel&) = delete;
    stm_Tab2ButtonCtrPanel& operator=(const stm_Tab2ButtonCtrPanel&) = delete;

    platform::ui::CanvasView& view() { return *view_; }
    double alpha() const { return fade_.alpha(); }

    void mouseEntered() { fade_.pointer(true); }
    void mouseExited() { fade_.pointer(false); }

    void draw(platform::gfx::Context& context) override;
    void pointerPressed(platform::gfx::Point, platform::ui::Modifiers) override {}
    void pointerDragged(platform::gfx::Point, platform::ui::Modifiers) override {}
    void pointerReleased(platform::gfx::Point point, platform::ui::Modifiers modifiers) override;
    void rotated(double, platform::ui::Modifiers) override {}
    void magnified(double) override {}
    void gestureEnded() override {}
    void pointerEntered() override { mouseEntered(); }
    void pointerExited() override { mouseExited(); }

private:
    platform::ui::BundleImages* images_;
    std::string picture_;
    std::function<void()> action_;
    std::unique_ptr<platform::ui::CanvasView> view_;
    STM_FadeSteps fade_;
};

}  // namespace statora
