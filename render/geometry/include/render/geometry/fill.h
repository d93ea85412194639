#pragma once
// Filling the current path: VORAFill, the outline builder that turns the
// path into device edges (16.16 processes inside the fixed area, float
// processes with pre-clipping elsewhere), curve flattening and the
// pre-clipping that keeps every coordinate inside 32 bits.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/geometry/path.h"

namespace render {

struct gstate;

// 0..16383 pixels both ways, bounds included; 16.16 sums stay in 32 bits.
constexpr GBox FIXED_AREA{0.0f, 16383.0f, 0.0f, 16383.0f};
constexpr float kPreclipBound = 134217728.0f;  // 2^27 pixels
constexpr GBox GPreclipBBox{-kPreclipBound, kPreclipBound, -kPreclipBound, kPreclipBound};
// Saturated 1/16-pixel values below and above the pre-clip box.
constexpr int32_t kSaturatedLow = static_cast<int32_t>(0x80000001);
constexpr int32_t kSaturatedHigh = 0x7FFFFFFF;

enum PreState : int32_t {
    PreFixedPath = 0,
    PreFixedSubPath = 1,
    PreOutside = 2,
    PreInside = 3,
};

// Two signed 32-bit values in the unit of the route that uses them.
struct GDPoint {
    int32_t x;
    int32_t y;
};

struct _pre_info {
    int32_t state;
    DRPoint point;
    GDPoint fixedPoint;
    GBox clipBox;  // curves wholly beyond it are not flattened
};

struct Slant {
    double dydx;
    double dxdy;
};

Result VORAFill(int32_t rule, pageres* page);
Result gMakeFillOutline(const GBox& clipBox, pageres* page);

// 0 a inside b, 1 disjoint, 2 partly inside.
int32_t gIsVisible(const GBox& a, const GBox& b);

Result FixedLine(_pre_info* info, DRPoint end, device* dev);
Result FixedI_Line(_pre_info* info, vora::VORAPoint end, device* dev);
Result FixedBezier3(_pre_info* info, const DRPoint* p, const gstate* state, device* dev);
Result FixedI_Bezier3(_pre_info* info, const vora::VORAPoint* p, const gstate* state, device* dev);
Result FixedDiffBezier3(_pre_info* info, const ArctoCell* arc, const gstate* state, device* dev);
Result FixedBezier3Common(_pre_info* info, const GDPoint* p, const gstate* state, device* dev);
Result FixedBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, int32_t flatness, device* dev);
int IsSmallBezier3(int32_t x, int32_t y, GDPoint* min, GDPoint* max, GDPoint* list, int32_t* count);
Result Get_Solution(_pre_info* info, const GDPoint* k, int32_t n, device* dev);

Result LineProcess(_pre_info* info, DRPoint end, device* dev);
Result I_LineProcess(_pre_info* info, vora::VORAPoint end, device* dev);
Result Bezier3Process(_pre_info* info, const DRPoint* p, const gstate* state, device* dev);
Result I_Bezier3Process(_pre_info* info, const vora::VORAPoint* p, const gstate* state, device* dev);
Result DiffBezier3(_pre_info* info, const ArctoCell* arc, const gstate* state, device* dev);
Result Bezier3Fill(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, float flatness, const _pre_info* info,
                   device* dev);

// Pre-clipping: the segment as one to three 1/16-pixel edges.
Result gPreClip(DRPoint p1, DRPoint p2, device* dev);
Result gPreClipForJoin(DRPoint p1, DRPoint p2, DRPoint p3, DRPoint p4, device* dev);
int32_t ClampToFixed(DRPoint p, GDPoint* out);
void GetSlant(DRPoint p1, DRPoint p2, Slant* s);
void GetCrossPoint1(DRPoint pin, DRPoint pout, int32_t code, const Slant& s, GDPoint* out);
void GetCrossPoint2(DRPoint p, int32_t code, const Slant& s, GDPoint* out);
void GetCrossPoint3(DRPoint p, const Slant& s, GDPoint* out, float xb, float yb);
int CalcPoint3(int32_t* out, float a, float b, double slope, float bound);
int32_t CalcPoint1(float a, float b, double slope, float bound);

// Flattening stops splitting at this depth, whatever the curve's size.
constexpr int16_t kMaxFlattenDepth = 64;

}  // namespace render
