#pragma once
// Alerts: a message with up to three buttons and an optional "do not show
// again" box, run modally for the application or as a sheet on a window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.h"

namespace platform::ui {

class Window;

enum class AlertStyle : uint8_t {
    Informational,
    Warning,
    Critical,
};

struct AlertContent {
    AlertStyle style = AlertStyle::Warning;
    std::string title{};    // the message in bold
    std::string message{};  // the informative text below it
    // One to three titles; the first is the default button (Return).
    // Titles past the third are dropped; none gives one button "OK".
    std::vector<std::string> buttons{};
    int cancelButton = -1;  // the index of the button Escape presses; -1: none
    // The suppression box's title; nullopt shows no box.
    std::optional<std::string> suppression{};
};

struct AlertAnswer {
    // The button pressed, 0 to 2 in the order given; kAborted when the
    // alert was aborted.
    int button = 0;
    bool suppressed = false;  // the suppression box was ticked

    static constexpr int kAborted = -1;
};

class Alert : public Element {
public:
    // Shows the alert and blocks (events are handled) until the user
    // answers or abort() is called. With a parent the alert is a sheet of
    // that window, else it is modal for the application.
    virtual AlertAnswer run(const AlertContent& content, Window* parent = nullptr) = 0;
    // Ends a running alert with kAborted; nothing when none runs.
    virtual void abort() = 0;
    virtual bool isRunning() const = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
