// Gray reduction, ink-polarity logical functions and the tone curve. Built
// without fused multiply-adds so the float32 table is the same everywhere.
#include "render/mono/colour_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/core/memory.h"
#include "render/mono/pcode_records.h"
#include "render/tone_cubic.h"

namespace render::mono {

namespace {

using Cubic = render::ToneCubic;
using render::kToneStep;

// Turns colour settings into the graphics state that mono drawing uses: a gray byte per colour,
// logical functions mapped through DualRop, and a 256-entry tone table. The table comes either
// directly from the job or from a cubic curve with four control points, applied after the job's
// table if there is one. SetColorCorrection chooses between them, tracks ownership by state level
// and passes the result to the device.
Cubic bezier(int32_t p0, int32_t p1, int32_t p2, int32_t p3)
{
    // These are the constant, linear, quadratic and cubic coefficients, scaled to 0..1. Points 0,
    // 85, 170, 255 give 0, 1, 0, 0, a straight line.
    return Cubic{{static_cast<float>(p0) / 255.0f, static_cast<float>(3 * (p1 - p0)) / 255.0f,
                  static_cast<float>(3 * (p0 - 2 * p1 + p2)) / 255.0f,
                  static_cast<float>(3 * (p1 - p2) + (p3 - p0)) / 255.0f}};
}

uint8_t toByte(float v)
{
    const float scaled = 0.5f + 255.0f * v;
    // Written as a negated test so that NaN also yields 0 and never reaches the integer cast.
    if (!(scaled >= 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Frees the table only if this level built it; an inherited or job table is left alone. The
// pointer is not cleared, so callers must replace it at once.
void dropOwnTable(gstate* gs)
{
    if (gs->toneOwner == gs->level && gs->toneTable != nullptr) {
        VORAMem_Free(gs->toneTable);
    }
}

}  // namespace

Result SetColor(gstate* gs, const vora::VORAColor* color, uint16_t which)
{
    const uint8_t r = color->red;
    const uint8_t g = color->green;
    const uint8_t b = color->blue;
    // Equal channels skip the weighting, whose truncation could lower a pure gray by one. Full red
    // gives 76.
    const uint8_t gray = r == g && g == b ? r : static_cast<uint8_t>((0.3 * r + 0.59 * g) + 0.11 * b);
    (which == 0 ? gs->fgGray : gs->bgGray) = gray;
    return kOK;
}

Result SetLogicalFunc(gstate* gs, uint16_t code)
{
    // Rejected before the cast, which would turn 256 into 0.
    if (code > 255) {
        return kBadArg;
    }
    gs->logicalFunc = DualRop(static_cast<uint8_t>(code));
    return kOK;
}

Result SetLogicalFunc2(gstate* gs, uint16_t code)
{
    if (code > 255) {
        return kBadArg;
    }
    gs->logicalFunc2 = DualRop(static_cast<uint8_t>(code));
    return kOK;
}

float Newton_Raphson(const float c[4], float y)
{
    return render::toneNewtonSolve(c, y);
}

void BuildToneTable(const vora::VORAPoint* points, const uint8_t* jobTable, uint8_t* out)
{
    const Cubic a = bezier(points[0].x, points[1].x, points[2].x, points[3].x);
    const Cubic b = bezier(points[0].y, points[1].y, points[2].y, points[3].y);
    const float low = static_cast<float>(points[0].x) / 255.0f;
    const float high = static_cast<float>(points[3].x) / 255.0f;
    float u = 0.0f;
    for (int i = 0; i < 256; ++i) {
        if (jobTable != nullptr) {
            u = static_cast<float>(jobTable[i]) / 255.0f;
        }
        float v;
        if (u <= low) {
            v = static_cast<float>(points[0].y) / 255.0f;
        } else if (u >= high) {
            v = static_cast<float>(points[3].y) / 255.0f;
        } else {
            // Solves the x curve for the parameter where it equals u, then evaluates the y curve
            // there.
            v = b.at(Newton_Raphson(a.c, u));
        }
        out[i] = toByte(v);
        if (jobTable == nullptr) {
            u += kToneStep;
        }
    }
}

// The x values must not decrease and must span more than zero. The y values are not tested; toByte
// clamps what they produce.
bool ToneCurvePoints(const vora::VORAPoint* points)
{
    const int32_t x0 = points[0].x, x1 = points[1].x, x2 = points[2].x, x3 = points[3].x;
    return x3 <= 255 && x0 <= x1 && x1 <= x2 && x2 <= x3 && x0 != x3;
}

Result SetColorCorrection(gstate* gs, device* dev, const vora::VORAPoint* points, uint8_t* jobTable)
{
    if (points == nullptr) {
        dropOwnTable(gs);
        gs->toneTable = jobTable;
        gs->toneOwner = 0xFFFF;
        dev->toneTable = gs->toneTable;
        return kOK;
    }
    if (!ToneCurvePoints(points)) {
        return kBadArg;
    }
    const int32_t curve[8] = {points[0].x, points[0].y, points[1].x, points[1].y,
                              points[2].x, points[2].y, points[3].x, points[3].y};
    // Only a table built from a curve may be kept for the same curve: the
    // job's table (owner 0xFFFF) was not.
    const bool same =
        gs->toneTable != nullptr && gs->toneOwner != 0xFFFF && std::memcmp(gs->toneCurve, curve, sizeof(curve)) == 0;
    if (!same) {
        auto* table = static_cast<uint8_t*>(VORAMem_Alloc(256, 1));
        if (table == nullptr) {
            return kMemFull;
        }
        // The new table is complete before the old one is dropped, and a failed allocation leaves
        // the state as it was.
        BuildToneTable(points, jobTable, table);
        dropOwnTable(gs);
        gs->toneOwner = gs->level;
        gs->toneTable = table;
        std::memcpy(gs->toneCurve, curve, sizeof(curve));
    }
    dev->toneTable = gs->toneTable;
    return kOK;
}

}  // namespace render::mono
