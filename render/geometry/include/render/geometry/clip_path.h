#pragma once
// A clip made from the current path, for every library's page: the path's
// outline filled as a region (fill type GDFillClip) whose edges live in a
// free area of the clip stack's pool, cut against the default region
// (replace) or the current clip (intersect).
//
// The operations O gives: path (the current path), sealed (its seal),
// clip (the state's clip), stack, defaultClip, ruleSet (the device has a
// drawing rule), pageBox (the visible box of a replacing clip), and the
// steps outline(box), disposeEdges(), paint(rule, clip), regionList(),
// takeRegion(box), begin(chain) (new edges go to chain; answers where the
// chain's head lives while they do), end() and disposePath().

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/path.h"
#include "render/geometry/trapezoid_clip.h"
#include "render/geometry/trapezoids.h"

namespace render::clippath {

inline bool sameClip(const GClip& a, const GClip& b)
{
    return a.region == b.region && a.activeRegion == b.activeRegion && a.storage == b.storage;
}

// Gives the new area back after a failure, with every block it grew.
inline void dropNewArea(_CEdgeStorage* store, _EdgeStorage* chain)
{
    CEdgeChangeStorage1(store, VORA_EdgeNew, chain);
    CEdgeChangeStorage2(store, chain);
    CEdgeSetStatus(store, VORA_EdgeNew, VORA_EdgeFree);
}

// A sealed path outlives a clip that succeeded, losing its seal.
template <class O>
void consumePath(O& ops, Result result)
{
    if (result == kOK && ops.sealed != 0) {
        ops.sealed = 0;
    } else {
        ops.disposePath();
    }
}

// rule 0 even-odd, 1 non-zero; mode 0 replace, 1 intersect. kBadArg for
// another rule or mode, or with no free pool area (the path kept); the
// first failure otherwise, the clip then unchanged.
template <class O>
Result clipWithPath(int32_t rule, int32_t mode, O& ops)
{
    if (ops.path->first == nullptr) {
        ops.sealed = 0;
        return kOK;
    }
    if ((rule != 0 && rule != 1) || (mode != 0 && mode != 1)) {
        return kBadArg;
    }
    GClip& clip = ops.clip;
    if (!ops.ruleSet || (mode == 1 && clip.activeRegion == nullptr)) {
        consumePath(ops, kOK);
        return kOK;
    }
    if (ops.stack == nullptr || ops.stack->edgeStore == nullptr) {
        consumePath(ops, kMemFull);
        return kMemFull;
    }
    _CEdgeStorage* store = ops.stack->edgeStore;
    const GBox outlineBox = mode == 0 ? ops.pageBox : clip.fbox;
    _EdgeStorage* area = CEdgeGetStorage(store, VORA_EdgeFree);
    if (area == nullptr) {
        return kBadArg;
    }
    CEdgeChangeStatus2(store, area, VORA_EdgeNew);
    _EdgeStorage*& chain = *ops.begin(area);

    Result result = ops.outline(outlineBox);
    if (result != kOK) {
        ops.disposeEdges();
        dropNewArea(store, chain);
    } else {
        const GClip saved = clip;
        if (mode == 0) {
            clip = ops.defaultClip;
        }
        result = ops.paint(rule, &clip);
        if (result == kOK && mode == 1) {
            result = CopyEdgeinTrapez(ops.regionList().first, saved.storage, &chain);
        }
        if (result != kOK) {
            clip = saved;
            dUnlinkTrapezList(ops.regionList().first);
            dInitTrapezList(&ops.regionList());
            dropNewArea(store, chain);
        } else {
            CEdgeChangeStorage1(store, VORA_EdgeNew, chain);
            CEdgeChangeStatus1(store);
            GDBox box{};
            trapezoid* region = ops.takeRegion(&box);
            _EdgeStorage* storage = chain;
            if (region == nullptr) {
                // The area of an empty region goes back whole.
                CEdgeChangeStorage2(store, chain);
                storage = nullptr;
            }
            const GClip* top = CClip_back(ops.stack);
            if (top == nullptr || !sameClip(*top, saved)) {
                if (!gSharedRegion(ops.stack, ops.defaultClip, saved)) {
                    CEdgeChangeStorage2(store, saved.storage);
                    GClip old = saved;
                    GDClearRegion(&old);
                }
            }
            clip.storage = storage;
            clip.region = region;
            clip.activeRegion = region;
            clip.box = box;
            clip.fbox = GBox{box.xmin / 16.0f, box.xmax / 16.0f, box.ymin / 16.0f, box.ymax / 16.0f};
            clip.isRect = GDIsRegionRect(region) ? 1 : 0;
            clip.pushCount = 0;
        }
    }
    ops.end();
    consumePath(ops, result);
    return result;
}

}  // namespace render::clippath
