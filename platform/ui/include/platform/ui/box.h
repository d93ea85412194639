#pragma once
// Boxes: containers that hold a layout of views. A plain box only groups
// (the content of a pane or a tab); a titled box draws a frame and a title.

#include <cstdint>
#include <string_view>

#include "platform/ui/layout.h"
#include "platform/ui/view.h"

namespace platform::ui {

enum class BoxStyle : uint8_t {
    Plain,
    Titled,
    // A plain box that asks for its content's size but takes less height,
    // showing the content in a vertical scroll when it has less: a window's
    // least height then does not follow what the box holds. Its width is
    // never less than the content's least width, so nothing of the content
    // is hidden at the side.
    Scrolling,
};

class Box : public View {
public:
    virtual BoxStyle style() const = 0;
    // Titled boxes only; a plain box ignores it.
    virtual void setTitle(std::string_view title) = 0;
    // Replaces the box's content.
    virtual void setContent(const Layout& layout) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
