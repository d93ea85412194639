// The page language's rephuf coder over the shared REP mode line coder.

#include "codec/rephuf_pixels.h"

#include <algorithm>
#include <utility>

#include "codec/results.h"
#include "line_coder.h"

namespace codec::page {
namespace {

// Lane k of each pixel goes to plane k (k x width into row).
void splitLanes(const uint8_t* px, size_t width, unsigned lanes, uint8_t* row)
{
    // Any count other than 3 is handled as 4 below, so the caller must have limited it to those
    // two.
    if (lanes == 3) {
        for (size_t i = 0; i < width; ++i) {
            row[i] = px[3 * i];
            row[width + i] = px[3 * i + 1];
            row[2 * width + i] = px[3 * i + 2];
        }
        return;
    }
    for (size_t i = 0; i < width; ++i) {
        row[i] = px[4 * i];
        row[width + i] = px[4 * i + 1];
        row[2 * width + i] = px[4 * i + 2];
        row[3 * width + i] = px[4 * i + 3];
    }
}

}  // namespace

uint64_t rephufPixelsMargin(uint64_t width)
{
    return (width + 1) * 14 / 8;
}

int64_t rephufPixels(const uint8_t* pixels, uint32_t width, uint32_t rows, unsigned bytesPerPixel, uint8_t* out,
                     uint64_t capacity, uint8_t* work)
{
    if (width == 0 || rows == 0 || pixels == nullptr || out == nullptr || work == nullptr ||
        (bytesPerPixel != 3 && bytesPerPixel != 4)) {
        return kCodecFailed;
    }
    const size_t w = width;
    const uint64_t margin = rephufPixelsMargin(w);
    // This has to precede the subtraction below, which is unsigned and would wrap to a huge limit.
    if (capacity < margin) {
        return kCodecFailed;
    }
    const uint64_t limit = capacity - margin;
    // work holds two split rows, above and current, so it needs 2 * bytesPerPixel * width bytes:
    // 800 for 100 pixels of 4 bytes.
    uint8_t* above = work;
    uint8_t* current = work + bytesPerPixel * w;
    // The first row has nothing above it, so its reference is all zeros.
    std::fill(above, above + bytesPerPixel * w, uint8_t{0});
    // Each lane keeps its own state through all rows.
    detail::CoderState states[4];
    size_t pos = 0;
    for (size_t r = 0; r < rows; ++r) {
        splitLanes(pixels + bytesPerPixel * w * r, w, bytesPerPixel, current);
        for (unsigned k = 0; k < bytesPerPixel; ++k) {
            // Tested before every lane, since pos advances with each one; a lane may still start
            // exactly at limit.
            if (pos > limit) {
                return kCodecFailed;
            }
            if (!detail::codeSplitLane(out, pos, limit, states[k], current + k * w, above + k * w, w, r == 0)) {
                return kCodecFailed;
            }
        }
        // The row just split becomes the reference, and the older half is overwritten by the next
        // split. No samples are copied.
        std::swap(above, current);
    }
    return static_cast<int64_t>(pos);
}

}  // namespace codec::page
