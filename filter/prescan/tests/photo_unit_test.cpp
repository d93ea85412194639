// Photo-correction settings as the filter fills them, and the sizes of a
// unit's descriptors and samples, overflow included.
#include <gtest/gtest.h>

#include <cstddef>

#include "filter/prescan/image_information_03.h"
#include "filter/prescan/qwd_records.h"
#include "filter/prescan/two_pass.h"
#include "platform/core/errors.h"

namespace filter::prescan {
namespace {

TEST(PhotoSettings, FollowTheJobAndWebSmoothing)
{
    static_assert(offsetof(_QwdInfo, reserved9) == 36 && offsetof(_QwdInfo, extension) == 56);
    TwoPassSettings job;
    job.toneOn = 1;
    job.tone = 3;
    job.effectOn = 1;
    job.effect = 2;
    job.effectLevel = 2;
    job.digitalCamera = 1;
    QwdSettings s = makeQwdSettings(job, 1);
    EXPECT_EQ(s.info.size, 60);
    EXPECT_EQ(s.info.mode, 3);
    EXPECT_EQ(s.info.tone, 2);
    EXPECT_EQ(s.info.effect, 1);
    EXPECT_EQ(s.info.effectLevel, 10);
    EXPECT_EQ(s.info.digitalCamera, 1);
    EXPECT_EQ(s.info.reserved9, 1);
    EXPECT_EQ(s.correctionRequested, 1);
    EXPECT_EQ(s.webSmoothing, 0);

    job.webSmoothing = 1;
    s = makeQwdSettings(job, 1);
    EXPECT_EQ(s.info.tone, -1);
    EXPECT_EQ(s.info.effect, -1);
    EXPECT_EQ(s.info.effectLevel, 5);
    EXPECT_EQ(s.info.digitalCamera, 0);
    EXPECT_EQ(s.correctionRequested, 0);
    EXPECT_EQ(s.webSmoothing, 1);

    // Other library versions get no settings at all.
    s = makeQwdSettings(job, 2);
    EXPECT_EQ(s.info.size, 0);
    EXPECT_EQ(s.webSmoothing, 0);
}

TEST(PhotoUnit, SizesAreCheckedAndOverflowIsAnAllocationFailure)
{
    _StrBitmapInfo info{};
    ASSERT_TRUE(fillBitmapInfo(5, 2, &info));
    EXPECT_EQ(info.rowBytes, 15);
    EXPECT_EQ(info.bitsPerPixel, 24);
    int32_t bytes = 0;
    ASSERT_TRUE(sampleBufferBytes(5, 2, &bytes));
    EXPECT_EQ(bytes, 2 * 24 * 1);
    struct Row {
        int32_t width, height;
    };
    for (const Row& row : {Row{32767, 32767}, Row{INT32_MAX, 1}, Row{1, INT32_MAX}, Row{-1, 4}}) {
        SCOPED_TRACE(row.width);
        EXPECT_FALSE(sampleBufferBytes(row.width, row.height, &bytes) && fillBitmapInfo(row.width, row.height, &info));
        ImageInformation03 unit;
        EXPECT_EQ(unit.setImageInformation(nullptr, 0, 0, row.width, row.height, 10, 10,
                                           platform::gfx::Rect::make(0, 0, 10, 10), nullptr),
                  platform::core::kMemFullErr);
        EXPECT_TRUE(unit.samples().empty());
    }
    ImageInformation03 unit;
    EXPECT_EQ(unit.setImageInformation(nullptr, 1, 2, 4, 3, 8, 6, platform::gfx::Rect::make(5, 6, 8, 6), nullptr),
              platform::core::kNoErr);
    EXPECT_EQ(unit.samples().size(), 3u * 24u);
    EXPECT_EQ(unit.getImgVersion(), 1);
    EXPECT_EQ(unit.getDstRect().x, 5.0f);
}

}  // namespace
}  // namespace filter::prescan
