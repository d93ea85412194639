// pdftoklxpage with the recording device registered for every print mode
// that the page loop drives: the printer stream is the device's log.
// Two test options in the job's options: "recording-modes=none" registers
// no device, "recording-hold-page=N" holds page N until the job is
// cancelled (a job's wait budget at most).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filter/job/global_vp_params.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/job_run.h"
#include "platform/core/clock.h"
#include "test_support/recording_output_dev.h"
#include "test_support/wait_budget.h"

namespace {

constexpr uint64_t kHoldStepMillis = 10;

// The value of name=... in the options text; empty without one.
std::string optionValue(const char* options, const std::string& name)
{
    const std::string text = options != nullptr ? options : "";
    const size_t at = text.find(name + "=");
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = at + name.size() + 1;
    return text.substr(start, text.find(' ', start) - start);
}

class HoldingDev : public test_support::RecordingOutputDev {
public:
    HoldingDev(filter::job::TwoPass* twoPass, int holdPage) : RecordingOutputDev(twoPass), holdPage_(holdPage) {}
    void startPage(int n, GfxState* state) override
    {
        RecordingOutputDev::startPage(n, state);
        if (n != holdPage_) {
            return;
        }
        const test_support::WaitBudget budget(test_support::WaitKind::Job);
        while (!globalVPParams->isCancelJob() && !budget.ranOut()) {
            platform::core::clock().sleepMillis(kHoldStepMillis);
        }
    }

private:
    int holdPage_;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* options = argc > 5 ? argv[5] : nullptr;
    filter::jobrun::FilterSetup setup;
    if (optionValue(options, "recording-modes") == "none") {
        // No device at all, not even the ones this build has.
        setup.devices = filter::jobrun::DeviceFactory{};
    } else {
        const int hold = std::atoi(optionValue(options, "recording-hold-page").c_str());
        for (int32_t mode : {0, 1, filter::jobrun::kPrintModeLibrary, filter::jobrun::kPrintModePageLanguage, 5}) {
            setup.devices.registerOutputDevice(mode, [hold](const filter::jobrun::DeviceRequest& r) {
                auto dev = std::make_unique<HoldingDev>(r.twoPass, hold);
                dev->setSink(stdout);
                return filter::jobrun::MadeOutputDevice{std::move(dev), true};
            });
        }
    }
    return filter::jobrun::filterMain(argc, argv, setup);
}
