// The format table and the weights of the job's coefficient tables.
#include "photo/magnify/magnifiers.h"

#include "table_rows.h"

namespace {

using photo::magnify::FactorRows;
using photo::magnify::kLinear;
using photo::magnify::kStrength0;
using photo::magnify::kStrength10;
using photo::magnify::kStrength5;

// Effect is tested before strength, so a nonzero effect overrides any sharpness. Strengths must
// match exactly: 7 falls to the linear rows. The result refers to a constant with static storage,
// so pointers into it stay valid.
const FactorRows& rowsFor(int factor, photo::magnify::TableChoice choice)
{
    if (choice.effect != 0) {
        // Another special effect keeps the strength-0 rows at factor 3 only.
        return factor == 3 ? kStrength0 : kLinear;
    }
    switch (choice.strength) {
    case 0:
        return kStrength0;
    case 5:
        return kStrength5;
    case 10:
        return kStrength10;
    default:
        return kLinear;
    }
}

}  // namespace

// Known or not, a format returns 0 and has all four outputs written, so each pointer must be
// valid.
extern "C" int GetRGBOderInfo(int format, int* bluePos, int* greenPos, int* redPos, int* pixelBytes)
{
    switch (format) {
    case 1:
        *bluePos = 2, *greenPos = 1, *redPos = 0, *pixelBytes = 3;
        break;
    case 4:
        *bluePos = 3, *greenPos = 2, *redPos = 1, *pixelBytes = 4;
        break;
    case 8:
        *bluePos = 0, *greenPos = 1, *redPos = 2, *pixelBytes = 4;
        break;
    default:
        *bluePos = 0, *greenPos = 1, *redPos = 2, *pixelBytes = 3;
        break;
    }
    return 0;
}

namespace photo::magnify {

const int* mcubTableWeights(int factor, TableChoice choice, int* count)
{
    const FactorRows& rows = rowsFor(factor, choice);
    switch (factor) {
    case 2:
        *count = 2;
        return rows.two.data();
    case 3:
        *count = 4;
        return rows.three.data();
    case 4:
        *count = 6;
        return rows.four.data();
    default:
        *count = 0;
        return nullptr;
    }
}

// Table t starts at t x 256, so the buffer needs 256 entries per weight, 1536 at factor 4. With
// factor 3, effect 0, strength 0, t = 1 and v = 100, entry 356 becomes 100 x 834 = 83400. An
// unsupported factor has count 0, so the null weights are never read.
int fillMCubTables(int factor, TableChoice choice, int32_t* tables)
{
    int count = 0;
    const int* weights = mcubTableWeights(factor, choice, &count);
    for (int t = 0; t < count; ++t) {
        for (int v = 0; v < 256; ++v) {
            tables[t * 256 + v] = v * weights[t];
        }
    }
    return count;
}

}  // namespace photo::magnify
