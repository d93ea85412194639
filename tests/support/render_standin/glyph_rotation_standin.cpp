// Stand-in glyph rotation: the 1-bit rotation of the stand-ins made into a
// glyph cell, with the source origin's place in the turned bitmap.

#include <algorithm>

#include "render/core/font_cache.h"
#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "standin_internal.h"

namespace render_standin {

render::CImageCell* rotateImageCache(int16_t width, int16_t height, const uint8_t* data, const render::GMatrix* matrix,
                                     uint8_t /*flag*/)
{
    if (matrix == nullptr) {
        return nullptr;
    }
    const vora::VORAImage source{const_cast<uint8_t*>(data), width, height, (width + 7) / 8, 1};
    vora::VORAImage* turned = rotate1bitImage(&source, matrix, 0, 0);
    if (turned == nullptr) {
        return nullptr;
    }
    // The origin lands where the turned rectangle's least corner is moved to 0, 0.
    const float xs[4] = {0.0f, width * matrix->a, height * matrix->c, width * matrix->a + height * matrix->c};
    const float ys[4] = {0.0f, width * matrix->b, height * matrix->d, width * matrix->b + height * matrix->d};
    const float offsets[2] = {0.0f - *std::min_element(xs, xs + 4), 0.0f - *std::min_element(ys, ys + 4)};
    auto* cell = render::newObject<render::CImageCell>(
        static_cast<int16_t>(turned->width), static_cast<int16_t>(turned->height), turned->baseAddr, offsets, 0);
    if (cell == nullptr) {
        render::VORAMem_Free(turned->baseAddr);
    }
    render::VORAMem_Free(turned);
    return cell;
}

}  // namespace render_standin
