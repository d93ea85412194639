#pragma once
// Caps and joins of wide strokes: square and round caps at piece ends, and
// bevel, miter and round joins between consecutive pieces, with the side
// and angle tests they choose by.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/geometry/stroke.h"

namespace render {

// Side of a turn: which corners of the two pieces lie outside it.
enum JoinPos : int32_t {
    JoinNone = 0,
    JoinOuterMinus = 1,  // previous p2 and next p3
    JoinOuterPlus = 2,   // previous p1 and next p0
};

// Angle classes of CheckAngle.
constexpr int16_t kAngleAcute = 1;
constexpr int16_t kAngleRight = 0;
constexpr int16_t kAngleObtuse = -1;

// Join styles of lineJoin; 0 turns into 3 at the first join.
constexpr int32_t kJoinRoundOnce = 0;
constexpr int32_t kJoinBevel = 1;
constexpr int32_t kJoinMiter = 2;
constexpr int32_t kJoinRound = 3;
// Cap styles of lineCap.
constexpr int32_t kCapButt = 0;
constexpr int32_t kCapRound = 1;
constexpr int32_t kCapSquare = 2;

// Most chords a round join's fan is cut into (half a turn at the finest step).
constexpr int32_t kMaxFanChords = 120;

Result MakeSquareCap(const GParallelo* piece, int32_t pos, gstate* state, device* dev);
Result MakeFixedSquareCap(const FixedGParallelo* piece, int32_t pos, gstate* state, device* dev);

Result MakeFixedBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, gstate* state, device* dev);
Result MakeBevelJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev);
Result MakeFixedMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, _st_work* work, gstate* state,
                               device* dev);
Result MakeMiterBevelJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev);
Result ObtuseMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, int32_t side, int16_t angle,
                            gstate* state, device* dev);
Result gMakeFixedFanJoin(const FixedGParallelo* prev, const FixedGParallelo* next, gstate* state, device* dev);
Result gMakeFanJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev);

// Chords of a round join's fan of the radius (pixels) over the sweep
// (degrees, at most half a turn); 0 or less: the bevel triangle alone.
int32_t gFanChords(float radius, double sweep, int32_t flatness);

int32_t FixedWhichSide(const GDPoint* p, const GDPoint* j, const GDPoint* q, int16_t detSign);
int32_t WhichSide(const DRPoint* p, const DRPoint* j, const DRPoint* q, int16_t detSign);
int16_t CheckAngle(const GDPoint* p, const GDPoint* j, const GDPoint* q);

}  // namespace render
