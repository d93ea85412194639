// Stencil masks of the page-language device, and the clip of rotated
// images to their outline.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "filter/clip/clip.h"
#include "filter/clip/clip_results.h"
#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagedev/image_output.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagedev/type3_glyphs.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/raster_coders.h"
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

namespace {

// The part of a box at (x, y) on the sheet (as far as the page or its
// printable area reaches, whichever is larger), as a window of the box.
std::optional<MaskWindow> visiblePart(int64_t x, int64_t y, int64_t boxWidth, int64_t boxHeight, const ImagePage& page)
{
    return sheetWindow(x, y, boxWidth, boxHeight,
                       std::max<int64_t>(page.printableWidth, platform::base::truncSaturated(page.pageWidth)),
                       std::max<int64_t>(page.printableHeight, platform::base::truncSaturated(page.pageHeight)));
}

uint64_t rasterBytes(uint64_t width, uint64_t height)
{
    return (width + 7) / 8 * height;
}

// A mask enlarged this much (device dots a sample, on average) is cheaper to
// send as the outline of its painted samples than drawn at the resolution.
constexpr double kOutlineDotsASample = 16;
// Most rectangles a mask's outline may take, and what one costs on the wire.
constexpr size_t kOutlineMaxRectangles = 4096;
constexpr uint64_t kOutlineRectangleBytes = 64;

// A rectangle of painted samples: columns [x0, x1), rows [y0, y1).
struct SampleRect {
    int x0;
    int x1;
    int y0;
    int y1;
};

// The painted samples (rows of (w + 7) / 8 bytes, a set bit painted) as
// rectangles: the runs of each row, a run continued while the rows below
// repeat it. Stops early (false) past limit rectangles.
bool paintedRects(const uint8_t* bits, int w, int h, size_t limit, std::vector<SampleRect>& out)
{
    const size_t rowBytes = (size_t(w) + 7) / 8;
    std::vector<SampleRect> open;
    std::vector<SampleRect> next;
    for (int y = 0; y <= h; ++y) {
        next.clear();
        size_t k = 0;
        for (int x = 0; y < h && x < w;) {
            const uint8_t* row = bits + size_t(y) * rowBytes;
            auto set = [&](int at) { return ((row[size_t(at) / 8] >> (7 - at % 8)) & 1) != 0; };
            if (!set(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && set(x)) {
                ++x;
            }
            // Runs are found left to right, as the open ones are kept.
            while (k < open.size() && open[k].x0 < start) {
                out.push_back(open[k++]);
            }
            if (k < open.size() && open[k].x0 == start && open[k].x1 == x) {
                next.push_back({start, x, open[k++].y0, y + 1});
            } else {
                next.push_back({start, x, y, y + 1});
            }
        }
        while (k < open.size()) {
            out.push_back(open[k++]);
        }
        if (out.size() + next.size() > limit) {
            return false;
        }
        open.swap(next);
    }
    return true;
}

}  // namespace

void KLXImageOutput::doImageMaskKLXPage(GfxState* state, int invert, int inlineImg, PDFStream* str, int width,
                                        int height, long byteCount, int dw, int dh, int x, int y)
{
    _ctmInfo info;
    getCTMInfo(state->getCTM(), &info);
    const float angle = getRotateAngle(state->getCTM());
    const auto maskBytes = imageBufferBytes(width, height, 1);
    // Only the part of the box on the page is ever drawn or sent.
    const std::optional<MaskWindow> shown = visiblePart(x, y, info.boxWidth, info.boxHeight, page_);
    // A glyph's bitmap is kept only whole.
    const bool whole = shown && shown->x0 == 0 && shown->y0 == 0 && int64_t{shown->width} == info.boxWidth &&
                       int64_t{shown->height} == info.boxHeight;
    const bool taken = type3_ != nullptr && whole && type3_->wantsMask(info.boxWidth, info.boxHeight);
    if (type3_ != nullptr && !taken) {
        type3_->interrupt(state);
    }
    if (width <= 0 || height <= 0 || !maskBytes || !shown) {
        if (width > 0 && height > 0 && !maskBytes) {
            image_detail::droppedOverCap("mask", width, height);
        }
        if (inlineImg != 0) {
            image_detail::skipInline(str, byteCount);
        }
        return;
    }
    // The printer scales an upright mask's own samples to its box when that
    // costs no more than the part of the box on the page as a raster; an
    // inline one only when it costs less. Otherwise the mask is drawn at the
    // job's resolution, its part on the page only.
    const uint64_t sourceBytes = rasterBytes(uint64_t(width), uint64_t(height));
    const uint64_t shownBytes = rasterBytes(shown->width, shown->height);
    const bool scaled = !taken && angle == 0 && (inlineImg != 0 ? sourceBytes < shownBytes : sourceBytes <= shownBytes);
    const auto windowBytes = imageBufferBytes(shown->width, shown->height, 1);
    if (!scaled && !windowBytes) {
        image_detail::droppedOverCap("mask", width, height);
        if (inlineImg != 0) {
            image_detail::skipInline(str, byteCount);
        }
        return;
    }
    // The interpreter hands an inline image over as its own decoded stream,
    // which is read from its start like any other.
    str->reset();
    const size_t count = std::min<size_t>(size_t(std::max<long>(byteCount, 0)), size_t(sourceBytes));
    std::vector<uint8_t> mask;
    try {
        // A stream that ends early leaves the rest unpainted (0 bits).
        mask.assign(count, 0);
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
    if (mask.size() < sourceBytes) {
        // Rows past a short stream draw nothing.
        try {
            mask.resize(size_t(sourceBytes), 0);
        } catch (const std::bad_alloc&) {
            return;
        }
    }

    if (scaled) {
        sendStencil(state, mask.data(), width, height, dw, dh, x, y);
        return;
    }
    // A greatly enlarged mask (a bitmap glyph at display size) goes as the
    // outline of its painted samples, filled: its size on the page costs
    // nothing then.
    const double* m = state->getCTM();
    const double dotsASample = std::fabs(m[0] * m[3] - m[1] * m[2]) / (double(width) * double(height));
    if (!taken && fillOutline_ && dotsASample >= kOutlineDotsASample) {
        std::vector<SampleRect> rects;
        const size_t limit = std::min<size_t>(kOutlineMaxRectangles, size_t(shownBytes / kOutlineRectangleBytes));
        if (paintedRects(mask.data(), width, height, limit, rects)) {
            auto outline = std::make_unique<GfxPath>();
            for (const SampleRect& r : rects) {
                // Image space: samples across the unit square, the first
                // row at the top.
                const double left = double(r.x0) / width;
                const double right = double(r.x1) / width;
                const double top = 1 - double(r.y0) / height;
                const double bottom = 1 - double(r.y1) / height;
                outline->moveTo(left, bottom);
                outline->lineTo(right, bottom);
                outline->lineTo(right, top);
                outline->lineTo(left, top);
                outline->close();
            }
            if (!rects.empty()) {
                std::unique_ptr<GfxPath> saved(state->getPath()->copy());
                state->setPath(outline.release());
                fillOutline_(state);
                state->setPath(saved.release());
            }
            return;
        }
    }
    DrawnMask drawn;
    const uint32_t drawnWidth = (shown->width + 7) / 8 * 8;
    try {
        drawn.bits.assign(size_t(drawnWidth / 8) * shown->height, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    // A failed drawing leaves the box blank, as the platform's would.
    if (!renderMaskWindow(state->getCTM(), mask.data(), width, height, 1, uint32_t(info.boxHeight), *shown,
                          drawn.bits.data(), drawnWidth / 8)) {
        std::fill(drawn.bits.begin(), drawn.bits.end(), 0);
    }
    drawn.width = int(drawnWidth);
    drawn.height = int(shown->height);
    drawn.x = int(x + shown->x0);
    drawn.y = int(y + shown->y0);
    if (taken) {
        type3_->takeMask(std::move(drawn));
        return;
    }
    sendDrawnMask(state, drawn);
}

void KLXImageOutput::sendDrawnMask(GfxState* state, const DrawnMask& mask)
{
    sendStencil(state, mask.bits.data(), mask.width, mask.height, mask.width, mask.height, mask.x, mask.y);
}

void KLXImageOutput::sendStencil(GfxState* state, const uint8_t* bits, int width, int height, int dw, int dh, int x,
                                 int y)
{
    const uint64_t size = rasterBytes(uint64_t(width), uint64_t(height));
    // Rows of whole bytes go through the 1-bit row coder when that is
    // shorter, as the bitmap path sends its bands.
    std::vector<uint8_t> coded;
    const uint8_t* end = nullptr;
    if (width % 8 == 0 && size > 0) {
        try {
            coded.resize(size_t(klxpage::repRoom(width, height)));
            end = command_.compressREP(bits, coded.data(), width, height, coded.size());
        } catch (const std::bad_alloc&) {
            end = nullptr;
        }
    }
    const bool useCoded = end != nullptr && uint64_t(end - coded.data()) < size;
    const uint64_t blockBytes = useCoded ? uint64_t(end - coded.data()) : size;
    if (blockBytes > uint64_t(INT32_MAX) || !command_.admitPageBytes(blockBytes, "image mask")) {
        return;
    }
    stateCache_.WriteFunction(state, 3, 4, 0xB8);
    stateCache_.Color(state, 4, 0);
    command(command_, "X", {x});
    command(command_, "Y", {y});
    command(command_, "srI", {5, width, height, dw, dh, 0});
    if (useCoded) {
        command_.sendMonoImageData(coded.data(), int(blockBytes), height, 1);
    } else {
        command_.sendMonoImageData(bits, int(blockBytes), height, 0);
    }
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
