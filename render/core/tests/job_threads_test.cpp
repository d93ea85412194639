// Jobs on separate threads at the same time: each job's bands come out as
// the same job gives alone. Runs under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "page_fixture.h"

namespace render {
namespace {

using testing::Page;
using testing::SentBand;

struct JobShape {
    int32_t lastX;
    int32_t lastY;
    int32_t bandHeight;
    uint32_t mode;
    uint8_t grey;  // the fill colour, so each job's pixels differ
};

// The shapes run at once; two share a shape so equal jobs meet too.
const JobShape kShapes[] = {
    {199, 99, 32, 2, 0},
    {299, 149, 16, 8, 60},
    {99, 199, 64, 2, 120},
    {199, 99, 32, 2, 0},
};

struct Output {
    Result result = kOK;
    std::vector<SentBand> sent;
};

// One job from start to end: a page with a few fills, closed and sent.
Output runJob(const JobShape& shape)
{
    Output out;
    Page p(shape.lastX, shape.lastY, shape.bandHeight, 0, shape.mode);
    if (p.job == nullptr) {
        out.result = kMemFull;
        return out;
    }
    device* dev = p.dev();
    const auto keep = [&out](Result r) {
        if (out.result == kOK) {
            out.result = r;
        }
    };
    dev->rop = 0xF0;
    dev->patForeColor = IMRgbColor{shape.grey, shape.grey, shape.grey, 0};
    for (int32_t y = 0; y < shape.lastY; y += 3) {
        keep(SetPCodeLset(y % shape.lastX, std::min(shape.lastX, y % shape.lastX + 9), y, dev));
    }
    keep(SetPCodeRectangle(10, 40, 5, shape.lastY - 5, dev));
    keep(SetPCodeVset(shape.lastX - 2, 0, shape.lastY, dev));
    keep(SetPCodeRectset(3, 8, shape.lastY / 2, dev));
    keep(p.endPaint());
    keep(SetPCodeXORRectangle(0, 9, 0, shape.lastY, dev));
    keep(SetPCodeXORLset(5, 20, shape.lastY / 3, dev));
    keep(dFlushXORLset(dev));
    keep(jobClosePage(p.job));
    out.sent = std::move(p.sent);
    return out;
}

void expectSame(const Output& got, const Output& alone)
{
    EXPECT_EQ(got.result, kOK);
    ASSERT_EQ(got.sent.size(), alone.sent.size());
    for (size_t i = 0; i < got.sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.sent[i].band, alone.sent[i].band);
        EXPECT_EQ(got.sent[i].rowWords, alone.sent[i].rowWords);
        EXPECT_TRUE(got.sent[i].words == alone.sent[i].words);
    }
}

TEST(JobThreads, JobsRunAtOnceSendWhatEachSendsAlone)
{
    constexpr size_t kJobs = std::size(kShapes);
    std::vector<Output> alone;
    for (const JobShape& shape : kShapes) {
        alone.push_back(runJob(shape));
        ASSERT_EQ(alone.back().result, kOK);
        ASSERT_FALSE(alone.back().sent.empty());
    }
    // Something was painted: a job's output is not a blank page.
    EXPECT_FALSE(alone[0].sent[0].words ==
                 std::vector<uint32_t>(alone[0].sent[0].words.size(), alone[0].sent[0].words.back()));

    constexpr int kRounds = 3;
    std::vector<std::vector<Output>> together(kJobs);
    std::latch start(static_cast<std::ptrdiff_t>(kJobs));
    std::vector<std::thread> threads;
    for (size_t j = 0; j < kJobs; ++j) {
        threads.emplace_back([&, j] {
            start.arrive_and_wait();
            for (int r = 0; r < kRounds; ++r) {
                together[j].push_back(runJob(kShapes[j]));
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (size_t j = 0; j < kJobs; ++j) {
        SCOPED_TRACE(j);
        ASSERT_EQ(together[j].size(), static_cast<size_t>(kRounds));
        for (const Output& got : together[j]) {
            expectSame(got, alone[j]);
        }
    }
}

}  // namespace
}  // namespace render
