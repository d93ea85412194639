#pragma once
// Colour matching of 8-bit RGB pixels from an ICC-based space into sRGB,
// which stands for device RGB, through the colour engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gfx/color_space.h"

namespace platform::gfx {

// A light handle over one transform; copies share it.
class RGBMatcher {
public:
    // A matcher from an RGB space to sRGB with the perceptual intent;
    // nullopt when the space is not RGB or the engine refuses it.
    static std::optional<RGBMatcher> toSRGB(const ColorSpace& source);

    // Matches count pixels in place: the first three bytes of each pixel,
    // pixels bytesPerPixel (3 or 4) apart; a fourth byte is kept. Other
    // strides change nothing.
    void apply(uint8_t* pixels, size_t count, size_t bytesPerPixel) const;

private:
    struct Impl;
    explicit RGBMatcher(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

}  // namespace platform::gfx
