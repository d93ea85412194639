#pragma once
// Off-screen bitmaps of the mark drawers (the stamp picture's square, the
// trust-mark tile) and the limits that keep their memory and the number of
// tiles bounded whatever the record asks for.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gfx/context.h"

namespace kernova::marks {

// Largest side of a mark bitmap in pixels (64 MiB of pixels).
inline constexpr int kMaxMarkBitmapSide = 4096;
// Most tiles drawn along one side of a tiled picture or preview.
inline constexpr int kMaxTilesPerSide = 256;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A side x side (or width x height) bitmap of premultiplied R,G,B,A pixels,
// filled with opaque white. The memory comes from malloc so that it can be
// handed to a caller who frees it.
struct WhiteBitmap {
    std::unique_ptr<uint8_t, FreeDeleter> pixels;     // null when not allocated
    std::unique_ptr<platform::gfx::Context> context;  // null when not made
    int width = 0;
    int height = 0;
};

// Sizes below 1 or above kMaxMarkBitmapSide give neither memory nor context.
WhiteBitmap makeWhiteBitmap(int width, int height);

// The bitmap's pixels as an image; nullptr without pixels.
std::shared_ptr<const platform::gfx::Image> imageOf(const WhiteBitmap& bitmap, platform::gfx::PixelLayout layout);

}  // namespace kernova::marks
