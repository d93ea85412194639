#pragma once
// A TessaPC2m job on a capture, as the filter starts one for printer mode 0,
// and the stream it wrote read back: blocks, band code and band rasters.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mono_stream/mono_stream.h"
#include "render/core/memory.h"
#include "render/tessapc2m/job.h"
#include "render/vora_entries.h"
#include "test_support/pcode_capture.h"

namespace render::tessapc2m {

using Bytes = std::vector<uint8_t>;

struct JobSetup {
    int32_t lastX = 255;
    int32_t lastY = 127;
    int32_t bandHeight = 64;
    uint16_t memory = 4;
    uint16_t pgi = 0;
    uint32_t boundary = 4;
    uint32_t flags = 0x10;
};

struct Job {
    explicit Job(const JobSetup& setup = {}) : setup(setup)
    {
        thresholds.assign(16, 0);
        for (size_t i = 0; i < thresholds.size(); ++i) {
            thresholds[i] = static_cast<uint8_t>(8 + i * 15);
        }
        dither = DitherRecord{4, 4, 16, thresholds.data()};
        info.ImgDataOut = test_support::PcodeCapture::callback;
        info.lParam = capture.user();
        info.pMode = 0;
        info.capabilities = setup.flags;
        info.dpi = 600;
        info.pgiType = setup.pgi;
        info.dither = &dither;
        info.memorySize = setup.memory;
        info.overrunLimit = 1u << 30;
        info.BandBoundary = setup.boundary;
        page = vora::PageInfo{setup.lastX, setup.lastY, setup.bandHeight};
        handle = VORAInit(&info, &page);
    }
    ~Job()
    {
        if (handle != 0) {
            VORAEnd(handle);
        }
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    gglobal* job() const { return jobOf(handle); }
    gstate* state() const { return job()->page->state; }
    mono::device* dev() const { return job()->page->dev; }
    mono_stream::Reading read() const { return mono_stream::readStream(capture.calls); }

    JobSetup setup;
    test_support::PcodeCapture capture;
    Bytes thresholds;
    DitherRecord dither{};
    vora::JobInfo info{};
    vora::PageInfo page{};
    uint64_t handle = 0;
};

// A VORAMem_Alloc copy that the library takes over.
inline uint8_t* heapBytes(const Bytes& bytes)
{
    auto* block = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
    if (block != nullptr) {
        std::memcpy(block, bytes.data(), bytes.size());
    }
    return block;
}

}  // namespace render::tessapc2m
