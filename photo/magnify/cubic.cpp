// The cubic magnifiers: separable cubic convolution (types B, C, D) and
// linear interpolation (type A) by 2, 3 and 4 in fixed point, with a window
// that slides one source pixel per column.
#include "photo/magnify/magnifiers.h"

#include "table_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace photo::magnify {
namespace {

using Taps = std::array<int, 4>;     // table index per tap x-1 ... x+2
using Weights = std::array<int, 4>;  // second-pass weights of the same taps

// What tells one cubic magnifier from another: per phase p/f (p = 1 ... f-1)
// the first-pass taps (table indices; row 0 and the column sums take the
// same ones) and the second-pass weights. Type A has no taps: its first pass
// uses its own linear weights, so that a job's sharpening tables cannot
// brighten it; with the linear tables the two are the same.
template <int F>
struct Plan {
    std::array<Taps, F - 1> taps;
    std::array<Weights, F - 1> weights;
    bool linear;
};

constexpr Plan<2> cubic2(Weights w)
{
    return {{Taps{0, 1, 1, 0}}, {w}, false};
}
constexpr Plan<3> cubic3(Weights w1, Weights w2)
{
    return {{Taps{0, 1, 2, 3}, Taps{3, 2, 1, 0}}, {w1, w2}, false};
}
constexpr Plan<4> cubic4(Weights w1, Weights w2, Weights w3)
{
    return {{Taps{0, 1, 2, 3}, Taps{4, 5, 5, 4}, Taps{3, 2, 1, 0}}, {w1, w2, w3}, false};
}

constexpr Plan<2> kPlan2A{{}, {Weights{0, 512, 512, 0}}, true};
constexpr Plan<2> kPlan2B = cubic2({-192, 704, 704, -192});
constexpr Plan<2> kPlan2C = cubic2({-256, 768, 768, -256});
constexpr Plan<2> kPlan2D = cubic2({-384, 896, 896, -384});
constexpr Plan<3> kPlan3A{{}, {Weights{0, 682, 341, 0}, Weights{0, 341, 682, 0}}, true};
constexpr Plan<3> kPlan3B = cubic3({-152, 834, 417, -76}, {-76, 417, 834, -152});
constexpr Plan<3> kPlan3C = cubic3({-228, 872, 493, -114}, {-114, 493, 872, -228});
constexpr Plan<3> kPlan3D = cubic3({-303, 910, 569, -152}, {-152, 569, 910, -303});
constexpr Plan<4> kPlan4A{{}, {Weights{0, 768, 256, 0}, Weights{0, 512, 512, 0}, Weights{0, 256, 768, 0}}, true};
constexpr Plan<4> kPlan4B = cubic4({-72, 888, 232, -24}, {-64, 576, 576, -64}, {-24, 232, 888, -72});
constexpr Plan<4> kPlan4C = cubic4({-144, 912, 304, -48}, {-128, 640, 640, -128}, {-48, 304, 912, -144});
constexpr Plan<4> kPlan4D = cubic4({-216, 936, 376, -72}, {-192, 704, 704, -192}, {-72, 376, 936, -216});

// First pass of phase q over the taps x-1 ... x+2 (or rows y-1 ... y+2).
template <int F, const Plan<F>& P>
inline int firstPass(int q, const int* const* tables, int v0, int v1, int v2, int v3)
{
    if constexpr (P.linear) {
        const Weights& w = P.weights[q];
        return w[1] * v1 + w[2] * v2;
    } else {
        const Taps& t = P.taps[q];
        return tables[t[0]][v0] + tables[t[1]][v1] + tables[t[2]][v2] + tables[t[3]][v3];
    }
}

template <int F>
constexpr bool fitsIn32Bits(const Plan<F>& plan)
{
    for (const Weights& w : plan.weights) {
        if (!secondPassFits(F, w))
            return false;
    }
    return true;
}
// Every column sum over byte inputs and any table row of the factor, times
// the second-pass weights, stays a signed 32-bit value.
static_assert(fitsIn32Bits(kPlan2A) && fitsIn32Bits(kPlan2B) && fitsIn32Bits(kPlan2C) && fitsIn32Bits(kPlan2D));
static_assert(fitsIn32Bits(kPlan3A) && fitsIn32Bits(kPlan3B) && fitsIn32Bits(kPlan3C) && fitsIn32Bits(kPlan3D));
static_assert(fitsIn32Bits(kPlan4A) && fitsIn32Bits(kPlan4B) && fitsIn32Bits(kPlan4C) && fitsIn32Bits(kPlan4D));

// Doubling with linear first-pass weights that are multiples of 64 (every
// table row the job builds, and type A's own weights): all sums are 64 times
// smaller values, so one sample is a 16-bit lane and the second pass one
// multiply-add of lane pairs, with the same results as the product tables.
// Columns go in chunks through stack buffers; each channel sample is a lane.
struct Doubling {
    int a, b;    // first-pass weights / 64 of taps x-1, x+2 and x, x+1
    int w0, w1;  // second-pass weights / 64, the same taps
};

constexpr int kMaxWeightSum = 32;  // 2 x 255 x 2 x 32 fits a signed 16-bit lane

constexpr bool fitsLanes(int a, int b)
{
    return magnitude(a) + magnitude(b) <= kMaxWeightSum;
}

// The weights / 64 of a linear table, or false.
inline bool linearWeight(const int* table, int* weight)
{
    const int w = table[1];
    if (w % 64 != 0)
        return false;
    for (int v = 0; v < 256; ++v) {
        if (table[v] != v * w)
            return false;
    }
    *weight = w / 64;
    return true;
}

template <const Plan<2>& P>
bool doublingOf(int** coefTables, Doubling* d)
{
    constexpr Weights w = P.weights[0];
    static_assert(w[0] == w[3] && w[1] == w[2] && w[0] % 64 == 0 && w[1] % 64 == 0 && fitsLanes(w[0] / 64, w[1] / 64));
    d->w0 = w[0] / 64;
    d->w1 = w[1] / 64;
    if constexpr (P.linear) {
        d->a = 0;
        d->b = w[1] / 64;
        return true;
    } else {
        return linearWeight(coefTables[0], &d->a) && linearWeight(coefTables[1], &d->b) && fitsLanes(d->a, d->b);
    }
}

// a (x0 + x3) + b (x1 + x2) over eight 16-bit lanes.
inline __m128i taps(__m128i x0, __m128i x1, __m128i x2, __m128i x3, __m128i a, __m128i b)
{
    return _mm_add_epi16(_mm_mullo_epi16(_mm_add_epi16(x0, x3), a), _mm_mullo_epi16(_mm_add_epi16(x1, x2), b));
}

inline __m128i bytesAt(const unsigned char* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128i lanesAt(const int16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// (S + 8) >> 4, clamped to a byte: the first pass's (64 S + 512) >> 10.
inline void storeFirst(unsigned char* p, __m128i s)
{
    const __m128i v = _mm_srai_epi16(_mm_add_epi16(s, _mm_set1_epi16(8)), 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
}

int doubleLinear(const Doubling& d, int count, const unsigned char* const rows[4], const int* srcOffsets,
                 unsigned char* const out[2], int dstStep, const int (&place)[2][3])
{
    constexpr int kChunk = 256;               // columns
    constexpr int kLanes = 3 * (kChunk + 3);  // samples of a chunk's windows
    constexpr int kSlack = 16;                // eight-lane reads past the end
    alignas(16) unsigned char window[4][kLanes + kSlack];
    alignas(16) int16_t sums[kLanes + kSlack];
    alignas(16) unsigned char planes[4][3 * kChunk + kSlack];  // source, across, down, diagonal
    const __m128i a = _mm_set1_epi16(static_cast<int16_t>(d.a));
    const __m128i b = _mm_set1_epi16(static_cast<int16_t>(d.b));
    // The second pass pairs (x0 + x3, x1 + x2) with (w0, w1).
    const __m128i w = _mm_set1_epi32(
        static_cast<int>(uint32_t{static_cast<uint16_t>(d.w0)} | uint32_t{static_cast<uint16_t>(d.w1)} << 16));
    for (int first = 0; first < count; first += kChunk) {
        const int n = std::min(kChunk, count - first);
        const int lanes = 3 * (n + 3);
        // Window column i of the chunk is source column first + i - 1 at o[first + i].
        for (int r = 0; r < 4; ++r) {
            int i = 0;
            for (; first + i < 3 && i < n + 3; ++i)
                std::memcpy(window[r] + 3 * i, rows[r] + srcOffsets[first + i], 3);
            const int from = srcOffsets[3] + 3 * (first + i - 3);
            std::memcpy(window[r] + 3 * i, rows[r] + from, static_cast<size_t>(3 * (n + 3 - i)));
            std::memset(window[r] + lanes, 0, kSlack);
        }
        for (int j = 0; j < lanes; j += 8) {
            const __m128i s = taps(bytesAt(window[0] + j), bytesAt(window[1] + j), bytesAt(window[2] + j),
                                   bytesAt(window[3] + j), a, b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + j), s);
        }
        std::fill(sums + lanes, sums + lanes + kSlack, int16_t{0});
        const unsigned char* centre = window[1];
        for (int j = 0; j < 3 * n; j += 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(planes[0] + j),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(centre + j + 3)));
            storeFirst(planes[1] + j, taps(bytesAt(centre + j), bytesAt(centre + j + 3), bytesAt(centre + j + 6),
                                           bytesAt(centre + j + 9), a, b));
            storeFirst(planes[2] + j, lanesAt(sums + j + 3));
            const __m128i outer = _mm_add_epi16(lanesAt(sums + j), lanesAt(sums + j + 9));
            const __m128i inner = _mm_add_epi16(lanesAt(sums + j + 3), lanesAt(sums + j + 6));
            // (P + 128) >> 8: the second pass's (4096 P + 524288) >> 20.
            const __m128i round = _mm_set1_epi32(128);
            const __m128i low =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(outer, inner), w), round), 8);
            const __m128i high =
                _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(outer, inner), w), round), 8);
            const __m128i packed = _mm_packs_epi32(low, high);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(planes[3] + j), _mm_packus_epi16(packed, packed));
        }
        unsigned char* const top = out[0] + static_cast<ptrdiff_t>(first) * dstStep;
        unsigned char* const bottom = out[1] + static_cast<ptrdiff_t>(first) * dstStep;
        for (int x = 0; x < n; ++x) {
            const int block = x * dstStep;
            for (int c = 0; c < 3; ++c) {
                const int j = 3 * x + c;
                top[block + place[0][c]] = planes[0][j];
                top[block + place[1][c]] = planes[1][j];
                bottom[block + place[0][c]] = planes[2][j];
                bottom[block + place[1][c]] = planes[3][j];
            }
        }
    }
    return 0;
}

template <int F, const Plan<F>& P>
int magnify(int firstX, int lastX, unsigned char** srcRows, const int* srcOffsets, unsigned char** dstRows, int dstStep,
            int dstPixelSize, int bluePos, int greenPos, int redPos, int** coefTables)
{
    constexpr int kPhases = F - 1;
    if (lastX < firstX)
        return 0;
    if constexpr (F == 2) {
        Doubling d;
        if (doublingOf<P>(coefTables, &d)) {
            const unsigned char* const rows[4] = {srcRows[0], srcRows[1], srcRows[2], srcRows[3]};
            unsigned char* const out[2] = {dstRows[0], dstRows[1]};
            const int place[2][3] = {{redPos, greenPos, bluePos},
                                     {dstPixelSize + redPos, dstPixelSize + greenPos, dstPixelSize + bluePos}};
            return doubleLinear(d, lastX - firstX + 1, rows, srcOffsets, out, dstStep, place);
        }
    }
    // Everything the loop reads goes into locals first: the byte stores
    // below may alias any memory the compiler cannot see is private.
    const unsigned char* const r0 = srcRows[0];
    const unsigned char* const r1 = srcRows[1];
    const unsigned char* const r2 = srcRows[2];
    const unsigned char* const r3 = srcRows[3];
    const int* tables[6] = {};
    if constexpr (!P.linear) {
        for (int t = 0; t < 2 * kPhases; ++t)
            tables[t] = coefTables[t];
    }
    unsigned char* out[F];
    for (int q = 0; q < F; ++q)
        out[q] = dstRows[q];
    int place[F][3];  // byte of pixel p, channel c within a source column's block
    for (int p = 0; p < F; ++p) {
        place[p][0] = p * dstPixelSize + redPos;
        place[p][1] = p * dstPixelSize + greenPos;
        place[p][2] = p * dstPixelSize + bluePos;
    }

    // Per channel: row y's values and the column sums of every phase, for
    // the window columns x-1 ... x+2 in four slots used round robin, so that
    // nothing moves when the window slides.
    // Above factor 2 the taps of row 0 meet each of row y's values several
    // times: its table entries are kept with it.
    constexpr bool kRowProducts = !P.linear && F > 2;
    constexpr int kTables = kRowProducts ? 2 * kPhases : 1;
    int centre[3][4];
    int products[3][kTables][4];
    int sums[3][kPhases][4];
    auto load = [&](int slot, int at) __attribute__((always_inline))
    {
        for (int c = 0; c < 3; ++c) {
            const int v0 = r0[at + c], v1 = r1[at + c], v2 = r2[at + c], v3 = r3[at + c];
            centre[c][slot] = v1;
            if constexpr (kRowProducts) {
                for (int t = 0; t < kTables; ++t)
                    products[c][t][slot] = tables[t][v1];
            }
            for (int q = 0; q < kPhases; ++q)
                sums[c][q][slot] = firstPass<F, P>(q, tables, v0, v1, v2, v3);
        }
    };
    // One source column whose window starts at slot B; its column x + 2
    // comes from the source bytes at `at`.
    auto column = [&]<int B>(int at, int block) __attribute__((always_inline))
    {
        constexpr int j0 = B, j1 = (B + 1) & 3, j2 = (B + 2) & 3, j3 = (B + 3) & 3;
        load(j3, at);
        for (int c = 0; c < 3; ++c) {
            const int* w1 = centre[c];
            // Row 0 of the group: the source pixel, then the horizontal taps.
            out[0][block + place[0][c]] = static_cast<unsigned char>(w1[j1]);
            for (int p = 1; p < F; ++p) {
                int s;
                if constexpr (!kRowProducts) {
                    s = firstPass<F, P>(p - 1, tables, w1[j0], w1[j1], w1[j2], w1[j3]);
                } else {
                    const Taps& t = P.taps[p - 1];
                    s = products[c][t[0]][j0] + products[c][t[1]][j1] + products[c][t[2]][j2] + products[c][t[3]][j3];
                }
                out[0][block + place[p][c]] = clampByte(roundFirst(s));
            }
            // Rows 1 ... f-1: the column sums, then the second pass across.
            for (int q = 1; q < F; ++q) {
                const int* v = sums[c][q - 1];
                out[q][block + place[0][c]] = clampByte(roundFirst(v[j1]));
                for (int p = 1; p < F; ++p) {
                    const Weights& w = P.weights[p - 1];
                    out[q][block + place[p][c]] =
                        clampByte(roundSecond(w[0] * v[j0] + w[1] * v[j1] + w[2] * v[j2] + w[3] * v[j3]));
                }
            }
        }
    };
    load(0, srcOffsets[0]);
    load(1, srcOffsets[1]);
    load(2, srcOffsets[2]);

    // Column x + 2 of the window of column firstX + k is o[k + 3] = o[3] + 3k.
    const int count = lastX - firstX + 1;
    int k = 0, at = srcOffsets[3], block = 0;
    for (; k + 4 <= count; k += 4, at += 12, block += 4 * dstStep) {
        column.template operator()<0>(at, block);
        column.template operator()<1>(at + 3, block + dstStep);
        column.template operator()<2>(at + 6, block + 2 * dstStep);
        column.template operator()<3>(at + 9, block + 3 * dstStep);
    }
    const int left = count - k;
    if (left > 0)
        column.template operator()<0>(at, block);
    if (left > 1)
        column.template operator()<1>(at + 3, block + dstStep);
    if (left > 2)
        column.template operator()<2>(at + 6, block + 2 * dstStep);
    return 0;
}

}  // namespace
}  // namespace photo::magnify

// The cubic magnifiers read neither windowWidth, areaFirstX, areaLastX nor factor.
#define PHOTO_MCUB(name, F, plan)                                                                                      \
    extern "C" int name(int, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets, int, int,                \
                        unsigned char** dstRows, int, int dstStep, int dstPixelSize, int bluePos, int greenPos,        \
                        int redPos, int** coefTables)                                                                  \
    {                                                                                                                  \
        return photo::magnify::magnify<F, photo::magnify::plan>(firstX, lastX, srcRows, srcOffsets, dstRows, dstStep,  \
                                                                dstPixelSize, bluePos, greenPos, redPos, coefTables);  \
    }

PHOTO_MCUB(MCub2MagTypeA, 2, kPlan2A)
PHOTO_MCUB(MCub2MagTypeB, 2, kPlan2B)
PHOTO_MCUB(MCub2MagTypeC, 2, kPlan2C)
PHOTO_MCUB(MCub2MagTypeD, 2, kPlan2D)
PHOTO_MCUB(MCub3MagTypeA, 3, kPlan3A)
PHOTO_MCUB(MCub3MagTypeB, 3, kPlan3B)
PHOTO_MCUB(MCub3MagTypeC, 3, kPlan3C)
PHOTO_MCUB(MCub3MagTypeD, 3, kPlan3D)
PHOTO_MCUB(MCub4MagTypeA, 4, kPlan4A)
PHOTO_MCUB(MCub4MagTypeB, 4, kPlan4B)
PHOTO_MCUB(MCub4MagTypeC, 4, kPlan4C)
PHOTO_MCUB(MCub4MagTypeD, 4, kPlan4D)
