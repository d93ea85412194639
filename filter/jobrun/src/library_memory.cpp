// The job's memory budget offered to the rendering libraries the filter
// loads: their allocator finds these functions by name in the program and
// counts every block of their display lists, bands and caches on it. A
// library refused memory answers "no memory" to the device; the job ends
// here with one "ERROR:" line naming the page, since the page would print
// without what the library dropped.

#include <cstdint>

#include "filter/job/global_vp_params.h"
#include "filter/jobrun/job_globals.h"

extern "C" {

__attribute__((visibility("default"))) bool vornaJobMemoryTake(uint64_t bytes)
{
    filter::job::GlobalVPParams* g = globalVPParams;
    if (g == nullptr) {
        return true;
    }
    if (g->memory().takeQuietly(bytes)) {
        return true;
    }
    g->failJob(g->pageInWork(), "the rendering library's display list and bands pass the job's memory budget");
    return false;
}

__attribute__((visibility("default"))) void vornaJobMemoryTakeAnyway(uint64_t bytes)
{
    if (filter::job::GlobalVPParams* g = globalVPParams) {
        g->memory().takeAnyway(bytes);
    }
}

__attribute__((visibility("default"))) void vornaJobMemoryGiveBack(uint64_t bytes)
{
    if (filter::job::GlobalVPParams* g = globalVPParams) {
        g->memory().giveBack(bytes);
    }
}

}  // extern "C"
