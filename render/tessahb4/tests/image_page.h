#pragma once
// A job with an open page and its geometry over the stand-in services, for
// the tests of the image entry points.

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "render/core/device.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"

namespace tessahb4::image::image_test {

inline constexpr int32_t kSide = 256;

class ImagePage {
public:
    ImagePage() : page_(kSide - 1, kSide - 1, 32, 0, 9)
    {
        EXPECT_EQ(render::gOpenPageGeometry(page_.job), render::kOK);
    }
    ~ImagePage() { close(); }
    ImagePage(const ImagePage&) = delete;
    ImagePage& operator=(const ImagePage&) = delete;

    render::pageres* page() { return page_.job->page; }
    render::device* dev() { return page_.dev(); }
    render::gstate& state() { return *page_.job->page->state; }
    uint64_t handle() { return reinterpret_cast<uintptr_t>(page_.job); }

    void setMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty)
    {
        const vora::VORAMatrix m{a, b, c, d, tx, ty};
        ASSERT_EQ(render::VORASetMatrix(&m, page()), render::kOK);
    }
    // Frees the page's geometry and its image cache.
    void close()
    {
        if (!closed_) {
            render::gClosePageGeometry(page_.job->page);
            render::jobDisposePage(page_.job);
            closed_ = true;
        }
    }

private:
    render::testing::Page page_;
    bool closed_ = false;
};

}  // namespace tessahb4::image::image_test
