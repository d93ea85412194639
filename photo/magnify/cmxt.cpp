// The edge-directed doubling and first tripling magnifiers: per source pixel
// the kernel's block of each channel, kept as it is where the guide window
// has few levels, elsewhere averaged with a cubic (B, C, D) or linear (A)
// value or replaced by it, one decision per block position for all three
// channels.
#include "photo/magnify/magnifiers.h"

#include "cmxt_kernel.h"
#include "table_rows.h"

#include <algorithm>
#include <cstring>

namespace photo::magnify {
namespace {

// A magnifier of the family: its factor, the weight rows of its type and
// whether those are its own fixed linear weights (type A) or name the job's
// tables (B, C, D). Type A never reads the tables, so a job's sharpening
// rows cannot brighten it; with the linear tables the two are the same.
template <int F, const FactorRows& Rows, bool Linear>
struct Member {
    static constexpr int kFactor = F;
    const int* const* tables;

    // One tap: table t at value v.
    int tap(int t, int v) const
    {
        if constexpr (Linear) {
            if constexpr (F == 2)
                return Rows.two[static_cast<std::size_t>(t)] * v;
            else
                return Rows.three[static_cast<std::size_t>(t)] * v;
        } else {
            return tables[t][v];
        }
    }

    // The vertical first-pass sums of window column c: at factor 2 the one
    // between the source row and the next (rows 1 to 4), at factor 3 those of
    // a third above (rows 0 to 3) and a third below (rows 1 to 4).
    void columnSums(const unsigned char* w, int c, int* above, int* below) const
    {
        if constexpr (F == 2) {
            above[c] = tap(0, w[5 + c]) + tap(1, w[10 + c]) + tap(1, w[15 + c]) + tap(0, w[20 + c]);
        } else {
            above[c] = tap(3, w[c]) + tap(2, w[5 + c]) + tap(1, w[10 + c]) + tap(0, w[15 + c]);
            below[c] = tap(0, w[5 + c]) + tap(1, w[10 + c]) + tap(2, w[15 + c]) + tap(3, w[20 + c]);
        }
    }

    // The interpolated block of one channel window from its column sums,
    // before clamping.
    void interpolate(const unsigned char* w, const int* above, const int* below, int* out) const
    {
        if constexpr (F == 2) {
            constexpr int a = Rows.two[0], b = Rows.two[1];
            (void)below;
            out[0] = w[12];
            out[1] = roundFirst(tap(0, w[11]) + tap(1, w[12]) + tap(1, w[13]) + tap(0, w[14]));
            out[2] = roundFirst(above[2]);
            out[3] = roundSecond(a * above[1] + b * above[2] + b * above[3] + a * above[4]);
        } else {
            // Horizontal weights at the distances 5/3, 2/3, 1/3 and 4/3.
            constexpr int w0 = Rows.three[3], w1 = Rows.three[2], w2 = Rows.three[1], w3 = Rows.three[0];
            auto across = [&](const int* s, int* row) {
                row[0] = roundSecond(w0 * s[0] + w1 * s[1] + w2 * s[2] + w3 * s[3]);
                row[1] = roundFirst(s[2]);
                row[2] = roundSecond(w3 * s[1] + w2 * s[2] + w1 * s[3] + w0 * s[4]);
            };
            across(above, out);
            out[3] = roundFirst(tap(3, w[10]) + tap(2, w[11]) + tap(1, w[12]) + tap(0, w[13]));
            out[4] = w[12];
            out[5] = roundFirst(tap(0, w[11]) + tap(1, w[12]) + tap(2, w[13]) + tap(3, w[14]));
            across(below, out + 6);
        }
    }
};

template <int F, const FactorRows& Rows>
constexpr bool fitsIn32Bits()
{
    if constexpr (F == 2)
        return secondPassFits(2, std::array<int, 4>{Rows.two[0], Rows.two[1], Rows.two[1], Rows.two[0]});
    else
        return secondPassFits(3, Rows.three);
}
static_assert(fitsIn32Bits<2, kStrength0>() && fitsIn32Bits<2, kStrength5>() && fitsIn32Bits<2, kStrength10>() &&
              fitsIn32Bits<2, kLinear>());
static_assert(fitsIn32Bits<3, kStrength0>() && fitsIn32Bits<3, kStrength5>() && fitsIn32Bits<3, kStrength10>() &&
              fitsIn32Bits<3, kLinear>());

template <class M>
int magnify(const M member, int firstX, int lastX, unsigned char** srcRows, const int* srcOffsets,
            unsigned char** dstRows, int dstPixelSize, int bluePos, int greenPos, int redPos)
{
    constexpr int F = M::kFactor;
    constexpr int N = F * F;
    constexpr int kPadded = (N + 3) / 4 * 4;  // the blend works four positions at a time
    if (lastX < firstX)
        return 0;
    // Locals first: the byte stores below may alias anything not private.
    const unsigned char* rows[5] = {srcRows[0], srcRows[1], srcRows[2], srcRows[3], srcRows[4]};
    unsigned char* out[F];
    for (int i = 0; i < F; ++i)
        out[i] = dstRows[i];
    const int positions[3] = {redPos, greenPos, bluePos};
    const int pixel = dstPixelSize;

    unsigned char channels[3][25];
    unsigned char guide[25];
    int above[3][5], below[3][5];  // column sums of each channel window
    auto load = [&](int column, int at) {
        for (int r = 0; r < 5; ++r) {
            const unsigned char* px = rows[r] + at;
            channels[0][5 * r + column] = px[0];
            channels[1][5 * r + column] = px[1];
            channels[2][5 * r + column] = px[2];
            guide[5 * r + column] = static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
        }
        for (int ch = 0; ch < 3; ++ch)
            member.columnSums(channels[ch], column, above[ch], below[ch]);
    };
    // Each row's first byte drops out; the byte that lands at a row's end is
    // overwritten by the next load.
    auto shift = [](unsigned char* w) {
        unsigned char moved[24];
        std::memcpy(moved, w + 1, 24);
        std::memcpy(w, moved, 24);
    };

    // Every pixel writes positions 0 ... N - 1 of each; the rest stay 0.
    int edge[3][kPadded] = {};
    int interpolated[3][kPadded] = {};
    for (int column = 0; column < 4; ++column)
        load(column + 1, srcOffsets[column]);
    for (int i = 0, at = srcOffsets[4], x = 0; i <= lastX - firstX; ++i, at += 3, x += F * pixel) {
        shift(guide);
        for (int ch = 0; ch < 3; ++ch) {
            shift(channels[ch]);
            std::memmove(above[ch], above[ch] + 1, 4 * sizeof(int));
            std::memmove(below[ch], below[ch] + 1, 4 * sizeof(int));
        }
        load(4, at);

        const cmxt::Classification c = cmxt::classify(guide);
        {
            const unsigned char* const windows[3] = {channels[0], channels[1], channels[2]};
            int* const blocks[3] = {edge[0], edge[1], edge[2]};
            const cmxt::Sides sides = cmxt::sidesOf(c.bright);
            cmxt::mxt<N, 3>(c.patternClass, c.direction, sides, guide, windows, blocks);
        }
        if (c.fewLevels == 0) {
            for (int ch = 0; ch < 3; ++ch)
                member.interpolate(channels[ch], above[ch], below[ch], interpolated[ch]);
            cmxt::blend(edge, interpolated);
        }
        for (int row = 0; row < F; ++row) {
            if (out[row] == nullptr)
                continue;
            unsigned char* dst = out[row] + x;
            for (int s = 0; s < F; ++s, dst += pixel)
                for (int ch = 0; ch < 3; ++ch)
                    dst[positions[ch]] = clampByte(edge[ch][F * row + s]);
        }
    }
    return 0;
}

}  // namespace
}  // namespace photo::magnify

// The magnifiers read neither windowWidth, areaFirstX, areaLastX, factor nor dstStep.
#define PHOTO_CMXT(name, factor, rows, linear)                                                                         \
    extern "C" int name(int, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets, int, int,                \
                        unsigned char** dstRows, int, int, int dstPixelSize, int bluePos, int greenPos, int redPos,    \
                        int** coefTables)                                                                              \
    {                                                                                                                  \
        using namespace photo::magnify;                                                                                \
        return magnify(Member<factor, rows, linear>{coefTables}, firstX, lastX, srcRows, srcOffsets, dstRows,          \
                       dstPixelSize, bluePos, greenPos, redPos);                                                       \
    }

PHOTO_CMXT(CMxt2MagTypeA, 2, kLinear, true)
PHOTO_CMXT(CMxt2MagTypeB, 2, kStrength0, false)
PHOTO_CMXT(CMxt2MagTypeC, 2, kStrength5, false)
PHOTO_CMXT(CMxt2MagTypeD, 2, kStrength10, false)
PHOTO_CMXT(CMxt3MagTypeA, 3, kLinear, true)
PHOTO_CMXT(CMxt3MagTypeB, 3, kStrength0, false)
PHOTO_CMXT(CMxt3MagTypeC, 3, kStrength5, false)
PHOTO_CMXT(CMxt3MagTypeD, 3, kStrength10, false)
