#pragma once
// Labels: text the user reads but does not edit.

#include <string_view>

#include "platform/ui/view.h"

namespace platform::ui {

class Label : public View {
public:
    virtual void setText(std::string_view text) = 0;
    // A wrapping label breaks long text into lines (a detailed status
    // text); otherwise the text stays on one line.
    virtual void setWraps(bool wraps) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
