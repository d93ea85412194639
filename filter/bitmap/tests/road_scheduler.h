#pragma once
// The private scheduler of the end-to-end roads: a test root the
// scheduler's user can read, our backend as "tcpipvorna", queues of sample
// models whose PPDs name the built filter and command filter, and jobs
// sent with lp.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_support/cupsd.h"
#include "test_support/temp_root.h"

namespace road_scheduler {

// The PPD lines of a queue of a model's colour form, made by a test from a
// mono sample: its generated PPD is the mono model's, a mono device whose
// defaults print in mono.
inline const std::vector<std::pair<std::string, std::string>> kColourFormDefaults = {
    {"ColorDevice", "True"},
    {"DefaultColorSpace", "RGB"},
    {"DefaultInstallableColorMonoMode", "1"},
    {"DefaultKlxpageColorMode", "1"}};

class RoadScheduler {
public:
    // Starts the scheduler over root, which its filters see as VORNA_ROOT;
    // backends are installed beside ours as in test_support::Cupsd::Options.
    explicit RoadScheduler(const test_support::TempRoot& root,
                           const std::vector<std::pair<std::string, std::filesystem::path>>& backends = {});

    bool running() const { return cupsd_->running(); }
    test_support::Cupsd& cupsd() { return *cupsd_; }

    // A queue of the sample model, its PPD naming the built filters, with
    // the given main keywords' values ("*<keyword>: <value>"; a default
    // as `lpadmin -o` sets it); false with the reason in error.
    bool addQueue(const std::string& name, int model, const std::string& uri, std::string* error,
                  const std::vector<std::pair<std::string, std::string>>& keywords = {});
    // lp of the file to the queue with -o options, sent for user when one is
    // named; the job id, 0 when lp failed.
    int submit(const std::string& queue, const std::filesystem::path& file, const std::vector<std::string>& options,
               std::string* error, const std::string& user = {});

    static std::filesystem::path backend();
    // The built filter the queues' PPDs name.
    static std::filesystem::path filter();

private:
    const test_support::TempRoot& root_;
    std::unique_ptr<test_support::Cupsd> cupsd_;
};

}  // namespace road_scheduler
