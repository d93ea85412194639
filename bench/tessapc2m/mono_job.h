#pragma once
// A TessaPC2m job on a 600 dpi A4 mono page (4960 x 7040 dots, 110 bands of
// 64 rows of 620 bytes) as the filter starts one for printer mode 0, its
// bands thrown away.

#include <cstdint>
#include <vector>

#include "render/tessapc2m/job.h"
#include "render/vora_entries.h"

namespace bench {

inline constexpr int32_t kMonoPageWidth = 4960;
inline constexpr int32_t kMonoPageHeight = 7040;

// The written bands go nowhere.
inline uint32_t discardBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

struct MonoJob {
    std::vector<uint8_t> thresholds = std::vector<uint8_t>(16 * 16, 128);
    render::tessapc2m::DitherRecord dither{};
    vora::JobInfo info{};
    vora::PageInfo page{kMonoPageWidth - 1, kMonoPageHeight - 1, 64};
    uint64_t handle = 0;

    // memoryMB: the printer memory the bands' p-code budget is taken from.
    explicit MonoJob(uint16_t memoryMB = 64)
    {
        // A spread of levels, so halftones are not all black or white.
        for (size_t i = 0; i < thresholds.size(); ++i) {
            thresholds[i] = static_cast<uint8_t>(1 + (i * 97) % 254);
        }
        // Width and height most significant byte first, as the filter stores them.
        const uint16_t side = static_cast<uint16_t>(16 << 8);
        dither = render::tessapc2m::DitherRecord{side, side, 256, thresholds.data()};
        info.ImgDataOut = discardBand;
        info.capabilities = 0x10;
        info.dpi = 600;
        info.dither = &dither;
        info.memorySize = memoryMB;
        info.overrunLimit = 1u << 30;
        info.BandBoundary = 4;
        handle = VORAInit(&info, &page);
    }
    ~MonoJob() { VORAEnd(handle); }
    MonoJob(const MonoJob&) = delete;
    MonoJob& operator=(const MonoJob&) = delete;

    void openPage(uint8_t rop = 0xF0)
    {
        VORANewPage(0, handle);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORASetMatrix(&unit, handle);
        VORASetLogicalFunc(rop, handle);
    }
};

}  // namespace bench
