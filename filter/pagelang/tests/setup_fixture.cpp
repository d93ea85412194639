// Jobs on made-up models and the decoding of written bytes.

#include "setup_fixture.h"

#include <cstdio>

#include "filter/job/testing/offline_job.h"
#include "test_support/klxpage_decoder.h"

namespace pagelang_test {

std::unique_ptr<filter::job::GlobalVPParams>
makeJob(const std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>& edit, const std::string& options)
{
    // 600 dpi (drawing mode 2) is the model's only resolution.
    const auto withResolution = [edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 2;
        env.mResolutionDefault = 2;
        // The edit runs after the resolution is set, so a test can replace it; the empty function
        // from the nullptr default is skipped.
        if (edit) {
            edit(env, next);
        }
    };
    filter::job::test::setFakeModels({{.id = kModel, .edit = withResolution}});
    filter::job::testing::OfflineJob offline;
    offline.options = "KlxpageResolution=2 " + options;
    filter::job::JobServices services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(3);
    return job;
}

std::vector<std::string> decoded(const std::string& bytes)
{
    const auto result = test_support::decodeKLXPage(bytes);
    // EXPECT_TRUE marks the test failed but does not stop it, so the caller still gets the lines
    // the result holds.
    EXPECT_TRUE(result.ok) << result.error << " at " << result.errorOffset;
    return result.lines;
}

std::string block(const std::vector<uint8_t>& bytes)
{
    // 32-bit FNV-1a: xor first, then multiply, wrapping in uint32_t. No bytes leave the start
    // value, so an empty block reads " [0 bytes 811c9dc5]".
    uint32_t hash = 2166136261u;
    for (uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    // The longest text is 2 + 20 digits + 7 + 8 + 1 = 38 characters and a terminator, which fits.
    char text[48];
    std::snprintf(text, sizeof text, " [%zu bytes %08x]", bytes.size(), hash);
    return text;
}

}  // namespace pagelang_test
