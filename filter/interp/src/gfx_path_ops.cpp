// Gfx path operators: construction, the pending clip, and painting through
// the device or the pattern routes.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_pattern.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/job/global_vp_params.h"

namespace {

// Builds the current path from content operators, charging its points to a count limit and the
// job's memory, then paints it and ends it. Painting operators first ask whether the path can be
// drawn, then choose between the device, a pattern fill or stroke, and the registration cell being
// recorded. Clip operators only leave a mode behind; doEndPath applies it after the painting, then
// clears the path and its accounting. A painting operator with a current point must therefore
// finish in doEndPath, even when it drew nothing.
bool isPatternSpace(GfxColorSpace* cs)
{
    return cs != nullptr && cs->getMode() == csPattern;
}

}  // namespace

// Reserves room for points before an operator adds them; on false the operator must add nothing.
// Reaching the point limit refuses just this request, while a refusal by the memory budget sticks
// in pathRefused until doEndPath. The limit is compared by subtraction so that the sum cannot
// overflow.
bool Gfx::pathRoom(int points)
{
    if (pathPoints > maxPathPoints - points || pathRefused) {
        return false;
    }
    const uint64_t need = static_cast<uint64_t>(pathPoints + points) * GfxSubpath::kPointBytes;
    // With 1000 bytes held and 1024 needed, the step is max(24, 1000) = 1000, so the next points
    // fit without asking again. With nothing held yet, the step is the need itself.
    if (need > pathHold.bytes()) {
        // Doubling, so that a long path asks the budget now and then.
        const uint64_t step = std::max(need - pathHold.bytes(), pathHold.bytes());
        if (!pathHold.grow(step, "a path's points")) {
            pathRefused = true;
            return false;
        }
    }
    pathPoints += points;
    return true;
}

// Null when the interpreter runs without job parameters.
platform::pdf::MemoryBudget* Gfx::jobMemory()
{
    return jobParams != nullptr ? &jobParams->memory() : nullptr;
}

void Gfx::opMoveTo(Object args[], int /*numArgs*/)
{
    if (!pathRoom(1)) {
        return;
    }
    state->moveTo(args[0].getNum(), args[1].getNum());
}

// Without a current point there is nothing to draw from, so the operator is ignored. That test
// comes first, so an ignored operator takes no room.
void Gfx::opLineTo(Object args[], int /*numArgs*/)
{
    if (!state->isCurPt() || !pathRoom(1)) {
        return;
    }
    state->lineTo(args[0].getNum(), args[1].getNum());
}

// A curve stores three points: two controls and its end.
void Gfx::opCurveTo(Object args[], int /*numArgs*/)
{
    if (!state->isCurPt() || !pathRoom(3)) {
        return;
    }
    state->curveTo(args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(), args[4].getNum(),
                   args[5].getNum());
}

// The current point doubles as the first control point, so four operands are enough.
void Gfx::opCurveTo1(Object args[], int /*numArgs*/)
{
    if (!state->isCurPt() || !pathRoom(3)) {
        return;
    }
    state->curveTo(state->getCurX(), state->getCurY(), args[0].getNum(), args[1].getNum(), args[2].getNum(),
                   args[3].getNum());
}

// The end point doubles as the second control point.
void Gfx::opCurveTo2(Object args[], int /*numArgs*/)
{
    if (!state->isCurPt() || !pathRoom(3)) {
        return;
    }
    const double x3 = args[2].getNum();
    const double y3 = args[3].getNum();
    state->curveTo(args[0].getNum(), args[1].getNum(), x3, y3, x3, y3);
}

void Gfx::opRectangle(Object args[], int /*numArgs*/)
{
    // Four corners and the line back to the start make five points. Asking for all of them at once
    // means that a rectangle is added whole or not at all.
    if (!pathRoom(5)) {
        return;
    }
    const double x = args[0].getNum();
    const double y = args[1].getNum();
    const double w = args[2].getNum();
    const double h = args[3].getNum();
    state->moveTo(x, y);
    state->lineTo(x + w, y);
    state->lineTo(x + w, y + h);
    state->lineTo(x, y + h);
    state->closePath();
}

void Gfx::opClosePath(Object* /*args*/, int /*numArgs*/)
{
    // Closing adds a point only when the path does not already end at its start, so one is the
    // most it can need.
    if (!state->isCurPt() || !pathRoom(1)) {
        return;
    }
    state->closePath();
}

// Only notes the nonzero rule (1), or in opEOClip the even-odd rule (2). The clip waits for
// doEndPath, so the operator that paints this same path is not yet limited by it.
void Gfx::opClip(Object* /*args*/, int /*numArgs*/)
{
    clipMode = 1;
}

void Gfx::opEOClip(Object* /*args*/, int /*numArgs*/)
{
    clipMode = 2;
}

// A clip whose device coordinates are not finite cannot be handed on; it
// is dropped. A singular matrix still clips (to an empty area), and so does
// a path cut short at the job's memory: its points that fit are not the
// clip.
void Gfx::doEndPath()
{
    if (pathRefused && state->isCurPt()) {
        // Read first, since clearPath discards the path that the current point belongs to.
        const double x = state->getCurX();
        const double y = state->getCurY();
        // A point's zero area, as a path every device takes.
        state->clearPath();
        state->moveTo(x, y);
        state->lineTo(x, y);
    }
    if (state->isCurPt() && clipMode != 0 && pathFinite()) {
        // The state's own clip is updated before the device is told, because the device call
        // receives that state.
        state->clip();
        if (clipMode == 1) {
            out->clip(state);
        } else {
            out->eoClip(state);
        }
    }
    // The mode is reset so that a clip belongs to one path only. The point count, the hold and the
    // refusal go back together, since pathRoom judges the next path by all three.
    clipMode = 0;
    state->clearPath();
    pathPoints = 0;
    pathHold.release();
    pathRefused = false;
}

void Gfx::opEndPath(Object* /*args*/, int /*numArgs*/)
{
    doEndPath();
}

// Checks control points as well as end points, in device space. An empty path counts as finite.
bool Gfx::pathFinite()
{
    const GfxPath* path = state->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        for (int j = 0; j < sub->getNumPoints(); ++j) {
            double x;
            double y;
            state->transform(sub->getX(j), sub->getY(j), &x, &y);
            if (!std::isfinite(x) || !std::isfinite(y)) {
                return false;
            }
        }
    }
    return true;
}

// A singular matrix or a point that leaves the finite range in device space
// would hand the device nothing it could draw; a path cut short at the job's
// memory is not painted either.
bool Gfx::pathDrawable()
{
    const double* m = state->getCTM();
    // Zero when the matrix flattens the plane to a line or a point: a matrix starting 1, 2, 2, 4
    // gives 1 * 4 - 2 * 2 = 0.
    const double det = m[0] * m[3] - m[1] * m[2];
    // Cheap tests come first. The cap comes last because it can print a message and set
    // pathCapMet, which should not happen for a path refused on other grounds.
    return std::isfinite(det) && det != 0 && !pathRefused && pathFinite() && pathWithinCap();
}

// Limits the work one path can cause by comparing its length in device pixels, summed as
// horizontal plus vertical distance, with a number of page areas.
bool Gfx::pathWithinCap()
{
    const double limit = maxPathPages * std::fabs(state->getPageWidth() * state->getPageHeight());
    // Measured within the page, where the work is: a huge rectangle behind
    // the page costs no more than its part on the page.
    const auto [xMin, yMin, xMax, yMax] = pageBox;
    // A page box that is inverted or holds NaN sets no limit. It must also not reach std::clamp,
    // which needs its lower bound no greater than its upper.
    if (!(xMin <= xMax && yMin <= yMax)) {
        return true;
    }
    const GfxPath* path = state->getPath();
    double length = 0;
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        double lastX = 0;
        double lastY = 0;
        for (int j = 0; j < sub->getNumPoints(); ++j) {
            double x;
            double y;
            state->transform(sub->getX(j), sub->getY(j), &x, &y);
            // On a page box of 600 by 800, a rectangle reaching far past every side shrinks to the
            // box's corners and counts 2 * (600 + 800) = 2800.
            x = std::clamp(x, xMin, xMax);
            y = std::clamp(y, yMin, yMax);
            // Curves count by their control polygons, which are never shorter.
            length += j == 0 ? 0 : std::fabs(x - lastX) + std::fabs(y - lastY);
            lastX = x;
            lastY = y;
        }
    }
    // Not finite either: then nothing is left out on a guess.
    if (!(length > limit)) {
        return true;
    }
    // The flag keeps a page with many such paths from repeating the message.
    if (!pathCapMet) {
        pathCapMet = true;
        std::fprintf(stderr,
                     "DEBUG: a path of %.0f device pixels is left out, and any other past the path cap of %.0f "
                     "pages' area on this page\n",
                     length, maxPathPages);
    }
    return false;
}

// Keeps the first three stroke components, without a colour space conversion, for
// beginRegistrationPattern, which may fill a cell's background with them.
void Gfx::storeLastStrokeRGB()
{
    const GfxColor* c = state->getStrokeColor();
    for (int i = 0; i < 3; ++i) {
        lastStrokeRGB[i] = colToDbl(c->c[i]);
    }
}

// Pattern state 1 takes precedence over the fill's own colour space: the path then goes into the
// registration cell, with kind 2 for even-odd and 1 for nonzero.
void Gfx::doFillPath(int eo)
{
    if (state->getGSPatternState() == 1) {
        doPathPattern(state, eo ? 2 : 1);
    } else if (isPatternSpace(state->getFillColorSpace())) {
        doPatternFill(eo);
    } else if (eo) {
        out->eoFill(state);
    } else {
        out->fill(state);
    }
}

void Gfx::opFill(Object* /*args*/, int /*numArgs*/)
{
    if (!state->isCurPt()) {
        return;
    }
    if (state->isPath()) {
        // A path that is not drawable is still reported and still ended, so a clip noted for it
        // gets its turn in doEndPath.
        if (pathDrawable()) {
            doFillPath(0);
        }
        reportMarking();
    }
    doEndPath();
}

void Gfx::opEOFill(Object* /*args*/, int /*numArgs*/)
{
    if (!state->isCurPt()) {
        return;
    }
    if (state->isPath()) {
        if (pathDrawable()) {
            doFillPath(1);
        }
        reportMarking();
    }
    doEndPath();
}

void Gfx::opStroke(Object* /*args*/, int /*numArgs*/)
{
    if (!state->isCurPt()) {
        return;
    }
    if (state->isPath()) {
        // The line width is checked apart from the points, since it can leave the finite range in
        // device space while they do not.
        if (pathDrawable() && std::isfinite(state->getTransformedLineWidth())) {
            double* dash = nullptr;
            int dashLength = 0;
            double phase = 0;
            state->getLineDash(&dash, &dashLength, &phase);
            const bool solid = dashLength == 0;
            const bool patternStroke = isPatternSpace(state->getStrokeColorSpace());
            // Solid lines on a job that supports stroke patterns skip the cell states: the pattern
            // or the device draws them directly. Dashed lines take the switch below.
            if (jobParams != nullptr && jobParams->isSupportStrokePattern() != 0 && solid) {
                if (patternStroke) {
                    doPatternStroke();
                } else {
                    out->stroke(state);
                }
            } else {
                switch (state->getGSPatternState()) {
                case 0:
                    if (patternStroke) {
                        // Set before the pattern is run, because state 1 is what sends fills and
                        // strokes into the cell. The device then strokes the path itself.
                        state->setGSPatternState(1);
                        doPatternStroke();
                        out->stroke(state);
                        // Tested again, as the state may have changed during the calls above. The
                        // device is told of the end only if it is still set, and 0 lets the next
                        // stroke start afresh.
                        if (state->getGSPatternState() != 0) {
                            out->postRegistrationPattern(state, 1);
                            state->setGSPatternState(0);
                        }
                    } else {
                        storeLastStrokeRGB();
                        out->stroke(state);
                    }
                    break;
                case 1:
                    doPathPattern(state, 0);
                    break;
                default:
                    out->stroke(state);
                    break;
                }
            }
        }
        reportMarking();
    }
    doEndPath();
}

void Gfx::opCloseStroke(Object* /*args*/, int /*numArgs*/)
{
    if (!state->isCurPt()) {
        return;
    }
    if (state->isPath()) {
        state->closePath();
        if (pathDrawable() && std::isfinite(state->getTransformedLineWidth())) {
            out->stroke(state);
        }
    }
    doEndPath();
}

// Shared body of the four fill-and-stroke operators: eo picks the fill rule, and close joins the
// path's ends first. The fill comes before the stroke so that the line lies on top of it.
void Gfx::doFillAndStroke(int eo, int close)
{
    if (!state->isCurPt()) {
        return;
    }
    if (state->isPath()) {
        // Closed before the checks, so that the closing line is measured with the rest.
        if (close) {
            state->closePath();
        }
        if (pathDrawable() && std::isfinite(state->getTransformedLineWidth())) {
            if (state->getGSPatternState() == 1) {
                // Two passes over the same cell: the fill by its rule, then the stroke as kind 0.
                doPathPattern(state, eo ? 2 : 1);
                doPathPattern(state, 0);
            } else {
                if (isPatternSpace(state->getFillColorSpace())) {
                    doPatternFill(eo);
                } else if (eo) {
                    out->eoFill(state);
                } else {
                    out->fill(state);
                }
                if (!close) {
                    storeLastStrokeRGB();
                }
                out->stroke(state);
            }
        }
        reportMarking();
    }
    doEndPath();
}

void Gfx::opFillStroke(Object* /*args*/, int /*numArgs*/)
{
    doFillAndStroke(0, 0);
}

void Gfx::opEOFillStroke(Object* /*args*/, int /*numArgs*/)
{
    doFillAndStroke(1, 0);
}

void Gfx::opCloseFillStroke(Object* /*args*/, int /*numArgs*/)
{
    doFillAndStroke(0, 1);
}

void Gfx::opCloseEOFillStroke(Object* /*args*/, int /*numArgs*/)
{
    doFillAndStroke(1, 1);
}

// Sends the fill to the tiling (type 1) or shading (type 2) code. Nothing is drawn when the device
// reports no need for non-text content, or when no pattern is set.
void Gfx::doPatternFill(int eoFill)
{
    if (out->needNonText() == 0) {
        return;
    }
    GfxPattern* pattern = state->getFillPattern();
    if (pattern == nullptr) {
        return;
    }
    if (pattern->getType() == 1) {
        doTilingPatternFill(pattern, 0, eoFill);
    } else if (pattern->getType() == 2) {
        doShadingPatternFill(pattern, 0, eoFill);
    }
}

void Gfx::doPatternStroke()
{
    if (out->needNonText() == 0) {
        return;
    }
    GfxPattern* pattern = state->getStrokePattern();
    if (pattern == nullptr) {
        return;
    }
    if (pattern->getType() == 1) {
        // The 1 marks a stroke; the fill rule has no bearing on it and is passed as 0.
        doTilingPatternFill(pattern, 1, 0);
    } else if (pattern->getType() == 2) {
        doShadingPatternFill(pattern, 1, 0);
    }
}

// Draws nothing: it keeps the first three fill components in lastFillRGB, which
// doMaskImagePatternType1 later paints with.
void Gfx::doFillColorPattern(GfxState* st)
{
    const GfxColor* c = st->getFillColor();
    for (int i = 0; i < 3; ++i) {
        lastFillRGB[i] = colToDbl(c->c[i]);
    }
}
