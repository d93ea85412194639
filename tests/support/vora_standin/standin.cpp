// The recording stand-in rendering library: every entry of the shared table, each logging its call and arguments.
//
// Built as several variants (see CMakeLists.txt): band or p-code output,
// entries left out through the version script, the older colour forms and
// the DSM* interface.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/vora_entries.h"
#include "standin_state.h"

namespace vora_standin {
namespace {

// Each entry of the shared tables gets an empty tag type, and the exported function built for it
// logs its name and arguments through record, then calls act with that tag. Overload resolution
// picks the act written for the tag, or the template that just reports success. The init overloads
// create the job whose address is the handle, later calls pass it back, and the end overloads
// delete it, so a handle must not be used after that. Closing an open page is the step that sends
// the scripted bands to the job's callback.
#define STANDIN_UNPACK(...) __VA_ARGS__
// A type per entry keeps entries with equal parameter lists apart: VORAEnd and VORAClosePage both
// take just a job. Tags exist for both tables in each build, so the overloads of the table that is
// not exported still compile, which is why they are marked maybe_unused.
#define STANDIN_TAG(name, result, params, args)                                                                        \
    struct name##Tag {};
VORA_ENTRIES(STANDIN_TAG)
DSM_ENTRIES(STANDIN_TAG)
#undef STANDIN_TAG

// Entries without behaviour of their own succeed.
template <class Tag, class... A>
uint64_t act(Tag, A...)
{
    // An overload below wins over this template only when its parameter types match the table's
    // exactly. If an argument needed a conversion, the template would be the better match and the
    // entry would quietly lose its behaviour.
    return vora::kVoraOk;
}

void freeImage(vora::VORAImage* image)
{
    // The caller gives up the pixel data, which must come from malloc, but keeps the record.
    // Clearing the pointer makes a second call on the same record harmless.
    if (image != nullptr) {
        std::free(image->baseAddr);
        image->baseAddr = nullptr;
    }
}

void freeImage(vora::DSMImage* image)
{
    if (image != nullptr) {
        std::free(image->baseAddr);
        image->baseAddr = nullptr;
    }
}

uint64_t endJob(uint64_t job)
{
    // Deleting the job also frees the layer data it collected. Handle 0, which a refused init
    // returns, becomes a null pointer and deletes nothing.
    delete jobOf(job);
    return vora::kVoraOk;
}

uint64_t closePage(uint64_t job)
{
    Job* state = jobOf(job);
    // A page can be closed once per opening; a second close is refused and sends no bands.
    if (!state->pageOpen) {
        return vora::kVoraBadArgument;
    }
    state->pageOpen = false;
    // A callback that stops the bands early does not change the result: the close still reports
    // success.
    sendBands(*state, state->callback, state->userValue);
    return vora::kVoraOk;
}

template <class Info>
uint64_t pageInfo(Info* info, uint64_t job)
{
    const Job* state = jobOf(job);
    info->bandByte = static_cast<uint16_t>(state->width * 4);
    // Rounds up so that a partly filled last band counts: 3300 rows in bands of 64 give 3363 / 64
    // = 52. This follows from the page size and is independent of the scripted number of bands
    // that sendBands uses.
    info->bandNum = static_cast<uint16_t>((state->height + state->bandHeight - 1) / state->bandHeight);
    info->bandDotWidth = static_cast<uint16_t>(state->width);
    info->bandDotHeight = static_cast<uint16_t>(state->height);
    return vora::kVoraOk;
}

[[maybe_unused]] uint64_t act(VORAInitTag, vora::JobInfo* info, vora::PageInfo* page)
{
    // Both records are read at once, so neither may be null. A size that newJob refuses comes back
    // as handle 0.
    return newJob(info->ImgDataOut, info->lParam, page->w, page->h, page->dh);
}
[[maybe_unused]] uint64_t act(VORAEndTag, uint64_t job)
{
    return endJob(job);
}
[[maybe_unused]] uint64_t act(VORANewPageTag, vora::VORAPageMode, uint64_t job)
{
    jobOf(job)->pageOpen = true;
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORAClosePageTag, uint64_t job)
{
    return closePage(job);
}
[[maybe_unused]] uint64_t act(VORADisposePageTag, uint64_t job)
{
    // Unlike closing, this drops the page without sending bands, and a close that follows is
    // refused.
    jobOf(job)->pageOpen = false;
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORAGetPageInfoTag, vora::VORAReturnPageInfo* info, uint64_t job)
{
    // These two fields belong to this record type, so they are set here and the shared template
    // fills the rest.
    info->topSkip = 0;
    info->leftSkip = 0;
    return pageInfo(info, job);
}
[[maybe_unused]] uint64_t act(VORAGetPageResourceTag, int32_t* width, int32_t* height, uint64_t job)
{
    *width = jobOf(job)->width;
    *height = jobOf(job)->height;
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORAPutImageTag, vora::VORAImage* image, int32_t, int32_t, int32_t, int32_t, uint64_t)
{
    freeImage(image);
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORAFitImageTag, vora::VORAImage* image, int32_t, int32_t, int32_t, int32_t, uint64_t)
{
    freeImage(image);
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORAPutImageMaskTag, vora::VORAImage* image, int32_t, int32_t, uint16_t, uint64_t)
{
    freeImage(image);
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORAPutImageWithMaskTag, vora::VORAImage* image, vora::VORAImage* mask, int32_t, int32_t,
                              int32_t, int32_t, uint64_t)
{
    freeImage(image);
    freeImage(mask);
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORASetBandLayerTag, vora::VORAImage* image, vora::VORAColor*, uint8_t, uint8_t,
                              uint64_t job)
{
    // The data is kept until the job ends instead of being freed here. The job then frees each
    // stored pointer, so a buffer may be handed over once and the caller must not free it.
    if (image != nullptr) {
        jobOf(job)->layerData.push_back(image->baseAddr);
    }
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORASetBandLayerExTag, vora::VORAImage* image, vora::VORAColor*, uint16_t, uint8_t,
                              uint64_t job, int32_t, int32_t)
{
    if (image != nullptr) {
        jobOf(job)->layerData.push_back(image->baseAddr);
    }
    return vora::kVoraOk;
}
// A screen stays the caller's (the library keeps copies): the record of one with data and its first bytes are logged
// on a line of their own.
template <class Image>
uint64_t screen(const Image* image)
{
    if (image == nullptr || image->baseAddr == nullptr) {
        return vora::kVoraOk;
    }
    constexpr int64_t kShownBytes = 16;
    // Widened before multiplying so that the product is formed in 64 bits.
    const int64_t size = static_cast<int64_t>(image->rowBytes) * image->height;
    std::string line = "screen(" + std::to_string(image->width) + "," + std::to_string(image->height) + "," +
                       std::to_string(image->rowBytes) + "," + std::to_string(image->depth) + ",";
    for (int64_t i = 0; i < size && i < kShownBytes; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", image->baseAddr[i]);
        line += hex;
    }
    // A plus sign marks data cut off after 16 bytes: 8 bytes a row over 8 rows is 64 bytes, logged
    // as 32 hex digits and "+".
    line += size > kShownBytes ? "+)\n" : ")\n";
    state().log += line;
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(VORASetScreenTag, vora::VORAImage* image, uint8_t, uint64_t)
{
    return screen(image);
}
[[maybe_unused]] uint64_t act(DSMSetScreenTag, vora::DSMImage* image, uint8_t, uint64_t)
{
    return screen(image);
}
[[maybe_unused]] uint64_t act(DSMInitTag, vora::JobInfoHB* info)
{
    // The older records carry no page size: a one-band letter page at 300 dpi.
    return newJob(info->ImgDataOut, info->lParam, 2549, 3299, 64);
}
[[maybe_unused]] uint64_t act(DSMEndTag, uint64_t job)
{
    return endJob(job);
}
[[maybe_unused]] uint64_t act(DSMNewPageTag, vora::PageInfo*, uint64_t job)
{
    // The page record is not read, so the job keeps the size it got at init.
    jobOf(job)->pageOpen = true;
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(DSMClosePageTag, uint64_t job)
{
    return closePage(job);
}
[[maybe_unused]] uint64_t act(DSMGetPageInfoTag, vora::DSMReturnPageInfo* info, uint64_t job)
{
    info->topMargin = 0;
    return pageInfo(info, job);
}
[[maybe_unused]] uint64_t act(DSMPutImageTag, vora::DSMImage* image, int32_t, int32_t, int32_t, int32_t, uint64_t)
{
    freeImage(image);
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(DSMPutImageMaskTag, vora::DSMImage* image, int32_t, int32_t, uint16_t, uint64_t)
{
    freeImage(image);
    return vora::kVoraOk;
}
[[maybe_unused]] uint64_t act(DSMPutImageWithMaskTag, vora::VORAImage* image, vora::VORAImage* mask, int32_t, int32_t,
                              int32_t, int32_t, uint64_t)
{
    // This entry takes the VORAImage record, not DSMImage, so the other freeImage overload is
    // used.
    freeImage(image);
    freeImage(mask);
    return vora::kVoraOk;
}

}  // namespace
}  // namespace vora_standin

// The table passes params and args in parentheses so that each travels as one macro argument;
// STANDIN_UNPACK strips them again. act is found through the namespace of its tag, and only
// overloads declared above the expansion are seen, so new ones must go before it.
#define STANDIN_DEFINE(name, result, params, args)                                                                     \
    extern "C" __attribute__((visibility("default"))) result name params                                               \
    {                                                                                                                  \
        vora_standin::record(#name, STANDIN_UNPACK args);                                                              \
        return static_cast<result>(act(vora_standin::name##Tag{}, STANDIN_UNPACK args));                               \
    }
#ifdef VORA_STANDIN_DSM
DSM_ENTRIES(STANDIN_DEFINE)
#else
VORA_ENTRIES(STANDIN_DEFINE)
#endif
