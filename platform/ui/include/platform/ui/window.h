#pragma once
// Windows: normal windows, utility windows (small floating panels) and
// sheets (modal to the window they belong to).

#include <string_view>
#include <vector>

#include "platform/ui/box_placing.h"
#include "platform/ui/element.h"
#include "platform/ui/layout.h"

namespace platform::ui {

class Button;
class MenuBar;

enum class WindowKind : uint8_t {
    Normal,
    Utility,  // floats above its parent window (or the application's windows)
    Sheet,    // attached to its parent window, which takes no input while it shows
};

class Window : public Element {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user asked to close the window (its close button, the
        // window manager, Escape in a sheet). The window stays until the
        // presenter hides or destroys it.
        virtual void windowShouldClose(Window& sender) = 0;
        // The window became, or stopped being, the one that takes keys.
        virtual void windowBecameKey(Window& sender) { (void)sender; }
        virtual void windowResignedKey(Window& sender) { (void)sender; }
        // The modifier keys held changed while the window takes keys; held
        // is the new set.
        virtual void windowModifiersChanged(Window& sender, Modifiers held)
        {
            (void)sender;
            (void)held;
        }
    };

    virtual WindowKind kind() const = 0;
    virtual void setTitle(std::string_view title) = 0;
    // Replaces the window's content.
    virtual void setContent(const Layout& layout) = 0;
    // Views standing over the content at fixed frames, in points from the
    // bottom-left corner of the content area, y going up; they keep that
    // place as the window grows or shrinks. Replaces the earlier overlays.
    // The views must outlive their place; a hidden view stays hidden.
    virtual void setOverlays(const std::vector<PlacedView>& views) = 0;
    // The window's menu bar; nullptr removes it. The bar must outlive its
    // place in the window.
    virtual void setMenuBar(MenuBar* bar) = 0;
    // The button that Return presses, and the one Escape presses (nullptr:
    // none).
    virtual void setDefaultButton(Button* button) = 0;
    virtual void setCancelButton(Button* button) = 0;

    // Shows the window, brings it to the front and makes it key. A sheet
    // shows attached to its parent.
    virtual void show() = 0;
    // Takes the window off the screen; it keeps its state.
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Places the window in the middle of the screen (a sheet: of its parent).
    virtual void center() = 0;

    // Shows the window and blocks, handling events (posted work and timers
    // run), until endModal; answers endModal's code. Other windows of the
    // application (a sheet: its parent only) take no input meanwhile. The
    // window stays shown afterwards: hide or destroy it.
    virtual int runModal() = 0;
    // Ends the innermost runModal of this window with the code; does
    // nothing when none runs.
    virtual void endModal(int code) = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
