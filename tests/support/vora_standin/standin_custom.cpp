// The older colour libraries' forms of five entries, exported by the stand-in's major-version-1 colour build.
//
// The unified definitions of these names are renamed away in that build
// (see CMakeLists.txt), so the names below carry the older prototypes.

#include <type_traits>

#include "render/vora_entries.h"
#include "standin_state.h"

#undef VORAInit
#undef VORAClosePage
#undef VORANextBand
#undef VORAGetPageInfo
#undef VORAClip

// Defines five entries by hand in prototypes that differ from the shared table, each logging its
// arguments before it acts. They work on the same jobs and log as the other entries: init returns
// the handle, and page info and close read the job behind it. The callback arrives with the close
// call and not at init, and a page must have been opened by then.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

STANDIN_EXPORT uint64_t VORAInit(int32_t w, int32_t h, int16_t dh, int16_t dpi, uint16_t pType)
{
    vora_standin::record("VORAInit", w, h, dh, dpi, pType);
    // No callback is known yet, so the job stores null. The resolution and type are logged but not
    // kept.
    return vora_standin::newJob(nullptr, 0, w, h, dh);
}

STANDIN_EXPORT uint16_t VORAClosePage(vora::VORAOutputProc ImgDataOut, uint64_t lParam, uint64_t job)
{
    vora_standin::record("VORAClosePage", ImgDataOut, lParam, job);
    vora_standin::Job* state = vora_standin::jobOf(job);
    if (!state->pageOpen) {
        return vora::kVoraBadArgument;
    }
    state->pageOpen = false;
    // Uses the callback just passed in, since the one stored in the job is null and would send
    // nothing.
    vora_standin::sendBands(*state, ImgDataOut, lParam);
    return vora::kVoraOk;
}

STANDIN_EXPORT uint16_t VORANextBand(int16_t DBandNum, vora::VORAOutputProc ImgDataOut, uint64_t lParam, uint64_t job)
{
    // Closing the page sends the whole run of bands, so nothing is left to send here.
    vora_standin::record("VORANextBand", DBandNum, ImgDataOut, lParam, job);
    return vora::kVoraOk;
}

STANDIN_EXPORT uint16_t VORAGetPageInfo(vora::VORAReturnColorPageInfo* info, uint64_t job)
{
    vora_standin::record("VORAGetPageInfo", info, job);
    const vora_standin::Job* state = vora_standin::jobOf(job);
    *info = {static_cast<uint16_t>(state->width * 4),
             static_cast<uint16_t>((state->height + state->bandHeight - 1) / state->bandHeight),
             static_cast<uint16_t>(state->width),
             static_cast<uint16_t>(state->height),
             0,
             0};
    return vora::kVoraOk;
}

STANDIN_EXPORT uint16_t VORAClip(uint16_t rule, uint64_t job)
{
    vora_standin::record("VORAClip", rule, job);
    return vora::kVoraOk;
}

// C linkage carries no parameter types, so a wrong prototype would still link and misread its
// arguments at run time. These checks turn that into a build error.
static_assert(std::is_same_v<decltype(&VORAInit), vora::InitColorProc>);
static_assert(std::is_same_v<decltype(&VORAClosePage), vora::ClosePageOutputProc>);
static_assert(std::is_same_v<decltype(&VORANextBand), vora::NextBandOutputProc>);
static_assert(std::is_same_v<decltype(&VORAGetPageInfo), vora::GetPageInfoColorProc>);
static_assert(std::is_same_v<decltype(&VORAClip), vora::ClipRuleProc>);
