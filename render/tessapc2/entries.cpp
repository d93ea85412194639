// TessaPC2's exported entry points. Every row of the shared table gets a
// definition: TessaPC2's own, the shared entries, or "not supported" for the
// rows the library does not have. The version script exports TessaPC2's own
// 65.

#include "image_entries.h"
#include "library_tables.h"
#include "render/core/device.h"
#include "render/entries/geometry_entries.h"
#include "render/entries/handle.h"
#include "render/entries/job_entries.h"
#include "render/pcode/page_device.h"
#include "render/pcode/stream_behaviour.h"
#include "render/pcode/turn_services.h"
#include "render/vora_library_entries.h"

namespace tessapc2 {

const render::JobForm& libraryForm()
{
    static const render::JobForm kForm = render::pcode::streamForm(&libraryEncoders());
    return kForm;
}

namespace built {

using render::entries::jobOf;

// Page values outside the job's limits give no handle (the core's jobInit).
uint64_t VORAInit(vora::JobInfo* info, vora::PageInfo* pageInfo)
{
    return reinterpret_cast<uintptr_t>(render::jobInit(info, pageInfo, &render::pcode::turnServices(),
                                                       &render::pcode::streamBehaviour(), libraryForm()));
}

// Every pending band goes out; a failed callback does not change the answer.
uint16_t VORAClosePage(uint64_t job)
{
    return render::entries::closePage(job);
}

// The printer takes no colour attributes.
uint16_t VORAColorAttribute(int16_t, int16_t, int16_t, uint64_t job)
{
    return job == 0 ? render::kBadArg : render::kOK;
}

// Accepted and not drawn; the image stays the caller's.
uint16_t VORAFitImage(vora::VORAImage*, int32_t, int32_t, int32_t, int32_t, uint64_t job)
{
    return job == 0 ? render::kBadArg : render::kOK;
}

}  // namespace built

namespace pick {
using namespace built;
using namespace render::entries;
using namespace vora::library::fallback;
}  // namespace pick

}  // namespace tessapc2

#define TESSAPC2_CHECK(name, result, params, args) VORA_LIBRARY_CHECK(tessapc2::pick, name, result, params)
VORA_ENTRIES(TESSAPC2_CHECK)
#undef TESSAPC2_CHECK

extern "C" {
#define TESSAPC2_DEFINE(name, result, params, args) VORA_LIBRARY_DEFINE(tessapc2::pick, name, result, params, args)
VORA_ENTRIES(TESSAPC2_DEFINE)
#undef TESSAPC2_DEFINE
}
