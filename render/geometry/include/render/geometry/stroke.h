#pragma once
// Stroking the current path: VORAStroke, the stroke work record, pieces
// (one parallelogram per straight segment, fixed 16.16 or float), thin
// lines with their cosmetic caps, curve flattening and arc stepping.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/geometry/matrix.h"
#include "render/geometry/path.h"
#include "render/geometry/round_pen.h"
#include "render/vora_records.h"

namespace render {

struct gstate;

// Corners p0 = start + offset, p1 = end + offset, p2 = end - offset,
// p3 = start - offset; offset points to the p0/p1 side.
struct GParallelo {
    DRPoint p0, p1, p2, p3, start, end, offset;
};
struct FixedGParallelo {
    GDPoint p0, p1, p2, p3, start, end, offset;
};

// Direction class of a thin piece; steep when |dy| > |dx|.
enum GCosmeticCapPos : int32_t {
    CosmeticNone = 0,
    CosmeticDown = 1,
    CosmeticRight = 2,
    CosmeticUp = 3,
    CosmeticLeft = 4,
};

// A piece: isFloat tells which shape holds it.
struct RectAngle {
    int32_t isFloat;
    int32_t cosmeticCap;
    // The fixed piece's device length (16.16) when its maker measured it,
    // else 0: the dash cut takes it instead of measuring again.
    int64_t length;
    FixedGParallelo fixed;
    GParallelo flt;
};

// The stroke work record of a library: one per stroke call. Work is the
// library's record (derived from this one), State and Device its graphics
// state and page device.
template <class Work, class State, class Device>
struct StrokeWork {
    using LineProc = Result (*)(Work* work, const DRPoint* end, State* state, Device* dev);
    using BezierProc = Result (*)(Work* work, const DRPoint* p, State* state, Device* dev);
    using ILineProc = Result (*)(Work* work, const vora::VORAPoint* end, State* state, Device* dev);
    using IBezierProc = Result (*)(Work* work, const vora::VORAPoint* p, State* state, Device* dev);
    using ArcProc = Result (*)(Work* work, const ArctoCell* cell, State* state, Device* dev);

    int32_t floatMode;
    int32_t nonUnitMatrix;
    uint8_t dashed;
    uint8_t firstDashOn;
    int32_t capMode;
    uint8_t joinPending;
    DRPoint penMin;
    DRPoint penMax;
    int32_t dashIndex;
    uint8_t dashOn;
    uint32_t dashCount;
    float dashRemain;
    const float* dashArray;
    int32_t dashFixedRemain;
    const int32_t* dashFixedArray;
    _roundshape* roundShape;
    DRPoint current;
    uint8_t closing;
    uint8_t firstSegment;
    RectAngle firstPiece;
    RectAngle lastPiece;
    LineProc lineProc;
    BezierProc bezierProc;
    ILineProc iLineProc;
    IBezierProc iBezierProc;
    ArcProc arcProc;
};

// One per VORAStroke call.
struct _st_work : StrokeWork<_st_work, gstate, device> {};

// Which ends of a dash piece get caps.
enum DashCapMode : int32_t {
    DashCapStart = 0,
    DashCapEnd = 1,
    DashCapBoth = 2,
    DashCapNone = 3,
};

// Job flag: zero-length segments keep their pieces.
constexpr uint32_t kFlagKeepZeroSegments = 0x2000;
// Cap positions of gMakeCap.
constexpr int32_t CapAtStart = 0;
constexpr int32_t CapAtEnd = 1;

// 0, kMemFull, kBadArg for points that are not finite, or a failure of the
// emitters. The path is consumed in every case (a sealed path kept once).
Result VORAStroke(pageres* page);
// Draws nothing and changes nothing; always 0.
Result VORAGradientFill(const vora::VORAPoint* start, const vora::VORAColor* startColor, const vora::VORAPoint* end,
                        const vora::VORAColor* endColor, int32_t width, pageres* page);

Result MakeStrokeOutline(pageres* page);
void GetLwVct(DRPoint* min, DRPoint* max, const gstate* state);
void OpenSubPath(const subpath* sub, _st_work* work, const gstate* state);
Result CloseSubPath(const subpath* sub, _st_work* work, gstate* state, device* dev);
// True when the pen's fixed forms exist.
bool FixedAttributesValid(const _st_work* work, const gstate* state);

// Segments and curves.
Result FixedSTLine(_st_work* work, const DRPoint* end, gstate* state, device* dev);
Result StrokeLine(_st_work* work, const DRPoint* end, gstate* state, device* dev);
Result FixedSTI_Line(_st_work* work, const vora::VORAPoint* end, gstate* state, device* dev);
Result StrokeI_Line(_st_work* work, const vora::VORAPoint* end, gstate* state, device* dev);
Result FixedSTBezier3(_st_work* work, const DRPoint* p, gstate* state, device* dev);
Result StrokeBezier3(_st_work* work, const DRPoint* p, gstate* state, device* dev);
Result FixedSTI_Bezier3(_st_work* work, const vora::VORAPoint* p, gstate* state, device* dev);
Result StrokeI_Bezier3(_st_work* work, const vora::VORAPoint* p, gstate* state, device* dev);
Result FixedSTDiffBezier3(_st_work* work, const ArctoCell* cell, gstate* state, device* dev);
Result STDiffBezier3(_st_work* work, const ArctoCell* cell, gstate* state, device* dev);
Result FixedStrokeLine(_st_work* work, const GDPoint* end, gstate* state, device* dev);
// Flattening stops at a depth of kMaxFlattenDepth; float halves whose pen box
// misses the clip are drawn as their chords.
Result FixedBezier3_Line(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, _st_work* work, gstate* state,
                         device* dev);
Result Bezier3_Line(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, _st_work* work, gstate* state,
                    device* dev);
// Pieces of an arc of radius and sweep (16.16, degrees) at the flatness
// (16.16), or kNoSection when it is to be flattened as a cubic.
constexpr int32_t kNoSection = -1;
int32_t Get_Section(int32_t radius, int32_t sweep, int32_t flatness);
// The arc cell's cubic in n pieces by forward differences; the last piece
// ends exactly at the end point, also after a failing piece has ended the
// stepping. The first failure is the result; a count below 1 is one piece.
Result Get_STSolution(_st_work* work, const GDPoint* k, int32_t n, gstate* state, device* dev);

// Pieces and their painting.
RectAngle* FixedMakeParallelogram(RectAngle* out, const GDPoint* start, const GDPoint* end, const gstate* state,
                                  const device* dev);
RectAngle* MakeParallelogram(RectAngle* out, const DRPoint* start, const DRPoint* end, const gstate* state);
Result FixedParallelogramProcess(const GDPoint* corners, gstate* state, device* dev);
Result ParallelogramProcess(const DRPoint* corners, gstate* state, device* dev);
Result FixedCosmeticCap(const FixedGParallelo* shape, int32_t pos, GClip* clip, device* dev);
Result CosmeticCap(const GParallelo* shape, int32_t pos, GClip* clip, device* dev);

// Dashes: the piece (also the stroker's lastPiece) is cut along the pattern
// and its dash pieces painted; the pattern state in work carries on to the
// next segment. The Rev forms take pieces whose end lies left of their
// start and paint the same pieces, end first. Whole periods that cannot be
// seen are stepped over, and a segment whose period is shorter than a pixel
// is painted solid.
Result FixedMakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev);
Result MakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev);
Result FixedMakeDashRev(const RectAngle* piece, _st_work* work, gstate* state, device* dev);
Result MakeDashRev(const RectAngle* piece, _st_work* work, gstate* state, device* dev);

// Caps (by lineCap) and joins (by lineJoin); thin pens get neither.
Result gMakeCap(_st_work* work, const RectAngle* piece, int32_t where, gstate* state, device* dev);
// Whether gMakeCap paints anything with the state's pen and cap style.
bool gCapPaints(const gstate* state);
Result gMakeJoin(_st_work* work, const RectAngle* last, const RectAngle* next, gstate* state, device* dev);
// The same join with every outline through the edge list and the general
// region maker: what the convex painter of gMakeJoin is held to.
Result gMakeJoinThroughRegion(const RectAngle* last, const RectAngle* next, gstate* state, device* dev);

}  // namespace render
