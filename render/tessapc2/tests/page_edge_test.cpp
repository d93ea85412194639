// TessaPC2 pages to their edges: a fill or an image laid past every side of
// the page paints the whole page, its first and last column and row
// included, under every turn of the page and whatever clip is in force (the
// filter replaces the clip at each page start).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc2_job.h"
#include "test_support/pcode_replay.h"

namespace {

using pc2_test::Job;

constexpr int32_t kSide = 100;
constexpr int32_t kBand = 16;

enum class Clip { kPage, kReplaced, kCleared };
enum class Content { kFill, kImage };

// The page the job wrote, 1 where painted (the image is a one-bit one,
// every bit set).
std::vector<uint8_t> paintedOf(const Job& job, uint16_t mode, Content content)
{
    const auto records = test_support::replayRecords(job.capture, mode);
    std::vector<uint8_t> painted(size_t{kSide} * kSide);
    if (content == Content::kFill) {
        int64_t stray = 0;
        const auto fills = test_support::replayFills(records, kSide, kSide, kBand, &stray);
        EXPECT_EQ(stray, 0);
        for (int32_t i = 0; i < kSide * kSide; ++i) {
            painted[size_t(i)] = fills.at(i % kSide, i / kSide) ? 1 : 0;
        }
        return painted;
    }
    const test_support::ReplayedImage page = test_support::replayImages(records, kSide, kSide, kBand);
    for (size_t i = 0; i < painted.size(); ++i) {
        painted[i] = page.values[i] != test_support::ReplayedImage::kUnpainted ? 1 : 0;
    }
    return painted;
}

TEST(TessaPC2PageEdges, ContentPastEverySideCoversTheWholePageUnderEveryTurnAndClip)
{
    // The unit matrix and the turns; each keeps the page on itself.
    const vora::VORAMatrix turns[] = {
        {1, 0, 0, 1, 0, 0}, {0, 1, -1, 0, kSide, 0}, {-1, 0, 0, -1, kSide, kSide}, {0, -1, 1, 0, 0, kSide}};
    for (const uint16_t mode : {uint16_t{0}, uint16_t{9}}) {
        for (const vora::VORAMatrix& turn : turns) {
            for (const Clip clip : {Clip::kPage, Clip::kReplaced, Clip::kCleared}) {
                for (const Content content : {Content::kFill, Content::kImage}) {
                    SCOPED_TRACE(testing::Message()
                                 << "mode " << mode << ", turn " << turn.a << " " << turn.b << ", clip "
                                 << static_cast<int>(clip) << ", " << (content == Content::kFill ? "fill" : "image"));
                    Job job(kSide - 1, kSide - 1, kBand);
                    ASSERT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(mode), job.handle), 0);
                    vora::VORAMatrix m = turn;
                    ASSERT_EQ(VORASetMatrix(&m, job.handle), 0);
                    if (clip != Clip::kPage) {
                        ASSERT_EQ(VORANewPath(job.handle), 0);
                        ASSERT_EQ(VORARectPath(-10, -10, kSide + 20, kSide + 20, job.handle), 0);
                        ASSERT_EQ(VORAClip(1, 0, job.handle), 0);
                    }
                    if (clip == Clip::kCleared) {
                        ASSERT_EQ(VORAClearClip(job.handle), 0);
                    }
                    if (content == Content::kFill) {
                        vora::VORAColor ink{10, 20, 30, 0};
                        ASSERT_EQ(VORASetColor(&ink, 0, job.handle), 0);
                        ASSERT_EQ(VORANewPath(job.handle), 0);
                        ASSERT_EQ(VORARectPath(-10, -10, kSide + 20, kSide + 20, job.handle), 0);
                        ASSERT_EQ(VORAFill(0, job.handle), 0);
                    } else {
                        render_standin::TrackedHeap heap;
                        vora::VORAImage image = pc2_test::callerImage(heap, kSide + 20, kSide + 20, 1, 0xFF);
                        ASSERT_EQ(VORAPutImage(&image, -10, -10, kSide + 20, kSide + 20, job.handle), 0);
                    }
                    ASSERT_EQ(VORAClosePage(job.handle), 0);
                    const std::vector<uint8_t> painted = paintedOf(job, mode, content);
                    // The page's sides first, for a message that says which.
                    for (const int32_t side : {0, kSide - 1}) {
                        int32_t column = 0;
                        int32_t row = 0;
                        for (int32_t i = 0; i < kSide; ++i) {
                            column += painted[size_t(i) * kSide + size_t(side)];
                            row += painted[size_t(side) * kSide + size_t(i)];
                        }
                        EXPECT_EQ(column, kSide) << "column " << side;
                        EXPECT_EQ(row, kSide) << "row " << side;
                    }
                    EXPECT_EQ(std::count(painted.begin(), painted.end(), 1), int64_t{kSide} * kSide);
                }
            }
        }
    }
}

}  // namespace
