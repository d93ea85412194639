// The older mono p-code library's forms of five entries, exported by the stand-in's major-version-1 mono build.
//
// The unified definitions of these names are renamed away in that build
// (see CMakeLists.txt), so the names below carry the older prototypes.

#include <type_traits>

#include "render/vora_entries.h"
#include "standin_state.h"

#undef VORAInit
#undef VORANewPage
#undef VORASetColor
#undef VORASetImageTable
#undef VORAClip

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

STANDIN_EXPORT uint64_t VORAInit(vora::JobInfoMono* info)
{
    vora_standin::record("VORAInit", info);
    // The mono job record carries no page size; each page brings its own.
    return vora_standin::newJob(info->ImgDataOut, info->lParam, 1, 1, 1);
}

STANDIN_EXPORT uint16_t VORANewPage(vora::PageInfo* pageInfo, uint64_t job)
{
    vora_standin::record("VORANewPage", pageInfo->w, pageInfo->h, pageInfo->dh, job);
    if (pageInfo->w <= 0 || pageInfo->h <= 0 || pageInfo->dh <= 0) {
        return vora::kVoraBadArgument;
    }
    // The record holds the last column and row.
    vora_standin::Job* state = vora_standin::jobOf(job);
    state->width = pageInfo->w + 1;
    state->height = pageInfo->h + 1;
    state->bandHeight = pageInfo->dh;
    state->pageOpen = true;
    return vora::kVoraOk;
}

STANDIN_EXPORT uint16_t VORASetColor(uint8_t gray, uint16_t position, uint64_t job)
{
    vora_standin::record("VORASetColor", gray, position, job);
    return vora::kVoraOk;
}

STANDIN_EXPORT uint16_t VORASetImageTable(int16_t num, uint8_t* table, uint32_t* tablekey, uint64_t job)
{
    vora_standin::record("VORASetImageTable", num, table, tablekey, job);
    return vora::kVoraOk;
}

STANDIN_EXPORT uint16_t VORAClip(uint16_t rule, uint64_t job)
{
    vora_standin::record("VORAClip", rule, job);
    return vora::kVoraOk;
}

static_assert(std::is_same_v<decltype(&VORAInit), vora::InitMonoProc>);
static_assert(std::is_same_v<decltype(&VORANewPage), vora::NewPageMonoProc>);
static_assert(std::is_same_v<decltype(&VORASetColor), vora::SetColorGrayProc>);
static_assert(std::is_same_v<decltype(&VORASetImageTable), vora::SetImageTableGrayProc>);
static_assert(std::is_same_v<decltype(&VORAClip), vora::ClipRuleProc>);
