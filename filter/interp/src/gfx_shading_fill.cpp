// The sh operator and shading-pattern fills, the piece painter they share,
// and the function-based and axial fills.

#include <algorithm>
#include <cmath>
#include <memory>

#include "filter/interp/gfx.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_shading.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/job/two_pass.h"
#include "shading_colors.h"

using shading_fill::averageColor;
using shading_fill::isSameColor;

namespace {

// Paints a shading as many small flat-coloured paths rather than as a continuous gradient.
// opShFill and doShadingPatternFill save the path and the graphics state, clip, set the fill
// colour space and call doShadingFill, which picks a painter by shading type. The function and
// axial painters subdivide until neighbouring colours match or a limit is reached, build each
// piece as the current path and pass it to fillShadingPiece. That call fills the path and then
// empties it, so pieces do not pile up.
constexpr int kFunctionMaxDepth = 6;
constexpr int kAxialSlots = 256;

// Leaves the state's path empty, so callers save theirs first. Both the state's clip and the
// device's clip read the path, so it is cleared last.
void clipToShadingBBox(GfxState* state, OutputDev* out, GfxShading* shading)
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    shading->getBBox(&xMin, &yMin, &xMax, &yMax);
    // The box alone: the area being painted is clipped to separately.
    state->clearPath();
    state->moveTo(xMin, yMin);
    state->lineTo(xMax, yMin);
    state->lineTo(xMax, yMax);
    state->lineTo(xMin, yMax);
    state->closePath();
    state->clip();
    out->clip(state);
    state->clearPath();
}

bool invertible(const double* m)
{
    const double det = m[0] * m[3] - m[1] * m[2];
    return det != 0 && std::isfinite(det);
}

}  // namespace

void Gfx::opShFill(Object* args, int /*numArgs*/)
{
    if (!args[0].isName() || resStack == nullptr) {
        return;
    }
    std::unique_ptr<GfxShading> shading(resStack->lookupShading(args[0].getName()));
    if (!shading) {
        return;
    }
    std::unique_ptr<GfxPath> savedPath(state->getPath()->copy());
    saveState();
    if (shading->getHasBBox() != 0) {
        clipToShadingBBox(state, out, shading.get());
    }
    // The state takes ownership of the space, so it gets a copy. It must be set before painting,
    // since fillShadingPiece sets bare components that mean nothing without it.
    state->setFillColorSpace(shading->getColorSpace()->copy());
    doShadingFill(shading.get());
    restoreState();
    // Comes after restoreState so that the path lands in the state that stays current.
    state->setPath(savedPath.release());
    reportMarking();
}

void Gfx::doShadingPatternFill(GfxPattern* pattern, int /*stroke*/, int eoFill)
{
    auto* sPat = dynamic_cast<GfxShadingPattern*>(pattern);
    if (sPat == nullptr || sPat->getShading() == nullptr) {
        return;
    }
    GfxShading* shading = sPat->getShading();
    std::unique_ptr<GfxPath> savedPath(state->getPath()->copy());
    saveState();
    state->setGSPatternState(2);
    if (shading->getHasBBox() != 0) {
        clipToShadingBBox(state, out, shading);
        state->setPath(savedPath->copy());
    }
    // A stroke, too, paints the interior of the path.
    state->clip();
    // The winding rule matters to the device alone: the state tracks just a bounding box, the same
    // under both rules.
    if (eoFill != 0) {
        out->eoClip(state);
    } else {
        out->clip(state);
    }
    state->setFillColorSpace(shading->getColorSpace()->copy());
    if (shading->getHasBackground() != 0) {
        state->setFillColor(shading->getBackground());
        out->updateFillColor(state);
        if (pathFinite()) {
            out->fill(state);
        }
    }
    state->clearPath();

    // Pattern space maps through the page's base matrix, whatever the CTM.
    const double* p = sPat->getMatrix();
    const double* b = pageMatrix;
    const double pb[6] = {p[0] * b[0] + p[1] * b[2],        p[0] * b[1] + p[1] * b[3],
                          p[2] * b[0] + p[3] * b[2],        p[2] * b[1] + p[3] * b[3],
                          p[4] * b[0] + p[5] * b[2] + b[4], p[4] * b[1] + p[5] * b[3] + b[5]};
    const double* c = state->getCTM();
    // A singular CTM has no inverse: nothing to map the pattern through.
    if (invertible(c)) {
        const double det = 1.0 / (c[0] * c[3] - c[1] * c[2]);
        const double ic[6] = {c[3] * det,
                              -c[1] * det,
                              -c[2] * det,
                              c[0] * det,
                              (c[2] * c[5] - c[3] * c[4]) * det,
                              (c[1] * c[4] - c[0] * c[5]) * det};
        // m is pb times the inverse CTM, so joining it to the CTM cancels the CTM and leaves pb.
        // With a CTM scale of 4 and a pb scale of 2, m[0] is 2 * 0.25 = 0.5, and 0.5 * 4 gives 2
        // again.
        const double m[6] = {pb[0] * ic[0] + pb[1] * ic[2],         pb[0] * ic[1] + pb[1] * ic[3],
                             pb[2] * ic[0] + pb[3] * ic[2],         pb[2] * ic[1] + pb[3] * ic[3],
                             pb[4] * ic[0] + pb[5] * ic[2] + ic[4], pb[4] * ic[1] + pb[5] * ic[3] + ic[5]};
        // A tiny determinant can still overflow these products; neither the state nor the device
        // is then handed the matrix.
        if (std::all_of(m, m + 6, [](double v) { return std::isfinite(v); })) {
            state->concatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
            out->updateCTM(state, m[0], m[1], m[2], m[3], m[4], m[5]);
            doShadingFill(shading);
        }
    }
    state->setGSPatternState(0);
    restoreState();
    state->setPath(savedPath.release());
}

void Gfx::doShadingFill(GfxShading* shading)
{
    // Under a singular CTM the clip bounds nothing in user space.
    if (!invertible(state->getCTM())) {
        return;
    }
    // The casts rely on the type number alone: 4 and 5 share one class, as do 6 and 7. Numbers
    // outside 1 to 7 paint nothing.
    switch (shading->getType()) {
    case 1:
        doFunctionShFill(static_cast<GfxFunctionShading*>(shading));
        break;
    case 2:
        doAxialShFill(static_cast<GfxAxialShading*>(shading));
        break;
    case 3:
        doRadialShFill(static_cast<GfxRadialShading*>(shading));
        break;
    case 4:
    case 5:
        doGouraudTriangleShFill(static_cast<GfxGouraudTriangleShading*>(shading));
        break;
    case 6:
    case 7:
        doPatchMeshShFill(static_cast<GfxPatchMeshShading*>(shading));
        break;
    default:
        break;
    }
}

// The caller builds the piece as the current path. The path is cleared even when it was not
// painted, or the next piece would be added to it. count goes to twoPass alone.
void Gfx::fillShadingPiece(const GfxColor* color, int count)
{
    if (state->isPath() && pathFinite()) {
        state->setFillColor(color);
        out->updateFillColor(state);
        if (twoPass != nullptr) {
            twoPass->updateFillColor(state, count);
        }
        out->fill(state);
    }
    state->clearPath();
}

void Gfx::doFunctionShFill(GfxFunctionShading* shading)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    shading->getDomain(&x0, &y0, &x1, &y1);
    GfxColor colors[4];
    // Corner order used all through the recursion: (x0,y0), (x0,y1), (x1,y0), (x1,y1).
    shading->getColor(x0, y0, &colors[0]);
    shading->getColor(x0, y1, &colors[1]);
    shading->getColor(x1, y0, &colors[2]);
    shading->getColor(x1, y1, &colors[3]);
    doFunctionShFill1(shading, x0, y0, x1, y1, colors, 0);
}

// Quarters the rectangle until its corner colours agree, then paints it in the colour of its
// centre. colors is read and not changed, so one sub array can serve all four calls.
void Gfx::doFunctionShFill1(GfxFunctionShading* shading, double x0, double y0, double x1, double y1, GfxColor* colors,
                            int depth)
{
    const int n = shading->getColorSpace()->getNComps();
    bool close = true;
    for (int i = 0; i < 4 && close; ++i) {
        close = isSameColor(colors[i], colors[(i + 1) & 3], n);
    }
    const double xM = 0.5 * (x0 + x1);
    const double yM = 0.5 * (y0 + y1);
    // The whole domain is split at least once, as equal corners can hide a change inside. The
    // depth limit of 6 allows at most 4^6 = 4096 cells.
    if ((close && depth > 0) || depth >= kFunctionMaxDepth) {
        GfxColor fillColor{};
        shading->getColor(xM, yM, &fillColor);
        const double* m = shading->getMatrix();
        const double xs[4] = {x0, x1, x1, x0};
        const double ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            const double x = xs[i] * m[0] + ys[i] * m[2] + m[4];
            const double y = xs[i] * m[1] + ys[i] * m[3] + m[5];
            if (i == 0) {
                state->moveTo(x, y);
            } else {
                state->lineTo(x, y);
            }
        }
        state->closePath();
        fillShadingPiece(&fillColor, 4);
        return;
    }
    GfxColor color0M{}, color1M{}, colorM0{}, colorM1{}, colorMM{};
    shading->getColor(x0, yM, &color0M);
    shading->getColor(x1, yM, &color1M);
    shading->getColor(xM, y0, &colorM0);
    shading->getColor(xM, y1, &colorM1);
    shading->getColor(xM, yM, &colorMM);
    GfxColor sub[4];
    sub[0] = colors[0], sub[1] = color0M, sub[2] = colorM0, sub[3] = colorMM;
    doFunctionShFill1(shading, x0, y0, xM, yM, sub, depth + 1);
    sub[0] = color0M, sub[1] = colors[1], sub[2] = colorMM, sub[3] = colorM1;
    doFunctionShFill1(shading, x0, yM, xM, y1, sub, depth + 1);
    sub[0] = colorM0, sub[1] = colorMM, sub[2] = colors[2], sub[3] = color1M;
    doFunctionShFill1(shading, xM, y0, x1, yM, sub, depth + 1);
    sub[0] = colorMM, sub[1] = colorM1, sub[2] = color1M, sub[3] = colors[3];
    doFunctionShFill1(shading, xM, yM, x1, y1, sub, depth + 1);
}

void Gfx::doAxialShFill(GfxAxialShading* shading)
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    state->getUserClipBBox(&xMin, &yMin, &xMax, &yMax);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    shading->getCoords(&x0, &y0, &x1, &y1);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const bool dxZero = std::fabs(dx) < 0.01;
    const bool dyZero = std::fabs(dy) < 0.01;

    // An axis shorter than 0.01 both ways keeps both limits at 0, which avoids dividing by a
    // length near zero; the strips then have no area.
    double tMin = 0;
    double tMax = 0;
    if (!(dxZero && dyZero)) {
        const double mul = 1 / (dx * dx + dy * dy);
        const double cx[4] = {xMin, xMin, xMax, xMax};
        const double cy[4] = {yMin, yMax, yMin, yMax};
        for (int i = 0; i < 4; ++i) {
            // Projects a clip corner onto the axis: 0 at its start, 1 at its end. For an axis from
            // (0,0) to (100,0) and a box from x = -50 to 200, t runs from -0.5 to 2, cut to 0 to 1
            // when neither end extends.
            const double t = ((cx[i] - x0) * dx + (cy[i] - y0) * dy) * mul;
            tMin = i == 0 ? t : std::min(tMin, t);
            tMax = i == 0 ? t : std::max(tMax, t);
        }
        if (tMin < 0 && shading->getExtend0() == 0) {
            tMin = 0;
        }
        if (tMax > 1 && shading->getExtend1() == 0) {
            tMax = 1;
        }
    }

    const double t0 = shading->getDomain0();
    const double t1 = shading->getDomain1();
    const int n = shading->getColorSpace()->getNComps();
    auto colorAt = [&](double s, GfxColor* color) {
        if (s < 0) {
            shading->getColor(t0, color);
        } else if (s > 1) {
            shading->getColor(t1, color);
        } else {
            shading->getColor(t0 + (t1 - t0) * s, color);
        }
    };
    // The ends of the line across the axis at parameter s.
    auto crossLine = [&](double s, double* ux, double* uy, double* vx, double* vy) {
        const double tx = x0 + s * dx;
        const double ty = y0 + s * dy;
        double uMin = 0;
        double uMax = 0;
        // The direction (-dy, dx) runs across the axis, and u is solved where that line meets two
        // opposite sides of the clip box, dividing by a component that is not near zero. For the
        // axis (0,0) to (100,0), a box with y from 0 to 50 and s = 0.5, u runs from 0 to 0.5 and
        // the ends are (50,0) and (50,50).
        if (dxZero && dyZero) {
            uMin = uMax = 0;
        } else if (dxZero || (!dyZero && dy / dx >= 0)) {
            uMin = (xMin - tx) / -dy;
            uMax = (xMax - tx) / -dy;
        } else {
            uMin = (yMin - ty) / dx;
            uMax = (yMax - ty) / dx;
        }
        if (uMin > uMax) {
            std::swap(uMin, uMax);
        }
        *ux = tx - uMin * dy;
        *uy = ty + uMin * dx;
        *vx = tx - uMax * dy;
        *vy = ty + uMax * dx;
    };

    // ta holds the parameter at a slot, next the slot that ends the strip starting there; slots
    // never reached stay unused.
    double ta[kAxialSlots + 1] = {};
    int next[kAxialSlots + 1] = {};
    ta[0] = tMin;
    ta[kAxialSlots / 2] = 0.5 * (tMin + tMax);
    ta[kAxialSlots] = tMax;
    // Starts with two strips, 0 to 128 and 128 to 256, so a shading with equal end colours still
    // has its middle looked at.
    next[0] = kAxialSlots / 2;
    next[kAxialSlots / 2] = kAxialSlots;

    GfxColor color0{};
    GfxColor color1{};
    colorAt(tMin, &color0);
    double ux0 = 0, uy0 = 0, vx0 = 0, vy0 = 0;
    crossLine(tMin, &ux0, &uy0, &vx0, &vy0);
    int i = 0;
    while (i < kAxialSlots) {
        int j = next[i];
        while (j > i + 1) {
            colorAt(ta[j], &color1);
            if (isSameColor(color1, color0, n)) {
                break;
            }
            const int k = (i + j) / 2;
            // Slot k takes the midpoint and is linked in between i and j, so the far half is
            // picked up once the near one is painted. The strip from 0 to 128 is first split at
            // 64.
            ta[k] = 0.5 * (ta[i] + ta[j]);
            next[i] = k;
            next[k] = j;
            j = k;
        }
        averageColor(color0, color1, n, &color0);
        double ux1 = 0, uy1 = 0, vx1 = 0, vy1 = 0;
        crossLine(ta[j], &ux1, &uy1, &vx1, &vy1);
        state->moveTo(ux0, uy0);
        state->lineTo(vx0, vy0);
        state->lineTo(vx1, vy1);
        state->lineTo(ux1, uy1);
        state->closePath();
        fillShadingPiece(&color0, n);
        color0 = color1;
        ux0 = ux1, uy0 = uy1, vx0 = vx1, vy0 = vy1;
        i = next[i];
    }
}
