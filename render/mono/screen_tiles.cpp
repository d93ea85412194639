// Screen tiles of the mono libraries.

#include "render/mono/screen_tiles.h"

#include <algorithm>
#include <cstring>

#include "render/core/memory.h"
#include "render/image/pcode_turns.h"

namespace render::mono {

namespace {

// Turns a screen tile by the matrix's type, works out how far its origin must shift, wraps its
// pixels round by a given shift, and tells solid tiles from mixed ones. The shift and the wrap
// share this remainder, which for a positive m lies in 0..m - 1. C++ gives the remainder the sign
// of a, so a negative one has m added: -10 by 32 gives 22.
int32_t truncatedRemainder(int64_t a, int32_t m)
{
    auto r = static_cast<int32_t>(a % m);
    while (r < 0) {
        r += m;
    }
    return r;
}

}  // namespace

vora::VORAImage* RotateGrayImage(const vora::VORAImage* image, const GMatrix* matrix)
{
    switch (matrix->type) {
    case -3:
        return image::pc2::GrayRotate90(image);
    case 2:
        return image::pc2::GrayRotate180(image);
    case -2:
        return image::pc2::GrayRotate270(image);
    default:
        return image::pc2::GrayRotate0(image);
    }
}

// Returns false for an empty tile, leaving dx and dy unset, and also when both shifts come out as
// 0.
bool FixedScreenShift(const vora::VORAImage& tile, const GMatrix& matrix, int32_t offset, int32_t pageWidth,
                      int32_t pageHeight, int32_t* dx, int32_t* dy)
{
    const int32_t w = tile.width;
    const int32_t h = tile.height;
    if (w <= 0 || h <= 0) {
        return false;
    }
    const int64_t right = int64_t{pageWidth} + offset;
    const int64_t bottom = int64_t{pageHeight} + offset;
    const int64_t origin = -int64_t{offset};
    const auto is = [&](float a, float b, float c, float d) {
        return matrix.a == a && matrix.b == b && matrix.c == c && matrix.d == d;
    };
    int64_t x = origin;
    int64_t y = origin;
    // The compares are exact, so a scaled or skewed matrix keeps the plain origin. With page width
    // 100, offset 10 and a 32 by 32 tile, this turn gives dx = 110 % 32 = 14 and dy = 22 from -10.
    if (is(0, 1, -1, 0)) {
        x = right;
    } else if (is(-1, 0, 0, -1)) {
        x = right;
        y = bottom;
    } else if (is(0, -1, 1, 0)) {
        y = bottom;
    }
    *dx = truncatedRemainder(x, w);
    *dy = truncatedRemainder(y, h);
    return *dx != 0 || *dy != 0;
}

// Rows are taken as w bytes apart, one byte a pixel; rowBytes is not consulted.
void MakeGrayScreenOrigin(vora::VORAImage* image, int32_t dx, int32_t dy)
{
    const int32_t w = image->width;
    const int32_t h = image->height;
    if (w <= 0 || h <= 0) {
        return;
    }
    const auto size = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto* work = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    if (work == nullptr) {
        return;  // left as it was
    }
    dx = truncatedRemainder(dx, w);
    dy = truncatedRemainder(dy, h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = image->baseAddr + static_cast<size_t>(y) * w;
        uint8_t* out = work + static_cast<size_t>((y + dy) % h) * w;
        // The row wraps in two pieces: with w 8 and dx 3, bytes 0..4 land at 3..7 and bytes 5..7
        // at 0..2.
        std::memcpy(out + dx, in, static_cast<size_t>(w - dx));
        std::memcpy(out, in + (w - dx), static_cast<size_t>(dx));
    }
    std::memcpy(image->baseAddr, work, size);
    VORAMem_Free(work);
}

int32_t SearchPatternType(const vora::VORAImage* tile)
{
    const auto bytes =
        static_cast<size_t>(std::max(tile->rowBytes, 0)) * static_cast<size_t>(std::max(tile->height, 0));
    if (bytes == 0 || tile->baseAddr == nullptr) {
        return kMixedScreen;
    }
    const uint8_t first = tile->baseAddr[0];
    for (size_t i = 0; i < bytes; ++i) {
        const uint8_t b = tile->baseAddr[i];
        if ((b != 0 && b != 255) || b != first) {
            return kMixedScreen;
        }
    }
    // All bytes 0 gives 1, all bytes 255 gives 0.
    return first == 0 ? 1 : 0;
}

}  // namespace render::mono
