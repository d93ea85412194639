// TessaPC2m's path entries and its fill: the shared path road on the
// current state's path, and the fill through the host geometry engine onto
// the mono page device, with this library's white-paint rule, target type
// and flushes.

#include "render/geometry/path_entries.h"

#include <cmath>

#include "render/geometry/arcs.h"
#include "render/geometry/dot_paint.h"
#include "render/geometry/line_rules.h"
#include "render/geometry/rect_paths.h"
#include "render/geometry/region.h"
#include "render/mono/emitters.h"
#include "render/mono/paint_setup.h"
#include "render/tessapc2m/entries.h"
#include "render/tessapc2m/job.h"
#include "render/tessapc2m/page_geometry.h"
#include "render/tessapc2m/page_stroke.h"

namespace render::tessapc2m {

namespace {

constexpr uint32_t kRopLeave = 0xAA;
// Job flag: strokes up to the thin-line threshold go as thin-line records.
constexpr uint32_t kJobThinLines = 0x80000;
constexpr int32_t kRopWhite = 0x00;  // ink polarity
constexpr int32_t kRopCopy = 0xF0;

PathTarget targetOf(gstate* state)
{
    PathTarget t{&state->path, &state->matrix, &state->currentPoint};
    t.unsigned16 = true;
    return t;
}

// Runs call on the current state's path; kBadArg without an open page.
template <class Call>
uint16_t onPath(uint64_t handle, Call call)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? kBadArg : call(targetOf(page->state));
}

// Runs call on the current state; kBadArg without an open page.
template <class Call>
uint16_t onState(uint64_t handle, Call call)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? kBadArg : call(*page->state);
}

// The path outlives one paint when sealed, losing its seal.
void consumePath(gstate* state)
{
    if (state->sealedPath != 0) {
        state->sealedPath = 0;
    } else {
        gDisposePath(&state->path);
    }
}

// A paint that can only leave the page white.
bool whitePaint(const mono::gstate& paint)
{
    return paint.logicalFunc == kRopWhite ||
           (paint.logicalFunc == kRopCopy && paint.fgGray == 255 && paint.patternImage.baseAddr == nullptr);
}

bool pageHasPcode(const mono::device* dev)
{
    return !(dev->pcodeBandMin == kNoBandMin && dev->pcodeBandMax == kNoBandMax);
}

// White reaches only bands that already hold p-code: on a blank page a
// white paint uses its path up and paints nothing (false).
bool reachesPage(gstate* state, mono::device* dev)
{
    if (!whitePaint(state->paint)) {
        dev->newBandsAllowed = 1;
        return true;
    }
    if (!pageHasPcode(dev)) {
        consumePath(state);
        return false;
    }
    dev->newBandsAllowed = 0;
    return true;
}

}  // namespace

namespace paths {

uint16_t VORASealedPath(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    page->state->sealedPath = 1;
    return kOK;
}

uint16_t VORASetLineWidth(int32_t width, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineWidth(s, width); });
}

uint16_t VORASetLineCap(uint16_t cap, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineCap(s, cap); });
}

uint16_t VORASetLineJoin(uint16_t join, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineJoin(s, join); });
}

uint16_t VORASetMiterLimit(int32_t limit, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setMiterLimit(s, limit); });
}

uint16_t VORASetLineDash(int32_t* lengths, uint32_t count, uint32_t offset, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineDash(s, lengths, count, offset); });
}

#include "render/geometry/path_entry_forwarders.inc"

uint16_t VORAFill(uint16_t rule, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    mono::device* dev = page->dev;
    if (state->path.first == nullptr) {
        state->sealedPath = 0;
        return kOK;
    }
    if (state->clip.region == nullptr) {
        consumePath(state);
        return kOK;
    }
    if (rule != VORARuleEvenOdd && rule != VORARuleNonZero) {
        return kBadArg;
    }
    if (!reachesPage(state, dev)) {
        return kOK;
    }
    dev->targetType->SetTargetType(TARGET_FILL);
    Result result = mono::gMakeFillOutline(state->clip.fbox, state, dev);
    if (result == kOK) {
        result = mono::GDPreparePaint(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc));
    }
    if (result == kOK && dev->effectiveRop != kRopLeave && dev->gdiRule != DGDIRuleNone) {
        result = mono::GDPaint(rule, &state->clip, GDFillPaint, dev);
    } else {
        mono::GDDisposeEdge(dev);
    }
    if (result == kOK) {
        consumePath(state);
        result = mono::dEncodeRemainedSets(dev);
    } else {
        gDisposePath(&state->path);
    }
    mono::dClearPCodeRect(dev);
    dev->targetType->SetTargetType(TARGET_OTHER);
    return result;
}

uint16_t VORAStroke(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    mono::device* dev = page->dev;
    if (state->path.first == nullptr) {
        state->sealedPath = 0;
        dev->targetType->SetTargetType(TARGET_OTHER);
        return kOK;
    }
    if (state->clip.region == nullptr) {
        consumePath(state);
        return kOK;
    }
    if ((dev->jobFlags & kJobThinLines) != 0) {
        dev->targetType->SetTargetType(state->halfThresholdWidth < state->halfWidth ? TARGET_FILL : TARGET_LINE);
    }
    if (!reachesPage(state, dev)) {
        dev->targetType->SetTargetType(TARGET_OTHER);
        return kOK;
    }
    Result result = mono::GDPrepareStroke(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc));
    if (result == kOK && dev->effectiveRop != kRopLeave && dev->gdiRule != DGDIRuleNone) {
        result = MakeStrokeOutline(state, dev);
    }
    if (result == kOK) {
        consumePath(state);
        result = mono::strokeNeedsXor(dev->requestedRop) ? mono::dFlushXORLset(dev) : mono::dEncodeRemainedSets(dev);
    } else {
        mono::GDDisposeEdge(dev);
        gDisposePath(&state->path);
    }
    mono::dClearPCodeRect(dev);
    dev->targetType->SetTargetType(TARGET_OTHER);
    return result;
}

uint16_t VORADotPaint(int32_t x, int32_t y, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    mono::device* dev = page->dev;
    const DRPoint p = transPoint(state->matrix, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    dev->targetType->SetTargetType(TARGET_FILL);
    Result result = kOK;
    if (std::isfinite(p.x) && std::isfinite(p.y) && dev->gdiRule != DGDIRuleNone &&
        state->clip.activeRegion != nullptr) {
        // Huge points saturate and fall outside every clip.
        const int32_t dx = truncToInt32(16.0f * p.x);
        const int32_t dy = truncToInt32(16.0f * p.y);
        const GDBox box{dx, dx, dy, dy};
        const int32_t visibility = dIsVisible(box, state->clip.box, state->clip.isRect);
        if (visibility != GDVisibleNone) {
            // A dot may give a band its first record, also after a white fill.
            dev->newBandsAllowed = 1;
            result = mono::GDPreparePaint(&state->paint, dev, static_cast<uint32_t>(state->paint.logicalFunc));
            if (result == kOK && dev->effectiveRop != kRopLeave) {
                result = paintDot(box, &state->clip, visibility, dev);
            }
            const Result flushed = mono::dEncodeRemainedSets(dev);
            result = result != kOK ? result : flushed;
        }
    }
    mono::dClearPCodeRect(dev);
    dev->targetType->SetTargetType(TARGET_OTHER);
    return result;
}

}  // namespace paths

}  // namespace render::tessapc2m
