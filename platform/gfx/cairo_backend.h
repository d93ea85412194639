#pragma once
// Drawing through cairo, shared by the bitmap and PDF backends. The context's
// y-up user space reaches cairo's y-down device space through a base matrix.

#include <cairo.h>

#include <memory>
#include <vector>

#include "backend.h"

namespace platform::gfx {

// Device pixels [x0, x1) x [y0, y1) touched by one operation.
struct DeviceBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The box of x0..x1 x y0..y1 grown by pad and rounded outwards; a box that
// is not finite covers everything.
DeviceBox outwardBox(double x0, double y0, double x1, double y1, double pad);
DeviceBox intersectBoxes(const DeviceBox& a, const DeviceBox& b);
DeviceBox uniteBoxes(const DeviceBox& a, const DeviceBox& b);

// Destroys the surface it holds.
struct SurfaceRef {
    cairo_surface_t* s;
    ~SurfaceRef() { cairo_surface_destroy(s); }
};

// The drawing library's operator for a blend mode.
cairo_operator_t operatorOf(BlendMode mode);

class CairoBackend : public Backend {
public:
    ~CairoBackend() override;
    void draw(const DrawOp& op, const GState& state, const AffineTransform& textMatrix) override;
    void beginLayer() override;
    void endLayer(const GState& state) override;
    std::shared_ptr<const SoftMask> endMaskLayer(SoftMaskKind kind, const Color& backdrop,
                                                 const MaskTransfer* transfer) override;

protected:
    // swapRedBlue: the surface's memory holds R,G,B,A bytes where cairo
    // expects B,G,R,A, so colours and image sources are handed over swapped.
    explicit CairoBackend(bool swapRedBlue) : swap_(swapRedBlue) {}

    // Takes over the surface and makes the drawing state for it; false when
    // either is in error.
    bool attach(cairo_surface_t* surface);
    void setBase(const AffineTransform& base) { base_ = base; }
    cairo_surface_t* surface() const { return surface_; }
    cairo_t* cr() const { return cr_; }

    // Hooks around each operation. With wantsExtents() the device box that
    // the operation can touch is computed first.
    virtual bool canDraw() const { return true; }
    virtual bool wantsExtents() const { return false; }
    virtual void beforeDraw(const DeviceBox&) {}
    virtual void afterDraw(const DeviceBox&) {}
    // With tracksDrawing(), every operation that reaches the target reports
    // a box holding every pixel it may have changed (a bound, never short).
    virtual bool tracksDrawing() const { return false; }
    virtual void drawnOn(const DeviceBox&) {}

private:
    bool setMatrix(const AffineTransform& userToBase);
    bool applyClip(const GState& state);
    void setColor(const Color& c, double alpha);
    DeviceBox extents(bool stroke);
    bool paintShape(const DrawOp& op, const GState& state);
    bool paintImage(const DrawOp& op, const GState& state);
    bool paintGlyphs(const DrawOp& op, const GState& state, const AffineTransform& textMatrix);
    void recoverFromError();
    // Narrows the clip to the device pixels the operation can touch, where
    // that is known before drawing.
    void clipToOperation(const DrawOp& op, const GState& state);
    // Hooks that run only outside layers: inside one, the target is untouched
    // until the outermost layer ends.
    void before(const DeviceBox& box);
    void after(const DeviceBox& box);
    // The innermost layer as a pattern at device coordinates, or nullptr
    // when none is open on cairo.
    cairo_pattern_t* popLayer(DeviceBox* reach = nullptr);
    // Paints the source set at device coordinates under a blend mode, an
    // alpha and a soft mask; knocking out, it replaces the target where it
    // paints.
    void composite(BlendMode mode, double alpha, const SoftMask* mask, bool knockout);
    void compositeInRGBOrder(BlendMode mode, double alpha, const SoftMask* mask);
    // The whole target in device pixels.
    DeviceBox targetBox();
    // The device pixels inside the current clip.
    DeviceBox clipBox();
    // Device bounds of what an operation can paint, from its geometry alone
    // (cheaper than cairo's exact extents); glyphs are bounded where they are
    // painted.
    DeviceBox reachOf(const DrawOp& op, const GState& state) const;
    // An operation changed pixels in box: the target's, or the innermost
    // open group's, which hands its own on when it is composited.
    void touched(const DeviceBox& box);
    // Knocking out, or composited in true channel order, a group changes its
    // whole clip, not only where it holds something.
    bool changesWholeClip(const GState& state) const
    {
        return state.knockout || (swap_ && state.blendMode >= BlendMode::Hue);
    }

    bool swap_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    AffineTransform base_;
    DeviceBox box_;
    // The reach of the operation being drawn, when drawing is tracked.
    DeviceBox reach_;
    // One entry a layer begun: whether cairo holds a group for it.
    std::vector<bool> groups_;
    // Beside each entry: what drawing inside the group reached.
    std::vector<DeviceBox> groupReach_;
    int openGroups_ = 0;
};

}  // namespace platform::gfx
