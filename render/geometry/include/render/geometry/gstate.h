#pragma once
// The graphics state of an open page as the geometry engine reads and
// writes it, and the page's geometry set-up (base state and path).

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render {

struct GPath;

struct gstate {
    gstate* next;
    int16_t depthLevel;
    int32_t pageWidth;
    int32_t pageHeight;
    GMatrix matrix;
    uint8_t sealed;
    DRPoint currentPoint;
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
    vora::VORAColor srcForeColor;
    vora::VORAColor srcBackColor;
    int32_t rop;
    int32_t rop2;
    float stateScale;
    int32_t halfWidthFixed;
    int32_t* dashFixedArray;
    int32_t dashFixedRemain;
    int32_t miterLimitFixed;
    int32_t flatnessFixed;
    int32_t miterLengthFixed;
    uint8_t intPath;
    uint8_t xDirection;
    uint8_t yDirection;
    int32_t intTx;
    int32_t intTy;
};

// The names the shared line rules read (render/geometry/line_rules.h).
inline int32_t*& dashFixedArrayOf(gstate& s)
{
    return s.dashFixedArray;
}
inline int32_t& dashFixedRemainOf(gstate& s)
{
    return s.dashFixedRemain;
}
inline int16_t levelOf(const gstate& s)
{
    return s.depthLevel;
}

// A new base state with the defaults of a page (page extents from the job);
// null when memory is exhausted. Freed with DisposeGState.
gstate* NewGState(const gglobal* job);
// Frees the dash arrays the state owns, then the state; null is ignored.
void DisposeGState(gstate* state);

// Gives the job's open page its base state and empty path; 0 or kMemFull
// (nothing made). The state's matrix takes the device's mirrored flag.
Result gOpenPageGeometry(gglobal* job);
// Frees the open page's path pool, path and states.
void gClosePageGeometry(pageres* page);

}  // namespace render
