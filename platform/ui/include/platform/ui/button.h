#pragma once
// Push buttons with a title or a picture.

#include <memory>
#include <string_view>

#include "platform/ui/view.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

class Button : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user pressed the button (a click, Space, or Return/Escape for
        // a window's default/cancel button) with these modifiers held.
        virtual void buttonPressed(Button& sender, Modifiers modifiers) = 0;
    };

    virtual void setTitle(std::string_view title) = 0;
    // A picture beside (or, with no title, instead of) the title; nullptr
    // removes it.
    virtual void setImage(std::shared_ptr<const gfx::Image> image) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
