#pragma once
// The edge-directed doubling and first tripling kernels, inline so that the
// magnifiers run them without a call per channel. The exported C functions
// in cmxt_kernel.cpp wrap these.
//
// One rule set per block size, the template, is written once in its own
// orientation; kernel k reads it through the position map of k (the
// anti-diagonal mirror for odd k, then k / 2 clockwise quarter turns), made
// at compile time, so every kernel indexes the windows directly.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace photo::magnify::cmxt {

// ---- classification --------------------------------------------------------

struct Classification {
    int threshold = 0;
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

// Distinct values among 25 bytes, counted with a 256-bit mask.
inline int distinctLevels(const unsigned char* guide)
{
    uint64_t seen[4] = {};
    for (int i = 0; i < 25; ++i)
        seen[guide[i] >> 6] |= uint64_t{1} << (guide[i] & 63);
    return std::popcount(seen[0]) + std::popcount(seen[1]) + std::popcount(seen[2]) + std::popcount(seen[3]);
}

inline Classification classify(const unsigned char* guide)
{
    Classification out;
    int largest = guide[0], smallest = guide[0];
    for (int i = 1; i < 25; ++i) {
        largest = std::max<int>(largest, guide[i]);
        smallest = std::min<int>(smallest, guide[i]);
    }
    out.threshold = (largest + std::max(smallest, kDarkest)) >> 1;
    out.fewLevels = distinctLevels(guide) < 6 ? 1 : 0;

    unsigned views[4] = {};
    for (int v = 0; v < 4; ++v)
        for (int i = 0; i < 9; ++i)
            views[v] |= static_cast<unsigned>(guide[kViews[v][i]] > out.threshold) << kViewBits[i];
    for (int d = 0; d < 8; ++d) {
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
        if (found != 0) {
            out.patternClass = found;
            out.direction = d;
            out.found = true;
            return out;
        }
    }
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

// The windows as the template sees them through kernel K's map.
template <int K>
struct View {
    const unsigned char* g;
    const unsigned char* c;
    int threshold;
    bool centreBright;

    View(int threshold_, const unsigned char* guide, const unsigned char* channel)
        : g(guide), c(channel), threshold(threshold_), centreBright(guide[12] > threshold_)
    {
    }
    int G(int p) const { return g[kMaps[K].window[p]]; }
    int P(int p) const { return c[kMaps[K].window[p]]; }
    bool bright(int p) const { return G(p) > threshold; }
    bool same(int p) const { return bright(p) == centreBright; }
    bool other(int p) const { return !same(p); }
};

// ---- the doubling template -------------------------------------------------

template <int K>
inline void edge2(int templateCase, int kernelIndex, int threshold, const unsigned char* guide,
                  const unsigned char* channel, int* block)
{
    const View<K> v(threshold, guide, channel);
    auto put = [&](int q, int value) { block[kMaps[K].block2[q]] = value; };
    auto half = [&](int a, int b) { return (v.P(a) + v.P(b)) >> 1; };
    auto third = [&](int a, int b) { return (2 * v.P(a) + v.P(b)) / 3; };
    const int centre = v.P(12);
    switch (templateCase) {
    case 0: {
        const bool transition = v.centreBright ? v.G(7) > v.G(12) : v.G(12) > v.G(7);
        const int top = transition ? half(7, 12) : centre;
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
        int b1;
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
        int b1;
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
            for (int q = 0; q < 4; ++q)
                block[q] = centre;
            break;
        }
        const int fifth = (2 * (v.P(11) + v.P(17)) + v.P(18)) / 5;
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

template <int K>
inline void edge3(int templateCase, int kernelIndex, int threshold, const unsigned char* guide,
                  const unsigned char* channel, int* block)
{
    const View<K> v(threshold, guide, channel);
    auto put = [&](int q, int value) { block[kMaps[K].block3[q]] = value; };
    // (a P[p] + b P[q]) / (a + b) and its three-term form.
    auto mean = [&](int a, int p, int b, int q) { return (a * v.P(p) + b * v.P(q)) / (a + b); };
    auto mean3 = [&](int a, int p, int b, int q, int c, int r) {
        return (a * v.P(p) + b * v.P(q) + c * v.P(r)) / (a + b + c);
    };
    const int centre = v.P(12);
    switch (templateCase) {
    case 0: {
        for (int q = 3; q < 9; ++q)
            put(q, centre);
        const bool beyond = v.centreBright ? v.G(7) > v.G(12) : v.G(7) < v.G(12);
        const int top = beyond ? mean(1, 7, 1, 12) : centre;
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
                if (v.bright(11) == v.bright(17))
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
            for (int q = 0; q < 9; ++q)
                block[q] = centre;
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
        const int steep = mean3(3, 11, 6, 17, 4, 18);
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

inline void mxt2(int patternClass, int direction, int threshold, const unsigned char* guide,
                 const unsigned char* channel, int* block)
{
    const Selection s = select(patternClass, direction);
    if (s.templateCase < 0) {
        std::fill(block, block + 4, static_cast<int>(channel[12]));
        return;
    }
    withKernel(s.kernel, [&](auto k) { edge2<k()>(s.templateCase, s.kernel, threshold, guide, channel, block); });
}

inline void mxt3(int patternClass, int direction, int threshold, const unsigned char* guide,
                 const unsigned char* channel, int* block)
{
    const Selection s = select(patternClass, direction);
    if (s.templateCase < 0) {
        std::fill(block, block + 9, static_cast<int>(channel[12]));
        return;
    }
    withKernel(s.kernel, [&](auto k) { edge3<k()>(s.templateCase, s.kernel, threshold, guide, channel, block); });
}

}  // namespace photo::magnify::cmxt
