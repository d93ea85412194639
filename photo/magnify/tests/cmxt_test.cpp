// The edge-directed doubling and first tripling magnifiers called directly on
// grey rows, and through the edge-directed unit's contract.
#include "magnify_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

using magnify_driver::Unit;

constexpr unsigned char kCanary = 0xA5;

// Five grey source rows, called with firstX 2, lastX 5 and offsets 0, 3, 6,
// 9, 12; output rows of exactly the pixels written.
struct GreyCall {
    explicit GreyCall(std::vector<std::vector<int>> greyRows) : rows(std::move(greyRows)) {}
    std::vector<std::vector<int>> rows;  // five rows of grey values
    int pixelSize = 3;
    int firstX = 2, lastX = 5;
    std::vector<std::vector<unsigned char>> out;

    // Builds fresh source and output buffers for each call, so one GreyCall can be changed and
    // called again. The return value is the magnifier's own; the pixels are left in out for the
    // caller to check.
    int call(MagnifierProc magnifier, int factor, int** tables, std::vector<bool> write = {true, true, true},
             bool scramble = false)
    {
        std::vector<std::vector<unsigned char>> src;
        // Each grey value becomes three equal bytes. The source keeps 3 bytes per pixel even when
        // pixelSize is 4, which applies to the output only.
        for (const auto& row : rows) {
            std::vector<unsigned char> bytes;
            for (int v : row)
                bytes.insert(bytes.end(), 3, static_cast<unsigned char>(v));
            src.push_back(bytes);
        }
        unsigned char* srcRows[5];
        for (size_t r = 0; r < 5; ++r)
            srcRows[r] = src[r].data();
        // An empty range must not become a negative size: lastX 1 with firstX 2 gives 0 pixels.
        // The extra byte keeps such a row's data pointer usable, so it is not taken for a skipped
        // row, and leaves a canary just behind the last pixel.
        const int pixels = std::max(lastX - firstX + 1, 0) * factor;
        out.assign(3, std::vector<unsigned char>(static_cast<size_t>(pixels * pixelSize) + 1, kCanary));
        unsigned char* dstRows[3];
        // A row whose flag is false, or that has no flag because the list is shorter, is passed as
        // null.
        for (size_t r = 0; r < 3; ++r)
            dstRows[r] = r < write.size() && write[r] ? out[r].data() : nullptr;
        int offsets[5] = {0, 3, 6, 9, 12};
        // Scrambling replaces the arguments that should not matter with absurd ones. The sums run
        // from left to right, so lastX must not be below firstX here: INT_MIN + 5 - 2 + 3 stays in
        // range, while INT_MIN + 1 - 2 would overflow.
        const int junk = scramble ? INT_MIN : 0;
        return magnifier(junk + lastX - firstX + 3, firstX, lastX, srcRows, offsets, junk + firstX, junk + lastX,
                         dstRows, scramble ? -9 : factor, scramble ? 12345 : factor * pixelSize, pixelSize, 2, 1, 0,
                         tables);
    }
    // Output pixel p of row r (the red byte; the rows are grey).
    std::vector<int> row(int r, int count) const
    {
        // One byte per pixel is enough because the source channels are equal. Reading the first
        // byte matches the channel positions 2, 1, 0 passed by call.
        std::vector<int> values;
        for (int p = 0; p < count; ++p)
            values.push_back(out[static_cast<size_t>(r)][static_cast<size_t>(p * pixelSize)]);
        return values;
    }
};

std::vector<std::vector<int>> sameRows(const std::vector<int>& row)
{
    return {row, row, row, row, row};
}

// Raises row r by r, so the values change vertically as well as horizontally. The middle row is
// two above the given one: 42 in column 2 becomes 44, the first value expected of several cases.
// The largest input, 205, reaches 209 and still fits a byte.
std::vector<std::vector<int>> risingRows(const std::vector<int>& row)
{
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < 5; ++r) {
        rows.push_back(row);
        for (int& v : rows.back())
            v += r;
    }
    return rows;
}

std::vector<magnify_test::Magnifier> family(int factor)
{
    std::vector<magnify_test::Magnifier> members;
    for (const auto& m : magnify_test::cmxtMagnifiers())
        if (m.factor == factor)
            members.push_back(m);
    return members;
}

// The grey rows of the examples: output pixels 0 ... 4 x factor - 1 of one
// output row, for one type or (type 0) every type, with the tables of the
// type's own strength.
TEST(CmxtMagnifiers, ExampleRows)
{
    // With the row offsets added, the first five columns hold 40 to 47 and 200 to 204, 13 levels.
    // That is too many for the few-levels path, so the expected values of these rows differ by
    // type. The steps have two levels and the ramp five in any five columns, so one expectation
    // serves every type.
    const std::vector<int> many10 = {40, 41, 42, 43, 200, 201, 202, 203, 204, 205};
    const std::vector<int> many8 = {40, 41, 42, 43, 200, 201, 202, 203};
    const auto step10 = sameRows({20, 20, 20, 20, 200, 200, 200, 200, 200, 200});
    const auto step8 = sameRows({20, 20, 20, 20, 200, 200, 200, 200});
    const auto ramp = sameRows({100, 110, 120, 130, 140, 150, 160, 170, 180, 190});
    // Source pixels 2 to 5 of the eight-pixel step are 20, 20, 200, 200. Tripled without any blur
    // they give six of each.
    std::vector<int> hard3(6, 20);
    hard3.insert(hard3.end(), 6, 200);
    struct Case {
        const char* name;
        int factor;
        std::vector<std::vector<int>> rows;
        char type;  // 0: every type
        int outputRow;
        std::vector<int> expected;
    };
    // The 15 expected of type B at factor 2 can be checked by hand: the middle row's taps 43, 44,
    // 45, 202 under the strength-0 weights -192, 704, 704, -192 sum to 15616, and (15616 + 512) >>
    // 10 is 15. The strength-10 weights turn the same taps into -14336, which clamps to the 0
    // expected of type D.
    const Case cases[] = {
        {"hard step", 2, step10, 0, 0, {20, 20, 20, 20, 200, 200, 200, 200}},
        {"hard step", 2, step10, 0, 1, {20, 20, 20, 20, 200, 200, 200, 200}},
        {"ramp", 2, ramp, 0, 0, {115, 120, 125, 130, 135, 140, 145, 150}},
        {"ramp", 2, ramp, 0, 1, {115, 120, 125, 130, 135, 140, 145, 150}},
        {"40 + r", 2, risingRows(many10), 'A', 0, {44, 44, 44, 84, 202, 203, 203, 204}},
        {"40 + r", 2, risingRows(many10), 'B', 0, {44, 15, 44, 84, 202, 232, 203, 204}},
        {"40 + r", 2, risingRows(many10), 'D', 0, {44, 0, 44, 84, 202, 255, 203, 204}},
        {"40 + r", 2, risingRows(many10), 'B', 1, {44, 16, 45, 84, 203, 232, 204, 204}},
        {"hard step", 3, step8, 0, 0, hard3},
        {"hard step", 3, step8, 0, 1, hard3},
        {"hard step", 3, step8, 0, 2, hard3},
        {"40 + r", 3, risingRows(many8), 'A', 0, {43, 44, 44, 44, 45, 71, 175, 201, 202, 202, 202, 203}},
        {"40 + r", 3, risingRows(many8), 'A', 1, {44, 44, 44, 44, 45, 71, 176, 202, 202, 202, 203, 203}},
        {"40 + r", 3, risingRows(many8), 'A', 2, {44, 44, 44, 44, 45, 71, 176, 202, 202, 203, 203, 203}},
        {"40 + r", 3, risingRows(many8), 'B', 0, {43, 44, 32, 21, 45, 71, 175, 201, 225, 213, 202, 203}},
        {"40 + r", 3, risingRows(many8), 'D', 0, {43, 43, 21, 0, 44, 77, 169, 201, 248, 225, 202, 203}},
    };
    for (const Case& c : cases) {
        for (const auto& m : family(c.factor)) {
            if (c.type != 0 && c.type != m.type)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << " " << m.name << " row " << c.outputRow);
            magnify_test::JobTables tables(c.factor, magnify_test::ownRow(m.type));
            GreyCall call{c.rows};
            ASSERT_EQ(call.call(m.proc, c.factor, tables.list()), 0);
            EXPECT_EQ(call.row(c.outputRow, 4 * c.factor), c.expected);
        }
    }
}

// Few levels: the kernels' blocks alone, the same for every type and table row.
TEST(CmxtMagnifiers, FewLevelsMakeEveryTypeEqual)
{
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Posterised3, 9, 7, 11);
    for (int factor : {2, 3}) {
        // Restarted for each factor, since outputs of different factors cannot be compared. The
        // first run fills it and becomes the reference for every later type and table row.
        std::vector<unsigned char> first;
        for (const auto& m : family(factor)) {
            for (const auto& row : magnify_test::tableRows()) {
                SCOPED_TRACE(testing::Message() << m.name << " effect " << row.effect << " strength " << row.strength);
                magnify_test::JobTables tables(factor, row);
                // Grey pixels of at most 3 levels: every guide window has fewer than 6.
                auto grey = image;
                // Copying the first byte over the other two leaves one set of levels. Channels
                // that varied separately could combine into more guide levels than three.
                for (size_t i = 0; i < grey.rgb.size(); i += 3)
                    grey.rgb[i + 1] = grey.rgb[i + 2] = grey.rgb[i];
                const auto out = magnify_driver::run(Unit::EdgeDirected, m.proc, grey, factor,
                                                     magnify_driver::wholeImage(grey, factor), tables.list());
                if (first.empty())
                    first = out.bytes;
                EXPECT_EQ(out.bytes, first);
            }
        }
    }
}

TEST(CmxtMagnifiers, NothingWrittenWhenLastXIsBeforeFirstX)
{
    for (const auto& m : magnify_test::cmxtMagnifiers()) {
        SCOPED_TRACE(m.name);
        magnify_test::JobTables tables(m.factor, magnify_test::ownRow(m.type));
        GreyCall call{sameRows({1, 2, 3, 4, 5, 6, 7, 8})};
        // One below firstX is the nearest empty range. Each output row then holds a single canary
        // byte, so even one write at its start shows.
        call.lastX = 1;
        call.out.clear();
        ASSERT_EQ(call.call(m.proc, m.factor, tables.list()), 0);
        for (const auto& row : call.out)
            for (unsigned char b : row)
                EXPECT_EQ(b, kCanary);
    }
}

// A null output row is skipped, the others are written in full; the fourth
// byte of a 4-byte pixel keeps what it held; the arguments the magnifiers do
// not read change nothing.
TEST(CmxtMagnifiers, NullRowsFourthByteAndUnreadArguments)
{
    const auto rows = risingRows({40, 41, 42, 43, 200, 201, 202, 203, 204, 205});
    for (const auto& m : magnify_test::cmxtMagnifiers()) {
        SCOPED_TRACE(m.name);
        magnify_test::JobTables tables(m.factor, magnify_test::ownRow(m.type));
        // Source pixels 2 to 5 make four, each widened by the factor.
        const int pixels = 4 * m.factor;
        GreyCall whole{rows};
        whole.pixelSize = 4;
        whole.call(m.proc, m.factor, tables.list());
        // The channel positions 2, 1, 0 never name byte 3 of a pixel, so it must still hold the
        // canary.
        for (int r = 0; r < m.factor; ++r)
            for (int p = 0; p < pixels; ++p)
                EXPECT_EQ(whole.out[static_cast<size_t>(r)][static_cast<size_t>(4 * p + 3)], kCanary);
        // A factor-2 magnifier leaves the third row alone.
        if (m.factor == 2) {
            // The third row was passed as a real pointer, so its canaries show that the magnifier
            // ignored it rather than skipped a null.
            for (unsigned char b : whole.out[2])
                EXPECT_EQ(b, kCanary);
        }

        GreyCall scrambled{rows};
        scrambled.pixelSize = 4;
        // Whole buffers are compared afterwards, so a stray write into the fourth bytes or the
        // trailing byte would show as well as a wrong pixel.
        scrambled.call(m.proc, m.factor, tables.list(), {true, true, true}, true);
        EXPECT_EQ(scrambled.out, whole.out);

        // Each row is left out in turn, because a magnifier could handle a null first row and
        // still fail on a later one.
        for (int skipped = 0; skipped < m.factor; ++skipped) {
            SCOPED_TRACE(skipped);
            std::vector<bool> write = {true, true, true};
            write[static_cast<size_t>(skipped)] = false;
            GreyCall part{rows};
            part.pixelSize = 4;
            part.call(m.proc, m.factor, tables.list(), write);
            for (int r = 0; r < m.factor; ++r) {
                if (r == skipped)
                    continue;
                EXPECT_EQ(part.out[static_cast<size_t>(r)], whole.out[static_cast<size_t>(r)]);
            }
            for (unsigned char b : part.out[static_cast<size_t>(skipped)])
                EXPECT_EQ(b, kCanary);
        }
    }
}

// Type A weighs with its own linear weights: the job's sharpening tables
// give the output of the linear ones.
TEST(CmxtMagnifiers, TypeAIgnoresTheJobsSharpeningTables)
{
    // Noise matters here: on a posterised grey image the output does not depend on the tables at
    // all, as the few-levels test shows, and the comparison would prove nothing.
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Noise, 10, 8, 21);
    for (const auto& m : magnify_test::cmxtMagnifiers()) {
        if (m.type != 'A')
            continue;
        SCOPED_TRACE(m.name);
        // A strength without rows of its own, such as 7 with effect 0, gets the linear rows, which
        // makes this run the reference.
        magnify_test::JobTables linear(m.factor, {0, 7});
        const auto want = magnify_driver::run(Unit::EdgeDirected, m.proc, image, m.factor,
                                              magnify_driver::wholeImage(image, m.factor), linear.list());
        for (const auto& row : magnify_test::tableRows()) {
            magnify_test::JobTables tables(m.factor, row);
            const auto got = magnify_driver::run(Unit::EdgeDirected, m.proc, image, m.factor,
                                                 magnify_driver::wholeImage(image, m.factor), tables.list());
            EXPECT_EQ(got.bytes, want.bytes);
        }
    }
}

}  // namespace
