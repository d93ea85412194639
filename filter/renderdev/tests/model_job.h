#pragma once
// A 600 dpi job on a made-up model whose capability records the test edits, for the library-job tests.

#include <functional>
#include <memory>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"

namespace renderdev_test {

using ModelEdit = std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>;
inline constexpr int16_t kFakeModel = 4322;

// The fake models stay set until the next call (or setFakeModels({})).
inline std::unique_ptr<filter::job::GlobalVPParams> makeModelJob(const ModelEdit& edit = nullptr,
                                                                 const char* options = "KlxpageResolution=2")
{
    const auto withResolution = [edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 2;
        env.mResolutionDefault = 2;
        if (edit) {
            edit(env, next);
        }
    };
    filter::job::test::setFakeModels({{.id = kFakeModel, .edit = withResolution}});
    filter::job::testing::OfflineJob offline;
    offline.options = options;
    auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kFakeModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->setcurPageColor(0);
    return job;
}

}  // namespace renderdev_test
