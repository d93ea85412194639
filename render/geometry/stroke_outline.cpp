// VORAStroke and the stroke outline: the work record, the pen extent, the
// walk over sub-paths and cells in fixed or float mode, and sub-path ends.

#include <cmath>

#include "render/core/band.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/core/pcode_manager.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/stroke.h"

namespace render {

namespace {

constexpr int32_t kRopWhite = 0xFF;
constexpr int32_t kRopCopy = 0xF0;
constexpr int32_t kRopLeave = 0xAA;
constexpr float kFixedOne = 65536.0f;

bool whiteStroke(const gstate* state)
{
    if (state->rop == kRopWhite) {
        return true;
    }
    const vora::VORAColor& c = state->foreColor;
    return state->rop == kRopCopy && c.red == 255 && c.green == 255 && c.blue == 255 &&
           state->screen.baseAddr == nullptr;
}

bool xorRop(int32_t rop)
{
    switch (rop) {
    case 0xA5:
    case 0x5A:
    case 0x05:
    case 0x50:
    case 0x55:
    case 0x5F:
    case 0xF5:
        return true;
    default:
        return false;
    }
}

void setTarget(device* dev, TARGET_TYPE type)
{
    if (dev->targetType != nullptr) {
        dev->targetType->SetTargetType(type);
    }
}

void consumePath(pageres* page)
{
    if (page->state->sealed != 0) {
        page->state->sealed = 0;
    } else {
        gDisposePath(page->path);
    }
}

GBox widened(const GBox& box, const _st_work* work)
{
    return GBox{box.xmin + work->penMin.x, box.xmax + work->penMax.x, box.ymin + work->penMin.y,
                box.ymax + work->penMax.y};
}

void fixedMode(_st_work* work)
{
    work->floatMode = 0;
    work->firstPiece.isFloat = 0;
    work->lastPiece.isFloat = 0;
    work->lineProc = FixedSTLine;
    work->bezierProc = FixedSTBezier3;
    work->iLineProc = FixedSTI_Line;
    work->iBezierProc = FixedSTI_Bezier3;
    work->arcProc = work->nonUnitMatrix != 0 ? STDiffBezier3 : FixedSTDiffBezier3;
}

void floatMode(_st_work* work)
{
    work->floatMode = 1;
    work->lineProc = StrokeLine;
    work->bezierProc = StrokeBezier3;
    work->iLineProc = StrokeI_Line;
    work->iBezierProc = StrokeI_Bezier3;
    work->arcProc = STDiffBezier3;
}

bool finite(DRPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Points that are not finite have no pixels; the stroke ends there.
bool finiteCell(const pathcell* c)
{
    switch (c->kind) {
    case CellLineto:
        return finite(static_cast<const LinetoCell*>(c)->p);
    case CellBezier3to: {
        const DRPoint* p = static_cast<const Bezier3Cell*>(c)->p;
        return finite(p[0]) && finite(p[1]) && finite(p[2]);
    }
    case CellArcto: {
        const auto* a = static_cast<const ArctoCell*>(c);
        return finite(a->a1) && finite(a->a2) && finite(a->a3);
    }
    default:
        return true;
    }
}

Result strokeCell(_st_work* work, const pathcell* c, gstate* state, device* dev)
{
    if (!finiteCell(c)) {
        return kBadArg;
    }
    switch (c->kind) {
    case CellLineto:
        return work->lineProc(work, &static_cast<const LinetoCell*>(c)->p, state, dev);
    case CellBezier3to:
        return work->bezierProc(work, static_cast<const Bezier3Cell*>(c)->p, state, dev);
    case CellArcto:
        return work->arcProc(work, static_cast<const ArctoCell*>(c), state, dev);
    case CellI_Lineto:
        return work->iLineProc(work, &static_cast<const I_LinetoCell*>(c)->p, state, dev);
    case CellI_Bezier3to:
        return work->iBezierProc(work, static_cast<const I_Bezier3Cell*>(c)->p, state, dev);
    default:
        return kOK;
    }
}

}  // namespace

bool FixedAttributesValid(const _st_work* work, const gstate* state)
{
    return state->halfWidthFixed != -1 && state->miterLimitFixed != -1 && state->flatnessFixed != -1 &&
           state->miterLengthFixed != -1 && (work->dashed == 0 || state->dashFixedOK == 1);
}

void GetLwVct(DRPoint* min, DRPoint* max, const gstate* state)
{
    const float h = state->halfWidth;
    const GMatrix& m = state->matrix;
    if (m.type != GMat_General) {
        *min = dtransVector(m, DRPoint{h, h});
        *max = dtransVector(m, DRPoint{-h, -h});
        if (min->x > max->x) {
            std::swap(min->x, max->x);
        }
        if (min->y > max->y) {
            std::swap(min->y, max->y);
        }
        return;
    }
    const DRPoint first = dtransVector(m, DRPoint{h, h});
    GBox box{first.x, first.x, first.y, first.y};
    for (const DRPoint v : {DRPoint{h, -h}, DRPoint{-h, -h}, DRPoint{-h, h}}) {
        const DRPoint d = dtransVector(m, v);
        gEncloseWithBox(&box, d.x, d.y);
    }
    *min = DRPoint{box.xmin, box.ymin};
    *max = DRPoint{box.xmax, box.ymax};
}

void OpenSubPath(const subpath* sub, _st_work* work, const gstate* state)
{
    work->firstSegment = 1;
    work->firstDashOn = work->dashed != 0 ? work->dashOn : 1;
    work->current = sub->start;
    work->closing = 0;
    const DRPoint s = sub->start;
    const GDPoint fixedStart{truncToInt32(s.x * kFixedOne), truncToInt32(s.y * kFixedOne)};
    const bool inside = FIXED_AREA.xmin <= s.x + work->penMin.x && s.x + work->penMax.x <= FIXED_AREA.xmax &&
                        FIXED_AREA.ymin <= s.y + work->penMin.y && s.y + work->penMax.y <= FIXED_AREA.ymax;
    if (work->floatMode == 0 || (FixedAttributesValid(work, state) && inside)) {
        work->lastPiece.isFloat = 0;
        work->lastPiece.fixed.end = fixedStart;
    } else {
        work->lastPiece.isFloat = 1;
        work->lastPiece.flt.end = s;
    }
    if (work->dashed != 0) {
        // The first dash of a closed figure waits for the closing point.
        work->capMode = sub->closed != 0 ? DashCapEnd : DashCapBoth;
    }
}

Result CloseSubPath(const subpath* sub, _st_work* work, gstate* state, device* dev)
{
    if (work->firstSegment != 0) {
        return kOK;
    }
    if (sub->closed != 0) {
        const double dx = std::floor(std::fabs(static_cast<double>(work->current.x) - sub->start.x) * 8.0) / 8.0;
        const double dy = std::floor(std::fabs(static_cast<double>(work->current.y) - sub->start.y) * 8.0) / 8.0;
        if (dx != 0.0 || dy != 0.0) {
            work->closing = 1;
            const Result r = work->lineProc(work, &sub->start, state, dev);
            if (r != kOK) {
                return r;
            }
        }
        if (work->joinPending != 0 && work->firstDashOn != 0) {
            return gMakeJoin(work, &work->lastPiece, &work->firstPiece, state, dev);
        }
        // Without the closing join the first dash still needs its start cap,
        // but only when the figure begins with a dash.
        if (work->dashed != 0 && work->firstDashOn != 0 &&
            ((work->dashOn == 0 && work->dashRemain > 0.0f) ||
             (work->dashOn == 1 && work->dashRemain == 0.0f && (work->dashCount % 2 == 0 || work->dashIndex != 0)))) {
            return gMakeCap(work, &work->firstPiece, CapAtStart, state, dev);
        }
        return kOK;
    }
    if (work->dashed != 0) {
        const bool endsInDash = work->dashOn == 1 && work->dashRemain > 0.0f;
        const bool lastDashEnded =
            work->dashOn == 1 && work->dashRemain == 0.0f && work->dashCount % 2 == 1 && work->dashIndex == 0;
        const bool dashEnded = work->dashOn == 0 && work->dashRemain == 0.0f;
        return endsInDash || lastDashEnded || dashEnded ? gMakeCap(work, &work->lastPiece, CapAtEnd, state, dev) : kOK;
    }
    const Result r = gMakeCap(work, &work->firstPiece, CapAtStart, state, dev);
    return r != kOK ? r : gMakeCap(work, &work->lastPiece, CapAtEnd, state, dev);
}

namespace {

// The pattern state of the graphics state, from which every sub-path starts.
void loadDash(_st_work* work, const gstate* state)
{
    work->dashIndex = state->dashIndex;
    work->dashOn = state->dashOn;
    work->dashCount = state->dashCount;
    work->dashRemain = state->dashRemain;
    work->dashArray = state->dashArray;
    work->dashFixedRemain = state->dashFixedRemain;
    work->dashFixedArray = state->dashFixedArray;
}

}  // namespace

Result MakeStrokeOutline(pageres* page)
{
    gstate* state = page->state;
    device* dev = page->dev;
    dev->edges.registType = kRegistLinear;
    dev->crosses.registType = kRegistLinear;
    _st_work work{};
    GetLwVct(&work.penMin, &work.penMax, state);
    work.nonUnitMatrix = state->matrix.unitAxes != 1 ? 1 : 0;
    if (state->dashCount > 0) {
        work.dashed = 1;
        loadDash(&work, state);
        work.joinPending = 0;
    } else {
        work.dashed = 0;
        work.joinPending = state->halfWidth * state->matrix.scale > 0.5f ? 1 : 0;
    }
    if (state->lineCap == kCapRound || state->lineJoin == kJoinRoundOnce || state->lineJoin == kJoinRound) {
        if (gInitRound(&work, state, dev) != kOK) {
            return kMemFull;
        }
    }
    const GPath* path = page->path;
    const int32_t pathClass =
        FixedAttributesValid(&work, state) ? gIsVisible(widened(path->box, &work), FIXED_AREA) : 3;
    if (pathClass == 0) {
        fixedMode(&work);
    } else {
        floatMode(&work);
    }
    Result result = kOK;
    for (const subpath* s = path->first; s != nullptr && result == kOK; s = s->next) {
        if (s->first == nullptr || (s->next != nullptr && s->next->first == s->first)) {
            continue;
        }
        if (pathClass == 1 || pathClass == 2) {
            if (gIsVisible(widened(s->box, &work), FIXED_AREA) == 0) {
                fixedMode(&work);
            } else {
                floatMode(&work);
            }
        }
        if (!finite(s->start)) {
            return kBadArg;
        }
        if (work.dashed != 0) {
            loadDash(&work, state);
            work.joinPending = 0;
        }
        OpenSubPath(s, &work, state);
        for (const pathcell* c = s->first; c != nullptr && result == kOK; c = c == s->last ? nullptr : c->next) {
            result = strokeCell(&work, c, state, dev);
        }
        if (result == kOK) {
            result = CloseSubPath(s, &work, state, dev);
        }
    }
    return result;
}

Result VORAStroke(pageres* page)
{
    gstate* state = page->state;
    device* dev = page->dev;
    if (page->path->first == nullptr) {
        state->sealed = 0;
        setTarget(dev, TARGET_OTHER);
        return kOK;
    }
    if (state->clip.activeRegion == nullptr) {
        consumePath(page);
        return kOK;
    }
    if ((dev->flags & kFlagFiveAttributes) != 0) {
        setTarget(dev, state->lineThreshold >= state->halfWidth ? TARGET_LINE : TARGET_FILL);
    }
    if (!whiteStroke(state)) {
        dev->createBands = 1;
    } else if (GDCheckPcode(dev) == 0) {
        consumePath(page);
        setTarget(dev, TARGET_OTHER);
        return kOK;
    } else {
        dev->createBands = 0;
    }
    GDPrepareStroke(state, dev, state->rop);
    Result result = kOK;
    if (dev->rop != kRopLeave && dev->gdiRule != -1 && state->clip.activeRegion != nullptr) {
        result = MakeStrokeOutline(page);
    }
    if (result != kOK) {
        GDDisposeEdge(dev);
        gDisposePath(page->path);
    } else {
        consumePath(page);
        if (xorRop(dev->requestedRop) || dev->alphaBlend == 1) {
            result = dFlushXORLset(dev);
        } else {
            result = dEncodeRemainedLset(dev);
            if (result == kOK) {
                result = dEncodeRemainedVset(dev);
            }
            if (result == kOK) {
                result = dEncodeRemainedRectset(dev);
            }
        }
    }
    dClearPCodeRect(dev);
    setTarget(dev, TARGET_OTHER);
    return result;
}

Result VORAGradientFill(const vora::VORAPoint*, const vora::VORAColor*, const vora::VORAPoint*, const vora::VORAColor*,
                        int32_t, pageres*)
{
    return kOK;
}

}  // namespace render
