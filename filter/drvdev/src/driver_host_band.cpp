// DriverHostBand: the host-based writer of the rendering-library device and the band output bound to it.

#include "driver_host_band.h"

#include "filter/hostbase/writer_factory.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/page_command.h"

namespace filter::drvdev {

DriverHostBand::DriverHostBand(filter::job::GlobalVPParams& params)
    : params_(params), link_(filter::pagedev::makeJobLink(params))
{}

DriverHostBand::~DriverHostBand() = default;

std::unique_ptr<PageCommand> DriverHostBand::makeWriter()
{
    return filter::hostbase::makeHostBaseWriter(pageCommandJobOf(params_), *link_, params_,
                                                filter::hostbase::kLibraryDeviceSets, "rendering-library device");
}

void DriverHostBand::attach(PageCommand& writer)
{
    // The old scope has to end before globals_ is refilled. Assigning the new scope directly would
    // construct it while the old one still existed. Clearing the record also drops the error state
    // of an earlier writer, which unmadeBandError would otherwise keep reporting for the new one.
    scope_.reset();
    globals_ = {};
    globals_.pcmd = &writer;
    globals_.params = &params_;
    scope_ = std::make_unique<filter::renderdev::ScopedBandGlobals>(globals_);
}

}  // namespace filter::drvdev
