// Host-based jobs on made-up models and the recording sink.

#include "hb_fixture.h"

#include "filter/job/testing/offline_job.h"

namespace hostbase_test {

// Supplies the jobs, the paper and the recording stream on which the host-based tests run. makeJob
// registers a fake model, applies the caller's edit after the defaults so that it can override
// them, and builds an offline job on that model. A set writer is then given a job description, a
// system whose relay does nothing and a stream that ends in a Sink.
std::unique_ptr<filter::job::GlobalVPParams> makeJob(const ModelEdit& edit, const std::string& options)
{
    const auto hostBased = [edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 2;
        env.mResolutionDefault = 2;
        env.mHostbasedPrinter = 1;
        if (edit) {
            edit(env, next);
        }
    };
    filter::job::test::setFakeModels({{.id = kModel, .edit = hostBased}});
    filter::job::testing::OfflineJob offline;
    offline.options = "KlxpageResolution=2" + (options.empty() ? "" : " " + options);
    filter::job::JobServices services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(4);
    return job;
}

void addA4Paper(_TabrixEnvironment& env)
{
    _PaperRecord& papers = env.mPaperRecord;
    papers.ihDPI = 600;
    papers.ivDPI = 600;
    papers.paperSizeCount = 1;
    _PaperArea& a4 = papers.paperArea[0];
    a4 = {};
    // The name is a counted string: the first byte holds its length, 2, and the characters follow.
    a4.paperName[0] = 2;
    a4.paperName[1] = 'A';
    a4.paperName[2] = '4';
    a4.paperCode = 8;
    a4.rPaper = {0, 0, 7016, 4960};
    // The printable area stays 100 dots inside the paper on all four sides: 7016 - 6916 and 4960 -
    // 4860 are both 100.
    a4.rPage = {100, 100, 6916, 4860};
}

FILE* openSink(Sink& sink)
{
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char* data, size_t size) -> ssize_t {
        auto& s = *static_cast<Sink*>(cookie);
        // Once a write has failed, later ones are refused before they are counted. With failAt 3,
        // two writes are recorded and writes stays at 3.
        if (s.failed) {
            return -1;
        }
        ++s.writes;
        if (s.failAt != 0 && s.writes >= s.failAt) {
            s.failed = true;
            return -1;
        }
        s.bytes.append(data, size);
        return static_cast<ssize_t>(size);
    };
    FILE* stream = fopencookie(&sink, "w", functions);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

PageCommandSystem withoutRelay()
{
    PageCommandSystem system = PageCommandSystem::standard();
    // The relay's entry returns at once, so nothing is relayed even if it is started.
    system.relayEntry = [](void*) -> void* { return nullptr; };
    return system;
}

PageCommandJob hostJob(const std::string& hostName)
{
    PageCommandJob job;
    job.queueName = "hostbase";
    job.hostName = hostName;
    return job;
}

}  // namespace hostbase_test
