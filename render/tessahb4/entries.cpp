// TessaHB4's exported entry points. Every row of the shared table gets a
// definition; the rows built so far forward to the shared entries or to
// TessaHB4's own, and the others answer "not supported" until their
// subsystems land. The version script exports TessaHB4's own 71.

#include "glyph_entries.h"
#include "image_entry_entries.h"
#include "library_services.h"
#include "render/core/device.h"
#include "render/core/state_entries.h"
#include "render/entries/geometry_entries.h"
#include "render/entries/handle.h"
#include "render/entries/job_entries.h"
#include "render/geometry/gstate.h"
#include "render/vora_library_entries.h"

namespace tessahb4 {

namespace built {

using render::entries::jobOf;

uint64_t VORAInit(vora::JobInfo* info, vora::PageInfo* pageInfo)
{
    return reinterpret_cast<uintptr_t>(render::jobInit(info, pageInfo, &libraryServices(), &libraryBehaviour()));
}

uint16_t VORAClosePage(uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    // The band layer gets the page's geometry and matrix before the states go.
    render::gglobal* g = jobOf(job);
    if (g->page != nullptr && g->page->state != nullptr && (g->jobFlags & render::kFlagLayerEveryBand) != 0) {
        render::VORAPcodeSetBandLayerParam(g->pcodeGlobal, g->bandCount, g->page->dev->reverseSide, g->pageHeight,
                                           &g->page->state->matrix, static_cast<int32_t>(g->bandHeight));
    }
    return render::entries::closePage(job);
}

uint16_t VORAColorAttribute(int16_t a, int16_t b, int16_t c, uint64_t job)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c)};
    return job == 0 ? render::kBadArg : render::VORAColorAttributeJob(jobOf(job), bytes, 3);
}

uint16_t VORAColorAttributeEx(int16_t a, int16_t b, int16_t c, int16_t d, uint64_t job)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                              static_cast<uint8_t>(d)};
    return job == 0 ? render::kBadArg : render::VORAColorAttributeJob(jobOf(job), bytes, 4);
}

uint16_t VORASetReverseSide(uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORASetReverseSideJob(jobOf(job));
}

uint16_t VORAGetPageInfo(vora::VORAReturnPageInfo* info, uint64_t job)
{
    static_assert(sizeof(vora::VORAReturnPageInfo) == sizeof(vora::VORAReturnColorPageInfo));
    return job == 0 ? render::kBadArg
                    : render::VORAGetPageInfoJob(jobOf(job), reinterpret_cast<vora::VORAReturnColorPageInfo*>(info));
}

uint16_t VORASetColorCorrection(vora::VORAPoint*, uint64_t)
{
    return render::kUnsupported;
}

uint16_t VORASetQuantization(uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORASetQuantizationJob(jobOf(job));
}

}  // namespace built

namespace pick {
using namespace built;
using namespace render::entries;
using namespace vora::library::fallback;
}  // namespace pick

}  // namespace tessahb4

#define TESSAHB4_CHECK(name, result, params, args) VORA_LIBRARY_CHECK(tessahb4::pick, name, result, params)
VORA_ENTRIES(TESSAHB4_CHECK)
#undef TESSAHB4_CHECK

extern "C" {
#define TESSAHB4_DEFINE(name, result, params, args) VORA_LIBRARY_DEFINE(tessahb4::pick, name, result, params, args)
VORA_ENTRIES(TESSAHB4_DEFINE)
#undef TESSAHB4_DEFINE
}
