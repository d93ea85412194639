// The shared alpha rules: resampling and forward-run mappings, the 8-bit
// product, the blender's four cases over every alpha pair, the block blend
// against the blender, alpha cases and the skip rule, the initial
// environment and a band whose alpha plane follows every composed pixel.

#include <array>
#include <cmath>
#include <random>

#include "painter_fixture.h"
#include "render/painters/alpha.h"
#include "render/painters/magnification.h"

namespace render::painters::testing {
namespace {

// Pins stepOf and resampledIndex on worked values in 16.16 fixed point. For m = 0x18000 (1.5) the
// step is 0xAAAA: d = 1 gives fraction 0xAAAA, above the threshold 0x8000, so index 1; d = 2 gives
// 0x15554, whole part 1 with fraction 0x5554, so it stays 1.
TEST(Resampling, StepsThresholdsAndIndexesOfTheWorkedMagnifications)
{
    struct Row {
        int32_t m;
        int32_t step;
        int32_t threshold;
        // Expected source index for each of the band pixels 0 to 9.
        int32_t indexes[10];
    };
    const Row rows[] = {
        {0x8000, 0x20000, 0x8000, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {0xC000, 0x15555, 0x8000, {0, 1, 3, 4, 5, 7, 8, 9, 11, 12}},
        {0x10000, 0x10000, 0x8000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0x14000, 0xCCCC, 0x8000, {0, 1, 2, 2, 3, 4, 5, 6, 6, 7}},
        {0x18000, 0xAAAA, 0x8000, {0, 1, 1, 2, 3, 3, 4, 5, 5, 6}},
        {0x20000, 0x8000, 0xAAAA, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
        {0x28000, 0x6666, 0xAAAA, {0, 0, 1, 1, 1, 2, 2, 3, 3, 3}},
        {0x30000, 0x5555, 0xC000, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}},
        {0x40000, 0x4000, 0xCCCC, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2}},
        // Below 3 counts as 3; the step no longer fits a 32-bit product at d = 2.
        {0x3, 0x55555580, 0x8000, {0, 21845, 43691, 65536, 87381, 109227, 131072, 152917, 174763, 196608}},
        {0x7FFF, 0x20004, 0x8000, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {0x10001, 0xFFFF, 0x8000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The whole part is not raised past 0x7FFF0000.
        {0x7FFF0000, 0x2, 0xFFFE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << "m 0x" << r.m);
        const Step s = stepOf(r.m);
        EXPECT_EQ(s.inverse, r.step);
        EXPECT_EQ(s.limit, r.threshold);
        for (int32_t d = 0; d < 10; ++d) {
            // The source length 1 << 30 lies far above the largest expected index, 196608, so the
            // clamp to the last pixel stays out of these rows.
            EXPECT_EQ(resampledIndex(d, s, 1 << 30), r.indexes[d]) << "d " << d;
        }
    }
    // An index past the source takes its last pixel.
    EXPECT_EQ(resampledIndex(20000, stepOf(0x8000), 100), 99);
    // Unclamped, d = 9 at this magnification would be index 196608; a source of 7 pixels brings it
    // down to 6.
    EXPECT_EQ(resampledIndex(9, stepOf(0x3), 7), 6);
}

// Compares the functions with a plain 32-bit calculation on random input, limited to products that
// 32 bits can hold.
TEST(Resampling, WideArithmeticEqualsThe32BitFormWhereThatFits)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(5401);
    for (int round = 0; round < 20000; ++round) {
        const auto m = static_cast<int32_t>(3 + random() % 0x80000);
        const Step s = stepOf(m);
        const int32_t d = static_cast<int32_t>(random() % 70000);
        const int64_t wide = int64_t{d} * s.inverse;
        // The narrow form below is signed, so larger products have nothing to be compared with.
        if (wide > INT32_MAX) {
            continue;
        }
        const auto t = static_cast<int32_t>(wide);
        // The rule in its short form: whole part, plus one when the fraction is strictly above the
        // limit. A fraction equal to the limit rounds down.
        const int32_t narrow = (t >> 16) + ((t & 0xFFFF) > s.limit ? 1 : 0);
        ASSERT_EQ(resampledIndex(d, s, INT32_MAX), narrow) << m << " " << d;
        const uint32_t i = random() % 70000;
        const uint64_t product = uint64_t{i} * static_cast<uint32_t>(m);
        if (product < (uint64_t{1} << 32)) {
            ASSERT_EQ(forwardPosition(i, static_cast<uint32_t>(m)), static_cast<uint32_t>(product) >> 16);
        }
    }
    // Past 2^32 the position keeps counting instead of wrapping to the start.
    EXPECT_EQ(forwardPosition(0x20000, 0x20000), 0x20000 * 2);
}

TEST(ForwardRuns, SourcePixelsCoverTheirBandPixels)
{
    // The counts are differences of neighbouring positions. At 0x18000 the positions of pixels 0
    // to 4 are 0, 1, 3, 4, 6, which gives 1, 2, 1, 2; at 0x8000 they are 0, 0, 1, 1, 2, so every
    // other source pixel covers nothing.
    const struct {
        uint32_t m;
        int64_t counts[4];
    } cases[] = {{0x18000, {1, 2, 1, 2}}, {0x8000, {0, 1, 0, 1}}, {0x10000, {1, 1, 1, 1}}, {0x30000, {3, 3, 3, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        for (int64_t i = 0; i < 4; ++i) {
            EXPECT_EQ(forwardCount(i, c.m), c.counts[i]) << i;
        }
    }
}

// An alpha of 255 as first factor must return the other unchanged, while other pairs may miss the
// rounded quotient k x a / 255 by one. The product of 1 and 1 is 0, which the zero-alpha test
// further down builds on.
TEST(AlphaProduct, KeepsOpaqueNeutralAndStaysWithinOneOfExact)
{
    EXPECT_EQ(alphaProduct(255, 128), 128);
    EXPECT_EQ(alphaProduct(128, 128), 64);
    EXPECT_EQ(alphaProduct(1, 1), 0);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(alphaProduct(255, static_cast<uint8_t>(k)), k);
        for (int a = 0; a < 256; ++a) {
            const double exact = k * a / 255.0;
            const int got = alphaProduct(static_cast<uint8_t>(k), static_cast<uint8_t>(a));
            ASSERT_LE(std::abs(got - static_cast<int>(std::lround(exact))), 1) << k << " " << a;
        }
    }
}

// The blender's four cases written out in 64 bits.
struct Expected {
    int64_t value;
    int64_t alpha;
    // Largest intermediate of the colour term, kept so that the test can show it fits 31 bits; 0
    // in the two cases that calculate nothing.
    int64_t peak;
};

// Reference for one channel: source s with alpha a over band value t with alpha d. The order of
// the first two cases matters when both alphas are 0: the band value stays and the source is not
// taken.
Expected blended(int64_t s, int64_t a, int64_t t, int64_t d)
{
    if (a == 0) {
        return {t, d, 0};
    }
    if (d == 0) {
        return {s, a, 0};
    }
    const int64_t x = a * s + (255 - a) * t;
    if (d == 255) {
        return {std::min<int64_t>((x * 257 + 0x8000) >> 16, 255), 255, x * 257 + 0x8000};
    }
    // Alpha of the two layers together, rounded: a = d = 128 gives 192. Both are at least 1 here,
    // which makes r at least 2, so the division below cannot be by zero.
    const int64_t r = (((255 - a) * d + 255 * a) * 257 + 0x8000) >> 16;
    // The band value in x is not weighted by d, so the quotient can far exceed a byte: s = t = 255
    // with a = d = 1 gives 32512 after the shift, and the clamp makes it 255.
    const int64_t scaled = (x * 257) / r * 255 + 0x8000;
    return {std::min<int64_t>(scaled >> 16, 255), r, scaled};
}

TEST(Blender, FollowsItsFourCasesForEveryAlphaPair)
{
    // Between 0 and 255 the band alpha stays out of the colour term and the
    // result is clamped: pinned as it is, not source-over.
    std::mt19937 random(5402);
    CBlend blend;
    int64_t peak = 0;
    // The first four rounds of each alpha pair use these black and white extremes, the last two
    // random values; the extremes are what drives the clamp and the peak.
    const uint8_t extremes[][2] = {{255, 0}, {0, 255}, {255, 255}, {0, 0}};
    for (int a = 0; a < 256; ++a) {
        for (int d = 0; d < 256; ++d) {
            for (int k = 0; k < 6; ++k) {
                const uint8_t s = k < 4 ? extremes[k][0] : static_cast<uint8_t>(random());
                const uint8_t t = k < 4 ? extremes[k][1] : static_cast<uint8_t>(random());
                const Expected e = blended(s, a, t, d);
                peak = std::max(peak, e.peak);
                const uint8_t got = blend.Blender(s, static_cast<uint8_t>(a), t, static_cast<uint8_t>(d));
                ASSERT_EQ(got, e.value) << "s " << int(s) << " a " << a << " t " << int(t) << " d " << d;
                // getAlpha reports on the latest blend, so it has to be read before the pixel
                // overload below uses the same object.
                ASSERT_EQ(blend.getAlpha(), e.alpha);
                // The channels are mixed from s and t so that exchanged channels can show up. The
                // fourth bytes 9 and 7 must not reach the result, whose top byte comes from
                // attribute.
                const IMRgbColor source{s, t, static_cast<uint8_t>(s ^ t), 9};
                const IMRgbColor band{t, s, static_cast<uint8_t>(~t), 7};
                const uint32_t attribute = 0x5A000000u;
                const uint32_t word =
                    blend.Blender(&source, static_cast<uint8_t>(a), &band, static_cast<uint8_t>(d), &attribute);
                // Red is the lowest byte of the word, blue the third.
                ASSERT_EQ(word & 0xFF, blended(source.red, a, band.red, d).value);
                ASSERT_EQ(word >> 8 & 0xFF, blended(source.green, a, band.green, d).value);
                ASSERT_EQ(word >> 16 & 0xFF, blended(source.blue, a, band.blue, d).value);
                ASSERT_EQ(word >> 24, 0x5Au);
            }
        }
    }
    // The largest intermediate (a = d = 1, white over white) stays in 31 bits.
    EXPECT_EQ(blended(255, 1, 255, 1).peak, 2130739328);
    EXPECT_LT(peak, int64_t{1} << 31);
}

// Ties the fast path to the reference: the block routines ignore band alpha, so they must match
// the blender called with band alpha 255, byte for byte.
TEST(Blender, BlockBlendEqualsTheBlenderOnOpaqueBandsForEveryAlpha)
{
    std::mt19937 random(5403);
    std::vector<const SpanRoutines*> tables = {&sse2Routines()};
    // On a processor without AVX2 only the SSE2 table is tested; calling the other one there would
    // hit illegal instructions.
    if (avx2Routines() != nullptr) {
        tables.push_back(avx2Routines());
    }
    for (const SpanRoutines* r : tables) {
        SCOPED_TRACE(r->name);
        for (int a = 0; a < 256; ++a) {
            // Lengths from 1 to 40 reach runs that are all tail as well as full vectors followed
            // by a tail, for both words and bytes.
            const int32_t n = 1 + static_cast<int32_t>(random() % 40);
            std::vector<uint32_t> words(static_cast<size_t>(n));
            std::vector<uint8_t> bytes(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                words[static_cast<size_t>(i)] = random();
                bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(random());
            }
            const uint32_t colour = random();
            const uint8_t gray = static_cast<uint8_t>(random());
            const uint32_t attribute = random() & 0xFF000000u;
            std::vector<uint32_t> blendedWords = words;
            std::vector<uint8_t> blendedBytes = bytes;
            r->blendOver32(blendedWords.data(), n, colour, static_cast<uint8_t>(a), attribute);
            r->blendOver8(blendedBytes.data(), n, gray, static_cast<uint8_t>(a));
            CBlend blend;
            IMRgbColor source{};
            // The colour word is copied into the struct byte by byte, which is how the test gets
            // the channel order of the routines without shifting.
            std::memcpy(&source, &colour, sizeof source);
            for (size_t i = 0; i < words.size(); ++i) {
                IMRgbColor band{};
                std::memcpy(&band, &words[i], sizeof band);
                ASSERT_EQ(blendedWords[i], blend.Blender(&source, static_cast<uint8_t>(a), &band, 255, &attribute))
                    << "alpha " << a << " pixel " << i;
                ASSERT_EQ(blendedBytes[i], blend.Blender(gray, static_cast<uint8_t>(a), bytes[i], 255))
                    << "alpha " << a << " pixel " << i;
            }
        }
    }
}

TEST(AlphaCases, FollowConstantTableAndColourAlphas)
{
    // As the cases show, the members are: table in use, colour matched by it, the table's alpha,
    // and the colour's own alpha. Keyed and missed carry both 70 and 40 so that the result tells
    // which one was taken.
    const AlphaTest plain{false, false, 0, 255};
    const AlphaTest ownAlpha{false, false, 0, 40};
    const AlphaTest keyed{true, true, 70, 40};
    const AlphaTest missed{true, false, 70, 40};
    struct Case {
        const char* name;
        uint8_t k;
        AlphaTest tests[2];
        int32_t count;
        // The expected numbers are sums: 1 for a constant alpha below 255, 2 for one table match
        // or 4 for two, 16 for one own alpha or 32 for two. Constant plus one own alpha is thus
        // 17.
        int32_t alphaCase;
        // Alphas before any product: with constant 100 and table alpha 70 the choice still holds
        // 70, and only the route says that a product is due. With one tested colour the second
        // value is a filler and is not compared.
        uint8_t alphas[2];
        AlphaRoute route;
    };
    // The cases where both colours bring an alpha of their own take the plain route, with or
    // without a constant. In the last case the colour that missed the table falls back to the
    // constant 9.
    const Case cases[] = {
        {"nothing", 255, {plain}, 1, 0, {255, 255}, AlphaRoute::Plain},
        {"constant", 100, {plain}, 1, 1, {100, 255}, AlphaRoute::Paint},
        {"table", 255, {keyed}, 1, 2, {70, 255}, AlphaRoute::Paint},
        {"constant and table", 100, {keyed}, 1, 3, {70, 255}, AlphaRoute::PaintWithProduct},
        {"own alpha", 255, {ownAlpha}, 1, 16, {40, 255}, AlphaRoute::Paint},
        {"constant and own alpha", 100, {ownAlpha}, 1, 17, {40, 255}, AlphaRoute::PaintWithProduct},
        {"a table that misses hides the own alpha", 255, {missed}, 1, 0, {255, 255}, AlphaRoute::Plain},
        {"two keyed", 255, {keyed, keyed}, 2, 4, {70, 70}, AlphaRoute::Plain},
        {"two keyed and constant", 9, {keyed, keyed}, 2, 5, {70, 70}, AlphaRoute::Plain},
        {"two own alphas", 255, {ownAlpha, ownAlpha}, 2, 32, {40, 40}, AlphaRoute::Plain},
        {"two own alphas and constant", 9, {ownAlpha, ownAlpha}, 2, 33, {40, 40}, AlphaRoute::Plain},
        {"one of two keyed", 9, {keyed, missed}, 2, 3, {70, 9}, AlphaRoute::PaintWithProduct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AlphaChoice choice = chooseAlpha(c.k, c.tests, c.count);
        EXPECT_EQ(choice.alphaCase, c.alphaCase);
        for (int32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(choice.alphas[i], c.alphas[i]) << i;
        }
        EXPECT_EQ(routeOf(choice.alphaCase), c.route);
    }
}

// Shows that the moment of the test decides: the same choice counts as paintable before the
// constant is multiplied in and as nothing after it.
TEST(AlphaCases, ZeroAlphasPaintNothingAndProductsMayRoundToZero)
{
    const AlphaTest keyedOne{true, true, 1, 255};
    AlphaChoice c = chooseAlpha(1, &keyedOne, 1);
    EXPECT_EQ(c.alphaCase, 3);
    EXPECT_FALSE(nothingToPaint(c, 1));  // tested before the product
    applyConstantAlpha(c, 1);
    EXPECT_EQ(c.alphas[0], 0);
    EXPECT_TRUE(nothingToPaint(c, 1));  // tested after it

    const AlphaTest plain{false, false, 0, 255};
    EXPECT_TRUE(nothingToPaint(chooseAlpha(0, &plain, 1), 0));
    const AlphaTest keyed{true, true, 90, 255};
    // The table alpha 90 stays in the choice, yet a constant of 0 alone is enough for nothing to
    // be painted.
    const AlphaChoice constantZero = chooseAlpha(0, &keyed, 1);
    EXPECT_EQ(constantZero.alphas[0], 90);
    EXPECT_TRUE(nothingToPaint(constantZero, 0));
    EXPECT_FALSE(nothingToPaint(chooseAlpha(255, &keyed, 1), 255));
}

TEST(AlphaCases, ColoursOnARangeBoundMatchAndAnOffTableNever)
{
    CTableAlpha table;
    // Red accepts 10 to 20 with both ends included, green accepts any value and blue only 5, so
    // each refusal below comes from a single channel.
    const ColorMask red{10, 20}, green{0, 255}, blue{5, 5};
    table.SetTableAlpha(&red, &green, &blue, 128);
    EXPECT_TRUE(colourKeyed(table, IMRgbColor{10, 0, 5, 0}));
    EXPECT_TRUE(colourKeyed(table, IMRgbColor{20, 255, 5, 0}));
    EXPECT_FALSE(colourKeyed(table, IMRgbColor{21, 0, 5, 0}));
    EXPECT_FALSE(colourKeyed(table, IMRgbColor{10, 0, 6, 0}));
    // The ranges are unchanged; an alpha of 255 by itself switches the table off, so a colour that
    // matched before no longer does.
    table.SetTableAlpha(&red, &green, &blue, 255);
    EXPECT_FALSE(colourKeyed(table, IMRgbColor{10, 0, 5, 0}));
    EXPECT_TRUE(grayKeyed(ColorMask{3, 3}, 3));
    EXPECT_FALSE(grayKeyed(ColorMask{3, 3}, 4));
}

// Pins what InitEnvironment leaves behind in a colour and in a gray environment.
TEST(AlphaEnvironment, BandStartValues)
{
    std::mt19937 random(5404);
    Bands colour(1, 8, 2, true, random);
    CRGBXEnvironment* c = colour[0].GetColourEnv();
    // Set to values other than the defaults first, so that the checks on them below prove a reset
    // and not just an untouched start.
    c->SetConstAlphaBlend(3);
    c->SetExecuteAlphaBlend(1);
    c->InitEnvironment(8, 2);
    const auto bytes = [](const IMRgbColor* p) { return std::array<int, 4>{p->red, p->green, p->blue, p->extra}; };
    EXPECT_EQ(bytes(c->GetSrcFGColorA()), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(bytes(c->GetSrcBGColorA()), (std::array<int, 4>{255, 255, 255, 0}));
    EXPECT_EQ(bytes(c->GetPatFGColorA()), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(bytes(c->GetPatBGColorA()), (std::array<int, 4>{255, 255, 255, 0}));
    for (const CTableAlpha* t : {c->GetImageTableAlpha(), c->GetScreenTableAlpha()}) {
        EXPECT_EQ(t->GetAlpha(), 255);
        EXPECT_EQ(t->GetRedMask()->low, 0);
        EXPECT_EQ(t->GetBlueMask()->high, 255);
    }
    EXPECT_EQ(c->GetConstAlphaBlend(), 255);
    EXPECT_EQ(c->GetExecuteAlphaBlend(), 0);
    // 0x10000 is 1.0 in 16.16 fixed point, a magnification that changes nothing.
    EXPECT_EQ(c->GetXMagnify(), 0x10000);
    EXPECT_EQ(c->GetYMagnify(), 0x10000);
    EXPECT_EQ(c->GetByteMask(), 0);
    EXPECT_EQ(c->GetTopMask(), 0);
    EXPECT_EQ(c->GetLeftMask(), 0);
    EXPECT_EQ(c->GetSrcMode(), 1);
    EXPECT_EQ(c->GetPatOffset(), 0);
    EXPECT_EQ(c->GetColorPalette(), nullptr);

    Bands gray(1, 8, 2, false, random);
    CGrayEnvironment* g = gray[0].GetGrayEnv();
    g->InitEnvironment(8, 2);
    EXPECT_EQ(g->GetImageTableAlpha(), 255);
    EXPECT_EQ(g->GetScreenTableAlpha(), 255);
    EXPECT_EQ(g->GetImageGrayMask()->low, 0);
    EXPECT_EQ(g->GetPatternGrayMask()->high, 255);
    EXPECT_EQ(g->GetSrcFGColorA(), 0);
    EXPECT_EQ(g->GetSrcBGColorA(), 255);
    EXPECT_EQ(g->GetPatFGColorA(), 0);
    EXPECT_EQ(g->GetPatBGColorA(), 255);
    // The alphas of the gray colours are separate values and start at 0, like the fourth byte of
    // the RGBX colours above.
    EXPECT_EQ(g->GetSrcFGColorAlpha(), 0);
    EXPECT_EQ(g->GetSrcBGColorAlpha(), 0);
    EXPECT_EQ(g->GetPatFGColorAlpha(), 0);
    EXPECT_EQ(g->GetPatBGColorAlpha(), 0);
    EXPECT_EQ(g->GetSrcBGColor(), 255);
}

// Composes the same run on a band without an alpha plane and on one with a plane, and compares
// each pixel with the blender; the pixels around the run must stay as they were.
TEST(Compose, AlphaPlaneFollowsEveryComposedPixelAndOpaqueRunsEqualTheBlender)
{
    std::mt19937 random(5405);
    const PainterContext context{&bestRoutines(), false};
    const IMRgbColor c{12, 200, 99, 3};
    const uint32_t attribute = 0x11000000u;
    for (const bool colour : {true, false}) {
        // Alpha 0 must leave pixels and plane alone, 255 must replace the colour, and 77 takes the
        // calculating cases.
        for (const uint8_t a : {uint8_t{0}, uint8_t{77}, uint8_t{255}}) {
            SCOPED_TRACE(::testing::Message() << (colour ? "RGBX" : "gray") << " alpha " << int(a));
            // Band 0 has no plane (the block path), band 1 one of random alphas.
            Bands bands(2, 50, 4, colour, random);
            ASSERT_EQ(bands[1].AllocAlpha(), kOK);
            std::vector<uint8_t> plane(50);
            for (int32_t x = 0; x < 50; ++x) {
                // About a third of the pixels is forced to 255, so opaque and partly transparent
                // band pixels alternate within one run.
                plane[static_cast<size_t>(x)] = static_cast<uint8_t>(random() % 3 == 0 ? 255 : random());
                bands[1].setAlpha(x, 2, plane[static_cast<size_t>(x)]);
            }
            // Taken from band 0 but used as the old content of both, so the test relies on the
            // fixture giving the two bands equal pixels.
            const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
            for (int i = 0; i < 2; ++i) {
                if (colour) {
                    // Column 3, row 2, 40 pixels: columns 3 to 42 change, which is the range the
                    // check below treats as inside.
                    composeRun(context, bands[i], 3, 2, 40, c, a, attribute);
                } else {
                    composeGrayRun(context, bands[i], 3, 2, 40, c.green, a);
                }
            }
            const int32_t pixel = colour ? 4 : 1;
            const size_t rowStart = static_cast<size_t>(2 * bands[0].GetRowBytes());
            for (int32_t x = 0; x < 50; ++x) {
                const size_t at = rowStart + static_cast<size_t>(x * pixel);
                const uint8_t d = plane[static_cast<size_t>(x)];
                if (x < 3 || x >= 43) {
                    for (int i = 0; i < 2; ++i) {
                        EXPECT_EQ(std::memcmp(bands[i].GetBuf() + at, before.data() + at, static_cast<size_t>(pixel)),
                                  0);
                    }
                    EXPECT_EQ(bands[1].getAlpha(x, 2), d);
                    continue;
                }
                // Two blenders, because the alpha of the blend over the plane is read from planed
                // after both have run.
                CBlend opaque;
                CBlend planed;
                if (colour) {
                    IMRgbColor old{};
                    std::memcpy(&old, before.data() + at, sizeof old);
                    uint32_t got0 = 0, got1 = 0;
                    std::memcpy(&got0, bands[0].GetBuf() + at, 4);
                    std::memcpy(&got1, bands[1].GetBuf() + at, 4);
                    EXPECT_EQ(got0, opaque.Blender(&c, a, &old, 255, &attribute)) << x;
                    EXPECT_EQ(got1, planed.Blender(&c, a, &old, d, &attribute)) << x;
                } else {
                    EXPECT_EQ(bands[0].GetBuf()[at], opaque.Blender(c.green, a, before[at], 255)) << x;
                    EXPECT_EQ(bands[1].GetBuf()[at], planed.Blender(c.green, a, before[at], d)) << x;
                }
                // A band without a plane reports 255 everywhere, which is why its pixels are
                // expected to follow the opaque case.
                EXPECT_EQ(bands[0].getAlpha(x, 2), 255);
                // The plane must hold the alpha the blender arrived at: the old d for a source
                // alpha of 0, and 255 wherever d was 255.
                EXPECT_EQ(bands[1].getAlpha(x, 2), planed.getAlpha()) << x;
            }
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
