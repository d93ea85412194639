#pragma once
// The edge-directed doubling and first tripling kernels, inline so that the
// magnifiers run them without a call per channel. The exported C functions
// in cmxt_kernel.cpp wrap these.
//
// One rule set per block size, the template, is written once in its own
// orientation; kernel k reads it through the position map of k (the
// anti-diagonal mirror for odd k, then k / 2 clockwise quarter turns), made
// at compile time, so every kernel indexes the windows directly.

#include "window_range.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace photo::magnify::cmxt {

// ---- classification --------------------------------------------------------

struct Classification {
    int threshold = 0;
    uint32_t bright = 0;  // bit p: guide[p] > threshold
    int patternClass = 0;
    int fewLevels = 0;
    bool found = false;  // false: no class; the caller's direction stays as it was
    int direction = 0;
};

// A guide value below this counts as this for the threshold.
inline constexpr int kDarkest = 45;

// The view of the nine centre marks: window positions in the order of the
// packed bits 10, 9, 8, 6, 5, 4, 2, 1, 0.
inline constexpr int kViews[4][9] = {{6, 7, 8, 11, 12, 13, 16, 17, 18},
                                     {8, 13, 18, 7, 12, 17, 6, 11, 16},
                                     {18, 17, 16, 13, 12, 11, 8, 7, 6},
                                     {16, 11, 6, 17, 12, 7, 18, 13, 8}};
inline constexpr int kViewBits[9] = {10, 9, 8, 6, 5, 4, 2, 1, 0};
inline constexpr unsigned kAllBright = 0x777;

// The class tests in the order they are tried: mask, value, class. Class
// 99 (uniform) is tested apart.
struct ClassTest {
    unsigned mask, value;
    int patternClass;
};
inline constexpr ClassTest kClassTests[5] = {
    {0x770, 0x000, 1}, {0x673, 0x062, 3}, {0x631, 0x421, 4}, {0x473, 0x430, 10}, {0x663, 0x221, 9}};

// Distinct values among the first 8 bytes: each byte is compared with the
// 1 to 7 bytes before it, all 8 at once.
template <int... K>
inline int distinctOfFirst8(__m128i x, std::integer_sequence<int, K...>)
{
    unsigned repeated = 0;
    ((repeated |=
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_slli_si128(x, K + 1)))) & (0xFFu << (K + 1))),
     ...);
    repeated &= 0xFFu;
    repeated = repeated - ((repeated >> 1) & 0x55u);
    repeated = (repeated & 0x33u) + ((repeated >> 2) & 0x33u);
    return 8 - static_cast<int>((repeated + (repeated >> 4)) & 0x0Fu);
}

// True when the 25 bytes take fewer than 6 distinct values. Most windows of
// a photograph show 6 among their first 8 bytes; the others are counted
// with a 256-bit mask in which each value's bit tells whether it was seen
// before.
inline bool fewLevels(const unsigned char* guide)
{
    if (distinctOfFirst8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(guide)),
                         std::make_integer_sequence<int, 7>{}) >= 6)
        return false;
    uint64_t seen[4] = {};
    int levels = 0;
    for (int i = 0; i < 25; ++i) {
        uint64_t& word = seen[guide[i] >> 6];
        const uint64_t bit = uint64_t{1} << (guide[i] & 63);
        levels += (word & bit) == 0;
        word |= bit;
    }
    return levels < 6;
}

// The nine centre cells, in the order of the bits of a centre code (bit i
// is set when kInner[i] is bright).
inline constexpr int kInner[9] = {6, 7, 8, 11, 12, 13, 16, 17, 18};

struct CentreClass {
    uint8_t patternClass;  // 0: none
    uint8_t direction;
};

// The class and view of every centre code, found by testing the packed
// views in order as the classification describes; the table spares each
// pixel the eight views.
constexpr std::array<CentreClass, 512> makeCentreClasses()
{
    std::array<CentreClass, 512> table{};
    for (int code = 0; code < 512; ++code) {
        auto bright = [&](int position) {
            for (int i = 0; i < 9; ++i)
                if (kInner[i] == position)
                    return ((code >> i) & 1) != 0;
            return false;
        };
        unsigned views[4] = {};
        for (int v = 0; v < 4; ++v)
            for (int i = 0; i < 9; ++i)
                views[v] |= static_cast<unsigned>(bright(kViews[v][i])) << kViewBits[i];
        for (int d = 0; d < 8 && table[static_cast<std::size_t>(code)].patternClass == 0; ++d) {
            const unsigned view = d < 4 ? views[d] : views[d - 4] ^ kAllBright;
            int found = 0;
            if (view == 0 || view == kAllBright) {
                found = 99;
            } else {
                for (const ClassTest& test : kClassTests) {
                    if ((view & test.mask) == test.value) {
                        found = test.patternClass;
                        break;
                    }
                }
            }
            if (found != 0)
                table[static_cast<std::size_t>(code)] = {static_cast<uint8_t>(found), static_cast<uint8_t>(d)};
        }
    }
    return table;
}
inline constexpr std::array<CentreClass, 512> kCentreClasses = makeCentreClasses();

inline Classification classify(const unsigned char* guide)
{
    Classification out;
    const auto [smallest, largest] = range(guide);
    out.threshold = (largest + std::max(smallest, kDarkest)) >> 1;
    out.fewLevels = fewLevels(guide) ? 1 : 0;
    out.bright = aboveMask(guide, out.threshold);
    // The centre rows are three runs of three bits: 6 to 8, 11 to 13, 16 to 18.
    const unsigned code = (out.bright >> 6 & 7u) | (out.bright >> 11 & 7u) << 3 | (out.bright >> 16 & 7u) << 6;
    const CentreClass found = kCentreClasses[code];
    out.patternClass = found.patternClass;
    out.found = found.patternClass != 0;
    out.direction = found.direction;
    return out;
}

// ---- selection -------------------------------------------------------------

// The template case and kernel of a class and direction; case -1: no kernel,
// the block is the centre value.
struct Selection {
    int templateCase;
    int kernel;
};

inline Selection select(int patternClass, int direction)
{
    const int even = 2 * (direction & 3);
    switch (patternClass) {
    case 1:
        return {0, even};
    case 3:
        return {1, even};
    case 4:
        return {2, even};
    case 10:
        return {3, even};
    case 9:
        return {3, even + 1};
    default:
        return {-1, 0};
    }
}

// ---- position maps ---------------------------------------------------------

struct Offset {
    int y, x;
};

// Kernel k: the anti-diagonal mirror (odd k) followed by k / 2 clockwise
// quarter turns.
constexpr Offset orient(int k, Offset p)
{
    if (k & 1)
        p = {-p.x, -p.y};
    for (int t = 0; t < k / 2; ++t)
        p = {p.x, -p.y};
    return p;
}

struct Map {
    std::array<int, 25> window{};
    std::array<int, 4> block2{};
    std::array<int, 9> block3{};
};

constexpr Map makeMap(int k)
{
    Map m;
    for (int p = 0; p < 25; ++p) {
        const Offset o = orient(k, {p / 5 - 2, p % 5 - 2});
        m.window[p] = 5 * (o.y + 2) + (o.x + 2);
    }
    // Doubling blocks lie at half offsets: work in halves.
    for (int q = 0; q < 4; ++q) {
        const Offset o = orient(k, {2 * (q / 2) - 1, 2 * (q % 2) - 1});
        m.block2[q] = (o.y + 1) / 2 * 2 + (o.x + 1) / 2;
    }
    for (int q = 0; q < 9; ++q) {
        const Offset o = orient(k, {q / 3 - 1, q % 3 - 1});
        m.block3[q] = 3 * (o.y + 1) + (o.x + 1);
    }
    return m;
}

inline constexpr std::array<Map, 8> kMaps{makeMap(0), makeMap(1), makeMap(2), makeMap(3),
                                          makeMap(4), makeMap(5), makeMap(6), makeMap(7)};

// Which window positions lie on the centre's side (bit p for position p):
// bright beside a bright centre or dark beside a dark one. Worked out once
// per pixel and shared by the three channels.
struct Sides {
    uint32_t same;
    bool centreBright;
};

inline Sides sidesOf(uint32_t bright)
{
    const bool centre = (bright >> 12) & 1;
    return {centre ? bright : ~bright & 0x1FFFFFFu, centre};
}

inline Sides sidesOf(int threshold, const unsigned char* guide)
{
    return sidesOf(aboveMask(guide, threshold));
}

// The values of N channel windows at one position, worked on together so
// that each rule is decided once for all channels.
template <int N>
struct Lanes {
    int v[N];
    friend Lanes operator+(Lanes a, const Lanes& b)
    {
        for (int i = 0; i < N; ++i)
            a.v[i] += b.v[i];
        return a;
    }
    friend Lanes operator*(int k, Lanes a)
    {
        for (int i = 0; i < N; ++i)
            a.v[i] *= k;
        return a;
    }
    friend Lanes operator/(Lanes a, int d)
    {
        for (int i = 0; i < N; ++i)
            a.v[i] /= d;
        return a;
    }
    friend Lanes operator>>(Lanes a, int n)
    {
        for (int i = 0; i < N; ++i)
            a.v[i] >>= n;
        return a;
    }
};

// The windows as the template sees them through kernel K's map: one guide
// window and N channel windows with their N blocks.
template <int K, int N>
struct View {
    const unsigned char* g;
    const unsigned char* const* c;
    int* const* blocks;
    Sides sides;
    bool centreBright;

    View(Sides sides_, const unsigned char* guide, const unsigned char* const* channels, int* const* blocks_)
        : g(guide), c(channels), blocks(blocks_), sides(sides_), centreBright(sides_.centreBright)
    {}
    int G(int p) const { return g[kMaps[K].window[p]]; }
    Lanes<N> P(int p) const
    {
        Lanes<N> out;
        for (int i = 0; i < N; ++i)
            out.v[i] = c[i][kMaps[K].window[p]];
        return out;
    }
    bool same(int p) const { return (sides.same >> kMaps[K].window[p]) & 1u; }
    bool other(int p) const { return !same(p); }
    // Template block position q of a block of `size` values.
    void put(int q, const Lanes<N>& value, int size) const
    {
        const int at = size == 4 ? kMaps[K].block2[q] : kMaps[K].block3[q];
        for (int i = 0; i < N; ++i)
            blocks[i][at] = value.v[i];
    }
    void fill(const Lanes<N>& value, int size) const
    {
        for (int i = 0; i < N; ++i)
            for (int q = 0; q < size; ++q)
                blocks[i][q] = value.v[i];
    }
};

// ---- the doubling template -------------------------------------------------

template <int K, int N>
inline void edge2(int templateCase, int kernelIndex, Sides sides, const unsigned char* guide,
                  const unsigned char* const* channels, int* const* blocks)
{
    const View<K, N> v(sides, guide, channels, blocks);
    auto put = [&](int q, const Lanes<N>& value) { v.put(q, value, 4); };
    auto half = [&](int a, int b) { return (v.P(a) + v.P(b)) >> 1; };
    auto third = [&](int a, int b) { return (2 * v.P(a) + v.P(b)) / 3; };
    const Lanes<N> centre = v.P(12);
    switch (templateCase) {
    case 0: {
        const bool transition = v.centreBright ? v.G(7) > v.G(12) : v.G(12) > v.G(7);
        const Lanes<N> top = transition ? half(7, 12) : centre;
        put(0, top);
        put(1, top);
        put(2, centre);
        put(3, centre);
        break;
    }
    case 1: {
        put(0, third(11, 17));
        put(2, half(11, 17));
        put(3, third(17, 11));
        Lanes<N> b1;
        if ((v.other(5) && v.same(10)) || (v.other(23) && v.same(22)))
            b1 = half(1, 17);
        else if (v.same(8) && v.other(16) && (v.other(2) || v.other(14)))
            b1 = half(11, 17);
        else
            b1 = half(7, 13);
        put(1, b1);
        break;
    }
    case 2: {
        put(0, third(6, 18));
        put(3, third(18, 6));
        put(2, v.same(11) && v.same(17) ? half(11, 17) : half(6, 18));
        Lanes<N> b1;
        if (v.same(5) && v.same(19) && v.other(0) && v.other(14))
            b1 = half(6, 18);
        else if (v.same(1) && v.same(23) && v.other(2) && v.other(24))
            b1 = half(6, 18);
        else if (v.other(11) && v.other(17) && ((v.other(1) && v.other(5)) || (v.other(19) && v.other(23))))
            b1 = half(6, 18);
        else if (v.same(8) && v.same(2) && v.same(14))
            b1 = half(7, 13);
        else
            b1 = kernelIndex == 0 || kernelIndex == 6 ? half(7, 13) : half(6, 18);
        put(1, b1);
        break;
    }
    case 3: {
        if (v.other(16) && v.same(5) && v.same(10) && (v.same(21) || v.same(22) || v.same(23))) {
            v.fill(centre, 4);
            break;
        }
        const Lanes<N> fifth = (2 * (v.P(11) + v.P(17)) + v.P(18)) / 5;
        put(0, third(6, 13));
        put(1, third(13, 6));
        put(2, fifth);
        put(3, v.same(5) && v.same(14) && v.other(10) && v.other(19) ? fifth : third(13, 6));
        break;
    }
    default:
        break;  // an unknown case leaves the block as it was
    }
}

// ---- the tripling template -------------------------------------------------

template <int K, int N>
inline void edge3(int templateCase, int kernelIndex, Sides sides, const unsigned char* guide,
                  const unsigned char* const* channels, int* const* blocks)
{
    const View<K, N> v(sides, guide, channels, blocks);
    auto put = [&](int q, const Lanes<N>& value) { v.put(q, value, 9); };
    // (a P[p] + b P[q]) / (a + b) and its three-term form.
    auto mean = [&](int a, int p, int b, int q) { return (a * v.P(p) + b * v.P(q)) / (a + b); };
    auto mean3 = [&](int a, int p, int b, int q, int c, int r) {
        return (a * v.P(p) + b * v.P(q) + c * v.P(r)) / (a + b + c);
    };
    const Lanes<N> centre = v.P(12);
    switch (templateCase) {
    case 0: {
        for (int q = 3; q < 9; ++q)
            put(q, centre);
        const bool beyond = v.centreBright ? v.G(7) > v.G(12) : v.G(7) < v.G(12);
        const Lanes<N> top = beyond ? mean(1, 7, 1, 12) : centre;
        put(0, top);
        put(1, top);
        put(2, top);
        break;
    }
    case 1: {
        put(0, mean(2, 11, 1, 17));
        put(3, mean(3, 11, 2, 17));
        put(4, mean(1, 11, 1, 17));
        put(6, mean(1, 11, 1, 17));
        put(7, mean(2, 11, 3, 17));
        put(8, mean(1, 11, 2, 17));
        const bool rule1 = (v.other(5) && v.same(10)) || (v.other(23) && v.same(22));
        const bool rule2 = v.same(8) && v.other(16) && (v.other(2) || v.other(14));
        if (rule1 || rule2) {
            put(1, mean(4, 11, 3, 17));
            put(2, mean(1, 11, 1, 17));
            put(5, mean(3, 11, 4, 17));
        } else if ((v.same(5) && v.other(0)) || (v.same(23) && v.other(24))) {
            put(1, mean(15, 6, 62, 7));
            put(2, mean(1, 6, 5, 7));
            put(5, mean(12, 6, 65, 7));
        } else {
            put(1, mean(4, 11, 3, 17));
            put(2, mean(1, 7, 1, 13));
            put(5, mean(3, 11, 4, 17));
        }
        break;
    }
    case 2: {
        put(0, mean(3, 6, 2, 18));
        put(1, mean(5, 6, 4, 18));
        put(2, mean(1, 6, 1, 18));
        put(4, mean(1, 6, 1, 18));
        put(5, mean(4, 6, 5, 18));
        put(8, mean(2, 6, 3, 18));
        if (v.same(11) && v.same(17)) {
            put(3, v.P(11));
            put(6, mean(1, 11, 1, 17));
            put(7, v.P(17));
        } else {
            put(3, mean(5, 6, 4, 18));
            put(6, mean(1, 6, 1, 18));
            put(7, mean(4, 6, 5, 18));
        }
        const bool ringA = v.same(5) && v.other(0) && v.same(19) && v.other(14);
        const bool ringB = v.same(1) && v.other(2) && v.same(23) && v.other(24);
        if (!(ringA || ringB)) {
            if (v.other(11) && v.other(17) && ((v.other(1) && v.other(5)) || (v.other(19) && v.other(23)))) {
                // nothing more changes
            } else if (v.same(8) && v.same(2) && v.same(14)) {
                put(1, v.P(7));
                put(2, mean(1, 7, 1, 13));
                put(5, v.P(13));
            } else {
                put(2, mean(1, 7, 1, 13));
                if (v.same(11) == v.same(17))  // both bright or both dark
                    put(6, mean(1, 11, 1, 17));
            }
        } else if (v.other(11) && v.other(17)) {
            put(2, mean(1, 6, 1, 18));
        } else if (v.same(8)) {
            put(2, mean(1, 7, 1, 13));
        } else if ((v.same(19) && v.other(14)) || (v.same(5) && v.other(0))) {
            if (kernelIndex >= 2)
                put(2, mean(1, 7, 1, 13));
        } else if (kernelIndex == 1 || kernelIndex == 2) {
            put(2, mean(1, 7, 1, 13));
        }
        break;
    }
    case 3: {
        if (v.other(16) && v.same(5) && v.same(10) && (v.same(21) || v.same(22) || v.same(23))) {
            v.fill(centre, 9);
            break;
        }
        put(0, mean(4, 6, 3, 13));
        put(1, mean(3, 6, 4, 13));
        put(4, mean(3, 6, 4, 13));
        put(2, mean(1, 6, 2, 13));
        put(5, mean(2, 6, 5, 13));
        put(6, mean3(2, 11, 2, 17, 1, 18));
        put(7, mean3(4, 11, 6, 17, 3, 18));
        const bool ring = v.same(5) && v.other(10) && v.same(14) && v.other(19);
        const Lanes<N> steep = mean3(3, 11, 6, 17, 4, 18);
        if (v.other(8) || (v.other(16) && kernelIndex >= 3 && kernelIndex <= 6)) {
            put(3, mean(1, 6, 1, 13));
            put(8, ring ? steep : mean(1, 6, 3, 13));
        } else {
            put(8, steep);
            put(3, ring ? mean(1, 6, 1, 13) : mean3(15, 11, 10, 17, 6, 18));
        }
        break;
    }
    default:
        break;  // an unknown case leaves the block as it was
    }
}

// ---- selectors -------------------------------------------------------------

// Runs f(std::integral_constant<int, k>) for a kernel number 0 ... 7.
template <class F>
inline void withKernel(int k, F&& f)
{
    switch (k) {
    case 0:
        return f(std::integral_constant<int, 0>{});
    case 1:
        return f(std::integral_constant<int, 1>{});
    case 2:
        return f(std::integral_constant<int, 2>{});
    case 3:
        return f(std::integral_constant<int, 3>{});
    case 4:
        return f(std::integral_constant<int, 4>{});
    case 5:
        return f(std::integral_constant<int, 5>{});
    case 6:
        return f(std::integral_constant<int, 6>{});
    default:
        return f(std::integral_constant<int, 7>{});
    }
}

// The block of each of N channels (Size values each) for a class and
// direction: the kernel of the class and direction, or the centre value
// everywhere when the class has none.
template <int Size, int N>
inline void mxt(int patternClass, int direction, Sides sides, const unsigned char* guide,
                const unsigned char* const* channels, int* const* blocks)
{
    const Selection s = select(patternClass, direction);
    if (s.templateCase < 0) {
        for (int i = 0; i < N; ++i)
            std::fill(blocks[i], blocks[i] + Size, static_cast<int>(channels[i][12]));
        return;
    }
    withKernel(s.kernel, [&](auto k) {
        if constexpr (Size == 4)
            edge2<k(), N>(s.templateCase, s.kernel, sides, guide, channels, blocks);
        else
            edge3<k(), N>(s.templateCase, s.kernel, sides, guide, channels, blocks);
    });
}

// ---- the magnifiers' blend -------------------------------------------------

// Per block position, decided once for the three channels: the edge value
// is kept half-way when it is at least as bright as the interpolation at a
// bright position (channel mean, truncated, 128 or more) or at least as
// dark at a dark one; otherwise the interpolation wins. Four positions at
// a time (N a multiple of 4). The channel means divide sums below 2^12 in
// single precision: a correctly rounded quotient of such integers by 3
// truncates to the integer quotient.
template <int N>
[[gnu::always_inline]] inline void blend(int (&edge)[3][N], const int (&interpolated)[3][N])
{
    static_assert(N % 4 == 0);
    const __m128 three = _mm_set1_ps(3.0f);
    auto load = [](const int* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto mean3 = [&](__m128i a, __m128i b, __m128i c) {
        const __m128i sum = _mm_add_epi32(_mm_add_epi32(a, b), c);
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), three));
    };
    for (int k = 0; k < N; k += 4) {
        const __m128i e0 = load(&edge[0][k]), e1 = load(&edge[1][k]), e2 = load(&edge[2][k]);
        const __m128i i0 = load(&interpolated[0][k]), i1 = load(&interpolated[1][k]), i2 = load(&interpolated[2][k]);
        const __m128i e = mean3(e0, e1, e2);
        const __m128i c = mean3(i0, i1, i2);
        const __m128i bright = _mm_cmpgt_epi32(c, _mm_set1_epi32(127));
        // The interpolation wins where a bright position's edge is darker or a
        // dark position's edge is brighter.
        const __m128i wins =
            _mm_or_si128(_mm_and_si128(bright, _mm_cmpgt_epi32(c, e)), _mm_andnot_si128(bright, _mm_cmpgt_epi32(e, c)));
        auto choose = [&](__m128i ev, __m128i iv, int* out) {
            const __m128i mean = _mm_srai_epi32(_mm_add_epi32(ev, iv), 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_or_si128(_mm_and_si128(wins, iv), _mm_andnot_si128(wins, mean)));
        };
        choose(e0, i0, &edge[0][k]);
        choose(e1, i1, &edge[1][k]);
        choose(e2, i2, &edge[2][k]);
    }
}

}  // namespace photo::magnify::cmxt
