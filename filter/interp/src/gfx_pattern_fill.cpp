// Tiling-pattern fills (the cell interpreted once per tile position) and
// the registration of a cell for pattern strokes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "filter/interp/drv_info.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/gfx_tiling_pattern.h"
#include "filter/interp/output_dev.h"
#include "filter/job/two_pass.h"

namespace {

bool isWhole(double v)
{
    return std::isfinite(v) && v == std::trunc(v);
}

bool allFinite(const double* m, int n)
{
    return std::all_of(m, m + n, [](double v) { return std::isfinite(v); });
}

// a x b for row-vector matrices [a b c d e f].
void concat(const double* a, const double* b, double* r)
{
    r[0] = a[0] * b[0] + a[1] * b[2];
    r[1] = a[0] * b[1] + a[1] * b[3];
    r[2] = a[2] * b[0] + a[3] * b[2];
    r[3] = a[2] * b[1] + a[3] * b[3];
    r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
}

// The inverse of m; false when m is singular or the result not finite.
bool invert(const double* m, double* r)
{
    const double det = m[0] * m[3] - m[1] * m[2];
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    const double k = 1.0 / det;
    r[0] = m[3] * k;
    r[1] = -m[1] * k;
    r[2] = -m[2] * k;
    r[3] = m[0] * k;
    r[4] = (m[2] * m[5] - m[3] * m[4]) * k;
    r[5] = (m[1] * m[4] - m[0] * m[5]) * k;
    return allFinite(r, 6);
}

// The cell box with its corners in order, so that cells never have a
// negative size.
void normalisedBox(const double* bbox, double* box)
{
    box[0] = std::min(bbox[0], bbox[2]);
    box[1] = std::min(bbox[1], bbox[3]);
    box[2] = std::max(bbox[0], bbox[2]);
    box[3] = std::max(bbox[1], bbox[3]);
}

// Fill and stroke spaces of a cell: an uncoloured pattern's underlying
// space (of the fill or, for a stroke, of the stroke space), else
// DeviceGray. True when the underlying space was used.
bool setCellColorSpaces(GfxState* state, const GfxTilingPattern* tPat, bool forFill)
{
    GfxColorSpace* under = nullptr;
    if (tPat->getPaintType() == 2) {
        GfxColorSpace* space = forFill ? state->getFillColorSpace() : state->getStrokeColorSpace();
        if (auto* cs = dynamic_cast<GfxPatternColorSpace*>(space)) {
            under = cs->getUnder();
        }
    }
    if (under != nullptr) {
        // Copies first: replacing a space frees the one under lies in.
        GfxColorSpace* fillSpace = under->copy();
        GfxColorSpace* strokeSpace = under->copy();
        state->setFillColorSpace(fillSpace);
        state->setStrokeColorSpace(strokeSpace);
        // The cell paints in the colour given with the pattern.
        if (forFill) {
            state->setStrokeColor(state->getFillColor());
        } else {
            state->setFillColor(state->getStrokeColor());
        }
        return true;
    }
    state->setFillColorSpace(new GfxDeviceGrayColorSpace());
    state->setStrokeColorSpace(new GfxDeviceGrayColorSpace());
    return false;
}

}  // namespace

void Gfx::doTilingPatternFill(GfxPattern* pattern, int stroke, int eoFill)
{
    auto* tPat = dynamic_cast<GfxTilingPattern*>(pattern);
    if (tPat == nullptr) {
        return;
    }
    // Pattern space to device space, whole-numbered when the pattern's
    // scale is, so that cells meet without seams.
    const double* pm = tPat->getMatrix();
    double m1[6];
    concat(pm, pageMatrix, m1);
    if (isWhole(pm[0]) && isWhole(pm[1])) {
        for (double& v : m1) {
            v = std::round(v);
        }
    }
    double box[4];
    normalisedBox(tPat->getBBox(), box);
    if (stroke == 0) {
        doTilingFill(tPat, m1, box, eoFill);
    } else {
        doTilingRegistration(tPat, m1, box);
    }
}

void Gfx::doTilingFill(GfxTilingPattern* tPat, const double* m1, const double* box, int eoFill)
{
    std::unique_ptr<GfxPath> savedPath(state->getPath()->copy());
    saveState();
    state->setGSPatternState(2);

    // The cell's content sees the path's stroke colour as its fill colour.
    setCellColorSpaces(state, tPat, true);
    state->setFillPattern(nullptr);
    out->updateFillColor(state);
    state->setStrokePattern(nullptr);
    out->updateStrokeColor(state);
    state->setLineWidth(1.0);
    out->updateLineWidth(state);
    state->setLineCap(0);
    state->setFillOpacity(1.0);
    state->setStrokeOpacity(1.0);

    state->clip();
    if (eoFill != 0) {
        out->eoClip(state);
    } else {
        out->clip(state);
    }
    state->clearPath();

    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    state->getClipBBox2(&xMin, &yMin, &xMax, &yMax);
    double m[6];
    double inv1[6];
    double ictm[6];
    const double xStep = std::fabs(tPat->getXStep());
    const double yStep = std::fabs(tPat->getYStep());
    // A zero or non-finite step would tile without end.
    const bool usable = xMin <= xMax && yMin <= yMax && invert(m1, inv1) && invert(state->getCTM(), ictm) &&
                        xStep > 0 && yStep > 0 && std::isfinite(xStep) && std::isfinite(yStep) && allFinite(box, 4) &&
                        out->useTilingPatternFill() == 0;
    if (usable) {
        concat(m1, ictm, m);
        double pxMin = 0, pyMin = 0, pxMax = 0, pyMax = 0;
        const double cx[4] = {xMin, xMin, xMax, xMax};
        const double cy[4] = {yMin, yMax, yMin, yMax};
        for (int i = 0; i < 4; ++i) {
            const double tx = cx[i] * inv1[0] + cy[i] * inv1[2] + inv1[4];
            const double ty = cx[i] * inv1[1] + cy[i] * inv1[3] + inv1[5];
            pxMin = i == 0 ? tx : std::min(pxMin, tx);
            pxMax = i == 0 ? tx : std::max(pxMax, tx);
            pyMin = i == 0 ? ty : std::min(pyMin, ty);
            pyMax = i == 0 ? ty : std::max(pyMax, ty);
        }
        const double xi0 = std::ceil((pxMin - box[2]) / xStep);
        const double xi1 = std::floor((pxMax - box[0]) / xStep);
        const double yi0 = std::ceil((pyMin - box[3]) / yStep);
        const double yi1 = std::floor((pyMax - box[1]) / yStep);
        if (allFinite(m, 6) && std::isfinite(xi0) && std::isfinite(xi1) && std::isfinite(yi0) && std::isfinite(yi1) &&
            xi0 <= xi1 && yi0 <= yi1) {
            const double columns = xi1 - xi0 + 1;
            const double tiles = columns * (yi1 - yi0 + 1);
            if (tiles > static_cast<double>(maxTilesPerFill) && twoPass != nullptr && !twoPass->tilingCapReported()) {
                std::fprintf(stderr, "WARNING: a pattern fill needs %.0f tiles; only %ld are drawn\n", tiles,
                             maxTilesPerFill);
            }
            holdForPage(tPat->getContentStream());
            long drawn = 0;
            for (double yi = yi0; yi <= yi1 && drawn < maxTilesPerFill; ++yi) {
                for (double xi = xi0; xi <= xi1 && drawn < maxTilesPerFill; ++xi, ++drawn) {
                    const double x = xi * xStep;
                    const double y = yi * yStep;
                    double cellMatrix[6] = {
                        m[0], m[1], m[2], m[3], x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]};
                    double cellBox[4] = {box[0], box[1], box[2], box[3]};
                    doForm1(tPat->getContentStream(), tPat->getResDict(), cellMatrix, cellBox);
                }
            }
        }
    }

    restoreState();
    state->setPath(savedPath.release());
    out->updateFillColor(state);
    out->updateStrokeColor(state);
    out->updateLineWidth(state);
}

void Gfx::doTilingRegistration(GfxTilingPattern* tPat, const double* m1, double* box)
{
    saveState();
    patFillBackground = setCellColorSpaces(state, tPat, false) ? 1 : 0;
    patPaintType = tPat->getPaintType();
    state->setFillPattern(nullptr);
    out->updateFillColor(state);
    state->setStrokePattern(nullptr);
    out->updateStrokeColor(state);
    state->setLineWidth(1.0);
    out->updateLineWidth(state);

    double matrix1[6];
    std::copy(m1, m1 + 6, matrix1);
    if (beginRegistrationPattern(state, matrix1, box) != 0) {
        restoreState();
        return;
    }
    double ictm[6];
    double m[6];
    if (invert(state->getCTM(), ictm)) {
        concat(m1, ictm, m);
        if (allFinite(m, 6)) {
            doForm1(tPat->getContentStream(), tPat->getResDict(), m, box);
        }
    }
    endRegistrationPattern(state);
    restoreState();
}
