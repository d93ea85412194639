#pragma once
// Image views: one picture, scaled to the view or at its own size.

#include <cstdint>
#include <memory>

#include "platform/ui/view.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

enum class ImageScaling : uint8_t {
    None,               // the picture at its own size, centred
    Proportionally,     // fits the view, keeping its proportions
    AxesIndependently,  // fills the view, each axis scaled on its own
};

class ImageView : public View {
public:
    // nullptr shows nothing.
    virtual void setImage(std::shared_ptr<const gfx::Image> image) = 0;
    virtual void setScaling(ImageScaling scaling) = 0;
    // The smallest size the layout gives the view, in points, where a
    // picture's size is part of the window's behaviour (a 150 x 150 printer
    // picture); otherwise the picture's own size.
    virtual void setMinimumSize(int width, int height) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
