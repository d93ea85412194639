// The row loops of the edge-aware bilinear scaler: the plain loop, and the
// packed one that plans the columns once per image and blends four target
// pixels at a time in SSE2 lanes, with the same integers.

#include "bilinear_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace klxpage::bilinear {
namespace {

constexpr int32_t kOne = 262144;  // 1.0 in the interpolator's fixed point
constexpr int32_t kHalf = 131072;
constexpr int kEdgeDifference = 32;
constexpr int kStrongDifference = 85;

// Edge state bits of a source column within a row pair.
constexpr uint8_t kDecided = 0x80;
constexpr uint8_t kEdge = 1;
constexpr uint8_t kStrongHorizontal = 2;
constexpr uint8_t kStrongVertical = 4;

// A position as an index and a fraction in (0, kOne]; at or below 0 it
// stays with index 0.
struct Position {
    int32_t index = 0;
    int32_t fraction = 0;
    void normalise()
    {
        while (fraction > kOne) {
            fraction -= kOne;
            ++index;
        }
    }
};

struct Steps {
    int32_t x;
    int32_t y;
};

Steps stepsOf(const _ScaleImage& source, int32_t targetWidth, int32_t targetHeight)
{
    return {static_cast<int32_t>(static_cast<float>(source.width) / static_cast<float>(targetWidth) * kOne),
            static_cast<int32_t>(static_cast<float>(source.height) / static_cast<float>(targetHeight) * kOne)};
}

// The edge state of a pixel's four source pixels, packed with kDecided set.
[[gnu::always_inline]] inline uint8_t edgeState(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                                                const uint8_t* p11)
{
    const int a00 = p00[0] + p00[1];
    const int b00 = p00[1] + p00[2];
    const int a10 = p10[0] + p10[1];
    const int b10 = p10[1] + p10[2];
    const int a01 = p01[0] + p01[1];
    const int b01 = p01[1] + p01[2];
    const int a11 = p11[0] + p11[1];
    const int b11 = p11[1] + p11[2];
    const int h0 = std::abs(a00 - a10);
    const int h1 = std::abs(b00 - b10);
    const int h2 = std::abs(a11 - a01);
    const int h3 = std::abs(b11 - b01);
    const int v0 = std::abs(a00 - a01);
    const int v1 = std::abs(b00 - b01);
    const int v2 = std::abs(a11 - a10);
    const int v3 = std::abs(b11 - b10);
    // Bitwise ors, not logical ones: on noisy images every branch here
    // would be a guess.
    const unsigned edge = (h0 > kEdgeDifference) | (h1 > kEdgeDifference) | (h2 > kEdgeDifference) |
                          (h3 > kEdgeDifference) | (v0 > kEdgeDifference) | (v1 > kEdgeDifference) |
                          (v2 > kEdgeDifference) | (v3 > kEdgeDifference);
    const unsigned strongH =
        (h0 >= kStrongDifference) | (h1 >= kStrongDifference) | (h2 >= kStrongDifference) | (h3 >= kStrongDifference);
    const unsigned strongV =
        (v0 >= kStrongDifference) | (v1 >= kStrongDifference) | (v2 >= kStrongDifference) | (v3 >= kStrongDifference);
    return static_cast<uint8_t>(kDecided | edge * kEdge | strongH * kStrongHorizontal | strongV * kStrongVertical);
}

const WeightTable& tableFor(int32_t first, int32_t second, int32_t size)
{
    if (first == 0) {
        return connect_weight_top_left;
    }
    if (second == size - 1) {
        return connect_weight_bottom_right;
    }
    return correct_Curve_weight_expansion;
}

// One pixel at a time; Bpp bytes a pixel, the colour bytes at the source
// format's offset.
template <unsigned Bpp>
void plainRows(const _ScaleImage& source, uint8_t* buffer, int32_t rowBytes, int32_t targetWidth, int32_t targetHeight)
{
    const int32_t w = source.width;
    const int32_t h = source.height;
    const Steps step = stepsOf(source, targetWidth, targetHeight);
    const unsigned colour = colourOffset(source.format);
    const unsigned fillAt = fillOffset(source.format);
    const uint8_t fill = Bpp == 4 ? source.data[fillAt] : 0;
    Position fy{0, step.y / 2 - kHalf};
    fy.normalise();
    for (int32_t j = 0; j < targetHeight; ++j) {
        const int32_t y0 = fy.index < h - 1 ? fy.index : h - 1;
        const int32_t y1 = y0 + 1 < h - 1 ? y0 + 1 : h - 1;
        const WeightTable& vertical = tableFor(y0, y1, h);
        const int32_t fy8 = fy.fraction <= 0 ? 0 : fy.fraction >> 10;
        const uint8_t* row0 = source.data + static_cast<size_t>(y0) * static_cast<size_t>(source.rowBytes) + colour;
        const uint8_t* row1 = source.data + static_cast<size_t>(y1) * static_cast<size_t>(source.rowBytes) + colour;
        Position fx{0, step.x / 2 - kHalf};
        fx.normalise();
        uint8_t* px = buffer + static_cast<size_t>(j) * static_cast<size_t>(rowBytes);
        for (int32_t i = 0; i < targetWidth; ++i, px += Bpp) {
            const int32_t x0 = fx.index < w - 1 ? fx.index : w - 1;
            const int32_t x1 = x0 + 1 < w - 1 ? x0 + 1 : w - 1;
            const uint8_t* p00 = row0 + static_cast<size_t>(x0) * Bpp;
            const uint8_t* p10 = row0 + static_cast<size_t>(x1) * Bpp;
            const uint8_t* p01 = row1 + static_cast<size_t>(x0) * Bpp;
            const uint8_t* p11 = row1 + static_cast<size_t>(x1) * Bpp;
            const uint8_t state = edgeState(p00, p10, p01, p11);
            int32_t wx = fx.fraction <= kHalf ? 0 : 256;
            int32_t wy = fy.fraction <= kHalf ? 0 : 256;
            if ((state & kEdge) != 0) {
                wx = fx.fraction <= 0 ? 0 : fx.fraction >> 10;
                wy = fy8;
                if ((state & kStrongVertical) != 0) {
                    wy = vertical[static_cast<size_t>(wy)];
                }
                if ((state & kStrongHorizontal) != 0) {
                    wx = tableFor(x0, x1, w)[static_cast<size_t>(wx)];
                }
            }
            // Off an edge the nearest pixel is the blend with whole weights.
            // Factored by rows, the four-tap sum stays below 2^24, so 32
            // bits suffice and the result never passes 255.
            const int32_t left = 256 - wx;
            const int32_t up = 256 - wy;
            uint8_t* colourOut = px + colour;
            for (int c = 0; c < 3; ++c) {
                const int32_t top = p00[c] * left + p10[c] * wx;
                const int32_t bottom = p01[c] * left + p11[c] * wx;
                const int32_t v = (top * up + bottom * wy + 32768) >> 16;
                colourOut[c] = static_cast<uint8_t>(std::min(v, 255));
            }
            if constexpr (Bpp == 4) {
                px[fillAt] = fill;
            }
            fx.fraction += step.x;
            fx.normalise();
        }
        fy.fraction += step.y;
        fy.normalise();
    }
}

void scalePlain(const _ScaleImage& source, uint8_t* buffer, int32_t rowBytes, int32_t targetWidth, int32_t targetHeight)
{
    if (pixelBytes(source.format) == 3) {
        plainRows<3>(source, buffer, rowBytes, targetWidth, targetHeight);
    } else {
        plainRows<4>(source, buffer, rowBytes, targetWidth, targetHeight);
    }
}

template <typename T>
std::unique_ptr<T[]> allocate(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

#if defined(__SSE2__)

// A weight pair as two 16-bit lanes for pmaddwd: (256 - t, t).
constexpr uint32_t weightPair(int32_t t)
{
    return static_cast<uint32_t>(256 - t) | static_cast<uint32_t>(t) << 16;
}

struct alignas(16) Entry {
    int16_t lane[8];
};

// Source rows converted for the blend: entry x holds the channels of
// pixels x and x1 = min(x + 1, w - 1) interleaved as signed 16-bit values
// less 128, (c0(x), c0(x1), c1(x), c1(x1), ...). The bias keeps the
// horizontal sums within int16, so the vertical step is one pmaddwd too.
// A 4-byte format's extra byte is replaced by the fill byte, so the blend
// writes it unchanged. Beside the entries, the edge test's sums of
// neighbouring colour bytes by column, the last repeated once past the end.
template <unsigned Bpp>
class RowCache {
public:
    struct Row {
        const Entry* entries;
        const uint16_t* a;  // first + second colour byte
        const uint16_t* b;  // second + third colour byte
    };

    RowCache(const _ScaleImage& source, const int32_t* columns, int32_t columnCount)
        : source_(source), columns_(columns), columnCount_(columnCount), width_(static_cast<size_t>(source.width)),
          sumsWidth_(width_ + 8), colour_(colourOffset(source.format))
    {
        data_ = allocate<Entry>(2 * width_);
        // Zeroed: the edge test reads whole groups of eight past the end.
        sums_ = std::unique_ptr<uint16_t[]>(new (std::nothrow) uint16_t[4 * sumsWidth_]());
        if constexpr (Bpp == 4) {
            const unsigned fillAt = fillOffset(source.format);
            alignas(16) int16_t keep[8];
            alignas(16) int16_t fill[8];
            for (unsigned lane = 0; lane < 8; ++lane) {
                const bool fillLane = lane / 2 == fillAt;
                keep[lane] = static_cast<int16_t>(fillLane ? 0 : -1);
                fill[lane] = static_cast<int16_t>(fillLane ? source.data[fillAt] - 128 : 0);
            }
            keep_ = _mm_load_si128(reinterpret_cast<const __m128i*>(keep));
            fill_ = _mm_load_si128(reinterpret_cast<const __m128i*>(fill));
        }
    }

    bool ok() const { return data_ != nullptr && sums_ != nullptr; }

    // The converted rows ra and rb (either may equal the other).
    void rows(int32_t ra, int32_t rb, Row& rowA, Row& rowB)
    {
        int slotA = find(ra);
        if (slotA < 0) {
            slotA = find(rb) == 0 ? 1 : 0;
            convert(slotA, ra);
        }
        int slotB = find(rb);
        if (slotB < 0) {
            slotB = slotA == 0 ? 1 : 0;
            convert(slotB, rb);
        }
        rowA = row(slotA);
        rowB = row(slotB);
    }

private:
    int find(int32_t r) const { return tag_[0] == r ? 0 : tag_[1] == r ? 1 : -1; }
    Row row(int s) const
    {
        const uint16_t* sums = sums_.get() + static_cast<size_t>(s) * 2 * sumsWidth_;
        return {data_.get() + static_cast<size_t>(s) * width_, sums, sums + sumsWidth_};
    }

    void convert(int s, int32_t r)
    {
        tag_[s] = r;
        Entry* out = data_.get() + static_cast<size_t>(s) * width_;
        uint16_t* sumA = sums_.get() + static_cast<size_t>(s) * 2 * sumsWidth_;
        uint16_t* sumB = sumA + sumsWidth_;
        const uint8_t* in = source_.data + static_cast<size_t>(r) * static_cast<size_t>(source_.rowBytes);
        const size_t last = width_ - 1;
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi16(128);
        for (int32_t k = 0; k < columnCount_; ++k) {
            const auto x = static_cast<size_t>(columns_[k]);
            uint32_t pa = 0;
            uint32_t pb = 0;
            std::memcpy(&pa, in + x * Bpp, Bpp);
            std::memcpy(&pb, in + (x < last ? x + 1 : last) * Bpp, Bpp);
            const __m128i pair =
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pa)), _mm_cvtsi32_si128(static_cast<int>(pb)));
            __m128i lanes = _mm_sub_epi16(_mm_unpacklo_epi8(pair, zero), bias);
            if constexpr (Bpp == 4) {
                lanes = _mm_or_si128(_mm_and_si128(lanes, keep_), fill_);
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(out + x), lanes);
            const uint32_t c = pa >> (8 * colour_);
            sumA[x] = static_cast<uint16_t>((c & 0xFF) + ((c >> 8) & 0xFF));
            sumB[x] = static_cast<uint16_t>(((c >> 8) & 0xFF) + ((c >> 16) & 0xFF));
        }
        sumA[width_] = sumA[last];
        sumB[width_] = sumB[last];
    }

    const _ScaleImage& source_;
    const int32_t* columns_;
    int32_t columnCount_;
    size_t width_;
    size_t sumsWidth_;
    unsigned colour_;
    __m128i keep_ = _mm_setzero_si128();
    __m128i fill_ = _mm_setzero_si128();
    std::unique_ptr<Entry[]> data_;
    std::unique_ptr<uint16_t[]> sums_;
    int32_t tag_[2] = {-1, -1};
};

// |u - v| of unsigned 16-bit lanes.
inline __m128i absoluteDifference(__m128i u, __m128i v)
{
    return _mm_or_si128(_mm_subs_epu16(u, v), _mm_subs_epu16(v, u));
}

// The edge states of every source column of a row pair, eight at a time,
// from the sums of both rows (the same tests as edgeState, without kDecided).
void denseStates(const uint16_t* a0, const uint16_t* b0, const uint16_t* a1, const uint16_t* b1, size_t width,
                 uint8_t* states)
{
    const __m128i edgeLimit = _mm_set1_epi16(kEdgeDifference);
    const __m128i strongLimit = _mm_set1_epi16(kStrongDifference - 1);
    const __m128i edgeBit = _mm_set1_epi16(kEdge);
    const __m128i horizontalBit = _mm_set1_epi16(kStrongHorizontal);
    const __m128i verticalBit = _mm_set1_epi16(kStrongVertical);
    auto load = [](const uint16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    for (size_t x = 0; x < width; x += 8) {
        const __m128i a00 = load(a0 + x);
        const __m128i a10 = load(a0 + x + 1);
        const __m128i b00 = load(b0 + x);
        const __m128i b10 = load(b0 + x + 1);
        const __m128i a01 = load(a1 + x);
        const __m128i a11 = load(a1 + x + 1);
        const __m128i b01 = load(b1 + x);
        const __m128i b11 = load(b1 + x + 1);
        const __m128i across = _mm_max_epi16(_mm_max_epi16(absoluteDifference(a00, a10), absoluteDifference(b00, b10)),
                                             _mm_max_epi16(absoluteDifference(a11, a01), absoluteDifference(b11, b01)));
        const __m128i down = _mm_max_epi16(_mm_max_epi16(absoluteDifference(a00, a01), absoluteDifference(b00, b01)),
                                           _mm_max_epi16(absoluteDifference(a11, a10), absoluteDifference(b11, b10)));
        const __m128i edge = _mm_cmpgt_epi16(_mm_max_epi16(across, down), edgeLimit);
        const __m128i state =
            _mm_or_si128(_mm_and_si128(edge, edgeBit),
                         _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(across, strongLimit), horizontalBit),
                                      _mm_and_si128(_mm_cmpgt_epi16(down, strongLimit), verticalBit)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(states + x), _mm_packus_epi16(state, state));
    }
}

// One target pixel's blend before the vertical step: the horizontal sums of
// its upper and lower source pixels, less 32768, as int32 lanes.
struct Horizontal {
    __m128i top;
    __m128i bottom;
};

[[gnu::always_inline]] inline Horizontal horizontal(const Entry* row0, const Entry* row1, int32_t x, uint32_t pair)
{
    const __m128i w = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(pair)), 0);
    return {_mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(row0 + x)), w),
            _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(row1 + x)), w)};
}

// Two target pixels' vertical step: (top * up + bottom * wy + 32768) >> 16
// as int32 lanes, the bias of the horizontal sums taken back.
[[gnu::always_inline]] inline __m128i vertical(Horizontal a, Horizontal b, uint32_t pairA, uint32_t pairB)
{
    const __m128i bias = _mm_set1_epi32(32768 * 256 + 32768);
    const __m128i tops = _mm_packs_epi32(a.top, b.top);
    const __m128i bottoms = _mm_packs_epi32(a.bottom, b.bottom);
    const __m128i wa = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(pairA)), 0);
    const __m128i wb = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(pairB)), 0);
    const __m128i va = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(tops, bottoms), wa), bias), 16);
    const __m128i vb = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(tops, bottoms), wb), bias), 16);
    return _mm_packs_epi32(va, vb);
}

// Four 4-byte pixels to 3-byte ones, 12 bytes written.
inline void storeThree(uint8_t* out, __m128i v)
{
    alignas(16) uint64_t q[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
    const uint64_t q0 = q[0];
    const uint64_t q1 = q[1];
    const uint64_t first = (q0 & 0xFFFFFFU) | ((q0 >> 8) & 0xFFFFFF000000U) | (q1 << 48);
    const auto second = static_cast<uint32_t>(((q1 >> 16) & 0xFFU) | (((q1 >> 32) & 0xFFFFFFU) << 8));
    std::memcpy(out, &first, 8);
    std::memcpy(out + 8, &second, 4);
}

// The plan of the target columns, shared by every row: the source column,
// and the horizontal weight pair for each edge state (none, edge, strong
// horizontal edge). Padded to whole groups of four with the last pixel.
struct ColumnPlan {
    std::unique_ptr<int32_t[]> column;
    std::unique_ptr<uint32_t[]> pairs;  // 4 a pixel, by the state's two low bits
    std::unique_ptr<int32_t[]> distinct;
    int32_t distinctCount = 0;

    bool make(int32_t w, int32_t targetWidth, int32_t stepX)
    {
        const size_t padded = (static_cast<size_t>(targetWidth) + 3) & ~size_t{3};
        column = allocate<int32_t>(padded);
        pairs = allocate<uint32_t>(padded * 4);
        distinct = allocate<int32_t>(static_cast<size_t>(std::min(w, targetWidth)));
        if (!column || !pairs || !distinct) {
            return false;
        }
        Position fx{0, stepX / 2 - kHalf};
        fx.normalise();
        for (size_t i = 0; i < padded; ++i) {
            if (i < static_cast<size_t>(targetWidth)) {
                const int32_t x0 = fx.index < w - 1 ? fx.index : w - 1;
                const int32_t x1 = x0 + 1 < w - 1 ? x0 + 1 : w - 1;
                const int32_t fraction = fx.fraction <= 0 ? 0 : fx.fraction >> 10;
                const int32_t strong = tableFor(x0, x1, w)[static_cast<size_t>(fraction)];
                column[i] = x0;
                pairs[4 * i] = weightPair(fx.fraction <= kHalf ? 0 : 256);
                pairs[4 * i + kEdge] = weightPair(fraction);
                pairs[4 * i + kStrongHorizontal] = weightPair(strong);
                pairs[4 * i + (kEdge | kStrongHorizontal)] = weightPair(strong);
                if (distinctCount == 0 || distinct[distinctCount - 1] != x0) {
                    distinct[distinctCount++] = x0;
                }
                fx.fraction += stepX;
                fx.normalise();
            } else {
                column[i] = column[i - 1];
                std::memcpy(&pairs[4 * i], &pairs[4 * (i - 1)], 4 * sizeof(uint32_t));
            }
        }
        return true;
    }
};

template <unsigned Bpp>
bool packedRows(const _ScaleImage& source, uint8_t* buffer, int32_t rowBytes, int32_t targetWidth, int32_t targetHeight)
{
    const int32_t w = source.width;
    const int32_t h = source.height;
    const Steps step = stepsOf(source, targetWidth, targetHeight);
    ColumnPlan plan;
    if (!plan.make(w, targetWidth, step.x)) {
        return false;
    }
    RowCache<Bpp> cache(source, plan.distinct.get(), plan.distinctCount);
    // Every column in order: the edge test takes eight columns at a time.
    const bool dense = plan.distinctCount == w;
    auto states = allocate<uint8_t>(static_cast<size_t>(w) + 8);
    if (!cache.ok() || !states) {
        return false;
    }
    const unsigned colour = colourOffset(source.format);
    const size_t groups = (static_cast<size_t>(targetWidth) + 3) / 4;
    const size_t wholeGroups = static_cast<size_t>(targetWidth) / 4;
    int32_t statesRow = -1;
    Position fy{0, step.y / 2 - kHalf};
    fy.normalise();
    for (int32_t j = 0; j < targetHeight; ++j) {
        const int32_t y0 = fy.index < h - 1 ? fy.index : h - 1;
        const int32_t y1 = y0 + 1 < h - 1 ? y0 + 1 : h - 1;
        typename RowCache<Bpp>::Row row0;
        typename RowCache<Bpp>::Row row1;
        cache.rows(y0, y1, row0, row1);
        if (y0 != statesRow) {
            // Edge states by source column for this row pair, once: the
            // target rows of an enlargement that share the pair reuse them.
            if (dense) {
                denseStates(row0.a, row0.b, row1.a, row1.b, static_cast<size_t>(w), states.get());
            } else {
                const uint8_t* r0 =
                    source.data + static_cast<size_t>(y0) * static_cast<size_t>(source.rowBytes) + colour;
                const uint8_t* r1 =
                    source.data + static_cast<size_t>(y1) * static_cast<size_t>(source.rowBytes) + colour;
                for (int32_t k = 0; k < plan.distinctCount; ++k) {
                    const int32_t x0 = plan.distinct[k];
                    const int32_t x1 = x0 + 1 < w - 1 ? x0 + 1 : w - 1;
                    const uint8_t state =
                        edgeState(r0 + static_cast<size_t>(x0) * Bpp, r0 + static_cast<size_t>(x1) * Bpp,
                                  r1 + static_cast<size_t>(x0) * Bpp, r1 + static_cast<size_t>(x1) * Bpp);
                    states[x0] = static_cast<uint8_t>(state & ~kDecided);
                }
            }
            statesRow = y0;
        }
        // The vertical weight pair by the whole state: the nearest row off
        // an edge, the fraction on one, the table on a strong vertical one.
        const int32_t fy8 = fy.fraction <= 0 ? 0 : fy.fraction >> 10;
        const uint32_t near = weightPair(fy.fraction <= kHalf ? 0 : 256);
        const uint32_t plainPair = weightPair(fy8);
        const uint32_t strongPair = weightPair(tableFor(y0, y1, h)[static_cast<size_t>(fy8)]);
        const uint32_t verticalPairs[8] = {near, plainPair, near, plainPair, near, strongPair, near, strongPair};
        uint8_t* out = buffer + static_cast<size_t>(j) * static_cast<size_t>(rowBytes);
        const int32_t* column = plan.column.get();
        const uint32_t* pairs = plan.pairs.get();
        for (size_t g = 0; g < groups; ++g, column += 4, pairs += 16) {
            const uint8_t s0 = states[column[0]];
            const uint8_t s1 = states[column[1]];
            const uint8_t s2 = states[column[2]];
            const uint8_t s3 = states[column[3]];
            const Horizontal h0 = horizontal(row0.entries, row1.entries, column[0], pairs[s0 & 3U]);
            const Horizontal h1 = horizontal(row0.entries, row1.entries, column[1], pairs[4 + (s1 & 3U)]);
            const Horizontal h2 = horizontal(row0.entries, row1.entries, column[2], pairs[8 + (s2 & 3U)]);
            const Horizontal h3 = horizontal(row0.entries, row1.entries, column[3], pairs[12 + (s3 & 3U)]);
            const __m128i v01 = vertical(h0, h1, verticalPairs[s0], verticalPairs[s1]);
            const __m128i v23 = vertical(h2, h3, verticalPairs[s2], verticalPairs[s3]);
            const __m128i pixels = _mm_packus_epi16(v01, v23);
            uint8_t* at = out + g * 4 * Bpp;
            if (g < wholeGroups) {
                if constexpr (Bpp == 4) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
                } else {
                    storeThree(at, pixels);
                }
            } else {
                alignas(16) uint8_t four[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(four), pixels);
                const size_t count = static_cast<size_t>(targetWidth) - g * 4;
                for (size_t k = 0; k < count; ++k) {
                    std::memcpy(at + k * Bpp, four + 4 * k, Bpp);
                }
            }
        }
        fy.fraction += step.y;
        fy.normalise();
    }
    return true;
}

#endif

}  // namespace

bool scaleRows(RowsPath path, const _ScaleImage& source, uint8_t* buffer, int32_t rowBytes, int32_t targetWidth,
               int32_t targetHeight)
{
#if defined(__SSE2__)
    if (path == RowsPath::kPacked) {
        return pixelBytes(source.format) == 3 ? packedRows<3>(source, buffer, rowBytes, targetWidth, targetHeight)
                                              : packedRows<4>(source, buffer, rowBytes, targetWidth, targetHeight);
    }
#else
    (void)path;
#endif
    scalePlain(source, buffer, rowBytes, targetWidth, targetHeight);
    return true;
}

}  // namespace klxpage::bilinear
