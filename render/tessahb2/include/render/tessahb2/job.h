#pragma once
// TessaHB2's job: the dither records, the graphics state and its stack, the
// page record, and the job lifecycle behind the VORA* entry points.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/geometry/path.h"
#include "render/tessahb2/page_device.h"
#include "render/vora_records.h"

namespace render::tessahb2 {

// A threshold matrix: width threshold bytes per row, height rows, row-major.
struct Dither {
    int16_t width;
    int16_t height;
    int16_t size;  // kOwnedDither: made by VORASetDither, freed by the job
    const uint8_t* thresholds;
};
constexpr int16_t kOwnedDither = -1;  // the size word 0xFFFF

// The built-in matrices by screen class, plus 4 at 600 dpi; THmAtPGI for
// print type 1. Index 3 is empty in both.
extern const Dither THmAt[8];
extern const Dither THmAtPGI[8];

// The colour correction of a state: the owner level (0xFFFF without control
// points), the points, and the 256-byte table (the job's when not owned).
struct GCorrection {
    uint16_t ownerLevel;
    vora::VORAPoint points[4];
    uint8_t* table;
};

struct gstate {
    gstate* next;
    uint16_t level;
    int32_t pageWidth;
    int32_t pageHeight;
    GMatrix matrix;
    GPath path;
    uint8_t pathSealed;
    DRPoint currentPoint;
    GClip clip;
    float halfWidth;
    float* dashArray;
    float dashRemain;
    uint32_t dashCount;
    uint32_t dashIndex;
    uint16_t dashOwner;
    uint8_t dashOn;
    uint8_t dashFixedOK;
    int32_t lineCap;
    int32_t lineJoin;
    float miterLimit;
    float flatness;
    float miterLength;
    vora::VORAImage screen;
    int32_t screenType;
    uint8_t screenOpaque;
    uint8_t foreGray;
    uint8_t backGray;
    uint8_t bgMode;
    uint8_t setBitGray;
    uint8_t clearBitGray;
    int32_t rop;
    int32_t rop2;
    int32_t halfWidthFixed;
    int32_t* dashArrayFixed;
    int32_t dashRemainFixed;
    int32_t miterLimitFixed;
    int32_t flatnessFixed;
    int32_t miterLengthFixed;
    const Dither* dither;
    GCorrection correction;
};

// The names the shared line rules read (render/geometry/line_rules.h).
inline int32_t*& dashFixedArrayOf(gstate& s)
{
    return s.dashArrayFixed;
}
inline int32_t& dashFixedRemainOf(gstate& s)
{
    return s.dashRemainFixed;
}
inline uint16_t levelOf(const gstate& s)
{
    return s.level;
}

// The open page: its current (top) state, its device and its clip stack.
struct pagerec {
    gstate* state;
    device* dev;
    _CClip* clipStack;
};

// The built-in matrix for a screen frequency, resolution and print type.
const Dither* DecideDither(int16_t screen, int16_t resolution, int32_t printType);
// Check_Mat_Type, except that a uniform scale other than ±1 is general.
int32_t hb2MatrixType(const DRMatrix* m);
// The page's base state with every default, its path empty on the
// device's cell pool (set by the caller); null when memory runs out.
gstate* NewGState(gglobal* job);
// A copy one level up sharing the arrays of state; an open last sub-path
// carries over as a new one at the current point. Null when memory runs out.
gstate* CopyGState(const gstate* state, device* dev);
// Frees the state's clip region and empties its record.
void gClearClip(gstate* state, device* dev);
// Frees the state, its path and the arrays its level owns.
void DisposeGState(gstate* state, device* dev);

}  // namespace render::tessahb2
