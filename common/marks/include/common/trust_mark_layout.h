#pragma once
// The line layout of one trust-mark tile: one, two or three parallel bands
// through the tile at the mark's angle, their font size and where each
// line's text starts. Angles lie in 0 to 360 degrees; the geometry is
// worked in single precision.

#include <cstdint>

#include "common/mark_records.h"
#include "kernova_common_export.h"
#include "platform/gfx/context.h"

// One line's band: corners 0 and 3 end its upper edge, 1 and 2 its lower
// edge; the text's baseline begins at start.
struct TrustMarkLineBand {
    platform::gfx::Point corner[4];
    platform::gfx::Point start;
    double length;  // usable length, corner 0 to corner 3
    double height;  // the band's height, the line's font size
};

struct TrustMarkLineSize {
    double length;
    double height;
};

// The layout of one tile; entries of lines beyond lineCount are left as
// they were.
struct TrustMarkTilingInfo {
    int32_t lineCount;
    platform::gfx::Point corner[3][4];
    platform::gfx::Point start[3];
    TrustMarkLineSize size[3];
};

extern "C" {

// The band of height h centred on the line through the tile's centre.
KERNOVA_EXPORT void getCenterPoint(float width, float height, float angle, float h, TrustMarkLineBand* band);

// The bands beside the centre line, round(g/2 + h) from the centre toward
// angle + 90 (A) and angle + 270 (B) degrees.
KERNOVA_EXPORT void get2LinePointA(float width, float height, float angle, float g, float h, TrustMarkLineBand* band);
KERNOVA_EXPORT void get2LinePointB(float width, float height, float angle, float g, float h, TrustMarkLineBand* band);

// Whether the record's text fits at fontSize: modes 1 to 3 test string 1 to
// 3 against length 1 to 3, mode 4 splits string 1 over the three lengths
// (length 3 of 0: two lines). When it does not fit, overflow receives the
// number of UTF-16 units left over. Other modes fit.
KERNOVA_EXPORT bool isStringEntered(platform::gfx::Context* context, const _TilingSecurityInfo* info, int mode,
                                    int* overflow, float fontSize, float length1, float length2, float length3);

// Shrinks the font by half a point at a time until string 1 fits two or
// three lines, or the size falls below minSize; the bands of the size
// reached are left in a, centre (three lines only) and b.
KERNOVA_EXPORT void checkFontSize(platform::gfx::Context* context, const _TilingSecurityInfo* info, int lineCount,
                                  TrustMarkLineBand* a, TrustMarkLineBand* centre, TrustMarkLineBand* b,
                                  float startSize, float angle, float width, float height, float lineSpacePercent,
                                  float minSize);

// The layout of the record's tile for strings of the measured widths. The
// last layout is kept and given again for the same figures without
// measuring.
KERNOVA_EXPORT void getTrustMarkTilingInfo(platform::gfx::Context* context, const _TilingSecurityInfo* info,
                                           float width1, float width2, float width3, TrustMarkTilingInfo* layout);
}
