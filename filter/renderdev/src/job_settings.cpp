// The binding's settings read from the job object.

#include "filter/job/global_vp_params.h"
#include "filter/renderdev/cimmd_library.h"

namespace filter::renderdev {

VoraJobSettings voraJobSettings(const filter::job::GlobalVPParams& job)
{
    return VoraJobSettings{job.getDependForInformation(), job.isDependSupportAlphaBlend() != 0};
}

}  // namespace filter::renderdev
