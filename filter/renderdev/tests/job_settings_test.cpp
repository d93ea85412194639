// The binding's settings come from the job's model: its information flags
// and its alpha-blend support.
#include <gtest/gtest.h>

#include "filter/job/testing/offline_job.h"
#include "filter/renderdev/cimmd_library.h"
#include "test_support/temp_root.h"

namespace filter::renderdev {
namespace {

TEST(VoraJobSettingsTest, FollowTheJobsModel)
{
    const test_support::TempRoot root;
    {
        // Model 0: no information flags, no alpha blending.
        const auto job = filter::job::testing::makeOfflineJob();
        const VoraJobSettings settings = voraJobSettings(*job);
        EXPECT_EQ(settings.informationFlags, 0u);
        EXPECT_FALSE(settings.supportsAlphaBlend);
    }
    {
        filter::job::testing::OfflineJob offline;
        offline.ppd = filter::job::testing::samplePpd(167);  // a model with alpha blending
        const auto job = filter::job::testing::makeOfflineJob(offline);
        const VoraJobSettings settings = voraJobSettings(*job);
        EXPECT_EQ(settings.informationFlags, job->getDependForInformation());
        EXPECT_TRUE(settings.supportsAlphaBlend);
    }
}

}  // namespace
}  // namespace filter::renderdev
