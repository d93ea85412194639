#pragma once
// A TessaPC2 job through its exported entries over the stand-in encoders,
// its stream captured, for the entry tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/core/device.h"
#include "render/geometry/gstate.h"
#include "render/vora_entries.h"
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
