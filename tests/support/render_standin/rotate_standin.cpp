// Stand-in image rotations: the eight right-angle orientations at unit size,
// pixel by pixel; any other matrix gives null (the stand-ins do not scale).

#include <cstdint>
#include <cstring>

#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "standin_internal.h"

namespace render_standin {

namespace {

struct Orientation {
    int a, b, c, d;
};

bool unitValue(float v, int& out)
{
    if (v == 0.0F || v == 1.0F || v == -1.0F) {
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

bool orientationOf(const render::GMatrix* m, Orientation& o)
{
    if (m == nullptr || !unitValue(m->a, o.a) || !unitValue(m->b, o.b) || !unitValue(m->c, o.c) ||
        !unitValue(m->d, o.d)) {
        return false;
    }
    const bool keep = o.a != 0 && o.d != 0 && o.b == 0 && o.c == 0;
    const bool swap = o.a == 0 && o.d == 0 && o.b != 0 && o.c != 0;
    return keep || swap;
}

// Pixel bytes of a depth (0 for 1-bit) and the source row stride.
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

vora::VORAImage* rotate(const vora::VORAImage* image, const render::GMatrix* matrix)
{
    Orientation o{};
    if (image == nullptr || image->baseAddr == nullptr || image->width <= 0 || image->height <= 0 ||
        !orientationOf(matrix, o)) {
        return nullptr;
    }
    const int32_t w = image->width;
    const int32_t h = image->height;
    const int bytes = pixelBytes(image->depth);
    // Depth-24 and 124 rows are 4 x width bytes apart whatever rowBytes says.
    const int64_t stride = bytes == 4 ? 4 * static_cast<int64_t>(w) : image->rowBytes;
    const int32_t outW = o.a != 0 ? w : h;
    const int32_t outH = o.a != 0 ? h : w;
    const int64_t outRow = bytes == 0 ? (outW + 7) / 8 : static_cast<int64_t>(outW) * bytes;
    if (outRow * outH > UINT32_MAX) {
        return nullptr;
    }
    auto* record = static_cast<vora::VORAImage*>(render::VORAMem_Alloc(sizeof(vora::VORAImage), 1));
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(outRow * outH), 1));
    if (record == nullptr || data == nullptr) {
        render::VORAMem_Free(record);
        render::VORAMem_Free(data);
        return nullptr;
    }
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = image->baseAddr + stride * y;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t u = x * o.a + y * o.c + (o.a < 0 ? w - 1 : 0) + (o.c < 0 ? h - 1 : 0);
            const int32_t v = x * o.b + y * o.d + (o.b < 0 ? w - 1 : 0) + (o.d < 0 ? h - 1 : 0);
            uint8_t* out = data + outRow * v;
            if (bytes == 0) {
                if (((row[x / 8] >> (7 - x % 8)) & 1) != 0) {
                    out[u / 8] = static_cast<uint8_t>(out[u / 8] | (0x80 >> (u % 8)));
                }
            } else {
                std::memcpy(out + static_cast<int64_t>(u) * bytes, row + static_cast<int64_t>(x) * bytes,
                            static_cast<size_t>(bytes));
            }
        }
    }
    *record = vora::VORAImage{data, outW, outH, static_cast<int32_t>(outRow), image->depth};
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

vora::VORAImage* rotate1bitImage(const vora::VORAImage* image, const render::GMatrix* matrix, uint8_t, uint8_t)
{
    return rotate(image, matrix);
}

}  // namespace render_standin
