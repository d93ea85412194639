#pragma once
// The page of a TessaPC2m job as the printer prints it, from the stream the
// job wrote, and a page opened under the unit matrix with pattern copy.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "job_fixture.h"
#include "render_standin/reference_raster.h"
#include "render_standin/render_standin.h"

namespace render::tessapc2m {

namespace ref = render_standin::reference;

constexpr uint16_t kCopy = 0xF0;  // pattern copy

// The page as the printer paints it: each band's p-code replayed, or its
// raster record decoded; one byte a pixel.
inline ref::PixelSet printedPage(const Job& job)
{
    const int32_t width = job.setup.lastX + 1;
    const int32_t height = job.setup.lastY + 1;
    const int32_t rowBytes = (width + 31) / 32 * 4;
    const int32_t bandHeight = job.setup.bandHeight;
    const int32_t bands = (job.setup.lastY + bandHeight) / bandHeight;
    const mono_stream::Reading reading = job.read();
    EXPECT_TRUE(reading.ok());
    ref::PixelSet page(width, height);
    mono_stream::PrinterState printer;
    printer.bandHeight = bandHeight;
    printer.rowBytes = rowBytes;
    const std::vector<std::string> downloads = mono_stream::takeDownloads(reading, printer);
    EXPECT_TRUE(downloads.empty()) << downloads.front();
    const mono_stream::Page printed = mono_stream::printPage(reading, printer, bands);
    EXPECT_TRUE(printed.errors.empty()) << printed.errors.front();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t byte = printed.plane[size_t(y) * size_t(rowBytes) + size_t(x / 8)];
            page.bits[size_t(y) * size_t(width) + size_t(x)] = (byte >> (7 - x % 8)) & 1;
        }
    }
    return page;
}

// Bands that received any p-code.
inline std::vector<uint16_t> bandsWithCode(const Job& job)
{
    std::vector<uint16_t> bands;
    const mono_stream::Reading reading = job.read();
    for (uint16_t band = 0; band < (job.setup.lastY + job.setup.bandHeight) / job.setup.bandHeight; ++band) {
        if (!mono_stream::bandCodeOnly(reading, band).empty()) {
            bands.push_back(band);
        }
    }
    return bands;
}

inline void openUnitPage(const Job& job)
{
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLogicalFunc(kCopy, job.handle), vora::kVoraOk);
}

// page() run with the n-th allocation failing, n = 1, 2, ... until none
// fails: every page closes with 0 or out of memory. The last n.
inline uint64_t sweepAllocationFailures(const std::function<uint16_t()>& page)
{
    uint64_t n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        const uint16_t closed = page();
        EXPECT_TRUE(closed == vora::kVoraOk || closed == vora::kVoraNoMemory) << closed;
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            return n;
        }
    }
}

}  // namespace render::tessapc2m
