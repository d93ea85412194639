// Stand-in rotations of 1-bit images and of images of 1, 2 and 4 bytes a
// pixel: the eight right-angle orientations at unit size, pixel for pixel;
// any other matrix is not served.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "standin_internal.h"

namespace render_standin {

namespace {

bool unitTerm(float v)
{
    return v == 0.0f || v == 1.0f || v == -1.0f;
}

// Where the source rectangle of w x h lands: the destination size and the
// source origin inside it.
struct Turn {
    int32_t a, b, c, d;
    int32_t width, height;
    int32_t originX, originY;
};

bool turnOf(const render::GMatrix* m, int32_t w, int32_t h, Turn& t)
{
    if (m == nullptr || !unitTerm(m->a) || !unitTerm(m->b) || !unitTerm(m->c) || !unitTerm(m->d)) {
        return false;
    }
    t = Turn{static_cast<int32_t>(m->a),
             static_cast<int32_t>(m->b),
             static_cast<int32_t>(m->c),
             static_cast<int32_t>(m->d),
             0,
             0,
             0,
             0};
    const bool keepAxes = t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
    const bool swapAxes = t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0;
    if (!keepAxes && !swapAxes) {
        return false;
    }
    const int32_t xs[4] = {0, w * t.a, h * t.c, w * t.a + h * t.c};
    const int32_t ys[4] = {0, w * t.b, h * t.d, w * t.b + h * t.d};
    int32_t minX = 0;
    int32_t minY = 0;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, xs[i]);
        minY = std::min(minY, ys[i]);
    }
    t.width = keepAxes ? w : h;
    t.height = keepAxes ? h : w;
    t.originX = -minX;
    t.originY = -minY;
    return true;
}

// Rotates rows of rowBytes into rows of (width + 7) / 8; null when memory runs out.
uint8_t* turnBits(const uint8_t* src, int32_t w, int32_t h, int32_t rowBytes, const Turn& t)
{
    const int32_t outRow = (t.width + 7) / 8;
    auto* out = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(outRow * t.height), 1));
    if (out == nullptr) {
        return nullptr;
    }
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if ((src[y * rowBytes + x / 8] & (0x80 >> (x % 8))) == 0) {
                continue;
            }
            // The pixel's centre, doubled to stay in integers.
            const int32_t cx = (2 * x + 1) * t.a + (2 * y + 1) * t.c;
            const int32_t cy = (2 * x + 1) * t.b + (2 * y + 1) * t.d;
            const int32_t dx = (cx - 1) / 2 + t.originX;
            const int32_t dy = (cy - 1) / 2 + t.originY;
            out[dy * outRow + dx / 8] |= static_cast<uint8_t>(0x80 >> (dx % 8));
        }
    }
    return out;
}

// Pixel bytes of a depth; 0 for depths kept as bits.
int pixelBytes(uint8_t depth)
{
    switch (depth) {
    case 8:
    case 255:
        return 1;
    case 254:
        return 2;
    case 24:
    case 124:
        return 4;
    default:
        return 0;
    }
}

// Images of 1, 2 or 4 bytes a pixel; rows come out packed.
vora::VORAImage* rotate(const vora::VORAImage* image, const render::GMatrix* matrix)
{
    Turn t{};
    const int bytes = pixelBytes(image->depth);
    if (image->baseAddr == nullptr || image->width <= 0 || image->height <= 0 || bytes == 0 ||
        !turnOf(matrix, image->width, image->height, t)) {
        return nullptr;
    }
    // Depth-24 and 124 rows are 4 x width bytes apart whatever rowBytes says.
    const int64_t stride = bytes == 4 ? 4 * static_cast<int64_t>(image->width) : image->rowBytes;
    const int64_t outRow = static_cast<int64_t>(t.width) * bytes;
    if (outRow * t.height > UINT32_MAX) {
        return nullptr;
    }
    auto* record = static_cast<vora::VORAImage*>(render::VORAMem_Alloc(sizeof(vora::VORAImage), 1));
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(outRow * t.height), 1));
    if (record == nullptr || data == nullptr) {
        render::VORAMem_Free(record);
        render::VORAMem_Free(data);
        return nullptr;
    }
    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = image->baseAddr + stride * y;
        for (int32_t x = 0; x < image->width; ++x) {
            // The pixel's centre, doubled to stay in integers.
            const int32_t cx = (2 * x + 1) * t.a + (2 * y + 1) * t.c;
            const int32_t cy = (2 * x + 1) * t.b + (2 * y + 1) * t.d;
            const int64_t dx = (cx - 1) / 2 + t.originX;
            const int64_t dy = (cy - 1) / 2 + t.originY;
            std::memcpy(data + outRow * dy + dx * bytes, row + static_cast<int64_t>(x) * bytes,
                        static_cast<size_t>(bytes));
        }
    }
    *record = vora::VORAImage{data, t.width, t.height, static_cast<int32_t>(outRow), image->depth};
    return record;
}

}  // namespace

vora::VORAImage* rotateGrayImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t)
{
    return rotate(image, matrix);
}

vora::VORAImage* rotateRGBImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t, uint8_t)
{
    return rotate(image, matrix);
}

vora::VORAImage* rotateGrayplusImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t)
{
    return rotate(image, matrix);
}

vora::VORAImage* rotate1bitImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t share,
                                 uint8_t /*flag*/)
{
    Turn t{};
    if (!turnOf(matrix, image->width, image->height, t)) {
        return nullptr;
    }
    auto* record = static_cast<vora::VORAImage*>(render::VORAMem_Alloc(sizeof(vora::VORAImage), 1));
    if (record == nullptr) {
        return nullptr;
    }
    const bool identity = t.a == 1 && t.d == 1;
    if (identity && share != 0) {
        *record = *image;
        return record;
    }
    uint8_t* bits = turnBits(image->baseAddr, image->width, image->height, image->rowBytes, t);
    if (bits == nullptr) {
        render::VORAMem_Free(record);
        return nullptr;
    }
    *record = vora::VORAImage{bits, t.width, t.height, (t.width + 7) / 8, 1};
    return record;
}

}  // namespace render_standin
