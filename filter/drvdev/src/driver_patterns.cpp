// DriverPageOutputDev: the facts that size a pattern cell, and the cell handed to the rendering library as its
// screen.

#include "filter/drvdev/driver_patterns.h"

#include <new>
#include <vector>

#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/interp/drv_info.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/pattern_cell.h"
#include "filter/renderdev/vora.h"

namespace filter::drvdev {

namespace {

using filter::pagedev::packPatternBits;
using filter::pagedev::patternCellPixels;
using filter::pagedev::patternGray;

// The older host-based mono libraries take the record with 16-bit row bytes.
bool takesOlderRecord(const filter::renderdev::VORA& renderer, const filter::job::GlobalVPParams& g)
{
    return g.isDependHostbase() != 0 && g.isDependColor() == 0 && g.isDependKLXPAGES04() == 0 && !renderer.isUnified();
}

// Sizes are bounded by kScreenSideLimit before this, so every narrowing below is exact.
void setScreen(filter::renderdev::VORA& renderer, bool older, uint8_t* data, uint64_t width, uint64_t height,
               uint64_t rowBytes, uint8_t depth, uint8_t kind, uint64_t job)
{
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    if (older) {
        vora::DSMImage image{data, w, h, static_cast<int16_t>(rowBytes), depth};
        renderer.VORA_SetScreen(&image, kind, job);
    } else {
        vora::VORAImage image{data, w, h, static_cast<int32_t>(rowBytes), depth};
        renderer.VORA_SetScreen(&image, kind, job);
    }
}

// 4 bytes a pixel: the gray in red, green and blue, 0 in the fourth byte.
std::vector<uint8_t> grayRGBX(const uint8_t* cell, uint64_t pixels)
{
    std::vector<uint8_t> out(pixels * 4);
    for (uint64_t i = 0; i < pixels; ++i) {
        const uint8_t gray = patternGray(cell + i * 4);
        out[i * 4] = gray;
        out[i * 4 + 1] = gray;
        out[i * 4 + 2] = gray;
        out[i * 4 + 3] = 0;
    }
    return out;
}

std::vector<uint8_t> gray8(const uint8_t* cell, uint64_t pixels)
{
    std::vector<uint8_t> out(pixels);
    for (uint64_t i = 0; i < pixels; ++i) {
        out[i] = patternGray(cell + i * 4);
    }
    return out;
}

}  // namespace

void describePatternScreen(const filter::job::GlobalVPParams& params, int16_t resolution, _DrvInfo* info)
{
    if (info == nullptr) {
        return;
    }
    filter::pagedev::describePatternDevice(params, resolution, params.iscurPageColor(), params.isDependHostbase(),
                                           info);
}

void registerPatternScreen(filter::renderdev::VORA& renderer, const filter::job::GlobalVPParams& params, uint64_t job,
                           int32_t grayConversion, const char* cell, unsigned long width, unsigned long height,
                           short mask)
{
    const uint64_t w = width;
    const uint64_t h = height;
    const uint64_t pixels = patternCellPixels(w, h);
    if (cell == nullptr || pixels == 0 || w > kScreenSideLimit || h > kScreenSideLimit) {
        return;
    }
    const auto* pixelsIn = reinterpret_cast<const uint8_t*>(cell);
    const bool older = takesOlderRecord(renderer, params);
    const bool hostBasedColourOrS04 =
        params.isDependHostbase() != 0 && (params.isDependColor() != 0 || params.isDependKLXPAGES04() != 0);
    try {
        if (mask != 0) {
            // The library reads (width + 7) / 8 bytes a row, so the last partial byte is kept.
            const uint64_t rowBytes = (w + 7) / 8;
            std::vector<uint8_t> bits =
                packPatternBits(pixelsIn, w, h, 1, rowBytes, [](const uint8_t* p) { return *p != 0; });
            setScreen(renderer, older, bits.data(), w, h, rowBytes, kScreenDepthMask, kScreenIsMask, job);
        } else if (params.iscurPageColor() != 0 && grayConversion == 0) {
            // The cell itself: the library only reads it.
            setScreen(renderer, false, const_cast<uint8_t*>(pixelsIn), w, h, 4 * w, kScreenDepthRGBX, kScreenIsImage,
                      job);
        } else if (params.iscurPageColor() != 0 || hostBasedColourOrS04) {
            std::vector<uint8_t> gray = grayRGBX(pixelsIn, pixels);
            setScreen(renderer, false, gray.data(), w, h, 4 * w, kScreenDepthRGBX, kScreenIsImage, job);
        } else {
            std::vector<uint8_t> gray = gray8(pixelsIn, pixels);
            setScreen(renderer, older, gray.data(), w, h, w, kScreenDepthGray, kScreenIsImage, job);
        }
    } catch (const std::bad_alloc&) {
        // Nothing is handed over; the library keeps its previous screen.
        return;
    }
}

void DriverPageOutputDev::preRegistrationPattern(_DrvInfo* info)
{
    describePatternScreen(params_, resolution, info);
}

void DriverPageOutputDev::registrationPattern(GfxState* /*state*/, char* pixels, unsigned long width,
                                              unsigned long height, short mask)
{
    if (!ok) {
        return;
    }
    registerPatternScreen(*renderer, params_, jobHandle(), grayConversion, pixels, width, height, mask);
}

}  // namespace filter::drvdev
