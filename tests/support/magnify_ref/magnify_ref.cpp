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

void nmxt3(char type, const Call& call)
{
    static const std::map<char, std::array<int, 4>> horizontal = {
        {'B', {-76, 417, 834, -152}}, {'C', {-114, 493, 872, -228}}, {'D', {-152, 569, 910, -303}}};
    LinearTables linear(3);
    int** T = type == 'A' ? linear.pointers : call.tables;
    auto S = [&](int k) { return k < 5 ? call.offsets[k] : call.offsets[4] + 3 * (k - 4); };
    for (int x = call.firstX; x <= call.lastX; ++x) {
        const int i = x - call.firstX;
        unsigned char win[3][25];
        unsigned char guide[25];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                const unsigned char* px = call.src[r] + S(i + c);
                for (int ch = 0; ch < 3; ++ch)
                    win[ch][5 * r + c] = px[ch];
                guide[5 * r + c] = static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
            }
        }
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

template <int F, char Type, bool Cubic>
int entry(int, int firstX, int lastX, unsigned char** srcRows, int* srcOffsets, int, int, unsigned char** dstRows, int,
          int, int dstPixelSize, int bluePos, int greenPos, int redPos, int** coefTables)
{
    const Call call{firstX, lastX, srcRows, srcOffsets, dstRows, dstPixelSize, {redPos, greenPos, bluePos}, coefTables};
    if (Cubic) {
        cubic(F, Type, call);
    } else {
        nmxt3(Type, call);
    }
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
    static const std::map<std::string, MagnifierProc> table = {
        {"MCub2A", entry<2, 'A', true>},  {"MCub2B", entry<2, 'B', true>},  {"MCub2C", entry<2, 'C', true>},
        {"MCub2D", entry<2, 'D', true>},  {"MCub3A", entry<3, 'A', true>},  {"MCub3B", entry<3, 'B', true>},
        {"MCub3C", entry<3, 'C', true>},  {"MCub3D", entry<3, 'D', true>},  {"MCub4A", entry<4, 'A', true>},
        {"MCub4B", entry<4, 'B', true>},  {"MCub4C", entry<4, 'C', true>},  {"MCub4D", entry<4, 'D', true>},
        {"NMxt3A", entry<3, 'A', false>}, {"NMxt3B", entry<3, 'B', false>}, {"NMxt3C", entry<3, 'C', false>},
        {"NMxt3D", entry<3, 'D', false>}};
    auto it = table.find(std::string(family) + std::to_string(factor) + type);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace magnify_ref
