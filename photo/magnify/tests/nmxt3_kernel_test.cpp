// The second tripling kernel: its shape table, the ring and template rules,
// the fills, against the reference written from the rules' text.
#include "magnify_ref/magnify_ref.h"
#include "nmxt3_kernel.h"
#include "photo/magnify/magnifiers.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

using Window = std::array<unsigned char, 25>;

constexpr int kInner[9] = {6, 7, 8, 11, 12, 13, 16, 17, 18};

// A guide window of 0 and 255 with the inner 3 x 3 bright as the octal code
// says and the given outer positions bright.
Window binaryWindow(int code, std::initializer_list<int> brightOuter = {})
{
    Window w{};
    for (int i = 0; i < 9; ++i)
        w[kInner[i]] = (code >> (8 - i)) & 1 ? 255 : 0;
    for (int p : brightOuter)
        w[static_cast<size_t>(p)] = 255;
    return w;
}

TEST(Nmxt3Kernel, ShapeTableListsEachCodeOfTheRulesOnce)
{
    int listed = 0;
    for (int code = 0; code < 512; ++code) {
        SCOPED_TRACE(code);
        // With the outer ring dark no template can match and every ring test holds.
        const Window w = binaryWindow(code);
        const int expected = code == 0 ? -1 : magnify_ref::shapeRule(code);
        EXPECT_EQ(photo::magnify::nmxt3FillRule(w.data()), expected);
        listed += expected >= 0;
    }
    EXPECT_EQ(listed, 158);
}

TEST(Nmxt3Kernel, RingRulesHoldOnlyWhileTheirTwoOuterPositionsAreDark)
{
    struct Case {
        int code, rule, first, second;
    };
    for (const Case& c : {Case{0117, 20, 3, 15}, Case{0447, 21, 1, 19}, Case{0711, 22, 5, 23}, Case{0744, 23, 9, 21}}) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(photo::magnify::nmxt3FillRule(binaryWindow(c.code).data()), c.rule);
        EXPECT_EQ(photo::magnify::nmxt3FillRule(binaryWindow(c.code, {c.first}).data()), -1);
        EXPECT_EQ(photo::magnify::nmxt3FillRule(binaryWindow(c.code, {c.second}).data()), -1);
        // Other outer positions do not matter.
        EXPECT_EQ(photo::magnify::nmxt3FillRule(binaryWindow(c.code, {0, 24}).data()), c.rule);
    }
}

TEST(Nmxt3Kernel, TemplatesAndTheirTies)
{
    struct Case {
        const char* name;
        Window window;
        int rule;
    };
    const Case cases[] = {
        {"vertical line alone", binaryWindow(0222, {2, 22}), -1},
        {"steep line, ends stepping out", binaryWindow(0222, {1, 23}), 28},
        {"its mirror", binaryWindow(0222, {3, 21}), 29},
        {"both: the higher wins", binaryWindow(0222, {1, 3, 21, 23}), 29},
        {"shallow line, ends stepping out", binaryWindow(0070, {9, 15}), 30},
        {"both shallow: the higher wins", binaryWindow(0070, {5, 9, 15, 19}), 31},
        {"diagonal line", binaryWindow(0124), 1},
        {"other diagonal", binaryWindow(0421), 3},
        {"flat", Window{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(photo::magnify::nmxt3FillRule(c.window.data()), c.rule);
        EXPECT_EQ(magnify_ref::fillRule(c.window.data()), c.rule);
    }
}

TEST(Nmxt3Kernel, ThresholdIsTheFlooredMiddleOfTheWholeRangeAndIsBright)
{
    // Smallest 10 at position 0, largest 21 at 24: threshold 15, which is bright.
    Window w;
    w.fill(14);
    w[0] = 10;
    w[24] = 21;
    for (int p : {7, 12, 17})
        w[static_cast<size_t>(p)] = 15;  // code 222 with the rest dark
    w[1] = w[23] = 15;                   // steps outward: rule 28
    EXPECT_EQ(photo::magnify::nmxt3FillRule(w.data()), 28);
    w[1] = 14;
    EXPECT_EQ(photo::magnify::nmxt3FillRule(w.data()), -1);
}

TEST(Nmxt3Kernel, EveryFillRuleEqualsTheReference)
{
    std::mt19937 random(26106);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int rule = -2; rule <= 33; ++rule) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << " round " << round);
            Window w;
            for (auto& v : w)
                v = static_cast<unsigned char>(byte(random));
            int rows[3][3];
            EMxt3Do(rule, w.data(), rows[0], rows[1], rows[2]);
            int expected[3][3];
            magnify_ref::fill(rule, w.data(), expected);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(rows[r][c], expected[r][c]) << r << "," << c;
        }
    }
}

TEST(Nmxt3Kernel, RulesOutsideTheTableGiveCentreCopies)
{
    Window w;
    for (size_t i = 0; i < 25; ++i)
        w[i] = static_cast<unsigned char>(i * 7);
    for (int rule : {-1, 32, INT_MIN, INT_MAX, 1000}) {
        SCOPED_TRACE(rule);
        int rows[3][3];
        EMxt3Do(rule, w.data(), rows[0], rows[1], rows[2]);
        for (const auto& row : rows)
            for (int v : row)
                EXPECT_EQ(v, 84);
    }
}

TEST(Nmxt3Kernel, MeansAreFlooredOverTheListedPositions)
{
    // Rule 24: P is the mean of positions 12 and 16.
    Window w{};
    w[12] = 100;
    w[16] = 51;
    int rows[3][3];
    EMxt3Do(24, w.data(), rows[0], rows[1], rows[2]);
    EXPECT_EQ(rows[0][0], 75);
    EXPECT_EQ(rows[1][0], 0);  // Q: positions 11 and 17
}

// One rule for all three channels, written to the block rows in their order.
TEST(Nmxt3Kernel, OneRuleFillsTheThreeChannelsInBlockRowOrder)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(0, 255);
    const Window guide = binaryWindow(0125);  // rule 0
    Window channels[3];
    for (auto& ch : channels)
        for (auto& v : ch)
            v = static_cast<unsigned char>(byte(random));
    int rows[9][3];
    EMxt3(guide.data(), channels[0].data(), channels[1].data(), channels[2].data(), rows[0], rows[1], rows[2], rows[3],
          rows[4], rows[5], rows[6], rows[7], rows[8]);
    for (int ch = 0; ch < 3; ++ch) {
        int expected[3][3];
        magnify_ref::fill(0, channels[ch].data(), expected);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(rows[3 * r + ch][c], expected[r][c]) << ch << " " << r << "," << c;
    }
}

}  // namespace
