#pragma once
// Drawing through cairo, shared by the bitmap and PDF backends. The context's
// y-up user space reaches cairo's y-down device space through a base matrix.

#include <cairo.h>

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

class CairoBackend : public Backend {
public:
    ~CairoBackend() override;
    void draw(const DrawOp& op, const GState& state, const AffineTransform& textMatrix) override;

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

private:
    bool setMatrix(const AffineTransform& userToBase);
    bool applyClip(const GState& state);
    void setColor(const Color& c, double alpha);
    DeviceBox extents(bool stroke);
    bool paintShape(const DrawOp& op, const GState& state);
    bool paintImage(const DrawOp& op, const GState& state);
    bool paintGlyphs(const DrawOp& op, const GState& state, const AffineTransform& textMatrix);
    void recoverFromError();

    bool swap_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    AffineTransform base_;
    DeviceBox box_;
};

}  // namespace platform::gfx
