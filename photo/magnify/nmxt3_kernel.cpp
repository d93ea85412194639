// The second edge-directed tripling kernel: a guide window binarised at the
// middle of its range, matched against the shape table and four templates,
// and each channel's 3 x 3 block filled with two means of its own pixels.
#include "nmxt3_kernel.h"

#include "window_range.h"

#include "photo/magnify/magnifiers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace photo::magnify {
namespace {

struct Shape {
    int rule;           // kNoEdgeRule: no shape for this code
    uint32_t darkRing;  // outer-ring positions that must be dark for the rule
};

constexpr Shape kShapes[512] = {
#include "nmxt3_shapes.inc"
};

struct Template {
    int rule;
    uint32_t bright;
    uint32_t dark;
};

constexpr uint32_t bits(std::initializer_list<int> positions)
{
    uint32_t mask = 0;
    for (int p : positions)
        mask |= 1u << p;
    return mask;
}

// Highest rule first: where two match, the higher number wins.
constexpr std::array<Template, 4> kTemplates{{
    {31, bits({5, 11, 12, 13, 19}), bits({10, 16, 17, 18, 24})},
    {30, bits({9, 11, 12, 13, 15}), bits({4, 6, 7, 8, 10})},
    {29, bits({3, 7, 12, 17, 21}), bits({4, 8, 13, 18, 22})},
    {28, bits({1, 7, 12, 17, 23}), bits({0, 6, 11, 16, 22})},
}};

constexpr uint32_t kSteepLine = bits({7, 12, 17});
constexpr uint32_t kShallowLine = bits({11, 12, 13});

// The inner 3 x 3 (positions 6 to 8, 11 to 13, 16 to 18) of a binarised
// window as nine bits, position 6 lowest; its code takes position 6 as the
// most significant bit, so the shapes are kept by these nine bits.
inline uint32_t innerBits(uint32_t window)
{
    return (window >> 6 & 7u) | (window >> 11 & 7u) << 3 | (window >> 16 & 7u) << 6;
}

constexpr std::array<Shape, 512> kShapesByInnerBits = [] {
    std::array<Shape, 512> shapes{};
    for (uint32_t bitsOfInner = 0; bitsOfInner < 512; ++bitsOfInner) {
        uint32_t code = 0;
        for (uint32_t n = 0; n < 9; ++n)
            code |= (bitsOfInner >> n & 1u) << (8 - n);
        shapes[bitsOfInner] = kShapes[code];
    }
    return shapes;
}();

struct Fill {
    std::array<int, 5> p;
    int pCount;
    std::array<int, 5> q;
    int qCount;
    const char* block;  // top, middle, bottom row: P or Q per block position
};

// Block position i (0 top left ... 8 bottom right) takes P where bit i is set.
constexpr uint32_t pMask(const char* block)
{
    uint32_t mask = 0;
    for (int i = 0; i < 9; ++i)
        mask |= static_cast<uint32_t>(block[i] == 'P') << i;
    return mask;
}

constexpr std::array<Fill, 32> kFills{{
    {{6, 7, 11}, 3, {8, 12, 16}, 3, "PPQPQQQQQ"},
    {{13, 17, 18}, 3, {8, 12, 16}, 3, "QQQQQPQPP"},
    {{6, 12, 18}, 3, {7, 8, 13}, 3, "PQQPPQPPP"},
    {{6, 12, 18}, 3, {11, 16, 17}, 3, "PPPQPPQQP"},
    {{7, 8, 11}, 3, {12, 13, 16}, 3, "PPPPQQQQQ"},
    {{8, 11, 12}, 3, {13, 16, 17}, 3, "PPPPPQQQQ"},
    {{6, 12, 13}, 3, {11, 17, 18}, 3, "PPPQPPQQQ"},
    {{6, 7, 13}, 3, {11, 12, 18}, 3, "PPPQQPQQQ"},
    {{7, 11, 16}, 3, {8, 12, 17}, 3, "PPQPQQPQQ"},
    {{8, 13, 17}, 3, {7, 12, 16}, 3, "QQPQQPQPP"},
    {{7, 13, 18}, 3, {6, 12, 17}, 3, "QPPQQPQQP"},
    {{6, 11, 17}, 3, {7, 12, 18}, 3, "PQQPQQPPQ"},
    {{7, 8, 11}, 3, {12, 13, 16}, 3, "PQQQQQQQQ"},
    {{8, 11, 12}, 3, {13, 16, 17}, 3, "PPPPPPPPQ"},
    {{6, 12, 13}, 3, {11, 17, 18}, 3, "PPPPPPQPP"},
    {{6, 7, 13}, 3, {11, 12, 18}, 3, "QQPQQQQQQ"},
    {{7, 11, 16}, 3, {8, 12, 17}, 3, "PQQQQQQQQ"},
    {{8, 13, 17}, 3, {7, 12, 16}, 3, "QQQQQQQQP"},
    {{7, 13, 18}, 3, {6, 12, 17}, 3, "QQPQQQQQQ"},
    {{6, 11, 17}, 3, {7, 12, 18}, 3, "QQQQQQPQQ"},
    {{8, 13, 16, 17, 18}, 5, {6, 7, 11, 12}, 4, "QQPQQPPPP"},
    {{6, 11, 16, 17, 18}, 5, {7, 8, 12, 13}, 4, "PQQPQQPPP"},
    {{6, 7, 8, 13, 18}, 5, {11, 12, 16, 17}, 4, "PPPQQPQQP"},
    {{6, 7, 8, 11, 16}, 5, {12, 13, 17, 18}, 4, "PPPPQQPQQ"},
    {{12, 16}, 2, {11, 17}, 2, "PPPQPPQQP"},
    {{8, 12}, 2, {7, 13}, 2, "PQQPPQPPP"},
    {{6, 12}, 2, {7, 11}, 2, "QQPQPPPPP"},
    {{12, 18}, 2, {13, 17}, 2, "PPPPPQPQQ"},
    {{7, 12, 17}, 3, {6, 11, 16}, 3, "PPPQPPQPP"},
    {{7, 12, 17}, 3, {8, 13, 18}, 3, "PPPPPQPPQ"},
    {{11, 12, 13}, 3, {6, 7, 8}, 3, "QQPPPPPPP"},
    {{11, 12, 13}, 3, {16, 17, 18}, 3, "PPPPPPQQP"},
}};

// Sums of at most five bytes divided by their count 2 to 5: (sum x m) >> 17
// is exact for sums below 1276 with these multipliers.
constexpr uint32_t kReciprocal[6] = {0, 0, 65536, 43691, 32768, 26215};

int floorMean(const unsigned char* window, const std::array<int, 5>& positions, int count)
{
    const auto at = [&](size_t i) { return static_cast<uint32_t>(window[positions[i]]); };
    uint32_t sum = at(0) + at(1);
    if (count >= 3)
        sum += at(2);
    if (count >= 4)
        sum += at(3);
    if (count == 5)
        sum += at(4);
    return static_cast<int>((sum * kReciprocal[count]) >> 17);
}

constexpr bool reciprocalsExact()
{
    for (uint32_t count = 2; count <= 5; ++count)
        for (uint32_t sum = 0; sum <= 255 * count; ++sum)
            if (((sum * kReciprocal[count]) >> 17) != sum / count)
                return false;
    return true;
}
static_assert(reciprocalsExact());

constexpr std::array<uint32_t, 32> kPMasks = [] {
    std::array<uint32_t, 32> masks{};
    for (size_t r = 0; r < 32; ++r)
        masks[r] = pMask(kFills[r].block);
    return masks;
}();

}  // namespace

int nmxt3FillRule(const unsigned char* guide)
{
    const auto [smallest, largest] = range(guide);
    const int threshold = (largest + smallest) / 2;
    // Bright: at or above the threshold.
    const uint32_t all = aboveMask(guide, threshold - 1);
    const Shape& shape = kShapesByInnerBits[innerBits(all)];
    if (shape.rule >= 0 && (all & shape.darkRing) == 0)
        return shape.rule;
    // Every template needs positions 7, 12, 17 or 11, 12, 13 bright.
    if ((all & kSteepLine) != kSteepLine && (all & kShallowLine) != kShallowLine)
        return kNoEdgeRule;
    for (const Template& t : kTemplates) {
        if ((all & t.bright) == t.bright && (all & t.dark) == 0) {
            return t.rule;
        }
    }
    return kNoEdgeRule;
}

}  // namespace photo::magnify

extern "C" void EMxt3Do(int rule, const unsigned char* window, int* top, int* middle, int* bottom)
{
    int* const rows[3] = {top, middle, bottom};
    // The range is tested before the rule picks a table row.
    if (rule < 0 || rule > 31) {
        for (int* row : rows)
            row[0] = row[1] = row[2] = window[12];
        return;
    }
    const auto& fill = photo::magnify::kFills[static_cast<std::size_t>(rule)];
    const uint32_t pPositions = photo::magnify::kPMasks[static_cast<std::size_t>(rule)];
    const int p = photo::magnify::floorMean(window, fill.p, fill.pCount);
    const int q = photo::magnify::floorMean(window, fill.q, fill.qCount);
    for (int i = 0; i < 9; ++i) {
        rows[i / 3][i % 3] = (pPositions >> i) & 1u ? p : q;
    }
}

extern "C" void EMxt3(const unsigned char* guide, const unsigned char* channel0, const unsigned char* channel1,
                      const unsigned char* channel2, int* top0, int* top1, int* top2, int* middle0, int* middle1,
                      int* middle2, int* bottom0, int* bottom1, int* bottom2)
{
    const int rule = photo::magnify::nmxt3FillRule(guide);
    EMxt3Do(rule, channel0, top0, middle0, bottom0);
    EMxt3Do(rule, channel1, top1, middle1, bottom1);
    EMxt3Do(rule, channel2, top2, middle2, bottom2);
}
