// A page button's floating panel.

#include "monitor/app/stm_floating_panel.h"

#include <utility>

#include "platform/ui/window_geometry.h"

namespace statora {

namespace ui = platform::ui;

// Holds one button in a panel window laid over another window, with the opacity of its content
// driven by a fade.
STM_FloatingButtonPanel::STM_FloatingButtonPanel(ui::ViewFactory& views, ui::MainLoop& loop, std::string name,
                                                 ui::Window& over, ui::Button& button)
    : window_(views.window(std::move(name), ui::WindowKind::Panel, *this, &over)),
      fade_(loop, [this] { window_->setContentOpacity(fade_.alpha()); })
{
    window_->setContent(ui::column({button}));
    // The fade reports only changes, so the starting opacity has to be set once here.
    window_->setContentOpacity(fade_.alpha());
}

STM_FloatingButtonPanel::~STM_FloatingButtonPanel() = default;

void STM_FloatingButtonPanel::place(const platform::gfx::Rect& frame)
{
    ui::windowGeometry(*window_)->setFrame(frame, false);
}

void STM_FloatingButtonPanel::show()
{
    // Asking first makes a repeated call harmless: a panel already on screen is not shown again.
    if (!window_->isVisible()) {
        window_->show();
    }
}

void STM_FloatingButtonPanel::hide()
{
    if (window_->isVisible()) {
        window_->hide();
    }
}

}  // namespace statora
