// The edge-directed doubling and first tripling kernels: classification,
// selection and the template's rules on windows built for them.
#include "cmxt_kernel.h"
#include "magnify_ref/magnify_ref.h"
#include "photo/magnify/magnifiers.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <random>

namespace {

using Window = std::array<unsigned char, 25>;

constexpr int kCanary = 0x5EED;
constexpr unsigned char kBright = 200;
constexpr unsigned char kDark = 50;  // threshold (200 + 50) / 2 = 125

// A guide window of dark values with the listed positions bright.
Window twoLevels(std::initializer_list<int> bright)
{
    Window w;
    w.fill(kDark);
    for (int p : bright)
        w[static_cast<size_t>(p)] = kBright;
    return w;
}

// A channel window whose 25 values all differ, so blocks from different
// positions differ.
Window distinctChannel()
{
    Window w;
    for (int p = 0; p < 25; ++p)
        w[static_cast<size_t>(p)] = static_cast<unsigned char>(10 + 9 * p);
    return w;
}

struct Classified {
    int threshold = kCanary, patternClass = kCanary, direction = kCanary, fewLevels = kCanary;
};

Classified classify(const Window& guide)
{
    Classified c;
    calc_value(guide.data(), &c.threshold, &c.patternClass, &c.direction, &c.fewLevels);
    return c;
}

using EdgeKernel = void (*)(int, int, int, const unsigned char*, const unsigned char*, int*);
constexpr EdgeKernel kEdge2[8] = {edgeMxt2_0, edgeMxt2_1, edgeMxt2_2, edgeMxt2_3,
                                  edgeMxt2_4, edgeMxt2_5, edgeMxt2_6, edgeMxt2_7};
constexpr EdgeKernel kEdge3[8] = {edgeMxt3_0, edgeMxt3_1, edgeMxt3_2, edgeMxt3_3,
                                  edgeMxt3_4, edgeMxt3_5, edgeMxt3_6, edgeMxt3_7};

TEST(CmxtKernel, ClassificationExamples)
{
    Window ramp5{}, ramp6{};
    for (size_t p = 0; p < 25; ++p) {
        ramp5[p] = static_cast<unsigned char>(100 + 10 * (p % 5));
        ramp6[p] = static_cast<unsigned char>(100 + 10 * (p % 6));
    }
    Window atThreshold = twoLevels({0});
    atThreshold[12] = 125;  // equal to the threshold: dark, so the centre is uniform dark
    constexpr int kAny = -1;
    struct Case {
        const char* name;
        Window guide;
        int threshold, patternClass, direction, fewLevels;
    };
    Window all90, all30;
    all90.fill(90);
    all30.fill(30);
    const Case cases[] = {
        {"25 equal values of 90", all90, 90, 99, 0, 1},
        {"all 30: smallest raised to 45", all30, 37, 99, 0, 1},
        {"value equal to the threshold is dark", atThreshold, 125, 99, 0, 1},
        {"five distinct values", ramp5, 120, kAny, kAny, 1},
        {"six distinct values", ramp6, 125, kAny, kAny, 0},
        {"class 4 in views 0 to 3: view 0 wins", twoLevels({6, 8, 12, 16, 18}), 125, 4, 0, 1},
        {"only S bright, centre dark: class 1", twoLevels({17}), 125, 1, 0, 1},
        {"class 10 in view 2", twoLevels({18, 12, 11}), 125, 10, 2, 1},
        {"class 9 in view 2", twoLevels({17, 12, 6}), 125, 9, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Classified got = classify(c.guide);
        EXPECT_EQ(got.threshold, c.threshold);
        if (c.patternClass != kAny) {
            EXPECT_EQ(got.patternClass, c.patternClass);
            EXPECT_EQ(got.direction, c.direction);
        }
        EXPECT_EQ(got.fewLevels, c.fewLevels);
    }
}

// Every centre pattern against the reference; where no class matches, the
// caller's direction is left as it was.
TEST(CmxtKernel, EveryCentrePatternAndTheUnwrittenDirection)
{
    constexpr int kInner[9] = {6, 7, 8, 11, 12, 13, 16, 17, 18};
    int unmatched = 0;
    for (int code = 0; code < 512; ++code) {
        std::initializer_list<int> none{};
        Window guide = twoLevels(none);
        for (int i = 0; i < 9; ++i)
            if ((code >> i) & 1)
                guide[static_cast<size_t>(kInner[i])] = kBright;
        guide[0] = kBright;  // keeps the threshold at 125 for a uniform centre too
        SCOPED_TRACE(code);
        const Classified got = classify(guide);
        Classified want;
        magnify_ref::calcValue(guide.data(), &want.threshold, &want.patternClass, &want.direction, &want.fewLevels);
        EXPECT_EQ(got.threshold, want.threshold);
        EXPECT_EQ(got.patternClass, want.patternClass);
        EXPECT_EQ(got.direction, want.direction);
        EXPECT_EQ(got.fewLevels, 1);
        if (got.patternClass == 0) {
            ++unmatched;
            EXPECT_EQ(got.direction, kCanary);
            // The selector never reads the unset direction: centre fill.
            const Window channel = distinctChannel();
            int block[9];
            for (int d : {kCanary, INT_MIN, INT_MAX, -1}) {
                Mxt2(0, d, got.threshold, guide.data(), channel.data(), block);
                for (int q = 0; q < 4; ++q)
                    EXPECT_EQ(block[q], channel[12]);
                Mxt3(0, d, got.threshold, guide.data(), channel.data(), block);
                for (int q = 0; q < 9; ++q)
                    EXPECT_EQ(block[q], channel[12]);
            }
        }
    }
    EXPECT_GT(unmatched, 0);
}

// The selector runs the kernel of the class and direction with its own
// number, and fills classes without a kernel with the centre.
TEST(CmxtKernel, SelectionByClassAndDirection)
{
    const Window channel = distinctChannel();
    struct Case {
        int patternClass, direction, templateCase, kernel;
    };
    const Case cases[] = {{1, 0, 0, 0}, {3, 5, 1, 2}, {4, 0, 2, 0},  {4, 7, 2, 6}, {10, 2, 3, 4},
                          {9, 2, 3, 5}, {9, 0, 3, 1}, {10, 6, 3, 4}, {9, 7, 3, 7}};
    std::mt19937 random(102);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.patternClass << " direction " << c.direction);
        for (int trial = 0; trial < 200; ++trial) {
            Window guide;
            for (auto& g : guide)
                g = random() % 2 ? kBright : kDark;
            int viaSelector[9], direct[9];
            Mxt2(c.patternClass, c.direction, 125, guide.data(), channel.data(), viaSelector);
            kEdge2[c.kernel](c.templateCase, c.kernel, 125, guide.data(), channel.data(), direct);
            EXPECT_EQ(std::memcmp(viaSelector, direct, 4 * sizeof(int)), 0);
            Mxt3(c.patternClass, c.direction, 125, guide.data(), channel.data(), viaSelector);
            kEdge3[c.kernel](c.templateCase, c.kernel, 125, guide.data(), channel.data(), direct);
            EXPECT_EQ(std::memcmp(viaSelector, direct, 9 * sizeof(int)), 0);
        }
    }
    for (int patternClass : {0, 99, 2, 5, 6, 7, 8, -1}) {
        SCOPED_TRACE(patternClass);
        int block[9];
        Mxt3(patternClass, 0, 125, twoLevels({1, 7, 12}).data(), channel.data(), block);
        for (int q = 0; q < 9; ++q)
            EXPECT_EQ(block[q], channel[12]);
    }
}

// The windows of the examples, classified and run through the selector.
TEST(CmxtKernel, DoublingExamples)
{
    const Window channel = distinctChannel();
    auto P = [&](int p) { return static_cast<int>(channel[static_cast<size_t>(p)]); };
    auto run = [&](const Window& guide, int* block) {
        const Classified c = classify(guide);
        Mxt2(c.patternClass, c.direction, c.threshold, guide.data(), channel.data(), block);
    };
    int block[4];
    // Class 4 in view 0: edgeMxt2_0, case 2; 11 and 17 dark beside a bright
    // centre, 1 and 5 dark too: rule 3 gives half(6, 18) to block[1].
    run(twoLevels({6, 8, 12, 16, 18}), block);
    EXPECT_EQ(block[0], (2 * P(6) + P(18)) / 3);
    EXPECT_EQ(block[1], (P(6) + P(18)) / 2);
    EXPECT_EQ(block[2], (P(6) + P(18)) / 2);
    EXPECT_EQ(block[3], (2 * P(18) + P(6)) / 3);
    // Class 1, case 0, centre dark: G[7] = G[12], no transition.
    run(twoLevels({17}), block);
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(block[q], P(12));
    // A darker G[7] beside a dark centre is a transition: the top row is half(7, 12).
    Window darker = twoLevels({17});
    darker[7] = kDark - 5;
    run(darker, block);
    EXPECT_EQ(block[0], (P(7) + P(12)) / 2);
    EXPECT_EQ(block[1], (P(7) + P(12)) / 2);
    EXPECT_EQ(block[2], P(12));
    // edgeMxt2_2 in case 0 compares G[12] with G[13] and fills the right column.
    Window right = twoLevels({});
    right[13] = kDark - 5;
    edgeMxt2_2(0, 2, 125, right.data(), channel.data(), block);
    EXPECT_EQ(block[1], (P(13) + P(12)) / 2);
    EXPECT_EQ(block[3], (P(13) + P(12)) / 2);
    EXPECT_EQ(block[0], P(12));
    EXPECT_EQ(block[2], P(12));
    // Class 9 and 10 in view 2 run edgeMxt2_5 and edgeMxt2_4 in case 3.
    for (const auto& [bright, kernel] :
         {std::pair{Window{twoLevels({17, 12, 6})}, 5}, std::pair{Window{twoLevels({18, 12, 11})}, 4}}) {
        SCOPED_TRACE(kernel);
        int direct[4];
        run(bright, block);
        kEdge2[kernel](3, kernel, 125, bright.data(), channel.data(), direct);
        EXPECT_EQ(std::memcmp(block, direct, sizeof block), 0);
        for (int other = 0; other < 8; ++other) {
            if (other == kernel)
                continue;
            kEdge2[other](3, other, 125, bright.data(), channel.data(), direct);
            EXPECT_NE(std::memcmp(block, direct, sizeof block), 0) << "kernel " << other;
        }
    }
}

// A case outside 0 ... 3 leaves the block as it was, in every kernel.
TEST(CmxtKernel, UnknownCaseWritesNothing)
{
    const Window guide = twoLevels({6, 12, 13});
    const Window channel = distinctChannel();
    for (int k = 0; k < 8; ++k) {
        for (int templateCase : {-1, 4, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(testing::Message() << "kernel " << k << " case " << templateCase);
            int block[9];
            std::fill(block, block + 9, kCanary);
            kEdge2[k](templateCase, k, 125, guide.data(), channel.data(), block);
            kEdge3[k](templateCase, k, 125, guide.data(), channel.data(), block);
            for (int q = 0; q < 9; ++q)
                EXPECT_EQ(block[q], kCanary);
        }
    }
}

TEST(CmxtKernel, TriplingExamples)
{
    const Window channel = distinctChannel();
    auto P = [&](int p) { return static_cast<int>(channel[static_cast<size_t>(p)]); };
    int block[9];
    // Case 1, dark centre: G[23] equal to the threshold is dark, so with 24
    // bright rule 3 holds; one above it, 23 is on the other side and rule 1 holds.
    Window guide = twoLevels({8, 24});
    guide[23] = 125;
    edgeMxt3_0(1, 0, 125, guide.data(), channel.data(), block);
    EXPECT_EQ(block[1], (15 * P(6) + 62 * P(7)) / 77);
    EXPECT_EQ(block[2], (P(6) + 5 * P(7)) / 6);
    EXPECT_EQ(block[5], (12 * P(6) + 65 * P(7)) / 77);
    guide[23] = 126;
    edgeMxt3_0(1, 0, 125, guide.data(), channel.data(), block);
    EXPECT_EQ(block[1], (4 * P(11) + 3 * P(17)) / 7);
    EXPECT_EQ(block[2], (P(11) + P(17)) / 2);
    EXPECT_EQ(block[5], (3 * P(11) + 4 * P(17)) / 7);

    // Case 0: equal guide values do not blend; one below a dark centre does.
    Window flat = twoLevels({});
    edgeMxt3_0(0, 0, 125, flat.data(), channel.data(), block);
    for (int q = 0; q < 9; ++q)
        EXPECT_EQ(block[q], P(12));
    flat[7] = kDark - 1;
    edgeMxt3_0(0, 0, 125, flat.data(), channel.data(), block);
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(block[q], (P(7) + P(12)) / 2);
    for (int q = 3; q < 9; ++q)
        EXPECT_EQ(block[q], P(12));

    // Case 3 rule 2: 16 on the other side, 5, 10 and 22 on the centre's side:
    // nine centre values, windows unchanged.
    const Window rule2 = twoLevels({16});
    const Window guideBefore = rule2, channelBefore = channel;
    edgeMxt3_0(3, 0, 125, rule2.data(), channel.data(), block);
    for (int q = 0; q < 9; ++q)
        EXPECT_EQ(block[q], P(12));
    EXPECT_EQ(rule2, guideBefore);
    EXPECT_EQ(channel, channelBefore);

    // Nine equal centre values give nine equal values in every case and kernel.
    Window even = distinctChannel();
    for (int p : {6, 7, 8, 11, 12, 13, 16, 17, 18})
        even[static_cast<size_t>(p)] = 77;
    std::mt19937 random(104);
    for (int trial = 0; trial < 500; ++trial) {
        Window g;
        for (auto& v : g)
            v = random() % 2 ? kBright : kDark;
        for (int k = 0; k < 8; ++k)
            for (int templateCase = 0; templateCase < 4; ++templateCase) {
                kEdge3[k](templateCase, k, 125, g.data(), even.data(), block);
                for (int q = 0; q < 9; ++q)
                    ASSERT_EQ(block[q], 77) << "kernel " << k << " case " << templateCase;
            }
    }
}

// Kernel 4 on half-turned windows gives the half-turned block of kernel 0;
// only the kernelIndex tests (doubling case 2 rule 5, tripling case 2 rule
// 5.3 and case 3 rule 3.1) tell them apart.
TEST(CmxtKernel, HalfTurnedWindowsGiveHalfTurnedBlocks)
{
    std::mt19937 random(4);
    int differsWithOwnNumbers[4] = {};
    for (int trial = 0; trial < 20000; ++trial) {
        Window guide, channel, turnedGuide, turnedChannel;
        for (size_t p = 0; p < 25; ++p) {
            guide[p] = random() % 2 ? kBright : kDark;
            channel[p] = static_cast<unsigned char>(random());
        }
        for (size_t p = 0; p < 25; ++p) {
            turnedGuide[24 - p] = guide[p];
            turnedChannel[24 - p] = channel[p];
        }
        for (int templateCase = 0; templateCase < 4; ++templateCase) {
            int b0[9], b4[9], own[9];
            edgeMxt3_0(templateCase, 0, 125, guide.data(), channel.data(), b0);
            edgeMxt3_4(templateCase, 0, 125, turnedGuide.data(), turnedChannel.data(), b4);
            edgeMxt3_4(templateCase, 4, 125, turnedGuide.data(), turnedChannel.data(), own);
            bool ownSame = true;
            for (int q = 0; q < 9; ++q) {
                ASSERT_EQ(b4[8 - q], b0[q]) << "case " << templateCase;
                ownSame = ownSame && own[8 - q] == b0[q];
            }
            differsWithOwnNumbers[templateCase] += !ownSame;
            int d0[4], d4[4];
            edgeMxt2_0(templateCase, 0, 125, guide.data(), channel.data(), d0);
            edgeMxt2_4(templateCase, 0, 125, turnedGuide.data(), turnedChannel.data(), d4);
            for (int q = 0; q < 4; ++q)
                ASSERT_EQ(d4[3 - q], d0[q]) << "case " << templateCase;
        }
    }
    EXPECT_EQ(differsWithOwnNumbers[0], 0);
    EXPECT_EQ(differsWithOwnNumbers[1], 0);
    EXPECT_GT(differsWithOwnNumbers[2], 0);
    EXPECT_GT(differsWithOwnNumbers[3], 0);
}

// The magnifiers' blend at its edges: Li = 128 follows the bright rule,
// Le = Li averages under both, means are truncated toward zero, and a
// negative interpolation enters the average with an arithmetic shift.
TEST(CmxtKernel, BlendBoundaries)
{
    struct Case {
        const char* name;
        int edge[3], interpolated[3], expected[3];
    };
    const Case cases[] = {
        {"Li 128, Le above: mean", {129, 129, 129}, {128, 128, 128}, {128, 128, 128}},
        {"Li 128, Le below: interpolation", {127, 127, 127}, {128, 128, 130}, {128, 128, 130}},
        {"Li 127, Le below: mean", {100, 100, 100}, {127, 127, 127}, {113, 113, 113}},
        {"Li 127, Le above: interpolation", {200, 200, 200}, {127, 127, 127}, {127, 127, 127}},
        {"Le = Li bright: mean", {150, 150, 150}, {151, 150, 149}, {150, 150, 149}},
        {"Le = Li dark: mean", {10, 10, 10}, {11, 10, 9}, {10, 10, 9}},
        // -2 / 3 truncates to 0 (not -1), so Le 0 is not brighter: mean,
        // whose -2 / 2 shifts to -1.
        {"truncated toward zero", {0, 0, 0}, {-2, 0, 0}, {-1, 0, 0}},
        {"negative interpolation wins", {90, 90, 90}, {-30, 40, 40}, {-30, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case in each of four positions.
        int edge[3][4], interpolated[3][4];
        for (int ch = 0; ch < 3; ++ch) {
            std::fill(edge[ch], edge[ch] + 4, c.edge[ch]);
            std::fill(interpolated[ch], interpolated[ch] + 4, c.interpolated[ch]);
        }
        photo::magnify::cmxt::blend(edge, interpolated);
        for (int ch = 0; ch < 3; ++ch)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(edge[ch][k], c.expected[ch]) << "channel " << ch << " position " << k;
    }
}

}  // namespace
