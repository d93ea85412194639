// The sample models that take their trust pattern from a table: for every
// request their jobs can make (colour, trust-mark colour, resolution,
// string, language), the staged table passes the common library's reader
// and holds a one-bit pattern the band layer takes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/job/testing/offline_job.h"
#include "filter/security/security.h"
#include "test_support/temp_root.h"

namespace filter::security {
namespace {

struct Sample {
    int id;
    bool colour;
    const char* languages[2];
};

TEST(SampleTrustTables, EveryRequestOfTheSampleModelsFindsItsPattern)
{
    test_support::TempRoot root;
    const Sample samples[] = {
        {165, true, {"", "Japanese"}},   // p-code colour, a pattern bundle
        {186, false, {"", nullptr}},     // p-code mono, a table file
        {167, true, {"", "Japanese"}},   // host-based colour
        {169, false, {"", nullptr}},     // host-based mono
        {384, false, {"", "Japanese"}},  // set 04
    };
    for (const Sample& sample : samples) {
        for (const int resolution : {1, 2}) {
            for (const char* language : sample.languages) {
                if (language == nullptr) {
                    continue;
                }
                filter::job::testing::OfflineJob offline;
                offline.options = "KlxpageResolution=" + std::to_string(resolution);
                offline.ppd = filter::job::testing::samplePpd(sample.id);
                auto job = filter::job::testing::makeOfflineJob(offline);
                ASSERT_EQ(job->getPrinterID(), sample.id);
                ASSERT_NE(job->getDependTrustMarkSupportMode(), 0);
                std::strcpy(job->userParams().record().layout.security.trustMarkLocalizeName, language);
                Security security(*job);
                for (const int trustColour : {0, 1, 2}) {
                    for (const int16_t string : {0, 2}) {
                        SCOPED_TRACE(std::to_string(sample.id) + " at " + std::to_string(job->getResolution()) +
                                     " dpi, colour " + std::to_string(trustColour) + ", string " +
                                     std::to_string(string) + ", language '" + language + "'");
                        auto& user = job->userParams().record();
                        user.printCommon.colorMode = sample.colour ? 1 : 0;
                        user.layout.security.trustMarkColor = static_cast<int16_t>(trustColour);
                        user.layout.security.trustMarkString = string;
                        unsigned char* record = nullptr;
                        ASSERT_EQ(security.getTrustPattern(&record, 0), 0);
                        const auto* pattern = reinterpret_cast<const TintBlockDataImage*>(record);
                        EXPECT_TRUE(holdsBandLayer(*pattern));
                        EXPECT_EQ(pattern->width, 32u * static_cast<uint32_t>(job->getResolution()) / 300);
                        security.releaseTrustPattern(record);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace filter::security
