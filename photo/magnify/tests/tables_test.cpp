// The format table and the job's coefficient tables.
#include "magnify_fixtures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(MagnifyTables, FormatCodesGiveTheirChannelPositionsAndPixelSize)
{
    struct Case {
        int format, blue, green, red, bytes;
    };
    // Codes 0, 2 and -1 share one layout, blue, green, red in three bytes, and the call still
    // returns 0 for them.
    for (const Case& c : {Case{1, 2, 1, 0, 3}, Case{4, 3, 2, 1, 4}, Case{8, 0, 1, 2, 4}, Case{0, 0, 1, 2, 3},
                          Case{2, 0, 1, 2, 3}, Case{-1, 0, 1, 2, 3}}) {
        SCOPED_TRACE(c.format);
        // -9 is no valid position or size, so an output the call leaves alone shows up.
        int blue = -9, green = -9, red = -9, bytes = -9;
        EXPECT_EQ(GetRGBOderInfo(c.format, &blue, &green, &red, &bytes), 0);
        EXPECT_EQ(blue, c.blue);
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(MagnifyTables, JobSettingsChooseTheWeightRows)
{
    struct Case {
        int effect, strength, factor;
        std::vector<int> weights;
    };
    // With effect 0, strengths 0, 5 and 10 have rows with negative outer weights, while 3, 11 and
    // -1 get a row without any. At factor 3, effect 2 with strength 5 gives the row of effect 0,
    // strength 0.
    const Case cases[] = {
        {0, 0, 2, {-192, 704}},
        {0, 5, 2, {-256, 768}},
        {0, 10, 2, {-384, 896}},
        {0, 3, 2, {0, 512}},
        {1, 10, 2, {0, 512}},
        {0, 0, 3, {-152, 834, 417, -76}},
        {0, 5, 3, {-228, 872, 493, -114}},
        {0, 10, 3, {-303, 910, 569, -152}},
        {0, -1, 3, {0, 682, 341, 0}},
        {2, 5, 3, {-152, 834, 417, -76}},
        {0, 0, 4, {-72, 888, 232, -24, -64, 576}},
        {0, 5, 4, {-144, 912, 304, -48, -128, 640}},
        {0, 10, 4, {-216, 936, 376, -72, -192, 704}},
        {0, 11, 4, {0, 768, 256, 0, 0, 512}},
        {3, 0, 4, {0, 768, 256, 0, 0, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " strength " << c.strength << " factor "
                                        << c.factor);
        magnify_test::JobTables tables(c.factor, {c.effect, c.strength});
        // Two tables for factor 2, four for 3 and six for 4; a wrong count stops here, before
        // pointers[t] is indexed.
        ASSERT_EQ(tables.pointers.size(), c.weights.size());
        for (size_t t = 0; t < c.weights.size(); ++t) {
            // Entry v of a table is v times its weight: with weight -192, entry 128 is -24576.
            for (int v : {0, 1, 128, 255})
                EXPECT_EQ(tables.pointers[t][v], v * c.weights[t]) << "table " << t;
        }
    }
}

TEST(MagnifyTables, OtherFactorsHaveNoTables)
{
    // Room for six tables, as many as factor 4 uses, filled with 7 so that a write to the first
    // entry shows.
    std::vector<int32_t> storage(6 * 256, 7);
    for (int factor : {0, 1, 5, -2}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(photo::magnify::fillMCubTables(factor, {0, 0}, storage.data()), 0);
        int count = -1;
        EXPECT_EQ(photo::magnify::mcubTableWeights(factor, {0, 0}, &count), nullptr);
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(storage[0], 7);
}

// The weights of a phase sum to one (1023 where the rows round down).
TEST(MagnifyTables, PhaseWeightsSumToOne)
{
    for (const auto& row : magnify_test::tableRows()) {
        for (int factor : {2, 3, 4}) {
            int count = 0;
            const int* w = photo::magnify::mcubTableWeights(factor, row, &count);
            SCOPED_TRACE(testing::Message() << "factor " << factor << " strength " << row.strength);
            if (factor == 2) {
                // Each of the two weights counts twice in the phase: 2 * (-192 + 704) = 1024.
                EXPECT_EQ(2 * (w[0] + w[1]), 1024);
            } else {
                const int sum = w[0] + w[1] + w[2] + w[3];
                EXPECT_TRUE(sum == 1024 || (factor == 3 && sum == 1023)) << sum;
            }
            if (factor == 4) {
                // Weights 0 to 3 make one phase; 4 and 5 are half of a second, symmetric one: 2 *
                // (-64 + 576) = 1024.
                EXPECT_EQ(2 * (w[4] + w[5]), 1024);
            }
        }
    }
}

}  // namespace
