#pragma once
// TessaPC2m's job, page and graphics-state records behind the VORA* handle,
// and the job's operations that the image and screen entries share.

#include <cstdint>

#include "render/core/memory.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/geometry/path.h"
#include "render/mono/device.h"
#include "render/mono/font_cache.h"
#include "render/mono/halftone.h"
#include "render/mono/pattern_cache.h"
#include "render/mono/pcode_global.h"
#include "render/vora_records.h"

namespace render::tessapc2m {

// The dither record the filter hands over: width, height (both most
// significant byte first), a word this library does not read, then the
// thresholds.
struct DitherRecord {
    uint16_t width;
    uint16_t height;
    uint16_t size;
    const uint8_t* thresholds;
};
static_assert(offsetof(DitherRecord, thresholds) == 8 && sizeof(DitherRecord) == 16);

struct gstate {
    gstate* next = nullptr;
    // 0 for the page's base state, one more for each pushed copy.
    uint16_t level = 0;
    GMatrix matrix{};
    // Colours, screen, background, raster operations and tone table as
    // the paint set-up reads them.
    mono::gstate paint;
    uint8_t screenFlag = 1;
    // The page point a tint block aligns its screen to.
    DRPoint screenOrigin{0, 0};
    // The current path (cells from the page's pool; a pushed copy starts
    // empty), kept for one more paint while sealedPath is 1.
    GPath path{};
    uint8_t sealedPath = 0;
    DRPoint currentPoint{0, 0};
    // The page rectangle once the page's first matrix gives a drawing
    // rule (the page's region, shared by every state); no region before.
    GClip clip{};
    float flatness = 1.0f;
    int32_t flatnessFixed = 0x10000;
    // The pen, as the shared line rules set it (render/geometry/line_rules.h);
    // a level frees only the dash arrays it allocated.
    float halfWidth = 0.5f;
    // Half the width up to which a stroke goes as thin-line records under
    // job flag 0x80000 (2^62: no entry sets it, every line counts as thin).
    float halfThresholdWidth = 4611686018427387904.0f;
    // The pen's own scale as round pens read it (1: the matrix's scale is
    // not the pen's).
    float stateScale = 1.0f;
    float* dashArray = nullptr;
    float dashRemain = 0.0f;
    uint32_t dashCount = 0;
    uint32_t dashIndex = 0;
    uint16_t dashOwner = 0;
    uint8_t dashOn = 1;
    uint8_t dashFixedOK = 1;
    int32_t lineCap = 0;
    int32_t lineJoin = 2;
    float miterLimit = 10.0f;
    float miterLength = 5.0f;
    int32_t halfWidthFixed = 0x8000;
    int32_t* dashArrayFixed = nullptr;
    int32_t dashRemainFixed = 0;
    int32_t miterLimitFixed = 0xA0000;
    int32_t miterLengthFixed = 0x50000;
};

// The names the shared line rules read.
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

struct DrownedPatterns;

struct pagerec {
    gstate* state = nullptr;
    mono::device* dev = nullptr;
    // Pattern caches emptied on this page, freed when it ends.
    DrownedPatterns* drowned = nullptr;
    // The paths' cell pool, the page rectangle's region and the clip
    // stack with its pool of edge areas, the page's.
    pathstack* cellPool = nullptr;
    GClip defaultClip{};
    _CClip* clipStack = nullptr;
};

struct gglobal {
    // What the page device reads of the job.
    mono::gglobal deviceJob;
    Owned<mono::CMonoPcodeGlobal> pcodeGlobal;
    int32_t pageWidth = 0;   // last-pixel x + 1
    int32_t pageHeight = 0;  // last-pixel y + 1
    int16_t bandHeight = 0;
    int32_t bandCount = 0;
    uint16_t printerMemory = 0;
    int16_t resolution = 0;
    mono::VORADither dither{};  // thresholds owned
    uint8_t* gammaTable = nullptr;
    int32_t printType = 0;  // 1: PGI
    pagerec* page = nullptr;
    uint32_t typeFlags = 0;
    uint32_t jobKind = 0;
    uint32_t bandBoundary = 0;
    Owned<mono::CFontCache> glyphCache;
    Owned<mono::CMonoPatternControl> patternControl;
};

inline gglobal* jobOf(uint64_t handle)
{
    return reinterpret_cast<gglobal*>(static_cast<uintptr_t>(handle));
}

// The open page, or null without one (or without a job).
inline pagerec* pageOf(uint64_t handle)
{
    return handle == 0 ? nullptr : jobOf(handle)->page;
}

// Pages opened by VORANewPage leave their band bytes a row to this.
int32_t bandRowBytes(const gglobal& job);

// The page's base state on the pool's empty path; null when memory runs out.
gstate* NewGState(gglobal* job, pathstack* pool);
// A copy one level up, its path empty on the same pool; null when memory runs out.
gstate* CopyGState(const gstate* state);
// Frees the state's path and the tone table its level built, then the state.
void DisposeGState(gstate* state);

// Frees the pattern caches the page emptied.
void disposeDrowned(pagerec* page);
// Rolls a tile so that its tiling starts at the page's origin for the
// matrix's orientation, offset by offset pixels.
void FixedScreenOrigin(vora::VORAImage* tile, const GMatrix* matrix, int32_t offset, const mono::device* dev);

// Installs a screen from the image (null: no screen); fixedOrigin 1
// aligns it to the page, 0 to the state's screen origin.
Result SetScreen(const vora::VORAImage* image, uint8_t flag, uint8_t fixedOrigin, uint64_t handle);

}  // namespace render::tessapc2m
