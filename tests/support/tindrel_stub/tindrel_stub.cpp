// A stand-in for the tint-block generator with the same entry points, for
// the caller's failure roads: built without one entry point, or with a
// generator that writes twice its image's size through the raw-write
// callback while reporting the image's size.

#include <cstdint>
#include <vector>

#include "tintblock/tint_block_api.h"

namespace {

_t_TBConfig config{};
_t_TBcallbackFunctions callbacks{};

_t_TBinfo imageInfo()
{
    const uint32_t bytesPerRow = (config.maskWidth + 7) / 8;
    return {config.maskWidth, config.maskHeight, bytesPerRow, bytesPerRow * config.maskHeight};
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int alloc_TintBlock(const char*)
{
    return 0;
}

__attribute__((visibility("default"))) int init_TintBlock(const _t_TBConfig* c, const _t_TBcallbackFunctions* f)
{
    config = *c;
    callbacks = *f;
    return 0;
}

__attribute__((visibility("default"))) uint32_t getImageInfo_TintBlock(_t_TBinfo* info)
{
    *info = imageInfo();
    return info->imageSize;
}

// Writes past the room the image information gives.
__attribute__((visibility("default"))) int start_TintBlock(void)
{
    const _t_TBinfo info = imageInfo();
    std::vector<unsigned char> band(info.imageSize, 0x5A);
    callbacks.openOutputData(info.width, info.height, nullptr, callbacks.userData);
    for (int twice = 0; twice < 2; ++twice) {
        callbacks.rawWriteOutputData(band.data(), band.size(), info.width, info.height, callbacks.userData);
    }
    callbacks.closeOutputData(callbacks.userData);
    return 0;
}

__attribute__((visibility("default"))) int run_TintBlock(void*)
{
    return kTBConfigErr;
}

__attribute__((visibility("default"))) uint32_t getMemorySize_TintBlock(void)
{
    return 0;
}

__attribute__((visibility("default"))) int free_TintBlock(void)
{
    return 0;
}

__attribute__((visibility("default"))) int release_TintBlock(void)
{
    return 0;
}

// Built without the last entry point when asked, for the missing-name road.
#ifndef TINDREL_STUB_WITHOUT_IMAGE_SIZE
__attribute__((visibility("default"))) uint32_t getImageSize_TintBlock(void)
{
    return imageInfo().imageSize;
}
#endif
}
