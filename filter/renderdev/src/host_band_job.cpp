// HostBandVoraJob: the band hooks of a library job joined to the shared host-based band output.

#include "filter/renderdev/host_band_job.h"

#include "band_globals.h"
#include "filter/renderdev/band_output.h"

namespace filter::renderdev {

vora::VORAOutputProc HostBandVoraJob::hostBasedBandCallback(bool secondForm)
{
    return secondForm ? VoraImgDataOutHB2 : VoraImgDataOutHB;
}

bool HostBandVoraJob::allocBandBuffers(bool dataOut, const vora::VORAReturnPageInfo& info)
{
    if (dataOut && allocDataOutBuffer() != 0) {
        return false;
    }
    const vora::VORAReturnColorPageInfo colour{info.bandByte,      info.bandNum, info.bandDotWidth,
                                               info.bandDotHeight, info.topSkip, info.leftSkip};
    return VoraGetTransformBuffer(&colour) == 0;
}

void HostBandVoraJob::freeBandBuffers()
{
    freeDataOutBuffer();
    VoraFreeTransformBuffer();
}

void HostBandVoraJob::sendEmptyBand()
{
    // A page whose band output failed is not filled up with empty bands.
    if (const HBBandGlobals* g = currentBandGlobals(); g != nullptr && g->isSendErr) {
        return;
    }
    VoraDummySendBand();
}

}  // namespace filter::renderdev
