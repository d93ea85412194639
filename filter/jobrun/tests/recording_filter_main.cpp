// pdftoklxpage with the recording device registered for the page-language
// and rendering-library modes: the printer stream is the device's log.

#include <cstdio>

#include "filter/jobrun/job_run.h"
#include "test_support/recording_output_dev.h"

int main(int argc, char** argv)
{
    filter::jobrun::FilterSetup setup;
    for (int32_t mode : {filter::jobrun::kPrintModeLibrary, filter::jobrun::kPrintModePageLanguage}) {
        setup.devices.registerOutputDevice(mode, [](const filter::jobrun::DeviceRequest& r) {
            auto dev = std::make_unique<test_support::RecordingOutputDev>(r.twoPass);
            dev->setSink(stdout);
            return filter::jobrun::MadeOutputDevice{std::move(dev), true};
        });
    }
    return filter::jobrun::filterMain(argc, argv, setup);
}
