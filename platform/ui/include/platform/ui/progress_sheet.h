#pragma once
// Progress sheets: a modal sheet with a message, a busy indicator or a bar,
// and a Cancel button, shown while work runs off the UI thread (Worker
// shows one when its task takes longer than half a second).

#include <optional>
#include <string_view>

#include "platform/ui/element.h"

namespace platform::ui {

class Window;

class ProgressSheet : public Element {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user pressed Cancel (or Escape). The sheet stays until hidden.
        virtual void progressCancelled(ProgressSheet& sender) = 0;
    };

    virtual void setMessage(std::string_view message) = 0;
    virtual void setCancelTitle(std::string_view title) = 0;
    // A fraction from 0 to 1 shows a bar; nullopt the busy indicator.
    virtual void setFraction(std::optional<double> fraction) = 0;
    // Shows the sheet on the parent window (nullptr: modal for the
    // application) and returns at once.
    virtual void show(Window* parent) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
