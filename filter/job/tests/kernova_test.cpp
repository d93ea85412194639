// checkKernovaFunc and the status request against the staged common
// framework, loaded by path as the installed filter loads it.

#include <gtest/gtest.h>

#include <filesystem>

#include "filter/job/global_vp_params.h"
#include "filter/job/results.h"
#include "filter/job/testing/offline_job.h"
#include "test_support/temp_root.h"

namespace filter::job {
namespace {

using testing::makeOfflineJob;
using testing::offlineServices;

// Looks up entry points by name in the framework under a temporary root, then takes the framework
// away and sends a status request. Each test creates its TempRoot before anything touches the
// framework, and the root must outlive those calls.
TEST(GlobalVPParamsConstruction, CheckKernovaFuncLooksIntoTheStagedFramework)
{
    const test_support::TempRoot root;
    const auto job = makeOfflineJob({}, [] {
        JobServices services = offlineServices();
        // Cleared so that the answers cannot come from a lookup supplied with the offline
        // services.
        services.kernovaExports = nullptr;
        return services;
    }());
    EXPECT_TRUE(job->checkKernovaFunc("getPrinterStatusForModuleType"));
    EXPECT_TRUE(job->checkKernovaFunc("getStatusFromPrinterEntrance"));
    EXPECT_FALSE(job->checkKernovaFunc("noSuchEntryAnywhere"));
    EXPECT_TRUE(defaultJobServices().kernovaExports("getPrinterStatusForModuleType"));
}

TEST(GlobalVPParamsConstruction, WithoutFrameworkTheStatusRequestFailsAndTheJobGoesOn)
{
    const test_support::TempRoot root;
    // Only the framework goes, the root stays: the request must then return kStatusEntryMissing
    // and the export lookup false.
    std::filesystem::remove_all(root.path(kKernovaFramework));
    _ZRKStatus status{};
    EXPECT_EQ(defaultJobServices().statusRequest(nullptr, &status, "offline", true), kStatusEntryMissing);
    EXPECT_FALSE(defaultJobServices().kernovaExports("getPrinterStatusForModuleType"));
}

}  // namespace
}  // namespace filter::job
