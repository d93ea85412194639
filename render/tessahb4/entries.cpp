// TessaHB4's exported entry points. Every row of the shared table gets a
// definition here; the rows built so far forward to the core and the
// others answer "not supported" until their subsystems land. The version
// script exports TessaHB4's own 71.

#include <type_traits>

#include "geometry_entries.h"
#include "glyph_entries.h"
#include "image_entry_entries.h"
#include "library_services.h"
#include "render/core/device.h"
#include "render/core/gstate_stack.h"
#include "render/core/state_entries.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/gstate.h"
#include "render/vora_entries.h"
#include "screen_entries.h"

#define TESSAHB4_EXPORT __attribute__((visibility("default")))

namespace tessahb4 {

namespace built {

render::gglobal* jobOf(uint64_t handle)
{
    return reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(handle));
}

uint64_t VORAInit(vora::JobInfo* info, vora::PageInfo* pageInfo)
{
    return reinterpret_cast<uintptr_t>(render::jobInit(info, pageInfo, &libraryServices(), &libraryBehaviour()));
}

// The page's states and path go before the core disposes of the page.
void closeGeometry(render::gglobal* job)
{
    if (job->page != nullptr) {
        render::gClosePageGeometry(job->page);
    }
}

uint16_t VORAEnd(uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    closeGeometry(jobOf(job));
    return render::jobEnd(jobOf(job));
}

uint16_t VORAGetPageResource(int32_t* width, int32_t* height, uint64_t job)
{
    if (job == 0 || width == nullptr || height == nullptr) {
        return render::kBadArg;
    }
    *width = jobOf(job)->pageWidth;
    *height = jobOf(job)->pageHeight;
    return render::kOK;
}

uint16_t VORANewPage(vora::VORAPageMode mode, uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    const uint16_t result = render::jobNewPage(jobOf(job), mode);
    if (result != render::kOK) {
        return result;
    }
    const uint16_t geometry = render::gOpenPageGeometry(jobOf(job));
    if (geometry != render::kOK) {
        render::jobDisposePage(jobOf(job));
    }
    return geometry;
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
    closeGeometry(jobOf(job));
    return render::jobClosePage(jobOf(job));
}

uint16_t VORADisposePage(uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    closeGeometry(jobOf(job));
    return render::jobDisposePage(jobOf(job));
}

uint16_t VORANextBand(int16_t n, uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    const uint16_t result = render::jobNextBand(jobOf(job), n);
    // The new band window has its own default clip, put in force.
    return result != render::kOK || jobOf(job)->page == nullptr ? result : render::gNextBandClip(jobOf(job)->page);
}

uint16_t VORAPushGState(uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORAPushGStateJob(jobOf(job));
}

uint16_t VORAPopGState(uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    // The restored state takes the clip saved on top of the clip stack.
    render::pageres* page = jobOf(job)->page;
    if (page == nullptr || page->state == nullptr) {
        return render::VORAPopGStateJob(jobOf(job));
    }
    const render::GClip* top = render::CClip_back(page->clipStack);
    const render::GClip popped = page->state->clip;
    const uint16_t result = render::VORAPopGStateJob(jobOf(job), top);
    if (result == render::kOK && top != nullptr) {
        render::gReleasePoppedClip(page, popped);
    }
    return result;
}

uint16_t VORASelectSpace(uint16_t space, uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORASelectSpaceJob(jobOf(job), space);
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

uint16_t VORAAlphaBlend(uint8_t on, uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORAAlphaBlendJob(jobOf(job), on);
}

uint16_t VORASetConstAlphaBlend(int32_t alpha, uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORASetConstAlphaBlendJob(jobOf(job), alpha);
}

uint16_t VORASetAlphaBlendTable(vora::VORAColorMask* masks, uint8_t alpha, uint16_t kind, uint64_t job)
{
    return job == 0 ? render::kBadArg : render::VORASetAlphaBlendTableJob(jobOf(job), masks, alpha, kind);
}

}  // namespace built

// Stands for every entry not built yet; never defined, only its type is asked.
struct NotBuilt {};
namespace fallback {
// Any built entry of the name wins over this one, even with a prototype
// that differs from the table's; the check below then refuses it.
#define TESSAHB4_FALLBACK(name, result, params, args) NotBuilt name(...);
VORA_ENTRIES(TESSAHB4_FALLBACK)
#undef TESSAHB4_FALLBACK
}  // namespace fallback

namespace pick {
using namespace built;
using namespace fallback;
}  // namespace pick

template <class R>
R unsupported()
{
    // VORAInit answers a null handle; the rest "not supported".
    return std::is_same_v<R, uint64_t> ? R{0} : static_cast<R>(render::kUnsupported);
}

// Calls the built entry, or answers for one not built yet.
template <class R, class F, class... A>
R call(F entry, A... args)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F, A...>, NotBuilt>) {
        return unsupported<R>();
    } else {
        return entry(args...);
    }
}

// The result of calling an entry with exactly the table's argument types.
template <class Sig>
struct TableCall;
template <class R, class... P>
struct TableCall<R(P...)> {
    template <class F>
    using Result = std::invoke_result_t<F, P...>;
};

// A built entry must have the table's prototype exactly: taking its address
// as the table's function type selects no converting overload.
template <class Sig, class Called, class Take>
constexpr bool exactPrototype(Take take)
{
    if constexpr (std::is_same_v<Called, NotBuilt>) {
        return true;
    } else {
        static_cast<void>(take(static_cast<Sig*>(nullptr)));
        return true;
    }
}

#define TESSAHB4_CHECK(name, result, params, args)                                                                     \
    static_assert(                                                                                                     \
        exactPrototype<result params,                                                                                  \
                       TableCall<result params>::Result<decltype([](auto... a) { return pick::name(a...); })>>(        \
            [](auto* want) -> decltype(want) { return &pick::name; }),                                                 \
        #name " differs from the shared table");
VORA_ENTRIES(TESSAHB4_CHECK)
#undef TESSAHB4_CHECK

}  // namespace tessahb4

#define TESSAHB4_UNPACK(...) __VA_ARGS__
extern "C" {
#define TESSAHB4_DEFINE(name, result, params, args)                                                                    \
    TESSAHB4_EXPORT result name params                                                                                 \
    {                                                                                                                  \
        return tessahb4::call<result>([](auto... a) { return tessahb4::pick::name(a...); }, TESSAHB4_UNPACK args);     \
    }
VORA_ENTRIES(TESSAHB4_DEFINE)
#undef TESSAHB4_DEFINE
}
