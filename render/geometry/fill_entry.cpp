// VORAFill: the current path filled under the even-odd or non-zero rule,
// through the outline, region making and the fill emitters.

#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/core/pcode_manager.h"
#include "render/geometry/edges.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/region.h"

namespace render {

namespace {

constexpr int32_t kRopWhite = 0xFF;
constexpr int32_t kRopCopy = 0xF0;
constexpr int32_t kRopLeave = 0xAA;

// A copying fill counts as white only when all three channels are 255 and no screen is set; a
// screen with a base address sends the fill down the ordinary route.
bool whiteFill(const gstate* state)
{
    if (state->rop == kRopWhite) {
        return true;
    }
    const vora::VORAColor& c = state->foreColor;
    return state->rop == kRopCopy && c.red == 255 && c.green == 255 && c.blue == 255 &&
           state->screen.baseAddr == nullptr;
}

void setTarget(device* dev, TARGET_TYPE type)
{
    if (dev->targetType != nullptr) {
        dev->targetType->SetTargetType(type);
    }
}

// A sealed path outlives one fill and loses its seal here, so a second call with no new seal
// disposes of it.
void consumePath(pageres* page)
{
    if (page->state->sealed != 0) {
        page->state->sealed = 0;
    } else {
        gDisposePath(page->path);
    }
}

}  // namespace

Result VORAFill(int32_t rule, pageres* page)
{
    gstate* state = page->state;
    device* dev = page->dev;
    // An empty path is answered before the rule is checked, so it gives kOK whatever the rule. A
    // bad rule found further down leaves the path and its seal as they were.
    if (page->path->first == nullptr) {
        state->sealed = 0;
        return kOK;
    }
    if (state->clip.activeRegion == nullptr) {
        consumePath(page);
        return kOK;
    }
    if (rule != VORARuleEvenOdd && rule != VORARuleNonZero) {
        return kBadArg;
    }
    if (!whiteFill(state)) {
        dev->createBands = 1;
    } else if (GDCheckPcode(dev) == 0) {
        // The path is used up although nothing is drawn, and createBands keeps its earlier value.
        consumePath(page);
        return kOK;
    } else {
        dev->createBands = 0;
    }
    setTarget(dev, TARGET_FILL);
    Result result = gMakeFillOutline(state->clip.fbox, page);
    if (result != kOK) {
        GDDisposeEdge(dev);
    } else {
        GDPreparePaint(state, dev, state->rop);
        // When painting is skipped, the edges the outline made still have to be disposed of. The
        // result stays kOK, so the path is consumed as after a real paint.
        if (dev->rop != kRopLeave && dev->gdiRule != -1) {
            result = GDPaint(rule, &state->clip, GDFillPaint, dev);
        } else {
            GDDisposeEdge(dev);
        }
    }
    // A failure disposes of the path even when it is sealed. After success the encoders run in
    // turn, and the first one to fail stops the rest.
    if (result != kOK) {
        gDisposePath(page->path);
    } else {
        consumePath(page);
        result = dEncodeRemainedLset(dev);
        if (result == kOK) {
            result = dEncodeRemainedVset(dev);
        }
        if (result == kOK) {
            result = dEncodeRemainedRectset(dev);
        }
    }
    dClearPCodeRect(dev);
    setTarget(dev, TARGET_OTHER);
    return result;
}

}  // namespace render
