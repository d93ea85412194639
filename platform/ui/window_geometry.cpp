// Reaching a window's geometry through the window.

#include "platform/ui/window_geometry.h"

#include "platform/ui/window.h"

namespace platform::ui {

WindowGeometry* windowGeometry(Window& window)
{
    return dynamic_cast<WindowGeometry*>(&window);
}

}  // namespace platform::ui
