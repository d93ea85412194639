#pragma once
// The input layout both vector devices' image fuzz tests read, and the one draw call it makes.
//
// An input is: one byte of switches (bit 0 colour, 1 alpha blending, 2 printer clips where the device has them,
// 3 stencil mask, 4 inline, 5 gray samples, 6 invert, 7 colour key), the kind (below 7; the bits above pick the
// sample depth: 8, 1, 2, 4, 16 or an unusable 3), width, height, six big-endian int16 matrix values in sixteenths of
// a dot, then the samples.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "image_fixture.h"

namespace image_test {

struct FuzzImage {
    uint8_t switches = 0;
    int kind = 0;
    int bits = 8;
    int width = 0;
    int height = 0;
    std::array<double, 6> ctm{};
    std::string samples;
};

// A seed: the header, then width x height x 3 sample bytes stepping by sampleStep.
inline std::string fuzzFixture(uint8_t switches, uint8_t kind, uint8_t w, uint8_t h, std::array<int16_t, 6> ctm,
                               int sampleStep)
{
    std::string s{char(switches), char(kind), char(w), char(h)};
    for (int16_t v : ctm) {
        s.push_back(char(uint16_t(v) >> 8));
        s.push_back(char(v & 0xFF));
    }
    for (int i = 0; i < w * h * 3; ++i) {
        s.push_back(char(i * sampleStep));
    }
    return s;
}

// Nothing for an input shorter than the header.
inline std::optional<FuzzImage> readFuzzImage(const std::string& input)
{
    constexpr size_t kHeader = 16;
    if (input.size() < kHeader) {
        return std::nullopt;
    }
    const auto byte = [&](size_t i) { return uint8_t(input[i]); };
    static constexpr int kDepths[] = {8, 1, 2, 4, 16, 3};
    FuzzImage in;
    in.switches = byte(0);
    in.kind = byte(1) % 7;
    in.bits = kDepths[(byte(1) >> 3) % 6];
    in.width = byte(2);
    in.height = byte(3);
    for (size_t i = 0; i < 6; ++i) {
        in.ctm[i] = int16_t(uint16_t(byte(4 + 2 * i) << 8 | byte(5 + 2 * i))) / 16.0;
    }
    in.samples = input.substr(kHeader);
    return in;
}

// Draws the input through a device's images as a stencil mask or a sampled image with its map and colour key.
template <class Images>
void drawFuzzImage(Images& images, GfxState* state, const FuzzImage& in, PDFStream* str)
{
    const int inlineImg = (in.switches >> 4) & 1;
    if ((in.switches & 8) != 0) {
        images.drawImageMask(state, nullptr, str, in.width, in.height, (in.switches >> 6) & 1, inlineImg);
        return;
    }
    const bool gray = (in.switches & 0x20) != 0;
    std::unique_ptr<GfxImageColorMap> map(gray ? grayMap(in.bits) : rgbMap(in.bits));
    int key[6] = {0, 0, 255, 255, 255, 255};
    if (!gray) {
        key[0] = key[1] = 255;
    }
    images.drawImage(state, nullptr, str, in.width, in.height, map.get(), (in.switches & 0x80) != 0 ? key : nullptr,
                     inlineImg, in.kind);
}

}  // namespace image_test
