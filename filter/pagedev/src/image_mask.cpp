// Stencil masks of the page-language device, and the clip of rotated
// images to their outline.

#include <algorithm>
#include <cstring>
#include <new>

#include "filter/clip/clip.h"
#include "filter/clip/clip_results.h"
#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagedev/image_output.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pdf/pdf_stream.h"
#include "image_output_internal.h"
#include "platform/base/saturate.h"

namespace filter::pagedev {

using image_detail::command;
using platform::base::truncSaturated;

void KLXImageOutput::drawImageMask(GfxState* state, Object* /*ref*/, PDFStream* str, int width, int height, int invert,
                                   int inlineImg)
{
    gstate_.sendCurrentGState(state);
    _ctmInfo info;
    getCTMInfo(state->getCTM(), &info);
    const float angle = getRotateAngle(state->getCTM());
    int32_t x = 0;
    int32_t y = 0;
    if (angle != 0) {
        x = info.minX;
        y = truncSaturated(page_.pageHeight - info.boxHeight - info.minY);
    } else {
        const double* m = state->getCTM();
        const double top = m[3] >= 0 ? m[3] + m[5] : m[5];
        x = truncSaturated(m[2] + m[4] + 0.5);
        y = truncSaturated(double(truncSaturated(page_.pageHeight)) - truncSaturated(top + 0.5));
    }
    const long bytes = width > 0 && height > 0 ? long((int64_t{width} + 7) / 8 * height) : 0;
    doImageMaskKLXPage(state, invert, inlineImg, str, width, height, bytes, info.pixelWidth, info.pixelHeight, x, y);
}

void KLXImageOutput::doImageMaskKLXPage(GfxState* state, int invert, int inlineImg, PDFStream* str, int width,
                                        int height, long byteCount, int dw, int dh, int x, int y)
{
    _ctmInfo info;
    getCTMInfo(state->getCTM(), &info);
    const float angle = getRotateAngle(state->getCTM());
    const bool render = angle != 0 || inlineImg != 0;
    const auto maskBytes = imageBufferBytes(width, height, 1);
    const auto boxBytes = imageBufferBytes(info.boxWidth, info.boxHeight, 1);
    if (width <= 0 || height <= 0 || !maskBytes || (render && !boxBytes)) {
        if (width > 0 && height > 0) {
            image_detail::droppedOverCap("mask", width, height);
        }
        if (inlineImg != 0) {
            image_detail::skipInline(str, byteCount);
        }
        return;
    }
    if (inlineImg == 0) {
        str->reset();
    }
    const size_t count =
        std::min<size_t>(size_t(std::max<long>(byteCount, 0)), size_t((int64_t{width} + 7) / 8 * height));
    std::vector<uint8_t> mask;
    std::vector<uint8_t> rendered;
    try {
        // A stream that ends early leaves the rest unpainted (0 bits).
        mask.assign(count, 0);
        if (render) {
            rendered.assign(size_t((int64_t{info.boxWidth} + 7) / 8 * info.boxHeight), 0);
        }
    } catch (const std::bad_alloc&) {
        if (inlineImg != 0) {
            str->close();
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const int c = str->getChar();
        if (c == EOF) {
            break;
        }
        mask[i] = invert == 0 ? uint8_t(255 - c) : uint8_t(c);
    }
    str->close();

    const uint8_t* data = mask.data();
    if (render) {
        const MaskSize drawn = rotateImageMaskToBox(state->getCTM(), mask.data(), rendered.data(), width, height,
                                                    info.boxWidth, info.boxHeight);
        dw = width = drawn.width;
        dh = height = drawn.height;
        data = rendered.data();
    }
    stateCache_.WriteFunction(state, 3, 4, 0xB8);
    stateCache_.Color(state, 4, 0);
    command(command_, "X", {x});
    command(command_, "Y", {y});
    command(command_, "srI", {5, width, height, dw, dh, 0});
    const int64_t size = (int64_t{width} + 7) / 8 * height;
    command_.sendMonoImageData(data, int(size), height, 0);
    command(command_, "erI", {});
}

int32_t KLXImageOutput::rotateImageClip(GfxState* state, int /*width*/, int /*height*/, const PagePoint corners[4])
{
    const float angle = getRotateAngle(state->getCTM());
    int32_t px[4];
    int32_t py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = truncSaturated(corners[i].x);
        py[i] = truncSaturated(corners[i].y);
    }
    if (!gstate_.printerIntersect) {
        if (angle == 0 || gstate_.clipCount != 1) {
            gstate_.sendCurrentGState(state);
            return 0;
        }
        _PolyStorage* outline = filter::clip::newPolyNode(5);
        if (outline == nullptr) {
            gstate_.sendCurrentGState(state);
            return 0;
        }
        for (int i = 0; i < 5; ++i) {
            outline->points[i] = {double(px[i % 4]), double(py[i % 4])};
        }
        outline->count = 5;
        int32_t count = 0;
        _PolyStorage* region = nullptr;
        const int32_t got = clip_.GetClipRegion(1, outline, gstate_.clipCount, gstate_.clipPolygons, &count, &region);
        Clip::freePolyStorage(outline);
        if ((got != filter::clip::kClipDone && got != filter::clip::kClipNoArea) || region == nullptr) {
            gstate_.sendCurrentGState(state);
            return 0;
        }
        // The outline's clip goes out for this image only; the page's clip
        // stays the device's.
        _PolyStorage* saved = gstate_.clipPolygons;
        gstate_.clipPolygons = region;
        gstate_.clipCount = count;
        gstate_.sendCurrentGState(state);
        gstate_.clipPolygons = saved;
        gstate_.clipCount = 1;
        Clip::freePolyStorage(region);
        return 0;
    }
    if (angle == 0) {
        return 0;
    }
    gstate_.pushPopMode(1);
    command(command_, "bgpG", {0});
    command(command_, "mvpG", {0, px[0], py[0]});
    command(command_, "lnpG", {0, 4, px[1], py[1], px[2], py[2], px[3], py[3], px[0], py[0]});
    command(command_, "clpG", {});
    command(command_, "enpG", {});
    command(command_, "capG", {0, gstate_.clipRule == 1 ? 1 : 2, 1});
    return 1;
}

}  // namespace filter::pagedev
