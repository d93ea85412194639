// VORADotPaint: the point transformed, classified against the clip and
// emitted as a 2 by 2 dot through the device's emitters.

#include "render/geometry/dot_paint.h"

#include <cmath>

#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/core/pcode_manager.h"
#include "render/geometry/gstate.h"
#include "render/geometry/path.h"
#include "render/geometry/trapezoids.h"

namespace render {

namespace {

void setTarget(device* dev, TARGET_TYPE type)
{
    if (dev->targetType != nullptr) {
        dev->targetType->SetTargetType(type);
    }
}

}  // namespace

Result VORADotPaint(int32_t x, int32_t y, pageres* page)
{
    gstate* state = page->state;
    device* dev = page->dev;
    const DRPoint p = transPoint(state->matrix, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    setTarget(dev, TARGET_FILL);
    Result result = kOK;
    if (std::isfinite(p.x) && std::isfinite(p.y) && dev->gdiRule != -1 && state->clip.activeRegion != nullptr) {
        // Huge points saturate and fall outside every clip.
        const int32_t dx = truncToInt32(16.0f * p.x);
        const int32_t dy = truncToInt32(16.0f * p.y);
        const GDBox box{dx, dx, dy, dy};
        const int32_t vis = dIsVisible(box, state->clip.box, state->clip.isRect);
        if (vis != GDVisibleNone) {
            // A dot may give a band its first record, also after a white fill.
            dev->createBands = 1;
            GDPreparePaint(state, dev, state->rop);
            result = GDDotPaint(box, &state->clip, vis, dev);
            if (result == kOK) {
                result = dEncodeRemainedLset(dev);
            }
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

}  // namespace render
