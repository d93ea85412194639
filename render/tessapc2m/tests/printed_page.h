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

// The 1-bit pattern downloads of the stream, as the printer keeps them:
// per record the kind, the width in words, height, number, a spare word and
// the rows.
inline void registerPatterns(const mono_stream::Reading& reading, mono_stream::PrinterState& printer)
{
    for (const mono_stream::Block& block : reading.blocks) {
        const std::vector<uint8_t>& b = block.bytes;
        size_t at = 0;
        while (b.size() >= 4 && at + 8 <= b.size() - 4 && b[at] == 0xAC) {
            const int width = b[at + 1] * 32;
            const int height = b[at + 2] << 8 | b[at + 3];
            const uint16_t number = static_cast<uint16_t>(b[at + 4] << 8 | b[at + 5]);
            const size_t bytes = size_t(width) * size_t(height) / 8;
            ASSERT_LE(at + 8 + bytes, b.size() - 4);
            mono_stream::PrinterState::Pattern& p = printer.patterns[number];
            p.width = width;
            p.height = height;
            p.rows.assign(b.begin() + long(at + 8), b.begin() + long(at + 8 + bytes));
            at += 8 + bytes;
        }
    }
}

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
    const Bytes raster = job.pageRaster();
    ref::PixelSet page(width, height);
    mono_stream::PrinterState printer;
    printer.bandHeight = bandHeight;
    printer.rowBytes = rowBytes;
    registerPatterns(reading, printer);
    for (int32_t band = 0; band < bands; ++band) {
        const std::vector<uint8_t> code = mono_stream::bandCodeOnly(reading, static_cast<uint16_t>(band));
        std::vector<uint8_t> plane;
        if (!code.empty()) {
            const mono_stream::BandCode records = mono_stream::decodeRecords(code);
            EXPECT_TRUE(records.ok());
            const mono_stream::Painted painted = mono_stream::replay(records, printer);
            EXPECT_TRUE(painted.errors.empty()) << painted.errors.front();
            plane = painted.plane;
        } else {
            plane.assign(raster.begin() + long(size_t(band) * size_t(rowBytes) * size_t(bandHeight)),
                         raster.begin() + long(size_t(band + 1) * size_t(rowBytes) * size_t(bandHeight)));
        }
        for (int32_t row = 0; row < bandHeight && band * bandHeight + row < height; ++row) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t byte = plane[size_t(row) * size_t(rowBytes) + size_t(x / 8)];
                page.bits[size_t(band * bandHeight + row) * size_t(width) + size_t(x)] = (byte >> (7 - x % 8)) & 1;
            }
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
