#pragma once
// Labels: text the user reads but does not edit.

#include <string_view>

#include "platform/ui/layout.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Label : public View {
public:
    virtual void setText(std::string_view text) = 0;
    // A wrapping label breaks long text into lines (a detailed status
    // text); otherwise the text stays on one line.
    virtual void setWraps(bool wraps) = 0;
    // Where the text stands in the label's room: at its start (Leading and
    // Fill, the default), in its middle or at its end.
    virtual void setAlignment(Align align) = 0;
    // The small system font (10 points where the system's is 13), which
    // fields that cut their texts are measured in
    // (ViewFactory::smallTextWidth); off by default.
    virtual void setSmallFont(bool small) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
