// Every magnifier against the scalar reference, called as the units call it,
// on seeded images of every pattern, at sizes from one pixel to a photograph.
#include "magnify_fixtures.h"
#include "magnify_ref/magnify_ref.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using magnify_driver::Area;
using magnify_test::everyMagnifier;
using magnify_test::Magnifier;
using magnify_test::unitOf;

// The first four characters of the name select the family, so "MCub2MagTypeB" is looked up as
// "MCub" with factor 2 and type B. The names in the magnifier lists must keep that prefix.
MagnifierProc referenceOf(const Magnifier& m)
{
    return magnify_ref::magnifier(std::string(m.name, 4).c_str(), m.factor, m.type);
}

Area randomArea(std::mt19937& random, const magnify_driver::Image& image, int factor)
{
    // Draws two positions on one output axis and sorts them into inclusive ends. Equal draws give
    // a single column or row, so an area is never empty. A 5-pixel side at factor 3 draws from 0
    // to 14.
    auto span = [&](int size) {
        std::uniform_int_distribution<int> pick(0, size * factor - 1);
        int a = pick(random), b = pick(random);
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    const auto [x0, x1] = span(image.width);
    const auto [y0, y1] = span(image.height);
    return {x0, y0, x1, y1};
}

// Runs the magnifier and its reference with identical arguments and compares all bytes. Both
// buffers start from the same canary, so a write to a spare byte by only one of them also shows,
// unless it happens to write the canary's value.
void expectSameWith(const Magnifier& m, const magnify_driver::Image& image, Area area, int** tables, int format)
{
    const magnify_driver::Options options{.format = format, .canary = 0xA5, .scrambleUnread = false};
    const auto fast = magnify_driver::run(unitOf(m), m.proc, image, m.factor, area, tables, options);
    const auto slow = magnify_driver::run(unitOf(m), referenceOf(m), image, m.factor, area, tables, options);
    ASSERT_EQ(fast.bytes.size(), slow.bytes.size());
    for (size_t i = 0; i < fast.bytes.size(); ++i) {
        if (fast.bytes[i] != slow.bytes[i]) {
            // Turns the byte index into coordinates relative to the area. With 4-byte pixels and a
            // width of 10, byte 93 belongs to pixel 23, which is column 3 of row 2, byte 1.
            const size_t pixel = i / static_cast<size_t>(fast.pixelSize);
            // A failure leaves only this function, so a caller's loop goes on and reports the
            // first difference of each further case.
            FAIL() << "first difference at output pixel (" << pixel % static_cast<size_t>(fast.width) << ", "
                   << pixel / static_cast<size_t>(fast.width) << ") byte " << i % static_cast<size_t>(fast.pixelSize)
                   << ": " << int(fast.bytes[i]) << " against " << int(slow.bytes[i]);
        }
    }
}

void expectSame(const Magnifier& m, const magnify_driver::Image& image, Area area, photo::magnify::TableChoice row,
                int format)
{
    // Owns the memory behind the pointer list, so it has to live until both runs are done.
    magnify_test::JobTables tables(m.factor, row);
    expectSameWith(m, image, area, tables.list(), format);
}

TEST(MagnifierReference, EveryPatternAndSizeWithRandomAreas)
{
    // One generator supplies the image seeds and the areas in turn. An added draw, size or
    // magnifier therefore changes the cases that come after it.
    std::mt19937 random(20261214);
    // In the smallest images the taps reach past both edges at once; with one pixel, all of them
    // land on that same pixel.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 3}, {2, 2}, {5, 4}, {7, 9}, {16, 11}, {33, 20}};
    const int formats[] = {1, 4, 8, 0};
    const auto rows = magnify_test::tableRows();
    int round = 0;
    for (const auto pattern : magnify_test::allPatterns()) {
        for (const auto& [width, height] : sizes) {
            const auto image = magnify_test::makeImage(pattern, width, height, static_cast<uint32_t>(random()));
            for (const auto& m : everyMagnifier()) {
                ++round;
                // Every third round covers the whole output, and the others a random part of it.
                const Area area =
                    round % 3 == 0 ? magnify_driver::wholeImage(image, m.factor) : randomArea(random, image, m.factor);
                SCOPED_TRACE(testing::Message()
                             << m.name << " " << magnify_test::name(pattern) << " " << width << "x" << height
                             << " area " << area.x0 << "," << area.y0 << "-" << area.x1 << "," << area.y1);
                // There are 24 magnifiers for each image and five table rows, so a given magnifier
                // meets a different row with the next image.
                expectSame(m, image, area, rows[static_cast<size_t>(round) % rows.size()],
                           formats[static_cast<size_t>(round) % 4]);
            }
        }
    }
}

// Every table row, also those a type does not expect, in every format.
TEST(MagnifierReference, EveryTableRowAndFormat)
{
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Noise, 12, 7, 5);
    for (const auto& m : everyMagnifier()) {
        for (const auto& row : magnify_test::tableRows()) {
            for (int format : {1, 4, 8, 0}) {
                SCOPED_TRACE(testing::Message() << m.name << " effect " << row.effect << " strength " << row.strength
                                                << " format " << format);
                expectSame(m, image, magnify_driver::wholeImage(image, m.factor), row, format);
            }
        }
    }
}

// Doubling takes lanes of 16 bits only for linear tables in steps of 64
// whose sums fit; any other tables a caller passes give the same as the
// reference too.
TEST(MagnifierReference, DoublingWithTablesTheJobDoesNotBuild)
{
    struct Case {
        const char* name;
        int outer, inner;  // weights of taps x-1, x+2 and x, x+1
        int wobble;        // added to entries 2, 6, 10 ...
        size_t types;      // B, C, D or only B, whose second pass keeps these sums in 32 bits
    };
    // The first three cases have weights that sum to 1024, for instance 2 * (-256 + 768). The last
    // two sum to 1664 and 1536, so they brighten the image by more than half or by half and often
    // reach the clamp. That is fine here because only agreement with the reference is tested.
    const Case cases[] = {
        {"the job's own row", -256, 768, 0, 3},      {"not linear", -256, 768, 40, 3},
        {"not in steps of 64", -250, 762, 0, 3},     {"too large for 16-bit lanes", -640, 1472, 0, 1},
        {"the largest that fits", -640, 1408, 0, 1},
    };
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Noise, 300, 6, 11);
    // Type B must stay first: a case with types = 1 takes only the first entry.
    const Magnifier doublers[] = {{"MCub2MagTypeB", MCub2MagTypeB, 2, 'B'},
                                  {"MCub2MagTypeC", MCub2MagTypeC, 2, 'C'},
                                  {"MCub2MagTypeD", MCub2MagTypeD, 2, 'D'}};
    for (const Case& c : cases) {
        std::vector<int> storage(2 * 256);
        for (int v = 0; v < 256; ++v) {
            // A table holds the product of each channel value with one weight. With a wobble of
            // 40, entry 6 becomes 6 * -256 + 40 = -1496, which no single weight explains.
            storage[static_cast<size_t>(v)] = v * c.outer + (v % 4 == 2 ? c.wobble : 0);
            storage[static_cast<size_t>(256 + v)] = v * c.inner;
        }
        // The outer weight's table comes first and the inner one second; swapping them would give
        // the near pixels the negative weight.
        int* tables[2] = {storage.data(), storage.data() + 256};
        for (size_t t = 0; t < c.types; ++t) {
            const Magnifier& m = doublers[t];
            SCOPED_TRACE(testing::Message() << c.name << " " << m.name);
            expectSameWith(m, image, magnify_driver::wholeImage(image, 2), tables, 1);
        }
    }
}

// A photograph's size, for the magnifiers the units bind: the cubic one
// whole, the tripling one on its last rows across the full width.
TEST(MagnifierReference, PhotographSize)
{
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Gradient, 1000, 750, 3);
    const Magnifier cubic{"MCub2MagTypeD", MCub2MagTypeD, 2, 'D'};
    expectSame(cubic, image, magnify_driver::wholeImage(image, 2), magnify_test::ownRow('D'), 4);
    const Magnifier tripling{"NMxt3MagTypeC", NMxt3MagTypeC, 3, 'C'};
    // Rows 2210 to 2249 of 2250, columns 0 to 2999: high coordinates are reached without computing
    // the whole enlarged image.
    expectSame(tripling, image, {0, 3 * 750 - 40, 3 * 1000 - 1, 3 * 750 - 1}, magnify_test::ownRow('C'), 4);
    const Magnifier doubling{"CMxt2MagTypeD", CMxt2MagTypeD, 2, 'D'};
    expectSame(doubling, image, {0, 2 * 750 - 40, 2 * 1000 - 1, 2 * 750 - 1}, magnify_test::ownRow('D'), 4);
}

}  // namespace
