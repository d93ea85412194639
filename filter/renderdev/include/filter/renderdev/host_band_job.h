#pragma once
// HostBandVoraJob: a library job whose host-based pages hand their bands to the shared band output (the callbacks,
// the page's plane and data-out buffers, the empty bands), which sends them through the job's host-based writer.

#include "filter/renderdev/vora_job.h"

namespace filter::renderdev {

// The band output reaches its writer through the band globals in scope (ScopedBandGlobals).
class HostBandVoraJob : public VoraJob {
public:
    using VoraJob::VoraJob;

protected:
    vora::VORAOutputProc hostBasedBandCallback(bool secondForm) override;
    bool allocBandBuffers(bool dataOut, const vora::VORAReturnPageInfo& info) override;
    void freeBandBuffers() override;
    void sendEmptyBand() override;
};

}  // namespace filter::renderdev
