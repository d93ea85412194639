#pragma once
// The graphics state of a page, its stack, the clip record it shares with the
// page's clip stack, and the state entry points: push and pop, page space,
// colour attributes, reverse side, page information, quantization and alpha.

#include <cstdint>

#include "render/core/device.h"
#include "render/vora_records.h"

namespace render {

// One trapezoid of a clip region; regions are chains of them.
struct trapezoid {
    trapezoid* next;
};
// Frees a chain of trapezoids.
void dUnlinkTrapezList(trapezoid* list);

struct GDBox {
    int32_t xmin, xmax, ymin, ymax;
};
struct GBox {
    float xmin, xmax, ymin, ymax;
};

// A clip region as the graphics state, the clip stack and the job hold it.
struct GClip {
    void* storage;
    trapezoid* region;
    trapezoid* activeRegion;  // null: no region in force
    GDBox box;
    GBox fbox;
    uint8_t isRect;
    uint16_t pushCount;
};

// The page's clip stack; the top is entries[count - 1].
struct _CClip {
    int32_t capacity = 10;
    int32_t count = 0;
    GClip entries[10] = {};
};
// The clip stack's top entry.
inline GClip* CClip_back(_CClip* stack)
{
    return stack->count > 0 ? &stack->entries[stack->count - 1] : nullptr;
}

struct gstate {
    gstate* next;
    int16_t depthLevel;
    int32_t pageWidth, pageHeight;
    uint8_t sealed;
    float currentPoint[2];
    GClip clip;
    float halfWidth;
    float lineThreshold;
    uint32_t dashCount;
    float* dashArray;
    int32_t dashIndex;
    uint8_t dashOn;
    float dashRemain;
    int16_t dashOwner;
    uint8_t dashFixedOK;
    int32_t lineCap;
    int32_t lineJoin;
    float miterLimit;
    float flatness;
    float miterLength;
    uint8_t patBgMode;
    vora::VORAImage screen;
    vora::VORAColor foreColor;
    vora::VORAColor backColor;
    int32_t patternType;
    uint8_t bkMode;
    vora::VORAColor srcForeColor, srcBackColor;
    int32_t rop;
    int32_t rop2;
    float stateScale;
    int32_t halfWidthFixed;
    int32_t* dashFixedArray;
    int32_t dashFixedRemain;
    int32_t miterLimitFixed;
    int32_t flatnessFixed;
    int32_t miterLengthFixed;
    uint8_t intPath, intXDirection, intYDirection;
    int32_t intTx, intTy;
};

// A new page's base state; null when memory is exhausted.
gstate* NewGState(gglobal* job);
// A copy one level deeper sharing dash arrays, clip region and screen; null when memory is exhausted.
gstate* CopyGState(const gstate* state);
// Frees the state; its clip region too unless the region is the one in
// force (inForce), and its dash arrays when it owns them.
void DisposeGState(gstate* state, const trapezoid* inForce = nullptr);
// Disposes of every state of a page's stack.
void DisposeGStateStack(pageres* page);

// The states of the open page; kBadArg without a page.
Result VORAPushGStateJob(gglobal* job);
Result VORAPopGStateJob(gglobal* job);
Result VORASelectSpaceJob(gglobal* job, uint16_t space);
Result VORAColorAttributeJob(gglobal* job, const uint8_t* bytes, int32_t count);
void VORAPcodeColorAttribute(CColorHBPcodeGlobal* global, uint32_t jobFlags, const uint8_t* bytes, int32_t count);
Result VORASetReverseSideJob(gglobal* job);
Result VORAGetPageInfoJob(gglobal* job, vora::VORAReturnColorPageInfo* info);
Result VORASetQuantizationJob(gglobal* job);
void VORAPcodeSetQuantization(CColorHBPcodeGlobal* global, int32_t type);
Result VORAAlphaBlendJob(gglobal* job, uint8_t on);
void VORAPcodeAlphaBlendGB(CColorHBPcodeGlobal* global, uint8_t on, uint8_t keepPseudo);
Result VORASetConstAlphaBlendJob(gglobal* job, int32_t alpha);
Result VORASetAlphaBlendTableJob(gglobal* job, const vora::VORAColorMask* masks, uint8_t alpha, uint16_t kind);

}  // namespace render
