#pragma once
// Images and recording callbacks for driving the generator in tests.

#include <cstdint>
#include <utility>
#include <vector>

#include "tintblock/tint_block_api.h"

namespace tindrel_test {

using Bytes = std::vector<uint8_t>;

struct GrayImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Bytes> rows;
};

GrayImage solidImage(uint32_t width, uint32_t height, uint8_t value);
// Smooth gray shapes: a gradient with a darker disc.
GrayImage shadedImage(uint32_t width, uint32_t height);
GrayImage noiseImage(uint32_t width, uint32_t height, uint32_t seed);

// Records every callback; a write can be told to fail.
struct PatternRun {
    PatternRun(GrayImage maskImage, GrayImage camouflageImage)
        : mask(std::move(maskImage)), camouflage(std::move(camouflageImage))
    {}

    GrayImage mask;
    GrayImage camouflage;

    struct Open {
        unsigned long width;
        unsigned long height;
        void* reserved;
    };
    struct Write {
        Bytes data;
        unsigned long width;
        unsigned long rows;
    };
    std::vector<Open> opens;
    std::vector<Write> writes;
    int closes = 0;
    unsigned long maskRowsRead = 0;
    int failWrite = -1;  // index of the write that returns failValue
    int failValue = 7;

    _t_TBcallbackFunctions callbacks();
    _t_TBConfig config(uint8_t outputFlags = 0, uint8_t fixedSize = 0, uint8_t reverse = 0) const;
    // Every write's data, one after the other.
    Bytes written() const;
};

// Bit (x, y) of packed rows of bytesPerRow bytes.
bool dotAt(const Bytes& packed, uint32_t bytesPerRow, uint32_t x, uint32_t y);

}  // namespace tindrel_test
