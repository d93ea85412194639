#pragma once
// A TessaHB2 job on the tests' heap whose output callback counts the bands.

#include <gtest/gtest.h>

#include <cstdint>

#include "render/tessahb2/job.h"
#include "render/vora_entries.h"
#include "render_standin/render_standin.h"

namespace hb2test {

using namespace render::tessahb2;

inline uint32_t countBands(uint16_t /*kind*/, uint16_t /*band*/, uint8_t* /*data*/, uint32_t /*length*/, uint64_t user,
                           vora::Rect* /*bandRect*/, vora::Rect* /*drawnRect*/)
{
    ++*reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(user));
    return 0;
}

struct Job {
    vora::JobInfo info{};
    vora::PageInfo pageInfo{99, 99, 64};
    uint32_t bands = 0;
    uint64_t handle = 0;

    Job()
    {
        info.ImgDataOut = countBands;
        info.lParam = reinterpret_cast<uintptr_t>(&bands);
        info.dpi = 600;
        info.lpi = 141;
    }
    ~Job()
    {
        if (handle != 0) {
            VORAEnd(handle);
        }
    }
    uint64_t init()
    {
        handle = VORAInit(&info, &pageInfo);
        return handle;
    }
    // A job with an open page under the unit matrix (the page rectangle as clip).
    bool openUnitPage()
    {
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        return init() != 0 && VORANewPage(0, handle) == 0 && VORASetMatrix(&unit, handle) == 0;
    }
    gglobal* job() const { return reinterpret_cast<gglobal*>(static_cast<uintptr_t>(handle)); }
    gstate* state() const { return job()->page->state; }
};

// Runs body with the first, second, ... allocation failing until a run
// meets no failure, which must come after more than ten.
template <class Body>
void eachAllocationFailing(Body body)
{
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        body();
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_GT(n, 10u);
            break;
        }
    }
}

}  // namespace hb2test
