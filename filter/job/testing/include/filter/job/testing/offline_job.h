#pragma once
// A GlobalVPParams built without a scheduler, for tests of any module: the
// client's scheduler is a socket that does not exist, the queue has no PPD
// unless one is given (model 0, every capability 0), and neither the
// printer nor the common framework is asked.

#include <memory>
#include <optional>
#include <string>

#include "filter/job/global_vp_params.h"

namespace filter::job::testing {

struct OfflineJob {
    std::string queue = "offline";
    std::string jobId = "1";
    std::string copies = "1";
    std::string options;
    // The job's file argument; nullopt for a job on standard input.
    std::optional<std::string> file = std::string("job.pdf");
    // PPD text the queue has; nullopt for a queue without PPD.
    std::optional<std::string> ppd;
};

// A small PPD that CUPS accepts, naming the model number (A4 only).
std::string samplePpd(int model);

// The services of an offline job: no scheduler, no printer, no framework.
// Members can be replaced before use.
JobServices offlineServices(const std::optional<std::string>& ppd = std::nullopt);

// Builds the job with CUPS_SERVER at a dead socket for the time of the
// construction; services default to offlineServices(job.ppd).
std::unique_ptr<GlobalVPParams> makeOfflineJob(const OfflineJob& job = {});
std::unique_ptr<GlobalVPParams> makeOfflineJob(const OfflineJob& job, JobServices services);

}  // namespace filter::job::testing
