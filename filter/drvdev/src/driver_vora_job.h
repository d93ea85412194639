#pragma once
// DriverVoraJob: the library job of the rendering-library device, whose colour attributes go through the device's
// graphics, which follow the job's handle.

#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_text.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_job.h"

namespace filter::drvdev {

class DriverVoraJob : public filter::renderdev::VoraJob {
public:
    DriverVoraJob(filter::renderdev::VORA& facade, filter::job::GlobalVPParams& params, PageCommand* writer,
                  uint8_t alphaBlend, DriverGraphics& graphics)
        : VoraJob(facade, params, writer, alphaBlend), graphics_(graphics)
    {}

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

private:
    DriverGraphics& graphics_;
};

}  // namespace filter::drvdev
