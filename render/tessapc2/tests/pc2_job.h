#pragma once
// A TessaPC2 job through its exported entries over the stand-in encoders,
// its stream captured, for the entry tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "render/core/device.h"
#include "render/core/memory.h"
#include "render/geometry/gstate.h"
#include "render/image/rotate.h"
#include "render/vora_entries.h"
#include "render_standin/tracked_heap.h"
#include "test_support/pcode_capture.h"

namespace pc2_test {

inline render::gglobal* jobOf(uint64_t handle)
{
    return reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(handle));
}

// A job over a captured stream; the last pixel column and row and the band
// height as VORAInit takes them.
class Job {
public:
    Job(int32_t lastX, int32_t lastY, int32_t bandHeight, uint32_t flags = 0)
    {
        info.ImgDataOut = test_support::PcodeCapture::callback;
        info.lParam = capture.user();
        info.capabilities = flags;
        info.dpi = 600;
        page = vora::PageInfo{lastX, lastY, bandHeight};
        handle = VORAInit(&info, &page);
    }
    ~Job()
    {
        if (handle != 0) {
            EXPECT_EQ(VORAEnd(handle), 0);
        }
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // A page of the mode under the unit matrix.
    void open(uint16_t mode = 0)
    {
        ASSERT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(mode), handle), 0);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        ASSERT_EQ(VORASetMatrix(&unit, handle), 0);
    }
    render::gglobal* job() const { return jobOf(handle); }
    render::device* dev() const { return job()->page->dev; }
    render::gstate* state() const { return job()->page->state; }

    test_support::PcodeCapture capture;
    vora::JobInfo info{};
    vora::PageInfo page{};
    uint64_t handle = 0;
};

// A caller's image in a block of the library's allocator, its rows packed
// unless rowBytes says otherwise, every byte value.
inline vora::VORAImage callerImage(render_standin::TrackedHeap& heap, int32_t w, int32_t h, uint8_t depth,
                                   uint8_t value, int32_t rowBytes = 0)
{
    if (rowBytes == 0) {
        rowBytes = static_cast<int32_t>(render::image::packedRowBytes(depth, w));
    }
    const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(h);
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    std::memset(data, value, size);
    heap.adopt(data, "caller");
    return vora::VORAImage{data, w, h, rowBytes, depth};
}

// How many times what stands in text, overlaps included.
inline size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace pc2_test
