#pragma once
// A TessaPC2m job on a capture, as the filter starts one for printer mode 0,
// and the stream it wrote read back: blocks, band code and band rasters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "mono_stream/mono_stream.h"
#include "render/core/memory.h"
#include "render/tessapc2m/job.h"
#include "render/vora_entries.h"
#include "test_support/pcode_capture.h"

namespace render::tessapc2m {

using Bytes = std::vector<uint8_t>;

// v stored most significant byte first.
inline uint16_t bigEndian(uint16_t v)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    uint16_t stored = 0;
    std::memcpy(&stored, bytes, 2);
    return stored;
}

struct JobSetup {
    int32_t lastX = 255;
    int32_t lastY = 127;
    int32_t bandHeight = 64;
    uint16_t memory = 4;
    uint16_t pgi = 0;
    uint32_t boundary = 4;
    uint32_t flags = 0x10;
    int16_t dpi = 600;
};

struct Job {
    explicit Job(const JobSetup& setup = {}) : setup(setup)
    {
        // 12 x 4: whole pixels in the PGI form too (three thresholds a pixel).
        thresholds.assign(48, 0);
        for (size_t i = 0; i < thresholds.size(); ++i) {
            thresholds[i] = static_cast<uint8_t>(8 + i * 5);
        }
        // Width and height as the filter stores them, most significant byte first.
        dither = DitherRecord{bigEndian(12), bigEndian(4), 48, thresholds.data()};
        info.ImgDataOut = test_support::PcodeCapture::callback;
        info.lParam = capture.user();
        info.pMode = 0;
        info.capabilities = setup.flags;
        info.dpi = setup.dpi;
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

    // The page as the rasterised bands' records give it (rows of the band
    // row bytes, white where no band came); every block must read.
    Bytes pageRaster() const
    {
        const int32_t rowBytes = (setup.lastX + 1 + 31) / 32 * 4;
        const int32_t bands = (setup.lastY + setup.bandHeight) / setup.bandHeight;
        Bytes page(size_t(rowBytes) * size_t(bands) * size_t(setup.bandHeight), 0);
        const mono_stream::Reading reading = read();
        EXPECT_TRUE(reading.ok());
        for (const mono_stream::Block& block : reading.blocks) {
            const uint8_t kind = block.bytes.empty() ? 0 : block.bytes[0];
            if (kind == 0xD0 || kind == 0xD1 || kind == 0xE0) {
                const mono_stream::BandRaster r =
                    mono_stream::decodeBandRaster(block.bytes, rowBytes, setup.bandHeight);
                EXPECT_TRUE(r.ok()) << r.errors.front();
                if (r.plane.size() == size_t(rowBytes) * size_t(setup.bandHeight)) {
                    std::copy(r.plane.begin(), r.plane.end(), page.begin() + long(size_t(block.band) * r.plane.size()));
                }
            }
        }
        return page;
    }
    bool black(const Bytes& page, int32_t x, int32_t y) const
    {
        const int32_t rowBytes = (setup.lastX + 1 + 31) / 32 * 4;
        return (page[size_t(y) * size_t(rowBytes) + size_t(x / 8)] & (0x80 >> (x % 8))) != 0;
    }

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
