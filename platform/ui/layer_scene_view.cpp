// The repainter of layer-scene views: one frame per pass of changes, then
// frames on the platform clock while the scene moves.

#include "platform/ui/layer_scene_view.h"

#include "platform/core/clock.h"

namespace platform::ui {

void SceneRepainter::changed()
{
    if (queued_ || frames_.isActive()) {
        return;
    }
    queued_ = true;
    loop_.post([this, alive = std::weak_ptr<const bool>(alive_)] {
        if (alive.expired()) {
            return;
        }
        queued_ = false;
        paint();
    });
}

void SceneRepainter::paint()
{
    view_.display();
    if (source_.animatesAt(core::clock().nowMillis()) && !frames_.isActive()) {
        frames_ = loop_.startTimer(kFrameMillis, true, [this] { frame(); });
    }
}

void SceneRepainter::frame()
{
    const bool moving = source_.animatesAt(core::clock().nowMillis());
    view_.display();
    if (!moving) {
        frames_.cancel();
    }
}

}  // namespace platform::ui
