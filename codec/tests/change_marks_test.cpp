// The 8-bit coder's change marks: every compare width gives the marks of the
// definition, and a marked line finds each run's end from any of its samples.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "change_marks.h"

namespace codec::detail {
namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint64_t>;

// Runs of two values of lengths 1 to maxRun, a few odd samples between.
Bytes runLine(std::mt19937& random, size_t width, size_t maxRun)
{
    Bytes line;
    while (line.size() < width) {
        const uint8_t v = (random() & 1) != 0 ? 255 : 0;
        line.insert(line.end(), 1 + random() % maxRun, v);
        if (random() % 5 == 0) {
            line.push_back(static_cast<uint8_t>(random()));
        }
    }
    line.resize(width);
    return line;
}

// The marks as they are defined, from the samples one by one.
Words definedMarks(const Bytes& line)
{
    const size_t width = line.size();
    Words marks(changeMarkWords(width), 0);
    for (size_t i = 0; i < width; ++i) {
        if (i + 1 == width || line[i] != line[i + 1]) {
            marks[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
    return marks;
}

TEST(ChangeMarks, EveryPassGivesTheDefinedMarks)
{
    std::mt19937 random(4711);
    const size_t widths[] = {1, 2, 63, 64, 65, 66, 127, 128, 129, 620, 4095, 4096, 4097, 4960, 9000};
    const size_t maxRuns[] = {3, 70, 5000};
    for (const size_t width : widths) {
        for (const size_t maxRun : maxRuns) {
            SCOPED_TRACE(::testing::Message() << "width " << width << " runs to " << maxRun);
            const Bytes line = runLine(random, width, maxRun);
            const Words expected = definedMarks(line);
            // Stale words in the buffer must not leak into the marks.
            Words wide(changeMarkWords(width), ~uint64_t{0});
            Words baseline(changeMarkWords(width), ~uint64_t{0});
            Words bySample(changeMarkWords(width), ~uint64_t{0});
            markChanges(line.data(), width, wide.data());
            markChangesBaseline(line.data(), width, baseline.data());
            markChangesBySample(line.data(), width, bySample.data());
            EXPECT_EQ(wide, expected);
            EXPECT_EQ(baseline, expected);
            EXPECT_EQ(bySample, expected);
        }
    }
}

TEST(ChangeMarks, RunEndFromEverySample)
{
    std::mt19937 random(815);
    const size_t widths[] = {1, 64, 65, 4960, 9000, 13000};
    for (const size_t width : widths) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        // Long runs cross words; short ones stay in one.
        Bytes line = runLine(random, width, 3000);
        const Bytes shortRuns = runLine(random, width / 2, 4);
        std::copy(shortRuns.begin(), shortRuns.end(), line.begin() + static_cast<ptrdiff_t>(width / 4));
        Words marks(changeMarkWords(width));
        markChanges(line.data(), width, marks.data());
        const MarkedLine marked{line.data(), marks.data()};
        size_t end = width - 1;
        for (size_t i = width; i-- > 0;) {
            if (i + 1 < width && line[i] != line[i + 1]) {
                end = i;
            }
            ASSERT_EQ(marked.runEnd(i), end) << "from " << i;
        }
    }
}

}  // namespace
}  // namespace codec::detail
