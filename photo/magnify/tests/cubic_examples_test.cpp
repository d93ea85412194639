// The cubic magnifiers on small rows whose outputs are known by hand.
#include "magnify_fixtures.h"

#include <gtest/gtest.h>

namespace {

using magnify_driver::Area;
using magnify_driver::Unit;

// Every row of the area's output, channel 0 of format 0 (3-byte pixels).
std::vector<std::vector<int>> outputRows(const magnify_driver::Output& out)
{
    // The tests that read these rows use gray sources, where all three channels carry the same
    // values, so one channel is enough to judge a pixel.
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < out.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < out.width; ++x)
            row.push_back(out.pixel(x, y)[0]);
        rows.push_back(row);
    }
    return rows;
}

// Each example is one source row repeated over three rows. Blending equal rows vertically with
// weights that add up to one changes nothing, so each output row, on or between source rows, must
// show the same expected values.
TEST(CubicMagnifiers, RowExamplesGiveTheirValuesOnEveryOutputRow)
{
    struct Example {
        const char* name;
        MagnifierProc magnifier;
        int factor;
        // Effect first, then strength: {0, 10} is effect 0 at strength 10.
        photo::magnify::TableChoice tables;
        std::vector<int> row;
        int x0, x1;  // output columns compared
        std::vector<int> expected;
    };
    // At factor 2 an odd output column lies halfway between two source columns. With type D's
    // weights -3/8, 7/8, 7/8, -3/8, column 5 takes 100, 100, 100, 200 and gives 62.5, so 63;
    // column 9 takes 100, 200, 200, 200 and gives 237.5, so 238. Type B's outer weight is -3/16,
    // hence 81 and 219.
    const std::vector<int> step{100, 100, 100, 100, 200, 200, 200, 200};
    // The thirds entry shows weights that sum to 1023 rather than 1024: (682 * 10 + 341 * 40) /
    // 1024 is 19.98, which still rounds to 20. In the left edge entry, column 1 takes 50, 50, 100,
    // 100 and gives 75.
    const Example examples[] = {
        {"sharpening under- and overshoot",
         MCub2MagTypeD,
         2,
         {0, 10},
         step,
         2,
         9,
         {100, 100, 100, 63, 100, 150, 200, 238}},
        {"type B's milder overshoot", MCub2MagTypeB, 2, {0, 0}, step, 2, 9, {100, 100, 100, 81, 100, 150, 200, 219}},
        {"hard step clamps", MCub2MagTypeD, 2, {0, 10}, {0, 0, 0, 0, 255, 255, 255, 255}, 5, 9, {0, 0, 128, 255, 255}},
        {"halves round up", MCub2MagTypeA, 2, {0, 7}, {10, 10, 21, 21}, 2, 4, {10, 16, 21}},
        {"thirds by 682 and 341", MCub3MagTypeA, 3, {0, 7}, {10, 10, 40, 40}, 3, 6, {10, 20, 30, 40}},
        {"left edge repeats column 0",
         MCub2MagTypeD,
         2,
         {0, 10},
         {50, 100, 100, 100, 100, 100},
         0,
         5,
         {50, 75, 100, 119, 100, 100}},
        {"negative first and second passes give 0", MCub2MagTypeD, 2, {0, 10}, {0, 0, 0, 255, 255}, 2, 3, {0, 0}},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        magnify_test::JobTables tables(e.factor, e.tables);
        const auto image = magnify_test::grayRows(e.row, 3);
        // Area corners are inclusive: columns 2 to 9 are eight values, and three source rows at
        // factor 2 end at output row 5.
        const Area area{e.x0, 0, e.x1, image.height * e.factor - 1};
        const auto out = magnify_driver::run(Unit::Cubic, e.magnifier, image, e.factor, area, tables.list());
        for (const auto& row : outputRows(out))
            EXPECT_EQ(row, e.expected);
    }
}

// With the tables of its own strength a magnifier keeps a flat field flat.
TEST(CubicMagnifiers, FlatFieldsStayFlat)
{
    for (const auto& m : magnify_test::cubicMagnifiers()) {
        // The two ends of the range and a middle value: at 0 and 255 a wrong sum could hide behind
        // the clamp on one side, while 128 shows errors both ways.
        for (int value : {0, 128, 255}) {
            SCOPED_TRACE(testing::Message() << m.name << " value " << value);
            magnify_test::JobTables tables(m.factor, magnify_test::ownRow(m.type));
            const auto image = magnify_test::grayRows(std::vector<int>(5, value), 4);
            const auto out = magnify_driver::run(Unit::Cubic, m.proc, image, m.factor,
                                                 magnify_driver::wholeImage(image, m.factor), tables.list());
            for (const auto& row : outputRows(out))
                EXPECT_EQ(row, std::vector<int>(row.size(), value));
        }
    }
}

TEST(CubicMagnifiers, ArgumentsTheyDoNotReadChangeNothing)
{
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Noise, 9, 6, 11);
    for (const auto& m : magnify_test::cubicMagnifiers()) {
        SCOPED_TRACE(m.name);
        magnify_test::JobTables tables(m.factor, magnify_test::ownRow(m.type));
        // The area starts off the source grid and stops one column short of the right edge, so the
        // comparison also covers a start and an end inside the image. At factor 2 it is columns 1
        // to 16 of 0 to 17.
        const Area area{1, 1, 9 * m.factor - 2, 6 * m.factor - 1};
        const auto plain = magnify_driver::run(Unit::Cubic, m.proc, image, m.factor, area, tables.list());
        // Format 0 has no spare byte, so a complete magnifier overwrites the whole canary and only
        // an effect of the scrambled arguments could make the bytes differ.
        const auto odd = magnify_driver::run(Unit::Cubic, m.proc, image, m.factor, area, tables.list(),
                                             {.format = 0, .canary = 0xA5, .scrambleUnread = true});
        EXPECT_EQ(plain.bytes, odd.bytes);
    }
}

// Formats 4 and 8 have a fourth byte that no channel names: it keeps the
// buffer's previous contents; the channels land at their positions.
TEST(CubicMagnifiers, ChannelsGoToTheirPositionsAndTheFourthByteIsKept)
{
    // One colour everywhere, which the own tables keep unchanged, so each output pixel has a known
    // value. The three channels differ from each other and from the canary 0x5C, which is 92, so a
    // swapped or missing channel shows.
    magnify_driver::Image image{3, 2, {}};
    for (int i = 0; i < 6; ++i)
        image.rgb.insert(image.rgb.end(), {10, 120, 230});
    // Byte offsets within an output pixel; a spare of -1 means the format has no fourth byte.
    struct Case {
        int format;
        int red, green, blue, spare;
    };
    for (const Case& c : {Case{1, 0, 1, 2, -1}, Case{4, 1, 2, 3, 0}, Case{8, 2, 1, 0, 3}, Case{0, 2, 1, 0, -1}}) {
        for (const auto& m : magnify_test::cubicMagnifiers()) {
            SCOPED_TRACE(testing::Message() << m.name << " format " << c.format);
            magnify_test::JobTables tables(m.factor, magnify_test::ownRow(m.type));
            const auto out =
                magnify_driver::run(Unit::Cubic, m.proc, image, m.factor, magnify_driver::wholeImage(image, m.factor),
                                    tables.list(), {.format = c.format, .canary = 0x5C, .scrambleUnread = false});
            for (int y = 0; y < out.height; ++y) {
                for (int x = 0; x < out.width; ++x) {
                    const unsigned char* px = out.pixel(x, y);
                    ASSERT_EQ(px[c.red], 10);
                    ASSERT_EQ(px[c.green], 120);
                    ASSERT_EQ(px[c.blue], 230);
                    if (c.spare >= 0) {
                        ASSERT_EQ(px[c.spare], 0x5C);
                    }
                }
            }
        }
    }
}

}  // namespace
