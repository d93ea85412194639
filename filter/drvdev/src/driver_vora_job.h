#pragma once
// DriverVoraJob: the library job of the rendering-library device, whose colour attributes go through the device's
// graphics, which follow the job's handle, and whose host-based pages send their bands through the job's writer.

#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_text.h"
#include "filter/hostbase/cm_entries.h"
#include "filter/hostbase/host_base_command.h"
#include "filter/renderdev/host_band_job.h"
#include "filter/renderdev/vora.h"

namespace filter::drvdev {

class DriverVoraJob : public filter::renderdev::HostBandVoraJob {
public:
    DriverVoraJob(filter::renderdev::VORA& facade, filter::job::GlobalVPParams& params, PageCommand* writer,
                  uint8_t alphaBlend, DriverGraphics& graphics)
        : HostBandVoraJob(facade, params, writer, alphaBlend), graphics_(graphics)
    {}
    // The colour-matching close reads the entries this job holds.
    ~DriverVoraJob() override { TerminateVora(); }

protected:
    // The library's image cache holds as many glyphs as the device's glyph cache.
    int VoraImageCacheInit() override
    {
        return filter::renderdev::VoraError(facade_.VORA_SetImageCacheInfo(kImageCacheIdentifiers, jobHandle()));
    }
    void VoraColorAttribute() override
    {
        graphics_.bindJob(jobHandle(), nullptr);
        graphics_.VoraColorAttribute();
    }
    void VoraColorAttributeEx() override
    {
        graphics_.bindJob(jobHandle(), nullptr);
        graphics_.VoraColorAttributeEx();
    }

    // A host-based writer's module entries open and close the job's colour matching.
    void colourModuleBound() override
    {
        if (auto* host = dynamic_cast<HostBaseCommand*>(writer_); host != nullptr) {
            colourModule_ = filter::hostbase::cmEntriesOf(host->cmmProcs());
            setColourModule(&colourModule_);
        }
    }

private:
    DriverGraphics& graphics_;
    filter::renderdev::CMEntries colourModule_;
};

}  // namespace filter::drvdev
