// The mesh shading fills: Gouraud triangles and Coons or tensor patches,
// divided until their corner colours agree, within a budget of pieces and of
// painted area a shading.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "filter/interp/gfx.h"
#include "filter/interp/gfx_shading.h"
#include "filter/interp/gfx_state.h"
#include "shading_colors.h"

using shading_fill::averageColor;
using shading_fill::isSameColor;

namespace {

constexpr int kMeshMaxDepth = 6;
// Pieces a mesh shading may be divided into: a mesh of hundreds of thousands
// of triangles divided six levels deep would hold the page for minutes.
constexpr uint64_t kMeshPieceBudget = uint64_t{1} << 18;

// Pages' worth of device area a mesh shading may paint, counted by the
// device boxes of its elements: an ordinary mesh tiles its area once, one
// of hundreds of thousands of page-sized triangles would paint the page as
// often.
constexpr double kMeshAreaPages = 16;

// Sums the device boxes of a mesh's elements against the page's area.
class MeshArea {
public:
    explicit MeshArea(const GfxState& state)
        : state_(state), limit_(kMeshAreaPages * std::fabs(state.getPageWidth() * state.getPageHeight()))
    {}

    // Adds the box of the user-space points; false once the sum passes the
    // limit (with one "DEBUG:" line).
    bool admit(std::span<const double> xs, std::span<const double> ys, const char* what)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            double x = 0, y = 0;
            state_.transform(xs[i], ys[i], &x, &y);
            x0 = i == 0 ? x : std::min(x0, x), x1 = i == 0 ? x : std::max(x1, x);
            y0 = i == 0 ? y : std::min(y0, y), y1 = i == 0 ? y : std::max(y1, y);
        }
        painted_ += (x1 - x0) * (y1 - y0);
        // Not finite either: nothing is left out on a guess.
        if (!(painted_ > limit_)) {
            return true;
        }
        std::fprintf(stderr, "DEBUG: a mesh shading's %s past %.0f pages of area are left out: the mesh area cap\n",
                     what, kMeshAreaPages);
        return false;
    }

private:
    const GfxState& state_;
    double limit_;
    double painted_ = 0;
};

// The depth a mesh of count elements starts its division at: from, or
// deeper where the full division of every element would pass the budget.
int meshStartDepth(int count, int from, const char* what)
{
    // Pieces when every element is divided from depth d to the deepest level.
    const auto pieces = [count](int d) { return static_cast<uint64_t>(count) << (2 * (kMeshMaxDepth - d)); };
    int depth = from;
    while (depth < kMeshMaxDepth && pieces(depth) > kMeshPieceBudget) {
        ++depth;
    }
    if (depth > from) {
        std::fprintf(stderr, "DEBUG: a mesh shading of %d %s is divided %d levels at most: the %llu-piece mesh cap\n",
                     count, what, kMeshMaxDepth - depth, static_cast<unsigned long long>(kMeshPieceBudget));
    }
    return depth;
}

// The first and second halves of the cubic through p[0..3] at t = 1/2.
void halve(const double* p, double* lo, double* hi)
{
    const double m01 = 0.5 * (p[0] + p[1]);
    const double m12 = 0.5 * (p[1] + p[2]);
    const double m23 = 0.5 * (p[2] + p[3]);
    const double a = 0.5 * (m01 + m12);
    const double b = 0.5 * (m12 + m23);
    const double mid = 0.5 * (a + b);
    lo[0] = p[0], lo[1] = m01, lo[2] = a, lo[3] = mid;
    hi[0] = mid, hi[1] = b, hi[2] = m23, hi[3] = p[3];
}

}  // namespace

void Gfx::doGouraudTriangleShFill(GfxGouraudTriangleShading* shading)
{
    const int n = shading->getColorSpace()->getNComps();
    const int count = shading->getNTriangles();
    const int depth = meshStartDepth(count, 0, "triangles");
    MeshArea area(*state);
    for (int i = 0; i < count && !isCancelled(); ++i) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        GfxColor c0{}, c1{}, c2{};
        shading->getTriangle(i, &x0, &y0, &c0, &x1, &y1, &c1, &x2, &y2, &c2);
        const double xs[] = {x0, x1, x2};
        const double ys[] = {y0, y1, y2};
        if (!area.admit(xs, ys, "triangles")) {
            break;
        }
        gouraudFillTriangle(x0, y0, &c0, x1, y1, &c1, x2, y2, &c2, n, depth);
    }
}

void Gfx::gouraudFillTriangle(double x0, double y0, const GfxColor* color0, double x1, double y1,
                              const GfxColor* color1, double x2, double y2, const GfxColor* color2, int nComps,
                              int depth)
{
    if ((isSameColor(*color0, *color1, nComps) && isSameColor(*color1, *color2, nComps)) || depth >= kMeshMaxDepth) {
        state->moveTo(x0, y0);
        state->lineTo(x1, y1);
        state->lineTo(x2, y2);
        state->closePath();
        fillShadingPiece(color0, nComps);
        return;
    }
    const double x01 = 0.5 * (x0 + x1), y01 = 0.5 * (y0 + y1);
    const double x12 = 0.5 * (x1 + x2), y12 = 0.5 * (y1 + y2);
    const double x20 = 0.5 * (x2 + x0), y20 = 0.5 * (y2 + y0);
    GfxColor c01 = *color0, c12 = *color1, c20 = *color2;
    averageColor(*color0, *color1, nComps, &c01);
    averageColor(*color1, *color2, nComps, &c12);
    averageColor(*color2, *color0, nComps, &c20);
    gouraudFillTriangle(x0, y0, color0, x01, y01, &c01, x20, y20, &c20, nComps, depth + 1);
    gouraudFillTriangle(x01, y01, &c01, x1, y1, color1, x12, y12, &c12, nComps, depth + 1);
    gouraudFillTriangle(x01, y01, &c01, x12, y12, &c12, x20, y20, &c20, nComps, depth + 1);
    gouraudFillTriangle(x20, y20, &c20, x12, y12, &c12, x2, y2, color2, nComps, depth + 1);
}

void Gfx::doPatchMeshShFill(GfxPatchMeshShading* shading)
{
    const int count = shading->getNPatches();
    const int depth = meshStartDepth(count, count > 128 ? 3 : count > 64 ? 2 : count > 16 ? 1 : 0, "patches");
    // Patches of a shading with functions hold one parametric value, which
    // is divided like a colour and turned into one when a piece is painted.
    patchFuncShading = shading->getNFuncs() > 0 ? shading : nullptr;
    const int n = patchFuncShading != nullptr ? 1 : shading->getColorSpace()->getNComps();
    MeshArea area(*state);
    for (int i = 0; i < count && !isCancelled(); ++i) {
        const GfxPatch* patch = shading->getPatch(i);
        if (!area.admit({&patch->x[0][0], 16}, {&patch->y[0][0], 16}, "patches")) {
            break;
        }
        fillPatch(patch, n, depth);
    }
    patchFuncShading = nullptr;
}

void Gfx::fillPatch(const GfxPatch* patch, int nComps, int depth)
{
    const GfxColor* const c = &patch->color[0][0];
    const bool close = isSameColor(c[0], c[1], nComps) && isSameColor(c[1], c[3], nComps) &&
                       isSameColor(c[3], c[2], nComps) && isSameColor(c[2], c[0], nComps);
    if (close || depth >= kMeshMaxDepth) {
        const double(*x)[4] = patch->x;
        const double(*y)[4] = patch->y;
        state->moveTo(x[0][0], y[0][0]);
        state->curveTo(x[0][1], y[0][1], x[0][2], y[0][2], x[0][3], y[0][3]);
        state->curveTo(x[1][3], y[1][3], x[2][3], y[2][3], x[3][3], y[3][3]);
        state->curveTo(x[3][2], y[3][2], x[3][1], y[3][1], x[3][0], y[3][0]);
        state->curveTo(x[2][0], y[2][0], x[1][0], y[1][0], x[0][0], y[0][0]);
        state->closePath();
        if (patchFuncShading != nullptr) {
            GfxColor color{};
            patchFuncShading->getParameterizedColor(colToDbl(patch->color[0][0].c[0]), &color);
            fillShadingPiece(&color, patchFuncShading->getColorSpace()->getNComps());
        } else {
            fillShadingPiece(&patch->color[0][0], nComps);
        }
        return;
    }
    // Each row halved along its own points, then each column of the halves.
    GfxPatch rowLo{}, rowHi{};
    for (int i = 0; i < 4; ++i) {
        halve(patch->x[i], rowLo.x[i], rowHi.x[i]);
        halve(patch->y[i], rowLo.y[i], rowHi.y[i]);
    }
    GfxPatch quarter[4]{};
    const GfxPatch* rows[2] = {&rowLo, &rowHi};
    for (int r = 0; r < 2; ++r) {
        for (int j = 0; j < 4; ++j) {
            double colX[4], colY[4], lo[4], hi[4];
            for (int i = 0; i < 4; ++i) {
                colX[i] = rows[r]->x[i][j];
                colY[i] = rows[r]->y[i][j];
            }
            halve(colX, lo, hi);
            for (int i = 0; i < 4; ++i) {
                quarter[r * 2].x[i][j] = lo[i];
                quarter[r * 2 + 1].x[i][j] = hi[i];
            }
            halve(colY, lo, hi);
            for (int i = 0; i < 4; ++i) {
                quarter[r * 2].y[i][j] = lo[i];
                quarter[r * 2 + 1].y[i][j] = hi[i];
            }
        }
    }
    // Corner colours: edge midpoints and the centre, averaged per component.
    const GfxColor& c00 = patch->color[0][0];
    const GfxColor& c01 = patch->color[0][1];
    const GfxColor& c10 = patch->color[1][0];
    const GfxColor& c11 = patch->color[1][1];
    GfxColor mid0x = c00, mid1x = c10, midx0 = c00, midx1 = c01, centre = c00;
    averageColor(c00, c01, nComps, &mid0x);
    averageColor(c10, c11, nComps, &mid1x);
    averageColor(c00, c10, nComps, &midx0);
    averageColor(c01, c11, nComps, &midx1);
    averageColor(midx0, midx1, nComps, &centre);
    // quarter[0]: lower row half (first points of each row), lower column
    // half; [1]: same rows, upper columns; [2], [3]: upper row half.
    auto setColors = [](GfxPatch* p, const GfxColor& a, const GfxColor& b, const GfxColor& c, const GfxColor& d) {
        p->color[0][0] = a;
        p->color[0][1] = b;
        p->color[1][0] = c;
        p->color[1][1] = d;
    };
    setColors(&quarter[0], c00, mid0x, midx0, centre);
    setColors(&quarter[1], midx0, centre, c10, mid1x);
    setColors(&quarter[2], mid0x, c01, centre, midx1);
    setColors(&quarter[3], centre, midx1, mid1x, c11);
    fillPatch(&quarter[0], nComps, depth + 1);
    fillPatch(&quarter[2], nComps, depth + 1);
    fillPatch(&quarter[1], nComps, depth + 1);
    fillPatch(&quarter[3], nComps, depth + 1);
}
