#pragma once
// A page button's bare panel floating over a window (stm_Tab2ButtonCtrPanel
// as the details window's page buttons use it): shown only while it holds
// its button, its content starts unseen, fades in while the pointer is over
// the panel and out when it leaves, on main-loop timer steps.

#include <memory>
#include <string>

#include "monitor/app/stm_fade_steps.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace statora {

class STM_FloatingButtonPanel : platform::ui::Window::Listener {
public:
    // over and button outlive the panel; the button's presses go to its own
    // listener.
    STM_FloatingButtonPanel(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop, std::string name,
                            platform::ui::Window& over, platform::ui::Button& button);
    ~STM_FloatingButtonPanel() override;
    STM_FloatingButtonPanel(const STM_FloatingButtonPanel&) = delete;
    STM_FloatingButtonPanel& operator=(const STM_FloatingButtonPanel&) = delete;

    // Where on the screen (y-up points).
    void place(const platform::gfx::Rect& frame);
    // On the screen with its button, or off it.
    void show();
    void hide();
    double alpha() const { return fade_.alpha(); }
    platform::ui::Window& window() { return *window_; }

private:
    void windowShouldClose(platform::ui::Window&) override {}
    void windowPointerEntered(platform::ui::Window&) override { fade_.pointer(true); }
    void windowPointerExited(platform::ui::Window&) override { fade_.pointer(false); }

    std::unique_ptr<platform::ui::Window> window_;
    STM_FadeSteps fade_;
};

}  // namespace statora
