#pragma once
// TessaHB2's pre-clip: a float edge that may lie far off the page handed to
// the edge list in 16.16 as one to three edges inside +-32768 dots, every
// conversion saturated (a product reaching 2^31 is 0x7FFFFFFF). The steps
// are render/geometry's pre-clip (preclip.h) over this profile.

#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/geometry/matrix.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

constexpr GBox GPreclipBBox{-32768.0f, 32768.0f, -32768.0f, 32768.0f};

// The profile: clamped ends at 0x80000001 and 0x7FFFFFFF, crossings whose
// line leaves the box held at the border it passes (lo or hi x 65536).
struct Preclip16 {
    static constexpr float kBound = 32768.0f;
    static constexpr int32_t kClampLow = static_cast<int32_t>(0x80000001);
    static constexpr int32_t kClampHigh = 0x7FFFFFFF;
    static constexpr int32_t kCornerLow = kClampLow;
    static constexpr int32_t kCornerHigh = kClampHigh;

    static int32_t fixed(float v);
    static bool calc3(int32_t* out, float a, float b, double slope, bool high);
    static int32_t calc1(float a, float b, double slope, bool high);
    static Result append(const GDPoint& a, const GDPoint& b, device* dev);
};

// Appends a->b (0 or the first failing append, kMemFull); the edges
// already appended stay in the list.
Result gPreClip(const DRPoint* a, const DRPoint* b, device* dev);
// The clamped 16.16 point and its region code (4 inside; x part 0, 1, 2
// plus y part 0, 3, 6).
int32_t ClampToFixed(const DRPoint* in, GDPoint* out);
void GetSlant(const DRPoint* a, const DRPoint* b, Slant* out);
// (y0 + (x - x0) m) x 65536, in double, truncated and saturated.
int32_t CalcPoint1(float x0, float y0, double m, float x);
// v = y0 + (c / 65536 - x0) m, rounded to float; false (with lo or hi
// written) when v lies outside lo..hi.
bool CalcPoint3(int32_t* out, float x0, float y0, double m, int32_t c, float lo, float hi);
// The crossing with the sides through the corner (cx, cy), else the corner.
void GetCrossPoint3(const DRPoint* p, const Slant* s, GDPoint* out, int32_t cx, int32_t cy);
// The crossing with the box side facing the outside end (code), one end
// inside (1) or both outside (2).
void GetCrossPoint1(const DRPoint* in, const DRPoint* out, int32_t code, const Slant* s, GDPoint* cross);
void GetCrossPoint2(const DRPoint* p, int32_t code, const Slant* s, GDPoint* cross);

}  // namespace render::tessahb2
