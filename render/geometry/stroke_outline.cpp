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
#include "render/geometry/parallelogram.h"
#include "render/geometry/region.h"
#include "render/geometry/stroke.h"
#include "render/geometry/stroker.h"

namespace render {

namespace {

// Stroking decides whether anything has to be drawn, prepares the device, walks the outline and
// then flushes what was collected. VORAStroke drives these steps, and the outline walk and
// sub-path ends are passed on to the stroker functions. The path is normally used up by the
// stroke, unless it was sealed beforehand. The raster operation and the colour decide whether a
// stroke counts as white and which flush it gets.
constexpr int32_t kRopWhite = 0xFF;
constexpr int32_t kRopCopy = 0xF0;
constexpr int32_t kRopLeave = 0xAA;

bool whiteStroke(const gstate* state)
{
    // This operation counts as white whatever the colour is. A copy counts only with a full white
    // colour and no screen set.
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
    // A seal holds for one paint: the flag is cleared and the path kept, so the next paint
    // disposes of it unless it is sealed again.
    if (page->state->sealed != 0) {
        page->state->sealed = 0;
    } else {
        gDisposePath(page->path);
    }
}

}  // namespace

bool FixedAttributesValid(const _st_work* work, const gstate* state)
{
    return stroker::FixedAttributesValid(work, state);
}

void GetLwVct(DRPoint* min, DRPoint* max, const gstate* state)
{
    stroker::GetLwVct(min, max, state);
}

void OpenSubPath(const subpath* sub, _st_work* work, const gstate* state)
{
    stroker::OpenSubPath(sub, work, state);
}

Result CloseSubPath(const subpath* sub, _st_work* work, gstate* state, device* dev)
{
    return stroker::CloseSubPath(sub, work, state, dev);
}

Result MakeStrokeOutline(pageres* page)
{
    // Both lists are set to linear here, which replaces any type that SetRegistType chose from the
    // cell count.
    page->dev->edges.registType = kRegistLinear;
    page->dev->crosses.registType = kRegistLinear;
    return stroker::MakeStrokeOutline<_st_work>(page->path, page->state, page->dev);
}

Result VORAStroke(pageres* page)
{
    gstate* state = page->state;
    device* dev = page->dev;
    // With no path to keep, the seal is dropped too, so that it does not carry over to the next
    // path.
    if (page->path->first == nullptr) {
        state->sealed = 0;
        setTarget(dev, TARGET_OTHER);
        return kOK;
    }
    // Without an active clip region nothing is drawn, but the path is still used up as after a
    // normal stroke.
    if (state->clip.activeRegion == nullptr) {
        consumePath(page);
        return kOK;
    }
    if ((dev->flags & kFlagFiveAttributes) != 0) {
        // Equality counts as a line: a threshold of 16 and a half width of 16 give TARGET_LINE.
        setTarget(dev, state->lineThreshold >= state->halfWidth ? TARGET_LINE : TARGET_FILL);
    }
    // A white stroke is dropped when GDCheckPcode gives 0, with its path used up. Otherwise it is
    // drawn with createBands at 0, while other strokes set it to 1.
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
    // These device fields are read after GDPrepareStroke has been given the device, so keep that
    // order. A skipped outline leaves the result at kOK, and the path and the flush are handled as
    // usual.
    if (dev->rop != kRopLeave && dev->gdiRule != -1 && state->clip.activeRegion != nullptr) {
        result = MakeStrokeOutline(page);
    }
    // After a failure the edges gathered so far are dropped, and the path is disposed of even if
    // it was sealed.
    if (result != kOK) {
        GDDisposeEdge(dev);
        gDisposePath(page->path);
    } else {
        consumePath(page);
        // The choice goes by the requested operation, not by dev->rop. In the other branch each
        // set is encoded only if the one before succeeded.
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
    // Runs after success and failure alike, and the result of the stroke is kept.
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
