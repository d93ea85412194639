// The band callbacks' globals, the plane buffers and the band-output record
// of a host-based page.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "band_globals.h"
#include "filter/job/global_vp_params.h"
#include "filter/renderdev/band_output.h"
#include "platform/core/errors.h"

namespace filter::renderdev {
namespace {

// The filter's globals of band output: one job, on the filter's main
// thread, installed by ScopedBandGlobals.
HBBandGlobals* gCurrent = nullptr;

constexpr uint64_t kSizeLimit = std::numeric_limits<int32_t>::max();

// ((n + 7) / 8) x unit in 64 bits; 0 beyond the 32-bit sizes of the band code.
size_t groups(uint64_t n, uint64_t unit)
{
    // Rounds n up to whole groups of eight before multiplying: n = 10 gives 17 / 8 = 2 groups, so
    // a unit of 16 yields 32 bytes.
    const uint64_t bytes = (n + 7) / 8 * unit;
    return bytes > kSizeLimit ? 0 : static_cast<size_t>(bytes);
}

}  // namespace

HBBandGlobals* currentBandGlobals()
{
    return gCurrent;
}

// Remembers the record that was current before, so scopes can nest. They must end in reverse order
// of creation, and the globals must outlive the scope.
ScopedBandGlobals::ScopedBandGlobals(HBBandGlobals& globals) : previous_(gCurrent)
{
    gCurrent = &globals;
}

ScopedBandGlobals::~ScopedBandGlobals()
{
    // Both calls work through gCurrent, so they run before the previous record is put back;
    // afterwards they would release the outer scope's buffers instead.
    VoraFreeTransformBuffer();
    freeDataOutBuffer();
    gCurrent = previous_;
}

size_t planeGroupBytes(uint64_t n)
{
    return groups(n, static_cast<uint64_t>(kBandLines) * 8);
}

size_t transformBufferBytes(const filter::job::GlobalVPParams& params, uint32_t w, int* count)
{
    const bool s04 = params.isDependKLXPAGES04() != 0;
    const bool colour = params.iscurPageColor() != 0;
    *count = kPlaneCount;
    // This mode takes one plane of the full width. Otherwise there are kPlaneCount planes, and w =
    // 4800 gives planes 1200 wide for S04 or colour and 4800 wide for other mono pages.
    if (s04 && params.getPDEdrawingMode() == 3) {
        *count = 1;
        return planeGroupBytes(w);
    }
    return planeGroupBytes(s04 || colour ? w / 4 : w);
}

int32_t VoraGetTransformBuffer(const vora::VORAReturnColorPageInfo* info)
{
    HBBandGlobals* g = gCurrent;
    if (g == nullptr || g->params == nullptr || info == nullptr) {
        return platform::core::kParamErr;
    }
    // Nulls the pointers held by the parameters before the vectors are reallocated, so none of
    // them refers to released memory in between.
    VoraFreeTransformBuffer();
    int count = 0;
    const size_t bytes = transformBufferBytes(*g->params, info->bandByte, &count);
    try {
        for (int i = 0; i < count; ++i) {
            g->planes[i].assign(bytes, 0);
        }
    } catch (const std::bad_alloc&) {
        VoraFreeTransformBuffer();
        return platform::core::kMemFullErr;
    }
    // Pointers are published once all allocations have succeeded. Planes beyond count are empty
    // and give null, as does a width too large for planeGroupBytes.
    for (int i = 0; i < kPlaneCount; ++i) {
        g->params->setHBoutBuffers(static_cast<short>(i),
                                   g->planes[i].empty() ? nullptr : reinterpret_cast<char*>(g->planes[i].data()));
    }
    return platform::core::kNoErr;
}

void VoraFreeTransformBuffer()
{
    HBBandGlobals* g = gCurrent;
    if (g == nullptr) {
        return;
    }
    for (int i = 0; i < kPlaneCount; ++i) {
        // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
        std::vector<uint8_t>().swap(g->planes[i]);
        if (g->params != nullptr) {
            g->params->setHBoutBuffers(static_cast<short>(i), nullptr);
        }
    }
}

int32_t allocDataOutBuffer()
{
    HBBandGlobals* g = gCurrent;
    if (g == nullptr || g->params == nullptr) {
        return platform::core::kParamErr;
    }
    const filter::job::GlobalVPParams& p = *g->params;
    const bool s04 = p.isDependKLXPAGES04() != 0;
    if (s04 && p.getPDEdrawingMode() == 3) {
        // No record is needed here: the drawing mode 3 path allocates its output for each band.
        return platform::core::kNoErr;
    }
    uint64_t n = p.getHBbandByte();
    if (s04 || p.iscurPageColor() != 0) {
        n /= 4;
    }
    try {
        // Built as a local and moved in last, so a failed allocation leaves an earlier record
        // untouched.
        auto record = std::make_unique<DataOutParam>();
        record->data.assign(planeGroupBytes(n), 0);
        record->lineTable.assign(groups(n, 16), 0);
        g->mDataOutParam_p = std::move(record);
    } catch (const std::bad_alloc&) {
        return kDataOutMemoryErr;
    }
    return platform::core::kNoErr;
}

void freeDataOutBuffer()
{
    if (gCurrent != nullptr) {
        gCurrent->mDataOutParam_p.reset();
    }
}

}  // namespace filter::renderdev
