// A rendering library's definitions of two table entries, compiled by the build tests with the table's prototypes or
// with one that disagrees.

#include "render/vora_entries.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(VORA_PROBE_NARROW_HANDLE)
// The handle narrowed to 32 bits, as the older interface described it.
PROBE_EXPORT uint16_t VORAEnd(uint32_t job)
#else
PROBE_EXPORT uint16_t VORAEnd(uint64_t job)
#endif
{
    return job != 0 ? vora::kVoraOk : vora::kVoraBadArgument;
}

#if defined(VORA_PROBE_NARROW_RESULT)
// The 32-bit result cut to the 16 bits of the other entries.
PROBE_EXPORT uint16_t VORAAdditionalInfo(vora::VORAAddInfo* info, uint64_t job)
#else
PROBE_EXPORT uint32_t VORAAdditionalInfo(vora::VORAAddInfo* info, uint64_t job)
#endif
{
    return info != nullptr && job != 0 ? vora::kVoraOk : vora::kVoraBadArgument;
}
