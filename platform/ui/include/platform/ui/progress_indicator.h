#pragma once
// Progress indicators: a busy indicator that runs while something is under
// way, or a bar that shows how far it has come.

#include <memory>
#include <optional>

#include "platform/ui/view.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

class ProgressIndicator : public View {
public:
    // A fraction from 0 to 1 shows a bar; nullopt shows the busy
    // indicator.
    virtual void setFraction(std::optional<double> fraction) = 0;
    // The busy indicator moves only while running.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Whether the indicator stays visible when stopped (default true).
    virtual void setDisplayedWhenStopped(bool displayed) = 0;
    // A bar's filled part shows the picture stretched over it (a level in
    // the colour of its supply); nullptr shows the toolkit's own fill.
    virtual void setBarImage(std::shared_ptr<const gfx::Image> image) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
