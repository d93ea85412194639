// The second edge-directed tripling magnifiers: per source pixel a 3 x 3
// block joining a separable interpolation with the kernel's edge block,
// per channel the larger value where the interpolated pixel is bright and
// the smaller where it is dark.
#include "photo/magnify/magnifiers.h"

#include "table_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace photo::magnify {
namespace {

using Horizontal = std::array<int, 4>;  // h0 ... h3 of the left output position

// Marks type A, which weighs with kNear and kFar below instead.
constexpr Horizontal kTypeA{0, 0, 0, 0};
constexpr Horizontal kTypeB{-76, 417, 834, -152};
constexpr Horizontal kTypeC{-114, 493, 872, -228};
constexpr Horizontal kTypeD{-152, 569, 910, -303};
static_assert(secondPassFits(3, kTypeB) && secondPassFits(3, kTypeC) && secondPassFits(3, kTypeD));
// Type A's linear weights 682 and 341, the linear rows of the job's tables.
constexpr int kNear = 682;
constexpr int kFar = 341;
static_assert(int64_t{255} * (kNear + kFar) * (kNear + kFar) + 524288 <= INT32_MAX);

constexpr int kBrightSum = 384;

// One channel's view of the window: the 5 x 5 values and the vertical sums
// of output rows 0 and 2 per window column.
struct Channel {
    unsigned char w[25];
    int above[5];
    int below[5];
};

template <const Horizontal& H>
int magnify(int firstX, int lastX, unsigned char** srcRows, const int* srcOffsets, unsigned char** dstRows,
            int dstPixelSize, int bluePos, int greenPos, int redPos, int** coefTables)
{
    constexpr bool linear = &H == &kTypeA;
    if (lastX < firstX)
        return 0;
    // Locals first: the byte stores below may alias anything not private.
    const unsigned char* const rows[5] = {srcRows[0], srcRows[1], srcRows[2], srcRows[3], srcRows[4]};
    const int* const T0 = linear ? nullptr : coefTables[0];
    const int* const T1 = linear ? nullptr : coefTables[1];
    const int* const T2 = linear ? nullptr : coefTables[2];
    const int* const T3 = linear ? nullptr : coefTables[3];
    unsigned char* out[3] = {dstRows[0], dstRows[1], dstRows[2]};
    const int positions[3] = {redPos, greenPos, bluePos};
    const int pixel = dstPixelSize;

    Channel channels[3];
    unsigned char guide[25];
    // Puts window column `column` (0 ... 4) from the source bytes at `at`.
    auto load = [&](int column, int at) __attribute__((always_inline))
    {
        for (int r = 0; r < 5; ++r) {
            const unsigned char* px = rows[r] + at;
            channels[0].w[5 * r + column] = px[0];
            channels[1].w[5 * r + column] = px[1];
            channels[2].w[5 * r + column] = px[2];
            guide[5 * r + column] = static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
        }
        for (Channel& ch : channels) {
            const unsigned char* w = ch.w + column;
            if constexpr (linear) {
                ch.above[column] = kFar * w[5] + kNear * w[10];
                ch.below[column] = kNear * w[10] + kFar * w[15];
            } else {
                ch.above[column] = T3[w[0]] + T2[w[5]] + T1[w[10]] + T0[w[15]];
                ch.below[column] = T0[w[5]] + T1[w[10]] + T2[w[15]] + T3[w[20]];
            }
        }
    };
    // One move per window: each row's first byte drops out, and the byte
    // that lands at the end of a row is overwritten by the next load. The
    // copy through a buffer of known size stays inline.
    auto shift = [](unsigned char* w) {
        unsigned char moved[24];
        std::memcpy(moved, w + 1, 24);
        std::memcpy(w, moved, 24);
    };
    auto slide = [&] {
        shift(guide);
        for (Channel& ch : channels)
            shift(ch.w);
        for (Channel& ch : channels) {
            std::memmove(ch.above, ch.above + 1, 4 * sizeof(int));
            std::memmove(ch.below, ch.below + 1, 4 * sizeof(int));
        }
    };
    // The interpolated values of output rows 0 and 2 from their vertical sums.
    auto across = [](const int* v, int* value) {
        if constexpr (linear) {
            value[0] = clampByte(roundSecond(kFar * v[1] + kNear * v[2]));
            value[2] = clampByte(roundSecond(kNear * v[2] + kFar * v[3]));
        } else {
            value[0] = clampByte(roundSecond(H[0] * v[0] + H[1] * v[1] + H[2] * v[2] + H[3] * v[3]));
            value[2] = clampByte(roundSecond(H[3] * v[1] + H[2] * v[2] + H[1] * v[3] + H[0] * v[4]));
        }
        value[1] = clampByte(roundFirst(v[2]));
    };

    for (int column = 0; column < 4; ++column)
        load(column, srcOffsets[column]);
    int block[3][3][3];  // [output row][channel][s]
    // S(k) = srcOffsets[4] + 3 (k - 4) from k = 4 on.
    for (int i = 0, at = srcOffsets[4], x3 = 0; i <= lastX - firstX; ++i, at += 3, x3 += 3 * pixel) {
        if (i > 0)
            slide();
        load(4, at);
        EMxt3(guide, channels[0].w, channels[1].w, channels[2].w, block[0][0], block[0][1], block[0][2], block[1][0],
              block[1][1], block[1][2], block[2][0], block[2][1], block[2][2]);
        for (int row = 0; row < 3; ++row) {
            if (out[row] == nullptr)
                continue;
            int value[3][3];  // [channel][s]
            for (int c = 0; c < 3; ++c) {
                const Channel& ch = channels[c];
                if (row == 1) {
                    const unsigned char* w = ch.w + 10;
                    if constexpr (linear) {
                        value[c][0] = clampByte(roundFirst(kFar * w[1] + kNear * w[2]));
                        value[c][2] = clampByte(roundFirst(kNear * w[2] + kFar * w[3]));
                    } else {
                        value[c][0] = clampByte(roundFirst(T3[w[0]] + T2[w[1]] + T1[w[2]] + T0[w[3]]));
                        value[c][2] = clampByte(roundFirst(T0[w[1]] + T1[w[2]] + T2[w[3]] + T3[w[4]]));
                    }
                    value[c][1] = w[2];
                } else {
                    across(row == 0 ? ch.above : ch.below, value[c]);
                }
            }
            unsigned char* dst = out[row] + x3;
            for (int s = 0; s < 3; ++s, dst += pixel) {
                const bool bright = value[0][s] + value[1][s] + value[2][s] > kBrightSum;
                for (int c = 0; c < 3; ++c) {
                    const int edge = block[row][c][s];
                    const int joined = bright ? std::max(edge, value[c][s]) : std::min(edge, value[c][s]);
                    dst[positions[c]] = static_cast<unsigned char>(joined);
                }
            }
        }
    }
    return 0;
}

}  // namespace
}  // namespace photo::magnify

// The magnifiers read neither windowWidth, areaFirstX, areaLastX, factor nor dstStep.
#define PHOTO_NMXT3(name, weights)                                                                                     \
    extern "C" int name(int, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets, int, int,                \
                        unsigned char** dstRows, int, int, int dstPixelSize, int bluePos, int greenPos, int redPos,    \
                        int** coefTables)                                                                              \
    {                                                                                                                  \
        return photo::magnify::magnify<photo::magnify::weights>(firstX, lastX, srcRows, srcOffsets, dstRows,           \
                                                                dstPixelSize, bluePos, greenPos, redPos, coefTables);  \
    }

PHOTO_NMXT3(NMxt3MagTypeA, kTypeA)
PHOTO_NMXT3(NMxt3MagTypeB, kTypeB)
PHOTO_NMXT3(NMxt3MagTypeC, kTypeC)
PHOTO_NMXT3(NMxt3MagTypeD, kTypeD)
