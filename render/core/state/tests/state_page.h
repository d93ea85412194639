#pragma once
// A page of the core's test fixture with the geometry's base state and path,
// for the tests of the state stack and paint preparation.

#include "page_fixture.h"
#include "render/geometry/gstate.h"

namespace render::testing {

struct StatePage : Page {
    using Page::Page;
    explicit StatePage(int32_t lastX, int32_t lastY, int32_t bandHeight, uint32_t flags = 0, uint32_t mode = 2,
                       int16_t dpi = 600)
        : Page(lastX, lastY, bandHeight, flags, mode, dpi)
    {
        EXPECT_EQ(gOpenPageGeometry(job), kOK);
    }
    ~StatePage()
    {
        if (job->page != nullptr) {
            gClosePageGeometry(job->page);
        }
    }
    StatePage(const StatePage&) = delete;
    StatePage& operator=(const StatePage&) = delete;

    gstate* state() const { return job->page->state; }
};

}  // namespace render::testing
