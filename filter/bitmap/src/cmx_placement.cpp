// Placement of an N-up cell on the bitmap path's sheet.

#include "filter/bitmap/cmx_placement.h"

#include <numbers>

namespace filter::bitmap {
namespace {

using platform::gfx::AffineTransform;

// Applies m before the current matrix, as the drawing context does.
void concat(AffineTransform& ctm, const AffineTransform& m)
{
    ctm = m.concat(ctm);
}

void translate(AffineTransform& ctm, double x, double y)
{
    concat(ctm, AffineTransform::translation(x, y));
}

void rotate(AffineTransform& ctm, double radians)
{
    concat(ctm, AffineTransform::rotation(radians));
}

}  // namespace

// The steps run from the sheet inwards: each one acts on a point before those already in ctm, so
// the slice offset and scale added last reach a cell point first, and the margin shift reaches it
// last. Reordering the calls changes the placement.
AffineTransform cmxCellTransform(const CmxPlacement& p)
{
    constexpr double pi = std::numbers::pi;
    AffineTransform ctm;
    const double s = p.scale;
    // Both margins after scaling: margins 10 at scale 0.5 give E = 10, while d is -5, or -2.5 at
    // half resolution.
    const double E = 2.0 * p.margins * s;
    const double W = p.pageWidth;
    const double H = p.pageHeight;
    const double d = -p.margins * s * (p.halfResolution ? 0.5 : 1.0);
    translate(ctm, d, d);
    const bool hostColour = p.hostBased && p.colour;
    const bool hostMono = p.hostBased && !p.colour;
    if (p.mirror && !hostMono) {
        // With the flip that follows, x becomes W + E - x, so 0 to W + E stays in that range.
        translate(ctm, W + E, 0);
        concat(ctm, {-1, 0, 0, 1, 0, 0});
    }
    if (p.rotation == 90) {
        translate(ctm, (hostColour ? W : H) + E, 0);
    } else if (p.rotation == 270) {
        translate(ctm, 0, (hostColour ? H : W) + E);
    }
    if (p.rotation != 0) {
        rotate(ctm, p.rotation * pi / 180.0);
    }
    if (hostColour) {
        const bool r0 = p.rotation == 0;
        bool turn = false;
        double tx = W + E;
        double ty = H + E;
        if (!p.sideTransport) {
            // Landscape and rotate180 each call for a half turn here, so the two together cancel
            // out.
            turn = p.landscape != p.rotate180;
            if (!r0) {
                tx = H + E;
                ty = W + E;
            }
        } else {
            turn = p.rotate180;
            if (p.landscape && !r0) {
                tx = H + E;
                ty = H + E;
            }
        }
        if (turn) {
            translate(ctm, tx, ty);
            rotate(ctm, pi);
        }
    } else if (hostMono) {
        const bool portrait = !p.landscape;
        // Rows: portrait, rotate 180, sideways transport.
        const int key = (portrait ? 4 : 0) | (p.rotate180 ? 2 : 0) | (p.sideTransport ? 1 : 0);
        // The flags add up as turns: landscape +90, sideways transport -90, rotate180 +180
        // degrees. Landscape with sideways transport (key 1) cancels out and plain portrait (key
        // 4) has none, so both take the default.
        switch (key) {
        case 5:
        case 2:
            translate(ctm, 0, W + E);
            rotate(ctm, -pi / 2);
            break;
        case 6:
        case 3:
            translate(ctm, W + E, H + E);
            rotate(ctm, pi);
            break;
        case 7:
        case 0:
            translate(ctm, H + E, 0);
            rotate(ctm, pi / 2);
            break;
        default:
            break;
        }
    }
    const double tx = p.rotation != 0 ? p.sliceY : p.sliceX;
    const double ty = p.rotation != 0 ? p.sliceX : p.sliceY;
    // The offset is added before scaling and so counts in unscaled units: tx = 100 at scale 0.5
    // moves the cell by 50.
    concat(ctm, AffineTransform::translation(tx, ty).concat(AffineTransform::scaling(s, s)));
    return ctm;
}

}  // namespace filter::bitmap
