// The photo magnifiers and the tripling kernel computed value by value.
#include "magnify_ref/magnify_ref.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace magnify_ref {
namespace {

int clamp(int v)
{
    return std::clamp(v, 0, 255);
}

struct Call {
    int firstX, lastX;
    unsigned char** src;
    int* offsets;
    unsigned char** dst;
    int pixelSize;
    int pos[3];  // red, green, blue
    int** tables;
};

void put(const Call& call, int row, int pixel, int channel, int value)
{
    call.dst[row][pixel * call.pixelSize + call.pos[channel]] = static_cast<unsigned char>(value);
}

// Linear product tables: type A weighs with these whatever the job's tables.
struct LinearTables {
    std::vector<int> storage;
    int* pointers[6];
    explicit LinearTables(int factor) : storage(6 * 256)
    {
        static const int weights[3][6] = {{0, 512}, {0, 682, 341, 0}, {0, 768, 256, 0, 0, 512}};
        for (int t = 0; t < 6; ++t) {
            for (int v = 0; v < 256; ++v)
                storage[t * 256 + v] = v * weights[factor - 2][t];
            pointers[t] = &storage[t * 256];
        }
    }
};

// Cubic magnifier: the taps (table numbers, -1 none) of row 0 and of the
// column sums per phase, and the second-pass weights per phase.
struct CubicKernel {
    int rowTaps[3][4];
    int columnTaps[3][4];
    int weights[3][4];
};

const CubicKernel* cubicKernel(int factor, char type)
{
    static const std::map<std::pair<int, char>, CubicKernel> kernels = {
        {{2, 'A'}, {{{-1, 1, 1, -1}}, {{0, 1, 1, 0}}, {{0, 512, 512, 0}}}},
        {{2, 'B'}, {{{0, 1, 1, 0}}, {{0, 1, 1, 0}}, {{-192, 704, 704, -192}}}},
        {{2, 'C'}, {{{0, 1, 1, 0}}, {{0, 1, 1, 0}}, {{-256, 768, 768, -256}}}},
        {{2, 'D'}, {{{0, 1, 1, 0}}, {{0, 1, 1, 0}}, {{-384, 896, 896, -384}}}},
        {{3, 'A'},
         {{{-1, 1, 2, -1}, {-1, 2, 1, -1}}, {{-1, 1, 2, -1}, {-1, 2, 1, -1}}, {{0, 682, 341, 0}, {0, 341, 682, 0}}}},
        {{3, 'B'},
         {{{0, 1, 2, 3}, {3, 2, 1, 0}}, {{0, 1, 2, 3}, {3, 2, 1, 0}}, {{-152, 834, 417, -76}, {-76, 417, 834, -152}}}},
        {{3, 'C'},
         {{{0, 1, 2, 3}, {3, 2, 1, 0}},
          {{0, 1, 2, 3}, {3, 2, 1, 0}},
          {{-228, 872, 493, -114}, {-114, 493, 872, -228}}}},
        {{3, 'D'},
         {{{0, 1, 2, 3}, {3, 2, 1, 0}},
          {{0, 1, 2, 3}, {3, 2, 1, 0}},
          {{-303, 910, 569, -152}, {-152, 569, 910, -303}}}},
        {{4, 'A'},
         {{{-1, 1, 2, -1}, {-1, 5, 5, -1}, {-1, 2, 1, -1}},
          {{-1, 1, 2, -1}, {-1, 5, 5, -1}, {-1, 2, 1, -1}},
          {{0, 768, 256, 0}, {0, 512, 512, 0}, {0, 256, 768, 0}}}},
        {{4, 'B'},
         {{{0, 1, 2, 3}, {4, 5, 5, 4}, {3, 2, 1, 0}},
          {{0, 1, 2, 3}, {4, 5, 5, 4}, {3, 2, 1, 0}},
          {{-72, 888, 232, -24}, {-64, 576, 576, -64}, {-24, 232, 888, -72}}}},
        {{4, 'C'},
         {{{0, 1, 2, 3}, {4, 5, 5, 4}, {3, 2, 1, 0}},
          {{0, 1, 2, 3}, {4, 5, 5, 4}, {3, 2, 1, 0}},
          {{-144, 912, 304, -48}, {-128, 640, 640, -128}, {-48, 304, 912, -144}}}},
        {{4, 'D'},
         {{{0, 1, 2, 3}, {4, 5, 5, 4}, {3, 2, 1, 0}},
          {{0, 1, 2, 3}, {4, 5, 5, 4}, {3, 2, 1, 0}},
          {{-216, 936, 376, -72}, {-192, 704, 704, -192}, {-72, 376, 936, -216}}}},
    };
    auto it = kernels.find({factor, type});
    return it == kernels.end() ? nullptr : &it->second;
}

int tapSum(int** tables, const int taps[4], const int values[4])
{
    int s = 0;
    for (int j = 0; j < 4; ++j) {
        if (taps[j] >= 0)
            s += tables[taps[j]][values[j]];
    }
    return s;
}

void cubic(int f, char type, const Call& call)
{
    const CubicKernel& kernel = *cubicKernel(f, type);
    LinearTables linear(f);
    int** tables = type == 'A' ? linear.pointers : call.tables;
    auto o = [&](int n) { return n < 4 ? call.offsets[n] : call.offsets[3] + 3 * (n - 3); };
    for (int x = call.firstX; x <= call.lastX; ++x) {
        const int k = x - call.firstX;
        for (int c = 0; c < 3; ++c) {
            int W[4][4];
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    W[i][j] = call.src[i][o(k + j) + c];
            for (int q = 0; q < f; ++q) {
                for (int p = 0; p < f; ++p) {
                    int value;
                    if (q == 0 && p == 0) {
                        value = W[1][1];
                    } else if (q == 0) {
                        value = clamp((tapSum(tables, kernel.rowTaps[p - 1], W[1]) + 512) >> 10);
                    } else {
                        int V[4];
                        for (int j = 0; j < 4; ++j) {
                            const int column[4] = {W[0][j], W[1][j], W[2][j], W[3][j]};
                            V[j] = tapSum(tables, kernel.columnTaps[q - 1], column);
                        }
                        if (p == 0) {
                            value = clamp((V[1] + 512) >> 10);
                        } else {
                            const int* w = kernel.weights[p - 1];
                            value = clamp((w[0] * V[0] + w[1] * V[1] + w[2] * V[2] + w[3] * V[3] + 524288) >> 20);
                        }
                    }
                    put(call, q, k * f + p, c, value);
                }
            }
        }
    }
}

// The three channel windows and the guide window of the edge-directed
// magnifiers' column firstX + k: window column c is the pixel at o[k + c],
// o[n] = srcOffsets[n] for n < 5 and 3 bytes further a column after that.
void windowsOf(const Call& call, int k, unsigned char win[3][25], unsigned char guide[25])
{
    auto o = [&](int n) { return n < 5 ? call.offsets[n] : call.offsets[4] + 3 * (n - 4); };
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const unsigned char* px = call.src[r] + o(k + c);
            for (int ch = 0; ch < 3; ++ch)
                win[ch][5 * r + c] = px[ch];
            guide[5 * r + c] = static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
        }
    }
}

void nmxt3(char type, const Call& call)
{
    static const std::map<char, std::array<int, 4>> horizontal = {
        {'B', {-76, 417, 834, -152}}, {'C', {-114, 493, 872, -228}}, {'D', {-152, 569, 910, -303}}};
    LinearTables linear(3);
    int** T = type == 'A' ? linear.pointers : call.tables;
    for (int x = call.firstX; x <= call.lastX; ++x) {
        const int i = x - call.firstX;
        unsigned char win[3][25];
        unsigned char guide[25];
        windowsOf(call, i, win, guide);
        const int rule = fillRule(guide);
        int E[3][3][3];
        for (int ch = 0; ch < 3; ++ch)
            fill(rule, win[ch], E[ch]);
        for (int j = 0; j < 3; ++j) {
            if (call.dst[j] == nullptr)
                continue;
            for (int s = 0; s < 3; ++s) {
                int I[3];
                for (int ch = 0; ch < 3; ++ch) {
                    auto w = [&](int r, int c) { return static_cast<int>(win[ch][5 * r + c]); };
                    int value;
                    if (j == 1) {
                        if (s == 1) {
                            value = w(2, 2);
                        } else if (type == 'A') {
                            value = s == 0 ? (T[2][w(2, 1)] + T[1][w(2, 2)] + 512) >> 10
                                           : (T[1][w(2, 2)] + T[2][w(2, 3)] + 512) >> 10;
                        } else {
                            value = s == 0
                                        ? (T[3][w(2, 0)] + T[2][w(2, 1)] + T[1][w(2, 2)] + T[0][w(2, 3)] + 512) >> 10
                                        : (T[0][w(2, 1)] + T[1][w(2, 2)] + T[2][w(2, 3)] + T[3][w(2, 4)] + 512) >> 10;
                        }
                    } else {
                        int V[5];
                        for (int c = 0; c < 5; ++c) {
                            if (type == 'A') {
                                V[c] = j == 0 ? T[2][w(1, c)] + T[1][w(2, c)] : T[1][w(2, c)] + T[2][w(3, c)];
                            } else {
                                V[c] = j == 0 ? T[3][w(0, c)] + T[2][w(1, c)] + T[1][w(2, c)] + T[0][w(3, c)]
                                              : T[0][w(1, c)] + T[1][w(2, c)] + T[2][w(3, c)] + T[3][w(4, c)];
                            }
                        }
                        if (s == 1) {
                            value = (V[2] + 512) >> 10;
                        } else if (type == 'A') {
                            value = s == 0 ? (341 * V[1] + 682 * V[2] + 524288) >> 20
                                           : (682 * V[2] + 341 * V[3] + 524288) >> 20;
                        } else {
                            const auto& h = horizontal.at(type);
                            value = s == 0 ? (h[0] * V[0] + h[1] * V[1] + h[2] * V[2] + h[3] * V[3] + 524288) >> 20
                                           : (h[3] * V[1] + h[2] * V[2] + h[1] * V[3] + h[0] * V[4] + 524288) >> 20;
                        }
                    }
                    I[ch] = clamp(value);
                }
                const bool larger = I[0] + I[1] + I[2] > 384;
                for (int ch = 0; ch < 3; ++ch) {
                    const int e = E[ch][j][s];
                    put(call, j, 3 * i + s, ch, larger ? std::max(I[ch], e) : std::min(I[ch], e));
                }
            }
        }
    }
}

// ---- edge-directed doubling and first tripling --------------------------

// The kernels' position maps as the orientation tables list them: where
// kernel k reads the template's window position (y, x), and where it writes
// the template's block positions.
struct Orientation {
    int y[2][2];  // T_k(y, x) = (y[0][0] y + y[0][1] x, y[1][0] y + y[1][1] x)
    int block2[4];
    int block3[9];
};
const Orientation kOrientations[8] = {{{{1, 0}, {0, 1}}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},    // (y, x)
                                      {{{0, -1}, {-1, 0}}, {3, 1, 2, 0}, {8, 5, 2, 7, 4, 1, 6, 3, 0}},  // (-x, -y)
                                      {{{0, 1}, {-1, 0}}, {1, 3, 0, 2}, {2, 5, 8, 1, 4, 7, 0, 3, 6}},   // (x, -y)
                                      {{{-1, 0}, {0, 1}}, {2, 3, 0, 1}, {6, 7, 8, 3, 4, 5, 0, 1, 2}},   // (-y, x)
                                      {{{-1, 0}, {0, -1}}, {3, 2, 1, 0}, {8, 7, 6, 5, 4, 3, 2, 1, 0}},  // (-y, -x)
                                      {{{0, 1}, {1, 0}}, {0, 2, 1, 3}, {0, 3, 6, 1, 4, 7, 2, 5, 8}},    // (x, y)
                                      {{{0, -1}, {1, 0}}, {2, 0, 3, 1}, {6, 3, 0, 7, 4, 1, 8, 5, 2}},   // (-x, y)
                                      {{{1, 0}, {0, -1}}, {1, 0, 3, 2}, {2, 1, 0, 5, 4, 3, 8, 7, 6}}};  // (y, -x)

struct Template {
    const Orientation& o;
    int threshold;
    const unsigned char* guide;
    const unsigned char* channel;
    int at(int p) const
    {
        const int y = p / 5 - 2, x = p % 5 - 2;
        const int ty = o.y[0][0] * y + o.y[0][1] * x, tx = o.y[1][0] * y + o.y[1][1] * x;
        return 5 * (ty + 2) + (tx + 2);
    }
    int G(int p) const { return guide[at(p)]; }
    int P(int p) const { return channel[at(p)]; }
    bool bright(int p) const { return G(p) > threshold; }
    bool same(int p) const { return bright(p) == bright(12); }
    bool other(int p) const { return !same(p); }
};

void doubling(const Template& t, int templateCase, int kernelIndex, int* out)
{
    int block[4];
    auto half = [&](int a, int b) { return (t.P(a) + t.P(b)) / 2; };
    auto third = [&](int a, int b) { return (2 * t.P(a) + t.P(b)) / 3; };
    if (templateCase == 0) {
        const bool transition = (!t.bright(12) && t.G(12) > t.G(7)) || (t.bright(12) && t.G(7) > t.G(12));
        block[0] = block[1] = transition ? half(7, 12) : t.P(12);
        block[2] = block[3] = t.P(12);
    } else if (templateCase == 1) {
        block[0] = third(11, 17);
        block[2] = half(11, 17);
        block[3] = third(17, 11);
        if (t.other(5) && t.same(10))
            block[1] = half(1, 17);
        else if (t.other(23) && t.same(22))
            block[1] = half(1, 17);
        else if (t.same(8) && t.other(16) && (t.other(2) || t.other(14)))
            block[1] = half(11, 17);
        else
            block[1] = half(7, 13);
    } else if (templateCase == 2) {
        block[0] = third(6, 18);
        block[3] = third(18, 6);
        block[2] = t.same(11) && t.same(17) ? half(11, 17) : half(6, 18);
        if (t.same(5) && t.same(19) && t.other(0) && t.other(14))
            block[1] = half(6, 18);
        else if (t.same(1) && t.same(23) && t.other(2) && t.other(24))
            block[1] = half(6, 18);
        else if (t.other(11) && t.other(17) && ((t.other(1) && t.other(5)) || (t.other(19) && t.other(23))))
            block[1] = half(6, 18);
        else if (t.same(8) && t.same(2) && t.same(14))
            block[1] = half(7, 13);
        else if (kernelIndex == 0 || kernelIndex == 6)
            block[1] = half(7, 13);
        else
            block[1] = half(6, 18);
    } else if (templateCase == 3) {
        if (t.other(16) && t.same(5) && t.same(10) && (t.same(21) || t.same(22) || t.same(23))) {
            for (int q = 0; q < 4; ++q)
                out[q] = t.P(12);
            return;
        }
        const int fifth = (2 * (t.P(11) + t.P(17)) + t.P(18)) / 5;
        block[0] = third(6, 13);
        block[1] = third(13, 6);
        block[2] = fifth;
        block[3] = t.same(5) && t.same(14) && t.other(10) && t.other(19) ? fifth : third(13, 6);
    } else {
        return;
    }
    for (int q = 0; q < 4; ++q)
        out[t.o.block2[q]] = block[q];
}

void tripling(const Template& t, int templateCase, int kernelIndex, int* out)
{
    int b[9];
    auto P = [&](int p) { return t.P(p); };
    if (templateCase == 0) {
        for (int q = 3; q <= 8; ++q)
            b[q] = P(12);
        const bool beyond = t.bright(12) ? t.G(7) > t.G(12) : t.G(7) < t.G(12);
        b[0] = b[1] = b[2] = beyond ? (P(7) + P(12)) / 2 : P(12);
    } else if (templateCase == 1) {
        b[0] = (2 * P(11) + P(17)) / 3;
        b[3] = (3 * P(11) + 2 * P(17)) / 5;
        b[4] = b[6] = (P(11) + P(17)) / 2;
        b[7] = (2 * P(11) + 3 * P(17)) / 5;
        b[8] = (P(11) + 2 * P(17)) / 3;
        if ((t.other(5) && t.same(10)) || (t.other(23) && t.same(22)) ||
            (t.same(8) && t.other(16) && (t.other(2) || t.other(14)))) {
            b[1] = (4 * P(11) + 3 * P(17)) / 7;
            b[2] = (P(11) + P(17)) / 2;
            b[5] = (3 * P(11) + 4 * P(17)) / 7;
        } else if ((t.same(5) && t.other(0)) || (t.same(23) && t.other(24))) {
            b[1] = (15 * P(6) + 62 * P(7)) / 77;
            b[2] = (P(6) + 5 * P(7)) / 6;
            b[5] = (12 * P(6) + 65 * P(7)) / 77;
        } else {
            b[1] = (4 * P(11) + 3 * P(17)) / 7;
            b[2] = (P(7) + P(13)) / 2;
            b[5] = (3 * P(11) + 4 * P(17)) / 7;
        }
    } else if (templateCase == 2) {
        b[0] = (3 * P(6) + 2 * P(18)) / 5;
        b[1] = (5 * P(6) + 4 * P(18)) / 9;
        b[2] = b[4] = (P(6) + P(18)) / 2;
        b[5] = (4 * P(6) + 5 * P(18)) / 9;
        b[8] = (2 * P(6) + 3 * P(18)) / 5;
        if (t.same(11) && t.same(17)) {
            b[3] = P(11);
            b[6] = (P(11) + P(17)) / 2;
            b[7] = P(17);
        } else {
            b[3] = (5 * P(6) + 4 * P(18)) / 9;
            b[6] = (P(6) + P(18)) / 2;
            b[7] = (4 * P(6) + 5 * P(18)) / 9;
        }
        const bool ring = (t.same(5) && t.other(0) && t.same(19) && t.other(14)) ||
                          (t.same(1) && t.other(2) && t.same(23) && t.other(24));
        if (!ring) {
            if (t.other(11) && t.other(17) && ((t.other(1) && t.other(5)) || (t.other(19) && t.other(23)))) {
            } else if (t.same(8) && t.same(2) && t.same(14)) {
                b[1] = P(7);
                b[2] = (P(7) + P(13)) / 2;
                b[5] = P(13);
            } else {
                b[2] = (P(7) + P(13)) / 2;
                if ((t.bright(11) && t.bright(17)) || (!t.bright(11) && !t.bright(17)))
                    b[6] = (P(11) + P(17)) / 2;
            }
        } else {
            if (t.other(11) && t.other(17)) {
                b[2] = (P(6) + P(18)) / 2;
            } else if (t.same(8)) {
                b[2] = (P(7) + P(13)) / 2;
            } else if ((t.same(19) && t.other(14)) || (t.same(5) && t.other(0))) {
                if (kernelIndex >= 2)
                    b[2] = (P(7) + P(13)) / 2;
            } else if (kernelIndex == 1 || kernelIndex == 2) {
                b[2] = (P(7) + P(13)) / 2;
            }
        }
    } else if (templateCase == 3) {
        b[0] = (4 * P(6) + 3 * P(13)) / 7;
        b[1] = b[4] = (3 * P(6) + 4 * P(13)) / 7;
        b[2] = (P(6) + 2 * P(13)) / 3;
        b[5] = (2 * P(6) + 5 * P(13)) / 7;
        if (t.other(16) && t.same(5) && t.same(10) && (t.same(21) || t.same(22) || t.same(23))) {
            for (int q = 0; q < 9; ++q)
                out[q] = P(12);
            return;
        }
        b[6] = (2 * P(11) + 2 * P(17) + P(18)) / 5;
        b[7] = (4 * P(11) + 6 * P(17) + 3 * P(18)) / 13;
        const bool ring = t.same(5) && t.other(10) && t.same(14) && t.other(19);
        if (t.other(8) || (t.other(16) && kernelIndex >= 3 && kernelIndex <= 6)) {
            b[3] = (P(6) + P(13)) / 2;
            b[8] = ring ? (3 * P(11) + 6 * P(17) + 4 * P(18)) / 13 : (P(6) + 3 * P(13)) / 4;
        } else {
            b[8] = (3 * P(11) + 6 * P(17) + 4 * P(18)) / 13;
            b[3] = ring ? (P(6) + P(13)) / 2 : (15 * P(11) + 10 * P(17) + 6 * P(18)) / 31;
        }
    } else {
        return;
    }
    for (int q = 0; q < 9; ++q)
        out[t.o.block3[q]] = b[q];
}

// The cubic (or, for type A, linear) values of one channel window,
// unclamped, as the doubling and tripling magnifiers form them.
void interpolated(int f, char type, int** T, const unsigned char* win, int* I)
{
    auto P = [&](int r, int c) { return static_cast<int>(win[5 * r + c]); };
    if (f == 2) {
        static const std::map<char, std::array<int, 4>> weights = {{'A', {0, 512, 512, 0}},
                                                                   {'B', {-192, 704, 704, -192}},
                                                                   {'C', {-256, 768, 768, -256}},
                                                                   {'D', {-384, 896, 896, -384}}};
        const auto& w = weights.at(type);
        int V[5];
        for (int j = 1; j <= 4; ++j)
            V[j] = T[0][win[5 + j]] + T[1][win[10 + j]] + T[1][win[15 + j]] + T[0][win[20 + j]];
        I[0] = win[12];
        const int S =
            type == 'A' ? T[1][win[12]] + T[1][win[13]] : T[0][win[11]] + T[1][win[12]] + T[1][win[13]] + T[0][win[14]];
        I[1] = (S + 512) >> 10;
        I[2] = (V[2] + 512) >> 10;
        I[3] = (w[0] * V[1] + w[1] * V[2] + w[2] * V[3] + w[3] * V[4] + 524288) >> 20;
        return;
    }
    auto rows = [&](int n, bool a) {  // Sa(n) or Sb(n)
        if (type == 'A')
            return a ? T[2][P(1, n)] + T[1][P(2, n)] : T[1][P(2, n)] + T[2][P(3, n)];
        return a ? T[3][P(0, n)] + T[2][P(1, n)] + T[1][P(2, n)] + T[0][P(3, n)]
                 : T[0][P(1, n)] + T[1][P(2, n)] + T[2][P(3, n)] + T[3][P(4, n)];
    };
    for (int half = 0; half < 2; ++half) {
        const bool a = half == 0;
        int* row = I + 6 * half;
        if (type == 'A') {
            row[0] = (341 * rows(1, a) + 682 * rows(2, a) + 524288) >> 20;
            row[1] = (rows(2, a) + 512) >> 10;
            row[2] = (682 * rows(2, a) + 341 * rows(3, a) + 524288) >> 20;
        } else {
            static const std::map<char, std::array<int, 4>> weights = {
                {'B', {-76, 417, 834, -152}}, {'C', {-114, 493, 872, -228}}, {'D', {-152, 569, 910, -303}}};
            const auto& w = weights.at(type);
            row[0] = (w[0] * rows(0, a) + w[1] * rows(1, a) + w[2] * rows(2, a) + w[3] * rows(3, a) + 524288) >> 20;
            row[1] = (rows(2, a) + 512) >> 10;
            row[2] = (w[3] * rows(1, a) + w[2] * rows(2, a) + w[1] * rows(3, a) + w[0] * rows(4, a) + 524288) >> 20;
        }
    }
    if (type == 'A') {
        I[3] = (T[2][P(2, 1)] + T[1][P(2, 2)] + 512) >> 10;
        I[5] = (T[1][P(2, 2)] + T[2][P(2, 3)] + 512) >> 10;
    } else {
        I[3] = (T[3][P(2, 0)] + T[2][P(2, 1)] + T[1][P(2, 2)] + T[0][P(2, 3)] + 512) >> 10;
        I[5] = (T[0][P(2, 1)] + T[1][P(2, 2)] + T[2][P(2, 3)] + T[3][P(2, 4)] + 512) >> 10;
    }
    I[4] = P(2, 2);
}

void cmxt(int f, char type, const Call& call)
{
    LinearTables linear(f);
    int** T = type == 'A' ? linear.pointers : call.tables;
    const int n = f * f;
    for (int x = call.firstX; x <= call.lastX; ++x) {
        const int k = x - call.firstX;
        unsigned char win[3][25];
        unsigned char guide[25];
        windowsOf(call, k, win, guide);
        int threshold = 0, patternClass = 0, direction = 0, fewLevels = 0;
        calcValue(guide, &threshold, &patternClass, &direction, &fewLevels);
        int E[3][9], I[3][9];
        for (int ch = 0; ch < 3; ++ch)
            mxt(f, patternClass, direction, threshold, guide, win[ch], E[ch]);
        if (fewLevels == 0) {
            for (int ch = 0; ch < 3; ++ch)
                interpolated(f, type, T, win[ch], I[ch]);
            for (int j = 0; j < n; ++j) {
                const int e = (E[0][j] + E[1][j] + E[2][j]) / 3;
                const int c = (I[0][j] + I[1][j] + I[2][j]) / 3;
                const bool interpolationWins = (c < 128 && c < e) || (c >= 128 && c > e);
                for (int ch = 0; ch < 3; ++ch)
                    E[ch][j] = interpolationWins ? I[ch][j] : (E[ch][j] + I[ch][j]) >> 1;
            }
        }
        for (int row = 0; row < f; ++row) {
            if (call.dst[row] == nullptr)
                continue;
            for (int s = 0; s < f; ++s)
                for (int ch = 0; ch < 3; ++ch)
                    call.dst[row][(k * f + s) * call.pixelSize + call.pos[ch]] =
                        static_cast<unsigned char>(clamp(E[ch][f * row + s]));
        }
    }
}

enum class Family { MCub, NMxt, CMxt };

template <int F, char Type, Family Of>
int entry(int, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets, int, int, unsigned char** dstRows, int,
          int, int dstPixelSize, int bluePos, int greenPos, int redPos, int** coefTables)
{
    const Call call{firstX, lastX, srcRows, srcOffsets, dstRows, dstPixelSize, {redPos, greenPos, bluePos}, coefTables};
    if constexpr (Of == Family::MCub)
        cubic(F, Type, call);
    else if constexpr (Of == Family::NMxt)
        nmxt3(Type, call);
    else
        cmxt(F, Type, call);
    return 0;
}

// The shape table and the templates as the rules list them.
const char* const kShapeText[28] = {"125 126 127 134 135 136 137",
                                    "124 164 324 364 524 564 724 764",
                                    "423 425 427 461 463 465 467",
                                    "421 431 521 531 621 631 721 731",
                                    "034 035 036 037 435 436 437",
                                    "160 360 361 560 561 760 761",
                                    "430 434 530 534 630 634 730 734",
                                    "061 063 065 067 161 163 165 167",
                                    "122 123 132 133 523 532 533",
                                    "224 264 265 624 625 664 665",
                                    "422 426 462 466 522 526 562 566",
                                    "221 225 231 235 321 325 331 335",
                                    "340 341 342 740 741 742 743",
                                    "016 017 216 217 416 417 617",
                                    "043 047 143 147 243 247 343 347",
                                    "610 612 614 616 710 712 714 716",
                                    "244 245 254 644 645 654 655",
                                    "112 113 152 153 512 513 553",
                                    "211 215 251 255 311 315 351 355",
                                    "442 446 452 456 542 546 552 556",
                                    "117",
                                    "447",
                                    "711",
                                    "744",
                                    "735",
                                    "567",
                                    "537",
                                    "765"};
const int kRing[4][2] = {{3, 15}, {1, 19}, {5, 23}, {9, 21}};
const struct {
    int rule;
    int bright[5];
    int dark[5];
} kTemplateRows[4] = {{28, {1, 7, 12, 17, 23}, {0, 6, 11, 16, 22}},
                      {29, {3, 7, 12, 17, 21}, {4, 8, 13, 18, 22}},
                      {30, {9, 11, 12, 13, 15}, {4, 6, 7, 8, 10}},
                      {31, {5, 11, 12, 13, 19}, {10, 16, 17, 18, 24}}};
const char* const kFillText[32][3] = {{"6 7 11", "8 12 16", "PPQ PQQ QQQ"},
                                      {"13 17 18", "8 12 16", "QQQ QQP QPP"},
                                      {"6 12 18", "7 8 13", "PQQ PPQ PPP"},
                                      {"6 12 18", "11 16 17", "PPP QPP QQP"},
                                      {"7 8 11", "12 13 16", "PPP PQQ QQQ"},
                                      {"8 11 12", "13 16 17", "PPP PPQ QQQ"},
                                      {"6 12 13", "11 17 18", "PPP QPP QQQ"},
                                      {"6 7 13", "11 12 18", "PPP QQP QQQ"},
                                      {"7 11 16", "8 12 17", "PPQ PQQ PQQ"},
                                      {"8 13 17", "7 12 16", "QQP QQP QPP"},
                                      {"7 13 18", "6 12 17", "QPP QQP QQP"},
                                      {"6 11 17", "7 12 18", "PQQ PQQ PPQ"},
                                      {"7 8 11", "12 13 16", "PQQ QQQ QQQ"},
                                      {"8 11 12", "13 16 17", "PPP PPP PPQ"},
                                      {"6 12 13", "11 17 18", "PPP PPP QPP"},
                                      {"6 7 13", "11 12 18", "QQP QQQ QQQ"},
                                      {"7 11 16", "8 12 17", "PQQ QQQ QQQ"},
                                      {"8 13 17", "7 12 16", "QQQ QQQ QQP"},
                                      {"7 13 18", "6 12 17", "QQP QQQ QQQ"},
                                      {"6 11 17", "7 12 18", "QQQ QQQ PQQ"},
                                      {"8 13 16 17 18", "6 7 11 12", "QQP QQP PPP"},
                                      {"6 11 16 17 18", "7 8 12 13", "PQQ PQQ PPP"},
                                      {"6 7 8 13 18", "11 12 16 17", "PPP QQP QQP"},
                                      {"6 7 8 11 16", "12 13 17 18", "PPP PQQ PQQ"},
                                      {"12 16", "11 17", "PPP QPP QQP"},
                                      {"8 12", "7 13", "PQQ PPQ PPP"},
                                      {"6 12", "7 11", "QQP QPP PPP"},
                                      {"12 18", "13 17", "PPP PPQ PQQ"},
                                      {"7 12 17", "6 11 16", "PPP QPP QPP"},
                                      {"7 12 17", "8 13 18", "PPP PPQ PPQ"},
                                      {"11 12 13", "6 7 8", "QQP PPP PPP"},
                                      {"11 12 13", "16 17 18", "PPP PPP QQP"}};

std::vector<int> positionsOf(const char* text)
{
    std::istringstream in(text);
    std::vector<int> positions;
    int p = 0;
    while (in >> p)
        positions.push_back(p);
    return positions;
}

int floorMean(const unsigned char* window, const std::vector<int>& positions)
{
    int sum = 0;
    for (int p : positions)
        sum += window[p];
    return sum / static_cast<int>(positions.size());
}

}  // namespace

int shapeRule(int code)
{
    for (int rule = 0; rule < 28; ++rule) {
        std::istringstream in(kShapeText[rule]);
        std::string text;
        while (in >> text) {
            if (std::stoi(text, nullptr, 8) == code)
                return rule;
        }
    }
    return -1;
}

int fillRule(const unsigned char* guide)
{
    const int largest = *std::max_element(guide, guide + 25);
    const int smallest = *std::min_element(guide, guide + 25);
    const int threshold = (largest + smallest) / 2;
    bool bright[25];
    for (int k = 0; k < 25; ++k)
        bright[k] = guide[k] >= threshold;
    int code = 0;
    for (int row = 1; row <= 3; ++row) {
        const int digit = 4 * bright[5 * row + 1] + 2 * bright[5 * row + 2] + bright[5 * row + 3];
        code = code * 8 + digit;
    }
    // The listed codes, read once from the rules' text.
    static const std::vector<int> rules = [] {
        std::vector<int> byCode(512);
        for (int c = 0; c < 512; ++c)
            byCode[c] = shapeRule(c);
        return byCode;
    }();
    int rule = rules[code];
    if (rule >= 20 && rule <= 23 && (bright[kRing[rule - 20][0]] || bright[kRing[rule - 20][1]]))
        rule = -1;
    if (rule >= 0)
        return rule;
    int found = -1;
    for (const auto& t : kTemplateRows) {
        bool match = true;
        for (int k = 0; k < 5; ++k)
            match = match && bright[t.bright[k]] && !bright[t.dark[k]];
        if (match)
            found = std::max(found, t.rule);
    }
    return found;
}

void fill(int rule, const unsigned char* window, int block[3][3])
{
    if (rule < 0 || rule > 31) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                block[r][c] = window[12];
        return;
    }
    // The position lists, read once from the rules' text.
    static const std::vector<std::vector<int>> lists = [] {
        std::vector<std::vector<int>> read;
        for (const auto& row : kFillText) {
            read.push_back(positionsOf(row[0]));
            read.push_back(positionsOf(row[1]));
        }
        return read;
    }();
    const int P = floorMean(window, lists[static_cast<size_t>(2 * rule)]);
    const int Q = floorMean(window, lists[static_cast<size_t>(2 * rule + 1)]);
    const char* pattern = kFillText[rule][2];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            block[r][c] = pattern[4 * r + c] == 'P' ? P : Q;
}

MagnifierProc magnifier(const char* family, int factor, char type)
{
    using enum Family;
    static const std::map<std::string, MagnifierProc> table = {
        {"MCub2A", entry<2, 'A', MCub>}, {"MCub2B", entry<2, 'B', MCub>}, {"MCub2C", entry<2, 'C', MCub>},
        {"MCub2D", entry<2, 'D', MCub>}, {"MCub3A", entry<3, 'A', MCub>}, {"MCub3B", entry<3, 'B', MCub>},
        {"MCub3C", entry<3, 'C', MCub>}, {"MCub3D", entry<3, 'D', MCub>}, {"MCub4A", entry<4, 'A', MCub>},
        {"MCub4B", entry<4, 'B', MCub>}, {"MCub4C", entry<4, 'C', MCub>}, {"MCub4D", entry<4, 'D', MCub>},
        {"NMxt3A", entry<3, 'A', NMxt>}, {"NMxt3B", entry<3, 'B', NMxt>}, {"NMxt3C", entry<3, 'C', NMxt>},
        {"NMxt3D", entry<3, 'D', NMxt>}, {"CMxt2A", entry<2, 'A', CMxt>}, {"CMxt2B", entry<2, 'B', CMxt>},
        {"CMxt2C", entry<2, 'C', CMxt>}, {"CMxt2D", entry<2, 'D', CMxt>}, {"CMxt3A", entry<3, 'A', CMxt>},
        {"CMxt3B", entry<3, 'B', CMxt>}, {"CMxt3C", entry<3, 'C', CMxt>}, {"CMxt3D", entry<3, 'D', CMxt>}};
    auto it = table.find(std::string(family) + std::to_string(factor) + type);
    return it == table.end() ? nullptr : it->second;
}

void calcValue(const unsigned char* guide, int* threshold, int* patternClass, int* direction, int* fewLevels)
{
    const int largest = *std::max_element(guide, guide + 25);
    int smallest = *std::min_element(guide, guide + 25);
    if (smallest < 45)
        smallest = 45;
    *threshold = (largest + smallest) >> 1;
    int counts[256];
    std::memset(counts, 0, sizeof counts);
    for (int i = 0; i < 25; ++i)
        ++counts[guide[i]];
    int levels = 0;
    for (int v = 0; v < 256; ++v)
        levels += counts[v] > 0;
    *fewLevels = levels < 6 ? 1 : 0;
    static const int views[4][3][3] = {{{6, 7, 8}, {11, 12, 13}, {16, 17, 18}},
                                       {{8, 13, 18}, {7, 12, 17}, {6, 11, 16}},
                                       {{18, 17, 16}, {13, 12, 11}, {8, 7, 6}},
                                       {{16, 11, 6}, {17, 12, 7}, {18, 13, 8}}};
    static const int rowBits[3] = {8, 4, 0};
    static const struct {
        int patternClass, mask, value;
    } tests[] = {{1, 0x770, 0}, {3, 0x673, 0x062}, {4, 0x631, 0x421}, {10, 0x473, 0x430}, {9, 0x663, 0x221}};
    *patternClass = 0;
    for (int view = 0; view < 8; ++view) {
        int packed = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const bool bright = guide[views[view % 4][r][c]] > *threshold;
                if (bright != (view >= 4))
                    packed |= 1 << (rowBits[r] + 2 - c);
            }
        int found = 0;
        if (packed == 0 || packed == 0x777) {
            found = 99;
        } else {
            for (const auto& t : tests) {
                if ((packed & t.mask) == t.value) {
                    found = t.patternClass;
                    break;
                }
            }
        }
        if (found != 0) {
            *patternClass = found;
            *direction = view;
            return;
        }
    }
}

void edgeKernel(int size, int kernel, int templateCase, int kernelIndex, int threshold, const unsigned char* guide,
                const unsigned char* channel, int* block)
{
    const Template t{kOrientations[kernel], threshold, guide, channel};
    if (size == 2)
        doubling(t, templateCase, kernelIndex, block);
    else
        tripling(t, templateCase, kernelIndex, block);
}

void mxt(int size, int patternClass, int direction, int threshold, const unsigned char* guide,
         const unsigned char* channel, int* block)
{
    int templateCase = -1;
    int kernel = 2 * (direction % 4);
    switch (patternClass) {
    case 1:
        templateCase = 0;
        break;
    case 3:
        templateCase = 1;
        break;
    case 4:
        templateCase = 2;
        break;
    case 10:
        templateCase = 3;
        break;
    case 9:
        templateCase = 3;
        kernel += 1;
        break;
    default:
        for (int q = 0; q < size * size; ++q)
            block[q] = channel[12];
        return;
    }
    edgeKernel(size, kernel, templateCase, kernel, threshold, guide, channel, block);
}

}  // namespace magnify_ref
