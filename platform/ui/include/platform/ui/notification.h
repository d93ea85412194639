#pragma once
// Desktop notifications: a short message the desktop shows outside the
// program's windows.

#include <string_view>

#include "platform/ui/element.h"

namespace platform::ui {

class Notification : public Element {
public:
    // Posts a notification; false when the desktop takes none (no
    // notification service and no tray).
    virtual bool post(std::string_view title, std::string_view message) = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
