#pragma once
// Layer-scene views: a scene of pictures, each under its own projective
// transform, painted back to front from what a source answers for a time of
// the platform clock; a press on the view goes to the listener. The
// repainter keeps such a view painting at 60 frames a second while the
// source's scene moves, and stops when it has settled.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics_state.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

// One picture of a scene. Points of the item are (x, y) with y downward;
// the row vector (x, y, 1) times `transform` (row-major 3x3), divided by its
// third component, is the point in the view (points, origin top left).
struct SceneItem {
    std::array<double, 9> transform{1, 0, 0, 0, 1, 0, 0, 0, 1};
    gfx::Rect bounds;  // filled with the colour, then the pictures
    gfx::Color background{0, 0, 0, 0};
    std::shared_ptr<const gfx::Image> contents;  // stretched over the bounds
    // During a cross-fade the picture being replaced; `fade` is the share
    // of `contents`.
    std::shared_ptr<const gfx::Image> fadingContents;
    double fade = 1;
    double opacity = 1;  // of the whole item
};

class LayerSceneView : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A mouse press at a point of the view (points, origin top left).
        virtual void scenePressed(LayerSceneView& sender, gfx::Point location, Modifiers modifiers) = 0;
    };

    class Source {
    public:
        virtual ~Source() = default;
        // The items at time t of the platform clock, back to front.
        virtual std::vector<SceneItem> sceneAt(uint64_t t) = 0;
        // Something still moves at time t.
        virtual bool animatesAt(uint64_t t) const = 0;
    };

    // What the view paints (nullptr: nothing); the source must outlive the
    // view or be replaced first.
    virtual void setSource(Source* source) = 0;
    // Paints the source's scene once more, soon, at the clock's time then.
    virtual void display() = 0;
    // The smallest size the layout gives the view, in points.
    virtual void setMinimumSize(int width, int height) = 0;
    // Whether the graphics hardware runs fragment programs (an OpenGL
    // context offers "GL_ARB_fragment_program"); false without a context.
    virtual bool runsFragmentPrograms() const = 0;
    // Whether the desktop animates widgets; a scene for a desktop that
    // does not is drawn flat, without moving.
    virtual bool desktopAnimates() const = 0;

protected:
    using View::View;
};

// Keeps a view painting while its source moves: after `changed`, once the
// current pass of the loop is over, the view paints once; while the source
// still moves, a frame timer paints every 16 ms until the source has
// settled at the time of a frame (that frame is the last). Nothing paints
// while nothing changes. View, source and loop must outlive the repainter.
class SceneRepainter {
public:
    static constexpr uint64_t kFrameMillis = 16;

    SceneRepainter(MainLoop& loop, LayerSceneView& view, const LayerSceneView::Source& source)
        : loop_(loop), view_(view), source_(source)
    {}
    SceneRepainter(const SceneRepainter&) = delete;
    SceneRepainter& operator=(const SceneRepainter&) = delete;

    // The scene changed (many changes in one pass cost one frame).
    void changed();
    bool isRunning() const { return frames_.isActive(); }

private:
    void paint();
    void frame();

    MainLoop& loop_;
    LayerSceneView& view_;
    const LayerSceneView::Source& source_;
    bool queued_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    Timer frames_;
};

}  // namespace platform::ui
