// The mono colour state: grays of colours, ink-polarity logical functions,
// the capped Newton solver against the uncapped loop, and tone tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "render/core/memory.h"
#include "render/mono/colour_state.h"
#include "render/mono/pcode_records.h"

namespace render::mono {
namespace {

TEST(MonoColourState, ColoursBecomeOneGray)
{
    struct Case {
        vora::VORAColor colour;
        uint8_t gray;
    };
    const Case cases[] = {{{10, 10, 10, 0}, 10},    {{1, 1, 1, 9}, 1},        {{255, 255, 255, 0}, 255},
                          {{255, 0, 0, 0}, 76},     {{0, 255, 0, 0}, 150},    {{0, 0, 255, 0}, 28},
                          {{200, 100, 50, 0}, 124}, {{128, 128, 128, 0}, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.gray));
        gstate gs;
        ASSERT_EQ(SetColor(&gs, &c.colour, 0), kOK);
        EXPECT_EQ(gs.fgGray, c.gray);
        EXPECT_EQ(gs.bgGray, 255);
        ASSERT_EQ(SetColor(&gs, &c.colour, 1), kOK);
        EXPECT_EQ(gs.bgGray, c.gray);
    }
}

TEST(MonoColourState, LogicalFunctionsAreKeptAsTheirDuals)
{
    const std::pair<uint16_t, int32_t> cases[] = {{0xCC, 0xCC}, {0xF0, 0xF0}, {0xAA, 0xAA}, {0x00, 0xFF}, {0xFF, 0x00},
                                                  {0x88, 0xEE}, {0xEE, 0x88}, {0x66, 0x99}, {0xA8, 0xEA}};
    for (const auto& [code, stored] : cases) {
        SCOPED_TRACE(code);
        gstate gs;
        ASSERT_EQ(SetLogicalFunc(&gs, code), kOK);
        EXPECT_EQ(gs.logicalFunc, stored);
        ASSERT_EQ(SetLogicalFunc2(&gs, code), kOK);
        EXPECT_EQ(gs.logicalFunc2, stored);
    }
    // Every code: the result for P, S, D is the complement of the code's for their complements.
    for (int code = 0; code < 256; ++code) {
        const uint8_t dual = DualRop(uint8_t(code));
        for (int index = 0; index < 8; ++index) {
            ASSERT_EQ((dual >> index) & 1, 1 - ((code >> (7 - index)) & 1)) << code;
        }
    }
    gstate gs;
    ASSERT_EQ(SetLogicalFunc(&gs, 0x66), kOK);
    EXPECT_EQ(SetLogicalFunc(&gs, 256), kBadArg);
    EXPECT_EQ(SetLogicalFunc2(&gs, 300), kBadArg);
    EXPECT_EQ(gs.logicalFunc, 0x99);
    EXPECT_EQ(gs.logicalFunc2, 0xEE);
}

// The solver as written with no cap: nullopt when it has not converged
// after many steps.
std::optional<float> uncapped(const float c[4], float y)
{
    const float stepLimit = std::bit_cast<float>(uint32_t{0x3B808081});
    float t = y;
    float step = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        t = t + step;
        const float f = c[0] + (c[1] + (c[2] + c[3] * t) * t) * t - y;
        step = -f / (c[1] + (2 * c[2] + 3 * c[3] * t) * t);
        if (std::fabs(step) < stepLimit) {
            return t + step;
        }
    }
    return std::nullopt;
}

TEST(MonoColourState, TheCappedSolverEqualsTheLoopWhereItConverges)
{
    std::mt19937 rng(109);
    int compared = 0;
    for (int sweep = 0; sweep < 400; ++sweep) {
        int32_t x[4];
        for (int32_t& v : x) {
            v = int32_t(rng() % 256);
        }
        std::sort(x, x + 4);
        if (x[0] == x[3]) {
            continue;
        }
        const float c[4] = {float(x[0]) / 255.0f, float(3 * (x[1] - x[0])) / 255.0f,
                            float(3 * (x[0] - 2 * x[1] + x[2])) / 255.0f,
                            float(3 * (x[1] - x[2]) + (x[3] - x[0])) / 255.0f};
        // The inputs the tone table solves for: strictly between x0 and x3.
        for (int i = 0; i < 256; i += 3) {
            const float u = float(i) / 255.0f;
            if (!(u > float(x[0]) / 255.0f && u < float(x[3]) / 255.0f)) {
                continue;
            }
            const std::optional<float> want = uncapped(c, u);
            if (want && std::isfinite(*want)) {
                ASSERT_EQ(std::bit_cast<uint32_t>(Newton_Raphson(c, u)), std::bit_cast<uint32_t>(*want))
                    << x[0] << " " << x[1] << " " << x[2] << " " << x[3] << " at " << i;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 5000);
    // t cubed at 0: no slope, so the loop as written divides 0 by 0 and
    // never ends; the solver stops where it is.
    const float cube[4] = {0, 0, 0, 1};
    EXPECT_FALSE(uncapped(cube, 0.0f).has_value());
    EXPECT_EQ(Newton_Raphson(cube, 0.0f), 0.0f);
    const float flat[4] = {0.5f, 0, 0, 0};
    EXPECT_EQ(Newton_Raphson(flat, 0.25f), 0.25f);
}

struct Tone {
    Tone() { dev.toneTable = nullptr; }
    ~Tone()
    {
        if (gs.toneOwner == gs.level) {
            VORAMem_Free(gs.toneTable);
        }
    }
    Tone(const Tone&) = delete;
    Tone& operator=(const Tone&) = delete;
    std::vector<int> table() const { return std::vector<int>(gs.toneTable, gs.toneTable + 256); }

    gstate gs;
    device dev;
};

TEST(MonoColourState, ToneCurves)
{
    const vora::VORAPoint straight[4] = {{0, 0}, {85, 85}, {170, 170}, {255, 255}};
    Tone t;
    ASSERT_EQ(SetColorCorrection(&t.gs, &t.dev, straight, nullptr), kOK);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(t.gs.toneTable[i], i);
    }
    EXPECT_EQ(t.dev.toneTable, t.gs.toneTable);
    const vora::VORAPoint lifted[4] = {{0, 20}, {85, 100}, {170, 190}, {255, 255}};
    ASSERT_EQ(SetColorCorrection(&t.gs, &t.dev, lifted, nullptr), kOK);
    EXPECT_EQ(t.gs.toneTable[0], 20);
    EXPECT_EQ(t.gs.toneTable[255], 255);
    const std::vector<int> kept = t.table();
    const vora::VORAPoint refused[][4] = {{{0, 0}, {85, 85}, {170, 170}, {256, 255}},
                                          {{10, 0}, {5, 85}, {170, 170}, {255, 255}},
                                          {{0, 0}, {0, 85}, {0, 170}, {0, 255}}};
    for (const auto& points : refused) {
        EXPECT_EQ(SetColorCorrection(&t.gs, &t.dev, points, nullptr), kBadArg);
        EXPECT_EQ(t.table(), kept);
    }
}

TEST(MonoColourState, InnerStatesLeaveOuterTablesAndTheJobTableTakesTheCurve)
{
    std::vector<uint8_t> job(256);
    for (int i = 0; i < 256; ++i) {
        job[size_t(i)] = uint8_t(255 - i);
    }
    const vora::VORAPoint lifted[4] = {{0, 20}, {85, 100}, {170, 190}, {255, 255}};
    Tone outer;
    ASSERT_EQ(SetColorCorrection(&outer.gs, &outer.dev, lifted, job.data()), kOK);
    const std::vector<int> built = outer.table();
    EXPECT_EQ(built[255], 20);  // the job's table first: 255 becomes 0
    {
        Tone inner;
        inner.gs = outer.gs;  // a push
        inner.gs.level = 1;
        ASSERT_EQ(SetColorCorrection(&inner.gs, &inner.dev, nullptr, job.data()), kOK);
        EXPECT_EQ(inner.gs.toneTable, job.data());
        EXPECT_EQ(inner.dev.toneTable, job.data());
    }
    EXPECT_EQ(outer.table(), built);  // not freed by the inner state
    // Back to the job's table, then the same curve again: built anew over the
    // job's table, not the job's table kept for an unchanged curve.
    ASSERT_EQ(SetColorCorrection(&outer.gs, &outer.dev, nullptr, job.data()), kOK);
    ASSERT_EQ(SetColorCorrection(&outer.gs, &outer.dev, lifted, job.data()), kOK);
    EXPECT_NE(outer.gs.toneTable, job.data());
    EXPECT_EQ(outer.table(), built);
}

}  // namespace
}  // namespace render::mono
