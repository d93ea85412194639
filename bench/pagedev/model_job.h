#pragma once
// The page-language benchmarks' job: fake model 160 on its sample PPD, a
// colour model with a 600 dpi paper table, in print mode 3.

#include <functional>
#include <memory>
#include <string>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"

namespace pagedev_bench {

inline constexpr int16_t kModel = 160;
// The staged CMap tables' folder, for the print parameters.
inline constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

// Serves model 160 (the trust-mark support mode given, more changing the
// records further) until the next call.
inline void serveModel(int16_t trustMarkSupportMode = 0, std::function<void(_TabrixEnvironment&)> more = nullptr)
{
    filter::job::test::FakeModel model;
    model.id = kModel;
    model.trustMarkSupportMode = trustMarkSupportMode;
    model.edit = [more](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mPaperRecord.ivDPI = 600;
        env.mPaperRecord.ihDPI = 600;
        env.mColorPrinter = 1;
        if (more) {
            more(env);
        }
    };
    filter::job::test::setFakeModels({model});
}

// A job of the served model on A4 with the options.
inline std::unique_ptr<filter::job::GlobalVPParams> modelJob(const std::string& options)
{
    filter::job::testing::OfflineJob offline;
    offline.options = "media=Custom.595x842 " + options;
    filter::job::JobServices services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(3);
    return job;
}

}  // namespace pagedev_bench
