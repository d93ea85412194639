#pragma once
// The filter entry's job driver and signal handler, and the entry itself
// with the services it reaches replaceable for tests.

#include <cstdint>
#include <functional>
#include <memory>

#include "filter/core/gstring.h"
#include "filter/jobrun/device_factory.h"

namespace filter::job {
class GlobalVPParams;
}

// Opens the document, settles page range and orientation, runs the
// pre-scan and the output pass on the device the factory has for the
// job's print mode. kJobFailed, with one "ERROR:" line on standard error,
// when the document cannot be opened or has no pages, when the mode has no
// device in this build, or when the device could not be set up.
int32_t execOutputDev(GString* fileName, GString* outputName, void* stream, filter::params::PrintParameter* param,
                      const filter::jobrun::DeviceFactory& devices);
// The same with the devices this build has.
void execOutputDev(GString* fileName, GString* outputName, void* stream, filter::params::PrintParameter* param);

// For SIGTERM and SIGPIPE: only marks the job cancelled (a lock-free atomic
// store), or the process before the job has parameters; the page loop stops
// after the current side and tells the relay.
void JobCancel(int signal);

namespace filter::jobrun {

// What the entry builds and reaches; the defaults are the real ones.
struct FilterSetup {
    DeviceFactory devices = builtInDevices();
    // Builds the job parameters from argv 0, 1, 4, 5 and 6 (null without a file).
    std::function<std::unique_ptr<filter::job::GlobalVPParams>(const char* queue, const char* jobId, const char* copies,
                                                               const char* options, const char* file)>
        makeParams;
    int inputFd = 0;  // where a job without a file argument comes from
};

// The whole filter run for a CUPS argument vector: the exit code.
int filterMain(int argc, char** argv, const FilterSetup& setup = {});

// The printer-not-responding wait after a relay failure, on the platform
// clock; ends early when the job is cancelled.
inline constexpr uint64_t kNotRespondingMillis = 300 * 1000;
void waitPrinterNotResponding(const filter::job::GlobalVPParams& params);

}  // namespace filter::jobrun
